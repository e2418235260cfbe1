#pragma once
// A language's syntax check, as the code editor runs it over the whole document.
#include <QString>

class CodeSyntaxChecker {
public:
    virtual ~CodeSyntaxChecker() = default;
    // True when the text (the document's lines joined by line feeds) has no error; otherwise the
    // first error's message and its 1-based line and column. `flags` other than 0 set the
    // checker's options first.
    virtual bool check(const QString& text, QString& message, int& line, int& column, int flags) = 0;
    // The options of later checks; what they mean is the checker's own.
    virtual void setOptions(int) {}
};
