/*
 * Splits source lines into styled runs for several languages and works out the state a line leaves
 * for the next. The word lists feed keyword lists and word tables; assembly, SVF, VHDL and XML
 * each have a scan template here, while the other classes only hand keywords to their base.
 * colourLine and stateAfter run a scanner with writing on or off, so colouring a line and merely
 * stepping over it end in the same state. Lines have to be processed in order, because each scan
 * starts from the state stored in the parser by the one before.
 */
#include "ide/editors/text/colourisers.h"

#include <algorithm>
#include <utility>

#include "ide/editors/text/scanner_p.h"

namespace {

using scan::isAlnum;
using scan::isDigit;
using scan::isLetter;
using scan::isWordPart;

// ---- word lists

const char* const kCKeywords[] = {
    "and",       "and_eq",  "asm",          "auto",        "bitand",     "bitor",
    "bool",      "break",   "case",         "catch",       "char",       "class",
    "compl",     "const",   "const_cast",   "continue",    "default",    "delete",
    "do",        "double",  "dynamic_cast", "else",        "enum",       "explicit",
    "export",    "extern",  "false",        "float",       "for",        "friend",
    "goto",      "if",      "inline",       "int",         "long",       "mutable",
    "namespace", "new",     "not",          "not_eq",      "operator",   "or",
    "or_eq",     "private", "protected",    "public",      "register",   "reinterpret_cast",
    "return",    "short",   "signed",       "sizeof",      "static",     "static_cast",
    "struct",    "switch",  "template",     "this",        "throw",      "true",
    "try",       "typedef", "typeid",       "typename",    "union",      "unsigned",
    "using",     "virtual", "void",         "volatile",    "wchar_t",    "while",
    "xor",       "xor_eq",  "_Bool",        "_Complex",    "_Imaginary", "sfrb",
    "sfrw",      "__code",  "__monitor",    "__interrupt", "__toplevel",
};

const char* const kBatchKeywords[] = {
    "break",  "call", "chcp",  "chdir", "cd",    "cls",  "copy",  "ctty", "date",   "del",    "dir", "echo",
    "erase",  "exit", "for",   "goto",  "if",    "md",   "mkdir", "path", "pause",  "prompt", "rem", "ren",
    "rename", "rd",   "rmdir", "set",   "shift", "time", "type",  "ver",  "verify", "vol",
};

const char* const kJavaScriptKeywords[] = {
    "break",   "case",     "catch",     "continue", "default",      "delete",     "do",        "else",
    "finally", "for",      "function",  "if",       "in",           "instanceof", "new",       "return",
    "switch",  "this",     "throw",     "try",      "typeof",       "var",        "void",      "while",
    "with",    "abstract", "boolean",   "byte",     "char",         "class",      "const",     "debugger",
    "double",  "enum",     "export",    "extends",  "final",        "float",      "goto",      "implements",
    "import",  "int",      "interface", "long",     "native",       "package",    "private",   "protected",
    "public",  "short",    "static",    "super",    "synchronized", "throws",     "transient", "volatile",
};

// "import" and "instanceof" stand twice in the language's own list; the table keeps one of each.
const char* const kJavaKeywords[] = {
    "abstract", "boolean", "break",        "byte",       "case",      "catch",      "char",      "class",     "const",
    "continue", "default", "do",           "double",     "else",      "extends",    "final",     "finally",   "float",
    "for",      "goto",    "if",           "implements", "import",    "instanceof", "int",       "interface", "long",
    "native",   "new",     "package",      "private",    "protected", "public",     "return",    "short",     "static",
    "super",    "switch",  "synchronized", "this",       "throw",     "throws",     "transient", "try",       "void",
    "volatile", "while",   "true",         "false",      "null",
};

// Lookup is by exact case, so both spellings are listed; a mixed one such as "Sr" does not match.
const char* const kAssemblyRegisters[] = {
    "r0",  "r1",  "r2",  "r3",  "r4",  "r5",  "r6", "r7", "r8", "r9", "r10", "r11", "r12",
    "r13", "r14", "r15", "R0",  "R1",  "R2",  "R3", "R4", "R5", "R6", "R7",  "R8",  "R9",
    "R10", "R11", "R12", "R13", "R14", "R15", "sr", "SR", "pc", "PC", "sp",  "SP",
};

// Entries are in lower case because svfScan lowers a word before looking it up. They must also fit
// its 16-unit buffer; the longest in the two SVF lists has nine letters.
const char* const kSvfCommands[] = {
    "enddr", "endir", "frequency", "hdr",  "hir", "pio", "piomap", "runtest", "sdr",      "sir",
    "state", "tdr",   "tir",       "trst", "tdi", "tdo", "mask",   "smask",   "endstate", "maximum",
};

const char* const kSvfStateWords[] = {
    "reset",    "idle",      "drselect", "drcapture", "drshift", "drpause", "drexit1",  "drexit2", "drupdate",
    "irselect", "ircapture", "irshift",  "irpause",   "irexit1", "irexit2", "irupdate", "hz",      "in",
    "out",      "tck",       "inout",    "sec",       "on",      "off",     "z",        "absent",
};

const char* const kVhdlKeywords[] = {
    "abs",          "access",     "after",   "alias",     "all",       "and",
    "architecture", "array",      "assert",  "attribute", "begin",     "block",
    "body",         "buffer",     "bus",     "case",      "component", "configuration",
    "constant",     "disconnect", "downto",  "else",      "elsif",     "end",
    "entity",       "exit",       "file",    "for",       "function",  "generate",
    "generic",      "group",      "guarded", "if",        "impure",    "in",
    "inertial",     "inout",      "is",      "label",     "library",   "linkage",
    "literal",      "loop",       "map",     "mod",       "nand",      "new",
    "next",         "nor",        "null",    "of",        "on",        "open",
    "or",           "others",     "out",     "package",   "port",      "postponed",
    "procedure",    "process",    "pure",    "range",     "record",    "register",
    "reject",       "rem",        "report",  "return",    "rol",       "ror",
    "select",       "severity",   "signal",  "sla",       "sll",       "sra",
    "srl",          "subtype",    "then",    "to",        "transport", "type",
    "unaffected",   "units",      "until",   "use",       "variable",  "wait",
    "when",         "while",      "with",    "xnor",      "xor",
};

// The array's size is deduced from the argument, so a list can grow without a count to update.
template <std::size_t N>
QStringList words(const char* const (&list)[N])
{
    QStringList out;
    out.reserve(qsizetype(N));
    for (const char* w : list)
        out << QString::fromLatin1(w);
    return out;
}

// Used in place of a null line: a single 0 unit, which the scanners read as an empty line.
const ushort kEmpty = 0;

// The scanners below write lazily: no empty run, at most three units a character and the end.
constexpr qsizetype lazyBound(qsizetype length) { return 3 * length + 1; }

// parseLine and scanState of a scanner written once for both outputs: scanner(output, line,
// state) answers the end state.
template <typename Scan>
ushort* colourLine(CodeEditParser& parser, const ushort* line, ushort* out, const Scan& scanner)
{
    // The parser's state is the state at the start of the line, and the scanner's answer replaces
    // it, ready for the next line.
    scan::Output<true, true> o(out);
    parser.setState(scanner(o, line ? line : &kEmpty, parser.state()));
    return o.end();
}

template <typename Scan>
int stateAfter(CodeEditParser& parser, const ushort* line, const Scan& scanner)
{
    // With writing off no buffer is needed. The scanner and the handling of null and state match
    // colourLine, so the two cannot disagree about where a line ends up.
    scan::Output<false, true> o(nullptr);
    parser.setState(scanner(o, line ? line : &kEmpty, parser.state()));
    return parser.state();
}

// Where a line may be cut for scanners whose classes depend on what came before, on the rest of
// the word a unit belongs to, and on one unit of look-ahead.
template <typename WordPart>
qsizetype afterWord(const ushort* line, qsizetype length, qsizetype needed, WordPart wordPart)
{
    // In "mov r10,r5" with 5 units needed, the cut would fall inside "r10". The loop moves on to
    // the comma at index 7, and one more unit of look-ahead makes the answer 8. At the end of the
    // line there is nothing to look ahead to, so the length is the limit.
    qsizetype end = std::clamp<qsizetype>(needed, 0, length);
    while (end < length && wordPart(line[end]))
        ++end;
    return std::min(end + 1, length);
}

// ---- assembly

bool isAssemblyWordPart(ushort c) { return isWordPart(c) || c == '.' || c == '$' || c == '@'; }

template <bool Write>
int assemblyScan(scan::Output<Write, true>& o, const ushort* p, int st, const WordTable& registers)
{
    // Any other start state is reset, as it would otherwise be handed on to the next line
    // unchanged.
    if (st != 0 && st != 1 && st != 34 && st != 39)
        st = 0;
    // Only a "#" in the first column, outside a continued comment or string, colours the whole
    // line. The one in "mov #5,r6" goes through the loop below.
    if (st == 0 && *p == '#') {
        scan::restOfLine(o, p, 6);
        o.finish();
        return st;
    }
    int spaceRuns = 0;
    while (*p) {
        const ushort c = p[0];
        // Looking one unit ahead stays within the line: c is not 0, so p[1] is at worst the 0 that
        // ends it.
        const ushort n = p[1];
        // Comments and strings are tested first, so a line that starts inside one resumes there
        // before its text can be taken for code. Both helpers update st, which is how an unclosed
        // comment reaches the next line.
        if (st == 1 || (c == '/' && n == '*')) {
            p = scan::blockComment(o, p, st);
        } else if (st == 34 || st == 39 || c == 34 || c == 39) {
            p = scan::quoted(o, p, st);
        } else if (c == ';' || (c == '/' && n == '/')) {
            p = scan::restOfLine(o, p, 2);
            // In "loop mov r5,r6", "loop" comes before any white space and is no register, so it
            // is text. "mov" follows one run and gets 3; "r5" and "r6" follow two and get 8. The
            // field is tested before the table, so a register name straight after the first run
            // also gets 3.
            st = 0;
        } else if (isLetter(c) || c == '.') {
            const ushort* w = p;
            while (isAssemblyWordPart(*p))
                ++p;
            // The field after one run of white space is the mnemonic (or directive) field.
            o.switchTo(spaceRuns == 1 ? 3 : registers.find(w, p - w) ? 8 : 0);
            o.copy(w, p);
        } else if (isDigit(c) || (c == '$' && scan::isHexDigit(n))) {
            // A "$" starts a number only when a hex digit follows; otherwise the branches below
            // decide.
            p = scan::number(o, p);
        } else if (scan::isPunctuation(c)) {
            o.switchTo(7);
            o.put(*p++);
        } else if (scan::isSpace(c)) {
            // A run counts once however long it is, so one tab and eight blanks lead to the same
            // field. There is no switchTo, so the white space joins the run before it and costs no
            // marker.
            ++spaceRuns;
            while (scan::isSpace(*p))
                o.put(*p++);
        } else {
            o.switchTo(0);
            o.put(*p++);
        }
    }
    o.finish();
    return st;
}

// ---- SVF

template <bool Write>
void svfScan(scan::Output<Write, true>& o, const ushort* p, const WordTable& table)
{
    while (*p) {
        const ushort c = p[0];
        if (isAlnum(c)) {
            const ushort* w = p++;
            while (isWordPart(*p))
                ++p;
            // Literal is the fallback, so data such as "16" needs no entry in the table.
            int style = 1;
            // Every command and state word starts with a letter.
            if (isLetter(c) && p - w <= table.longest()) {
                // The length test keeps the copy inside this buffer as long as no table word has
                // more than 16 letters. "SDR" becomes "sdr" and gets 3, "DRPAUSE" gets 6, and
                // "ABCD" is not found, so it keeps 1.
                ushort lower[16];
                for (qsizetype i = 0; i < p - w; ++i)
                    lower[i] = w[i] >= 'A' && w[i] <= 'Z' ? ushort(w[i] + 32) : w[i];
                if (const int found = table.find(lower, p - w))
                    style = found;
            }
            o.switchTo(style);
            o.copy(w, p);
        } else if (c == '!' || (c == '/' && p[1] == '/')) {
            p = scan::restOfLine(o, p, 2);
        } else if (scan::isPunctuation(c)) {
            o.switchTo(7);
            const ushort* from = p++;
            // The run stops before "!" and "/", so the comment in ");!note" reaches the comment
            // branch. The first unit was taken without this test, so a lone "/" still moves p on.
            while (scan::isPunctuation(*p) && *p != '!' && *p != '/')
                ++p;
            o.copy(from, p);
        } else if (scan::isBlank(c)) {
            p = scan::blanks(o, p);
        } else {
            o.switchTo(0);
            o.put(*p++);
        }
    }
    o.finish();
}

// ---- VHDL

// Punctuation a run of operators may take: quotes, "-" (a comment may start) and "$" and "@"
// (plain text) stand alone.
constexpr bool isVhdlOperator(ushort c)
{
    return scan::isPunctuation(c) && c != '"' && c != '\'' && c != '-' && c != '$' && c != '@';
}

template <bool Write>
int vhdlScan(scan::Output<Write, true>& o, const ushort* p, int st, const WordTable& table)
{
    if (st != 34 && st != 39)
        st = 0;
    bool afterName = false;  // an apostrophe here is an attribute tick
    while (*p) {
        const ushort c = p[0];
        if (st != 0) {
            p = scan::quoted(o, p, st);  // a string continued from the line before
        } else if (isLetter(c)) {
            const ushort* w = p++;
            while (isWordPart(*p))
                ++p;
            // find answers 3 or 6 for a listed word and 0 for any other, which is also the style
            // of plain text, so unknown names need no case of their own.
            o.switchTo(table.find(w, p - w));
            o.copy(w, p);
            // In "clk'event" this makes the apostrophe an operator. In "q <= '1'" the "<=" clears
            // the flag again, so the apostrophe opens a literal.
            afterName = true;
        } else if (c == '\'' && afterName) {
            // This branch has to come before the one for quotes, which would read a tick as the
            // start of a string. In "character'('a')" the first apostrophe is a tick; the
            // parenthesis clears the flag and the second one is a quote.
            o.switchTo(7);
            o.put(*p++);
            afterName = false;
        } else if (c == '"' || c == '\'') {
            p = scan::quoted(o, p, st);
        } else if (c == '-' && p[1] == '-') {
            // Tested before punctuation, since "-" on its own is an operator and would be taken
            // there.
            p = scan::restOfLine(o, p, 2);
            st = 0;
        } else if (isDigit(c)) {
            p = scan::number(o, p);
            afterName = false;
        } else if (scan::isPunctuation(c) && c != '$' && c != '@') {
            o.switchTo(7);
            const ushort* from = p++;
            // "<=" becomes one run, but the run in ";--x" ends after the semicolon, so the comment
            // is seen on the next pass.
            while (isVhdlOperator(*p))
                ++p;
            o.copy(from, p);
            afterName = false;
        } else if (scan::isBlank(c)) {
            p = scan::blanks(o, p);
        } else {
            o.switchTo(0);
            if (!scan::isSpace(c))
                afterName = false;
            o.put(*p++);
        }
    }
    o.finish();
    return st;
}

// ---- XML

enum XmlState { Text = 0, Comment = 1, Tag = 2, Instruction = 3, Value = 4 };

template <bool Write>
int xmlScan(scan::Output<Write, true>& o, const ushort* p, int st)
{
    // Indexed by XmlState: a line that starts in a comment opens in style 2, in a tag 5, in an
    // instruction 3 and in a value 1. The range check has to come before the table is read.
    static constexpr int kStartStyle[] = {0, 2, 5, 3, 1};
    if (st < Text || st > Value)
        st = Text;
    // Apart from Text, the states write in whatever style is in force and rely on the state before
    // them to have set it. A continued line has no such predecessor, so its style is set here.
    o.switchTo(kStartStyle[st]);
    // The characters up to the first that `stop` accepts, in the current style.
    auto run = [&](auto stop) {
        // The run also ends at the 0 unit. That ends the outer loop with st unchanged, which
        // carries an unclosed comment, tag or value over to the next line. The stop tests look
        // ahead through &&, so a 0 cuts them short before they read past the end.
        const ushort* from = p;
        while (*p && !stop(p))
            ++p;
        o.copy(from, p);
    };
    while (*p) {
        switch (st) {
        case Text:
            if (*p != '<') {
                o.switchTo(0);
                run([](const ushort* q) { return *q == '<'; });
                break;
            }
            o.switchTo(3);
            o.put(*p++);
            // A "<" that ends the line counts as an open tag, so the next line starts in the style
            // of names.
            if (!*p) {
                st = Tag;
            } else if (*p == '/') {
                o.put(*p++);
                o.switchTo(5);
                st = Tag;
            } else if (*p == '?') {
                o.put(*p++);
                st = Instruction;
            } else if (p[0] == '!' && p[1] == '-' && p[2] == '-') {
                // "<!--a-->" comes out as "<!" in style 3, "--a--" in 2 and ">" in 3. The opening
                // dashes are consumed here, so those in "<!-->" cannot serve as the closing ones
                // too.
                o.put(*p++);
                o.switchTo(2);
                o.put(*p++);
                o.put(*p++);
                st = Comment;
            } else {
                // Whatever follows is the name's first character.
                o.switchTo(5);
                o.put(*p++);
                st = Tag;
            }
            break;
        case Comment:
            run([](const ushort* q) { return q[0] == '-' && q[1] == '-' && q[2] == '>'; });
            if (*p) {
                o.put(*p++);
                o.put(*p++);
                o.switchTo(3);
                o.put(*p++);
                o.switchTo(0);
                st = Text;
            }
            break;
        case Tag:
            // In <a b="c"/> the "<" gets 3, "a b=" gets 5, "c" with both its quotes 1, and "/>" 3.
            // A "/" with no ">" behind it, as in an unquoted a/b, stays part of the tag.
            run([](const ushort* q) { return *q == '"' || *q == '>' || (q[0] == '/' && q[1] == '>'); });
            if (*p == '"') {
                o.switchTo(1);
                o.put(*p++);
                st = Value;
            } else if (*p) {
                o.switchTo(3);
                if (*p == '/')
                    o.put(*p++);
                o.put(*p++);
                o.switchTo(0);
                st = Text;
            }
            break;
        case Value:
            // Only a double quote ends the value, so the ">" in "a>b" does not close the tag.
            run([](const ushort* q) { return *q == '"'; });
            if (*p) {
                // The closing quote is written before the switch, so it keeps the value's style.
                o.put(*p++);
                o.switchTo(5);
                st = Tag;
            }
            break;
        case Instruction:
            run([](const ushort* q) { return q[0] == '?' && q[1] == '>'; });
            if (*p) {
                // The closing "?>" needs no switch of its own: the whole instruction, brackets
                // included, is in style 3.
                o.put(*p++);
                o.put(*p++);
                o.switchTo(0);
                st = Text;
            }
            break;
        }
    }
    o.finish();
    return st;
}

}  // namespace

