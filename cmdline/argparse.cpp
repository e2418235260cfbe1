#include "cmdline/argparse.h"

#include <deque>
#include <ostream>
#include <string>

#include "core/base/hexception.h"
#include "core/base/inputfile.h"

namespace {

// Words of indirect files: handlers and targets keep pointers into them, so they stay until exit.
// A deque never moves its elements, so each word's text stays where it is.
std::deque<std::string>& indirectWords()
{
    static std::deque<std::string> words;
    return words;
}

ToolDiagnostics& programDiagnostics()
{
    ToolDiagnostics* d = ToolDiagnostics::instance();
    if (!d)
        throw HException("option parser made before the program's diagnostics");
    return *d;
}

}  // namespace

ArgParse::ArgParse() : ArgParse(programDiagnostics()) {}

ArgParse::ArgParse(ToolDiagnostics& d) : diagnostics(&d) {}

ArgParse::~ArgParse() { table.clear(); }

std::ostream& ArgParse::error() { return diagnostics->error(); }

void ArgParse::addHandler(const char* text, Kind kind, ArgParseOption::Handler handler)
{
    ArgParseOption option;
    option.kind = kind;
    option.isHandler = true;
    option.handler = handler;
    table[text] = option;
}

void ArgParse::addOption(const char* text, Kind kind, const char** valueTarget, bool* flagTarget)
{
    ArgParseOption option;
    option.kind = kind;
    option.valueTarget = valueTarget;
    option.flagTarget = flagTarget;
    table[text] = option;
}

void ArgParse::releaseIndirectWords() { indirectWords().clear(); }

const ArgParse::OptionTable::value_type* ArgParse::prefixMatch(std::string_view word) const
{
    // Descending order: the first Joined prefix met is the longest one.
    for (const auto& entry : table)
        if (entry.second.kind == Joined && word.starts_with(entry.first))
            return &entry;
    return nullptr;
}

void ArgParse::act(const char* text, const ArgParseOption& option, const char* value)
{
    if (option.isHandler) {
        (this->*option.handler)(text, value);
        return;
    }
    if (option.flagTarget)
        *option.flagTarget = true;
    if (option.valueTarget)
        *option.valueTarget = value;
}

void ArgParse::parse(int count, const char* const* words)
{
    if (depth == 0)
        filesThisParse = 0;
    for (int i = 0; i < count; ++i) {
        const char* word = words[i];
        std::string_view text(word);
        if (auto exact = table.find(text); exact != table.end()) {
            const char* value = nullptr;
            switch (exact->second.kind) {
            case NextWord:
                if (i + 1 == count) {
                    error() << "expected argument for option " << word << "\n";
                    return;
                }
                value = words[++i];
                break;
            case Joined: value = word + text.size(); break;
            case NoValue: break;
            }
            act(exact->first.data(), exact->second, value);
        } else if (const auto* prefix = prefixMatch(text)) {
            act(prefix->first.data(), prefix->second, word + prefix->first.size());
        } else if (word[0] == '@') {
            readIndirectFile(word + 1);
        } else if (word[0] == '-') {
            error() << "unrecognised option " << word << "\n";
        } else {
            fileArgument(word);
        }
    }
}

void ArgParse::readIndirectFile(const char* name)
{
    using namespace ArgParseLimits;
    if (depth >= kMaxIndirectDepth || filesThisParse >= kMaxIndirectFilesPerParse) {
        error() << "too many indirect files\n";
        return;
    }
    // Read whole through the one reader of regular files: a device or a FIFO is refused, not read
    // without end, and a read error is reported like a file that cannot be opened.
    std::string text;
    InputError why;
    if (!readRegularFile(name, text, &why)) {
        error() << "can't open indirect file " << name << ": " << why.reason() << "\n";
        return;
    }
    ++filesThisParse;
    ++depth;
    struct DepthGuard {
        int& depth;
        ~DepthGuard() { --depth; }
    } guard{depth};
    readLines(name, text);
}

void ArgParse::readLines(const char* name, const std::string& text)
{
    // Lines are taken whole (a long line must not be cut inside a word); "\r\n" ends a line as "\n"
    // does. A NUL ends what is read of a line, as it ends the C text it is split as.
    const char* words[ArgParseLimits::kMaxWordsPerLine];
    int lineNumber = 0;
    std::string line;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        line.assign(text, pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line[0] == '#')
            continue;
        int n = splitLine(name, lineNumber, line.c_str(), words);
        if (n > 0)
            parse(n, words);
    }
}

int ArgParse::splitLine(const char* fileName, int lineNumber, const char* line, const char** words)
{
    // Find every word first, so that a bad line leaves nothing behind.
    std::string_view spans[ArgParseLimits::kMaxWordsPerLine];
    int count = 0;
    const char* p = line;
    auto atEnd = [](const char* c) { return *c == '\0' || *c == '\n'; };
    for (;;) {
        while (*p == ' ')
            ++p;
        if (atEnd(p))
            break;
        const char* start;
        const char* end;
        if (*p == '"') {
            start = ++p;
            while (!atEnd(p) && *p != '"')
                ++p;
            if (*p != '"') {
                error() << "unterminated string in indirect file " << fileName << "(" << lineNumber << ")\n";
                return 0;
            }
            end = p++;
        } else {
            start = p;
            while (!atEnd(p) && *p != ' ')
                ++p;
            end = p;
        }
        if (count == ArgParseLimits::kMaxWordsPerLine) {
            error() << "too many words in indirect file " << fileName << "(" << lineNumber << ")\n";
            return 0;
        }
        spans[count++] = std::string_view(start, end - start);
    }
    auto& store = indirectWords();
    for (int i = 0; i < count; ++i)
        words[i] = store.emplace_back(spans[i]).c_str();
    return count;
}
