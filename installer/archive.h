#pragma once
// Where an archive item takes its files from. There is no container format: an archive is a folder
// of the installation medium, whose files are its members, or a single file, its own only member.
//
// A folder's members are its regular files (and links to regular files) at any depth, named by
// their path below it with "/" separators, sorted by name without regard to case within each
// folder; hidden entries are not members and a link to a folder is not entered, so a medium with a
// link loop lists every file once. Extraction asks mayOverwrite for each member and copies through
// the one file writer, keeping times and modes.
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class Archive : public QObject {
    Q_OBJECT
public:
    explicit Archive(const QString& path) : archivePath(path) {}

    virtual QStringList fileList() = 0;
    // Throws InstallException ("Cannot create folder ", "Cannot copy file ") and whatever the
    // overwrite question throws; members copied before stay.
    virtual void extract(const QStringList& names, const QString& destination);
    virtual qint64 totalSize(const QStringList& names) = 0;

    const QString archivePath;

signals:
    void extractingArchive(const QString& path);
    void extractingFile(const QString& name);
    void extractedFile(qint64 bytesDone);
    // The member is at `target` as the medium has it: copied now, or found there already with the
    // medium's size and time. Not sent for one the user chose to keep or that could not be copied.
    void memberPlaced(const QString& name, const QString& target);

protected:
    // Copies member `name` to `target` when the overwrite question allows it; the member's size
    // (`knownSize` when the caller has it: a member copied into a new folder needs no look).
    qint64 copyMember(const QString& name, const QString& source, const QString& target, qint64 knownSize = -1);
    QString lastFolder_;        // the folder made last: members come folder by folder
    bool freshFolder_ = false;  // and it did not exist before
};

class FileSystemArchive : public Archive {
    Q_OBJECT
public:
    using Archive::Archive;
    QStringList fileList() override;
    void extract(const QStringList& names, const QString& destination) override;
    qint64 totalSize(const QStringList& names) override;

private:
    qint64 sizeOf(const QString& name) const;

    QHash<QString, qint64> sizes_;  // what the listing saw of each member
};

class SingleFileArchive : public Archive {
    Q_OBJECT
public:
    using Archive::Archive;
    QStringList fileList() override;
    void extract(const QStringList& names, const QString& destination) override;
    qint64 totalSize(const QStringList& names) override;
};

// A new archive for the path (the caller deletes it), or null when nothing is there.
Archive* openArchive(const QString& path);

// A member name we act on: relative, without "..", "." or empty components.
bool isSafeMemberName(const QString& name);
