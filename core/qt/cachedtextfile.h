#pragma once
// Remembering which file, in which state and for which purpose something was made, so that work
// is skipped while the file is unchanged.
#include "core/qt/path.h"

#include <QDateTime>
#include <QString>

class FileStamp {
public:
    void remember(const Path& path, const QString& key);
    bool isCurrent(const Path& path, const QString& key) const;

protected:
    Path path;
    QDateTime modified;
    QString key;
};

// The text of a file, read again only when its stamp no longer matches. It holds scripts: the
// file is read as one (readScriptFile, fileutil.h). Throws HException "Cannot open <path>: <reason>"
// when the file cannot be read; the stored text and stamp stay as they were.
class CachedTextFile : public FileStamp {
public:
    QString text(const Path& path, const QString& key);

private:
    QString contents;
};
