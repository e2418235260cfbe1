// Evaluation of the nodes that reach the program through their parser.
#include "debugger/expression.h"

#include "debugger/debugtypes.h"
#include "debugger/expressionparser.h"
#include "debugger/parserexception.h"

namespace {

[[noreturn]] void fail(const char* message) { throw ParserException(message); }

// The location a value stands for, or null for a plain value.
MarkerType* locationOf(const DebugValue& v) { return v.kind() == DebugValue::Marker ? v.marker() : nullptr; }

// A location stands for its current value.
DebugValue valueBehind(const DebugValue& v, ExpressionParser* parser)
{
    MarkerType* m = locationOf(v);
    return m ? parser->valueOf(m) : v;
}

}  // namespace

IdentifierExpression::IdentifierExpression(const QString& name, ExpressionParser* parser)
    : name(name), nameText(name.toLatin1()), parser(parser)
{
}

DebugValue IdentifierExpression::evaluate() { return DebugValue(parser->lookupIdentifier(nameText.constData())); }

DebugValue ScopedIdentifierExpression::evaluate() { return DebugValue(parser->lookupScopedIdentifier(path)); }

RegisterExpression::RegisterExpression(const QString& name, ExpressionParser* parser)
    : name(name), nameText(name.toLatin1()), parser(parser)
{
}

DebugValue RegisterExpression::evaluate() { return DebugValue(parser->lookupRegister(nameText.constData())); }

DebugValue LeftSquareBracketExpression::evaluate()
{
    const DebugValue array = left->evaluate();
    MarkerType* location = locationOf(array);
    if (!location)
        fail("bad expression type");
    const DebugValue at = valueBehind(right->evaluate(), parser);
    if (at.kind() != DebugValue::Signed && at.kind() != DebugValue::Unsigned)
        fail("bad index type");
    return parser->index(location, (int32_t)(uint32_t)(uint64_t)at.toSigned());
}

DotExpression::DotExpression(ExpressionPtr left, ExpressionPtr right, ExpressionParser* parser)
    : BinaryExpression(std::move(left), std::move(right)),
      parser(parser),
      name(dynamic_cast<IdentifierExpression*>(this->right.get())),
      path(dynamic_cast<ScopedIdentifierExpression*>(this->right.get()))
{
}

DebugValue DotExpression::evaluate()
{
    const DebugValue aggregate = left->evaluate();
    MarkerType* location = locationOf(aggregate);
    if (!location)
        fail("bad expression type");
    if (path)
        return parser->scopedMember(location, path->path);
    return parser->member(location, name ? name->nameText.constData() : "");
}

DebugValue AssignExpression::evaluate()
{
    const DebugValue target = left->evaluate();
    MarkerType* location = locationOf(target);
    if (!location)
        fail("bad expression type");
    const DebugValue value = valueBehind(right->evaluate(), parser);
    return parser->assign(location, value);
}

DebugValue AddressofExpression::evaluate()
{
    const DebugValue v = operand->evaluate();
    MarkerType* location = locationOf(v);
    if (!location)
        fail("cannot take address of a constant");
    return parser->addressOf(location);
}

DebugValue SizeofExpression::evaluate()
{
    const DebugValue v = operand->evaluate();
    MarkerType* location = locationOf(v);
    if (!location)
        fail("cannot determine sizeof of a constant");
    return parser->sizeOf(location);
}

CastExpression::CastExpression(std::unique_ptr<BaseType> type, ExpressionPtr operand, ExpressionParser* parser)
    : type(std::move(type)), operand(std::move(operand)), parser(parser)
{
    below(this->operand.get());
    // The length of an array type is a tree of its own.
    for (const BaseType* t = this->type.get(); t;) {
        if (auto* a = dynamic_cast<const ArrayType*>(t)) {
            below(a->length.get());
            t = a->element.get();
        } else if (auto* p = dynamic_cast<const PointerType*>(t)) {
            t = p->target.get();
        } else {
            break;
        }
    }
}

CastExpression::~CastExpression() = default;

DebugValue CastExpression::evaluate() { return parser->castValue(type.get(), operand->evaluate()); }

QString CastExpression::text() const { return QLatin1Char('(') + type->text() + QLatin1Char(')') + operand->text(); }
