// The compiler's front end: lexer and recursive-descent parser.
#include "script/es_limits.h"
#include "script/escompiler.h"
#include "script/esruntime.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

// Pairs a reserved word with its token. The one table serves both directions: keywordMap() turns
// it into a lookup for the lexer, and tokenName() scans it backwards to put the word into an error
// message.
struct Keyword {
    const char* text;
    int token;
};
// A word listed here comes out of the lexer with its own token, not T_NAME. Since the parser asks
// for T_NAME after '.', adding a word also stops scripts from writing it as a dotted property name
// or as an unquoted object key.
const Keyword kKeywords[] = {
    {"break", T_BREAK},       {"case", T_CASE},
    {"catch", T_CATCH},       {"class", T_CLASS},
    {"const", T_CONST},       {"continue", T_CONTINUE},
    {"debugger", T_DEBUGGER}, {"default", T_DEFAULT},
    {"delete", T_DELETE},     {"do", T_DO},
    {"else", T_ELSE},         {"enum", T_ENUM},
    {"export", T_EXPORT},     {"extends", T_EXTENDS},
    {"finally", T_FINALLY},   {"for", T_FOR},
    {"function", T_FUNCTION}, {"if", T_IF},
    {"import", T_IMPORT},     {"in", T_IN},
    {"new", T_NEW},           {"return", T_RETURN},
    {"super", T_SUPER},       {"switch", T_SWITCH},
    {"this", T_THIS},         {"throw", T_THROW},
    {"try", T_TRY},           {"typeof", T_TYPEOF},
    {"var", T_VAR},           {"void", T_VOID},
    {"while", T_WHILE},       {"with", T_WITH},
    {"true", T_TRUE},         {"false", T_FALSE},
    {"null", T_NULL},
};

const QHash<QString, int>& keywordMap()
{
    // Built once, on the first call, and shared by all compilers afterwards. Nothing may modify it
    // later, as callers hold iterators into it.
    static const QHash<QString, int> map = [] {
        QHash<QString, int> m;
        for (const Keyword& k : kKeywords)
            m.insert(QString::fromLatin1(k.text), k.token);
        return m;
    }();
    return map;
}

// Identifiers are limited to ASCII letters, digits, '$' and '_'. An accented letter outside a
// string or comment therefore ends the current word and then reaches the "unknown character" error
// in lexToken().
bool isIdentStart(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '$' || c == '_'; }
bool isIdentPart(char16_t c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }
bool isDigit(char16_t c) { return c >= '0' && c <= '9'; }
bool isHex(char16_t c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isOctal(char16_t c) { return c >= '0' && c <= '7'; }
// Callers test isHex() or isOctal() first, so the argument is a digit when it gets here. Both
// cases map alike: 'f' gives 'f' - 'a' + 10 = 15, and so does 'F'.
int hexValue(char16_t c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return static_cast<int>(c) - 55;
}

// Assignment operators and their binary forms.
const int kAssignOps[] = {'=',         T_MULASSIGN, T_DIVASSIGN,  T_MODASSIGN, T_ADDASSIGN, T_SUBASSIGN,
                          T_SHLASSIGN, T_SHRASSIGN, T_USHRASSIGN, T_ANDASSIGN, T_XORASSIGN, T_ORASSIGN};
// Binary operators by precedence, loosest first: row 0 holds '|' and row 7 holds '*', '/' and '%'.
// Zeros only pad the rows and are skipped by parseBinary(). T_IN is in no row, so an expression
// stops in front of `in`; parseFor() depends on that to recognise a for-in loop.
const int kBinaryLevels[8][4] = {
    {'|', 0, 0, 0},     {'^', 0, 0, 0},         {'&', 0, 0, 0},
    {T_EQ, T_NE, 0, 0}, {'<', '>', T_LE, T_GE}, {T_SHL, T_SHR, T_USHR, 0},
    {'+', '-', 0, 0},   {'*', '/', '%', 0},
};
// Prefix operators. '+' and '-' also occur in kBinaryLevels, which is why parseUnary() gives their
// nodes separate kinds.
const int kUnaryOps[] = {T_DELETE, T_VOID, T_TYPEOF, T_INC, T_DEC, '+', '-', '~', '!'};

}  // namespace

ESCompiler::ESCompiler(ESContext* context) : c(context) {}

ESCompiler::~ESCompiler()
{
    // parseFunction() enters each code object in this list as soon as it is created, so code from
    // a parse that stopped halfway is released here too.
    for (ESCode* k : made)
        delete k;
}

void ESCompiler::setSource(const QString& text)
{
    source = text;
    pos = 0;
    line = 1;
    tokenLine = 1;
    newline = false;
    // -1 marks the one-token lookahead slot as empty; tokens are never negative.
    pushedBack = -1;
    withDepth = 0;
    functionDepth = 0;
    // A leading byte order mark is skipped, because lexToken() would reject it as an unknown
    // character.
    if (source.startsWith(QChar(0xFEFF)))
        pos = 1;
}

void ESCompiler::syntaxError(const QString& text)
{
    // Reports the line the lexer has reached, which can lie past the current token's line when a
    // token has been peeked. Callers rely on control not coming back from here: lexToken() and
    // parsePrimary(), for instance, have no return value after their last call to it.
    c->currentLine = line;
    c->pc = nullptr;
    c->throwError(ESErrorKind::SyntaxError, text);
}

// Bounds the recursion of the parser so that deeply nested source ends in a syntax error before it
// exhausts the native stack. Each call needs a matching leave() on every normal way out of the
// method, early returns included, or the count drifts upwards.
void ESCompiler::enter()
{
    if (++nesting > kMaxSyntaxDepth)
        syntaxError(QStringLiteral("stack overflow"));
}

