/*
 * Installs, removes and checks items made of files: whole archives, fixed tables of single files,
 * and files that are only ever removed. Removal follows one pattern: test that the path is reached
 * through real folders, note its folder, delete the file with the user's consent on errors, and
 * after the loop prune the folders left empty, no higher than the destination. Archive items also
 * keep a stamp of size and modification time for each file they place, so a later removal can tell
 * their own files from ones changed since. The helpers at the top serve all three kinds.
 */
#include "installer/installfileitems.h"

#include "core/qt/fileutil.h"
#include "installer/archive.h"
#include "installer/installapplication.h"
#include "installer/installexceptions.h"
#include "installer/installmacros.h"
#include "installer/installquestions.h"
#include "installer/installsystem.h"
#include "installer/installwizard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>

namespace {

QByteArray bytesOf(const QString& path) { return QFile::encodeName(path); }

QString parentOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // "/opt/x" gives "/opt". A path directly below the root, or one without a slash, gives "/", so
    // loops that climb with this must have their own stop.
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

bool exists(const QString& path)
{
    struct stat st;
    return ::lstat(bytesOf(path).constData(), &st) == 0;
}

// Expanded afresh on each call, so it follows the current value of $(DestDir).
QString destinationBoundary() { return QDir::cleanPath(expandMacros(QStringLiteral("$(DestDir)"))); }

// Progress counts are ints: very large archives count in KiB.
int progressUnit(qint64 total) { return total > INT_MAX ? 1024 : 1; }

}  // namespace

// ---- folders and deleting

void FolderCollector::add(const QString& filePath)
{
    // Cleaning the path gives different spellings of one folder the same key, so it is listed once
    // however many files it holds.
    const QString folder = QDir::cleanPath(QFileInfo(filePath).absolutePath());
    if (known_.contains(folder))
        return;
    known_.insert(folder);
    // Before the first entry shorter than it: the list stays longest first, in arrival order.
    const auto at = std::upper_bound(folders_.begin(), folders_.end(), folder, [](const QString& a, const QString& b) {
        return a.size() > b.size();
    });
    // A subfolder's path is longer than its parent's, so longest first means children are tried
    // before parents: "/d/a/b" comes ahead of "/d/a", which can then be empty when its turn comes.
    folders_.insert(at, folder);
}

void FolderCollector::prune(const QString& boundary) const
{
    for (const QString& folder : folders_)
        pruneEmptyFolders(folder, boundary);
}

void FolderCollector::pruneFromExisting(const QString& boundary) const
{
    const QString b = QDir::cleanPath(boundary);
    for (QString folder : folders_) {
        // rmdir on a missing folder fails and would end the climb at once, so start from the
        // nearest ancestor that exists. With boundary /opt/k and /opt/k/a/b already gone, pruning
        // begins at /opt/k/a. The climb stops at the boundary at the latest.
        while (!exists(folder) && folder != b && folder.startsWith(b + QLatin1Char('/')))
            folder = parentOf(folder);
        pruneEmptyFolders(folder, b);
    }
}

void pruneEmptyFolders(const QString& folder, const QString& boundary)
{
    const QString b = QDir::cleanPath(boundary);
    // Without a usable boundary nothing is removed; an unset destination must not turn into a
    // climb through the whole file system.
    if (b.isEmpty() || b == QLatin1String("/"))
        return;
    QString f = QDir::cleanPath(folder);
    // The added slash keeps neighbours out: /opt/kelvane2 starts with /opt/kelvane but does not
    // lie below it. The boundary folder itself is tried too, as the last one.
    while (f == b || f.startsWith(b + QLatin1Char('/'))) {
        // rmdir takes only an empty folder, never a link or what it names.
        if (::rmdir(bytesOf(f).constData()) != 0 || f == b)
            return;
        f = parentOf(f);
    }
}

// Splits the folder into a base that is taken as given and a prefix whose parts get checked. With
// destination /opt/k, the folder /opt/k/bin gives base "/opt/k" and prefix "bin/", so bin is
// tested as well. A folder elsewhere becomes the base itself, with an empty prefix.
InsideCheck::InsideCheck(const QString& folder)
{
    const QString f = QDir::cleanPath(folder);
    const QString boundary = destinationBoundary();
    if (boundary.size() > 1 && (f == boundary || f.startsWith(boundary + QLatin1Char('/')))) {
        base_ = bytesOf(boundary);
        if (f != boundary)
            prefix_ = f.mid(boundary.size() + 1) + QLatin1Char('/');
    } else {
        base_ = bytesOf(f);
    }
}

