#include "objformat/archive/objectarchive.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/base/tempdir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

void put32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back((v >> (8 * i)) & 0xff);
}

class ObjectArchiveTest : public ::testing::Test {
protected:
    std::string file(const std::string& name, const Bytes& content)
    {
        std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(content.data()), content.size());
        return path;
    }
    std::string file(const std::string& name, const std::string& text)
    {
        return file(name, Bytes(text.begin(), text.end()));
    }
    static Bytes read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    static std::string text(const Bytes& b, std::size_t from, std::size_t n)
    {
        return std::string(b.begin() + from, b.begin() + from + n);
    }
    int open(ObjectArchive& a, const std::string& path) { return a.open(path); }
    // The files in the directory, to see that nothing half-written stays behind.
    std::vector<std::string> listing() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    PrivateDirectory made{"archive"};
    std::string dir = made.path();
};

TEST_F(ObjectArchiveTest, EmptyArchiveIsTheHeaderAlone)
{
    ObjectArchive a;
    std::string path = dir + "/empty.kva";
    ASSERT_EQ(a.write(path), ObjectArchive::Ok);
    a.close();
    EXPECT_EQ(read(path), (Bytes{0xC8, 0xC3, 0x51, 0x56, 0, 0, 0, 0}));
    ObjectArchive b;
    EXPECT_EQ(open(b, path), ObjectArchive::Ok);
    EXPECT_TRUE(b.members().empty());
    EXPECT_EQ(b.count, 0u);

    // What the reader refuses is not an archive to read.
    for (const std::string& other : {dir + "/absent.kva", dir, std::string("/dev/zero")}) {
        ObjectArchive none;
        EXPECT_EQ(none.open(other), ObjectArchive::CantOpen) << other;
        EXPECT_EQ(none.path(), other);
        EXPECT_FALSE(none.isOpen());
    }
}

TEST_F(ObjectArchiveTest, ToolRowsLayout)
{
    std::string a = file("a.kvo", std::string(10, 'a'));
    std::string b = file("b.kvo", std::string(20, 'b'));
    ObjectArchive ar;
    ar.addMember(a, "a.kvo", 0, 10);
    ar.addMember(b, "b.kvo", 0, 20);
    EXPECT_EQ(ar.count, 2u);
    std::string path = dir + "/lib.kva";
    ASSERT_EQ(ar.write(path), ObjectArchive::Ok) << ar.errorText();
    ar.close();

    Bytes bytes = read(path);
    ASSERT_EQ(bytes.size(), 182u);
    Bytes expected{0xC8, 0xC3, 0x51, 0x56, 2, 0, 0, 0};
    for (auto [name, offset, size] : {std::tuple{"a.kvo", 152u, 10u}, std::tuple{"b.kvo", 162u, 20u}}) {
        Bytes row(64, 0);
        std::copy_n(name, 5, row.begin());
        expected.insert(expected.end(), row.begin(), row.end());
        put32(expected, offset);
        put32(expected, size);
    }
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 152), expected);
    EXPECT_EQ(text(bytes, 152, 30), std::string(10, 'a') + std::string(20, 'b'));
    // Each member keeps its own source offset.
    EXPECT_EQ(ar.members()[1].entry.offset, 0u);

    ObjectArchive back;
    ASSERT_EQ(open(back, path), ObjectArchive::Ok);
    ASSERT_EQ(back.members().size(), 2u);
    EXPECT_EQ(back.members()[1].entry.name, "b.kvo");
    EXPECT_EQ(back.members()[1].entry.offset, 162u);
    EXPECT_EQ(back.members()[1].source, path);
}