// Gives the text for a token or node kind in error messages. Single-character tokens are their own
// character code, so anything below 128 is printed as it is.
QString ESCompiler::tokenName(int t)
{
    // The order is tied to the token numbering, as the index is t - 129: token 129 prints "&=" and
    // token 152 prints "--". Inserting or moving a token in that range means changing this table
    // as well.
    static const char* const ops[] = {"&=", "|=",  "^=",  "<<=", ">>=", ">>>=", "+=", "-=", "*=", "/=",  "%=", "||",
                                      "&&", "===", "!==", "==",  "!=",  "<=",   ">=", "<<", ">>", ">>>", "++", "--"};
    if (t < 128)
        return QString(QChar(t));
    if (t == T_EOF)
        return QStringLiteral("end of input");
    if (t >= 129 && t <= 152)
        return QString::fromLatin1(ops[t - 129]);
    switch (t) {
    case T_NUMBER: return QStringLiteral("a number");
    case 154: return QStringLiteral("0");
    case 155: return QStringLiteral("1");
    case 156: return QStringLiteral("2");
    case 157: return QStringLiteral("3");
    case T_NAME: return QStringLiteral("an identifier");
    case T_STRING: return QStringLiteral("a string");
    case 184: return QStringLiteral("#line");
    case 185: return QStringLiteral("#col");
    case 186: return QStringLiteral("++");
    case 187: return QStringLiteral("--");
    case 188: return QStringLiteral("-");
    case 189: return QStringLiteral("+");
    case 190: return QStringLiteral("call");
    case 191: return QStringLiteral("newcall");
    case 192: return QStringLiteral("forin");
    case 193: return QStringLiteral("forvar");
    case 194: return QStringLiteral("forvarin");
    case 195: return QStringLiteral("arrayinit");
    case 196: return QStringLiteral("objectinit");
    case 212: return QStringLiteral("try-catch");
    case 213: return QStringLiteral("try-finally");
    case 214: return QStringLiteral("try-catch-finally");
    default: break;
    }
    // The two ranges only save the scan for numbers that cannot be keywords; the table itself
    // decides, and a number it lacks falls through to the generic form below.
    if ((t >= T_THIS && t <= T_SWITCH) || (t >= T_CATCH && t <= T_TRY))
        for (const Keyword& k : kKeywords)
            if (k.token == t)
                return QString::fromLatin1(k.text);
    return QStringLiteral("token<%1>").arg(t);
}

// ---- lexer

int ESCompiler::nextToken()
{
    // A peeked token is handed out again with everything that was recorded for it. The slot is
    // emptied first, so the next call goes back to the lexer.
    if (pushedBack >= 0) {
        const int t = pushedBack;
        pushedBack = -1;
        tokenLine = pushedLine;
        newline = pushedNewline;
        tokenNumber = pushedNumber;
        tokenAtom = pushedAtom;
        return t;
    }
    return lexToken();
}

// Looks one token ahead without disturbing the current one. The new token's line, newline flag,
// number and atom go into the pushed fields and the old values are put back, so a caller may still
// read tokenAtom of the token it has just taken. To use the peeked token's own values, call
// nextToken() first. The position and line of the lexer do move on.
int ESCompiler::peekToken()
{
    if (pushedBack < 0) {
        const bool nl = newline;
        const int tl = tokenLine;
        const double tn = tokenNumber;
        ESAtom* ta = tokenAtom;
        pushedBack = lexToken();
        pushedLine = tokenLine;
        pushedNewline = newline;
        pushedNumber = tokenNumber;
        pushedAtom = tokenAtom;
        newline = nl;
        tokenLine = tl;
        tokenNumber = tn;
        tokenAtom = ta;
    }
    return pushedBack;
}

// Skips blanks and comments, then reads one token from pos. The flag newline tells whether a line
// break lay before the token, which the semicolon rules need. tokenAtom is only meaningful after
// T_NAME or T_STRING, and tokenNumber only after T_NUMBER; other tokens leave the earlier values
// in place.
int ESCompiler::lexToken()
{
    newline = false;
    const qsizetype n = source.size();
    for (;;) {
        if (pos >= n) {
            tokenLine = line;
            return T_EOF;
        }
        const char16_t ch = source[pos].unicode();
        if (ch == '\t' || ch == 11 || ch == 12 || ch == 26 || ch == ' ') {
            ++pos;
            continue;
        }
        // Only the line feed advances the line count. A carriage return below just sets the flag,
        // so a CR LF pair counts as one line.
        if (ch == '\n') {
            ++line;
            ++pos;
            newline = true;
            continue;
        }
        if (ch == '\r') {
            ++pos;
            newline = true;
            continue;
        }
        if (ch == '/' && pos + 1 < n && source[pos + 1] == u'/') {
            // Stops in front of the line end and leaves it to the outer loop, which then counts
            // the line and sets newline.
            while (pos < n && source[pos] != u'\n' && source[pos] != u'\r')
                ++pos;
            continue;
        }
        if (ch == '/' && pos + 1 < n && source[pos + 1] == u'*') {
            pos += 2;
            for (;;) {
                if (pos >= n) {
                    tokenLine = line;
                    return T_EOF;
                }
                if (source[pos] == u'*' && pos + 1 < n && source[pos + 1] == u'/') {
                    pos += 2;
                    break;
                }
                // A line break inside a block comment counts as one between tokens, so a `return`
                // followed by such a comment ends its statement there.
                if (source[pos] == u'\n') {
                    ++line;
                    newline = true;
                }
                ++pos;
            }
            continue;
        }
        break;
    }
    tokenLine = line;
    const char16_t ch = source[pos].unicode();
    // Reads relative to pos and yields 0 past the end, so operator matching near the end of the
    // source simply fails without a bounds check of its own.
    auto at = [&](qsizetype k) -> char16_t { return pos + k < n ? source[pos + k].unicode() : 0; };
    if (ch == '"' || ch == '\'') {
        readString(QChar(ch));
        return T_STRING;
    }
    // A dot starts a number only when a digit follows: `.5` is a number, while the dot in `a.b` is
    // left for the operators below.
    if (isDigit(ch) || (ch == '.' && isDigit(at(1)))) {
        readNumber(QChar(ch));
        return T_NUMBER;
    }
    if (isIdentStart(ch)) {
        const qsizetype b = pos;
        while (pos < n && isIdentPart(source[pos].unicode()))
            ++pos;
        const QStringView word = QStringView(source).mid(b, pos - b);
        // Keywords are tested before an atom is made, so tokenAtom is left alone for them.
        auto it = keywordMap().constFind(word.toString());
        if (it != keywordMap().constEnd())
            return it.value();
        tokenAtom = ESAtom::internWeak(word);
        return T_NAME;
    }
    // Operators, longest first.
    struct Op {
        const char* text;
        int token;
    };
    // The first match wins, so an operator has to stand before any shorter one that is its prefix.
    // With ">>" ahead of ">>>=", the input `a >>>= 1` would be split into several tokens.
    static const Op ops[] = {
        {">>>=", T_USHRASSIGN}, {"===", T_IDENT3},   {"!==", T_NIDENT3},  {"<<=", T_SHLASSIGN}, {">>=", T_SHRASSIGN},
        {">>>", T_USHR},        {"!=", T_NE},        {"%=", T_MODASSIGN}, {"&=", T_ANDASSIGN},  {"&&", T_ANDAND},
        {"*=", T_MULASSIGN},    {"+=", T_ADDASSIGN}, {"++", T_INC},       {"-=", T_SUBASSIGN},  {"--", T_DEC},
        {"<=", T_LE},           {"<<", T_SHL},       {"==", T_EQ},        {">=", T_GE},         {">>", T_SHR},
        {"^=", T_XORASSIGN},    {"|=", T_ORASSIGN},  {"||", T_OROR},      {"/=", T_DIVASSIGN},
    };
    for (const Op& op : ops) {
        qsizetype k = 0;
        while (op.text[k] && at(k) == static_cast<char16_t>(op.text[k]))
            ++k;
        if (!op.text[k]) {
            pos += k;
            return op.token;
        }
    }
    // These characters serve as their own token value, which is why the parser can compare tokens
    // with literals such as '{' or ','.
    static const char single[] = "!%&*+-<=>^|()[]{},:;?~./";
    for (const char* s = single; *s; ++s)
        if (ch == static_cast<char16_t>(*s)) {
            ++pos;
            return ch;
        }
    syntaxError(QStringLiteral("unknown character '%1'").arg(QChar(ch)));
}

