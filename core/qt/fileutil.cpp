#include "core/qt/fileutil.h"

#include "core/base/childprocess.h"
#include "core/base/inputfile.h"
#include "core/base/installation.h"
#include "core/base/outputfile.h"
#include "core/base/tempdir.h"
#include "core/base/utf8.h"
#include "core/qt/corelimits.h"

#include <QFileInfo>
#include <QObject>
#include <QUrl>
#include <QXmlStreamReader>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

// ---- asking before a write

namespace {

class DefaultQuestions : public FileWriteQuestions {
public:
    bool confirmOverwrite(const QString&) override { return true; }
    bool confirmCreateDirectory(const QString&) override { return true; }
    void reportCannotCreateDirectory(const QString&) override {}
};

DefaultQuestions defaultQuestions;
FileWriteQuestions* currentQuestions = &defaultQuestions;

}  // namespace

void setFileWriteQuestions(FileWriteQuestions* questions)
{
    currentQuestions = questions ? questions : &defaultQuestions;
}

FileWriteQuestions* fileWriteQuestions() { return currentQuestions; }

bool confirmFileWrite(const QString& fileName, QIODevice::OpenMode mode)
{
    if (!(mode & QIODevice::WriteOnly))
        return true;
    if (QFileInfo::exists(fileName) && !currentQuestions->confirmOverwrite(fileName))
        return false;
    const QDir dir = QFileInfo(fileName).dir();
    if (dir.exists())
        return true;
    if (!currentQuestions->confirmCreateDirectory(dir.path()))
        return false;
    if (makePath(dir))
        return true;
    currentQuestions->reportCannotCreateDirectory(dir.path());
    return false;
}

bool makePath(QDir dir)
{
    if (dir.exists())
        return true;
    if (dir.isRoot())
        return false;
    const QString path = dir.absolutePath();
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString parent = slash <= 0 ? (slash == 0 ? QStringLiteral("/") : path) : path.left(slash);
    // A parent that cannot be made ends the climb with its own reason in errno, not the child's ENOENT.
    if (parent != path && !QDir(parent).exists() && !makePath(QDir(parent)))
        return false;
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0777) == 0)
        return true;
    const int error = errno;
    struct stat st;
    if (error == EEXIST && ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return true;
    // Something else stands where the folder would be.
    errno = error == EEXIST ? ENOTDIR : error;
    return false;
}

bool QTx::QCheckedFile::open(OpenMode mode)
{
    if (!confirmFileWrite(fileName(), mode))
        return false;
    return QFile::open(mode);
}

// ---- writing files whole

