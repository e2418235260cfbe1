#include "installer/archive.h"

#include "core/qt/fileutil.h"
#include "installer/installapplication.h"
#include "installer/installexceptions.h"
#include "installer/installquestions.h"
#include "installer/installsystem.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace {

QByteArray bytesOf(const QString& path) { return QFile::encodeName(path); }

// The members below `folder` (bytes of its path), each named by `prefix` and its path below,
// with their sizes.
void listMembers(const QByteArray& folder, const QString& prefix, QStringList& out, QHash<QString, qint64>& sizes)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    QStringList names;
    while (const struct dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.')  // ".", ".." and hidden entries
            continue;
        names << QFile::decodeName(e->d_name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    for (const QString& name : names) {
        const QByteArray path = folder + '/' + bytesOf(name);
        struct stat st;
        if (::lstat(path.constData(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            listMembers(path, prefix + name + QLatin1Char('/'), out, sizes);
        } else if (S_ISREG(st.st_mode) ||
                   (S_ISLNK(st.st_mode) && ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode))) {
            out << prefix + name;
            sizes.insert(out.last(), qint64(st.st_size));
        }
    }
}

qint64 sizeOf(const QString& path)
{
    struct stat st;
    return ::stat(bytesOf(path).constData(), &st) == 0 ? qint64(st.st_size) : 0;
}

}  // namespace

bool isSafeMemberName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QChar(0)))
        return false;
    for (const QStringView part : QStringView(name).split(QLatin1Char('/')))
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return true;
}

void Archive::extract(const QStringList&, const QString&) { emit extractingArchive(archivePath); }

qint64 Archive::copyMember(const QString& name, const QString& source, const QString& target, qint64 knownSize)
{
    const QString folder = QFileInfo(target).absolutePath();
    if (folder != lastFolder_) {
        struct stat there;
        freshFolder_ = ::stat(bytesOf(folder).constData(), &there) != 0;
        if (!makePath(QDir(folder)))
            throw InstallException(QStringLiteral("Cannot create folder ") + folder + QStringLiteral(": ") +
                                   installsystem::errorText(errno));
        lastFolder_ = folder;
    }
    // A folder made just now holds nothing to ask about.
    qint64 size = knownSize;
    if (!freshFolder_ || size < 0) {
        struct stat st;
        if (::stat(bytesOf(source).constData(), &st) != 0)
            throw InstallException(QStringLiteral("Cannot copy file ") + source + QStringLiteral(": ") +
                                   installsystem::errorText(errno));
        size = qint64(st.st_size);
        const qint64 modifiedMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
        if (!freshFolder_) {
            // A file of the medium's size and time (as the overwrite question compares them) is
            // the member already there, and ours as much as a copy would be.
            struct stat there;
            if (::lstat(bytesOf(target).constData(), &there) == 0 && S_ISREG(there.st_mode) &&
                qint64(there.st_size) == size &&
                qint64(there.st_mtim.tv_sec) * 1000 + there.st_mtim.tv_nsec / 1000000 == modifiedMs) {
                emit memberPlaced(name, target);
                return size;
            }
            if (!mayOverwrite(QDateTime::fromMSecsSinceEpoch(modifiedMs), size, target))
                return size;
        }
    }
    // The target is a file's path: a folder there is refused, not copied into.
    char unused[1];
    std::string reason;
    if (!copyFileWithAttributes(bytesOf(source).constData(), unused, sizeof unused, bytesOf(target).constData(), &reason))
        throw InstallException(QStringLiteral("Cannot copy file ") + source + QStringLiteral(" to ") + folder +
                               (reason.empty() ? QString() : QStringLiteral(": ") + QString::fromLocal8Bit(reason.c_str())));
    emit memberPlaced(name, target);
    return size;
}

QStringList FileSystemArchive::fileList()
{
    QStringList members;
    sizes_.clear();
    listMembers(bytesOf(archivePath), QString(), members, sizes_);
    return members;
}

qint64 FileSystemArchive::sizeOf(const QString& name) const
{
    const auto known = sizes_.constFind(name);
    return known != sizes_.constEnd() ? *known : ::sizeOf(archivePath + QLatin1Char('/') + name);
}

qint64 FileSystemArchive::totalSize(const QStringList& names)
{
    qint64 total = 0;
    for (const QString& name : names)
        total += sizeOf(name);
    return total;
}

void FileSystemArchive::extract(const QStringList& names, const QString& destination)
{
    emit extractingArchive(archivePath);
    const QString root = QFileInfo(destination).absoluteFilePath();
    lastFolder_.clear();
    qint64 done = 0;
    for (const QString& name : names) {
        if (!isSafeMemberName(name))
            continue;
        const QString source = archivePath + QLatin1Char('/') + name;
        emit extractingFile(name);
        const auto known = sizes_.constFind(name);
        done += copyMember(name, source, root + QLatin1Char('/') + name, known != sizes_.constEnd() ? *known : -1);
        emit extractedFile(done);
        // Cancel, once confirmed, takes effect between two files.
        InstallApplication::checkShutdown();
    }
}

QStringList SingleFileArchive::fileList() { return {QFileInfo(archivePath).fileName()}; }

qint64 SingleFileArchive::totalSize(const QStringList&) { return sizeOf(archivePath); }

void SingleFileArchive::extract(const QStringList&, const QString& destination)
{
    emit extractingArchive(archivePath);
    lastFolder_.clear();
    emit extractingFile(archivePath);
    const QString name = QFileInfo(archivePath).fileName();
    emit extractedFile(
        copyMember(name, archivePath, QFileInfo(destination).absoluteFilePath() + QLatin1Char('/') + name));
}

Archive* openArchive(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return nullptr;
    if (info.isDir())
        return new FileSystemArchive(path);
    return new SingleFileArchive(path);
}
