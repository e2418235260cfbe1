#include "core/qt/cachedtextfile.h"

#include "core/base/hexception.h"
#include "core/qt/fileutil.h"

void FileStamp::remember(const Path& p, const QString& k)
{
    path = p;
    modified = p.lastModified();
    key = k;
}

bool FileStamp::isCurrent(const Path& p, const QString& k) const
{
    return !path.isEmpty() && p == path && p.lastModified() == modified && k == key;
}

QString CachedTextFile::text(const Path& p, const QString& k)
{
    if (isCurrent(p, k))
        return contents;
    QString text, reason;
    if (!readScriptFile(p.nativePath(), text, &reason))
        throw HException("Cannot open " + p.nativePath().toStdString() + ": " + reason.toStdString());
    contents = text;
    remember(p, k);
    return contents;
}