namespace {

std::string bytesOf(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

bool copyFileWithAttributes(const char* source, char* buffer, int bufferSize, const char* destination,
                            std::string* reason, bool replaceReadOnly)
{
    // The bytes go through the kernel where they can; a caller's buffer must still be usable, as
    // it always had to be.
    if (!source || !destination || !buffer || bufferSize <= 0)
        return false;
    const auto fail = [reason](const std::string& why) {
        if (reason)
            *reason = why;
        return false;
    };
    // Through the one reader and writer of the core base, within a run of its own: the writer
    // refuses a destination that is the source (by device and inode), a directory, or an existing
    // file we may not write, and a failure leaves the destination as it was.
    RunFiles run;
    InputFile in;
    if (!in.open(source, UINT64_MAX))
        return fail(in.error().reason());
    struct stat st;
    if (::fstat(in.descriptor(), &st) != 0)
        return fail(std::strerror(errno));
    try {
        // The copy gets the source's permissions under the umask, whether or not it replaces a file.
        OutputFile::Options options;
        options.newFileMode = st.st_mode & 07777;
        options.keepExistingMode = false;
        options.replaceReadOnly = replaceReadOnly;
        OutputFile out(destination, options);
        out.writeFrom(in.descriptor(), 0, in.size());
        out.setTimes(st.st_atim, st.st_mtim);
        out.commit();
    } catch (const OutputFileError& e) {
        return fail(e.reason.empty() ? e.message : e.reason);
    }
    return true;
}

bool copyFile(const QString& source, const QString& destination, QString* reason, bool replaceReadOnly)
{
    QString target = destination;
    struct stat st;
    if (::stat(bytesOf(target).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        target += u'/' + QFileInfo(source).fileName();
    char buffer[1];
    std::string why;
    const bool ok = copyFileWithAttributes(bytesOf(source).c_str(), buffer, sizeof buffer, bytesOf(target).c_str(),
                                           reason ? &why : nullptr, replaceReadOnly);
    if (!ok && reason)
        *reason = QString::fromLocal8Bit(why.c_str());
    return ok;
}

bool removeFile(const QString& path)
{
    // Deleting needs no write permission here, so nothing is changed before the unlink (and a
    // symbolic link is removed itself, never followed).
    const std::string p = bytesOf(path);
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0)
        return false;
    return ::unlink(p.c_str()) == 0;
}

bool sameFileContents(const QString& first, const QString& second)
{
    InputFile a, b;
    if (!a.open(bytesOf(first), UINT64_MAX) || !b.open(bytesOf(second), UINT64_MAX) || a.size() != b.size())
        return false;
    constexpr std::size_t kBlock = 65536;
    std::vector<char> x(kBlock), y(kBlock);
    for (uint64_t done = 0; done < a.size();) {
        const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(a.size() - done, kBlock));
        if (!a.readAt(done, x.data(), n) || !b.readAt(done, y.data(), n) || std::memcmp(x.data(), y.data(), n) != 0)
            return false;
        done += n;
    }
    return true;
}

bool setFileWritable(const QString& path, bool writable)
{
    const int fd = ::open(bytesOf(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0;
    if (ok) {
        const mode_t mode = writable ? (st.st_mode | S_IWUSR) : (st.st_mode & ~S_IWUSR);
        ok = ::fchmod(fd, mode & 07777) == 0;
    }
    ::close(fd);
    return ok;
}

qint64 fileModificationTime(const QString& path)
{
    struct stat st;
    if (::stat(bytesOf(path).c_str(), &st) != 0)
        return 0;
    struct tm utc;
    const time_t t = st.st_mtime;
    if (!::gmtime_r(&t, &utc))
        return 0;
    utc.tm_isdst = 0;  // read back as standard time, whatever the season
    return static_cast<qint64>(::mktime(&utc));
}

bool pathStaysInside(const QString& directory, const QString& relative)
{
    QString root = QFileInfo(directory).canonicalFilePath();
    if (root.isEmpty())
        root = QDir::cleanPath(QFileInfo(directory).absoluteFilePath());
    auto within = [&root](const QString& p) { return p == root || p.startsWith(root == QLatin1String("/") ? root : root + u'/'); };
    QString path = root;
    for (const QString& part : relative.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
        path += (path.endsWith(u'/') ? QString() : QStringLiteral("/")) + part;
        const QFileInfo info(path);
        if (info.isSymLink()) {
            const QString target = info.canonicalFilePath();
            if (target.isEmpty() || !within(target))
                return false;
            path = target;
        } else if (!info.exists()) {
            return true;  // what lies below is made afresh
        }
    }
    return true;
}

bool resolvesInside(const QString& directory, const QString& path)
{
    const auto below = [](const QString& root, const QString& p) {
        return p == root || p.startsWith(root == QLatin1String("/") ? root : root + u'/');
    };
    const QString written = QDir::cleanPath(QFileInfo(directory).absoluteFilePath());
    QString root = QFileInfo(directory).canonicalFilePath();
    if (root.isEmpty())
        root = written;
    char resolved[PATH_MAX];
    if (::realpath(QFile::encodeName(path).constData(), resolved))
        return below(root, QFile::decodeName(resolved));
    // Nothing there to resolve: the path as written must not climb out either.
    const QString lexical = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return below(written, lexical) || below(root, lexical);
}

qint64 fileSystemTime(qint64 modificationTime)
{
    struct tm utc;
    const time_t t = static_cast<time_t>(modificationTime);
    if (!::gmtime_r(&t, &utc))
        return modificationTime;
    utc.tm_isdst = 0;
    // fileModificationTime subtracts the zone's standard offset; this adds it.
    return modificationTime + (modificationTime - static_cast<qint64>(::mktime(&utc)));
}

namespace {

FileWrite writeWhole(const QString& path, const QByteArray& bytes, const OutputFile::Options& options, QString* reason)
{
    try {
        OutputFile out(bytesOf(path), options);
        out.write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        out.commit();
    } catch (const OutputFileError& e) {
        if (reason)
            *reason = QString::fromStdString(e.reason.empty() ? e.message : e.reason);
        return e.kind == OutputFileError::WriteFailed ? FileWrite::WriteFailed : FileWrite::CantCreate;
    }
    return FileWrite::Written;
}

}  // namespace

FileWrite writeWholeFile(const QString& path, const QByteArray& bytes, QString* reason)
{
    return writeWhole(path, bytes, OutputFile::Options(), reason);
}

FileWrite writeOwnFile(const QString& path, const QByteArray& bytes, QString* reason)
{
    OutputFile::Options options;
    options.ownFile = true;
    return writeWhole(path, bytes, options, reason);
}

FileWrite replaceWholeFile(const QString& path, const QByteArray& bytes, QString* reason)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isWritable() || !info.isFile())
        return writeWholeFile(path, bytes, reason);
    // A symbolic link is written through: the file it names is the one replaced.
    const QString target = info.isSymLink() ? info.canonicalFilePath() : info.absoluteFilePath();
    PrivateDirectory beside;
    if (!beside.make(".replace", bytesOf(QFileInfo(target).absolutePath()))) {
        if (reason)
            *reason = QString::fromStdString(beside.errorText());
        return FileWrite::CantCreate;
    }
    const std::string made = beside("new");
    const FileWrite written = writeWholeFile(QFile::decodeName(made.c_str()), bytes, reason);
    if (written != FileWrite::Written)
        return written;
    if (::rename(made.c_str(), bytesOf(target).c_str()) != 0) {
        if (reason)
            *reason = QString::fromLocal8Bit(std::strerror(errno));
        return FileWrite::CantCreate;
    }
    return FileWrite::Written;
}

bool writeFileData(const QString& path, qint64 length, const char* data, bool makeReadOnly, qint64 time)
{
    if (length < 0 || (length > 0 && !data))
        return false;
    try {
        // A file that exists keeps its mode, as truncating it would; a new one is the owner's alone.
        OutputFile::Options options;
        options.newFileMode = S_IRUSR | S_IWUSR;
        OutputFile out(bytesOf(path), options);
        out.write(data, static_cast<std::size_t>(length));
        if (makeReadOnly)
            out.setMode(out.existingMode().value_or(S_IRUSR | S_IWUSR) & ~mode_t(S_IWUSR));
        struct timespec when = {static_cast<time_t>(time), 0};
        out.setTimes(when, when);
        out.commit();
    } catch (const OutputFileError&) {
        return false;
    }
    return true;
}

// ---- compressed packages

namespace {

const char kCompressedHeader[8] = {'\x7A', '\xF4', '\x31', '\xB2', '\x01', '\x00', '\x00', '\x00'};

// Expands a zlib stream that must yield exactly `expected` bytes; nothing beyond them is allocated.
QByteArray inflateBounded(const uchar* data, qsizetype size, quint32 expected)
{
    QByteArray out(static_cast<qsizetype>(expected), Qt::Uninitialized);
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return QByteArray();
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = expected;
    const int rc = inflate(&z, Z_FINISH);
    const bool ok = rc == Z_STREAM_END && z.total_out == expected;
    inflateEnd(&z);
    return ok ? out : QByteArray();
}

}  // namespace

bool isCompressedFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(8) == QByteArray(kCompressedHeader, 8);
}

bool compressFile(const QString& source, const QString& destination)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = in.size();
    if (size <= 0 || size > std::numeric_limits<int>::max())
        return false;
    const QByteArray data = in.read(size);
    in.close();
    if (data.size() != size)
        return false;
    return writeWholeFile(destination, QByteArray(kCompressedHeader, 8) + qCompress(data)) == FileWrite::Written;
}