// ---- the standard scanner's languages

CodeEditCParser::CodeEditCParser() { addKeywords(words(kCKeywords)); }

CodeEditBatchParser::CodeEditBatchParser() { addKeywords(words(kBatchKeywords)); }

CodeEditJavaScriptParser::CodeEditJavaScriptParser() { addKeywords(words(kJavaScriptKeywords)); }

CodeEditJavaParser::CodeEditJavaParser() { addKeywords(words(kJavaKeywords)); }

// ---- CodeEditAssemblyParser

CodeEditAssemblyParser::CodeEditAssemblyParser() : registers_(words(kAssemblyRegisters))
{
    // The number paired with a list is what find answers for its words. assemblyScan only tests it
    // for being non-zero and names style 8 itself, so a change of style has to be made in both
    // places.
    registerTable_.assign(std::pair{registers_, 8});
}

ushort* CodeEditAssemblyParser::parseLine(const ushort* line, ushort* out)
{
    return colourLine(*this, line, out,
                      [this](auto& o, const ushort* p, int st) { return assemblyScan(o, p, st, registerTable_); });
}

// The length is not needed, because the scan ends at the 0 unit; the line must therefore have one.
int CodeEditAssemblyParser::scanState(const ushort* line, qsizetype)
{
    return stateAfter(*this, line,
                      [this](auto& o, const ushort* p, int st) { return assemblyScan(o, p, st, registerTable_); });
}

