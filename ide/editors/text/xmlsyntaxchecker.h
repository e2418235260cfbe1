#pragma once
// The XML syntax check: whether a text is a well-formed XML document, with the verdict, message,
// line and column of Qt's DOM parser, on Qt Core alone. Namespaces are checked when the options'
// low four bits are all set.
//
// What it promises:
//  - "Valid Syntax" for a well-formed document; otherwise the first error's message and 1-based
//    line and column, as the DOM parser gives them (the stream reader's errors, "Multiple DTD
//    sections are not allowed", "Unexpected token" for a document type after the prolog).
//  - Entity expansion is bounded: an entity that expands beyond Qt's limit, or references that
//    together expand far beyond the document's own size, are an error at once.
#include <QString>

#include "ide/editors/text/codesyntaxchecker.h"

class CodeSyntaxXMLChecker : public CodeSyntaxChecker {
public:
    bool check(const QString& text, QString& message, int& line, int& column, int options) override;
    void setOptions(int options) override;

    int options() const { return options_; }
    bool namespaceProcessing() const { return namespaceProcessing_; }
    // The last check's error; a null message after a check that passed.
    const QString& errorMessage() const { return errorMessage_; }
    int errorLine() const { return errorLine_; }
    int errorColumn() const { return errorColumn_; }

private:
    int options_ = 0;
    bool namespaceProcessing_ = false;
    QString errorMessage_;
    int errorLine_ = 0;
    int errorColumn_ = 0;
};
