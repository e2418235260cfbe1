#pragma once
// Turns the text of a debug expression into an Expression tree by recursive descent over the
// lexer's tokens, and is the interface through which a tree reaches the program being debugged:
// every node that needs the target calls one of the virtual operations below, which the debugger's
// evaluator implements. Locations pass as markers (MarkerType); every operation may throw
// ParserException, which goes through the evaluation to its caller.
//
// The language: integer and string constants, variables with optional "::" scopes, registers
// written "@name", members with "." or "->", indexing, unary "*" and "&", casts to C types, named
// types, register bit-field layouts and inline structures, "sizeof", the C arithmetic, shift,
// relational, bitwise and logical operators, assignment, compound assignment, "++" and "--".
// Where it is not C: every binary level is left-associative, assignments included (a = b = c is
// (a = b) = c); a cast takes the whole rest of the expression ((int)a + b casts the sum); "*p" is
// p[0]; "?:", ",", ">>>" and ">>>=" are refused.
#include <cstdint>
#include <memory>

#include <QString>
#include <QStringList>

#include "debugger/debugtypes.h"
#include "debugger/debugvalue.h"
#include "debugger/expression.h"
#include "debugger/expressionlexer.h"

class ExpressionParser {
public:
    // The lexer is not owned.
    explicit ExpressionParser(ExpressionLexer* lexer) : lexer(lexer) {}
    virtual ~ExpressionParser() = default;
    ExpressionParser(const ExpressionParser&) = delete;
    ExpressionParser& operator=(const ExpressionParser&) = delete;

    // The tree of the text; null for an empty text. Without endPosition the whole text must be one
    // expression (tokens left after it are an error); with it, parsing stops at the first token that
    // cannot continue the expression and endPosition receives the lexer's position there.
    std::unique_ptr<Expression> parse(const QString& text, int* endPosition = nullptr);

    // What the tree asks of the program.
    virtual MarkerType* lookupScopedIdentifier(const QStringList& path) = 0;
    virtual MarkerType* lookupIdentifier(const char* name) = 0;
    virtual MarkerType* lookupRegister(const char* name) = 0;
    // Also asked for "struct " and a tag.
    virtual bool isTypeName(const char* name) = 0;
    virtual DebugValue castValue(BaseType* type, const DebugValue& value) = 0;
    virtual DebugValue scopedMember(MarkerType* location, const QStringList& path) = 0;
    virtual DebugValue member(MarkerType* location, const char* name) = 0;
    virtual DebugValue index(MarkerType* location, int32_t index) = 0;
    // Both answer the string "not implemented" here.
    virtual DebugValue addressOf(MarkerType* location);
    virtual DebugValue sizeOf(MarkerType* location);
    // The stored value as read back.
    virtual DebugValue assign(MarkerType* location, const DebugValue& value) = 0;
    virtual DebugValue valueOf(MarkerType* location) = 0;

protected:
    // The parse steps; each leaves the first token after what it read current.
    ExpressionPtr parseBinary(int level);
    ExpressionPtr parseUnary();
    ExpressionPtr parsePostfix(ExpressionPtr e);
    ExpressionPtr parseIdentifier(bool forceScoped);
    // After "(": the cast, or null (with nothing consumed) when no type follows.
    ExpressionPtr parseCast();
    // The type readers: null (nothing consumed) when the current token starts no type.
    std::unique_ptr<BaseType> parseBaseType();
    std::unique_ptr<BaseType> parseTypeSuffix(std::unique_ptr<BaseType> type);
    std::unique_ptr<BaseType> parseStructType();
    std::unique_ptr<RegisterType> parseRegisterType();

    ExpressionLexer* lexer;

private:
    // Refuses trees deeper than the evaluator's stack allows.
    template <class T, class... A>
    ExpressionPtr node(A&&... args);
    int nesting = 0;
};
