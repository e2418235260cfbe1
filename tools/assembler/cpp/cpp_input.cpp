// Input of the preprocessor: files and their sources, logical lines (trigraphs, joined lines, comments),
// the line loop, line markers and messages; and the public face of the preprocessor.
#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <new>
#include <optional>

#include "tools/assembler/cpp/cpp_internal.h"

namespace azmo::cpp {

namespace {

// Drives preprocessing from source text to output text. run() pushes the main source and then
// takes one logical line at a time from the source on top of the stack, until the stack is empty.
// processLine() passes control lines on, drops skipped ones and copies or expands the rest; while
// expanding, it may read ahead and leave a control line in pendingLine, which run() must process
// before reading on. Line markers are written wherever output and input line numbers would drift
// apart. Messages take their place from the stack and its curLine, and a fatal one throws to
// run().
std::string numbered(char letter)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%c%04d", letter, kMessageNumber);
    return buf;
}

// "\r\n" becomes "\n" (sources from Windows read as any other) and the trigraphs their characters.
std::string prepared(std::string text)
{
    // Text with neither sequence is returned unchanged, without the copy below.
    if (text.find('\r') == std::string::npos && text.find("??") == std::string::npos)
        return text;
    std::string s;
    s.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Only a "\r" right before "\n" goes; one standing alone is kept and later counts as white
        // space.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if (c == '?' && i + 2 < text.size() && text[i + 1] == '?') {
            static constexpr std::string_view from = "=()/'<>!-", to = "#[]\\^{}|~";
            if (auto k = from.find(text[i + 2]); k != std::string_view::npos) {
                s += to[k];
                i += 2;
                continue;
            }
        }
        s += c;
    }
    return s;
}

// A line whose first token is "#" (or "%:").
bool isControlLine(const std::string& text)
{
    // A line beginning with "##" is ordinary text, and so is a blank one.
    const std::size_t f = text.find_first_not_of(" \t\f\v\r");
    return f != std::string::npos &&
           ((text[f] == '#' && text.compare(f, 2, "##") != 0) || text.compare(f, 2, "%:") == 0);
}

// The characters at which the reader of logical lines must look closer.
constexpr auto kSpecial = [] {
    // Must hold every character that has a branch of its own in readLogicalLine(); a run of plain
    // characters would swallow one that is missing here.
    std::array<bool, 256> table{};
    for (unsigned char c : std::string_view("\n\\\"'/;"))
        table[c] = true;
    return table;
}();

}  // namespace

// An absolute path is returned with only its slashes changed. Otherwise leading "./" parts go and
// the current directory is put in front, so "././a.s" in /work gives /work/a.s; ".." is not
// resolved. When the current directory can't be had, the relative path is returned.
std::string fullPathOf(const std::string& path)
{
    std::string p = slashes(path);
    if (!p.empty() && p[0] == '/')
        return p;
    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).string();
    while (p.compare(0, 2, "./") == 0)
        p.erase(0, 2);
    if (ec || cwd.empty())
        return p;
    if (cwd.back() != '/')
        cwd += '/';
    return cwd + p;
}

std::string formatCppMessage(CppSeverity severity, const std::string& location, const std::string& text,
                             const std::string& programName)
{
    if (location.empty()) {
        // Indexed by the severity, so the order must be that of CppSeverity. Without a location
        // the program name takes its place.
        static constexpr const char* plain[] = {": ", ": warning: ", ": note: ", ": fatal: "};
        return programName + plain[static_cast<int>(severity)] + text;
    }
    switch (severity) {
    case CppSeverity::Error: return location + ": error " + numbered('E') + ": " + text;
    case CppSeverity::Warning: return location + ": warning " + numbered('W') + ": " + text;
    case CppSeverity::Note: return location + ": note " + numbered('N') + ": " + text;
    case CppSeverity::Fatal: break;
    }
    return location + ": fatal: " + text;
}

bool readSourceFile(const std::string& path, std::string& contents, InputError* why)
{
    return readRegularFile(path, contents, why);
}

// ---- messages

std::string CppState::location() const
{
    // No source is open before a run pushes one or after the last has ended.
    if (sources.empty())
        return {};
    const Source& s = *sources.back();
    return std::string(s.name->text) + "(" + std::to_string(s.curLine) + ")";
}

