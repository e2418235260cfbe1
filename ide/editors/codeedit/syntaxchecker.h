#pragma once
// A language's syntax check, as the code editor runs it over the whole document.
#include <QString>

class CodeSyntaxChecker {
public:
    virtual ~CodeSyntaxChecker() = default;
    // True when the text (the document's lines joined by line feeds) has no error; otherwise the
    // first error's message and its 1-based line and column. `flags` is 0.
    virtual bool check(const QString& text, QString& message, int& line, int& column, int flags) = 0;
};
