// The #if, #elif and #eval evaluator: operator precedence over 32-bit values that are signed, unsigned
// or undefined.
#include <climits>
#include <cstdint>

#include "tools/assembler/cpp/cpp_internal.h"

namespace azmo::cpp {

namespace {

// Works out whether a preprocessor condition holds, by operator precedence with one stack of
// values and one of pending operators. CppState::evaluate() expands the macros of the condition
// and hands the tokens to an Evaluator made for that one expression. Its run() pushes operands and
// operators from left to right, and reduce() applies the top operator to the top values whenever
// precedence, a closing bracket or the end of input calls for it. The kind travels with every
// value, so an undefined part can still be absorbed by && or || before the end, where it is
// reported.
enum class Kind { Signed, Unsigned, Undefined };
struct Value {
    std::uint32_t v = 0;
    Kind kind = Kind::Signed;
};

// The order carries meaning: precedence() indexes its table by it, and reduce() takes everything
// up to kCompl as having one operand. A new operator needs its table entry at the same position.
enum Op {
    kPlus,
    kNeg,
    kNot,
    kCompl,  // unary
    kMul,
    kDiv,
    kMod,
    kAdd,
    kSub,
    kShl,
    kShr,
    kLt,
    kGt,
    kLe,
    kGe,
    kEq,
    kNe,
    kAnd,
    kXor,
    kOr,
    kLAnd,
    kLOr,
    kQuest,
    kColon,
    kComma,
    kLParen
};

// Higher binds tighter. "?" and ":" share 5, the comma lies below them at 4, and the bracket has
// 0, though the loops in run() stop at it by name.
int precedence(Op op)
{
    static constexpr int table[] = {16, 16, 16, 16, 15, 15, 15, 14, 14, 13, 13, 12, 12,
                                    12, 12, 11, 11, 10, 9,  8,  7,  6,  5,  5,  4,  0};
    return table[op];
}

// Leaves `op` untouched when the text is no operator, so callers may read it only after true. "?",
// ":" and "," count as binary here because each must follow an operand.
bool binaryOp(const std::string& t, Op& op)
{
    static const std::pair<const char*, Op> table[] = {
        {"*", kMul}, {"/", kDiv}, {"%", kMod},   {"+", kAdd},  {"-", kSub},   {"<<", kShl},  {">>", kShr},
        {"<", kLt},  {">", kGt},  {"<=", kLe},   {">=", kGe},  {"==", kEq},   {"!=", kNe},   {"&", kAnd},
        {"^", kXor}, {"|", kOr},  {"&&", kLAnd}, {"||", kLOr}, {"?", kQuest}, {":", kColon}, {",", kComma}};
    for (const auto& [text, o] : table)
        if (t == text) {
            op = o;
            return true;
        }
    return false;
}

Value boolean(bool b) { return {b ? 1u : 0u, Kind::Signed}; }

class Evaluator {
public:
    explicit Evaluator(CppState& st) : st(st) {}

