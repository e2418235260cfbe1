#pragma once
// A parsed debug expression: a tree of nodes whose evaluation gives a DebugValue, either a value or
// a marker that stands for a location in the target (a variable, a register, a member, an element)
// and stays one until an operator needs the value behind it. Nodes reach the target only through
// the parser that built them; the arithmetic is the value operators'. A node owns its children; the
// target that the increment, decrement and compound-assignment forms use twice is shared, destroyed
// once and evaluated twice (once as the place to write, once for its value). Failures throw
// ParserException and leave the tree as it was, so it can be evaluated again.
#include <algorithm>
#include <cstdint>
#include <memory>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "debugger/debugvalue.h"

class BaseType;
class ExpressionParser;

class Expression {
public:
    virtual ~Expression() = default;
    virtual DebugValue evaluate() = 0;
    // A diagnostic form of the tree: "PlusExpression(Identifier(a),Constant(1))".
    virtual QString text() const = 0;
    // Nodes from this one down to its deepest leaf.
    int depth() const { return depth_; }
    // Nodes an evaluation or the text visits: a subtree that two nodes share counts for each.
    int64_t weight() const { return weight_; }

protected:
    void below(const Expression* child)
    {
        if (!child)
            return;
        if (child->depth_ + 1 > depth_)
            depth_ = child->depth_ + 1;
        weight_ = std::min<int64_t>(weight_ + child->weight_, INT64_MAX / 4);
    }
    int depth_ = 1;
    int64_t weight_ = 1;
};

using ExpressionPtr = std::shared_ptr<Expression>;

class IdentifierExpression final : public Expression {
public:
    IdentifierExpression(const QString& name, ExpressionParser* parser);
    DebugValue evaluate() override;
    QString text() const override { return QStringLiteral("Identifier(") + name + QLatin1Char(')'); }

    QString name;
    QByteArray nameText;  // the name as the parser's C-string operations take it
    ExpressionParser* parser;
};

class ScopedIdentifierExpression final : public Expression {
public:
    ScopedIdentifierExpression(const QStringList& path, ExpressionParser* parser) : path(path), parser(parser) {}
    DebugValue evaluate() override;
    QString text() const override
    {
        return QStringLiteral("Identifier(") + path.join(QLatin1String("::")) + QLatin1Char(')');
    }

    QStringList path;
    ExpressionParser* parser;
};

class RegisterExpression final : public Expression {
public:
    RegisterExpression(const QString& name, ExpressionParser* parser);
    DebugValue evaluate() override;
    QString text() const override { return QStringLiteral("Identifier(") + name + QLatin1Char(')'); }

    QString name;  // without the "@"
    QByteArray nameText;
    ExpressionParser* parser;
};

class UnaryExpression : public Expression {
public:
    explicit UnaryExpression(ExpressionPtr operand) : operand(std::move(operand)) { below(this->operand.get()); }

    ExpressionPtr operand;
};