bool uncompressFile(const QString& source, const QString& destination)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = in.size();
    if (size < 8 || in.read(8) != QByteArray(kCompressedHeader, 8))
        return false;
    // The body is a 4-byte big-endian length and a zlib stream; neither the declared length nor the
    // stream may make us allocate beyond the bound.
    const qint64 bodySize = size - 8;
    if (bodySize < 5 || bodySize > kMaxUncompressedSize)
        return false;
    const QByteArray body = in.read(bodySize);
    in.close();
    if (body.size() != bodySize)
        return false;
    const auto* b = reinterpret_cast<const uchar*>(body.constData());
    const quint32 declared = (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | b[3];
    if (declared == 0 || declared > kMaxUncompressedSize)
        return false;
    const QByteArray expanded = inflateBounded(b + 4, body.size() - 4, declared);
    if (expanded.isEmpty())
        return false;
    return writeWholeFile(destination, expanded) == FileWrite::Written;
}

// ---- processes

QString commandLineText(const QStringList& arguments)
{
    QStringList parts;
    for (QString a : arguments) {
        a.replace(u'"', QLatin1String("\\\""));
        if (a.contains(u' '))
            a = u'"' + a + u'"';
        parts << a;
    }
    return parts.join(u' ');
}

std::vector<std::string> childWords(const QStringList& arguments)
{
    std::vector<std::string> words;
    for (qsizetype i = 0; i < arguments.size(); ++i)
        words.push_back(i == 0 ? bytesOf(arguments[i]) : arguments[i].toLocal8Bit().toStdString());
    return words;
}

int runProcess(const QStringList& arguments, bool wait, const QString& workingDirectory, bool detached)
{
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return -1;
    const std::vector<std::string> words = childWords(arguments);
    ChildOptions options;
    options.workingDirectory = bytesOf(workingDirectory);
    options.newSession = detached;
    ChildProcess child;
    if (!child.start(words, options))
        return -1;
    if (!wait) {
        child.detach();
        return 0;
    }
    return child.wait();
}

