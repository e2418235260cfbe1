#pragma once
// File-path value: cleaned of "." and ".." components when made, cheap to copy (copies share one
// record), compared, ordered and hashed by its canonical form.
//
// On Linux: "/" and "\" both separate components on input; both forms are written with "/";
// file names are case-sensitive, so neither form changes letter case; one trailing separator is
// dropped but the root "/" is kept. The native form is what is shown and handed to the file system,
// the canonical form what is compared; here they differ only in when they are made.
//
// The sharing count is a plain integer: a Path and its copies stay on the thread that made them.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

class QFileInfo;

// Every "\" becomes "/"; then one trailing "/" is removed unless it is the whole text (the root).
QString toNativeSeparators(const QString& path);
// The key form of a path: as toNativeSeparators (case is kept: Linux names are case-sensitive).
QString toCanonicalPath(const QString& path);
// The directory, "/" and the name, made at once (a build makes one for every file).
QString joinPath(const QString& directory, const QString& name);
// Removes "." components and ".." components with the name before them, in place. "/" and "\" both
// separate. A leading "./" and a relative path's first component stay; "/a/.." and "/.." give "/".
void cleanPath(QString& path);

class Path {
public:
    Path();
    Path(const QString& path);
    // 8-bit text in the local file-name encoding.
    Path(const char* path);
    Path(const Path& other);
    ~Path();
    Path& operator=(const Path& other);

    // Gives this value a new path; other values that shared its record keep the old one.
    void setPath(const QString& path);

    bool isEmpty() const;
    QString nativePath() const;
    QString canonicalPath() const;
    // 8-bit forms (local file-name encoding). Valid while this value lives and keeps its path.
    const char* nativeAscii() const;
    const char* canonicalAscii() const;

    // Owned by the shared record; made from the native form on first use.
    QFileInfo* fileInfo() const;
    bool exists() const;
    bool isWritable() const;
    bool isReadable() const;
    // Always read afresh from the file system (the kept file information is renewed).
    QDateTime lastModified() const;
    // Takes the letter case of the file's name from its directory listing (for every sharer).
    void fixCase();

    bool operator==(const Path& other) const;
    bool operator!=(const Path& other) const;
    bool operator<(const Path& other) const;

private:
    struct PathData;
    PathData* d;
};

// The name other parts of the suite use for the same type.
using FilePath = Path;

size_t qHash(const Path& path, size_t seed = 0);

Q_DECLARE_METATYPE(Path)
