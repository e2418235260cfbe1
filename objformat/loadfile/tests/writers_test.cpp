#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "core/base/hexception.h"
#include "testsupport/unprivileged.h"
#include "objformat/loadfile/codebuffer.h"
#include "testsupport/loadfile_testutil.h"

namespace {

struct Run {
    uint32_t address;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> count(size_t n, uint8_t first = 0)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(first + i);
    return v;
}

// Byte by byte, or (bulk) each run in one putBytes.
std::string writeWith(const TempDir& tmp, const std::string& key, const std::vector<Run>& runs, uint32_t entry = 0,
                      const std::string& name = "out", bool bulk = false)
{
    auto buffer = createCodeBuffer(key, tmp.path(name));
    for (const auto& r : runs) {
        buffer->setAddress(r.address);
        if (bulk)
            buffer->putBytes(r.bytes.data(), r.bytes.size());
        else
            for (uint8_t b : r.bytes)
                buffer->putByte(b);
    }
    buffer->finish(entry);
    return readFile(tmp.path(name));
}

struct WriteCase {
    const char* name;
    const char* key;
    std::vector<Run> runs;
    uint32_t entry;
    const char* text;
};

const WriteCase kWriteCases[] = {
    {"ihex_two_bytes", "hex", {{0xF000, {0x31, 0x40}}}, 0xF000, ":02F0000031409D\n:00000001FF\n"},
    {"ihex_sixteen_and_four",
     "hex",
     {{0xF000, count(20)}},
     0,
     ":10F00000000102030405060708090A0B0C0D0E0F88\n:04F0100010111213B6\n:00000001FF\n"},
    {"ihex_linear_record", "hex", {{0x10000, {0x42}}}, 0, ":020000040001F9\n:0100000042BD\n:00000001FF\n"},
    {"ihex_split_at_64k",
     "hex",
     {{0xFFFE, {1, 2, 3}}},
     0,
     ":02FFFE000102FE\n:020000040001F9\n:0100000003FC\n:00000001FF\n"},
    {"ihex_set_address_flushes",
     "hex",
     {{0xF000, {1, 2, 3, 4}}, {0xFFFE, {5}}},
     0,
     ":04F000000102030402\n:01FFFE0005FD\n:00000001FF\n"},
    {"ihex_same_address_one_record",
     "hex",
     {{0xF001, {1, 2, 3}}, {0xF004, {4}}},
     0,
     ":04F001000102030401\n:00000001FF\n"},
    {"listing", "lst", {{0xF000, {0x31, 0x40}}, {0x10000, {0xAB}}}, 0xF000, "0000F000 31 40\n00010000 AB\n"},
    {"tihex_contiguous",
     "txt",
     {{0xF000, count(20)}},
     0,
     "@F000\n00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n10 11 12 13\nq\n"},
    {"tihex_gap", "txt", {{0xF000, {1}}, {0xF002, {2}}}, 0, "@F000\n01\n@F002\n02\nq\n"},
    {"tihex_full_address", "txt", {{0x10000, {1}}, {0x1234567, {2}}}, 0, "@010000\n01\n@01234567\n02\nq\n"},
    {"srec_widths",
     "srec",
     {{0xFFFF, {1}}, {0x20000, {2}}, {0x1000000, {3}}},
     0xF000,
     "S00600006F7574A1\nS104FFFF01FC\nS20502000002F6\nS3060100000003F5\nS903F0000C\n"},
    {"srec_s8_entry", "srec", {}, 0x12345, "S00600006F7574A1\nS80401234592\n"},
    {"srec_s7_entry", "srec", {}, 0x1234567, "S00600006F7574A1\nS705012345672A\n"},
    {"tek_data_and_end", "tek", {{0xF000, {0x31, 0x40}}}, 0, "%0E62F4F0003140\n%0781010\n"},
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class WriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteTest, GivesText)
{
    const WriteCase& c = GetParam();
    TempDir tmp;
    EXPECT_EQ(writeWith(tmp, c.key, c.runs, c.entry), c.text);
    EXPECT_EQ(writeWith(tmp, c.key, c.runs, c.entry, "out", true), c.text) << "bulk";
}

INSTANTIATE_TEST_SUITE_P(Writers, WriteTest, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SRecordBuffer, HeaderHoldsTheBaseNameOnly)
{
    TempDir tmp;
    std::string text = writeWith(tmp, "srec", {}, 0, "prog.s19");
    // "prog.s19" as bytes, not the directory it lies in.
    EXPECT_EQ(text.substr(0, 24), "S00B000070726F672E733139");
    std::string longName(255, 'n');
    text = writeWith(tmp, "srec", {}, 0, longName);
    EXPECT_EQ(text.substr(0, 4), "S0FF");
    EXPECT_EQ(text.find('\n'), 4u + 2 * 254u + 2u);
}

TEST(BinaryBuffer, PagesFromAddressZero)
{
    TempDir tmp;
    std::string image = writeWith(tmp, "bin", {{0x1001, {0x12}}});
    ASSERT_EQ(image.size(), 0x1002u);
    EXPECT_EQ(image.substr(0, 0x1000), std::string(0x1000, '\0'));
    EXPECT_EQ(uint8_t(image[0x1000]), 0xFF);
    EXPECT_EQ(uint8_t(image[0x1001]), 0x12);
    EXPECT_EQ(writeWith(tmp, "bin", {}), std::string(1, '\0'));
    for (bool bulk : {false, true}) {
        image = writeWith(tmp, "bin", {{0x2FFF, {1, 2}}, {0, {3}}}, 0, "out", bulk);
        ASSERT_EQ(image.size(), 0x3001u);
        EXPECT_EQ(image[0], 3);
        EXPECT_EQ(uint8_t(image[1]), 0xFF);
        EXPECT_EQ(image[0x1000], 0);
        EXPECT_EQ(image.substr(0x2FFF), std::string("\1\2", 2));
        // Bytes over several pages, the highest in the middle of its page.
        image = writeWith(tmp, "bin", {{0xFFE, count(0x2010)}}, 0, "out", bulk);
        ASSERT_EQ(image.size(), 0x300Eu) << bulk;
        EXPECT_EQ(image.substr(0xFFE), std::string(reinterpret_cast<const char*>(count(0x2010).data()), 0x2010));
    }
}

TEST(CreateCodeBuffer, KnowsItsKeys)
{
    TempDir tmp;
    for (const char* key : {"hex", "lst", "srec", "bin", "tek", "txt"})
        EXPECT_NE(createCodeBuffer(key, tmp.path(key)), nullptr) << key;
    EXPECT_EQ(createCodeBuffer("kvx", tmp.path("kvx")), nullptr);
    EXPECT_EQ(createCodeBuffer("ihex", tmp.path("ihex")), nullptr);
    // Writers never finished leave nothing behind; an unknown key creates no file.
    EXPECT_TRUE(tmp.entries().empty());
}

TEST(CodeBufferFailures, UncreatableFileIsAnError)
{
    TempDir tmp;
    std::string path = tmp.path("no-such-dir/out.hex");
    try {
        createCodeBuffer("hex", path);
        FAIL() << "no error";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "can't open " + path + " for writing.");
    }
}

