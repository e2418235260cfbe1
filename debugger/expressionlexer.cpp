/*
 * Splits text by trying an ordered rule table at the current position. Each pattern becomes a list
 * of items matched by hand, or a regular expression when compile() refuses it. setInput() resets
 * the state and runs advance(), which asks nextToken() for tokens until one is not blank.
 * nextToken() tries just the rules listed for the current character, and rebuilds those lists
 * first if addRule() has been called since. The accessors answer from the stored kind, start and
 * length.
 */
#include "debugger/expressionlexer.h"

#include <QRegularExpression>

#include "core/base/numbers.h"
#include "debugger/parserexception.h"

namespace {

constexpr int kOther = 128;  // the candidate list for characters above 127

bool isAsciiSpace(char16_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

// ---- rules

ExpressionLexer::Rule::Rule(const char* p, int k, int prec) : pattern(QString::fromLatin1(p)), kind(k), precedence(prec)
{
    // compile() may give up with some items already stored. They are dropped so that a rule has
    // either items or a regular expression, and matchAt() can choose by the pointer alone.
    if (!compile()) {
        items.clear();
        regex = std::make_unique<QRegularExpression>(pattern);
    }
}

// Defined here because the header only forward-declares QRegularExpression, and destroying the
// unique_ptr to it needs the full type.
ExpressionLexer::Rule::Rule(Rule&&) noexcept = default;
ExpressionLexer::Rule& ExpressionLexer::Rule::operator=(Rule&&) noexcept = default;
ExpressionLexer::Rule::~Rule() = default;

bool ExpressionLexer::Rule::Item::matches(char16_t c) const
{
    if (c < 128)
        return ascii.test(c);
    return otherChars || (otherSpaces && QChar(c).isSpace());
}

// Reads the pattern as a sequence of items. Hand matching takes as much as each item allows and
// never goes back; that is what a regular expression matches too as long as no repeated item can
// take a character that the next item could start with, which is checked here.
bool ExpressionLexer::Rule::compile()
{
    const QString& p = pattern;
    // Adds what an escape stands for to the item, inside and outside brackets alike. Escaped
    // punctuation adds itself; any letter or digit other than s and d refuses the pattern.
    auto escapeClass = [](QChar e, Item& item) -> bool {
        switch (e.unicode()) {
        case 's':
            for (char16_t c = 0; c < 128; ++c)
                if (isAsciiSpace(c))
                    item.ascii.set(c);
            item.otherSpaces = true;
            return true;
        case 'd':
            for (char16_t c = '0'; c <= '9'; ++c)
                item.ascii.set(c);
            return true;
        default:
            if (e.unicode() < 128 && !e.isLetterOrNumber()) {
                item.ascii.set(e.unicode());
                return true;
            }
            return false;
        }
    };
    for (qsizetype i = 0; i < p.size();) {
        Item item;
        const QChar c = p[i];
        if (c == '\\') {
            if (i + 1 >= p.size() || !escapeClass(p[i + 1], item))
                return false;
            i += 2;
        } else if (c == '[') {
            ++i;
            bool negated = false;
            if (i < p.size() && p[i] == '^') {
                negated = true;
                ++i;
            }
            bool closed = false;
            while (i < p.size()) {
                QChar a = p[i];
                if (a == ']') {
                    closed = true;
                    ++i;
                    break;
                }
                if (a == '\\') {
                    if (i + 1 >= p.size() || !escapeClass(p[i + 1], item))
                        return false;
                    i += 2;
                    continue;
                }
                if (a.unicode() >= 128)
                    return false;
                // A '-' makes a range only when a character other than ']' follows: [a-f] sets six
                // bits, while in [a-] the '-' is added as itself.
                if (i + 2 < p.size() && p[i + 1] == '-' && p[i + 2] != ']') {
                    const QChar b = p[i + 2];
                    if (b.unicode() >= 128 || b < a)
                        return false;
                    for (char16_t x = a.unicode(); x <= b.unicode(); ++x)
                        item.ascii.set(x);
                    i += 3;
                    continue;
                }
                item.ascii.set(a.unicode());
                ++i;
            }
            if (!closed)
                return false;
            if (negated) {
                if (item.otherSpaces)
                    return false;  // "every character but blanks" above 127 is not an item
                // A class that lists a character above 127 was refused earlier, so all of those
                // lie outside the set and belong to its negation.
                item.ascii.flip();
                item.otherChars = true;
            }
        } else if (QStringLiteral("()|{}^$.").contains(c) || c.unicode() >= 128) {
            return false;
        } else {
            item.ascii.set(c.unicode());  // a quantifier with nothing before it stands for itself
            ++i;
        }
        if (i < p.size() && (p[i] == '*' || p[i] == '+' || p[i] == '?')) {
            item.min = p[i] == '+' ? 1 : 0;
            item.max = p[i] == '?' ? 1 : -1;
            ++i;
        }
        items.push_back(item);
    }
    if (items.empty())
        return false;
    // A repeated item must not share a character with any item that could come right after it.
    for (size_t k = 0; k < items.size(); ++k) {
        const Item& a = items[k];
        if (a.min == a.max)
            continue;
        for (size_t j = k + 1; j < items.size(); ++j) {
            const Item& b = items[j];
            if ((a.ascii & b.ascii).any() || ((a.otherChars || a.otherSpaces) && (b.otherChars || b.otherSpaces)))
                return false;
            // Optional items may match nothing, so the check runs on to the first required one. In
            // a*b?a the last a can follow a* directly, and the pattern is refused: by hand, a*
            // would swallow all of "aa" and leave nothing for it.
            if (b.min > 0)
                break;
        }
    }
    return true;
}

int ExpressionLexer::Rule::matchAt(const QString& text, int position, bool checkedText) const
{
    if (regex) {
        // Checking the text's encoding at every token would make lexing quadratic: it is checked once,
        // by setInput, and a text that fails the check is matched the slow way.
        QRegularExpression::MatchOptions options = QRegularExpression::AnchorAtOffsetMatchOption;
        if (checkedText)
            options |= QRegularExpression::DontCheckSubjectStringMatchOption;
        const QRegularExpressionMatch m = regex->match(text, position, QRegularExpression::NormalMatch, options);
        // No match and an empty match both give 0, so nextToken() goes on to the next rule.
        return m.hasMatch() ? (int)m.capturedLength() : 0;
    }
    const int size = (int)text.size();
    const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
    int at = position;
    for (const Item& item : items) {
        int n = 0;
        // For [0-9]+ at position 2 of "a+12*b" this takes '1' and '2' and stops at '*', and the
        // result is 4 - 2 = 2.
        while (at < size && (item.max < 0 || n < item.max) && item.matches(s[at])) {
            ++at;
            ++n;
        }
        if (n < item.min)
            return 0;
    }
    return at - position;
}

bool ExpressionLexer::Rule::canStartWith(char16_t c) const
{
    if (regex)
        return true;
    for (const Item& item : items) {
        if (item.matches(c))
            return true;
        // An optional item can be skipped, so the next one is asked as well: -?[0-9] can start
        // with '-' or a digit.
        if (item.min > 0)
            return false;
    }
    return false;
}

// ---- the lexer

ExpressionLexer::ExpressionLexer()
{
// The included table expands to addRule() calls, so the order of its lines decides which rule
// wins.
#define KV_RULE(pattern, kind, precedence) addRule(pattern, kind, precedence);
#include "debugger/expression_rules.def"
#undef KV_RULE
}

ExpressionLexer::~ExpressionLexer() = default;

void ExpressionLexer::addRule(const char* pattern, int kind, int precedence)
{
    rules.emplace_back(pattern, kind, precedence);
    indexed = false;
}

void ExpressionLexer::index()
{
    candidates.assign(kOther + 1, {});
    // Visiting the rules in ascending order keeps each list in table order. For the shared last
    // list, 0x00A0 is a blank and 0x0100 is not, so rules for blanks and rules for every character
    // both get in.
    for (int c = 0; c <= kOther; ++c)
        for (size_t r = 0; r < rules.size(); ++r) {
            // Above 127 only the generous tests can answer for every character at once.
            const bool can = c < kOther ? rules[r].canStartWith((char16_t)c)
                                        : rules[r].canStartWith(0x00A0) || rules[r].canStartWith(0x0100);
            if (can)
                candidates[c].push_back((uint16_t)r);
        }
    indexed = true;
}

void ExpressionLexer::setInput(const QString& text)
{
    text_ = text;
    validText = text_.isValidUtf16();
    position_ = 0;
    tokenStart_ = 0;
    tokenLength_ = 0;
    // precedence_ is not reset: after an empty text it keeps its earlier value, so callers must
    // look at the kind too.
    kind_ = TokEnd;
    advance();
}

void ExpressionLexer::advance()
{
    while (position_ < text_.size()) {
        kind_ = nextToken();
        if (kind_ != TokSpace)
            return;
    }
    kind_ = TokEnd;
}

int ExpressionLexer::nextToken()
{
    if (!indexed)
        index();
    const char16_t c = text_.at(position_).unicode();
    for (uint16_t r : candidates[c < 128 ? c : kOther]) {
        const Rule& rule = rules[r];
        // The shared list was built from two sample characters, so the actual one is tested here.
        if (c >= 128 && !rule.canStartWith(c))
            continue;
        // A match has at least one character, so position_ moves on with each token and the loop
        // in advance() ends.
        if (const int n = rule.matchAt(text_, position_, validText)) {
            tokenStart_ = position_;
            tokenLength_ = n;
            precedence_ = rule.precedence;
            position_ += n;
            return rule.kind;
        }
    }
    throw ParserException(QStringLiteral("unrecognised token: ") + text_.mid(position_));
}

bool ExpressionLexer::isToken(const char* word) const { return tokenView() == QLatin1StringView(word); }

// The temporary byte array lives until the end of the full expression, so the pointer holds during
// the call.
int64_t ExpressionLexer::decimalValue() const { return parseInt64(tokenText().constData()); }

uint64_t ExpressionLexer::hexValue() const
{
    const QStringView t = tokenView();
    uint64_t value = 0;
    for (qsizetype i = 2; i < t.size(); ++i) {
        const int d = digitValue(t[i].unicode(), 16);
        if (d < 0)
            break;
        value = value * 16 + (uint64_t)d;
        // Checked after each digit, so value is at most 0xFFFFFFFF before the next multiplication
        // and cannot overflow 64 bits. "0x1F" gives 1, then 1 * 16 + 15 = 31.
        if (value > 0xFFFFFFFFu)
            return 0xFFFFFFFFu;
    }
    return value;
}