// Reads a hexadecimal, octal or decimal literal at pos into tokenNumber. The first character is
// passed in but not yet consumed.
void ESCompiler::readNumber(QChar first)
{
    const qsizetype n = source.size();
    auto at = [&](qsizetype k) -> char16_t { return k < n ? source[k].unicode() : 0; };
    const qsizetype b = pos;
    double value = 0;
    if (first == u'0' && (at(pos + 1) == 'x' || at(pos + 1) == 'X')) {
        pos += 2;
        const qsizetype d = pos;
        while (pos < n && isHex(source[pos].unicode())) {
            // Accumulates in a double, so long literals lose low digits instead of wrapping round.
            // For 0x1F the steps are 0 * 16 + 1 = 1 and 1 * 16 + 15 = 31.
            value = value * 16 + hexValue(source[pos].unicode());
            ++pos;
        }
        tokenNumber = pos == d ? std::nan("") : value;
        return;
    }
    // A zero directly followed by a digit selects octal: 017 gives 1 and then 1 * 8 + 7 = 15. A
    // plain `0` and `0.5` fail this test and go on to the decimal path.
    if (first == u'0' && at(pos + 1) != '.' && pos + 1 < n && isDigit(at(pos + 1))) {
        while (pos < n && isOctal(source[pos].unicode())) {
            value = value * 8 + hexValue(source[pos].unicode());
            ++pos;
        }
        tokenNumber = value;
        return;
    }
    // The decimal text is collected as plain chars because std::from_chars works on a char range;
    // its result does not depend on the locale.
    std::string text;
    while (pos < n && isDigit(source[pos].unicode()))
        text += static_cast<char>(source[pos++].unicode());
    if (at(pos) == '.') {
        text += '.';
        ++pos;
        while (pos < n && isDigit(source[pos].unicode()))
            text += static_cast<char>(source[pos++].unicode());
    }
    if (at(pos) == 'e' || at(pos) == 'E') {
        qsizetype k = pos + 1;
        // The exponent is always stored with a lower-case 'e', whichever case the source used. The
        // search for "e-" further down needs this.
        std::string exp = "e";
        if (at(k) == '+' || at(k) == '-')
            exp += static_cast<char>(at(k++));
        bool digits = false;
        while (k < n && isDigit(source[k].unicode())) {
            exp += static_cast<char>(source[k++].unicode());
            digits = true;
        }
        pos = k;
        if (digits)
            text += exp;
    }
    if (text == ".")
        syntaxError(QStringLiteral("bad parse of numerical constant '") + source.mid(b, pos - b) + QStringLiteral("'"));
    if (text.front() == '.')
        text.insert(text.begin(), '0');
    auto r = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // On a range error from_chars leaves value untouched, so the result is chosen here by the sign
    // of the exponent: 1e400 becomes infinity and 1e-400 becomes 0.
    if (r.ec == std::errc::result_out_of_range)
        value = text.find("e-") != std::string::npos ? 0.0 : INFINITY;
    tokenNumber = value;
}