QString mailToUrl(const QString& address, const QString& subject, const QString& body)
{
    if (address.isEmpty() || address.startsWith(u'-'))
        return QString();
    return QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address, "@")) +
           QStringLiteral("?subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject)) +
           QStringLiteral("&body=") + QString::fromLatin1(QUrl::toPercentEncoding(body));
}

bool openMailTo(const QString& address, const QString& subject, const QString& body)
{
    const QString url = mailToUrl(address, subject, body);
    if (url.isEmpty())
        return false;
    return runProcess({QStringLiteral("xdg-open"), url}, false, QString(), true) == 0;
}

bool openWebBrowser(const QString& browser, const QString& address)
{
    if (browser.isEmpty() || address.isEmpty() || address.startsWith(u'-'))
        return false;
    return runProcess({browser, address}, false, QString(), true) == 0;
}

// ---- the program and the platform

QString applicationFilePath() { return QFile::decodeName(QByteArray::fromStdString(ownProgramPath())); }

QString applicationDirPath() { return QFileInfo(applicationFilePath()).absolutePath(); }

QString installDirectory()
{
    const QString program = applicationFilePath();
    const qsizetype bin = program.lastIndexOf(QLatin1String("/bin/"));
    return bin < 0 ? program : program.left(bin);
}

QString tempDirectory() { return QFile::decodeName(QByteArray::fromStdString(temporaryDirectory())); }

void sleepMilliseconds(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    struct timespec t {
        milliseconds / 1000, (milliseconds % 1000) * 1000000L
    };
    while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

void beep()
{
    if (::isatty(STDERR_FILENO)) {
        const char bell = '\a';
        [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, &bell, 1);
    }
}

void* loadLibrary(const QString& fileName)
{
    if (!QFileInfo(fileName).isAbsolute())
        return nullptr;
    return ::dlopen(QFile::encodeName(fileName).constData(), RTLD_NOW | RTLD_LOCAL);
}

void* resolveSymbol(void* library, const QString& symbol)
{
    if (!library)
        return nullptr;
    return ::dlsym(library, symbol.toLatin1().constData());
}

bool unloadLibrary(void* library) { return library && ::dlclose(library) == 0; }

// ---- small services

QString decodeFileText(const char* bytes, std::size_t size, TextEncoding* encoding)
{
    if (!isValidUtf8(bytes, size)) {
        if (encoding)
            *encoding = TextEncoding::Latin1;
        return QString::fromLatin1(bytes, qsizetype(size));
    }
    const std::size_t mark = utf8ByteOrderMarkLength(bytes, size);
    if (encoding)
        *encoding = mark ? TextEncoding::Utf8WithMark : TextEncoding::Utf8;
    QString text(qsizetype(size - mark), Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    text.truncate(decodeValidUtf8(reinterpret_cast<const unsigned char*>(bytes) + mark, size - mark, out) - out);
    return text;
}

QString decodeFileText(const QByteArray& bytes) { return decodeFileText(bytes.constData(), std::size_t(bytes.size())); }

QString solutionSessionFile(const QString& solutionFile)
{
    const QFileInfo info(solutionFile);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".kvs");
}

bool readWholeFile(const QString& path, QByteArray& bytes, qint64 limit, QString* reason)
{
    std::string read;
    InputError error;
    if (!readRegularFile(QFile::encodeName(path).toStdString(), read, &error, uint64_t(std::max<qint64>(limit, 0)))) {
        if (reason)
            *reason = QString::fromLocal8Bit(error.reason());
        return false;
    }
    bytes = QByteArray::fromStdString(read);
    return true;
}

bool readScriptFile(const QString& path, QString& text, QString* reason)
{
    QByteArray bytes;
    if (!readWholeFile(path, bytes, kMaxScriptFile, reason))
        return false;
    text = decodeFileText(bytes);
    return true;
}

QString formatFileDateTime(const QDateTime& time)
{
    if (!time.isValid())
        return QStringLiteral("(not available)");
    const QDate d = time.date();
    const QTime t = time.time();
    return QString::asprintf("%02d/%02d/%02d %02d:%02d", d.day(), d.month(), d.year(), t.hour(), t.minute());
}

QString xmlDocTypeName(const QString& fileName)
{
    QByteArray bytes;
    if (!readWholeFile(fileName, bytes, kMaxXmlFile))
        return QString();
    QXmlStreamReader r(bytes);
    r.setNamespaceProcessing(false);
    QString name = QStringLiteral("");
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::DTD)
            name = r.dtdName().toString();
    }
    return r.hasError() ? QString() : name;
}

bool isAncestorOf(const QObject* object, const QObject* ancestor)
{
    for (const QObject* o = object; o; o = o->parent())
        if (o == ancestor)
            return true;
    return false;
}
