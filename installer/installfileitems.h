#pragma once
// The items that put files on the machine and take them off again: archives extracted into a
// folder (their members remembered in the state file), a fixed table of single files, and a list of
// files that come into being later and are deleted on removal.
//
// Removal deletes only what the item names below its own folder, never through a link: every
// folder from the destination folder ($(DestDir)) down to the file must be a real one. It prunes the
// folders it emptied no higher than the destination folder. An archive item removes only the members
// it put there itself, each recorded with its size and time when it was placed: one the user chose
// to keep, or one changed since, stays.
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

#include "installer/installitem.h"

// Folders of deleted files, to be pruned deepest first.
class FolderCollector {
public:
    // Enters the folder that holds the file (once; longer paths before shorter ones).
    void add(const QString& filePath);
    const QStringList& folders() const { return folders_; }
    // Prunes each folder and its parents while they are empty, no higher than `boundary`.
    void prune(const QString& boundary) const;
    // As prune(), starting from each folder's nearest existing ancestor.
    void pruneFromExisting(const QString& boundary) const;

private:
    QStringList folders_;
    QSet<QString> known_;
};

// Deletes empty folders from `folder` upwards; stops at the first that is not empty or not there, and
// never goes above `boundary` (which goes too when it empties). Nothing happens outside it.
void pruneEmptyFolders(const QString& folder, const QString& boundary);
// Whether names below `folder` are reached through real folders only, no link on the way: from the
// destination folder ($(DestDir)) when `folder` lies in it (so `folder` itself and those between
// count too), else from `folder`. Each folder on the way is looked at once.
class InsideCheck {
public:
    explicit InsideCheck(const QString& folder);
    bool operator()(const QString& relative);

private:
    QByteArray base_;
    QString prefix_;  // `folder` below the base, with a "/" after it; empty when it is the base
    QSet<QByteArray> realFolders_;
};
// The same for one file's path.
bool reachedInside(const QString& path);
// Deletes a file (a link itself, never what it names), asking Retry, Ignore or Cancel while it
// cannot be deleted; a path that does not exist or is a folder is passed over.
void deleteWithConsent(const QString& path);

// A file as it was when the installer placed it.
struct FileStamp {
    qint64 size = 0;
    qint64 seconds = 0;      // modification time
    qint64 nanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};
// The stamp of a regular file itself (not what a link names); none for anything else.
std::optional<FileStamp> stampOf(const QString& path);

class InstallArchiveConfigurationItem : public InstallConfigurationItem {
    Q_OBJECT
    Q_PROPERTY(QStringList files READ files WRITE setFiles STORED true)
    // The members this item placed, one "size seconds.nanoseconds name" each. A state file without
    // it (older ones) leaves removal to the member list, as before.
    Q_PROPERTY(QStringList written READ written WRITE setWritten STORED true)
public:
    enum Flags { extractOnInstall = 1, removeOnUninstall = 2 };

    InstallArchiveConfigurationItem(const QString& archiveName, const QString& filter, const QString& destination,
                                    InstallConfigurationItem* parent, const QString& name,
                                    const QString& description, int level = 0, bool visible = true,
                                    int osMask = -1, int flags = extractOnInstall | removeOnUninstall);

    QStringList files() const { return files_; }
    // Names that are absolute or climb out (".." and the like) are refused.
    void setFiles(const QStringList& files);
    bool filesKnown() const { return filesKnown_; }
    QStringList written() const;
    // Entries that do not parse, or whose names are refused as setFiles refuses them, are dropped.
    void setWritten(const QStringList& entries);
    const QMap<QString, FileStamp>& writtenMembers() const { return written_; }
    bool writtenKnown() const { return writtenKnown_; }
    const QString& archiveName() const { return archiveName_; }
    const QString& destination() const { return destination_; }

protected:
    void installItem() override;
    void uninstallItem() override;
    void checkItemInstalled() override;

private:
    QStringList membersOf(class Archive& archive) const;

    QStringList files_;
    QMap<QString, FileStamp> written_;
    QString archiveName_;
    QString filter_;
    QString destination_;
    int flags_;
    bool filesKnown_ = false;
    bool writtenKnown_ = false;
};

struct InstallFileEntry {
    enum Flags { noInstall = 1, noUninstall = 2 };
    const char* source;  // with macros; null ends the table
    const char* target;  // the full path of the file made
    int flags;
};

class InstallFilesConfigurationItem : public InstallConfigurationItem {
    Q_OBJECT
public:
    InstallFilesConfigurationItem(const InstallFileEntry* table, InstallConfigurationItem* parent, const QString& name,
                                  const QString& description, int level = 0, bool visible = true, int osMask = -1);
    const InstallFileEntry* table() const { return table_; }
    int rowCount() const { return rows_; }

protected:
    void installItem() override;
    void uninstallItem() override;
    void checkItemInstalled() override;

private:
    const InstallFileEntry* table_;
    int rows_ = 0;
};

class InstallFileRemovalConfigurationItem : public InstallConfigurationItem {
    Q_OBJECT
public:
    InstallFileRemovalConfigurationItem(InstallConfigurationItem* parent, const QString& name,
                                        const QString& description, int level = 0, bool visible = true);
    void addPath(const QString& path) { paths_ << path; }
    const QStringList& paths() const { return paths_; }

protected:
    void uninstallItem() override;

private:
    QStringList paths_;
};