    // With 1 + 2 * 3, the "*" (15) does not reduce the waiting "+" (14), so the end of input
    // reduces 2 * 3 to 6 first and then 1 + 6 to 7. False means either a zero result or a failure;
    // only the messages tell them apart.
    bool run(const Tokens& toks)
    {
        bool operand = true;  // an operand is expected next
        for (const Token& t : toks) {
            if (t.type == TokType::Placemarker)
                continue;
            if (t.type == TokType::Number || t.type == TokType::Char || t.type == TokType::String ||
                t.type == TokType::Name) {
                if (!operand)
                    return fail("syntax error in #if/#elsif");
                // A name still here after macro expansion keeps this default and counts as a
                // signed 0. A string reports an error but also goes on as 0.
                Value v;
                if (t.type == TokType::Number && !number(t.text, v))
                    return false;
                if (t.type == TokType::Char)
                    v = character(t.text);
                if (t.type == TokType::String)
                    st.error("string in #if/#elsif");
                if (!push(v))
                    return false;
                operand = false;
                continue;
            }
            if (t.is("(")) {
                if (!operand)
                    return fail("syntax error in #if/#elsif");
                ops.push_back(kLParen);
                continue;
            }
            // Rejecting a bracket while an operand is due catches both "()" and "(1 +)".
            // Afterwards the bracketed value is itself a finished operand, so `operand` stays
            // false.
            if (t.is(")")) {
                if (operand)
                    return fail("syntax error in #if/#elsif");
                while (!ops.empty() && ops.back() != kLParen)
                    if (!reduce())
                        return false;
                if (ops.empty())
                    return fail("syntax error in #if/#elsif");
                ops.pop_back();
                continue;
            }
            Op op;
            const bool binary = t.type == TokType::Punct && binaryOp(t.text, op);
            if (operand) {
                if (t.is("+") || t.is("-") || t.is("!") || t.is("~")) {
                    // Prefix operators are stacked without reducing anything, since their operand
                    // has not come yet. In - ~ 1 the "~" lies on top and is applied first.
                    ops.push_back(t.is("+") ? kPlus : t.is("-") ? kNeg : t.is("!") ? kNot : kCompl);
                    continue;
                }
                if (t.is("*") || t.is("&"))
                    return fail("illegal operator * or & in #if/#elsif");
                return fail(binary ? "syntax error in #if/#elsif" : "bad operator '" + t.text + "' in #if/#elsif");
            }
            if (!binary) {
                if (t.is("!") || t.is("~"))
                    return fail("syntax error in #if/#elsif");
                return fail("bad operator '" + t.text + "' in #if/#elsif");
            }
            // The middle operand is reduced down to its "?", which then turns into kColon in
            // place. One operator with three operands remains, and a "?" left as it was means that
            // its ":" never came.
            if (op == kColon) {
                while (!ops.empty() && ops.back() != kLParen && ops.back() != kQuest && precedence(ops.back()) >= 5)
                    if (!reduce())
                        return false;
                if (ops.empty() || ops.back() != kQuest)
                    return fail("bad ?: in #if/endif");
                ops.back() = kColon;
            } else {
                const int p = precedence(op);
                // Equal precedence reduces at once, so 8 - 3 - 2 is (8 - 3) - 2 = 3. A "?" must
                // leave an equal ":" waiting instead: 1 ? 2 : 0 ? 3 : 4 groups as 1 ? 2 : (0 ? 3 :
                // 4) and gives 2.
                while (!ops.empty() && ops.back() != kLParen &&
                       (op == kQuest ? precedence(ops.back()) > p : precedence(ops.back()) >= p))
                    if (!reduce())
                        return false;
                ops.push_back(op);
            }
            operand = true;
        }
        if (operand)
            return fail("syntax error in #if/#elsif");
        while (!ops.empty()) {
            // A bracket that is still stacked at the end was never closed.
            if (ops.back() == kLParen)
                return fail("syntax error in #if/#elsif");
            if (!reduce())
                return false;
        }
        if (values.size() != 1)
            st.fatal("preprocessor internal error: problem in #if/#elsif processing");
        // Asked only of the final value, so 0 && 1 / 0 passes without a message. The error does
        // not change the answer, which still follows the bits of the value.
        if (values[0].kind == Kind::Undefined)
            st.error("undefined expression value");
        return values[0].v != 0;
    }

private:
    // Returns false so that a caller can report and leave in one statement.
    bool fail(const std::string& message)
    {
        st.error(message);
        return false;
    }

    // Only operands come through here and meet the size limit. reduce() stores its result
    // directly, as it has just removed at least one value.
    bool push(Value v)
    {
        if (values.size() == kEvalStackSize)
            return fail("Eval botch (stack overflow)");
        values.push_back(v);
        return true;
    }

    // Takes one operator and its operands off the stacks and puts the result back. `ops` must not
    // be empty. A "?" found here has met the end, a bracket or a comma before its ":".
    bool reduce()
    {
        const Op op = ops.back();
        ops.pop_back();
        if (op == kQuest)
            return fail("bad ?: in #if/endif");
        const std::size_t need = op <= kCompl ? 1 : op == kColon ? 3 : 2;
        if (values.size() < need)
            st.fatal("preprocessor internal error: problem in #if/#elsif processing");
        // The comma is accepted as an operator while parsing but never evaluated: it warns and
        // makes the whole condition false.
        if (op == kComma) {
            st.warning("syntax error in #if/#endif");
            return false;
        }
        Value r;
        if (need == 1) {
            r = unary(op, values.back());
        } else if (need == 3) {
            const Value c = values[values.size() - 3], a = values[values.size() - 2], b = values.back();
            // Both arms have been evaluated by now, so an undefined one marks the result even when
            // the other is chosen. Likewise one unsigned arm makes the result unsigned: 1 ? -1 :
            // 0u is 4294967295.
            const bool undefined = c.kind == Kind::Undefined || a.kind == Kind::Undefined || b.kind == Kind::Undefined;
            r.v = c.v ? a.v : b.v;
            r.kind = undefined                                                ? Kind::Undefined
                     : (a.kind == Kind::Unsigned || b.kind == Kind::Unsigned) ? Kind::Unsigned
                                                                              : Kind::Signed;
        } else {
            r = binary(op, values[values.size() - 2], values.back());
        }
        values.resize(values.size() - need);
        values.push_back(r);
        return true;
    }