// Notes and fatal messages are not counted.
void CppState::report(CppSeverity severity, const std::string& text)
{
    if (severity == CppSeverity::Error)
        ++errors;
    else if (severity == CppSeverity::Warning)
        ++warnings;
    std::string chain;
    // Walks from the innermost includer to the main file: for c in b in a, the text names b and
    // then a. The main file on its own adds nothing, nor does an empty stack.
    for (std::size_t i = sources.size(); i-- > 1;)
        chain += "included from " + std::string(sources[i - 1]->name->text) + "(" +
                 std::to_string(sources[i - 1]->curLine) + "): ";
    sink.message(severity, location(), chain + text);
}

void CppState::fatal(const std::string& text, int status)
{
    // Reported before the throw, while the sources that give the location are still on the stack.
    // The catch in run() only takes over the status.
    report(CppSeverity::Fatal, text);
    throw CppFatal{text, status};
}

// ---- sources and lines

void CppState::pushSource(std::string name, std::string text, bool byInclude)
{
    // Held by pointer so that a Source& in use stays valid when an include makes the vector grow.
    auto s = std::make_unique<Source>();
    s->name = sourceName(name);
    s->text = prepared(std::move(text));
    // The reader can then count on every text that is not empty ending in a newline. The flag puts
    // off the warning until the last line has been read.
    if (!s->text.empty() && s->text.back() != '\n') {
        s->text += '\n';
        s->missingNewline = true;
    }
    s->byInclude = byInclude;
    sources.push_back(std::move(s));
    writeMarker(1, sources.back()->name);
}

bool CppState::readLogicalLine(Source& s, LogicalLine& line)
{
    const std::string& t = s.text;
    const std::size_t n = t.size();
    std::size_t i = s.pos;
    // At the end of the text `line` is left as it was; the caller then closes the source.
    if (i >= n)
        return false;
    line.text.clear();
    line.startLine = s.nextLine;
    // Set before scanning, so that messages about this line name its first physical line.
    s.curLine = s.nextLine;
    int lines = 1;
    std::string& o = line.text;
    // A backslash right before a newline. Both characters vanish wherever this is found, and only
    // the count of physical lines grows.
    auto joinAt = [&](std::size_t j) { return t[j] == '\\' && j + 1 < n && t[j + 1] == '\n'; };
    while (i < n) {
        const char c = t[i];
        if (joinAt(i)) {
            i += 2;
            ++lines;
        } else if (c == '\n') {
            ++i;
            break;
        } else if (c == '"' || c == '\'') {
            o += t[i++];
            for (;;) {
                // Since the text ends in a newline, this is reached only when that last newline
                // was itself joined away.
                if (i >= n) {
                    s.pos = n;
                    fatal("end of file in string or character constant");
                }
                if (joinAt(i)) {
                    i += 2;
                    ++lines;
                    continue;
                }
                const char d = t[i];
                // The newline is not consumed here; the outer loop meets it and ends the line.
                // Skipped groups may hold any prose, such as a lone apostrophe, so nothing is
                // reported there.
                if (d == '\n') {
                    if (!skipping())
                        error("unterminated string or character constant");
                    break;
                }
                o += d;
                ++i;
                if (d == c)
                    break;
                // The character after a backslash is copied along with it, so \" does not close
                // the string.
                if (d == '\\' && i < n && t[i] != '\n' && !joinAt(i))
                    o += t[i++];
            }
        } else if (c == '/' && i + 1 < n && t[i + 1] == '*') {
            i += 2;
            for (;;) {
                if (i >= n) {
                    warning("end of file inside comment");
                    break;
                }
                if (t[i] == '*' && i + 1 < n && t[i + 1] == '/') {
                    i += 2;
                    break;
                }
                if (t[i] == '\n')
                    ++lines;
                ++i;
            }
            o += ' ';
        } else if (c == ';' || (c == '/' && i + 1 < n && t[i + 1] == '/')) {
            while (i < n && t[i] != '\n') {
                // A joined line continues the comment. The newline that ends it is left to the
                // outer loop.
                if (joinAt(i)) {
                    ++lines;
                    ++i;
                }
                ++i;
            }
        } else {  // a run of characters that mean nothing here
            // The first character is taken without asking the table. A "/" or backslash that began
            // nothing special gets here too, and this is what moves the scan past it.
            std::size_t j = i + 1;
            while (j < n && !kSpecial[static_cast<unsigned char>(t[j])])
                ++j;
            o.append(t, i, j - i);
            i = j;
        }
    }
    while (!o.empty() && isBlank(o.back()))
        o.pop_back();
    s.pos = i;
    // Counts all physical lines taken in, so a line joined from three moves the next number on by
    // 3.
    s.nextLine += lines;
    line.physLines = lines;
    if (i >= n && s.missingNewline) {
        s.missingNewline = false;
        warning("no newline at end of file");
    }
    return true;
}

