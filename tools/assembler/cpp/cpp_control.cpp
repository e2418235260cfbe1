// Control lines: conditionals, #include and its search, #line, messages and the rest.
#include <algorithm>

#include "tools/assembler/cpp/cpp_internal.h"

namespace azmo::cpp {

namespace {

std::string trimmed(std::string s)
{
    s.erase(0, s.find_first_not_of(" \t\f\v\r"));
    return s;
}

std::string unquoted(const std::string& literal)
{  // "..." without its quotes (or the one it has)
    std::string s = literal.substr(literal[0] == 'L' ? 2 : 1);
    if (!s.empty() && s.back() == '"')
        s.pop_back();
    return s;
}

}  // namespace

void CppState::controlLine(LogicalLine& line)
{
    const Tokens toks = tokenize(line.text);
    auto passThrough = [&] {
        out += line.text;
        out += '\n';
        if (line.physLines > 1)
            writeMarker(sources.back()->nextLine, sources.back()->name);
    };
    if (toks.size() == 1) {
        skipping() ? writeDropped(line) : passThrough();
        return;
    }
    const Token& word = toks[1];
    const NameEntry* e = word.type == TokType::Name ? lookup(word.text) : nullptr;
    const bool isControl = e && (e->flags & kFlagControl);
    if (skipping()) {
        if (isControl && e->control <= kEndif)
            conditional(e->control, toks);
        writeDropped(line);
        return;
    }
    auto lineOutput = [&](int how) {  // 0: the marker stands for the line; 1: as it stands; 2: dropped
        if (how == 1)
            passThrough();
        else if (how == 2)
            writeDropped(line);
    };
    if (word.type == TokType::Number) {
        lineOutput(lineControl(toks, 1));
        return;
    }
    if (word.type != TokType::Name) {
        error("bad control line");
        passThrough();
        return;
    }
    if (!isControl) {
        if (e && e->control == kDefined) {
            error("bad syntax for control line");
            writeDropped(line);
        } else if (e && (e->flags & kFlagBuiltin)) {
            error("preprocessor control '" + word.text + "' not yet implemented");
            writeDropped(line);
        } else {
            warning("unknown preprocessor control '" + word.text + "'");
            passThrough();
        }
        return;
    }
    switch (e->control) {
    case kIf:
    case kIfdef:
    case kIfndef:
    case kElif:
    case kElse:
    case kEndif: conditional(e->control, toks) ? passThrough() : writeDropped(line); return;
    case kInclude: includeLine(toks, line); return;
    case kDefine: defineLine(toks, 2); break;
    case kUndef: undefLine(toks, 2); break;
    case kLine: lineOutput(lineControl(toks, 2)); return;
    case kError: error("#error " + trimmed(render(toks, 2))); break;
    case kWarning: warning("#warning " + trimmed(render(toks, 2))); break;
    case kRemark: report(CppSeverity::Note, "#remark " + trimmed(render(toks, 2))); break;
    case kPragma: passThrough(); return;
    case kEval: evaluate(toks, 2); break;
    }
    writeDropped(line);
}

// Returns whether the line goes to the output as it stands (a conditional without its #if).
bool CppState::conditional(int control, const Tokens& toks)
{
    Source& s = *sources.back();
    const bool open = depth > 0 && s.condLevels > 0;
    auto withoutIf = [&](const char* message) {  // the line goes out as it stands, unless skipped
        if (skipping())
            return false;
        error(message);
        return true;
    };
    switch (control) {
    case kIf:
    case kIfdef:
    case kIfndef: {
        if (depth == kMaxIfNesting)
            fatal("too many nested #if controls");
        ++depth;
        ++s.condLevels;
        levelState[depth] = 0;
        if (skipping())
            return false;
        bool value = false;
        if (control == kIf) {
            value = evaluate(toks, 2);
        } else if (toks.size() != 3 || toks[2].type != TokType::Name) {
            error("syntax error in #ifdef/#ifndef");
        } else {
            const NameEntry* e = lookup(toks[2].text);
            value = (e && e->isDefined()) == (control == kIfdef);
        }
        if (value)
            levelState[depth] = 1;
        else
            skipLevel = depth;
        return false;
    }
    case kElif: {
        if (!open)
            return withoutIf("#elif with no #if");
        if (skipping() && depth != skipLevel)
            return false;
        if (levelState[depth] == 2)
            error("#elif after #else");
        // Once a branch is taken the later conditions are not evaluated, so they cannot report errors.
        if (levelState[depth] != 0) {
            skipLevel = depth;
        } else if (evaluate(toks, 2)) {
            skipLevel = 0;
            levelState[depth] = 1;
        } else {
            skipLevel = depth;
        }
        return false;
    }
    case kElse:
        if (!open)
            return withoutIf("#else with no #if");
        if (skipping() && depth != skipLevel)
            return false;
        if (levelState[depth] == 2)
            error("#else after #else");
        if (toks.size() > 2)
            error("syntax error in #else");
        skipLevel = levelState[depth] != 0 ? depth : 0;
        levelState[depth] = 2;
        return false;
    default:  // kEndif
        if (!open)
            return withoutIf("#endif with no #if");
        if (!skipping() && toks.size() > 2)
            warning("syntax error in #endif");
        if (skipLevel == depth)
            skipLevel = 0;
        --depth;
        --s.condLevels;
        return false;
    }
}

void CppState::includeLine(const Tokens& toks, const LogicalLine& line)
{
    Tokens rest(toks.begin() + 2, toks.end());
    if (rest.empty() || !(rest[0].type == TokType::String || rest[0].is("<")))
        rest = expand(std::move(rest), ExpandMode::Text, nullptr, 0);
    std::string name, written;
    bool angle = false, ok = false;
    if (!rest.empty() && rest[0].type == TokType::String && rest[0].text[0] == '"') {
        name = unquoted(rest[0].text).substr(0, kMaxQuotedIncludeName);
        written = rest[0].text;
        ok = rest.size() == 1;
    } else if (!rest.empty() && rest[0].is("<")) {
        angle = true;
        std::size_t k = 1;
        for (; k < rest.size() && !rest[k].is(">") && name.size() < kMaxAngleIncludeName; ++k)
            name += rest[k].text;
        written = "<" + name + ">";
        ok = k + 1 == rest.size() && rest[k].is(">") && name.size() < kMaxAngleIncludeName;
    }
    if (!ok || name.empty()) {
        error("syntax error in #include");
        writeDropped(line);
        return;
    }
    std::string contents;
    InputError why;
    const std::string found = findInclude(slashes(name), angle, contents, why);
    files.push_back(found.empty() ? slashes(name) : found);
    if (why.status == InputStatus::TooLarge || why.status == InputStatus::ReadFailed) {
        error("can't read include file " + found + ": " + why.reason());
        writeDropped(line);
        return;
    }
    if (found.empty()) {
        error("can't find include file " + written);
        writeDropped(line);
        return;
    }
    if (includeDepth == kMaxIncludeNesting)
        fatal("too many nested #include directives");
    ++includeDepth;
    pushSource(found, std::move(contents), true);
}

std::string CppState::findInclude(const std::string& name, bool angle, std::string& contents, InputError& why)
{
    auto unreadable = [&] { return why.status == InputStatus::TooLarge || why.status == InputStatus::ReadFailed; };
    auto tryOpen = [&](std::string path) -> std::string {
        while (path.compare(0, 2, "./") == 0)
            path.erase(0, 2);
        if (unreadable())
            return {};
        if (reader(path, contents, &why))
            return path;
        contents.clear();
        return unreadable() ? path : std::string();
    };
    if (name[0] == '/')
        return tryOpen(name);
    auto search = [&](const std::vector<std::string>& dirs) -> std::string {
        for (const std::string& d : dirs) {
            const std::string sep = !d.empty() && d.back() == '/' ? "" : "/";
            std::string path;
            if (d.empty() || d == ".")
                path = baseDir + name;
            else if (d[0] == '/')
                path = d + sep + name;
            else
                path = baseDir + d + sep + name;
            if (std::string found = tryOpen(path); !found.empty() || unreadable())
                return found;
        }
        return {};
    };
    // The angle form looks at the system list first; a third look at it could find nothing new.
    const auto& first = angle ? systemDirs : userDirs;
    const auto& second = angle ? userDirs : systemDirs;
    std::string found = search(first);
    return found.empty() && !unreadable() ? search(second) : found;
}

// #line (or "#" and a number): 0 when done (a line marker stands for it in the output), 1 when the line
// goes out as it stands (a syntax error), 2 when it is dropped.
int CppState::lineControl(const Tokens& toks, std::size_t from)
{
    const Tokens rest =
        expand(Tokens(toks.begin() + static_cast<std::ptrdiff_t>(from), toks.end()), ExpandMode::Text, nullptr, 0);
    const bool digits = !rest.empty() && rest[0].type == TokType::Number &&
                        rest[0].text.find_first_not_of("0123456789") == std::string::npos;
    const bool named = rest.size() == 2 && rest[1].type == TokType::String && rest[1].text[0] == '"';
    if (!digits || rest.size() > 2 || (rest.size() == 2 && !named)) {
        error("syntax error in #line");
        return 1;
    }
    long value = 0;
    for (char c : rest[0].text)
        value = std::min<long>(value * 10 + (c - '0'), kMaxLineNumber + 1L);
    if (value < kMinLineNumber || value > kMaxLineNumber) {
        error("bad value for #line");
        return 2;
    }
    Source& s = *sources.back();
    s.nextLine = static_cast<std::int32_t>(value);
    if (named)
        s.name = sourceName(unquoted(rest[1].text));
    writeMarker(s.nextLine, s.name);
    return 0;
}

}  // namespace azmo::cpp
