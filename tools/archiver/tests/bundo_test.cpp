// The archiver run as a program: listing, creating, replacing and removing members, every failure
// with a message and status 1 and the archive left whole, and libraries that lenko links from.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "testsupport/childprocess.h"
#include "testsupport/testdir.h"
#include "testsupport/unprivileged.h"
#include "objformat/archive/objectarchive.h"

namespace {

using testsupport::RunResult;
using testsupport::slurpFile;
using testsupport::TestDir;

std::string program(const std::string& name) { return std::string(KV_BINARY_DIR) + "/bin/" + name; }
// Diagnostics begin with the program's name as it was started.
const std::string kBundo = program("bundo") + ": ";

class Bundo : public ::testing::Test {
protected:
    RunResult bundo(const std::vector<std::string>& args)
    {
        return testsupport::runProgram(dir.path, program("bundo"), args);
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir(name), std::ios::binary) << text; }
    // The listing of the archive, one "name size" per member.
    std::vector<std::pair<std::string, uint32_t>> members(const std::string& archive)
    {
        ObjectArchive a(ArchiveEntry::Tool);
        EXPECT_EQ(a.open(dir(archive)), ObjectArchive::Ok);
        std::vector<std::pair<std::string, uint32_t>> list;
        for (const ArchiveMember& m : a.members())
            list.emplace_back(m.entry.name, m.entry.size);
        return list;
    }
    // Member bytes as the archive holds them.
    std::string memberBytes(const std::string& archive, const std::string& name)
    {
        const std::string bytes = slurpFile(dir(archive));
        ObjectArchive a(ArchiveEntry::Tool);
        EXPECT_EQ(a.open(dir(archive)), ObjectArchive::Ok);
        for (const ArchiveMember& m : a.members())
            if (m.entry.name == name)
                return bytes.substr(m.entry.offset, m.entry.size);
        return "<absent>";
    }
    void expectFailureKeeps(const RunResult& r, const std::string& archive, const std::string& before)
    {
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(slurpFile(dir(archive)), before);
        EXPECT_EQ(dir.entries().count("tmp"), 0u);
    }

    TestDir dir;
};

