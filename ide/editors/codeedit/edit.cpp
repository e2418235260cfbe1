#include "ide/editors/codeedit/edit.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/base/outputfile.h"
#include "core/widgets/messageboxes.h"

namespace {

int backupDepth = 1;

std::string bytesOf(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The former file under a private name beside its first backup: a second link to it where the file
// system allows, else a copy. Empty when there is no former file or it cannot be kept.
std::string keepPrevious(const std::string& target, const QString& backup)
{
    // Only a regular file has a former version worth keeping (a device or a FIFO is written in place).
    struct stat st;
    if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    const QString dir = QFileInfo(backup).absolutePath();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name =
            dir + QStringLiteral("/.kv-previous-%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        const std::string keep = bytesOf(name);
        // Followed: a symbolic link is kept as the file it names.
        if (::linkat(AT_FDCWD, target.c_str(), AT_FDCWD, keep.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return keep;
        if (errno == EEXIST)
            continue;
        // Another file system, or links refused: the former file is copied instead.
        if (::access(keep.c_str(), F_OK) != 0 && copyFile(QFile::decodeName(target.c_str()), name))
            return keep;
        return {};
    }
    return {};
}

void rotateBackups(const Path& file, int depth, const std::string& previous)
{
    auto name = [&file](int n) { return bytesOf(Edit::backupFileName(n, file).nativePath()); };
    // Failures are not reported: a backup that cannot move stays, and the others still shift.
    (void)::unlink(name(depth).c_str());
    for (int n = depth - 1; n >= 1; --n)
        if (::access(name(n).c_str(), F_OK) == 0)
            (void)::rename(name(n).c_str(), name(n + 1).c_str());
    if (::rename(previous.c_str(), name(1).c_str()) != 0)
        (void)::unlink(previous.c_str());
}

}  // namespace

void Edit::setBackupFileDepth(int depth) { backupDepth = depth; }
int Edit::backupFileDepth() { return backupDepth; }

Path Edit::backupFileName(int n, const Path& file)
{
    return Path(file.nativePath() + (n == 1 ? QStringLiteral(".bak") : QStringLiteral(".bak.%1").arg(n)));
}

FileWrite Edit::writeWithBackups(const Path& file, const std::function<void(OutputFile&)>& write, QString* reason)
{
    const std::string target = bytesOf(file.nativePath());
    std::string previous;
    try {
        OutputFile out(target);
        write(out);
        if (backupDepth > 0)
            previous = keepPrevious(target, backupFileName(1, file).nativePath());
        out.commit();
    } catch (const OutputFileError& e) {
        if (!previous.empty())
            (void)::unlink(previous.c_str());
        if (reason)
            *reason = QString::fromLocal8Bit(e.reason.c_str());
        return e.kind == OutputFileError::WriteFailed ? FileWrite::WriteFailed : FileWrite::CantCreate;
    }
    if (!previous.empty())
        rotateBackups(file, backupDepth, previous);
    return FileWrite::Written;
}

bool Edit::fileExists(const Path& file) { return !file.isEmpty() && QFileInfo::exists(file.nativePath()); }

bool Edit::fileWritable(const Path& file)
{
    return !file.isEmpty() && ::access(bytesOf(file.nativePath()).c_str(), W_OK) == 0;
}

void Edit::updateReadOnlyState()
{
    const Path file = fileName();
    if (!fileExists(file))
        return;
    setDocumentState(fileWritable(file) ? Editable : ReadOnlyFile, false);
}

int Edit::querySave()
{
    if (!isModified())
        return 1;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Save"),
                    QStringLiteral("Do you want to save the changes made to %1?").arg(fileName().nativePath()),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (runMessageBox(box)) {
    case QMessageBox::Yes:
        return save() ? 1 : -1;
    case QMessageBox::No:
        return 0;
    default:
        return -1;
    }
}