// `line` is the number of the line that will follow the marker in the output.
void CppState::writeMarker(std::int32_t line, const InternedString* name)
{
    out += "#line ";
    out += std::to_string(line);
    out += ' ';
    out += quotedName(name);
    out += '\n';
}

void CppState::writeDropped(const LogicalLine& line)
{
    // A single dropped line leaves an empty one, which keeps the numbering without a marker.
    if (line.physLines <= 1 && !lineSpanned) {
        out += '\n';
        return;
    }
    const Source& s = *sources.back();
    // A line read ahead has already moved nextLine past itself. If it began at 12 and nextLine is
    // 13, the marker must say 12, as that line comes next.
    writeMarker(pendingLine ? pendingLine->startLine : s.nextLine, s.name);
}

void CppState::processLine(LogicalLine& line)
{
    Source& s = *sources.back();
    // Taken from the line and not from the reader, because a pending line was read while an
    // earlier one was being processed.
    s.curLine = line.startLine;
    lineSpanned = false;
    produced = 0;
    // Comes before the test for skipping, since an #else or #endif has to be seen for the skipping
    // to end.
    if (isControlLine(line.text)) {
        controlLine(line);
        return;
    }
    if (skipping()) {
        writeDropped(line);
        return;
    }
    // One name that passes the filter is enough to send the line through expansion. Without one,
    // the line is copied as it was read, with no splitting into tokens.
    bool candidate = false;
    for (std::size_t i = 0; i < line.text.size() && !candidate;) {
        if (isBlank(line.text[i])) {
            ++i;
            continue;
        }
        TokType type;
        const std::size_t end = scanToken(line.text, i, type);
        candidate = type == TokType::Name && passesFilter(std::string_view(line.text).substr(i, end - i));
        i = end;
    }
    if (!candidate) {
        out += line.text;
    } else {
        // Lets expand() take in further lines when the arguments of a macro go on past this one.
        // It returns false when there is nothing more to take: the source has ended or a control
        // line is waiting.
        MoreLines more = [this](TokenStack& stack) {
            Source& src = *sources.back();
            auto next = std::make_unique<LogicalLine>();
            // Reading ahead moves curLine; it is put back on each path so that messages go on
            // naming the line where the expansion began.
            const std::int32_t cur = src.curLine;
            if (pendingLine || !readLogicalLine(src, *next)) {
                src.curLine = cur;
                return false;
            }
            src.curLine = cur;
            if (isControlLine(next->text)) {
                pendingLine = std::move(next);  // a control line ends the search; it is processed next
                return false;
            }
            lineSpanned = true;
            Tokens toks = tokenize(next->text);
            // The line break counts as white space between the tokens on either side.
            if (!toks.empty() && toks.front().space.empty())
                toks.front().space = " ";
            // The next token is at the back, so pushing these to the front in reading order places
            // them behind all that still waits, the first of them soonest.
            for (Token& t : toks)
                stack.push_front(std::move(t));
            return true;
        };
        out += render(expand(tokenize(line.text), ExpandMode::Text, &more, 0));
    }
    out += '\n';
    // Several input lines have become one output line, so the numbering has to be set again.
    if (line.physLines > 1 || lineSpanned)
        writeMarker(pendingLine ? pendingLine->startLine : s.nextLine, s.name);
}

void CppState::endOfSource()
{
    Source& s = *sources.back();
    if (s.byInclude) {
        if (s.condLevels > 0) {
            // Reported before the source is popped, so that the message names the included file.
            error("unterminated conditional in #include");
            depth -= s.condLevels;  // the includer goes on with its own levels only
            // The level being skipped was one of those just removed. With depth 3, skipLevel 3 and
            // one level opened by the include, depth falls to 2 and skipping must stop, or the
            // rest of the includer would be lost.
            if (skipLevel > depth)
                skipLevel = 0;
        }
        sources.pop_back();
        --includeDepth;
        // The output returns to the includer at the line after the one that included this source.
        writeMarker(sources.back()->nextLine, sources.back()->name);
        return;
    }
    if (depth > 0)
        error("unterminated #if/#ifdef/#ifndef");
    sources.pop_back();
}