// Decodes a string literal, from the opening quote at pos to the next unescaped quote of the same
// kind, and leaves the contents in tokenAtom. The other kind of quote is ordinary text inside it.
void ESCompiler::readString(QChar quote)
{
    const qsizetype n = source.size();
    ++pos;
    QString text;
    for (;;) {
        if (pos >= n)
            syntaxError(QStringLiteral("end of file in string constant"));
        const QChar ch = source[pos++];
        if (ch == quote)
            break;
        if (ch == u'\n' || ch == u'\r')
            syntaxError(QStringLiteral("newline in string constant"));
        if (ch != u'\\') {
            text += ch;
            continue;
        }
        if (pos >= n)
            syntaxError(QStringLiteral("end of file in string constant"));
        const char16_t e = source[pos++].unicode();
        switch (e) {
        case 'b': text += QChar(8); break;
        case 'f': text += QChar(12); break;
        case 'n': text += QChar(10); break;
        case 'r': text += QChar(13); break;
        case 't': text += QChar(9); break;
        case 'v': text += QChar(11); break;
        case 'x':
        case 'u': {
            const int count = e == 'x' ? 2 : 4;
            int v = 0;
            for (int k = 0; k < count; ++k) {
                if (pos >= n || !isHex(source[pos].unicode()))
                    syntaxError(QStringLiteral("malformed hex escape sequence"));
                v = v * 16 + hexValue(source[pos++].unicode());
            }
            text += QChar(static_cast<char16_t>(v));
            break;
        }
        default:
            if (isOctal(e)) {
                int v = e - '0';
                if (pos < n && isOctal(source[pos].unicode())) {
                    v = v * 8 + (source[pos++].unicode() - '0');
                    // A third octal digit is taken only while the value is at most 31, which caps
                    // the result at 31 * 8 + 7 = 255. \377 goes 3, 31, 255; in \400 the first two
                    // digits already give 32, so the last 0 stays in the string as a character.
                    if (v <= 31 && pos < n && isOctal(source[pos].unicode()))
                        v = v * 8 + (source[pos++].unicode() - '0');
                }
                text += QChar(static_cast<char16_t>(v));
            } else {
                // An escaped line feed does not pass through the newline check above, so the line
                // has to be counted here to keep later line numbers right.
                if (e == '\n')
                    ++line;
                text += QChar(e);
            }
        }
    }
    tokenAtom = ESAtom::internWeak(text);
}

// Consumes the next token and fails unless it is the one given. The token is gone afterwards, so
// code that only wants to test must use peekToken().
void ESCompiler::expect(int token)
{
    const int t = nextToken();
    if (t != token)
        syntaxError(QStringLiteral("expected ") + tokenName(token) + QStringLiteral(" found ") + tokenName(t));
}

// Ends a statement, with automatic semicolon insertion: a closing brace, the end of input or a
// line break before the next token will do in place of ';'. In those cases the token is left
// unread for the caller.
void ESCompiler::expectSemicolon()
{
    const int t = peekToken();
    if (t == ';') {
        nextToken();
        return;
    }
    // pushedNewline belongs to the token just peeked; newline would describe the current token
    // instead.
    if (t == '}' || t == T_EOF || pushedNewline)
        return;
    nextToken();
    syntaxError(QStringLiteral("expected ") + tokenName(';') + QStringLiteral(" found ") + tokenName(t));
}

// Tells a label from an expression that starts with a name, by looking at the raw text after the
// name. It scans from pos, so the name must be the last token lexed and the lookahead slot must be
// empty. Only blanks on the same line may come before the colon; a comment or line break there
// makes the answer false.
bool ESCompiler::labelFollows()
{
    qsizetype k = pos;
    while (k < source.size()) {
        const char16_t ch = source[k].unicode();
        if (ch == '\t' || ch == 11 || ch == 12 || ch == ' ') {
            ++k;
            continue;
        }
        return ch == ':';
    }
    return false;
}

// ---- parser

ESNode* ESCompiler::node(int kind, ESNode* a, ESNode* b, ESNode* cc, ESNode* d)
{
    // Callers keep pointers to earlier nodes, so the container must not move its elements when it
    // grows; a std::vector would leave them dangling.
    nodes.emplace_back();
    ESNode* x = &nodes.back();
    x->kind = kind;
    x->line = tokenLine;
    x->a = a;
    x->b = b;
    x->c = cc;
    x->d = d;
    // Tracks the height of the tree apart from the recursion count in enter(). A chain such as a +
    // b + c is built in a loop, so it grows the tree without nesting calls: a has depth 1, a + b
    // has 2 and the whole has 3. Without this limit a long chain would pass the parser and burden
    // any recursive walk over the tree.
    int depth = 0;
    for (ESNode* k : {a, b, cc, d})
        if (k && k->depth > depth)
            depth = k->depth;
    x->depth = depth + 1;
    if (x->depth > kMaxTreeDepth)
        syntaxError(QStringLiteral("stack overflow"));
    return x;
}

// Does for children kept in a node's list what node() does for its four direct ones. Call it
// before the node becomes a child itself, since the parent copies the depth at that moment. A null
// child is ignored.
static void listDepth(ESNode* x, ESNode* child)
{
    if (child && child->depth + 1 > x->depth)
        x->depth = child->depth + 1;
}

// Makes a replacement name for a variable that has been hidden by a later one. The counter is
// static, so numbers keep rising across all compilers in the process.
ESAtom* ESCompiler::newName()
{
    static uint32_t counter = 0;
    return ESAtom::internWeak(QStringLiteral("CG%1").arg(++counter));
}

// Declares a name in the function being parsed, or on the global object outside functions. With
// fresh false, an existing variable of that name is kept, as a repeated `var` needs. With fresh
// true, the new entry takes over the name.
void ESCompiler::declareVariable(ESAtom* name, uint32_t flags, bool fresh)
{
    // Outside functions the property is created during parsing, before any of the script has run.
    // An existing one keeps its value and flags.
    if (!current) {
        if (c->global->find(name) < 0)
            appendProperty(c, c->global, name, flags, ESValue());
        return;
    }
    ESCode* code = currentCode;
    for (ESProperty& e : code->variables) {
        if (e.name != name)
            continue;
        if (!fresh)
            return;
        // The older entry is renamed, not removed, so that slots and counts stay as they are. In
        // `function f(a, a)` the first parameter becomes something like CG1 and the second owns
        // the name, while parameterCount still reaches 2.
        e.name = newName();
        code->addName(e.name);
        break;
    }
    ESProperty e;
    e.name = name;
    e.flags = flags;
    code->addName(name);  // keeps the atom while the code lives
    if (flags & Parameter) {
        // Parameters stay in front of the locals.
        auto it = code->variables.begin() + code->parameterCount;
        code->variables.insert(it, e);
        ++code->parameterCount;
    } else {
        code->variables.push_back(e);
        ++code->localCount;
    }
}

