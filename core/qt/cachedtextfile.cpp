#include "core/qt/cachedtextfile.h"

#include "core/base/hexception.h"
#include "core/qt/fileutil.h"

#include <QFile>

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
    QFile file(p.nativePath());
    if (!file.open(QIODevice::ReadOnly))
        throw HException("Cannot open " + p.nativePath().toStdString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw HException("Cannot open " + p.nativePath().toStdString());
    contents = decodeFileText(bytes);
    remember(p, k);
    return contents;
}