qsizetype CodeEditAssemblyParser::prefixEnd(const ushort* line, qsizetype length, qsizetype needed) const
{
    // The cut has to use the scanner's own idea of a word: with isWordPart alone, "mov.b" could be
    // split at the dot.
    return afterWord(line, length, needed, isAssemblyWordPart);
}

qsizetype CodeEditAssemblyParser::maxOutput(qsizetype length) const { return lazyBound(length); }

// ---- CodeEditSVFParser

CodeEditSVFParser::CodeEditSVFParser() : commands_(words(kSvfCommands)), stateWords_(words(kSvfStateWords))
{
    // svfScan uses these numbers as styles directly. The two lists share no word, so their order
    // does not matter.
    table_.assign(std::pair{commands_, 3}, std::pair{stateWords_, 6});
}

ushort* CodeEditSVFParser::parseLine(const ushort* line, ushort* out)
{
    // svfScan neither reads nor changes a state, so the start state is handed back as the end
    // state. For the same reason scanState can answer without scanning.
    return colourLine(*this, line, out, [this](auto& o, const ushort* p, int st) {
        svfScan(o, p, table_);
        return st;
    });
}

int CodeEditSVFParser::scanState(const ushort*, qsizetype) { return state(); }

qsizetype CodeEditSVFParser::prefixEnd(const ushort* line, qsizetype length, qsizetype needed) const
{
    return afterWord(line, length, needed, isWordPart);
}