// Parses statements up to the given token or the end of input and leaves that token unread, so the
// caller's expect() reports a missing brace. Function declarations become assignments placed ahead
// of all other statements, which lets a script call a function above the place where it is
// written.
std::vector<ESNode*> ESCompiler::parseStatementList(int end)
{
    std::vector<ESNode*> hoisted, rest;
    for (;;) {
        const int t = peekToken();
        if (t == end || t == T_EOF)
            break;
        if (t == T_FUNCTION) {
            nextToken();
            ESNode* f = parseFunction(true);
            ESNode* target = node(T_NAME);
            target->name = f->name;
            target->line = f->line;
            hoisted.push_back(node('=', target, f));
            hoisted.back()->declaration = true;
            continue;
        }
        // An empty statement yields null and is dropped, so the returned list holds no null
        // entries.
        if (ESNode* s = parseStatement())
            rest.push_back(s);
    }
    hoisted.insert(hoisted.end(), rest.begin(), rest.end());
    return hoisted;
}

ESNode* ESCompiler::parseBlock()
{
    expect('{');
    enter();
    ESNode* seq = node(N_SEQ);
    seq->list = parseStatementList('}');
    // The children were attached as a list, which node() did not see, so their depth is added
    // afterwards.
    for (ESNode* s : seq->list)
        listDepth(seq, s);
    expect('}');
    leave();
    return seq;
}

// Parses one statement and returns its tree, or null for a lone ';'. Callers that store the result
// in a list must test for null; node() accepts it as a child.
ESNode* ESCompiler::parseStatement()
{
    enter();
    const int t = nextToken();
    // Saved now because parsing the rest moves tokenLine on. It is written to the result at the
    // end, so a statement over several lines carries the line it starts on.
    const int startLine = tokenLine;
    ESNode* result = nullptr;
    switch (t) {
    case ';': break;
    case '{': {
        // Puts the brace back because parseBlock() expects to read it itself. The slot is free at
        // this point, as nextToken() has just emptied it.
        pushedBack = '{';
        pushedLine = startLine;
        pushedNewline = newline;
        result = parseBlock();
        break;
    }
    case T_VAR:
        result = parseVar(false, nullptr);
        expectSemicolon();
        break;
    case T_IF: result = parseIf(); break;
    case T_WHILE: {
        expect('(');
        // The condition is parsed in a statement of its own. C++ does not fix the order in which
        // arguments are evaluated, so at most one argument of a node() call may consume tokens.
        ESNode* cond = parseExpression();
        expect(')');
        result = node(T_WHILE, cond, parseStatement());
        break;
    }
    case T_FOR: result = parseFor(); break;
    // The body must be a block in braces. No semicolon is asked for after the condition; if one is
    // written, it is read as an empty statement.
    case T_DO: {
        ESNode* body = parseBlock();
        expect(T_WHILE);
        expect('(');
        ESNode* cond = parseExpression();
        expect(')');
        result = node(T_DO, body, cond);
        break;
    }
    case T_BREAK:
    case T_CONTINUE: {
        result = node(t);
        // A label counts only on the same line. In `break`, line break, `foo`, the statement ends
        // after `break` and foo starts the next one.
        if (peekToken() == T_NAME && !pushedNewline) {
            nextToken();
            result->name = tokenAtom;
        }
        expectSemicolon();
        break;
    }
    case T_WITH: {
        expect('(');
        ESNode* object = parseExpression();
        expect(')');
        // Raised only around the body, since the object expression is still evaluated outside the
        // new scope. parseFunction() reads the count to mark functions created in here as having a
        // dynamic scope.
        ++withDepth;
        ESNode* body = parseStatement();
        --withDepth;
        result = node(T_WITH, object, body);
        break;
    }
    case T_RETURN: {
        if (functionDepth == 0)
            syntaxError(QStringLiteral("return") + QStringLiteral(" not in a function"));
        ESNode* value = nullptr;
        const int n = peekToken();
        // With nothing usable on the same line the value stays null, so `return` followed by a
        // line break returns no value and the next line is a separate statement.
        if (n != ';' && n != '}' && n != T_EOF && !pushedNewline)
            value = parseExpression();
        result = node(T_RETURN, value);
        expectSemicolon();
        break;
    }
    case T_SWITCH: result = parseSwitch(); break;
    case T_THROW: {
        // Unlike `return`, `throw` needs its operand, so a line break after it is an error rather
        // than an end of statement.
        if (pushedBack < 0 && peekToken() != T_EOF && pushedNewline)
            syntaxError(QStringLiteral("expected an expression, found ") + tokenName(peekToken()));
        result = node(T_THROW, parseExpression());
        expectSemicolon();
        break;
    }
    case T_TRY: result = parseTry(); break;
    case T_NAME:
        // Has to run before anything peeks, because labelFollows() looks at the text directly
        // behind the name.
        if (labelFollows()) {
            ESAtom* label = tokenAtom;
            expect(':');
            result = node(N_LABEL, parseStatement());
            result->name = label;
            break;
        }
        [[fallthrough]];
    default:
        // The statement starts with an expression, so its first token goes back into the lookahead
        // slot with its line, newline flag, number and atom. Leaving one out would give
        // parsePrimary() a stale value.
        pushedBack = t;
        pushedLine = startLine;
        pushedNewline = newline;
        pushedNumber = tokenNumber;
        pushedAtom = tokenAtom;
        result = parseExpression();
        expectSemicolon();
        break;
    }
    if (result)
        result->line = startLine;
    leave();
    return result;
}