    // Negation and complement work on the unsigned bits, where wrapping is defined, and keep the
    // kind of the operand. "!" gives a signed 0 or 1 unless its operand is undefined.
    static Value unary(Op op, Value a)
    {
        switch (op) {
        case kNeg: a.v = 0u - a.v; return a;
        case kCompl: a.v = ~a.v; return a;
        case kNot: return {a.v == 0 ? 1u : 0u, a.kind == Kind::Undefined ? Kind::Undefined : Kind::Signed};
        default: return a;
        }
    }

    static Value binary(Op op, Value a, Value b)
    {
        const bool undefined = a.kind == Kind::Undefined || b.kind == Kind::Undefined;
        // One unsigned operand turns the whole operation unsigned, as in C: -1 < 0u compares
        // 4294967295 with 0 and is false.
        const bool isUnsigned = a.kind == Kind::Unsigned || b.kind == Kind::Unsigned;
        const auto sa = static_cast<std::int32_t>(a.v), sb = static_cast<std::int32_t>(b.v);
        // Gives the result its kind. Undefined wins over everything; comparisons and logic pass
        // false for `arithmetic` and so stay signed whatever their operands were.
        auto result = [&](std::uint32_t v, bool arithmetic) -> Value {
            if (undefined)
                return {v, Kind::Undefined};
            return {v, arithmetic && isUnsigned ? Kind::Unsigned : Kind::Signed};
        };
        switch (op) {
        case kLAnd:
            // A defined 0 on the left settles the answer, so an undefined right side is forgotten.
            // An undefined left side is not excused by the right one. "||" mirrors this with a
            // defined nonzero left side.
            if (a.kind != Kind::Undefined && a.v == 0)
                return boolean(false);
            return result(a.v && b.v, false);
        case kLOr:
            if (a.kind != Kind::Undefined && a.v != 0)
                return boolean(true);
            return result(a.v || b.v, false);
        case kShl:
        case kShr: {
            // The count is taken modulo 32, as C++ leaves larger shifts undefined: 1 << 33 gives
            // 2. The kind follows the left operand alone, and a signed value shifts right with its
            // sign, so -8 >> 1 is -4.
            const unsigned n = b.v & 31;
            std::uint32_t v = op == kShl                 ? a.v << n
                              : a.kind == Kind::Unsigned ? a.v >> n
                                                         : static_cast<std::uint32_t>(sa >> n);
            return {v, undefined ? Kind::Undefined : a.kind};
        }
        case kLt: return result(isUnsigned ? a.v < b.v : sa < sb, false);
        case kGt: return result(isUnsigned ? a.v > b.v : sa > sb, false);
        case kLe: return result(isUnsigned ? a.v <= b.v : sa <= sb, false);
        case kGe: return result(isUnsigned ? a.v >= b.v : sa >= sb, false);
        case kEq: return result(a.v == b.v, false);
        case kNe: return result(a.v != b.v, false);
        // Sums and products are formed on unsigned values because signed overflow is undefined in
        // C++. The low 32 bits are the same either way: 2147483647 + 1 becomes -2147483648 when
        // read as signed.
        case kMul: return result(a.v * b.v, true);
        case kAdd: return result(a.v + b.v, true);
        case kSub: return result(a.v - b.v, true);
        case kAnd: return result(a.v & b.v, true);
        case kXor: return result(a.v ^ b.v, true);
        case kOr: return result(a.v | b.v, true);
        case kDiv:
        case kMod: {
            if (b.v == 0)
                return {a.v, Kind::Undefined};  // the dividend stays as the value
            std::uint32_t v;
            if (isUnsigned)
                v = op == kDiv ? a.v / b.v : a.v % b.v;
            else if (sa == INT32_MIN && sb == -1)
                v = op == kDiv ? a.v : 0;
            else
                v = static_cast<std::uint32_t>(op == kDiv ? sa / sb : sa % sb);
            return result(v, true);
        }
        default: return result(0, false);
        }
    }

