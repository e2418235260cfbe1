/*
 * Turns a find text into a matcher that works in two steps, and feeds it lines from disk or from
 * an open document. FolderWalk yields the paths whose names pass FilePatterns, TextFileLines reads
 * such a path, and LineSearch judges first the raw bytes and then the decoded lines. The byte
 * check may only err towards true, since a false there skips the file before it is decoded.
 * FolderWalk and BufferLines keep references to what they are given, so the patterns and the
 * buffer must outlive them.
 */
#include "ide/editors/find/core/filesearch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

#include "core/base/inputfile.h"
#include "core/qt/regexsearch.h"
#include "core/settings/environment_settings.h"
#include "ide/editors/find/core/find_limits.h"
#include "ide/editors/text/codebuffer.h"
#include "ide/editors/text/textfile.h"

// ---- the expression

FindOptions FindOptions::fromSettings(const QString& text)
{
    FindOptions o;
    o.text = text;
    if (EnvironmentSettings* s = EnvironmentSettings::instance()) {
        o.useRegExp = s->textEditorFindUseRegExp()->boolValue();
        o.matchCase = s->textEditorFindMatchCase()->boolValue();
        o.matchWholeWord = s->textEditorFindMatchWholeWord()->boolValue();
    }
    return o;
}

// The initialisers run in the order the members are declared, so expression must stay ahead of
// valid, which reads it. An invalid search is still a usable object: "(" as a regular expression
// leaves valid false, and both match functions then return false.
LineSearch::LineSearch(const FindOptions& options)
    : expression(makeRegExp(options.text, options.useRegExp, options.matchCase)),
      wholeWord(options.matchWholeWord),
      valid(!options.text.isEmpty() && expression.isValid())
{
    if (!valid)
        return;
    expression.optimize();
    // An ASCII text stands in a file as the same bytes whether the file is UTF-8 or Latin-1, and no
    // other character's bytes contain it.
    if (!options.useRegExp && options.matchCase &&
        std::all_of(options.text.begin(), options.text.end(), [](QChar c) { return c.unicode() < 0x80; }))
        asciiText = options.text.toStdString();
    // Without Match Case an ASCII text is looked for ignoring ASCII case, but only in files of ASCII
    // bytes alone: elsewhere a character beyond ASCII may fold to it (the Kelvin sign to "k").
    else if (!options.useRegExp &&
             std::all_of(options.text.begin(), options.text.end(), [](QChar c) { return c.unicode() < 0x80; }))
        foldedText = options.text.toLower().toStdString();
}

namespace {

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Whether the bytes, all ASCII, hold the lower-case text ignoring case.
bool containsFolded(const char* bytes, std::size_t size, const std::string& folded)
{
    // The text must not be empty, as its first character is read below. For "needle" in the 8
    // bytes "a nEEDLE", i goes up to 2, where "n" passes the first test and k then counts to 6,
    // the full length.
    const std::size_t m = folded.size();
    if (m > size)
        return false;
    const char lower = folded[0];
    const char upper = lower >= 'a' && lower <= 'z' ? char(lower - 'a' + 'A') : lower;
    for (std::size_t i = 0; i + m <= size; ++i) {
        if (bytes[i] != lower && bytes[i] != upper)
            continue;
        std::size_t k = 1;
        while (k < m && asciiLower(bytes[i + k]) == folded[k])
            ++k;
        if (k == m)
            return true;
    }
    return false;
}

}  // namespace

bool LineSearch::matches(QStringView line) const
{
    if (!valid)
        return false;
    // A line without the plain text is turned away before the expression runs; one that has it
    // goes on, as the whole-word rule is applied only there.
    if (!asciiText.empty() && !line.contains(QLatin1StringView(asciiText.data(), qsizetype(asciiText.size()))))
        return false;
    return searchRegExp(expression, line, 0, true, wholeWord) >= 0;
}

