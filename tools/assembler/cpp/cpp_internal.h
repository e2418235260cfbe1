#pragma once
// Private to the preprocessor: tokens, the name table, sources and the state shared by its phases.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/base/intern.h"
#include "tools/assembler/cpp/cpp.h"

namespace azmo::cpp {

enum class TokType : std::uint8_t { Name, Number, String, Char, Punct, Other, Placemarker };

struct Token {
    TokType type = TokType::Other;
    bool seamBlank = false;   // the blank before it was put there at a replacement seam
    bool paste = false;       // a "##" of a macro body (one from an argument is plain text)
    std::int16_t param = -1;  // index of the parameter this body token names
    std::uint32_t hide = 0;   // hide set (index into the hide-set table; 0 is empty)
    std::string space;        // white space before the token, as it is written out
    std::string text;

    bool is(std::string_view punct) const { return type == TokType::Punct && text == punct; }
    bool isHash() const { return type == TokType::Punct && (text == "#" || text == "%:"); }
};
using Tokens = std::vector<Token>;

// Scans the token starting at s[i] (not white space); returns its end and sets its type.
std::size_t scanToken(std::string_view s, std::size_t i, TokType& type);
inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r'; }
Tokens tokenize(std::string_view line);
std::string render(const Tokens& tokens, std::size_t from = 0);

struct Macro {
    bool functionLike = false;
    std::vector<std::string> params;
    Tokens body;
};

enum NameFlag : unsigned { kFlagMacro = 1, kFlagControl = 2, kFlagProtected = 4, kFlagBuiltin = 8 };
enum Control : int {
    kIf = 0,
    kIfdef = 1,
    kIfndef = 2,
    kElif = 3,
    kElse = 4,
    kEndif = 5,
    kInclude = 6,
    kDefine = 7,
    kUndef = 8,
    kLine = 9,
    kError = 10,
    kWarning = 11,
    kRemark = 12,
    kPragma = 13,
    kDefined = 14,
    kLineMacro = 15,
    kFileMacro = 16,
    kDateMacro = 17,
    kTimeMacro = 18,
    kEval = 22
};

struct NameEntry {
    std::string name;
    unsigned flags = 0;
    int control = -1;
    std::unique_ptr<Macro> macro;
    NameEntry* next = nullptr;
    std::uint32_t selfHide = 0;  // the hide set of just this name, once made

    bool isDefined() const { return (flags & kFlagBuiltin) || macro; }
};

struct Source {
    const InternedString* name = nullptr;  // shown in messages, __FILE__ and line markers
    std::string text;  // whole contents, "\r\n" and trigraphs already turned into what they stand for
    std::size_t pos = 0;
    std::int32_t nextLine = 1;  // number of the next physical line
    std::int32_t curLine = 0;   // first line of the logical line being processed
    int condLevels = 0;         // #if levels this source opened and has not closed
    bool byInclude = false;
    bool missingNewline = false;
};

struct LogicalLine {
    std::string text;  // comments removed, lines joined, no trailing white space, no newline
    std::int32_t startLine = 0;
    int physLines = 0;
};

struct CppFatal {
    std::string text;
    int status;
};

// Source names keep their case (file names are case-sensitive); "\\" becomes "/".
inline const InternedString* sourceName(std::string_view path)
{
    return internString(path.data(), static_cast<int>(path.size()), kInternFileName);
}

// A path with every "\\" turned into "/": both separate directories in the suite's own inputs.
std::string slashes(std::string_view path);
// The name as a string literal, for line markers and __FILE__.
std::string quotedName(const InternedString* name);

enum class ExpandMode { Text, If };
// Tokens still to scan, the next one at the back; further lines go in at the front.
using TokenStack = std::deque<Token>;
using MoreLines = std::function<bool(TokenStack& stack)>;

class CppState {
public:
    CppState(CppSink& sink, CppFileReader reader);

    // messages
    std::string location() const;
    void report(CppSeverity severity, const std::string& text);
    void error(const std::string& text) { report(CppSeverity::Error, text); }
    void warning(const std::string& text) { report(CppSeverity::Warning, text); }
    [[noreturn]] void fatal(const std::string& text, int status = kStatusFatal);

    // name table
    NameEntry* lookup(std::string_view name) const;
    NameEntry* enter(std::string_view name);
    bool passesFilter(std::string_view name) const;
    // hide sets
    std::uint32_t hideUnion(std::uint32_t a, std::uint32_t b);
    std::uint32_t hideOf(const NameEntry* name);
    bool isHidden(std::uint32_t set, const NameEntry* name) const;

    // input
    CppResult run(const std::string& name, const std::string& fullPath, std::optional<std::string> text,
                  const InputError& why = InputError());
    void pushSource(std::string name, std::string text, bool byInclude);
    bool readLogicalLine(Source& s, LogicalLine& line);
    void processLine(LogicalLine& line);
    void endOfSource();
    void writeMarker(std::int32_t line, const InternedString* name);
    void writeDropped(const LogicalLine& line);
    Source* fileSource() const { return sources.empty() ? nullptr : sources.back().get(); }
    bool skipping() const { return skipLevel != 0; }

    // control lines
    void controlLine(LogicalLine& line);
    bool conditional(int control, const Tokens& toks);
    void includeLine(const Tokens& toks, const LogicalLine& line);
    int lineControl(const Tokens& toks, std::size_t from);
    // The path of the file found (its bytes in `contents`), or empty; `why` tells of a file found that
    // could not be read (too large, a read error), which ends the search.
    std::string findInclude(const std::string& name, bool angle, std::string& contents, InputError& why);

    // macros
    void defineLine(const Tokens& toks, std::size_t from);
    void undefLine(const Tokens& toks, std::size_t from);
    int defineOption(std::string_view option);
    int undefineOption(std::string_view option);
    Tokens expand(Tokens input, ExpandMode mode, const MoreLines* more, int depth);
    Tokens substitute(const Macro& m, const NameEntry* e, const std::vector<Tokens>& args, const Token& name,
                      ExpandMode mode, int depth);
    Token stringize(const Tokens& arg);
    Tokens paste(const Token& left, const Token& right);
    Token builtin(const NameEntry* e);
    bool defined(TokenStack& stack);

    // #if
    bool evaluate(const Tokens& toks, std::size_t from);

    CppSink& sink;
    CppFileReader reader;
    int errors = 0;
    int warnings = 0;

    std::array<NameEntry*, kNameChains> chains{};
    std::deque<NameEntry> entries;
    std::array<std::uint32_t, 64> filter{};

    std::vector<std::vector<const NameEntry*>> hideSets;
    std::map<std::vector<const NameEntry*>, std::uint32_t> hideIndex;
    std::unordered_map<std::uint64_t, std::uint32_t> unionCache;

    std::vector<std::string> userDirs, systemDirs;
    std::vector<std::string> files;
    std::string baseDir;

    std::vector<std::unique_ptr<Source>> sources;
    int includeDepth = 0;
    std::unique_ptr<LogicalLine> pendingLine;  // read ahead while looking for a macro's arguments
    bool lineSpanned = false;                  // the line being expanded took in further lines

    int depth = 0;                                    // open #if levels
    int skipLevel = 0;                                // level being skipped, 0 when none
    std::array<int, kMaxIfNesting + 2> levelState{};  // 0 no branch taken, 1 taken, 2 #else seen

    std::size_t produced = 0;  // tokens made while expanding the current line
    std::string out;
    std::string date, time;
};

}  // namespace azmo::cpp
