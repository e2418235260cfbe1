/*
 * Cuts C or C++ text into tokens on request. load() makes a private copy with uniform line ends,
 * and beginLine() then runs at the start of the text and after a line feed met between tokens,
 * counting the new line and passing over preprocessor lines. nextToken() chooses by the first
 * character and leaves the long forms to literal() and blockComment(). They all advance the same
 * pos, and a token or comment is kept as a range of the copy, so tokenText() describes the latest
 * token until the next call.
 */
#include "ide/editors/navigator/core/sourcebrowsertokenizer.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

// Bits, so that a character can be in two classes: 'a' to 'f' carry Letter and HexLetter (4 + 16 =
// 20), 'g' only Letter.
enum : unsigned char { Blank = 1, LineFeed = 2, Letter = 4, Digit = 8, HexLetter = 16 };

// '\r' needs no class, because load() has turned it into a line feed. A byte left at 0 belongs to
// no class.
constexpr std::array<unsigned char, 256> makeClasses()
{
    std::array<unsigned char, 256> c{};
    c[' '] = c['\t'] = c['\v'] = c['\f'] = Blank;
    c['\n'] = LineFeed;
    for (int i = 'A'; i <= 'Z'; ++i)
        c[std::size_t(i)] = Letter;
    for (int i = 'a'; i <= 'z'; ++i)
        c[std::size_t(i)] = Letter;
    c['_'] = Letter;
    for (int i = '0'; i <= '9'; ++i)
        c[std::size_t(i)] = Digit;
    for (int i = 'A'; i <= 'F'; ++i)
        c[std::size_t(i)] |= HexLetter;
    for (int i = 'a'; i <= 'f'; ++i)
        c[std::size_t(i)] |= HexLetter;
    return c;
}

constexpr std::array<unsigned char, 256> kClass = makeClasses();

// The cast is needed where char is signed: a byte above 127 would otherwise be a negative index.
inline bool is(char c, unsigned char what) { return kClass[static_cast<unsigned char>(c)] & what; }

struct Keyword {
    const char* word;
    int code;  // -1: the word is dropped
};

// Matched exactly (case-sensitive).
constexpr Keyword kKeywords[] = {
    {"class", sbtoken::Class},         {"extern", sbtoken::Extern},
    {"public", sbtoken::Public},       {"signals", sbtoken::Public},
    {"protected", sbtoken::Protected}, {"private", sbtoken::Private},
    {"const", sbtoken::Const},         {"volatile", sbtoken::Volatile},
    {"union", sbtoken::Union},         {"static", sbtoken::Static},
    {"virtual", sbtoken::Virtual},     {"enum", sbtoken::Enum},
    {"typedef", sbtoken::Typedef},     {"friend", sbtoken::Friend},
    {"struct", sbtoken::Struct},       {"operator", sbtoken::Operator},
    {"template", sbtoken::Template},   {"throw", sbtoken::Throw},
    {"namespace", sbtoken::Namespace}, {"__interrupt", sbtoken::Interrupt},
    {"__ctl_interrupt", sbtoken::Interrupt}, {"__monitor", sbtoken::Interrupt},
    {"__toplevel", sbtoken::Interrupt}, {"inline", -1},
    {"Q_OBJECT", -1},                  {"slots", -1},
};

// Sizes the table in keywordCode(), which is indexed by word length; a longer keyword added above
// needs a larger value here.
constexpr std::size_t kLongestKeyword = 15;  // "__ctl_interrupt"

// Gives Identifier for a word not in the list and -1 for one that nextToken() must drop. The word
// is a piece of the text without a closing zero, hence the length and memcmp.
int keywordCode(const char* word, std::size_t length)
{
    // Only words of a keyword's length and first letter are compared.
    static const auto byLength = [] {
        std::array<std::vector<Keyword>, kLongestKeyword + 1> table;
        for (const Keyword& k : kKeywords)
            table[std::strlen(k.word)].push_back(k);
        return table;
    }();
    if (length > kLongestKeyword)
        return sbtoken::Identifier;
    for (const Keyword& k : byLength[length])
        if (k.word[0] == word[0] && std::memcmp(k.word, word, length) == 0)
            return k.code;
    return sbtoken::Identifier;
}