TEST_F(Bundo, UsageVersionAndAnArchiveThatIsNotThere)
{
    RunResult r = bundo({});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err.rfind("Orvanta for MSP430 Librarian   Release 1.4\n", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("\n\nUsage: bundo [options] archive file...\n\n-c          create new archive from files\n"),
              std::string::npos);
    EXPECT_TRUE(r.out.empty());

    r = bundo({"-V"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Orvanta for MSP430 Librarian   Release 1.4\n", 0), 0u);
    EXPECT_NE(r.out.find("\n\nRelease build on "), std::string::npos);

    // An archive that is not there cannot be listed; files without an operation are a usage error.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-t", "none.kva"}, {"none.kva"}}) {
        r = bundo(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, kBundo + "fatal: can't open archive none.kva: No such file or directory\n");
    }
    write("toggle.kvo", "TT");
    r = bundo({"none.kva", "toggle.kvo"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, kBundo + "no operation given for toggle.kvo: use -c, -d, -r or -t\n");
    EXPECT_EQ(dir.entries().count("none.kva"), 0u);

    r = bundo({"-q", "none.kva"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, kBundo + "unrecognised option -q\n");
}

TEST_F(Bundo, CreateListReplaceAndRemove)
{
    write("a.kvo", "AAAA");
    write("b.kvo", "BBBBBBBB");
    write("c.kvo", "CC");
    write("a_member_name_longer_than_twenty.kvo", "L");
    RunResult r = bundo({"-c", "lib.kva", "a.kvo", "b.kvo", "c.kvo", "a_member_name_longer_than_twenty.kvo"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");

    r = bundo({"lib.kva"});  // no mode: the listing
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "a.kvo                 4\n"
              "b.kvo                 8\n"
              "c.kvo                 2\n"
              "a_member_name_longer_than_twenty.kvo  1\n");
    EXPECT_EQ(bundo({"-t", "lib.kva"}).out, r.out);

    // Replacing keeps the others in order and puts the named files after them; a new name is added.
    write("b.kvo", "bb");
    write("d.kvo", "DDD");
    r = bundo({"-r", "lib.kva", "b.kvo", "d.kvo"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(
        members("lib.kva"),
        (std::vector<std::pair<std::string, uint32_t>>{
            {"a.kvo", 4}, {"c.kvo", 2}, {"a_member_name_longer_than_twenty.kvo", 1}, {"b.kvo", 2}, {"d.kvo", 3}}));
    EXPECT_EQ(memberBytes("lib.kva", "b.kvo"), "bb");
    EXPECT_EQ(memberBytes("lib.kva", "a.kvo"), "AAAA");

    // Removing ignores letter case; -a is -d.
    r = bundo({"-d", "lib.kva", "A.kvo"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = bundo({"-a", "lib.kva", "d.kvo"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(members("lib.kva"), (std::vector<std::pair<std::string, uint32_t>>{
                                      {"c.kvo", 2}, {"a_member_name_longer_than_twenty.kvo", 1}, {"b.kvo", 2}}));

    // A later mode replaces an earlier one; -v shows the banner first.
    r = bundo({"-c", "-v", "-t", "lib.kva"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Orvanta for MSP430 Librarian", 0), 0u);
    EXPECT_NE(r.out.find("c.kvo                 2\n"), std::string::npos);

    // Create starts afresh; nothing but the archive and the inputs is ever left in the directory.
    r = bundo({"-c", "lib.kva", "c.kvo"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(members("lib.kva"), (std::vector<std::pair<std::string, uint32_t>>{{"c.kvo", 2}}));
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"a.kvo", "b.kvo", "c.kvo", "d.kvo",
                                                    "a_member_name_longer_than_twenty.kvo", "lib.kva"}));
}

TEST_F(Bundo, FailuresLeaveTheArchiveWhole)
{
    write("a.kvo", "AAAA");
    write("b.kvo", "BB");
    ASSERT_EQ(bundo({"-c", "lib.kva", "a.kvo", "b.kvo"}).status, 0);
    const std::string before = slurpFile(dir("lib.kva"));

    // A member that is not there: the warning, and every other named member stays too.
    RunResult r = bundo({"-d", "lib.kva", "a.kvo", "x.kvo"});
    EXPECT_EQ(r.err, kBundo + "warning: x.kvo not in archive.\n");
    expectFailureKeeps(r, "lib.kva", before);

    r = bundo({"-r", "lib.kva", "a.kvo", "missing.kvo"});
    EXPECT_EQ(r.err, kBundo + "can't open missing.kvo for reading\n");
    expectFailureKeeps(r, "lib.kva", before);

    // A directory is not a file to add.
    std::filesystem::create_directory(dir("sub"));
    r = bundo({"-r", "lib.kva", "sub"});
    EXPECT_EQ(r.err, kBundo + "can't open sub for reading\n");
    expectFailureKeeps(r, "lib.kva", before);

    // A file that is no archive is refused in every mode, and left alone.
    write("text.kva", "not an archive at all");
    for (const char* mode : {"-t", "-c", "-r", "-d"}) {
        r = bundo({mode, "text.kva", "a.kvo"});
        EXPECT_EQ(r.err, kBundo + "fatal: bad header in archive text.kva\n") << mode;
        expectFailureKeeps(r, "text.kva", "not an archive at all");
    }
    // A table cut short, and a member that would lie beyond the end of the file.
    write("cut.kva", before.substr(0, 8 + 72 + 10));
    std::string beyond = before;
    beyond[8 + 72 + 68] = '\xF0';
    for (int i = 69; i < 72; ++i)
        beyond[8 + 72 + i] = '\xFF';
    write("beyond.kva", beyond);
    for (const char* archive : {"cut.kva", "beyond.kva"}) {
        const std::string was = slurpFile(dir(archive));
        for (const char* mode : {"-t", "-r"}) {
            r = bundo({mode, archive, "a.kvo"});
            EXPECT_EQ(r.err, kBundo + "fatal: bad table of contents in archive " + archive + "\n");
            EXPECT_EQ(r.out, "");
            expectFailureKeeps(r, archive, was);
        }
    }
    // A listing that standard output cannot take.
    r = testsupport::runProgram(dir.path, "/bin/sh", {"-c", "exec \"$0\" -t lib.kva >/dev/full", program("bundo")});
    EXPECT_EQ(r.err, kBundo + "fatal: error writing standard output\n");
    EXPECT_EQ(r.status, 1);
    // An archive that is a directory, or that cannot be read, is not taken for a missing one.
    r = bundo({"-c", "sub", "a.kvo"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(kBundo + "fatal: can't open archive sub: "), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::is_directory(dir("sub")));
}

// A member's name is cut to the 64 characters of its field, with a word; the name given in full
// still finds the member as the archive keeps it.
TEST_F(Bundo, LongNamesAreCutWithAWarningAndFoundAsKept)
{
    const std::string name = std::string(60, 'n') + "_long.kvo";
    const std::string kept = name.substr(0, 64);
    const std::string warning = kBundo + "warning: member name cut to 64 characters: " + kept + "\n";
    write(name, "first");
    write("a.kvo", "A");
    RunResult r = bundo({"-c", "lib.kva", name, "a.kvo"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, warning);
    EXPECT_EQ(members("lib.kva"), (std::vector<std::pair<std::string, uint32_t>>{{kept, 5}, {"a.kvo", 1}}));

    write(name, "second!");
    r = bundo({"-r", "lib.kva", name});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, warning);
    EXPECT_EQ(members("lib.kva"), (std::vector<std::pair<std::string, uint32_t>>{{"a.kvo", 1}, {kept, 7}}));
    EXPECT_EQ(memberBytes("lib.kva", kept), "second!");

    r = bundo({"-d", "lib.kva", name});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(members("lib.kva"), (std::vector<std::pair<std::string, uint32_t>>{{"a.kvo", 1}}));

    // Exactly 64 characters fit without a word.
    write(kept, "x");
    r = bundo({"-r", "lib.kva", kept});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(members("lib.kva"), (std::vector<std::pair<std::string, uint32_t>>{{"a.kvo", 1}, {kept, 1}}));
}

TEST_F(Bundo, TheNewArchiveReplacesTheOldOneOnlyWhenComplete)
{
    write("a.kvo", "AAAA");
    ASSERT_EQ(bundo({"-c", "lib.kva", "a.kvo"}).status, 0);
    const std::string before = slurpFile(dir("lib.kva"));
    struct stat old {};
    ASSERT_EQ(::stat(dir("lib.kva").c_str(), &old), 0);

    // Renamed into place: a new file, nothing left beside it.
    write("b.kvo", "BB");
    ASSERT_EQ(bundo({"-r", "lib.kva", "b.kvo"}).status, 0);
    struct stat now {};
    ASSERT_EQ(::stat(dir("lib.kva").c_str(), &now), 0);
    EXPECT_NE(now.st_ino, old.st_ino);
    EXPECT_EQ(memberBytes("lib.kva", "a.kvo"), "AAAA");
    EXPECT_EQ(memberBytes("lib.kva", "b.kvo"), "BB");
    const std::string after = slurpFile(dir("lib.kva"));

    // In a directory where nothing may be made, the write fails and the archive stays.
    ASSERT_EQ(::chmod(dir.path.c_str(), 0555), 0);
    const std::string bundoPath = program("bundo"), archive = dir("lib.kva"), member = dir("a.kvo");
    TestDir scratch;
    const int status = testsupport::runUnprivileged([&] {
        RunResult r = testsupport::runProgram(scratch.path, bundoPath, {"-d", archive, member + "x"});
        RunResult w = testsupport::runProgram(scratch.path, bundoPath, {"-r", archive, member});
        return r.status == 1 && w.status == 1 && w.err.find("FATAL: ") != std::string::npos;
    });
    ::chmod(dir.path.c_str(), 0777);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(slurpFile(dir("lib.kva")), after);
}

TEST_F(Bundo, MemberNamesNeverBecomePaths)
{
    // Members named like paths out of the directory: listed, replaced and removed by name, and no
    // file is ever made under such a name.
    ObjectArchive hostile(ArchiveEntry::Tool);
    write("x.kvo", "XX");
    for (const char* name : {"../escape.kvo", "/tmp/absolute.kvo", "dir\\back.kvo", "x.kvo"})
        hostile.addMember(dir("x.kvo"), name, 0, 2);
    ASSERT_EQ(hostile.write(dir("lib.kva")), ObjectArchive::Ok);
    hostile.close();
    RunResult r = bundo({"-t", "lib.kva"});
    const auto before = dir.entries();
    EXPECT_EQ(r.out,
              "../escape.kvo         2\n/tmp/absolute.kvo     2\ndir\\back.kvo          2\nx.kvo                 2\n");
    EXPECT_EQ(bundo({"-r", "lib.kva", "x.kvo"}).status, 0);
    EXPECT_EQ(bundo({"-d", "lib.kva", "../escape.kvo", "/tmp/absolute.kvo"}).status, 0);
    EXPECT_EQ(members("lib.kva"), (std::vector<std::pair<std::string, uint32_t>>{{"dir\\back.kvo", 2}, {"x.kvo", 2}}));
    EXPECT_EQ(dir.entries(), before);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.path).parent_path() / "escape.kvo"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/absolute.kvo"));
}

}  // namespace