// Parses the declarations after `var` and declares each name in the current scope. Several are
// chained with comma nodes: `var a = 1, b` gives a comma node over the assignment and the name b.
// The closing ';' is left to the caller, because a for header may go on with `in`. When count is
// not null it receives the number of names.
ESNode* ESCompiler::parseVar(bool inFor, int* count)
{
    ESNode* result = nullptr;
    int n = 0;
    do {
        const int t = nextToken();
        if (t != T_NAME)
            syntaxError(QStringLiteral("expected ") + tokenName(T_NAME) + QStringLiteral(" found ") + tokenName(t));
        ESNode* name = node(T_NAME);
        name->name = tokenAtom;
        // Declared before the initialiser is parsed, so the variable already exists for a function
        // written inside that initialiser.
        declareVariable(tokenAtom, DontEnum | DontDelete, false);
        ESNode* decl = name;
        if (peekToken() == '=') {
            nextToken();
            decl = node('=', name, parseAssignment());
        }
        result = result ? node(',', result, decl) : decl;
        ++n;
    } while (peekToken() == ',' && (nextToken(), true));
    (void)inFor;
    if (count)
        *count = n;
    return result;
}

// An `else` belongs to the nearest open `if`: in `if (a) if (b) x; else y;` the inner call sees
// the `else` first and takes it.
ESNode* ESCompiler::parseIf()
{
    expect('(');
    ESNode* cond = parseExpression();
    expect(')');
    ESNode* then = parseStatement();
    ESNode* otherwise = nullptr;
    if (peekToken() == T_ELSE) {
        nextToken();
        otherwise = parseStatement();
    }
    return node(T_IF, cond, then, otherwise);
}

// Handles both loop forms. The first part is parsed before the form is known; an `in` after it
// selects N_FORIN, anything else must be the ';' of a counting loop. Parts left out are null, so
// `for (;;)` yields a node with only a body.
ESNode* ESCompiler::parseFor()
{
    expect('(');
    ESNode* init = nullptr;
    bool isVar = false;
    int count = 0;
    if (peekToken() == T_VAR) {
        nextToken();
        isVar = true;
        init = parseVar(true, &count);
    } else if (peekToken() != ';') {
        init = parseExpression();
    }
    if (init && peekToken() == T_IN) {
        if (isVar && count > 1)
            syntaxError(QStringLiteral("too many variables in for-in expression"));
        nextToken();
        ESNode* object = parseExpression();
        expect(')');
        return node(N_FORIN, init, object, nullptr, parseStatement());
    }
    expect(';');
    ESNode* cond = peekToken() == ';' ? nullptr : parseExpression();
    expect(';');
    ESNode* update = peekToken() == ')' ? nullptr : parseExpression();
    expect(')');
    return node(T_FOR, init, cond, update, parseStatement());
}

// Collects the clauses in source order, with `default` wherever it was written, so that falling
// through from one clause to the next can follow the list. A case node keeps its expression in the
// second child and its statements in the list.
ESNode* ESCompiler::parseSwitch()
{
    expect('(');
    ESNode* value = parseExpression();
    expect(')');
    expect('{');
    ESNode* sw = node(T_SWITCH, value);
    bool haveDefault = false;
    for (;;) {
        const int t = nextToken();
        if (t == '}')
            break;
        ESNode* clause;
        if (t == T_CASE) {
            clause = node(T_CASE, nullptr, parseExpression());
        } else if (t == T_DEFAULT) {
            if (haveDefault)
                syntaxError(QStringLiteral("default case already defined"));
            haveDefault = true;
            clause = node(T_DEFAULT);
        } else {
            syntaxError(QStringLiteral("expected 'case' or 'default' but found '") + tokenName(t) +
                        QStringLiteral("'"));
        }
        expect(':');
        for (;;) {
            const int n = peekToken();
            if (n == T_CASE || n == T_DEFAULT || n == '}' || n == T_EOF)
                break;
            // Function declarations in a clause become assignments at the place where they stand;
            // they are not moved to the front as in parseStatementList().
            if (n == T_FUNCTION) {
                nextToken();
                ESNode* f = parseFunction(true);
                ESNode* target = node(T_NAME);
                target->name = f->name;
                clause->list.push_back(node('=', target, f));
                continue;
            }
            if (ESNode* s = parseStatement()) {
                clause->list.push_back(s);
                listDepth(clause, s);
            }
        }
        sw->list.push_back(clause);
        listDepth(sw, clause);
    }
    return sw;
}

// Either clause may be left out, but not both; the one missing is a null child of the node. The
// name stays null without a `catch`.
ESNode* ESCompiler::parseTry()
{
    ESNode* body = parseBlock();
    ESNode* handler = nullptr;
    ESNode* finally = nullptr;
    ESAtom* name = nullptr;
    if (peekToken() == T_CATCH) {
        nextToken();
        expect('(');
        if (nextToken() != T_NAME)
            syntaxError(QStringLiteral("expected ") + tokenName(T_NAME) + QStringLiteral(" found ") +
                        tokenName(T_CATCH));
        name = tokenAtom;
        expect(')');
        // The handler counts like a `with` body, so functions created inside it are marked as
        // having a dynamic scope too.
        ++withDepth;
        handler = parseBlock();
        --withDepth;
    }
    if (peekToken() == T_FINALLY) {
        nextToken();
        finally = parseBlock();
    }
    if (!handler && !finally)
        syntaxError(QStringLiteral("'catch' or 'finally' clause expected after 'try'"));
    ESNode* t = node(N_TRY, body, handler, finally);
    t->name = name;
    return t;
}

