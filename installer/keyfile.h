#pragma once
// The desktop's key files: desktop entries, .directory entries, mimeapps.list and the installer's
// own settings file. Groups of "key=value" lines under "[group]" headers.
//
// What it promises:
//  - Reading keeps every line: parse() then toBytes() gives back the bytes read, comments, blank
//    lines, lines it does not understand and bytes that are not UTF-8 included. Changes touch only
//    the lines of the keys changed, so another program's file is rewritten as it was but for them.
//  - Values are read and written with the Desktop Entry escapes (\s \n \t \r \\).
//  - The first line of a key in a group is the one read and changed; removing a key removes all.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class KeyFile {
public:
    // Any bytes are accepted (a file is never refused for its content).
    void parse(const QByteArray& bytes);
    QByteArray toBytes() const;

    // Reads the file: true with its contents, or with none when it does not exist; false (with
    // `reason`) when it cannot be read.
    bool load(const QString& path, QString* reason = nullptr);
    // Writes the whole file through the one file writer; false with `reason`.
    bool save(const QString& path, QString* reason = nullptr) const;

    QStringList groups() const;
    QStringList keys(const QString& group) const;
    bool contains(const QString& group, const QString& key) const;
    // The unescaped value; a null string when the key is missing.
    QString value(const QString& group, const QString& key) const;
    // Sets the value, adding the group (at the end) and the key (at the group's end) when missing.
    void setValue(const QString& group, const QString& key, const QString& value);
    // Removes every line of the key; true when there was one.
    bool remove(const QString& group, const QString& key);
    // Removes the group's header when no key is left in it (comments in it stay with the previous group).
    void removeGroupIfEmpty(const QString& group);
    // True when no group holds a key.
    bool hasNoKeys() const;

    static QString escape(const QString& value);
    static QString unescape(const QString& value);

private:
    enum Kind { Other, Group, Entry };
    struct Line {
        Kind kind = Other;
        QByteArray raw;  // the line as read, without its line feed
        QString group;   // Group: its name; Entry: the group it is in
        QString key;     // Entry
        QByteArray value;  // Entry: the raw value bytes
    };
    qsizetype find(const QString& group, const QString& key) const;
    qsizetype groupHeader(const QString& group) const;

    QList<Line> lines_;
    bool finalNewline_ = true;
};

// A value of a desktop entry's Exec key from an argument vector: each argument quoted when it needs
// it, "%" written "%%". Field codes given in `fieldCodes` (such as "%f") are written as they are.
QString desktopExecLine(const QStringList& arguments, const QStringList& fieldCodes = {});
// The arguments of an Exec value (after unescape()), quotes removed; false when the quoting is broken.
bool parseDesktopExec(const QString& exec, QStringList& arguments);
// A name for a desktop file id, a MIME type or a menu: letters, digits, "-", "_" and "." kept,
// everything else "-"; lower-cased when asked.
QString desktopIdPart(const QString& text, bool lowerCase = false);