TEST(CodeBufferFailures, UnfinishedWriterKeepsTheOldFile)
{
    TempDir tmp;
    std::string path = tmp.write("out.hex", "old contents");
    {
        auto buffer = createCodeBuffer("hex", path);
        buffer->setAddress(0xF000);
        buffer->putByte(1);
    }
    EXPECT_EQ(readFile(path), "old contents");
    EXPECT_EQ(tmp.entries(), std::vector<std::string>{"out.hex"});
}

TEST(CodeBufferFailures, NewFileGetsTheUsualModeAndReplacesTheOld)
{
    TempDir tmp;
    std::string path = tmp.write("out.txt", "old contents");
    ::chmod(path.c_str(), 0640);
    writeWith(tmp, "txt", {{0, {1}}}, 0, "out.txt");
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(readFile(path), "@0000\n01\nq\n");
    mode_t mask = ::umask(022);
    writeWith(tmp, "txt", {{0, {1}}}, 0, "fresh.txt");
    ::umask(mask);
    ASSERT_EQ(::stat(tmp.path("fresh.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(CodeBufferFailures, SymbolicLinkKeptAndItsFileReplaced)
{
    TempDir tmp;
    std::string real = tmp.write("real.txt", "old contents");
    fs::create_symlink("real.txt", tmp.path("link.txt"));
    writeWith(tmp, "txt", {{0, {1}}}, 0, "link.txt");
    EXPECT_TRUE(fs::is_symlink(tmp.path("link.txt")));
    EXPECT_EQ(readFile(real), "@0000\n01\nq\n");
    EXPECT_EQ(tmp.entries(), (std::vector<std::string>{"link.txt", "real.txt"}));
}

// Runs `write` in a child under a 4 KiB file size limit (so that the limit binds nothing else) and
// returns its exit status: 0 when it failed with "error writing <path>: ", 1 when it did not fail.
int writeUnderSizeLimit(const std::string& path, const std::function<void()>& write)
{
    return testsupport::runUnderFileSizeLimit(4096, [&] {
        try {
            write();
        } catch (const HException& e) {
            return e.message.rfind("error writing " + path + ": ", 0) == 0;
        }
        return false;
    });
}

// A write that fails (here: the file size limit) is an error, and neither a half-written file nor
// the temporary file remains.
TEST(CodeBufferFailures, FailedWriteLeavesNoFile)
{
    TempDir tmp;
    const std::string path = tmp.path("out");
    for (const char* key : {"hex", "srec", "txt", "tek", "lst", "bin"}) {
        const int status = writeUnderSizeLimit(path, [&] {
            auto buffer = createCodeBuffer(key, path);
            buffer->setAddress(0);
            for (int i = 0; i < 200000; ++i)
                buffer->putByte(uint8_t(i));
            buffer->finish(0);
        });
        EXPECT_EQ(status, 0) << key;
        EXPECT_TRUE(tmp.entries().empty()) << key;
    }
}

}  // namespace
