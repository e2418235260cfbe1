// The package member step: a staged file kept as a member of a compressed package. The package is
// rewritten whole when the member is missing or older than the file, through work files made
// beside it, so a failure leaves the old package as it was.
#include "buildsystem/standardbuildsystem.h"

#include "project/builder.h"

#include "core/base/inputfile.h"
#include "core/qt/fileutil.h"
#include "objformat/archive/objectarchive.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <sys/stat.h>

namespace {

std::string bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A private file beside the package, removed when it goes out of scope.
class WorkFile {
public:
    WorkFile(const QString& package, const char* role) : file(package + QLatin1String(role) + QStringLiteral(".XXXXXX"))
    {
        made = file.open();
        file.close();
    }
    bool ok() const { return made; }
    QString path() const { return file.fileName(); }

private:
    QTemporaryFile file;
    bool made;
};

}  // namespace

void StandardBuildSystem::archive(Builder* builder, const QString& package, const QString& member,
                                  const QString& source, bool quiet, bool force)
{
    const QString qualified = package + u'(' + member + u')';
    WorkFile expanded(package, ".decompressed");
    if (!expanded.ok()) {
        if (builder)
            builder->error(QStringLiteral("Cannot create a work file beside ") + package);
        failed = true;
        return;
    }
    // A package that is missing or not in the compressed form is an empty one.
    ObjectArchive old(ArchiveEntry::Package);
    if (uncompressFile(package, expanded.path()))
        old.open(bytes(expanded.path()));

    if (!force) {
        const std::string name = member.toStdString();
        const ArchiveMember* found = nullptr;
        for (const ArchiveMember& m : old.members())
            if (m.entry.name == name) {
                found = &m;
                break;
            }
        if (found && found->entry.time != 0) {
            if (fileModificationTime(source) > qint64(found->entry.time)) {
                if (!quiet && builder)
                    builder->message(source + QStringLiteral(" is newer than ") + qualified + u'.');
            } else {
                if (!quiet && builder)
                    builder->success(u'\'' + qualified + QStringLiteral("' is up to date."));
                return;
            }
        } else if (!quiet && builder) {
            builder->message(qualified + QStringLiteral(" does not exist."));
        }
    }

    ObjectArchive fresh(ArchiveEntry::Package);
    const std::string name = member.toStdString();
    for (const ArchiveMember& m : old.members())
        if (m.entry.name != name)
            fresh.addMember(bytes(expanded.path()), m.entry.name, m.entry.offset, m.entry.size, m.entry.writable,
                            m.entry.time);
    if (!source.isEmpty()) {
        InputFile in;
        struct stat st;
        if (!in.open(bytes(source)) || ::fstat(in.descriptor(), &st) != 0)
            return;
        in.close();
        fresh.addMember(bytes(source), name, 0, std::uint32_t(st.st_size), (st.st_mode & S_IWUSR) != 0,
                        std::uint32_t(fileModificationTime(source)));
        if (builder)
            builder->message(QStringLiteral("adding ") + source + QStringLiteral(" to ") + qualified + u'.');
    } else if (builder) {
        builder->message(QStringLiteral("removing ") + qualified + u'.');
    }

    WorkFile work(package, "");
    if (!work.ok() || fresh.write(bytes(work.path())) != ObjectArchive::Ok) {
        if (builder)
            builder->error(
                QStringLiteral("Cannot write package ") + package +
                (work.ok() ? QStringLiteral(": ") + QString::fromStdString(fresh.errorText()).trimmed() : QString()));
        failed = true;
        return;
    }
    fresh.close();
    old.close();
    if (!compressFile(work.path(), package)) {
        if (builder)
            builder->error(QStringLiteral("Cannot compress package ") + package);
        failed = true;
    }
}
