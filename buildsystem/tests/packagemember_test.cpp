// The package member step: a staged file kept current as a member of a compressed package.
#include "testsupport/buildtest.h"

#include "testsupport/unprivileged.h"
#include "core/qt/fileutil.h"
#include "objformat/archive/objectarchive.h"

#include <random>

namespace {

struct Member {
    std::string name;
    QByteArray data;
    bool writable;
    std::uint32_t time;
};

// The members of a package, with their bytes.
std::vector<Member> membersOf(const QString& package)
{
    QTemporaryDir dir;
    const QString expanded = dir.path() + "/x";
    std::vector<Member> out;
    if (!uncompressFile(package, expanded))
        return out;
    ObjectArchive a(ArchiveEntry::Package);
    if (a.open(QFile::encodeName(expanded).toStdString()) != ObjectArchive::Ok)
        return out;
    const QByteArray bytes = readFile(expanded);
    for (const ArchiveMember& m : a.members())
        out.push_back({m.entry.name, bytes.mid(m.entry.offset, m.entry.size), m.entry.writable, m.entry.time});
    return out;
}

class PackageMember : public BuildFixture {
protected:
    void SetUp() override
    {
        BuildFixture::SetUp();
        package = path("pkg.kvq");
        put("a.txt", "alpha");
        put("b.txt", "beta");
        setFileTime(path("a.txt"), 100);
        setFileTime(path("b.txt"), 200);
    }
    QStringList archive(const QString& member, const QString& source, bool quiet, bool force)
    {
        RecordingBuilder b;
        builds->archive(&b, package, member, source, quiet, force);
        return b.lines;
    }
    // Files beside the package other than itself and the sources.
    QStringList leftovers() const
    {
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        for (const char* known : {"pkg.kvq", "a.txt", "b.txt", "settings.ini"})
            names.removeAll(known);
        return names;
    }

    QString package;
};

TEST_F(PackageMember, AddsKeepsAndReplacesMembers)
{
    EXPECT_EQ(archive("docs/a.txt", path("a.txt"), false, false),
              QStringList({"message " + package + "(docs/a.txt) does not exist.",
                           "message adding " + path("a.txt") + " to " + package + "(docs/a.txt)."}));
    EXPECT_EQ(archive("b.txt", path("b.txt"), false, false).size(), 2);
    EXPECT_EQ(archive("b.txt", path("b.txt"), false, false),
              QStringList({"success '" + package + "(b.txt)' is up to date."}));
    EXPECT_EQ(archive("b.txt", path("b.txt"), true, false), QStringList());

    // A newer file replaces its member, which goes last; the other keeps its bytes, flag and time.
    put("a.txt", "ALPHA!");
    ASSERT_TRUE(QFile::setPermissions(path("a.txt"), QFileDevice::ReadOwner));
    setFileTime(path("a.txt"), 300);
    EXPECT_EQ(archive("docs/a.txt", path("a.txt"), false, false).value(0),
              "message " + path("a.txt") + " is newer than " + package + "(docs/a.txt).");
    const std::vector<Member> members = membersOf(package);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].name, "b.txt");
    EXPECT_EQ(members[0].data, "beta");
    EXPECT_TRUE(members[0].writable);
    EXPECT_EQ(qint64(members[0].time), fileModificationTime(path("b.txt")));
    EXPECT_EQ(members[1].name, "docs/a.txt");
    EXPECT_EQ(members[1].data, "ALPHA!");
    EXPECT_FALSE(members[1].writable);
    // No work file stays beside the package.
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(PackageMember, ForcedQuietAndRemoval)
{
    archive("a", path("a.txt"), false, false);
    // Forced: rewritten without asking, and the adding message is given even when quiet.
    EXPECT_EQ(archive("a", path("a.txt"), true, true),
              QStringList({"message adding " + path("a.txt") + " to " + package + "(a)."}));
    EXPECT_EQ(archive("a", QString(), false, true), QStringList({"message removing " + package + "(a)."}));
    EXPECT_TRUE(membersOf(package).empty());
    // A source that cannot be read leaves the package as it was, silently.
    archive("b", path("b.txt"), false, false);
    const QByteArray before = readFile(package);
    EXPECT_EQ(archive("c", path("missing.txt"), true, true), QStringList());
    EXPECT_EQ(readFile(package), before);
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(PackageMember, AForeignPackageIsAnEmptyOne)
{
    put("pkg.kvq", "not a package");
    archive("a", path("a.txt"), false, false);
    ASSERT_EQ(membersOf(package).size(), 1u);
    EXPECT_EQ(membersOf(package)[0].data, "alpha");
}

// Each step that writes can fail; the old package stays as it was and no work file stays beside it.
// The package holds one incompressible member, so that its compressed form is larger than the
// archive inside it: under a file size limit of the archive's size, a rewrite with a second member
// fails writing the archive, and a rewrite of the same member fails only in compressing it.
TEST_F(PackageMember, AFailedWriteIsReportedAndChangesNothing)
{
    std::mt19937 random(7);
    QByteArray noise(4 << 20, 0);
    for (char& c : noise)
        c = char(random());
    put("b.txt", noise);
    archive("b", path("b.txt"), false, false);
    const QByteArray before = readFile(package);
    QTemporaryDir scratch;
    const QString expanded = scratch.path() + "/x";
    ASSERT_TRUE(uncompressFile(package, expanded));
    const qint64 archiveSize = QFileInfo(expanded).size();
    ASSERT_GT(before.size(), archiveSize);

    struct Case {
        const char* member;
        const char* source;
        bool unprivileged;  // else under the size limit
        QString error;
    } cases[] = {
        {"a", "a.txt", true, "error Cannot create a work file beside " + package},
        {"a", "a.txt", false, "error Cannot write package " + package + ": FATAL: write error on " + package},
        {"b", "b.txt", false, "error Cannot compress package " + package},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        // A directory that an ordinary user cannot write to refuses the work files.
        ASSERT_TRUE(QFile::setPermissions(
            dir.path(), c.unprivileged ? QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                             QFileDevice::ExeOther
                                       : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        const auto check = [&] {
            const QStringList lines = archive(c.member, path(c.source), true, true);
            const bool ok = builds->failed && lines.value(lines.size() - 1).startsWith(c.error);
            if (!ok)
                std::fprintf(stderr, "%s\n", qPrintable(lines.join('\n')));
            return ok;
        };
        const int status = c.unprivileged ? testsupport::runUnprivileged(check)
                                          : testsupport::runUnderFileSizeLimit(rlim_t(archiveSize), check);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(readFile(package), before);
        EXPECT_EQ(leftovers(), QStringList());
    }
    ASSERT_TRUE(
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

}  // namespace
