// Debug values: conversions, display texts, identity, marker sharing, and the operators.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "debugger/debugvalue.h"
#include "debugger/parserexception.h"

namespace {

// Checks DebugValue through tables of small cases: one-letter helpers build operands, and each
// loop compares a result with its expected text, number or value. Most integer cases rest on one
// rule: the payload keeps 64 bits while the byte size decides how it is read and shown. Operator
// tables call through a member function pointer and judge the result with operator==, which is
// itself tested under DebugValueIdentity. CountingMarker stands in for a live marker, so the tests
// can observe sharing, lifetime and the number of reads. Tests share no state, so their order does
// not matter.
DebugValue S(int64_t v, int size = 8, int bits = 0) { return DebugValue(v, size, bits); }
DebugValue U(uint64_t v, int size = 8, int bits = 0) { return DebugValue(v, size, bits); }
DebugValue F(double v, int size = 8) { return DebugValue(v, size); }
DebugValue B(bool v) { return DebugValue(v); }
DebugValue Str(const char* t) { return DebugValue(QString::fromLatin1(t), 0); }

// The defaults give the plain signed display. Results become std::string so that a failed
// comparison prints readable text.
std::string text(const DebugValue& v, int radix, bool unsignedDecimal = false, bool asCharacter = false,
                 const char* format = nullptr)
{
    return v.toString(radix, unsignedDecimal, asCharacter, format).toStdString();
}

// A marker over a value, counting how often it is read and whether it still lives.
class CountingMarker : public MarkerType {
public:
    // The counter is borrowed and may be null. When given, it must outlive the marker, because the
    // destructor writes to it again.
    explicit CountingMarker(DebugValue v, int* alive = nullptr) : v(std::move(v)), alive(alive)
    {
        if (alive)
            ++*alive;
    }
    ~CountingMarker() override
    {
        if (alive)
            --*alive;
    }
    QString text() override { return QStringLiteral("@here"); }
    DebugValue value() override
    {
        // Counting here lets a test require that an operator fetches the value once instead of
        // reading it again for each check.
        ++reads;
        return v;
    }
    // Equality is by object, so two markers holding the same number still differ.
    bool equals(MarkerType* other) override { return other == this; }
    void setFromText(const QString& t) override { lastText = t; }