// Tests each folder on the way to the name, from the top down: "bin/x/y.txt" checks "bin" and then
// "bin/x". The last part is not tested, because unlink removes a link itself and not what it
// names.
bool InsideCheck::operator()(const QString& relative)
{
    const QByteArray name = bytesOf(prefix_ + relative);
    for (qsizetype slash = name.indexOf('/'); slash >= 0; slash = name.indexOf('/', slash + 1)) {
        const QByteArray part = name.left(slash);
        // Folders found real are remembered, which spares an lstat per folder for each further
        // file. The answers hold for the life of the object, so use one per walk and do not keep
        // it longer.
        if (realFolders_.contains(part))
            continue;
        struct stat st;
        if (::lstat((base_ + '/' + part).constData(), &st) != 0)
            return true;  // nothing there: nothing to delete through it either
        // lstat does not follow links, so a link to a folder fails this test as a plain file does.
        // Deleting through it would reach files outside the destination.
        if (!S_ISDIR(st.st_mode))
            return false;
        realFolders_.insert(part);
    }
    return true;
}

// The form for a single path: "/opt/k/bin/x" is split into the folder "/opt/k/bin" and the name
// "x". For many files below one folder, a shared InsideCheck saves repeated lookups.
bool reachedInside(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    return InsideCheck(parentOf(clean))(clean.mid(clean.lastIndexOf(QLatin1Char('/')) + 1));
}