// Parses a function from its optional name to the closing brace, with its own ESFunctionInfo and
// ESCode as the current scope. The keyword has already been read. currentCode must be set even at
// the top level, because the new code is registered with it. A declaration must have a name, an
// expression need not.
ESNode* ESCompiler::parseFunction(bool declaration)
{
    enter();
    ESAtom* name = nullptr;
    if (peekToken() == T_NAME) {
        nextToken();
        name = tokenAtom;
    } else if (declaration) {
        const int t = nextToken();
        syntaxError(QStringLiteral("expected ") + tokenName(T_NAME) + QStringLiteral(" found ") + tokenName(t));
    }
    // The name is declared in the enclosing scope, so this must come before current is switched.
    // Inside a function it replaces an earlier variable of the same name.
    if (name)
        declareVariable(name, 0, current != nullptr);
    // The address is kept in current, in toGenerate and as the parent of inner functions, so the
    // container must leave its elements in place when it grows.
    functions.emplace_back();
    ESFunctionInfo* fn = &functions.back();
    fn->parent = current;
    fn->name = name;
    fn->code = new ESCode;
    made.push_back(fn->code);
    fn->code->name = name ? name->text() : QStringLiteral("anonymous");
    // Inherited from the enclosing function, because withDepth starts again from 0 for each
    // function body and would not show a `with` further out.
    fn->dynamicScope = withDepth > 0 || (current && current->dynamicScope);
    fn->childIndex = currentCode->addFunction(fn->code);
    ESFunctionInfo* outer = current;
    ESCode* outerCode = currentCode;
    const int outerWith = withDepth;
    current = fn;
    currentCode = fn->code;
    withDepth = 0;
    // From here on the scope fields describe the new function; parameters and `var` names are
    // declared in its code until the three saved values are restored below.
    expect('(');
    if (peekToken() != ')') {
        for (;;) {
            const int t = nextToken();
            if (t != T_NAME)
                syntaxError(QStringLiteral("expected ") + tokenName(T_NAME) + QStringLiteral(" found ") + tokenName(t));
            declareVariable(tokenAtom, Parameter | DontDelete, true);
            if (peekToken() != ',')
                break;
            nextToken();
        }
    }
    expect(')');
    ++functionDepth;
    ESNode* body = parseBlock();
    --functionDepth;
    fn->body = body;
    current = outer;
    currentCode = outerCode;
    withDepth = outerWith;
    // Queued after the body, so inner functions come before the one around them: for g declared
    // inside f the order is g, f.
    toGenerate.push_back(fn);
    ESNode* f = node(T_FUNCTION, body);
    f->fn = fn;
    f->name = name;
    leave();
    return f;
}

// The comma operator has the lowest precedence. Argument lists, array elements and property values
// call parseAssignment() instead, since a comma separates items there.
ESNode* ESCompiler::parseExpression()
{
    ESNode* e = parseAssignment();
    while (peekToken() == ',') {
        nextToken();
        e = node(',', e, parseAssignment());
    }
    return e;
}

// Parses a conditional expression and, if an assignment operator follows, calls itself for the
// right side. That makes assignment group to the right: `a = b = 1` is a = (b = 1).
ESNode* ESCompiler::parseAssignment()
{
    enter();
    ESNode* left = parseConditional();
    const int t = peekToken();
    for (int op : kAssignOps)
        if (op == t) {
            nextToken();
            ESNode* r = node(t, left, parseAssignment());
            leave();
            return r;
        }
    leave();
    return left;
}

ESNode* ESCompiler::parseConditional()
{
    ESNode* cond = parseOr();
    if (peekToken() != '?')
        return cond;
    nextToken();
    // Both branches are full assignment expressions. As the last one may be another conditional,
    // `a ? b : c ? d : e` groups as a ? b : (c ? d : e).
    ESNode* then = parseAssignment();
    expect(':');
    return node('?', cond, then, parseAssignment());
}

// The logical operators have methods of their own above the precedence table, with || binding
// looser than &&: `a || b && c` becomes a || (b && c).
ESNode* ESCompiler::parseOr()
{
    ESNode* e = parseAnd();
    while (peekToken() == T_OROR) {
        nextToken();
        e = node(T_OROR, e, parseAnd());
    }
    return e;
}

ESNode* ESCompiler::parseAnd()
{
    ESNode* e = parseBinary(0);
    while (peekToken() == T_ANDAND) {
        nextToken();
        e = node(T_ANDAND, e, parseBinary(0));
    }
    return e;
}

// Precedence climbing over kBinaryLevels. Each level reads its operands one level tighter and
// loops over its own operators, so equal operators group to the left. For `1 + 2 * 3`, level 6
// reads 1, sees '+', and asks level 7 for the right side, which returns 2 * 3 as one node.
ESNode* ESCompiler::parseBinary(int level)
{
    if (level == 8)
        return parseUnary();
    ESNode* e = parseBinary(level + 1);
    for (;;) {
        const int t = peekToken();
        bool found = false;
        for (int op : kBinaryLevels[level])
            if (op && op == t)
                found = true;
        if (!found)
            return e;
        nextToken();
        e = node(t, e, parseBinary(level + 1));
    }
}

ESNode* ESCompiler::parseUnary()
{
    const int t = peekToken();
    for (int op : kUnaryOps)
        if (op == t) {
            nextToken();
            // A run such as `!!!!x` recurses here without reaching parseMember(), so the nesting
            // has to be counted on this path too.
            enter();
            ESNode* operand = parseUnary();
            leave();
            // Sign operators get N_NEG and N_POS, as '-' and '+' already name the binary nodes.
            // T_INC and T_DEC stay as they are and mean the prefix form; parsePostfix() has its
            // own kinds.
            return node(t == '-' ? N_NEG : t == '+' ? N_POS : t, operand);
        }
    return parsePostfix();
}

ESNode* ESCompiler::parsePostfix()
{
    ESNode* e = parseMember();
    const int t = peekToken();
    // An operator on a new line does not belong to the operand before it: `a`, line break, `++b`
    // is read as two statements.
    if ((t == T_INC || t == T_DEC) && !pushedNewline) {
        nextToken();
        return node(t == T_INC ? N_POSTINC : N_POSTDEC, e);
    }
    return e;
}

