#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/base/baselimits.h"
#include "core/base/hexception.h"
#include "objformat/loadfile/loadfile.h"
#include "testsupport/loadfile_testutil.h"

namespace {

struct ReadCase {
    const char* name;
    const char* key;  // load-file factory key
    const char* text;
    const char* sections;  // dumpSections(), or empty when error is set
    const char* error;
};

// Valid files: the sections they give. Invalid ones: the exact message.
const ReadCase kReadCases[] = {
    {"ihex_end_record", "ihex", ":02F0000031409D\n:00000001FF\n", "F000: 31 40\n", nullptr},
    {"ihex_crlf_lower_case", "ihex", ":02f0000031409d\r\n:00000001ff\r\n", "F000: 31 40\n", nullptr},
    {"ihex_contiguous_then_gap", "ihex",
     ":10100000000102030405060708090A0B0C0D0E0F68\n:10101000101112131415161718191A1B1C1D1E1F58\n"
     ":01200000558A\n:00000001FF\n",
     "1000: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F\n"
     "2000: 55\n",
     nullptr},
    {"ihex_linear_base", "ihex", ":020000040001F9\n:0100000042BD\n:00000001FF\n", "10000: 42\n", nullptr},
    {"ihex_segment_base", "ihex", ":020000021000EC\n:0100000042BD\n:00000001FF\n", "10000: 42\n", nullptr},
    {"ihex_lines_after_end_unread", "ihex", ":0100000042BD\n:00000001FF\ngarbage\n", "0: 42\n", nullptr},
    {"ihex_missing_end", "ihex", ":02F0000031409D\n", "", "invalid end of file in hex file : line 2"},
    {"ihex_no_mark", "ihex", ":02F0000031409D\n02F0000031409D\n", "", "missing record mark in hex file : line 2"},
    {"ihex_blank_line", "ihex", "\n:00000001FF\n", "", "missing record mark in hex file : line 1"},
    {"ihex_bad_checksum", "ihex", ":02F0000031409E\n:00000001FF\n", "", "invalid checksum : line 1"},
    {"ihex_bad_digit", "ihex", ":02F00000314G9D\n", "", "invalid ASCII encoded byte : line 1"},
    {"ihex_truncated", "ihex", ":02F00000314", "", "invalid ASCII encoded byte : line 1"},
    {"srec_s1_s5", "srec", "S00600004844521B\nS105F000314099\nS5030001FB\nS903F0000C\n", "F000: 31 40\n", nullptr},
    {"srec_s2_s3", "srec", "S206010000314087\nS30701000000314086\n", "10000: 31 40\n1000000: 31 40\n", nullptr},
    {"srec_count_high", "srec", "S105F000314099\nS5030002FA\n", "", "incorrect data record count : line 2"},
    {"srec_no_s", "srec", "S105F000314099\nX5030001FB\n", "", "no leading 'S' character : line 2"},
    {"srec_bad_checksum", "srec", "S105F000314098\n", "", "invalid checksum : line 1"},
    {"srec_short_count", "srec", "S102F0000D\n", "", "invalid record length : line 1"},
    {"tihex_one_section", "tihex", "@F000\n01 02 03\nq\n", "F000: 01 02 03\n", nullptr},
    {"tihex_second_section", "tihex", "@F000\n01 02 03\n@1100\n04 05\nq\n", "F000: 01 02 03\n1100: 04 05\n", nullptr},
    {"tihex_contiguous_lines", "tihex", "@F000\n01 02\n03 \r\n\nq", "F000: 01 02 03\n", nullptr},
    {"tihex_five_digit_address", "tihex", "@10000\n01\n@01F000\n02\nq\n", "10000: 01\n1F000: 02\n", nullptr},
    {"tihex_no_q", "tihex", "@F000\n01 02 03\n", "", "unexpected end of file : line 3"},
    {"tihex_joined_bytes", "tihex", "@F000\n010203\nq\n", "", "invalid seperator : line 2"},
    {"tihex_half_byte", "tihex", "@F000\n01 02 0\nq\n", "", "invalid ASCII encoded byte : line 2"},
    {"tihex_bad_address", "tihex", "@F00G\nq\n", "", "invalid ASCII encoded byte : line 1"},
    {"tihex_address_too_wide", "tihex", "@100000000\nq\n", "", "invalid address : line 1"},
    {"hex_listing", "hex", "0000F000 31 40\n0000F002 12\n", "F000: 31 40 12\n", nullptr},
    {"hex_listing_minus", "hex", "0000F000 31 40\n0000F002-12\n", "", "invalid seperator : line 2"},
    {"hex_listing_short", "hex", "0000F000 31\nF000\n", "", "invalid address : line 2"},
    {"hex_listing_half_byte", "hex", "0000F000 31 4\n", "", "invalid ASCII encoded byte : line 1"},
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadTest, GivesSectionsOrMessage)
{
    const ReadCase& c = GetParam();
    TempDir tmp;
    std::string path = tmp.write("in", c.text);
    LoadFileFactory factory;
    if (c.error) {
        try {
            factory.create(path, c.key);
            FAIL() << "no error";
        } catch (const HException& e) {
            EXPECT_EQ(e.message, c.error);
        }
        return;
    }
    auto file = factory.create(path, c.key);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->holdsAddresses());
    EXPECT_EQ(dumpSections(file->sections()), c.sections);
}