// '/', ':' and '.' are not here because nextToken() deals with them before it asks.
bool isOperatorCharacter(char c)
{
    switch (c) {
    case '!': case '&': case '(': case ')': case '*': case '+': case ',': case '-': case ';':
    case '<': case '=': case '>': case '?': case '[': case ']': case '^': case '{': case '}': case '~':
        return true;
    default:
        return false;
    }
}

}  // namespace

SourceBrowserCTokenizer::SourceBrowserCTokenizer(const QByteArray& bytes)
{
    load(bytes.constData(), std::size_t(bytes.size()));
}

// Null is read as an empty text.
SourceBrowserCTokenizer::SourceBrowserCTokenizer(const char* zeroTerminated)
{
    load(zeroTerminated, zeroTerminated ? std::strlen(zeroTerminated) : 0);
}

void SourceBrowserCTokenizer::load(const char* bytes, std::size_t size)
{
    // A private copy with every line end made one line feed, then the zero byte.
    text.resize(qsizetype(size) + 1);
    char* out = text.data();
    std::size_t n = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            out[n++] = '\n';
            // "\r\n" gives one line feed and so does a lone "\r", which keeps line numbers the
            // same for all line ends.
            if (i + 1 < size && bytes[i + 1] == '\n')
                ++i;
        } else {
            out[n++] = c;
        }
    }
    out[n] = '\0';
    // The copy can only shrink: the four bytes "a\r\nb" become "a\nb" with n = 3, and four bytes
    // are kept with the zero. data is taken after this, since a change to the array could move its
    // bytes.
    text.truncate(qsizetype(n) + 1);
    data = text.constData();
    end = n;
    pos = 0;
    line = 0;
    commentLineValue = -1;
    beginLine();
}

// Expects pos at the first character of a line. It goes on from line to line while they start with
// '#', and returns before counting when the text has ended, so a final line feed adds no line.
void SourceBrowserCTokenizer::beginLine()
{
    for (;;) {
        if (atEnd())
            return;
        ++line;
        lineStart = pos;
        while (pos < end && (data[pos] == ' ' || data[pos] == '\t'))
            ++pos;
        if (pos >= end || data[pos] != '#')
            return;
        // A preprocessor line, continued past line feeds that follow a backslash.
        while (pos < end && data[pos] != '\0') {
            const char c = data[pos++];
            if (c != '\n')
                continue;
            if (pos >= 2 && data[pos - 2] == '\\') {
                ++line;
                continue;
            }
            break;
        }
    }
}

// Expects pos just after the opening quote. A literal left open ends before its line feed, so the
// damage stays within one line.
void SourceBrowserCTokenizer::literal(char quote)
{
    for (;;) {
        while (pos < end) {
            const char c = data[pos];
            if (c == quote || c == '\n')
                break;
            ++pos;
            if (c != '\\' || pos >= end)
                continue;
            const char next = data[pos];
            if (next == '\n')
                break;  // a line feed ends the literal there, unconsumed
            // An octal escape takes at most three digits: of "\1234" the 4 is an ordinary
            // character.
            if (next >= '0' && next <= '7') {
                ++pos;
                for (int k = 0; k < 2 && pos < end && data[pos] >= '0' && data[pos] <= '7'; ++k)
                    ++pos;
            } else if (next == 'x') {
                ++pos;
                if (pos < end && (is(data[pos], Digit) || is(data[pos], HexLetter))) {
                    while (pos < end && (is(data[pos], Digit) || is(data[pos], HexLetter)))
                        ++pos;
                } else if (pos < end && data[pos] != quote) {
                    ++pos;
                }
            } else {
                ++pos;
            }
        }
        if (pos < end && data[pos] == quote)
            ++pos;
        // Set again after each joined piece. The search below may move pos to a later line even
        // when no further string follows, so the token's length cannot be taken from pos.
        literalEnd = pos;
        if (quote != '"')
            return;
        // Adjacent string literals are one token: blanks and line feeds between them are passed.
        std::size_t ahead = pos;
        for (;;) {
            while (ahead < end && is(data[ahead], Blank))
                ++ahead;
            if (ahead < end && data[ahead] == '\n') {
                // beginLine() keeps the count right and passes over directives standing between
                // two pieces.
                pos = ahead + 1;
                beginLine();
                ahead = pos;
                continue;
            }
            break;
        }
        if (ahead < end && data[ahead] == '"') {
            pos = ahead + 1;
            continue;
        }
        return;
    }
}

