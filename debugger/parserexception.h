#pragma once
// The one exception of the expression language: the lexer, the parser, the value operators and the
// evaluator all throw it with a message for the window that asked. It is an HException, so a
// caller that catches the suite's exceptions catches it too.
#include <QString>

#include "core/base/hexception.h"

class ParserException : public HException {
public:
    explicit ParserException(const QString& text) : HException(text.toStdString()), text_(text) {}
    explicit ParserException(const char* text) : ParserException(QString::fromLatin1(text)) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};