TEST_F(ObjectArchiveTest, BadInput)
{
    auto header = [](std::uint32_t magic, std::uint32_t count) {
        Bytes b;
        put32(b, magic);
        put32(b, count);
        return b;
    };
    Bytes twoRows = header(ObjectArchive::kMagic, 3);
    twoRows.resize(8 + 2 * 72, 'x');
    // One member "m" at `offset` of `size` bytes, in a file with `present` bytes after its row.
    auto oneMember = [&header](std::uint32_t offset, std::uint32_t size, std::size_t present) {
        Bytes b = header(ObjectArchive::kMagic, 1);
        b.push_back('m');
        b.resize(8 + 64, 0);
        put32(b, offset);
        put32(b, size);
        b.resize(b.size() + present, 'y');
        return b;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        int result;
        std::size_t members;
    } cases[] = {
        {"empty file", {}, ObjectArchive::BadHeader, 0},
        {"short header", {0xC8, 0xC3, 0x51, 0x56, 0}, ObjectArchive::BadHeader, 0},
        {"other magic", header(0x5651C3C9, 0), ObjectArchive::BadHeader, 0},
        {"negative count", header(ObjectArchive::kMagic, 0x80000000u), ObjectArchive::BadHeader, 0},
        {"count past the rows", twoRows, ObjectArchive::BadTable, 2},
        // A count the file cannot hold is refused without making room for it.
        {"huge count", header(ObjectArchive::kMagic, 0x7fffffffu), ObjectArchive::BadTable, 0},
    };
    for (const auto& c : cases) {
        std::string path = file("bad.kva", c.bytes);
        ObjectArchive a;
        EXPECT_EQ(open(a, path), c.result) << c.what;
        EXPECT_EQ(a.members().size(), c.members) << c.what;
    }
    // Rows that read well, whose members must lie within the file, to its last byte.
    const struct {
        const char* what;
        Bytes bytes;
        bool within;
    } members[] = {
        {"member to the end", oneMember(80, 3, 3), true},
        {"member a byte beyond", oneMember(80, 4, 3), false},
        {"member of impossible size", oneMember(80, 0xFFFFFFF0u, 3), false},
        {"member past 4 GB", oneMember(0xFFFFFFF0u, 0x20, 3), false},
    };
    for (const auto& m : members) {
        ObjectArchive a;
        ASSERT_EQ(open(a, file("member.kva", m.bytes)), ObjectArchive::Ok) << m.what;
        EXPECT_EQ(a.membersWithinFile(), m.within) << m.what;
    }
}

TEST_F(ObjectArchiveTest, NamesAreCutToTheField)
{
    std::string longName(70, 'n');
    std::string src = file("m", "xyz");
    for (auto form : {ArchiveEntry::Tool, ArchiveEntry::Package}) {
        std::size_t width = ArchiveEntry::nameSize(form);
        ObjectArchive a(form);
        a.addMember(src, std::string(width + 5, 'p'), 0, 3, true, 1700000000u);
        a.addMember(src, std::string("cut\0here", 8), 1, 2);
        a.addMember(src, longName.substr(0, 64), 0, 1);
        std::string path = dir + "/names.kva";
        ASSERT_EQ(a.write(path), ObjectArchive::Ok);
        a.close();
        Bytes bytes = read(path);
        EXPECT_EQ(bytes.size(), 8 + 3 * ArchiveEntry::rowSize(form) + 6);
        ObjectArchive back(form);
        ASSERT_EQ(open(back, path), ObjectArchive::Ok);
        ASSERT_EQ(back.members().size(), 3u);
        EXPECT_EQ(back.members()[0].entry.name, std::string(width, 'p'));
        EXPECT_EQ(back.members()[1].entry.name, "cut");
        EXPECT_EQ(back.members()[2].entry.name, longName.substr(0, 64));
        EXPECT_EQ(a.members()[0].entry.name, back.members()[0].entry.name);
        if (form == ArchiveEntry::Package) {
            EXPECT_TRUE(back.members()[0].entry.writable);
            EXPECT_EQ(back.members()[0].entry.time, 1700000000u);
            EXPECT_FALSE(back.members()[1].entry.writable);
            EXPECT_EQ(bytes[8 + 1032], 1);
        }
        EXPECT_EQ(text(bytes, bytes.size() - 6, 6), "xyzyzx");
    }
}