// Line feeds are counted here and not through beginLine(), so a comment line starting with '#' is
// not read as a directive.
void SourceBrowserCTokenizer::blockComment()
{
    commentLineValue = line;
    const std::size_t start = pos;
    while (pos < end && data[pos] != '\0' && !(data[pos] == '*' && pos + 1 < end && data[pos + 1] == '/')) {
        if (data[pos] == '\n')
            ++line;
        ++pos;
    }
    commentStart = start;
    commentLength = pos - start;
    if (pos < end && data[pos] == '*')
        pos += 2;
}

int SourceBrowserCTokenizer::nextToken()
{
    for (;;) {
        while (pos < end && is(data[pos], Blank))
            ++pos;
        if (atEnd()) {
            tokenStart = pos;
            tokenLength = 0;
            tokenLineValue = line;
            return sbtoken::End;
        }
        tokenStart = pos;
        tokenLineValue = line;
        const char c = data[pos++];
        const auto token = [this](int code) {
            tokenLength = pos - tokenStart;
            return code;
        };
        if (c == '\n') {
            beginLine();
            if (atEnd())
                return token(sbtoken::End);
            continue;
        }
        // A literal's text ends at its closing quote, before what a look for the next one passed.
        const auto literalToken = [this](char quote) {
            literal(quote);
            tokenLength = literalEnd - tokenStart;
            return quote == '"' ? sbtoken::String : sbtoken::Number;
        };
        if (c == '"' || c == '\'')
            return literalToken(c);
        // The prefix of a wide literal belongs to its token; data[pos++] passes the quote and
        // hands it on.
        if (c == 'L' && pos < end && (data[pos] == '\'' || data[pos] == '"'))
            return literalToken(data[pos++]);
        if (c == '.') {
            if (pos + 1 < end && data[pos] == '.' && data[pos + 1] == '.') {
                pos += 2;
                return token(sbtoken::Ellipsis);
            }
            return token('.');
        }
        if (c == '/') {
            if (pos < end && data[pos] == '/') {
                while (pos < end && data[pos] != '\n')
                    ++pos;
                continue;
            }
            if (pos < end && data[pos] == '*') {
                ++pos;
                blockComment();
                continue;
            }
            return token('/');
        }
        if (c == ':') {
            if (pos < end && data[pos] == ':') {
                ++pos;
                return token(sbtoken::Scope);
            }
            return token(':');
        }
        // Letters are taken too, so 0x1FuL is one token, whereas 1.5 comes out as three: 1, '.'
        // and 5.
        if (is(c, Digit)) {
            while (pos < end && (is(data[pos], Letter) || is(data[pos], Digit)))
                ++pos;
            return token(sbtoken::Number);
        }
        if (is(c, Letter)) {
            while (pos < end && (is(data[pos], Letter) || is(data[pos], Digit)))
                ++pos;
            const int code = keywordCode(data + tokenStart, pos - tokenStart);
            if (code < 0)
                continue;  // "inline", "Q_OBJECT" and "slots" give no token
            return token(code);
        }
        if (isOperatorCharacter(c))
            return token(static_cast<unsigned char>(c));
        // Control bytes, '#', '$', '%', '@', '`', '|', '\', and every byte above 126.
    }
}

QString SourceBrowserCTokenizer::tokenText() const
{
    return QString::fromLatin1(data + tokenStart, qsizetype(tokenLength));
}

// The line alone tells whether there is a comment, which is why resetComment() need not touch the
// range.
QString SourceBrowserCTokenizer::lastComment() const
{
    return commentLineValue < 0 ? QString() : QString::fromLatin1(data + commentStart, qsizetype(commentLength));
}