INSTANTIATE_TEST_SUITE_P(Readers, ReadTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

std::unique_ptr<LoadFileInterface> readText(const TempDir& tmp, const char* key, const char* text)
{
    return LoadFileFactory().create(tmp.write("in", text), key);
}

TEST(ReadersEntry, StartRecordsSetEntryPoint)
{
    TempDir tmp;
    struct {
        const char* key;
        const char* text;
        uint32_t entry;
    } cases[] = {
        {"srec", "S105F000314099\nS903F0000C\n", 0xF000},
        {"srec", "S80401234592\n", 0x12345},
        {"srec", "S705012345672A\n", 0x1234567},
        {"ihex", ":04000005000123458E\n:00000001FF\n", 0x12345},
        {"ihex", ":040000030001234590\n:00000001FF\n", 0x12345},
    };
    for (const auto& c : cases) {
        auto file = readText(tmp, c.key, c.text);
        EXPECT_TRUE(file->entryPointKnown()) << c.text;
        EXPECT_EQ(file->entryPoint(), c.entry) << c.text;
    }
    auto plain = readText(tmp, "ihex", ":00000001FF\n");
    EXPECT_FALSE(plain->entryPointKnown());
    EXPECT_EQ(plain->entryPoint(), 0u);
    plain->setEntryPoint(0x4400);
    EXPECT_EQ(plain->entryPoint(), 0x4400u);
    EXPECT_FALSE(readText(tmp, "tihex", "q\n")->entryPointKnown());
}

TEST(ReadersEntry, SixDigitRecordCountOfLargeFiles)
{
    TempDir tmp;
    EXPECT_NO_THROW(readText(tmp, "srec", "S105F000314099\nS604000001FA\n"));
    EXPECT_THROW(readText(tmp, "srec", "S105F000314099\nS604000002F9\n"), HException);
}

TEST(BinaryLoadFile, SectionAtLoadAddressRebuiltWhenItChanges)
{
    TempDir tmp;
    std::string path = tmp.write("prog.bin", std::string("\x31\x40\x00\x44", 4));
    LoadFileFactory factory;
    EXPECT_EQ(factory.typeOfFile(path), "bin");
    auto file = factory.create(path, "bin");
    EXPECT_FALSE(file->holdsAddresses());
    EXPECT_FALSE(file->entryPointKnown());
    file->setLoadAddress(0x8000);
    ASSERT_EQ(file->sections().first().size(), 1u);
    EXPECT_STREQ(file->sections().first()[0]->name(), "data");
    EXPECT_EQ(dumpSections(file->sections()), "8000: 31 40 00 44\n");
    file->setLoadAddress(0x9000);
    EXPECT_EQ(dumpSections(file->sections()), "9000: 31 40 00 44\n");
}

// Whatever the one reader refuses, each reader refuses with its message: nothing there, a device
// that never ends, a FIFO no one writes to (which must not block), a directory and a file beyond
// the readers' bound (sparse, so it costs no disk).
TEST(Readers, WhatIsNoReadableRegularFileIsRefused)
{
    TempDir tmp;
    ASSERT_EQ(::mkfifo(tmp.path("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(tmp.path("dir").c_str(), 0700), 0);
    ASSERT_EQ(::truncate(tmp.write("huge", "").c_str(), off_t(kMaxInputFileBytes + 1)), 0);
    const std::string tooLarge = ": larger than " + std::to_string(kMaxInputFileBytes) + " bytes";
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {tmp.path("absent"), "cannot open " + tmp.path("absent")},
        {"/dev/zero", "cannot open /dev/zero"},
        {tmp.path("fifo"), "cannot open " + tmp.path("fifo")},
        {tmp.path("dir"), "cannot open " + tmp.path("dir")},
        {tmp.path("huge"), "cannot read " + tmp.path("huge") + tooLarge},
    };
    LoadFileFactory factory;
    ::alarm(30);  // a reader that blocks on the FIFO ends the run rather than hanging it
    for (const auto& c : cases)
        for (const char* key : {"bin", "ihex", "hex", "tihex", "srec"}) {
            try {
                factory.create(c.path, key)->sections();
                ADD_FAILURE() << key << " " << c.path;
            } catch (const HException& e) {
                EXPECT_EQ(e.message, c.message) << key;
            }
        }
    ::alarm(0);
    EXPECT_EQ(factory.create(tmp.path("absent"), "HEX"), nullptr);
}

TEST(LoadFileFactory, TableAndTypeOfFile)
{
    LoadFileFactory factory;
    std::string keys;
    for (const auto& row : factory.rows())
        keys += row.key + "=" + row.filter + "=" + row.displayName + ";";
    EXPECT_EQ(keys,
              "bin=*.bin *.rom=Binary;ihex=*.hex=Intel Hex;hex=*.lst=Hex;tihex=*.txt=TI Hex;"
              "srec=*.s19 *.srec=Motorola S-Record;");
    const std::pair<const char*, const char*> cases[] = {
        {"a.bin", "bin"},   {"a.ROM", "bin"},   {"a.hex", "ihex"}, {"a.HEX", "ihex"}, {"a.lst", "hex"},
        {"a.TXT", "tihex"}, {"a.srec", "srec"}, {"a.s19", "srec"}, {"a.S19", "srec"}, {"a.S1", ""},
        {"a.Hex", ""},      {"hex", ""},        {"a.kvx", ""},
    };
    for (const auto& [path, key] : cases)
        EXPECT_EQ(factory.typeOfFile(path), key) << path;
}

TEST(LoadFileSections, FindMergeAndSort)
{
    TempDir tmp;
    auto file = readText(tmp, "tihex", "@1004\n03\n@1000\n01 02\nq\n");
    LoadFileSections& s = file->sections();
    EXPECT_EQ(s.totalSize(), 3u);
    EXPECT_EQ(s.findSection(0x1000, 2), s.first()[1].get());
    EXPECT_EQ(s.findSection(0x1001, 2), nullptr);
    EXPECT_EQ(s.findSection(0x1004, 1), s.first()[0].get());
    file->sortSections();
    EXPECT_EQ(dumpSections(s), "1000: 01 02\n1004: 03\n");
    file->mergeSections(0xFF);
    ASSERT_EQ(s.first().size(), 1u);
    EXPECT_STREQ(s.first()[0]->name(), "Contiguous section");
    EXPECT_EQ(dumpSections(s), "1000: 01 02 FF FF 03\n");
}

TEST(LoadFileSections, MergeRefusesAHugeSpan)
{
    TempDir tmp;
    auto file = readText(tmp, "tihex", "@0\n01\n@FFFFFFF0\n02\nq\n");
    EXPECT_THROW(file->mergeSections(0), HException);
    EXPECT_EQ(file->sections().first().size(), 2u);  // left as it was
}

TEST(LoadFileSections, ExpandingAndUploadSections)
{
    ExpandingLoadFileSection grown("", 0x100);
    for (int i = 0; i < 1000; ++i)
        *grown.grow(1) = uint8_t(i);
    ASSERT_EQ(grown.size(), 1000u);
    EXPECT_EQ(grown.data()[999], uint8_t(999));
    UploadLoadFileSection up("code", 0x4400, 4);
    up.buffer()[3] = 7;
    EXPECT_EQ(up.data()[3], 7);
    EXPECT_EQ(up.size(), 4u);
}

}  // namespace

namespace {

// The fuzz seeds and kept findings: each file reads or fails with a message, never worse.
TEST(Readers, FuzzInputsReadOrFailCleanly)
{
    const std::pair<const char*, const char*> kinds[] = {{"loadfile_ihex", "ihex"},
                                                         {"loadfile_srec", "srec"},
                                                         {"loadfile_tihex", "tihex"},
                                                         {"loadfile_hexlist", "hex"},
                                                         {"loadfile_bin", "bin"}};
    int files = 0;
    for (const auto& [dir, key] : kinds) {
        fs::path corpus = fs::path(KV_SOURCE_DIR) / "fuzz" / "corpus" / dir;
        if (!fs::is_directory(corpus))
            continue;
        for (const auto& entry : fs::directory_iterator(corpus)) {
            ++files;
            try {
                auto file = LoadFileFactory().create(entry.path().string(), key);
                file->sortSections();
                file->mergeSections(0);
            } catch (const HException& e) {
                EXPECT_FALSE(e.message.empty()) << entry.path();
            }
        }
    }
    EXPECT_GT(files, 0);
}

TEST(LoadFileSections, MergeLetsTheLaterOfOverlappingSectionsWin)
{
    TempDir tmp;
    auto file = readText(tmp, "tihex", "@F000\n01 02 03\n@F001\nAA\nq\n");
    file->mergeSections(0);
    EXPECT_EQ(dumpSections(file->sections()), "F000: 01 AA 03\n");
}

}  // namespace

namespace {

// A load file whose sections cannot be read: sections() says so, every time it is asked.
class Unreadable : public TextLoadFile {
public:
    bool readSections() override
    {
        ++calls;
        return false;
    }
    int calls = 0;
};

TEST(LoadFileInterface, SectionsThatCannotBeRead)
{
    Unreadable file;
    for (int i = 0; i < 2; ++i) {
        try {
            file.sections();
            ADD_FAILURE() << "no error";
        } catch (const HException& e) {
            EXPECT_EQ(e.message, "cannot read sections from load file");
        }
    }
    EXPECT_EQ(file.calls, 2);
}

}  // namespace