    // Writes `out` only on success. The prefix picks the base; a plain "0" is read as octal, with
    // the same value.
    bool number(const std::string& t, Value& out)
    {
        unsigned base = 10;
        std::size_t i = 0;
        if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
            base = 16, i = 2;
        else if (t.size() >= 2 && t[0] == '0' && (t[1] == 'b' || t[1] == 'B'))
            base = 2, i = 2;
        else if (t[0] == '0')
            base = 8;
        const std::size_t first = i;
        std::uint32_t v = 0;
        // Follows the true value beside the wrapping `v`, capped at 2^40 so that it cannot
        // overflow itself. For 0x100000000 `v` has wrapped to 0, but `exact` still shows that the
        // constant was too large for a signed value.
        std::uint64_t exact = 0;
        for (; i < t.size(); ++i) {
            const char c = t[i];
            unsigned d;
            if (c >= '0' && c <= '9')
                d = static_cast<unsigned>(c - '0');
            else if (base == 16 && c >= 'a' && c <= 'f')
                d = static_cast<unsigned>(c - 'a' + 10);
            else if (base == 16 && c >= 'A' && c <= 'F')
                d = static_cast<unsigned>(c - 'A' + 10);
            else
                break;
            // A digit too large for the base draws a warning but still counts: 09 gives 0 * 8 + 9
            // = 9.
            if (d >= base)
                st.warning(std::string("bad digit '") + c + "' in number");
            v = v * base + d;
            exact = std::min<std::uint64_t>(exact * base + d, 1ull << 40);
        }
        bool isUnsigned = false;
        // The rest may be any mix of u and l in either case. Only u has an effect, as values have
        // 32 bits anyway.
        for (std::size_t k = i; k < t.size(); ++k) {
            if (t[k] == 'u' || t[k] == 'U')
                isUnsigned = true;
            else if (t[k] != 'l' && t[k] != 'L')
                return fail("bad number '" + t + "' in #if/#elsif");
        }
        // Catches a prefix with no digits after it, such as "0x". Octal is exempt because its
        // leading 0 is already a digit.
        if (i == first && base != 8)
            return fail("bad number '" + t + "' in #if/#elsif");
        // Only constants with a base prefix turn unsigned by size. 0xFFFFFFFF is 4294967295, while
        // the same number in decimal stays signed and acts as -1.
        if (base != 10 && exact > INT32_MAX)
            isUnsigned = true;
        out = {v, isUnsigned ? Kind::Unsigned : Kind::Signed};
        return true;
    }

    Value character(const std::string& t)
    {
        std::size_t i = 1;
        if (t[0] == 'L') {
            st.warning("wide chararacter constant value undefined");
            i = 2;
        }
        std::size_t end = t.size();
        // The closing quote may be missing, because an unterminated constant is reported when its
        // line is read and then passed on.
        if (end > i && t[end - 1] == '\'')
            --end;
        if (end <= i) {
            st.error("empty character constant");
            return {};
        }
        std::uint32_t value = 0;
        int count = 0;
        auto octal = [](char c) { return c >= '0' && c <= '7'; };
        auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
        while (i < end) {
            std::uint32_t c = static_cast<unsigned char>(t[i++]);
            if (c == '\\' && i < end) {
                const char e = t[i++];
                if (octal(e)) {
                    c = static_cast<std::uint32_t>(e - '0');
                    // An octal escape ends after three digits in all: '\101' is 65. The
                    // hexadecimal one below takes as many digits as follow.
                    for (int k = 0; k < 2 && i < end && octal(t[i]); ++k)
                        c = c * 8 + static_cast<std::uint32_t>(t[i++] - '0');
                } else if (e == 'x') {
                    c = 0;
                    for (; i < end && hex(t[i]); ++i)
                        c = c * 16 + static_cast<std::uint32_t>(t[i] <= '9' ? t[i] - '0' : (t[i] | 0x20) - 'a' + 10);
                } else {
                    // The two strings run in parallel: the position of a letter in `from` is that
                    // of its character in `to`. An unknown escape warns and gives 0.
                    static constexpr std::string_view from = "bfnrtv'\"?\\", to = "\b\f\n\r\t\v'\"?\\";
                    const auto k = from.find(e);
                    if (k == std::string_view::npos)
                        st.warning(std::string("undefined escape '\\") + e + "' in character constant");
                    c = k == std::string_view::npos ? 0 : static_cast<unsigned char>(to[k]);
                }
            }
            if (c >= 128)
                st.warning("character constant taken as not signed");
            // Later characters push earlier ones up by a byte: 'ab' is 97 * 256 + 98 = 24930. With
            // more than four, the first ones drop out at the top.
            value = count == 0 ? c : (value << 8) | (c & 0xff);
            ++count;
        }
        if (count > 1)
            st.warning("multi-byte character constant undefined");
        return {value, Kind::Signed};
    }

    CppState& st;
    // Both stacks have their top at the back.
    std::vector<Value> values;
    std::vector<Op> ops;
};

}  // namespace

bool CppState::evaluate(const Tokens& toks, std::size_t from)
{
    // Skips the `from` tokens ahead of the expression. Expansion has to come first, since the
    // evaluator takes any remaining name as 0.
    const Tokens expr =
        expand(Tokens(toks.begin() + static_cast<std::ptrdiff_t>(from), toks.end()), ExpandMode::If, nullptr, 0);
    return Evaluator(*this).run(expr);
}

}  // namespace azmo::cpp