bool LineSearch::mayMatch(const char* bytes, std::size_t size) const
{
    if (!valid)
        return false;
    // Whole Word plays no part here: a file holding only "keys" passes for "key" and is turned
    // down later, line by line.
    if (!asciiText.empty())
        return memmem(bytes, size, asciiText.data(), asciiText.size()) != nullptr;
    if (foldedText.empty() ||
        std::any_of(bytes, bytes + size, [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return true;
    return containsFolded(bytes, size, foldedText);
}

// ---- file patterns

FilePatterns::FilePatterns(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    texts = text.split(separators, Qt::SkipEmptyParts);
    for (const QString& p : texts) {
        // Leaves all at true even if earlier patterns were stored: "*.c;*.*" has one expression by
        // now, which matches() never reaches.
        if (p == QLatin1String("*.*") || p == QLatin1String("*"))
            return;  // every name, those without a dot too
        expressions.emplace_back(QRegularExpression::wildcardToRegularExpression(p));
    }
    all = expressions.empty();
}

bool FilePatterns::matches(const QString& fileName) const
{
    if (all)
        return true;
    return std::any_of(expressions.begin(), expressions.end(),
                       [&](const QRegularExpression& e) { return e.match(fileName).hasMatch(); });
}

// ---- the folder walk

FolderWalk::FolderWalk(const QString& folder, const FilePatterns& patterns, bool subfolders)
    : patterns(patterns), subfolders(subfolders)
{
    const QFileInfo info(folder);
    if (info.isDir())
        enter(folder, info.canonicalFilePath());
}

void FolderWalk::enter(const QString& folder, const QString& canonical)
{
    const QDir dir(folder);
    Level level;
    level.canonical = canonical;
    const QDir::SortFlags order = QDir::Name | QDir::IgnoreCase;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Readable | QDir::Hidden, order))
        if (patterns.matches(name))
            level.files << dir.filePath(name);
    if (subfolders)
        for (const QString& name : dir.entryList(QDir::Dirs | QDir::Readable | QDir::Hidden | QDir::NoDotAndDotDot, order))
            level.folders << dir.filePath(name);
    // This may move the levels in memory, so a reference into the stack taken before the call is
    // dead after it; next() fetches top afresh in each round.
    stack.push_back(std::move(level));
}

bool FolderWalk::next(QString& path)
{
    while (!stack.empty()) {
        Level& top = stack.back();
        if (top.file < top.files.size()) {
            path = top.files[top.file++];
            return true;
        }
        if (top.folder >= top.folders.size()) {
            stack.pop_back();
            continue;
        }
        const QString folder = top.folders[top.folder++];
        // The canonical path has its links resolved. It is compared only with the levels still on
        // the stack, so a sibling folder may be walked a second time through a link, its files
        // then listed under the link's path.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        // A link back to a folder the walk is inside would repeat that folder for ever.
        const bool loop = canonical.isEmpty() ||
                          std::any_of(stack.begin(), stack.end(), [&](const Level& l) { return l.canonical == canonical; });
        if (!loop)
            enter(folder, canonical);
    }
    return false;
}

// ---- lines

TextFileLines::TextFileLines(const QString& path, const LineSearch* search)
{
    std::string bytes;
    if (!readRegularFile(QFile::encodeName(path).toStdString(), bytes, nullptr, kMaxSearchedFileBytes))
        return;
    // Set before the byte check, so a file that is merely ruled out still counts as readable.
    readable = true;
    if (search && !search->mayMatch(bytes.data(), bytes.size())) {
        at = 1;  // past the end of the empty text: no line
        return;
    }
    text = decodeTextFile(bytes.data(), bytes.size());
}

bool TextFileLines::next(QStringView& line)
{
    // A position equal to the size still gives a line: "one\r\ntwo\r\n" has 10 characters, and the
    // starts 0, 5 and 10 give "one", "two" and an empty last line.
    if (!readable || at > text.size())
        return false;
    qsizetype following = 0;
    const qsizetype end = textLineEnd(text, at, &following);
    line = QStringView(text).mid(at, end - at);
    at = following;
    return true;
}

bool BufferLines::next(QStringView& line)
{
    if (index >= buffer.lineCount())
        return false;
    // The member keeps the text alive for the view handed out; the next call replaces it.
    current = buffer.line(index++);
    line = current;
    return true;
}