#define KV_UNARY_EXPRESSION(Class, operation)                                                                     \
    class Class final : public UnaryExpression {                                                                  \
    public:                                                                                                       \
        using UnaryExpression::UnaryExpression;                                                                   \
        DebugValue evaluate() override { return operand->evaluate().operation(); }                                \
        QString text() const override { return QStringLiteral(#Class "(") + operand->text() + QLatin1Char(')'); } \
    };
KV_UNARY_EXPRESSION(LogicalNotExpression, logicalNot)
KV_UNARY_EXPRESSION(BitNotExpression, bitNot)
KV_UNARY_EXPRESSION(NegateExpression, negate)
#undef KV_UNARY_EXPRESSION

class BinaryExpression : public Expression {
public:
    BinaryExpression(ExpressionPtr left, ExpressionPtr right) : left(std::move(left)), right(std::move(right))
    {
        below(this->left.get());
        below(this->right.get());
    }

    ExpressionPtr left;
    ExpressionPtr right;

protected:
    QString operandsText(const char* head) const
    {
        return QLatin1String(head) + QLatin1Char('(') + left->text() + QLatin1Char(',') + right->text() +
               QLatin1Char(')');
    }
};

// The eighteen operators: the right operand is evaluated first, then the left, and the left value's
// operation takes the right value. Both operands are always evaluated.
#define KV_BINARY_EXPRESSION(Class, operation)                         \
    class Class final : public BinaryExpression {                      \
    public:                                                            \
        using BinaryExpression::BinaryExpression;                      \
        DebugValue evaluate() override                                 \
        {                                                              \
            DebugValue r = right->evaluate();                          \
            return left->evaluate().operation(std::move(r));           \
        }                                                              \
        QString text() const override { return operandsText(#Class); } \
    };
KV_BINARY_EXPRESSION(PlusExpression, add)
KV_BINARY_EXPRESSION(MinusExpression, subtract)
KV_BINARY_EXPRESSION(MultiplyExpression, multiply)
KV_BINARY_EXPRESSION(DivideExpression, divide)
KV_BINARY_EXPRESSION(ModExpression, remainder)
KV_BINARY_EXPRESSION(LogicalAndExpression, logicalAnd)
KV_BINARY_EXPRESSION(LogicalOrExpression, logicalOr)
KV_BINARY_EXPRESSION(BitAndExpression, bitAnd)
KV_BINARY_EXPRESSION(BitOrExpression, bitOr)
KV_BINARY_EXPRESSION(BitXorExpression, bitXor)
KV_BINARY_EXPRESSION(EqExpression, equal)
KV_BINARY_EXPRESSION(NeExpression, notEqual)
KV_BINARY_EXPRESSION(LtExpression, less)
KV_BINARY_EXPRESSION(LeExpression, lessEqual)
KV_BINARY_EXPRESSION(GtExpression, greater)
KV_BINARY_EXPRESSION(GeExpression, greaterEqual)
KV_BINARY_EXPRESSION(LshiftExpression, shiftLeft)
KV_BINARY_EXPRESSION(RshiftExpression, shiftRight)
#undef KV_BINARY_EXPRESSION

// left: the array or pointer; right: the index.
class LeftSquareBracketExpression final : public BinaryExpression {
public:
    LeftSquareBracketExpression(ExpressionPtr left, ExpressionPtr right, ExpressionParser* parser)
        : BinaryExpression(std::move(left), std::move(right)), parser(parser)
    {
    }
    DebugValue evaluate() override;
    QString text() const override { return operandsText("LeftSquareBracket"); }

    ExpressionParser* parser;
};

// left: the aggregate; right: the member's name, an identifier or a scoped identifier.
class DotExpression final : public BinaryExpression {
public:
    DotExpression(ExpressionPtr left, ExpressionPtr right, ExpressionParser* parser);
    DebugValue evaluate() override;
    QString text() const override { return operandsText("Dot"); }

    ExpressionParser* parser;

private:
    IdentifierExpression* name;
    ScopedIdentifierExpression* path;
};

// left: the target; right: the value.
class AssignExpression final : public BinaryExpression {
public:
    AssignExpression(ExpressionPtr left, ExpressionPtr right, ExpressionParser* parser)
        : BinaryExpression(std::move(left), std::move(right)), parser(parser)
    {
    }
    DebugValue evaluate() override;
    QString text() const override { return operandsText("="); }

    ExpressionParser* parser;
};

class AddressofExpression final : public Expression {
public:
    AddressofExpression(ExpressionPtr operand, ExpressionParser* parser) : operand(std::move(operand)), parser(parser)
    {
        below(this->operand.get());
    }
    DebugValue evaluate() override;
    QString text() const override { return QLatin1Char('&') + operand->text(); }

    ExpressionPtr operand;
    ExpressionParser* parser;
};

// The operand is the whole rest of the expression: (int)a + b casts the sum.
class CastExpression final : public Expression {
public:
    CastExpression(std::unique_ptr<BaseType> type, ExpressionPtr operand, ExpressionParser* parser);
    ~CastExpression() override;
    DebugValue evaluate() override;
    QString text() const override;

    std::unique_ptr<BaseType> type;
    ExpressionPtr operand;
    ExpressionParser* parser;
};

class SizeofExpression final : public Expression {
public:
    SizeofExpression(ExpressionPtr operand, ExpressionParser* parser) : operand(std::move(operand)), parser(parser)
    {
        below(this->operand.get());
    }
    DebugValue evaluate() override;
    QString text() const override { return QStringLiteral("sizeof(") + operand->text() + QLatin1Char(')'); }

    ExpressionPtr operand;
    ExpressionParser* parser;
};

// Hands out copies of its value.
class ConstantExpression : public Expression {
public:
    explicit ConstantExpression(const DebugValue& value) : value(value) {}
    DebugValue evaluate() override { return value; }
    QString text() const override { return QStringLiteral("Constant(") + value.toString(10) + QLatin1Char(')'); }

    DebugValue value;
};

// Signed, size 8.
class IntegerConstantExpression final : public ConstantExpression {
public:
    explicit IntegerConstantExpression(int64_t v) : ConstantExpression(DebugValue(v, 8)) {}
};

// A string of size 0.
class StringConstantExpression final : public ConstantExpression {
public:
    explicit StringConstantExpression(const QString& text) : ConstantExpression(DebugValue(text, 0)) {}
};
