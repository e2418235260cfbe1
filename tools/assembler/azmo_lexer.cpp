// The reader: a stack of sources read a line at a time, cut into tokens.
#include <cctype>
#include <cstring>
#include <iostream>
#include <sstream>

#include "core/base/numbers.h"
#include "tools/assembler/azmo.h"
#include "tools/assembler/cpp/cpp.h"

namespace azmo {

namespace {
// The stream of a warning that -w switched off.
std::ostream& discard()
{
    // One stream is shared by the silenced warnings. It is emptied and its state flags reset on
    // each call, so dropped text does not pile up.
    static std::ostringstream sink;
    sink.str(std::string());
    sink.clear();
    return sink;
}

bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\f'; }
// Setting bit 0x20 folds upper case onto lower, so one range test covers both. The -1 that cur()
// gives at the end of input stays -1 under the OR and fails both tests, so callers need no
// separate check for it.
bool isAlnum(int c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }
bool isNameChar(int c) { return isAlnum(c) || c == '_' || c == '$' || c == '@'; }
}  // namespace

std::string slashes(const std::string& name)
{
    std::string p = name;
    for (char& c : p)
        if (c == '\\')
            c = '/';
    return p;
}

std::string fullPathOf(const std::string& name) { return cpp::fullPathOf(name); }

bool readFile(const std::string& path, std::string& contents, InputError& why)
{
    return az->reader(path, contents, &why);
}

AzmoLexer::~AzmoLexer()
{
    // The stack is a linked list owned by the lexer, so the parent pointer must be saved before
    // its node is deleted.
    while (source) {
        InputSource* parent = source->parent;
        delete source;
        source = parent;
    }
}

// Gives null when no source is open or the source has no name; warningAt() prints "<no file>" in
// that case.
const char* AzmoLexer::currentFileName() const { return source && source->name ? source->name->text : nullptr; }

std::ostream& AzmoLexer::error() { return errorAt(currentFileName(), currentLine()); }

std::ostream& AzmoLexer::fatal() { return az->diagnostics.fatalAt(currentFileName(), currentLine()); }

std::ostream& AzmoLexer::warning() { return warningAt(currentFileName(), currentLine()); }

std::ostream& AzmoLexer::errorAt(const char* name, int32_t line) { return az->diagnostics.errorAt(name, line); }

std::ostream& AzmoLexer::warningAt(const char* name, int32_t line)
{
    // Order matters here: switched-off warnings are dropped even when warnings count as errors.
    // Neither early return touches warningCount, so that counter holds only messages printed as
    // warnings.
    if (!warningsEnabled)
        return discard();
    if (warningsAreErrors)
        return errorAt(name, line);
    ++az->diagnostics.warningCount;
    return az->diagnostics.stream << (name && *name ? name : "<no file>") << "(" << line << "): warning: ";
}

void AzmoLexer::emitFileMarker(KVAXName name)
{
    auto* marker = new KVAXFilename(name);
    marker->markerNumber = -1;
    // The marker becomes the current one even when no section is open; only its place in a
    // section's item list depends on there being one.
    az->currentFileMarker = marker;
    if (az->currentSection)
        appendItem(az->currentSection, marker);
}

// Loads the next line into the line buffer, popping exhausted sources until one has text left. The
// buffer ends in exactly one newline added here, even where the text lacks a final one, so the
// scanning loops can rely on meeting '\n'.
bool AzmoLexer::readLine()
{
    while (source) {
        std::string& t = source->text;
        if (source->cursor < t.size()) {
            // Counted per line delivered, not per file, so text that is pushed or rewound over and
            // over also uses up the budget.
            if (++az->linesRead > az->lineBudget)
                stopRun("more than " + std::to_string(az->lineBudget) +
                        " lines read in one run, repeats and macro expansions included");
            std::size_t end = t.find('\n', source->cursor);
            if (end == std::string::npos) {
                line.assign(t, source->cursor, std::string::npos);
                source->cursor = t.size();
            } else {
                line.assign(t, source->cursor, end - source->cursor);
                source->cursor = end + 1;
            }
            // "\r\n" sources read as "\n" ones.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            line += '\n';
            pos = 0;
            // The counter moves after the line is loaded, so a source's line field must start one
            // below the number of its first line. includeFile() starts it at 0 for that reason,
            // which makes the first line number 1.
            ++source->line;
            return true;
        }
        // The bottom source stays on the stack at the end of input, so messages raised there can
        // still give its name and line.
        if (!source->parent)
            return false;
        popSource();
    }
    return false;
}

void AzmoLexer::popSource()
{
    InputSource* parent = source->parent;
    delete source;
    source = parent;
    if (level > 0)
        --level;
    // Output that follows belongs to the resumed source again, so a fresh marker names it.
    if (fileMarkers && source)
        emitFileMarker(internString(fullPathOf(kvaxText(source->name)), kInternFileName));
}

// Returns the character at pos without consuming it, or -1 at the end. It may load a new line and
// even pop a source as a side effect, so pos and line can change across a call once the current
// line is used up.
int AzmoLexer::cur()
{
    if (atEnd)
        return -1;
    while (pos >= line.size()) {
        if (!readLine()) {
            atEnd = true;
            line.clear();
            pos = 0;
            return -1;
        }
    }
    // The cast keeps bytes of 0x80 and above positive; a signed 0xFF would look like the -1 that
    // marks the end.
    return (unsigned char)line[pos];
}

// Looks only within the current line and gives 0 beyond it, so unlike cur() it never pulls in
// another line.
int AzmoLexer::peek(std::size_t ahead) { return pos + ahead < line.size() ? (unsigned char)line[pos + ahead] : 0; }

void AzmoLexer::gatherName(std::string& out, bool dots)
{
    while (true) {
        int c = cur();
        if (!(isNameChar(c) || (dots && c == '.')))
            break;
        out += (char)c;
        advance();
    }
}

int AzmoLexer::escape()
{
    // at the character after the backslash
    int c = cur();
    switch (c) {
    case '"':
    case '\'':
    case '?':
    case '\\': advance(); return c;
    case 'a': advance(); return 7;
    case 'b': advance(); return 8;
    case 'f': advance(); return 12;
    case 'n': advance(); return 10;
    case 'r': advance(); return 13;
    case 't': advance(); return 9;
    case 'v': advance(); return 11;
    case '0': {
        advance();
        int v = 0;
        // Up to three octal digits may follow the leading zero: \012 gives 10 and \0377 gives 255.
        // The mask below keeps the low byte, so \0777 also gives 255.
        for (int i = 0; i < 3 && cur() >= '0' && cur() <= '7'; ++i) {
            v = v * 8 + (cur() - '0');
            advance();
        }
        return v & 0xFF;
    }
    case 'x': {
        advance();
        int v = 0, n = 0;
        // At most two digits are taken, so \x414 is the character 0x41 followed by a plain '4'.
        while (n < 2 && digitValue(cur(), 16) >= 0) {
            v = v * 16 + digitValue(cur(), 16);
            advance();
            ++n;
        }
        if (n == 0)
            error() << "bad hexadecimal escape sequence\n";
        return v;
    }
    default:
        // The character is read again as an ordinary one; the backslash gives nothing.
        error() << "unsupported escape sequence \\" << (char)(c < 0 ? ' ' : c) << "\n";
        return -1;
    }
}

// Receives the digits already read by lexNumber() and finishes the constant. The type letter
// doubles as the exponent mark: 1.5D2 becomes 1.5e2, a T_FLOAT_D of 150.
void AzmoLexer::lexFloat(std::string digits)
{
    // at the "."
    digits += '.';
    advance();
    while (true) {
        int c = cur();
        // Signs are accepted at any place, so one written directly after the type letter belongs
        // to the constant: 1.5F-1 is read as 1.5e-1, not as a subtraction.
        if (!(c >= 0 && (std::isalnum(c) || c == '+' || c == '-')))
            break;
        if ((int)digits.size() < kMaxNumericLiteral)
            digits += (char)std::toupper(c);
        advance();
    }
    std::size_t e = digits.find_first_of("FD");
    if (e == std::string::npos) {
        error() << "`F' or `D' required to type floating-point constant\n";
        kind = T_FLOAT_D;
        floatValue = 0;
        return;
    }
    kind = digits[e] == 'F' ? T_FLOAT_F : T_FLOAT_D;
    digits[e] = 'e';
    double v = 0;
    if (!tryParseDouble(digits, v)) {
        error() << "error in floating-point constant\n";
        // The error is already reported; a value is still stored so that the token is complete and
        // scanning can go on.
        v = parseDouble(digits.c_str());
    }
    floatValue = v;
}

void AzmoLexer::lexNumber()
{
    std::string lit;
    while (true) {
        int c = cur();
        if (!(c >= 0 && std::isalnum(c)))
            break;
        if ((int)lit.size() < kMaxNumericLiteral)
            lit += (char)std::toupper(c);
        else
            error() << "numeric literal too long; maximum " << kMaxNumericLiteral << " characters\n";
        advance();
    }
    // Size suffixes go first so that the radix letter, if there is one, ends up last. The length
    // test keeps at least one character, which the back() calls below need.
    while (lit.size() > 1 && (lit.back() == 'U' || lit.back() == 'L'))
        lit.pop_back();
    int base = 10;
    std::string digits = lit;
    // The hexadecimal prefix must be tested before the radix suffixes: 0x1B ends in 'B' and would
    // otherwise be taken for binary. With a suffix, 1BH gives 27, 101B gives 5 and 17Q gives 15.
    if (lit.size() > 2 && lit[0] == '0' && (lit[1] == 'X' || lit[1] == 'H')) {
        base = 16;
        digits = lit.substr(2);
    } else if (std::isalpha((unsigned char)lit.back()) && std::strchr("BHXOQ", lit.back())) {
        char last = lit.back();
        base = last == 'B' ? 2 : (last == 'H' || last == 'X') ? 16 : 8;
        digits = lit.substr(0, lit.size() - 1);
    } else if (lit.size() > 2 && lit[0] == '0' && (lit[1] == 'B' || lit[1] == 'O' || lit[1] == 'Q')) {
        base = lit[1] == 'B' ? 2 : 8;
        // Reached only by literals without a radix mark, so a dot after a hexadecimal number, for
        // instance, does not start a fraction.
        digits = lit.substr(2);
    } else if (cur() == '.') {
        lexFloat(lit);
        return;
    }
    uint32_t v = 0;
    bool bad = false;
    for (char ch : digits) {
        // Letters count from 10 upward whatever the base, so a wrong one such as 'G' (16) is
        // caught by the range test. The unsigned sum wraps on overflow, and 0xFFFFFFFF ends up as
        // -1.
        int d = std::isdigit((unsigned char)ch) ? ch - '0' : ch - 'A' + 10;
        if (d >= base)
            bad = true;
        v = v * (uint32_t)base + (uint32_t)d;
    }
    if (bad)
        error() << "badly-formed numeric literal\n";
    kind = T_INT;
    value = (int32_t)v;
}

// Scans one token into kind, plus text, value or floatValue where the token carries one. Blanks
// and comments loop back to the top, except that kBlankTokens returns a run of blanks as a token
// of its own.
int AzmoLexer::nextToken(TokenMode mode)
{
    const int previous = kind;
    lastKind = previous;
    while (true) {
        int c = cur();
        if (c == -1) {
            kind = T_EOF;
            return kind;
        }
        if (isBlank(c)) {
            while (isBlank(cur()))
                advance();
            // Remembered even when blanks are not returned, because a dot depends on it: in "a.b"
            // the dot is a T_FIELD, while in "a .b" it starts the name ".b".
            lastKind = T_BLANK;
            if (mode == kBlankTokens) {
                kind = T_BLANK;
                return kind;
            }
            continue;
        }
        if (c == '\n') {
            advance();
            kind = T_EOL;
            return kind;
        }
        // A star opens a comment only in the first column; after a blank it is T_STAR. The newline
        // is left unread, so a line with such a comment still yields its T_EOL.
        if (c == ';' || (c == '/' && peek(1) == '/') || (c == '*' && pos == 0)) {
            while (cur() != '\n' && cur() != -1)
                advance();
            continue;
        }
        if (c == '/' && peek(1) == '*') {
            advance();
            advance();
            while (true) {
                int d = cur();
                if (d == -1) {
                    error() << "multi-line comment not closed at end of file\n";
                    kind = T_EOF;
                    return kind;
                }
                advance();
                if (d == '*' && cur() == '/') {
                    advance();
                    break;
                }
            }
            continue;
        }
        if (((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_') {
            // A name never spans lines: take it straight from the line.
            const std::size_t start = pos;
            // With kDottedNames "a.b" comes back as one identifier; in the other modes the name
            // stops at the dot, which is then scanned separately.
            const bool dots = mode == kDottedNames;
            while (pos < line.size()) {
                const int d = (unsigned char)line[pos];
                if (!(isNameChar(d) || (dots && d == '.')))
                    break;
                ++pos;
            }
            text = internString(line.data() + start, (int)(pos - start), kInternExact);
            kind = T_IDENT;
            return kind;
        }
        if (c == '.') {
            if (lastKind == T_IDENT || lastKind == T_RPAREN || lastKind == T_RBRACKET) {
                advance();
                kind = T_FIELD;
                return kind;
            }
            std::string name = ".";
            advance();
            gatherName(name, false);
            // One closing dot belongs to the name, so ".x." is a single identifier.
            if (cur() == '.') {
                name += '.';
                advance();
            }
            text = kvaxName(name);
            kind = T_IDENT;
            return kind;
        }
        if (std::isdigit(c)) {
            lexNumber();
            return kind;
        }
        if (c == '$') {
            advance();
            // A dollar sign directly before a letter or digit introduces a hexadecimal number: $FF
            // gives 255. Otherwise it is a token by itself. The letters are all consumed even when
            // some are not hexadecimal, so a bad literal gives one token.
            if (cur() >= 0 && std::isalnum(cur())) {
                uint32_t v = 0;
                bool bad = false;
                int n = 0;
                while (cur() >= 0 && std::isalnum(cur())) {
                    int ch = std::toupper(cur());
                    if (n++ < kMaxNumericLiteral) {
                        int d = std::isdigit(ch) ? ch - '0' : ch - 'A' + 10;
                        if (d >= 16)
                            bad = true;
                        v = v * 16 + (uint32_t)d;
                    } else {
                        error() << "numeric literal too long; maximum " << kMaxNumericLiteral << " characters\n";
                    }
                    advance();
                }
                if (bad)
                    error() << "badly-formed numeric literal\n";
                value = (int32_t)v;
                kind = T_INT;
                return kind;
            }
            kind = T_DOLLAR;
            return kind;
        }
        if (c == '\'') {
            advance();
            int v = cur();
            if (v == '\\') {
                advance();
                v = escape();
                // escape() has reported the sequence and left its character unread, so that
                // character is taken as the value.
                if (v < 0) {
                    v = cur();
                    advance();
                }
            } else if (v != '\n' && v != -1) {
                advance();
            }
            if (cur() == '\'') {
                advance();
            } else {
                error() << "unterminated character constant\n";
                if (cur() != '\n' && cur() != -1)
                    advance();
            }
            // Going through int8_t sign-extends the byte: '\xFF' gives -1, not 255.
            value = (int32_t)(int8_t)(v < 0 ? 0 : v);
            kind = T_INT;
            return kind;
        }
        if (c == '"') {
            advance();
            std::string s;
            while (true) {
                int d = cur();
                // The newline is not consumed, so the unclosed string ends with its line and T_EOL
                // follows as usual.
                if (d == '\n' || d == -1) {
                    error() << "string not closed at end of line\n";
                    break;
                }
                advance();
                if (d == '"')
                    break;
                // With rawStrings on, a backslash is an ordinary character, so it does not protect
                // a quote after it: the string ends there.
                if (d == '\\' && !rawStrings) {
                    int e = escape();
                    if (e >= 0)
                        s += (char)e;
                    continue;
                }
                s += (char)d;
            }
            text = kvaxName(s);
            kind = T_STRING;
            return kind;
        }
        // The first character is consumed before the switch, so n is the one after it.
        // Two-character operators go through two(), which consumes the second as well; without
        // that call n stays unread for the next token.
        advance();
        int n = peek(0);
        auto two = [&](int k) {
            advance();
            kind = k;
            return kind;
        };
        switch (c) {
        case '~': kind = T_TILDE; return kind;
        case '(': kind = T_LPAREN; return kind;
        case ')': kind = T_RPAREN; return kind;
        case '[': kind = T_LBRACKET; return kind;
        case ']': kind = T_RBRACKET; return kind;
        case '!':
            if (n == '=')
                return two(T_NE);
            kind = T_BANG;
            return kind;
        case '*': kind = T_STAR; return kind;
        case '/': kind = T_SLASH; return kind;
        case '%': kind = T_PERCENT; return kind;
        case '+': kind = T_PLUS; return kind;
        case '-': kind = T_MINUS; return kind;
        case '<':
            if (n == '<')
                return two(T_SHL);
            if (n == '=')
                return two(T_LE);
            if (n == '>')
                return two(T_NE);
            kind = T_LT;
            return kind;
        case '>':
            if (n == '>')
                return two(T_SHR);
            if (n == '=')
                return two(T_GE);
            kind = T_GT;
            return kind;
        case '=':
            if (n == '=')
                return two(T_EQ);
            kind = T_ASSIGN;
            return kind;
        case '&':
            if (n == '&')
                return two(T_LAND);
            kind = T_AMP;
            return kind;
        case '^': kind = T_CARET; return kind;
        case '|':
            if (n == '|')
                return two(T_LOR);
            kind = T_BAR;
            return kind;
        case ':':
            if (n == ':')
                return two(T_DCOLON);
            kind = T_COLON;
            return kind;
        case '#': kind = T_HASH; return kind;
        case '@': kind = T_AT; return kind;
        case ',': kind = T_COMMA; return kind;
        default:
            error() << "bad character '" << (char)c << "'\n";
            // The bad character is dropped and scanning goes on. Restoring lastKind makes a
            // following dot be judged by the token before this call.
            lastKind = previous;
            continue;
        }
    }
}

int AzmoLexer::skipBlanks(TokenMode mode)
{
    while (kind == T_BLANK)
        nextToken(mode);
    return kind;
}

// Returns raw text from the read position through the newline, comments included. Once kind is
// T_EOL the newline has already been consumed, so calling it then would return the following line.
std::string AzmoLexer::readRestOfLine()
{
    std::string out;
    while (true) {
        int c = cur();
        if (c == -1) {
            kind = T_EOF;
            return out;
        }
        out += (char)c;
        advance();
        if (c == '\n') {
            kind = T_EOL;
            return out;
        }
    }
}

void AzmoLexer::skipRestOfLine()
{
    // The newline of this line is already behind the read position; going on would throw away the
    // next line.
    if (kind == T_EOL || kind == T_EOF) {
        kind = kind == T_EOF ? T_EOF : T_EOL;
        return;
    }
    while (cur() != '\n' && cur() != -1)
        advance();
    if (cur() == '\n')
        advance();
    kind = T_EOL;
}

// Expects the '<' to have been consumed already. Characters are taken as they stand, without
// escapes, and the result is a T_STRING just like a quoted name.
void AzmoLexer::readAngleName()
{
    std::string s;
    while (true) {
        int c = cur();
        if (c == '\n' || c == -1) {
            error() << "string not closed at end of line\n";
            break;
        }
        advance();
        if (c == '>')
            break;
        s += (char)c;
    }
    text = kvaxName(s);
    kind = T_STRING;
}

// readLine() adds one before the next line is used, so that line will be numbered lineNumber + 1.
void AzmoLexer::setPosition(int32_t lineNumber, KVAXName name)
{
    if (!source)
        return;
    source->name = name;
    source->line = lineNumber;
}

// Makes body the text to be read next, and readLine() returns to the parent when it runs out. What
// is left of the current line is dropped and not restored on return, so a caller that needs it
// must fetch it first, for example with readRestOfLine().
void AzmoLexer::pushText(std::string body, KVAXName name, int32_t lineNumber)
{
    if (level + 1 > kMaxSourceLevel) {
        error() << "exceeded macro instantiation level limit " << kMaxSourceLevel << "\n";
        return;
    }
    ++level;
    auto* s = new InputSource;
    s->name = name ? internString(name->text, name->length, kInternFileName) : nullptr;
    s->text = std::move(body);
    s->line = lineNumber;
    s->parent = source;
    source = s;
    line.clear();
    pos = 0;
    // The end may have been reached already; with the flag still set, cur() would return -1
    // without looking at the new source.
    atEnd = false;
    if (fileMarkers && s->name)
        emitFileMarker(internString(fullPathOf(kvaxText(s->name)), kInternFileName));
}

// Tries the path as given, then the user directories unless angleForm is set, then the system
// ones. A file that exists but cannot be read ends the search at once, so another of the same name
// is not silently used instead. On failure nothing is pushed and reading goes on in the current
// source.
bool AzmoLexer::includeFile(const std::string& path, bool angleForm)
{
    std::string contents, name;
    InputError why;
    if (readFile(slashes(path), contents, why))
        name = fullPathOf(path);
    else if (!unreadable(why) && !angleForm && az->userSearch.open(path, contents, why))
        name = az->userSearch.fullPath;
    else if (!unreadable(why) && az->systemSearch.open(path, contents, why))
        name = az->systemSearch.fullPath;
    else {
        // A file found that cannot be read says why; one not there (or no regular file) does not.
        const std::string reason = unreadable(why) ? ": " + why.reason() : std::string();
        // Without an open source there is no file or line to report, so the message goes out
        // without a position.
        if (source)
            error() << "can't access file '" << path << "'" << reason << "\n";
        else
            az->diagnostics.error() << "can't access file " << path << reason << "\n";
        return false;
    }
    if (level + 1 > kMaxSourceLevel) {
        error() << "exceeded INCLUDE level limit " << kMaxSourceLevel << "\n";
        return false;
    }
    ++level;
    auto* s = new InputSource;
    s->name = internString(name, kInternFileName);
    s->text = std::move(contents);
    s->line = 0;
    s->parent = source;
    source = s;
    line.clear();
    pos = 0;
    atEnd = false;
    if (fileMarkers)
        emitFileMarker(s->name);
    includedFiles.insert(kvaxText(s->name));
    return true;
}

// Starts the current source again from its first character, as a repeated body needs. As in
// setPosition(), lineNumber is one less than the number of the first line.
void AzmoLexer::rewind(int32_t lineNumber)
{
    if (!source)
        return;
    source->cursor = 0;
    source->line = lineNumber;
    line.clear();
    pos = 0;
    atEnd = false;
}

// Drops the current source early and reports the end of input at once, even if a parent remains.
// The parent is not read while atEnd is set; pushText(), includeFile() and rewind() clear it.
void AzmoLexer::closeSource()
{
    if (source) {
        InputSource* parent = source->parent;
        delete source;
        source = parent;
        if (level > 0)
            --level;
    }
    line.clear();
    pos = 0;
    atEnd = true;
    kind = T_EOF;
}

// The first directory holding a readable file wins, so their order matters. A false result covers
// both "not found" and "found but unreadable"; the caller tells them apart through why. fullPath
// changes only on success.
bool SearchFile::open(const std::string& name, std::string& contents, InputError& why)
{
    for (const std::string& dir : directories) {
        std::string path = slashes(dir);
        // An empty directory entry gets no slash, which would turn a relative name into one
        // starting at the root.
        if (!path.empty() && path.back() != '/')
            path += '/';
        path += slashes(name);
        if (readFile(path, contents, why)) {
            fullPath = fullPathOf(path);
            return true;
        }
        if (unreadable(why))
            return false;
    }
    return false;
}

}  // namespace azmo
