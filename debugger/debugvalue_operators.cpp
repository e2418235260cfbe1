// The operators of the expression language. The rules are a debugger's, showing raw target values:
// the left operand decides the kind and size of the result, the right operand is converted to the
// left's kind, and integer arithmetic keeps all 64 bits. Every result is defined: signed arithmetic
// wraps, the most negative value divided by -1 stays itself (remainder 0), a zero divisor is an
// error, shifts by 64 or more give 0 or all one bits.
#include "debugger/debugvalue.h"

#include <cmath>

#include "debugger/parserexception.h"

namespace {

enum Op { Add, Subtract, Multiply, Divide, Remainder, Eq, Ne, Lt, Gt, Le, Ge, And, Or, Xor, LAnd, LOr };

const char* const kBinaryUnsupported = "unsupported binary numeric operation";
const char* const kComparisonUnsupported = "unsupported comparison operation";
const char* const kUnaryUnsupported = "unsupported unary num operation";
const char* const kDivideByZero = "divide by zero";

[[noreturn]] void fail(const char* message) { throw ParserException(message); }

bool isArithmeticKind(DebugValue::Kind k)
{
    return k == DebugValue::Boolean || k == DebugValue::Signed || k == DebugValue::Unsigned || k == DebugValue::Float;
}

// Zero in the value's own kind: false, 0 (as its size reads it) or 0.0.
bool isZero(const DebugValue& v) { return v.kind() == DebugValue::Float ? v.toDouble() == 0.0 : v.toUnsigned() == 0; }

template <class T>
bool compare(T a, T b, int op)
{
    switch (op) {
    case Eq: return a == b;
    case Ne: return a != b;
    case Lt: return a < b;
    case Gt: return a > b;
    case Le: return a <= b;
    default: return a >= b;
    }
}

}  // namespace

// The right operand converted as the left's kind asks: a boolean left takes the right's lowest
// payload byte unconverted, the others its toSigned, toUnsigned or toDouble.
struct DebugValue::Operands {
    DebugValue left;
    DebugValue right;  // resolved, unconverted
    uint64_t leftBits;
    uint64_t rightBits;  // converted integer (boolean byte, toSigned or toUnsigned bits)
    double leftReal;
    double rightReal;
};

DebugValue::Operands DebugValue::operands(DebugValue right) const
{
    Operands o{*this, std::move(right), 0, 0, 0.0, 0.0};
    o.left.resolveMarker();
    o.right.resolveMarker();
    o.leftBits = o.left.payload();
    switch (o.left.kind_) {
    case Boolean: o.rightBits = o.right.payload() & 0xFF; break;
    case Signed: o.rightBits = (uint64_t)o.right.toSigned(); break;
    case Unsigned: o.rightBits = o.right.toUnsigned(); break;
    case Float:
        o.leftReal = o.left.payload_.real;
        o.rightReal = o.right.toDouble();
        break;
    default: break;
    }
    return o;
}

DebugValue DebugValue::arithmetic(DebugValue rightValue, int op) const
{
    Operands o = operands(std::move(rightValue));
    const bool dividing = op == Divide || op == Remainder;
    if (dividing) {
        if (!isArithmeticKind(o.right.kind_))
            fail(kBinaryUnsupported);
        if (isZero(o.right))
            fail(kDivideByZero);
    }
    const Kind k = o.left.kind_;
    if (!isArithmeticKind(k) || (k == Float && op == Remainder))
        fail(kBinaryUnsupported);
    if (dividing && (k == Float ? o.rightReal == 0.0 : o.rightBits == 0))
        fail(kDivideByZero);
    const uint64_t a = o.leftBits, b = o.rightBits;
    switch (k) {
    case Boolean: {
        const uint64_t l = a & 0xFF;
        bool r = false;
        switch (op) {
        case Add: r = l + b != 0; break;
        case Subtract: r = l != b; break;
        case Multiply: r = l * b != 0; break;
        case Divide: r = l / b != 0; break;
        default: r = l % b != 0; break;
        }
        return DebugValue(r);
    }
    case Float: {
        double r = 0;
        switch (op) {
        case Add: r = o.leftReal + o.rightReal; break;
        case Subtract: r = o.leftReal - o.rightReal; break;
        case Multiply: r = o.leftReal * o.rightReal; break;
        default: r = o.leftReal / o.rightReal; break;
        }
        return DebugValue(r, o.left.size_);
    }
    default: break;
    }
    uint64_t r = 0;
    switch (op) {
    case Add: r = a + b; break;
    case Subtract: r = a - b; break;
    case Multiply: r = a * b; break;
    case Divide:
        if (k == Unsigned)
            r = a / b;
        else if ((int64_t)a == INT64_MIN && (int64_t)b == -1)
            r = a;  // wraps, as the other operations do
        else
            r = (uint64_t)((int64_t)a / (int64_t)b);
        break;
    default:
        if (k == Unsigned)
            r = a % b;
        else if ((int64_t)b == -1)
            r = 0;
        else
            r = (uint64_t)((int64_t)a % (int64_t)b);
        break;
    }
    return o.left.withBits(r);
}

