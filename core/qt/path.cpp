#include "core/qt/path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>

namespace {

inline bool isSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

}  // namespace

QString toNativeSeparators(const QString& path)
{
    QString out = path;
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (out.size() > 1 && out.endsWith(QLatin1Char('/')))
        out.chop(1);
    return out;
}

QString toCanonicalPath(const QString& path) { return toNativeSeparators(path); }

QString joinPath(const QString& directory, const QString& name)
{
    QString path;
    path.reserve(directory.size() + 1 + name.size());
    path += directory;
    path += QLatin1Char('/');
    path += name;
    return path;
}

void cleanPath(QString& text)
{
    // Read through at(): a text that only shares its characters is copied only when it changes.
    qsizetype pos = 0;
    for (;;) {
        const qsizetype dot = text.indexOf(QLatin1Char('.'), pos);
        if (dot < 0)
            return;
        // Only a dot that starts a component after a separator can be "." or "..".
        if (dot == 0 || !isSeparator(text.at(dot - 1))) {
            pos = dot + 1;
            continue;
        }
        const qsizetype n = text.size();
        const qsizetype sepBefore = dot - 1;
        if (dot + 1 == n || isSeparator(text.at(dot + 1))) {
            // "." component: drop it with the separator before it, but never the root itself.
            if (sepBefore == 0 && dot + 1 == n) {
                text.remove(dot, 1);
                return;
            }
            text.remove(sepBefore, 2);
            pos = sepBefore;
            continue;
        }
        if (text.at(dot + 1) != QLatin1Char('.') || !(dot + 2 == n || isSeparator(text.at(dot + 2)))) {
            pos = dot + 1;  // a name that merely begins with dots
            continue;
        }
        // ".." component: find the separator before the preceding name.
        qsizetype start = -1;
        for (qsizetype i = dot - 3; i >= 0; --i) {
            if (isSeparator(text.at(i))) {
                start = i;
                break;
            }
        }
        if (start < 0) {
            if (sepBefore == 0) {
                // "/.." : the root is its own parent.
                text.remove(1, dot + 2 < n ? 2 + 1 : 2);
                pos = 1;
                continue;
            }
            pos = dot + 1;  // a relative path's first component stays
            continue;
        }
        if (QStringView(text).mid(start + 1, sepBefore - start - 1) == QLatin1String("..")) {
            pos = dot + 1;  // ".." never takes another ".." with it
            continue;
        }
        if (start == 0) {
            // Parent of a name in the root: the root stays, with what follows the dots.
            text.remove(1, (dot + 2 < n ? dot + 3 : dot + 2) - 1);
            pos = 1;
            continue;
        }
        text.remove(start, dot + 2 - start);
        pos = start;
    }
}

struct Path::PathData {
    int refCount = 1;
    QString native;
    QString canonical;
    bool nativeConverted = false;
    bool canonicalConverted = false;
    QFileInfo* info = nullptr;
    // 8-bit forms handed out by nativeAscii/canonicalAscii; replaced ones are kept so that pointers
    // handed out before stay valid while the record lives.
    QByteArray nativeBytes;
    QByteArray canonicalBytes;
    bool nativeBytesMade = false;
    bool canonicalBytesMade = false;
    QList<QByteArray> retired;

    ~PathData() { delete info; }

    void assign(const QString& text)
    {
        nativeConverted = false;
        native = text;
        cleanPath(native);
        canonicalConverted = false;
        canonical = native;
        delete info;
        info = nullptr;
        dropBytes();
    }

    void dropBytes()
    {
        if (nativeBytesMade)
            retired.append(nativeBytes);
        if (canonicalBytesMade)
            retired.append(canonicalBytes);
        nativeBytesMade = canonicalBytesMade = false;
    }

    const QString& nativeForm()
    {
        if (!nativeConverted) {
            native = toNativeSeparators(native);
            nativeConverted = true;
        }
        return native;
    }

    const QString& canonicalForm()
    {
        if (!canonicalConverted) {
            canonical = toCanonicalPath(canonical);
            canonicalConverted = true;
        }
        return canonical;
    }

    QFileInfo* fileInfo()
    {
        if (!info)
            info = new QFileInfo(nativeForm());
        return info;
    }
};

Path::Path() : d(new PathData) {}

Path::Path(const QString& path) : d(new PathData) { d->assign(path); }

Path::Path(const char* path) : d(new PathData) { d->assign(path ? QFile::decodeName(path) : QString()); }

Path::Path(const Path& other) : d(other.d) { ++d->refCount; }

Path::~Path()
{
    if (--d->refCount == 0)
        delete d;
}

Path& Path::operator=(const Path& other)
{
    ++other.d->refCount;
    if (--d->refCount == 0)
        delete d;
    d = other.d;
    return *this;
}

void Path::setPath(const QString& path)
{
    if (d->refCount > 1) {
        --d->refCount;
        PathData* fresh = new PathData;
        fresh->native = d->native;
        fresh->canonical = d->canonical;
        fresh->nativeConverted = d->nativeConverted;
        fresh->canonicalConverted = d->canonicalConverted;
        d = fresh;
    }
    d->assign(path);
}

bool Path::isEmpty() const { return d->native.isEmpty(); }

QString Path::nativePath() const { return d->nativeForm(); }

QString Path::canonicalPath() const { return d->canonicalForm(); }

const char* Path::nativeAscii() const
{
    if (!d->nativeBytesMade) {
        d->nativeBytes = QFile::encodeName(d->nativeForm());
        d->nativeBytesMade = true;
    }
    return d->nativeBytes.constData();
}

const char* Path::canonicalAscii() const
{
    if (!d->canonicalBytesMade) {
        d->canonicalBytes = QFile::encodeName(d->canonicalForm());
        d->canonicalBytesMade = true;
    }
    return d->canonicalBytes.constData();
}

QFileInfo* Path::fileInfo() const { return d->fileInfo(); }

bool Path::exists() const { return !isEmpty() && fileInfo()->exists(); }

bool Path::isWritable() const { return !isEmpty() && fileInfo()->isWritable(); }

bool Path::isReadable() const { return !isEmpty() && fileInfo()->isReadable(); }

QDateTime Path::lastModified() const
{
    delete d->info;
    d->info = nullptr;
    if (isEmpty())
        return QDateTime();
    return fileInfo()->lastModified();
}

void Path::fixCase()
{
    if (!exists())
        return;
    const QDir dir = fileInfo()->absoluteDir();
    const QString dirPath = dir.absolutePath();
    const QString canonical = d->canonicalForm();
    for (const QString& entry : dir.entryList()) {
        const QString candidate = dirPath + QLatin1Char('/') + entry;
        if (toCanonicalPath(candidate) == canonical) {
            if (d->nativeBytesMade) {
                d->retired.append(d->nativeBytes);
                d->nativeBytesMade = false;
            }
            d->native = toNativeSeparators(candidate);
            d->nativeConverted = true;
        }
    }
}

bool Path::operator==(const Path& other) const
{
    return d == other.d || d->canonicalForm() == other.d->canonicalForm();
}

bool Path::operator!=(const Path& other) const { return !(*this == other); }

bool Path::operator<(const Path& other) const { return d != other.d && d->canonicalForm() < other.d->canonicalForm(); }

size_t qHash(const Path& path, size_t seed) { return qHash(path.canonicalPath(), seed); }
