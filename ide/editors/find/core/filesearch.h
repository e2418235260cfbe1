#pragma once
// The searches over many files, below their windows: which lines match a find text under the find
// options, which files of a folder tree are searched, and the lines of a file read as the editor
// reads it. Qt Core only, so that the benchmark and the fuzz target drive it without widgets.
//
// What it promises:
//  - A line matches when the find text (escaped unless it is a regular expression, case-sensitive
//    only with Match Case) matches it at least once, an empty match never counting and, with Whole
//    Word, only a match with no ASCII letter, digit or underscore on either side; a line yields one
//    result however often it matches.
//  - A file is read through the one reader of regular files, bounded, decoded as the editor decodes
//    it (UTF-8 when valid, Latin-1 otherwise) and split where the editor splits it (line feed,
//    carriage return or both), so a result's line number is the line the editor shows.
//  - A folder walk lists each folder's files before its sub-folders, both sorted by name ignoring
//    case, and follows linked folders but never one that leads back to a folder it is inside, so
//    that a link loop cannot make it run for ever.
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <string>
#include <vector>

class QCodeBuffer;

// The find text with the three options that shape the expression.
struct FindOptions {
    QString text;
    bool useRegExp = false;
    bool matchCase = false;
    bool matchWholeWord = false;

    // The text with the options as the settings hold them (Text Editor/Find/...).
    static FindOptions fromSettings(const QString& text);
};

class LineSearch {
public:
    explicit LineSearch(const FindOptions& options);

    // False for an empty text or an expression that does not compile: nothing matches then.
    bool isValid() const { return valid; }
    bool matches(QStringView line) const;
    // False when no line of a file holding these bytes can match, however the bytes are decoded;
    // true when it may (always, for what it cannot judge from the bytes).
    bool mayMatch(const char* bytes, std::size_t size) const;

private:
    QRegularExpression expression;
    bool wholeWord;
    bool valid;
    std::string asciiText;  // the plain, case-sensitive ASCII text: found in the bytes as they are
    std::string foldedText;  // the plain ASCII text without Match Case, lower-cased
};

// The file-type patterns of a search, separated by blanks, commas or semicolons and matched with
// case against a file's name alone; "*.*", like no pattern at all, takes every name.
class FilePatterns {
public:
    explicit FilePatterns(const QString& text);
    bool matches(const QString& fileName) const;
    const QStringList& patterns() const { return texts; }

private:
    QStringList texts;
    std::vector<QRegularExpression> expressions;
    bool all = true;
};

// The files of a folder and, when asked, of its sub-folders, one at a time.
class FolderWalk {
public:
    FolderWalk(const QString& folder, const FilePatterns& patterns, bool subfolders);

    // The next file's path, false after the last. A folder that does not exist gives no file.
    bool next(QString& path);

private:
    struct Level {
        QString canonical;
        QStringList files;    // absolute paths, in order
        QStringList folders;  // absolute paths, in order
        int file = 0;
        int folder = 0;
    };
    void enter(const QString& folder, const QString& canonical);

    const FilePatterns& patterns;
    bool subfolders;
    std::vector<Level> stack;
};

// The lines of one file, or of an editor's document, in order.
class LineSource {
public:
    virtual ~LineSource() = default;
    // The next line without its line end, valid until the next call; false after the last.
    virtual bool next(QStringView& line) = 0;
};

class TextFileLines : public LineSource {
public:
    // A file that cannot be read, or whose bytes `search` rules out, gives no line.
    explicit TextFileLines(const QString& path, const LineSearch* search = nullptr);
    bool next(QStringView& line) override;
    bool isReadable() const { return readable; }

private:
    QString text;
    qsizetype at = 0;
    bool readable = false;
};

class BufferLines : public LineSource {
public:
    explicit BufferLines(const QCodeBuffer& buffer) : buffer(buffer) {}
    bool next(QStringView& line) override;

private:
    const QCodeBuffer& buffer;
    int index = 0;
    QString current;
};