// Gives no stamp for a missing path, a link or a folder. An empty result compares unequal to any
// recorded stamp, so callers can test for "missing or changed" with one comparison.
std::optional<FileStamp> stampOf(const QString& path)
{
    struct stat st;
    if (::lstat(bytesOf(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileStamp{qint64(st.st_size), qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec)};
}

void deleteWithConsent(const QString& path)
{
    using B = InstallCheckMessageBox;
    const QByteArray bytes = bytesOf(path);
    for (;;) {
        // unlink takes a file or a link itself, never a folder; nothing there is nothing to do.
        if (::unlink(bytes.constData()) == 0 || errno == ENOENT || errno == EISDIR || errno == ENOTDIR)
            return;
        // Saved at once, because building the message and running the box can overwrite errno.
        const int error = errno;
        switch (messageBox(QStringLiteral("Cannot remove ") + QFileInfo(path).fileName(),
                           QStringLiteral("The file ") + path.toHtmlEscaped() + QStringLiteral(" cannot be removed (") +
                               installsystem::errorText(error).toHtmlEscaped() +
                               QStringLiteral("), please check that it is not in use.<p>Click Retry to remove file, "
                                              "Ignore to skip the file or Cancel to terminate installation."),
                           B::Retry | B::Ignore | B::Cancel, B::Retry)) {
        case B::Retry:
            // Applies to the enclosing for loop, not to the switch, so the unlink is tried again.
            continue;
        case B::Cancel:
            throw InstallUserCancelException();
        default:  // Ignore, or the box closed
            return;
        }
    }
}

// ---- archives

InstallArchiveConfigurationItem::InstallArchiveConfigurationItem(const QString& archiveName, const QString& filter,
                                                                 const QString& destination,
                                                                 InstallConfigurationItem* parent, const QString& name,
                                                                 const QString& description, int level, bool visible,
                                                                 int osMask, int flags)
    : InstallConfigurationItem(parent, name, description, level, visible, osMask),
      archiveName_(archiveName),
      filter_(filter),
      destination_(destination),
      flags_(flags)
{
}

// Names that fail isSafeMemberName are dropped without a message. The list counts as known even
// when it ends up empty, so checkItemInstalled() will not open the archive again.
void InstallArchiveConfigurationItem::setFiles(const QStringList& files)
{
    files_.clear();
    for (const QString& f : files)
        if (isSafeMemberName(f))
            files_ << f;
    filesKnown_ = true;
}

QStringList InstallArchiveConfigurationItem::written() const
{
    QStringList entries;
    // One line per file, as size, seconds, nanoseconds and name: 1200 bytes, 17 s and 5 ns for
    // bin/a give "1200 17.000000005 bin/a". The name comes last because it may contain spaces, and
    // because a "%1" inside it would otherwise be replaced by a later arg().
    for (auto it = written_.begin(); it != written_.end(); ++it)
        entries << QStringLiteral("%1 %2.%3 %4")
                       .arg(it->size)
                       .arg(it->seconds)
                       .arg(it->nanoseconds, 9, 10, QLatin1Char('0'))
                       .arg(it.key());
    return entries;
}

void InstallArchiveConfigurationItem::setWritten(const QStringList& entries)
{
    written_.clear();
    // Must accept what written() produces. Eighteen digits fit a qint64 without overflow, the nine
    // fixed digits are the padded nanoseconds, and the dot option admits names with a line break.
    static const QRegularExpression entry(QStringLiteral("^(\\d{1,18}) (-?\\d{1,18})\\.(\\d{9}) (.+)$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    for (const QString& e : entries) {
        const QRegularExpressionMatch m = entry.match(e);
        // A malformed line or unsafe name is skipped alone; its file is then not on record, and
        // removal leaves it in place.
        if (!m.hasMatch() || !isSafeMemberName(m.captured(4)))
            continue;
        written_.insert(m.captured(4), FileStamp{m.captured(1).toLongLong(), m.captured(2).toLongLong(),
                                                 m.captured(3).toLongLong()});
    }
    // Set even for an empty list, which then means "nothing placed": removal deletes nothing
    // instead of falling back to the member list.
    writtenKnown_ = true;
}

QStringList InstallArchiveConfigurationItem::membersOf(Archive& archive) const
{
    QStringList members = archive.fileList();
    if (!filter_.isEmpty()) {
        // The pattern is searched for anywhere in the name; a filter that should match whole names
        // must carry its own anchors.
        const QRegularExpression select(filter_);
        members.removeIf([&select](const QString& m) { return !select.match(m).hasMatch(); });
    }
    return members;
}

void InstallArchiveConfigurationItem::installItem()
{
    if (!(flags_ & extractOnInstall))
        return;
    const QString path = locateFile(archiveName_);
    std::unique_ptr<Archive> archive(openArchive(path));
    if (!archive)
        throw InstallException(QStringLiteral("Cannot open archive ") + path);
    // Has to come before the total is computed and the extraction starts, since both work on the
    // filtered files_.
    setFiles(membersOf(*archive));
    const qint64 total = archive->totalSize(files_);
    const int unit = progressUnit(total);
    emit progress(0);
    // The total and each report must be divided by the same unit. A total of 3221225472 bytes
    // exceeds INT_MAX, so it counts in KiB and gives 3145728 steps.
    emit totalSteps(std::max<qint64>(total / unit, 2));
    connect(archive.get(), &Archive::extractedFile, this, [this, unit](qint64 done) { emit progress(int(done / unit)); });
    connect(archive.get(), &Archive::extractingFile, this, [this](const QString& name) { emit progress(name); });
    // What an earlier run placed and is still as it left it stays this item's; what this run places
    // is recorded as it lands, so that a run cut short still knows its files.
    const QString destination = expandMacros(destination_);
    // Must run before extraction, while the disk still shows the earlier state. A file that is
    // gone or has changed loses its record here, and erase() returns the next iterator so the loop
    // can go on.
    for (auto it = written_.begin(); it != written_.end();)
        it = stampOf(destination + QLatin1Char('/') + it.key()) == *it ? std::next(it) : written_.erase(it);
    writtenKnown_ = true;
    connect(archive.get(), &Archive::memberPlaced, this, [this](const QString& name, const QString& target) {
        if (const std::optional<FileStamp> stamp = stampOf(target))
            written_.insert(name, *stamp);
        else
            written_.remove(name);  // a link: what it names is not ours
    });
    // Comes after the connections, because the handlers above report progress and record each file
    // while this call runs.
    archive->extract(files_, destination);
}

// Walks a copy of the recorded names, which allows entries to be taken out of written_ during the
// loop. A file whose stamp no longer matches is left on disk but dropped from the record.
void InstallArchiveConfigurationItem::uninstallItem()
{
    if (!(flags_ & removeOnUninstall))
        return;
    // The members this item placed, when it knows them; a state file of an older installer lists
    // only the members.
    const QStringList entries = writtenKnown_ ? written_.keys() : files_;
    emit progress(0);
    emit totalSteps(std::max<qsizetype>(entries.size(), 2));
    const QString destination = expandMacros(destination_);
    FolderCollector folders;
    InsideCheck inside(destination);
    int done = 0;
    for (const QString& entry : entries) {
        // What the list names below the destination, reached through real folders only, and
        // still the file that was placed there.
        const QString path = destination + QLatin1Char('/') + entry;
        // The name is judged before the disk is touched, then the folders leading to it, then the
        // file's stamp. Without a record, the stamp test is passed over and the member list alone
        // decides.
        if (isSafeMemberName(entry) && inside(entry) &&
            (!writtenKnown_ || stampOf(path) == written_.value(entry))) {
            folders.add(path);
            deleteWithConsent(path);
        }
        // A file left in place (Ignore) stays on record for a later removal.
        if (writtenKnown_ && stampOf(path) != written_.value(entry))
            written_.remove(entry);
        // Counts skipped entries too, so the bar still reaches its total.
        emit progress(++done);
        // Placed after the record is updated, so a run that ends here leaves written_ in step with
        // the files handled so far.
        InstallApplication::checkShutdown();
    }
    // Waits until the loop is done, as a folder can be removed only after its last file has gone.
    folders.prune(destinationBoundary());
}

void InstallArchiveConfigurationItem::checkItemInstalled()
{
    // Without a stored list the archive itself has to be found and opened, so a mere check can
    // fail with an exception here.
    if (!filesKnown_) {
        const QString path = locateFile(archiveName_);
        std::unique_ptr<Archive> archive(openArchive(path));
        if (!archive)
            throw InstallException(QStringLiteral("Cannot open archive ") + path);
        setFiles(membersOf(*archive));
    }
    const QByteArray destination = bytesOf(expandMacros(destination_)) + '/';
    qsizetype present = 0;
    for (const QString& entry : std::as_const(files_)) {
        struct stat st;
        if (::lstat((destination + bytesOf(entry)).constData(), &st) == 0)
            ++present;
    }
    // Counts presence alone, not contents: 3 of 5 members is partial. An empty list gives 0 == 0
    // and so counts as fully installed.
    setInstalled(present == files_.size() ? fullyInstalled : present > 0 ? partiallyInstalled : notInstalled);
}

// ---- single files

InstallFilesConfigurationItem::InstallFilesConfigurationItem(const InstallFileEntry* table,
                                                             InstallConfigurationItem* parent, const QString& name,
                                                             const QString& description, int level, bool visible,
                                                             int osMask)
    : InstallConfigurationItem(parent, name, description, level, visible, osMask), table_(table)
{
    // The table is kept by pointer and not copied: it must outlive the item and end with a row
    // whose source is null, or this loop runs past its end.
    while (table_[rows_].source)
        ++rows_;
}

void InstallFilesConfigurationItem::installItem()
{
    emit totalSteps(std::max(rows_, 2));
    for (int i = 0; i < rows_; ++i) {
        emit progress(i);
        const InstallFileEntry& row = table_[i];
        if (row.flags & InstallFileEntry::noInstall)
            continue;
        const QString source = locateFile(QLatin1String(row.source));
        const QString target = expandMacros(QLatin1String(row.target));
        const QFileInfo info(source);
        // Decided from the source's time and size against the target. A refusal skips this row and
        // the rest of the table goes on.
        if (!mayOverwrite(info.lastModified(), info.size(), target))
            continue;
        const QString folder = QFileInfo(target).absolutePath();
        if (!makePath(QDir(folder)))
            throw InstallException(QStringLiteral("Cannot create folder ") + folder + QStringLiteral(": ") +
                                   installsystem::errorText(errno));
        QString reason;
        if (!copyFile(source, target, &reason))
            throw InstallException(QStringLiteral("Cannot copy file ") + source + QStringLiteral(" to ") + target +
                                   (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
    }
}

void InstallFilesConfigurationItem::uninstallItem()
{
    emit totalSteps(std::max(rows_, 2));
    FolderCollector folders;
    for (int i = 0; i < rows_; ++i) {
        emit progress(i);
        const InstallFileEntry& row = table_[i];
        if (row.flags & InstallFileEntry::noUninstall)
            continue;
        const QString target = expandMacros(QLatin1String(row.target));
        // Rows have no stamps, so apart from this test on the folders the target is deleted
        // whatever it now contains.
        if (!reachedInside(target))
            continue;
        folders.add(target);
        deleteWithConsent(target);
    }
    folders.prune(destinationBoundary());
}

void InstallFilesConfigurationItem::checkItemInstalled()
{
    int present = 0;
    for (int i = 0; i < rows_; ++i)
        present += exists(expandMacros(QLatin1String(table_[i].target))) ? 1 : 0;
    // Each row counts, including those marked noInstall, so a table with such a row is complete
    // only if that file is there as well.
    setInstalled(present == rows_ ? fullyInstalled : present > 0 ? partiallyInstalled : notInstalled);
}

// ---- files made later

InstallFileRemovalConfigurationItem::InstallFileRemovalConfigurationItem(InstallConfigurationItem* parent,
                                                                         const QString& name,
                                                                         const QString& description, int level,
                                                                         bool visible)
    : InstallConfigurationItem(parent, name, description, level, visible, -1)
{
}

void InstallFileRemovalConfigurationItem::uninstallItem()
{
    emit progress(0);
    emit totalSteps(std::max<qsizetype>(paths_.size(), 2));
    FolderCollector folders;
    int done = 0;
    for (const QString& p : std::as_const(paths_)) {
        const QString path = expandMacros(p);
        if (reachedInside(path)) {
            // Noted even if the file does not exist, so its folder still gets pruned when other
            // items have emptied it.
            folders.add(path);
            deleteWithConsent(path);
        }
        emit progress(++done);
    }
    // The folder may have been removed already, for instance html once its archive's files were
    // deleted, so pruning starts from the nearest folder that still exists.
    folders.pruneFromExisting(destinationBoundary());
}