CppResult CppState::run(const std::string& name, const std::string& fullPath, std::optional<std::string> text,
                        const InputError& why)
{
    // Clears what belongs to one run. Macros, include directories, the file list and the message
    // counts are not reset here.
    sources.clear();
    pendingLine.reset();
    includeDepth = depth = skipLevel = 0;
    out.clear();
    files.push_back(fullPath);
    const std::string given = slashes(name);
    const std::size_t slash = given.rfind('/');
    // Keeps its trailing slash: "src/a.s" gives "src/", and a bare name gives "./".
    baseDir = slash == std::string::npos ? "./" : given.substr(0, slash + 1);

    CppResult result;
    try {
        // Tested inside the try block, so that an unreadable file also ends in a result with a
        // status and not in an exception.
        if (!text) {
            // Beyond not being there, say why: the file is too large or its reading failed.
            const bool reason = why.status == InputStatus::TooLarge || why.status == InputStatus::ReadFailed;
            fatal("can't open input file '" + fullPath + "'" + (reason ? ": " + why.reason() : std::string()),
                  kStatusCantOpenInput);
        }
        // Taken once per run, so that every use of the date or time agrees. Both are stored with
        // their quotes, ready as string literals, and a day below 10 is padded with a blank.
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        char buf[32];
        std::snprintf(buf, sizeof buf, "\"%s %2d %04d\"", months[tm.tm_mon % 12], tm.tm_mday, tm.tm_year + 1900);
        date = buf;
        std::snprintf(buf, sizeof buf, "\"%02d:%02d:%02d\"", tm.tm_hour, tm.tm_min, tm.tm_sec);
        time = buf;
        // Has to come before the text is moved away, as it needs its size.
        out.reserve(text->size() + text->size() / 4);
        pushSource(given, std::move(*text), false);
        LogicalLine line;  // one buffer for every line
        while (!sources.empty()) {
            // The pending line precedes everything still unread in its source, so it goes first.
            if (pendingLine) {
                line = std::move(*pendingLine);
                pendingLine.reset();
            } else if (!readLogicalLine(*sources.back(), line)) {
                // Closing an included source uncovers its includer, and the loop goes on there.
                endOfSource();
                continue;
            }
            processLine(line);
            // Each line adds a bounded amount; the text of the file as a whole is bounded here.
            if (out.size() > kMaxOutputBytes)
                fatal("fatal error: preprocessed text larger than " + std::to_string(kMaxOutputBytes) + " bytes");
        }
    } catch (const CppFatal& f) {
        // The message is already out. Text produced up to this point is still returned.
        result.status = f.status;
    } catch (const std::bad_alloc&) {
        // Frees the output first, so that the message below has memory to be built in. The sources
        // stay until the end because the message takes its location from them.
        out.clear();
        out.shrink_to_fit();
        report(CppSeverity::Fatal, "fatal error: out of memory");
        result.status = kStatusFatal;
    }
    result.text = std::move(out);
    out.clear();
    sources.clear();
    pendingLine.reset();
    return result;
}

// ---- the public face

CppPreprocessor::CppPreprocessor(CppSink& sink, CppFileReader reader)
    : state(std::make_unique<CppState>(sink, std::move(reader)))
{
}
// Defaulted here, where CppState is a complete type, as the unique_ptr needs in order to delete
// it.
CppPreprocessor::~CppPreprocessor() = default;

int CppPreprocessor::define(std::string_view option) { return state->defineOption(option); }
int CppPreprocessor::undefine(std::string_view option) { return state->undefineOption(option); }
void CppPreprocessor::addUserInclude(std::string_view directory) { state->userDirs.push_back(slashes(directory)); }
void CppPreprocessor::addSystemInclude(std::string_view directory) { state->systemDirs.push_back(slashes(directory)); }

CppResult CppPreprocessor::preprocessFile(const std::string& path)
{
    std::string text;
    InputError why;
    // A failed read still goes through run(), without a text, so that it is reported like any
    // other fatal error and `why` can add the reason.
    if (!state->reader(slashes(path), text, &why))
        return state->run(path, fullPathOf(path), std::nullopt, why);
    return state->run(path, fullPathOf(path), std::move(text));
}

CppResult CppPreprocessor::preprocessText(const std::string& name, std::string text)
{
    // The name serves for messages, markers and the base directory; no file is opened under it
    // here.
    return state->run(name, fullPathOf(name), std::move(text));
}

const std::vector<std::string>& CppPreprocessor::filesRead() const { return state->files; }
// Adds up over all runs of this object, as run() does not set the count back.
int CppPreprocessor::errorCount() const { return state->errors; }
int CppPreprocessor::warningCount() const { return state->warnings; }

}  // namespace azmo::cpp