DebugValue DebugValue::comparison(DebugValue rightValue, int op) const
{
    Operands o = operands(std::move(rightValue));
    switch (o.left.kind_) {
    case Boolean: return DebugValue(compare<uint64_t>(o.leftBits & 0xFF, o.rightBits, op));
    case Signed: return DebugValue(compare<int64_t>((int64_t)o.leftBits, (int64_t)o.rightBits, op));
    case Unsigned: return DebugValue(compare<uint64_t>(o.leftBits, o.rightBits, op));
    case String: return DebugValue(compare<const QString&>(o.left.text_, o.right.stringValue(), op));
    default: fail(kComparisonUnsupported);
    }
}

DebugValue DebugValue::bitwise(DebugValue rightValue, int op) const
{
    Operands o = operands(std::move(rightValue));
    const uint64_t a = o.leftBits, b = o.rightBits;
    if (o.left.kind_ == Boolean) {
        const uint64_t l = a & 0xFF;
        switch (op) {
        case And: return DebugValue((l & b) != 0);
        case Xor: return DebugValue(l != b);
        case LAnd: return DebugValue(l != 0 && b != 0);
        default: return DebugValue(l != 0 || b != 0);  // Or, LOr
        }
    }
    if (o.left.kind_ != Signed && o.left.kind_ != Unsigned)
        fail(kBinaryUnsupported);
    uint64_t r = 0;
    switch (op) {
    case And: r = a & b; break;
    case Or: r = a | b; break;
    case Xor: r = a ^ b; break;
    case LAnd: r = a != 0 && b != 0; break;
    default: r = a != 0 || b != 0; break;
    }
    return o.left.withBits(r);
}

DebugValue DebugValue::shift(DebugValue rightValue, bool toLeft) const
{
    Operands o = operands(std::move(rightValue));
    if (o.right.kind_ != Signed)
        fail("integer shift value expected");
    if (o.left.kind_ != Signed && o.left.kind_ != Unsigned)
        fail("can only shift numeric values");
    const unsigned count = (unsigned)(o.rightBits & 0xFF);
    const uint64_t a = o.leftBits;
    uint64_t r;
    if (toLeft)
        r = count >= 64 ? 0 : a << count;
    else if (o.left.kind_ == Signed && (int64_t)a < 0)
        r = count >= 64 ? ~(uint64_t)0 : ~(~a >> count);  // arithmetic: copies the sign bit
    else
        r = count >= 64 ? 0 : a >> count;
    return o.left.withBits(r);
}

DebugValue DebugValue::withBits(uint64_t bits) const
{
    DebugValue result = *this;
    result.payload_.bits = bits;
    result.bitSize_ = 0;
    return result;
}

DebugValue DebugValue::add(DebugValue right) const { return arithmetic(std::move(right), Add); }
DebugValue DebugValue::subtract(DebugValue right) const { return arithmetic(std::move(right), Subtract); }
DebugValue DebugValue::multiply(DebugValue right) const { return arithmetic(std::move(right), Multiply); }
DebugValue DebugValue::divide(DebugValue right) const { return arithmetic(std::move(right), Divide); }
DebugValue DebugValue::remainder(DebugValue right) const { return arithmetic(std::move(right), Remainder); }
DebugValue DebugValue::shiftLeft(DebugValue right) const { return shift(std::move(right), true); }
DebugValue DebugValue::shiftRight(DebugValue right) const { return shift(std::move(right), false); }
DebugValue DebugValue::equal(DebugValue right) const { return comparison(std::move(right), Eq); }
DebugValue DebugValue::notEqual(DebugValue right) const { return comparison(std::move(right), Ne); }
DebugValue DebugValue::less(DebugValue right) const { return comparison(std::move(right), Lt); }
DebugValue DebugValue::greater(DebugValue right) const { return comparison(std::move(right), Gt); }
DebugValue DebugValue::lessEqual(DebugValue right) const { return comparison(std::move(right), Le); }
DebugValue DebugValue::greaterEqual(DebugValue right) const { return comparison(std::move(right), Ge); }
DebugValue DebugValue::bitAnd(DebugValue right) const { return bitwise(std::move(right), And); }
DebugValue DebugValue::bitOr(DebugValue right) const { return bitwise(std::move(right), Or); }
DebugValue DebugValue::bitXor(DebugValue right) const { return bitwise(std::move(right), Xor); }
DebugValue DebugValue::logicalAnd(DebugValue right) const { return bitwise(std::move(right), LAnd); }
DebugValue DebugValue::logicalOr(DebugValue right) const { return bitwise(std::move(right), LOr); }

DebugValue DebugValue::logicalNot() const
{
    DebugValue v = *this;
    v.resolveMarker();
    switch (v.kind_) {
    case Boolean:
    case Signed:
    case Unsigned: return DebugValue(v.payload_.bits == 0);
    case Float: return DebugValue(v.payload_.real == 0.0);
    default: fail(kUnaryUnsupported);
    }
}

DebugValue DebugValue::bitNot() const
{
    DebugValue v = *this;
    v.resolveMarker();
    if (v.kind_ != Signed && v.kind_ != Unsigned)
        fail(kUnaryUnsupported);
    return v.withBits(~v.payload_.bits);
}

DebugValue DebugValue::negate() const
{
    DebugValue v = *this;
    v.resolveMarker();
    switch (v.kind_) {
    case Boolean: return DebugValue(-(int64_t)(v.payload_.bits != 0), v.size_);
    case Signed:
    case Unsigned: return v.withBits(0 - v.payload_.bits);
    case Float: return DebugValue(-v.payload_.real, v.size_);
    default: fail(kUnaryUnsupported);
    }
}