qsizetype CodeEditSVFParser::maxOutput(qsizetype length) const { return lazyBound(length); }

// ---- CodeEditVHDLParser

CodeEditVHDLParser::CodeEditVHDLParser()
{
    // The keywords have to be added first, because keywordList() is read into the table straight
    // afterwards.
    addKeywords(words(kVhdlKeywords));
    table_.assign(std::pair{keywordList(), 3}, std::pair{specialWordList(), 6});
}

ushort* CodeEditVHDLParser::parseLine(const ushort* line, ushort* out)
{
    return colourLine(*this, line, out,
                      [this](auto& o, const ushort* p, int st) { return vhdlScan(o, p, st, table_); });
}

int CodeEditVHDLParser::scanState(const ushort* line, qsizetype)
{
    // This must use the same scanner and table as parseLine, or a line stepped over would leave a
    // different state from one that was coloured.
    return stateAfter(*this, line, [this](auto& o, const ushort* p, int st) { return vhdlScan(o, p, st, table_); });
}

qsizetype CodeEditVHDLParser::prefixEnd(const ushort* line, qsizetype length, qsizetype needed) const
{
    return afterWord(line, length, needed, isWordPart);
}

qsizetype CodeEditVHDLParser::maxOutput(qsizetype length) const { return lazyBound(length); }

// ---- CodeEditXMLParser

ushort* CodeEditXMLParser::parseLine(const ushort* line, ushort* out)
{
    return colourLine(*this, line, out, [](auto& o, const ushort* p, int st) { return xmlScan(o, p, st); });
}

// After the C++ escapes the string has four characters, each bracket behind a backslash.
QString CodeEditXMLParser::delimiters() const { return QStringLiteral("\\<\\>"); }

int CodeEditXMLParser::scanState(const ushort* line, qsizetype)
{
    return stateAfter(*this, line, [](auto& o, const ushort* p, int st) { return xmlScan(o, p, st); });
}

// Unlike the other cuts, this one does not run on to the end of a word, as xmlScan looks no words
// up and decides by single markup units.
qsizetype CodeEditXMLParser::prefixEnd(const ushort*, qsizetype length, qsizetype needed) const
{
    // A unit's class depends on what came before and on at most three units after it ("<!--").
    return std::min(std::clamp<qsizetype>(needed, 0, length) + 3, length);
}

qsizetype CodeEditXMLParser::maxOutput(qsizetype length) const { return lazyBound(length); }