// Parses a primary or `new` expression and then any chain of property accesses, indexes and calls,
// each wrapping what came before. `a.b(1)[i]` ends up as an index node over a call over a '.'
// node.
ESNode* ESCompiler::parseMember()
{
    enter();
    ESNode* e;
    if (peekToken() == T_NEW) {
        // new MemberExpression Arguments?: calls after the arguments apply to the new object.
        nextToken();
        ESNode* callee;
        // The callee loop below stops at '(' so that the first argument list goes to `new` and is
        // not taken as a call: in `new A.b(1)` the callee is A.b.
        if (peekToken() == T_NEW) {
            callee = parseMember();
        } else {
            callee = parsePrimary();
            for (;;) {
                const int t = peekToken();
                if (t == '.') {
                    nextToken();
                    if (nextToken() != T_NAME)
                        syntaxError(QStringLiteral("expected ") + tokenName(T_NAME) + QStringLiteral(" found ") +
                                    tokenName(peekToken()));
                    callee = node('.', callee);
                    callee->name = tokenAtom;
                } else if (t == '[') {
                    nextToken();
                    ESNode* index = parseExpression();
                    expect(']');
                    callee = node('[', callee, index);
                } else {
                    break;
                }
            }
        }
        e = node(T_NEW, callee);
        if (peekToken() == '(') {
            nextToken();
            e->number = 1;  // arguments given
            // Arguments are optional here, and a comma just before the closing parenthesis is
            // accepted, since the loop test runs again after it.
            while (peekToken() != ')') {
                ESNode* arg = parseAssignment();
                e->list.push_back(arg);
                listDepth(e, arg);
                if (peekToken() != ',')
                    break;
                nextToken();
            }
            expect(')');
        }
    } else {
        e = parsePrimary();
    }
    for (;;) {
        const int t = peekToken();
        if (t == '.') {
            nextToken();
            const int n = nextToken();
            if (n != T_NAME)
                syntaxError(QStringLiteral("expected ") + tokenName(T_NAME) + QStringLiteral(" found ") + tokenName(n));
            e = node('.', e);
            e->name = tokenAtom;
        } else if (t == '[') {
            nextToken();
            ESNode* index = parseExpression();
            expect(']');
            // A constant index is turned into a plain property access, so a["b"] builds the same
            // node as a.b, and a[1] uses the atom made from the number. Other indexes remain '['
            // nodes, to be worked out at run time.
            if (index->kind == T_STRING) {
                e = node('.', e);
                e->name = index->name;
            } else if (index->kind == T_NUMBER) {
                ESAtom* key = c->toAtom(ESValue::makeNumber(index->number));
                e = node('.', e);
                e->name = key;
            } else {
                e = node('[', e, index);
            }
        } else if (t == '(') {
            nextToken();
            ESNode* call = node(N_CALL, e);
            while (peekToken() != ')') {
                ESNode* arg = parseAssignment();
                call->list.push_back(arg);
                listDepth(call, arg);
                if (peekToken() != ',')
                    break;
                nextToken();
            }
            expect(')');
            e = call;
        } else {
            break;
        }
    }
    leave();
    return e;
}

ESNode* ESCompiler::parsePrimary()
{
    const int t = nextToken();
    switch (t) {
    // Parentheses only steer the parsing and leave no node, so later steps cannot tell `(a)` from
    // `a`.
    case '(': {
        enter();
        ESNode* e = parseExpression();
        expect(')');
        leave();
        return e;
    }
    case '[': return parseArray();
    case '{': return parseObject();
    case T_NUMBER: {
        ESNode* n = node(T_NUMBER);
        n->number = tokenNumber;
        return n;
    }
    case T_STRING:
    case T_NAME: {
        ESNode* n = node(t);
        n->name = tokenAtom;
        return n;
    }
    case T_THIS:
    case T_TRUE:
    case T_FALSE:
    case T_NULL: return node(t);
    case T_FUNCTION: {
        ESNode* f = parseFunction(false);
        // A named function expression becomes an assignment to its name, which parseFunction() has
        // declared in the enclosing scope. An anonymous one is returned as it is.
        if (!f->name)
            return f;
        ESNode* target = node(T_NAME);
        target->name = f->name;
        return node('=', target, f);
    }
    default: syntaxError(QStringLiteral("expected an expression, found ") + tokenName(t));
    }
}

// Parses the elements after '['. A comma met where an element should start stands for a hole:
// `[1,,2]` gives 1, an N_ELISION node and 2. A comma after the last element adds nothing, so
// `[1,]` has one element.
ESNode* ESCompiler::parseArray()
{
    enter();
    ESNode* a = node(N_ARRAY);
    for (;;) {
        int t = peekToken();
        if (t == ']')
            break;
        if (t == ',') {
            nextToken();
            a->list.push_back(node(N_ELISION));
            continue;
        }
        ESNode* e = parseAssignment();
        a->list.push_back(e);
        listDepth(a, e);
        t = nextToken();
        if (t == ']') {
            // Returned to the slot so that both ways out of the loop meet the same expect() below.
            pushedBack = ']';
            pushedLine = tokenLine;
            pushedNewline = false;
            break;
        }
        if (t != ',')
            syntaxError(QStringLiteral("']' or ',' expected, found ") + tokenName(t));
    }
    expect(']');
    leave();
    return a;
}

// Parses the properties after '{' into N_PROP nodes, in source order and with duplicates kept.
// Names, strings and numbers may be keys; a number is turned into an atom, so all keys have one
// form. A comma before the closing brace is accepted.
ESNode* ESCompiler::parseObject()
{
    enter();
    ESNode* o = node(N_OBJECT);
    for (;;) {
        const int t = nextToken();
        if (t == '}')
            break;
        // The key has to be taken before the value is parsed, because that overwrites tokenAtom
        // and tokenNumber.
        ESAtom* key;
        if (t == T_NAME || t == T_STRING)
            key = tokenAtom;
        else if (t == T_NUMBER)
            key = c->toAtom(ESValue::makeNumber(tokenNumber));
        else
            syntaxError(QStringLiteral("number, string, or identifier expected in object initialiser"));
        expect(':');
        ESNode* p = node(N_PROP, parseAssignment());
        p->name = key;
        o->list.push_back(p);
        listDepth(o, p);
        const int n = nextToken();
        if (n == '}')
            break;
        if (n != ',')
            syntaxError(QStringLiteral("expected ") + tokenName('}') + QStringLiteral(" found ") + tokenName(n));
    }
    leave();
    return o;
}