TEST_F(ObjectArchiveTest, RewriteCopiesFromEachSource)
{
    std::string a = file("a.kvo", "AAAA");
    std::string b = file("b.kvo", "BBBBBB");
    std::string c = file("c.kvo", "CC");
    ObjectArchive first;
    first.addMember(a, "a.kvo", 0, 4);
    first.addMember(b, "b.kvo", 0, 6);
    std::string libA = dir + "/A.kva";
    ASSERT_EQ(first.write(libA), ObjectArchive::Ok);
    first.close();

    ObjectArchive old;
    ASSERT_EQ(open(old, libA), ObjectArchive::Ok);
    ObjectArchive next;
    const auto& kept = old.members()[1];
    next.addMember(kept.source, kept.entry.name, kept.entry.offset, kept.entry.size);
    next.addMember(c, "c.kvo", 0, 2);
    std::string libB = dir + "/B.kva";
    ASSERT_EQ(next.write(libB), ObjectArchive::Ok);
    next.close();
    Bytes bytes = read(libB);
    EXPECT_EQ(text(bytes, 8 + 2 * 72, 8), "BBBBBBCC");

    // Written over the very file its members come from.
    ObjectArchive same;
    same.addMember(kept.source, kept.entry.name, kept.entry.offset, kept.entry.size);
    ASSERT_EQ(same.write(libA), ObjectArchive::Ok) << same.errorText();
    same.close();
    bytes = read(libA);
    ASSERT_EQ(bytes.size(), 8u + 72 + 6);
    EXPECT_EQ(text(bytes, 80, 6), "BBBBBB");
}

TEST_F(ObjectArchiveTest, FailedWriteLeavesTargetAlone)
{
    std::string src = file("s.kvo", "12345");
    std::string target = file("lib.kva", "old contents");
    struct Case {
        std::string source;
        std::uint32_t offset, size;
        std::string error;
    } cases[] = {
        {dir + "/missing.kvo", 0, 1, "FATAL: read error on " + dir + "/missing.kvo.\n"},
        {src, 0, 6, "FATAL: read error on " + src + ".\n"},
        {src, 4, 2, "FATAL: read error on " + src + ".\n"},
    };
    for (const auto& c : cases) {
        ObjectArchive a;
        a.addMember(src, "ok", 0, 5);
        a.addMember(c.source, "bad", c.offset, c.size);
        EXPECT_EQ(a.write(target), ObjectArchive::IoError);
        EXPECT_EQ(a.errorText(), c.error);
        EXPECT_FALSE(a.isOpen());
        EXPECT_EQ(text(read(target), 0, 12), "old contents");
        EXPECT_EQ(listing(), (std::vector<std::string>{"lib.kva", "s.kvo"}));
    }
    ObjectArchive a;
    EXPECT_EQ(a.write(dir + "/no/such/dir.kva"), ObjectArchive::IoError);
    EXPECT_EQ(a.errorText(), "FATAL: can't create " + dir + "/no/such/dir.kva: No such file or directory.\n");
}

TEST_F(ObjectArchiveTest, DiscardDeletesTheFile)
{
    ObjectArchive a;
    std::string path = dir + "/tmp";
    ASSERT_EQ(a.write(path), ObjectArchive::Ok);
    ASSERT_TRUE(a.isOpen());
    a.discard();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(a.path().empty());
    EXPECT_FALSE(a.isOpen());
}

TEST(MemberRelativePathTest, UntrustedNames)
{
    struct Case {
        const char* name;
        const char* path;  // null: refused
    } cases[] = {
        {"a.kvo", "a.kvo"},      {"sub\\dir/./x.h", "sub/dir/x.h"},
        {"a//b", "a/b"},         {"..foo", "..foo"},
        {"....", "...."},        {"", nullptr},
        {".", nullptr},          {"/etc/passwd", nullptr},
        {"\\share\\x", nullptr}, {"c:x", nullptr},
        {"a/../../b", nullptr},  {"..\\x", nullptr},
        {"a/..", nullptr},       {"bad\nname", nullptr},
    };
    for (const auto& c : cases) {
        auto p = memberRelativePath(c.name);
        if (c.path)
            EXPECT_EQ(p, std::optional<std::string>(c.path)) << c.name;
        else
            EXPECT_FALSE(p.has_value()) << c.name;
    }
}

}  // namespace