    DebugValue v;
    int* alive;
    int reads = 0;
    QString lastText;
};

TEST(DebugValueConversion, SizeDecidesHowThePayloadReads)
{
    // The payload is cut to the size first and then read as signed or unsigned. For 0x18000 in two
    // bytes the low 16 bits are 0x8000, which reads as -32768 signed and 32768 unsigned. The
    // double follows the value's own kind: 255 in one byte gives -1.0 when signed and 255.0 when
    // unsigned.
    const struct {
        DebugValue v;
        int64_t asSigned;
        uint64_t asUnsigned;
        double asDouble;
    } cases[] = {
        {DebugValue(), 0, 0, 0.0},
        {S(255, 1), -1, 255, -1.0},
        {U(255, 1), -1, 255, 255.0},
        {S(0x18000, 2), -32768, 0x8000, -32768.0},
        {U(0x1FFFFFFFF, 4), -1, 0xFFFFFFFF, 4294967295.0},
        {U(0x123, 3), 0x123, 0x123, 291.0},  // other sizes use all 64 bits
        {U(UINT64_MAX, 8), -1, UINT64_MAX, 18446744073709551616.0},
        {B(true), 1, 1, 1.0},
        {F(-2.75), -2, (uint64_t)-2, -2.75},
        {F(1e300), INT64_MAX, UINT64_MAX, 1e300},  // saturates, no undefined conversion
        {F(-1e300), INT64_MIN, (uint64_t)INT64_MIN, -1e300},
        {F(std::nan("")), 0, 0, std::nan("")},
        {Str("12"), 0, 0, 0.0},
    };
    for (const auto& c : cases) {
        // The decimal text names the failing row, since the rows carry no label.
        SCOPED_TRACE(c.v.toString(10).toStdString());
        EXPECT_EQ(c.v.toSigned(), c.asSigned);
        EXPECT_EQ(c.v.toUnsigned(), c.asUnsigned);
        // NaN compares unequal to itself, so EXPECT_EQ could not pass for that row.
        if (std::isnan(c.asDouble))
            EXPECT_TRUE(std::isnan(c.v.toDouble()));
        else
            EXPECT_EQ(c.v.toDouble(), c.asDouble);
    }
    // A default value is a two-byte signed zero, not an empty or invalid state.
    EXPECT_STREQ(DebugValue().typeName(), "short");
    EXPECT_EQ(DebugValue().size(), 2);
}

TEST(DebugValueDisplay, RadixSizeAndBitSizeGiveTheDigits)
{
    // Padding follows the width: two bytes give 4 hex digits, 16 binary digits, or 6 octal digits
    // after the leading 0, so 31 becomes 0x001f and 0000037. A bit size replaces the byte width,
    // so 5 bits need two hex digits and 31 becomes 0x1f. In hex, a float shows its IEEE bit
    // pattern at its own size, which is why 1.0 differs between sizes 4 and 8.
    const struct {
        DebugValue v;
        int radix;
        bool unsignedDecimal;
        const char* expected;
    } cases[] = {
        {DebugValue(), 10, false, "0"},
        {S(255, 1), 10, false, "-1"},
        {S(255, 1), 10, true, "255"},
        {S(255, 1), 16, false, "0xff"},
        {U(31, 2), 16, false, "0x001f"},
        {U(31, 2), 8, false, "0000037"},
        {U(31, 2), 2, false, "0b0000000000011111"},
        {U(31, 2), 10, false, "31"},
        {U(UINT64_MAX, 8), 10, false, "18446744073709551615"},
        {U(UINT64_MAX, 8), 8, false, "01777777777777777777777"},
        {U(0xFFFF, 2), 8, false, "0177777"},
        {U(31, 2, 5), 16, false, "0x1f"},
        {U(1, 2, 1), 2, false, "0b1"},
        {U(0x10000, 2), 10, false, "0"},  // shown by its size, kept whole
        {U(0xABCDEF, 3), 16, false, "0xabcdef"},
        {U(5, 3), 2, false, "0b000000000000000000000101"},
        {U(5, 3), 8, false, "05"},  // no digit count: no padding
        {S(-5, 8), 16, false, "0xfffffffffffffffb"},
        {F(1.0, 4), 10, false, "1"},
        {F(1.0, 4), 16, false, "0x3f800000"},
        {F(1.0, 8), 16, false, "0x3ff0000000000000"},
        {F(0.5, 8), 10, true, "0.5"},  // floating point radix 10 is always the format's text
        {B(true), 16, false, "true"},
        {B(false), 2, false, "false"},
        {Str("text"), 16, false, "text"},
        {U(7, 2), 3, false, "7"},  // an unknown radix counts as 10
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(text(c.v, c.radix, c.unsignedDecimal), c.expected);
    }
    // Non-finite values print as fixed words, and negative infinity shows no sign.
    EXPECT_EQ(text(F(std::nan("")), 10), "NaN");
    EXPECT_EQ(text(F(-INFINITY), 10), "Inf");
    // A format passed by the caller replaces the default one for decimal floats.
    EXPECT_EQ(text(F(2.5), 10, false, false, "%e"), "2.500000e+00");
    EXPECT_EQ(text(F(1e300, 4), 16), "0x7f800000");  // beyond float: the infinity's pattern
}

TEST(DebugValueDisplay, CharactersOutsidePrintableAsciiShowTheirCode)
{
    const struct {
        uint64_t code;
        const char* expected;
    } cases[] = {{65, "A"},        {32, " "},           {126, "~"},    {10, "\\u000a"},
                 {127, "\\u007f"}, {0x20AC, "\\u20ac"}, {0x10041, "A"}};
    for (const auto& c : cases)
        EXPECT_EQ(text(U(c.code, 2), 16, false, true), c.expected);
}

TEST(DebugValueDisplay, AFormatFromTheSettingIsOneOfItsChoices)
{
    EXPECT_STREQ(DebugValue::floatFormatOfSetting("%f"), "%f");
    EXPECT_STREQ(DebugValue::floatFormatOfSetting("%e"), "%e");
    EXPECT_STREQ(DebugValue::floatFormatOfSetting("%g"), "%g");
    // The match is against whole choices, not against what printf would accept: %.2f is a valid
    // double format and still falls back to %g.
    for (const char* bad : {"%s", "%n", "%f%f", "%1000f", "", "%.2f"})
        EXPECT_STREQ(DebugValue::floatFormatOfSetting(QString::fromLatin1(bad)), "%g") << bad;
    // A format that is no double format is never handed to printf.
    EXPECT_EQ(text(F(1.5), 10, false, false, "%s %n"), "1.5");
}

TEST(DebugValueType, NamesByKindAndSize)
{
    // The name comes from kind and size together. Integer sizes without a matching C type, such as
    // 3 or 0, give "unknown".
    const struct {
        DebugValue v;
        const char* name;
    } cases[] = {{B(true), "boolean"},
                 {S(1, 1), "char"},
                 {S(1, 2), "short"},
                 {S(1, 4), "int"},
                 {S(1, 8), "long long"},
                 {U(1, 1), "unsigned char"},
                 {U(1, 2), "unsigned short"},
                 {U(1, 4), "unsigned int"},
                 {U(1, 8), "unsigned long long"},
                 {Str("x"), "string"},
                 {F(1, 4), "float"},
                 {F(1, 8), "double"},
                 {S(1, 3), "unknown"},
                 {U(1, 0), "unknown"}};
    for (const auto& c : cases)
        EXPECT_STREQ(c.v.typeName(), c.name);
    // The flag renames the one-byte signed type, which is otherwise called char.
    EXPECT_STREQ(S(1, 1).typeName(true), "byte");
}

TEST(DebugValueConstruction, CStringsFromText)
{
    // The size is an upper limit for copying and is also kept as the value's size. With 3,
    // "abcdef" is cut to "abc"; with 10, copying "ab" ends at its terminator, yet size() stays 10.
    const DebugValue abc("abcdef", 3);
    EXPECT_EQ(abc.stringValue(), "abc");
    EXPECT_EQ(abc.size(), 3);
    const DebugValue ab("ab", 10);
    EXPECT_EQ(ab.stringValue(), "ab");
    EXPECT_EQ(ab.size(), 10);
    // A number yields a null QString, which callers can tell apart from an empty text.
    EXPECT_TRUE(S(1).stringValue().isNull());

    // This constructor takes kind and size from an existing value and the payload from text.
    // Prefixes choose the base: 0x10 is 16, 0b101 is 5, and a leading 0 means octal, so 017 is 15.
    // For one byte, 300 is displayed as 300 - 256 = 44.
    const struct {
        DebugValue like;
        const char* text;
        const char* expected;
    } cases[] = {
        {S(0, 2), "0x10", "16"},     {S(0, 2), "-0b101", "-5"},
        {S(0, 2), "017", "15"},      {U(0, 1), "300", "44"},  // kept whole, shown by the size
        {F(0, 8), "2.5e1", "25"},    {B(false), "true", "true"},
        {B(true), "false", "false"}, {B(true), "maybe", "true"},  // neither word: like's truth stays
        {Str("old"), "new", "new"},
    };
    for (const auto& c : cases) {
        const DebugValue v(c.like, QString::fromLatin1(c.text));
        EXPECT_EQ(v.kind(), c.like.kind());
        EXPECT_EQ(v.size(), c.like.size());
        EXPECT_EQ(text(v, 10), c.expected) << c.text;
    }
    // The bit size is inherited too, so an edited bit field keeps its width.
    EXPECT_EQ(DebugValue(U(0, 2, 3), "5").bitSize(), 3);
}

TEST(DebugValueIdentity, ComparesKindSizeAndRawPayload)
{
    EXPECT_TRUE(U(5, 2) == U(5, 2));
    EXPECT_FALSE(U(5, 2) == U(5, 4));
    EXPECT_FALSE(U(5, 2) == S(5, 2));
    EXPECT_FALSE(U(0x10000, 2) == U(0, 2));  // the same display, another payload
    EXPECT_TRUE(B(true) == B(true));
    EXPECT_TRUE(Str("a") == Str("a"));
    EXPECT_FALSE(Str("a") == Str("b"));
    EXPECT_TRUE(F(1.5, 8) == F(1.5, 8));
    // Floats compare as numbers, not as bit patterns, so even two identical NaNs differ. An
    // expected NaN therefore cannot be checked with ==.
    EXPECT_FALSE(F(std::nan(""), 8) == F(std::nan(""), 8));
}

TEST(DebugValueMarker, SharedReferenceIsFreedOnceAndNeverTheMarker)
{
    int alive = 0;
    {
        // The marker lives on the stack and is owned by this scope. A value that deleted its
        // marker would bring the counter down early, which the check after the inner block would
        // show.
        CountingMarker marker(U(42, 2), &alive);
        {
            // After the next lines a, b and c share one reference. The inner block ends before the
            // marker does, because values hold a pointer to it.
            DebugValue a(&marker);
            DebugValue b = a;
            DebugValue c;
            c = b;
            c = c;  // self-assignment keeps the reference
            EXPECT_TRUE(a == c);
            EXPECT_EQ(b.marker(), &marker);
            EXPECT_EQ(a.toString(10).toStdString(), "@here");
            EXPECT_STREQ(a.typeName(), "marker");
            // Releasing must not disturb the other holders: b is still used below to build d, and
            // c is still resolved.
            a = U(1, 2);  // overwriting releases one share
            EXPECT_EQ(a.marker(), nullptr);
            // Building from a marker value and a text passes the text on to the marker's
            // setFromText.
            DebugValue d(b, "R5");  // a reference of its own to the same marker
            EXPECT_EQ(d.marker(), &marker);
            EXPECT_EQ(marker.lastText, "R5");
            // Resolving replaces the marker with the value it reads, so c turns into an ordinary
            // unsigned 42 and no longer depends on the marker.
            c.resolveMarker();
            EXPECT_EQ(c.kind(), DebugValue::Unsigned);
            EXPECT_EQ(c.toUnsigned(), 42u);
        }
        EXPECT_EQ(alive, 1);  // the values are gone, the marker is not
    }
    EXPECT_EQ(alive, 0);
}

// ---- operators

using Binary = DebugValue (DebugValue::*)(DebugValue) const;

// The operator is a pointer to a const member that takes its right operand by value, so one loop
// can run different operators.
struct BinaryCase {
    const char* name;
    DebugValue left;
    Binary op;
    DebugValue right;
    DebugValue expected;  // compared by identity (kind, size and payload)
};

TEST(DebugValueOperators, ArithmeticFollowsTheLeftOperand)
{
    // The left operand sets the kind and size of the result, and the right one is converted to the
    // left's kind. U(0x1FF, 1) is 0xFF in its one byte; beside a signed left it reads as -1, so 1
    // + -1 gives 0. Unsigned results keep carries beyond their size: 0xFFFF + 1 stores 0x10000.
    // Division truncates toward zero, and INT64_MIN / -1 wraps to itself instead of trapping. A
    // boolean left uses the right's low byte: 256 counts as 0, while 1 * 2 is nonzero and thus
    // true.
    const BinaryCase cases[] = {
        {"7/2", S(7), &DebugValue::divide, S(2), S(3)},
        {"-7/2", S(-7), &DebugValue::divide, S(2), S(-3)},
        {"-7%2", S(-7), &DebugValue::remainder, S(2), S(-1)},
        {"7%-2", S(7), &DebugValue::remainder, S(-2), S(1)},
        {"u 7/-2", U(7, 2), &DebugValue::divide, S(-2), U(0, 2)},  // -2 is all one bits
        {"u 0xFFFF+1", U(0xFFFF, 2), &DebugValue::add, S(1), U(0x10000, 2)},
        {"u 0-1", U(0, 1), &DebugValue::subtract, S(1), U(UINT64_MAX, 1)},
        {"s mul wraps", S(INT64_MAX), &DebugValue::multiply, S(2), S(-2)},
        {"s add wraps", S(INT64_MAX), &DebugValue::add, S(1), S(INT64_MIN)},
        {"min/-1", S(INT64_MIN), &DebugValue::divide, S(-1), S(INT64_MIN)},
        {"min%-1", S(INT64_MIN), &DebugValue::remainder, S(-1), S(0)},
        {"s 10/-1 size 2", S(10, 2), &DebugValue::divide, S(-1), S(-10, 2)},
        {"right read by its size", S(1, 8), &DebugValue::add, U(0x1FF, 1), S(0)},
        {"right signed from its size", S(0, 8), &DebugValue::add, S(0xFF, 1), S(-1)},
        {"float", F(1.5), &DebugValue::multiply, S(2), F(3.0)},
        {"float 4", F(1.0, 4), &DebugValue::divide, S(4), F(0.25, 4)},
        {"true+256 is true+0", B(true), &DebugValue::add, S(256), B(true)},
        {"false+256", B(false), &DebugValue::add, S(256), B(false)},
        {"true-1", B(true), &DebugValue::subtract, S(1), B(false)},
        {"true*2", B(true), &DebugValue::multiply, S(2), B(true)},
        {"true/1", B(true), &DebugValue::divide, S(1), B(true)},
        {"true%1", B(true), &DebugValue::remainder, S(1), B(false)},
        {"string right is 0", S(5), &DebugValue::add, Str("9"), S(5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DebugValue r = (c.left.*c.op)(c.right);
        EXPECT_TRUE(r == c.expected) << r.toString(16).toStdString() << " " << r.typeName();
        // Checked apart from the comparison above, because operator== covers kind, size and
        // payload but not the bit size.
        EXPECT_EQ(r.bitSize(), 0);
    }
    // The table's operands have no bit size; this one starts with 3 bits and the result must drop
    // them.
    EXPECT_EQ(U(3, 2, 3).add(S(1)).bitSize(), 0);
}

TEST(DebugValueOperators, ComparisonsShiftsAndBits)
{
    // Comparisons use the left's whole payload, not its sized reading: 127 + 1 in one byte holds
    // 128 and equals 128, although it would display as -128. Their result is boolean, whereas &&
    // and || return 1 or 0 in the left's kind and size. Shift counts use the low byte, so 256
    // shifts by 0. Counts of 64 or more push out all bits instead of wrapping: 1<<64 is 0, and
    // -8>>70 is -1 because the sign fills in.
    const BinaryCase cases[] = {
        {"127+1 == 128", S(127, 1).add(S(1)), &DebugValue::equal, S(128), B(true)},
        {"127+1 == -128", S(127, 1).add(S(1)), &DebugValue::equal, S(-128), B(false)},
        {"u 0xFFFF+1 == 0x10000", U(0xFFFF, 2).add(S(1)), &DebugValue::equal, S(0x10000), B(true)},
        {"signed <", S(-1), &DebugValue::less, S(0), B(true)},
        {"unsigned <", U(1), &DebugValue::less, S(-1), B(true)},  // -1 is all one bits
        {"<=", S(2), &DebugValue::lessEqual, S(2), B(true)},
        {">", S(3), &DebugValue::greater, S(2), B(true)},
        {">=", S(1), &DebugValue::greaterEqual, S(2), B(false)},
        {"!=", S(1), &DebugValue::notEqual, S(2), B(true)},
        {"bool by bytes", B(true), &DebugValue::greater, S(0), B(true)},
        {"strings equal", Str("abc"), &DebugValue::equal, Str("abc"), B(true)},
        {"strings order", Str("abc"), &DebugValue::less, Str("abd"), B(true)},
        {"string to number", Str("abc"), &DebugValue::equal, S(0), B(false)},
        {"1<<3", S(1), &DebugValue::shiftLeft, S(3), S(8)},
        {"1<<63", S(1), &DebugValue::shiftLeft, S(63), S(INT64_MIN)},
        {"1<<64", S(1), &DebugValue::shiftLeft, S(64), S(0)},
        {"1<<256", S(1), &DebugValue::shiftLeft, S(256), S(1)},
        {"-8>>1", S(-8), &DebugValue::shiftRight, S(1), S(-4)},
        {"-8>>70", S(-8), &DebugValue::shiftRight, S(70), S(-1)},
        {"8>>70", S(8), &DebugValue::shiftRight, S(70), S(0)},
        {"u 0x8000>>15", U(0x8000, 2), &DebugValue::shiftRight, S(15), U(1, 2)},
        {"u top bit >> 63", U(1ull << 63), &DebugValue::shiftRight, S(63), U(1)},
        {"and", S(0xF0), &DebugValue::bitAnd, S(0x3C), S(0x30)},
        {"or", U(0xF0, 1), &DebugValue::bitOr, S(0x0F), U(0xFF, 1)},
        {"xor", S(6), &DebugValue::bitXor, S(3), S(5)},
        {"true & 2", B(true), &DebugValue::bitAnd, S(2), B(false)},
        {"true ^ 2", B(true), &DebugValue::bitXor, S(2), B(true)},
        {"true | 0", B(true), &DebugValue::bitOr, S(0), B(true)},
        {"2 && 3", S(2), &DebugValue::logicalAnd, S(3), S(1)},
        {"2 && 0", S(2), &DebugValue::logicalAnd, S(0), S(0)},
        {"0 || 0", S(0), &DebugValue::logicalOr, S(0), S(0)},
        {"u 0 || 5", U(0, 2), &DebugValue::logicalOr, S(5), U(1, 2)},
        {"false && true", B(false), &DebugValue::logicalAnd, B(true), B(false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DebugValue r = (c.left.*c.op)(c.right);
        EXPECT_TRUE(r == c.expected) << r.toString(16).toStdString() << " " << r.typeName();
    }
}

TEST(DebugValueOperators, UnaryOperations)
{
    // Unlike && and ||, logicalNot yields a boolean whatever the operand's kind here.
    EXPECT_TRUE(S(0).logicalNot() == B(true));
    EXPECT_TRUE(S(5).logicalNot() == B(false));
    EXPECT_TRUE(F(0.0).logicalNot() == B(true));
    EXPECT_TRUE(B(false).logicalNot() == B(true));
    EXPECT_TRUE(S(0).bitNot() == S(-1));
    // The complement covers the full 64-bit payload, not just the one byte the value displays.
    EXPECT_TRUE(U(0, 1).bitNot() == U(UINT64_MAX, 1));
    // Negation also works on 64 bits: the payload becomes UINT64_MAX, and one byte of it shows as
    // 255.
    const DebugValue minusOne = U(1, 1).negate();
    EXPECT_TRUE(minusOne == U(UINT64_MAX, 1));
    EXPECT_EQ(minusOne.toString(10).toStdString(), "255");
    EXPECT_TRUE(S(INT64_MIN).negate() == S(INT64_MIN));
    // A negated boolean becomes a signed number of size 0, so its type is no longer boolean.
    EXPECT_TRUE(B(true).negate() == S(-1, 0));
    EXPECT_TRUE(F(2.0, 4).negate() == F(-2.0, 4));
}

TEST(DebugValueOperators, RefusalsAndTheirOrder)
{
    // The rows fix which refusal wins when several apply. A string divisor is unsupported, not
    // zero, though strings read as 0 elsewhere. A zero divisor is then reported before an
    // unsuitable left, so string/0 and string/1 give different messages. The zero test runs after
    // conversion to the left's kind: 0.5 becomes 0 for an integer, and 0x10000 in two bytes reads
    // as 0. Shifts check the count first, which must be signed, and the left operand second.
    const struct {
        const char* name;
        DebugValue left;
        Binary op;
        DebugValue right;
        const char* message;
    } cases[] = {
        {"x/0", S(5), &DebugValue::divide, S(0), "divide by zero"},
        {"x%0", S(5), &DebugValue::remainder, S(0), "divide by zero"},
        {"u/0", U(5, 2), &DebugValue::divide, S(0), "divide by zero"},
        {"bool/false", B(true), &DebugValue::divide, B(false), "divide by zero"},
        {"float/0", F(1.0), &DebugValue::divide, S(0), "divide by zero"},
        {"float/0.0", F(1.0), &DebugValue::divide, F(0.0), "divide by zero"},
        {"s/0.5", S(5), &DebugValue::divide, F(0.5), "divide by zero"},  // converted to 0
        {"bool/256", B(true), &DebugValue::divide, S(256), "divide by zero"},
        {"u2/0x10000", S(5), &DebugValue::divide, U(0x10000, 2), "divide by zero"},
        {"/string", S(5), &DebugValue::divide, Str("2"), "unsupported binary numeric operation"},
        {"string/0", Str("a"), &DebugValue::divide, S(0), "divide by zero"},
        {"string/1", Str("a"), &DebugValue::divide, S(1), "unsupported binary numeric operation"},
        {"float%1", F(1.0), &DebugValue::remainder, S(1), "unsupported binary numeric operation"},
        {"string+", Str("a"), &DebugValue::add, S(1), "unsupported binary numeric operation"},
        {"float&", F(1.0), &DebugValue::bitAnd, S(1), "unsupported binary numeric operation"},
        {"float&&", F(1.0), &DebugValue::logicalAnd, S(1), "unsupported binary numeric operation"},
        {"float<", F(1.0), &DebugValue::less, S(2), "unsupported comparison operation"},
        {"float==", F(1.0), &DebugValue::equal, F(1.0), "unsupported comparison operation"},
        {"x<<unsigned", S(1), &DebugValue::shiftLeft, U(2, 2), "integer shift value expected"},
        {"string<<unsigned", Str("a"), &DebugValue::shiftLeft, U(2, 2), "integer shift value expected"},
        {"string<<2", Str("a"), &DebugValue::shiftLeft, S(2), "can only shift numeric values"},
        {"float>>2", F(1.0), &DebugValue::shiftRight, S(2), "can only shift numeric values"},
    };
    for (const auto& c : cases) {
        try {
            (void)(c.left.*c.op)(c.right);
            // Reached when the operator returned normally. The failure is recorded without ending
            // the loop, so later rows still run.
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const ParserException& e) {
            EXPECT_EQ(e.text().toStdString(), c.message) << c.name;
        }
    }
    // The three members share one signature, which lets auto deduce a single pointer type for the
    // list.
    for (auto op : {&DebugValue::bitNot, &DebugValue::negate, &DebugValue::logicalNot}) {
        EXPECT_THROW((Str("a").*op)(), ParserException);
    }
    // Booleans accept negate and logicalNot but refuse bitNot, as floats do.
    EXPECT_THROW(B(true).bitNot(), ParserException);
    EXPECT_THROW(F(1.0).bitNot(), ParserException);
}

TEST(DebugValueOperators, MarkerOperandsAreReadFirst)
{
    // The result's kind and size come from the value behind the left marker, giving a two-byte
    // signed 42 and not a marker.
    CountingMarker left(S(40, 2)), right(S(2, 2));
    const DebugValue sum = DebugValue(&left).add(DebugValue(&right));
    EXPECT_TRUE(sum == S(42, 2));
    // A second read could return a different value if the target changed meanwhile, so one read
    // per operand is part of the contract.
    EXPECT_EQ(left.reads, 1);
    EXPECT_EQ(right.reads, 1);
    // This reads the left marker again, so it has to come after the read counts are checked.
    EXPECT_TRUE(DebugValue(&left).negate() == S(-40, 2));
}

}  // namespace
