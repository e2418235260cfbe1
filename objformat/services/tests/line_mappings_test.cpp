// Source line and address mappings over modules built in memory, with their source files on disk.
#include "objformat/services/line_mappings.h"
#include "objformat/services/kvax_module_index.h"
#include "objformat/services/source_text_cache.h"
#include "testsupport/services_fixture.h"

using namespace servicestest;

namespace {

constexpr uint32_t kMovR5R6 = 0x4506;  // MOV.W R5, R6
constexpr uint32_t kAddR5R5 = 0x5505;  // ADD.W R5, R5

// A module built over one source file on disk, with its index.
struct SourcedModule {
    SourcedModule(const std::string& name, const std::string& text) : file(dir.path(name)) { dir.write(name, text); }
    void indexIt() { index = std::make_unique<KVAXModuleIndex>(qfile(), b.shared(), &sources); }
    QString qfile() const { return QString::fromStdString(file); }

    TempDir dir;
    std::string file;
    OpenFiles sources;
    ModuleBuilder b;
    std::unique_ptr<KVAXModuleIndex> index;
};

// m.s43: line 1 a comment, 2 and 3 code (3 gives two instructions), 4 a position without code
// before 5, whose code ends its fragment; 6 in a second fragment, followed by code of no source
// position; 7 a position without code at the end of its fragment.
struct MappingModule : SourcedModule {
    MappingModule() : SourcedModule("m.s43", "; comment\n MOV R5, R6\n ADD R5, R5\nlabel:\n RET\n NOP\n; end\n\n")
    {
        KVAXSection* code = b.section("CODE", kCode);
        b.locus(code, file, 2, 0xC000);
        b.insn(code, 0xC000, kMovR5R6);
        b.locus(code, file, 3, 0xC002);
        b.insn(code, 0xC002, kAddR5R5);
        b.insn(code, 0xC004, kAddR5R5);
        b.locus(code, file, 4, 0xC006);
        b.locus(code, file, 5, 0xC006);
        b.insn(code, 0xC006, 0x4130);  // RET
        b.fragment(code);
        b.locus(code, file, 6, 0xC100);
        b.insn(code, 0xC100, 0x4303);  // NOP
        b.resetLocus();
        b.insn(code, 0xC102, 0x4303);
        b.locus(code, file, 7, 0xC104);
        indexIt();
    }
};

TEST(SourceAddressMapping, LinesGiveTheAddressAndBytesOfTheirSourcePosition)
{
    MappingModule m;
    SourceAddressMapping& map = m.index->sourceMapping();
    const struct {
        int line;
        bool found;
        uint32_t address;
        int size;
        bool exactFound;
    } cases[] = {
        {1, false, 0, 0, false},                                  // a comment has no code
        {2, true, 0xC000, 2, true},  {3, true, 0xC002, 4, true},  // two instructions
        {4, true, 0xC006, 0, true},                               // a position without code before the next one
        {5, true, 0xC006, 2, true},                               // its code runs to the end of the fragment
        {6, true, 0xC100, 2, true},                               // code of no position ends it
        {7, false, 0xC104, 0, true},                              // no code, at the end of its fragment
        {9, false, 0, 0, false},                                  // beyond the file
        {0, false, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        uint32_t address = 0x1234;
        int size = -1;
        EXPECT_EQ(map.addressOfLine(m.qfile(), c.line, address, size), c.found);
        if (c.found) {
            EXPECT_EQ(address, c.address);
            EXPECT_EQ(size, c.size);
        }
        uint32_t exact = 0x1234;
        EXPECT_EQ(map.exactAddressOfLine(m.qfile(), c.line, exact), c.exactFound);
        if (c.exactFound) {
            EXPECT_EQ(exact, c.address);
        }
    }
    uint32_t address = 0;
    int size = 0;
    EXPECT_FALSE(map.addressOfLine("M.s43", 2, address, size));  // names are exact
    EXPECT_EQ(map.sourceFileNames(), QStringList{m.qfile()});
}

TEST(SourceAddressMapping, AddressesGiveTheLineAndTheRangeOfTheirSourcePosition)
{
    MappingModule m;
    SourceAddressMapping& map = m.index->sourceMapping();
    const struct {
        uint32_t address;
        int line;  // 0: none
        uint32_t start, size;
    } cases[] = {
        {0xC000, 2, 0xC000, 2}, {0xC001, 0, 0, 0},  // the second byte of an instruction
        {0xC002, 3, 0xC002, 4}, {0xC004, 3, 0xC002, 4}, {0xC006, 5, 0xC006, 2},
        {0xC100, 6, 0xC100, 2}, {0xC102, 0, 0, 0},  // code of no source position
        {0xBFFE, 0, 0, 0},      {0xFFFF0000, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        QString file = "unchanged";
        int line = -1;
        EXPECT_EQ(map.lineOfAddress(c.address, file, line), c.line != 0);
        uint32_t start = 0, size = 0;
        EXPECT_EQ(map.locusRangeOfAddress(c.address, start, size), c.line != 0);
        if (c.line) {
            EXPECT_EQ(file, m.qfile());
            EXPECT_EQ(line, c.line);
            EXPECT_EQ(start, c.start);
            EXPECT_EQ(size, c.size);
        } else {
            EXPECT_EQ(file, "unchanged");
        }
    }
}

TEST(SourceAddressMapping, TheLineTableIsTheSourceTextThroughTheCache)
{
    MappingModule m;
    SourceAddressMapping& map = m.index->sourceMapping();
    const QStringList lines = map.lineTable(m.qfile());
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[1], " MOV R5, R6");
    EXPECT_EQ(lines[7], "");
    EXPECT_TRUE(map.lineTable(m.qfile() + ".missing").isEmpty());
    EXPECT_EQ(map.fileNameText(m.qfile()), QFile::encodeName(m.qfile()));
}

TEST(ExpandListingTabs, EachTabEndsAtAMultipleOfEightAfterAtLeastOneSpace)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"\tX", "        X"},
        {"123456\tX", "123456  X"},
        {"1234567\tX", "1234567         X"},  // the one space reaches 8: eight more
        {"12345678\tX", "12345678        X"},
        {"a\t\tb", "a               b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expandListingTabs(c.in), QString(c.out)) << c.in;
}

// Ten lines, line 3 blank, line 5 the only one with code (two instructions).
struct InterlistedModule : SourcedModule {
    InterlistedModule() : SourcedModule("i.s43", "; one\ntwo:\n   \n; four\n MOV R5, R6\n; six\n7\n8\n9\n10\n")
    {
        KVAXSection* code = b.section("CODE", kCode);
        b.locus(code, file, 5, 0xC000);
        b.insn(code, 0xC000, kMovR5R6);
        b.insn(code, 0xC002, kAddR5R5);
        b.locus(code, file, 12, 0xC004);  // beyond the end of the file
        b.insn(code, 0xC004, kAddR5R5);
        indexIt();
    }
};

TEST(InterlistingMapping, SourceLinesAreFollowedByTheirInstructionsAndBlankLinesLeftOut)
{
    InterlistedModule m;
    InterlistingMapping& map = m.index->interlistingMapping();
    const AddressedLines& text = map.interlistedText(m.qfile());
    const QString nbsp(QChar(0xA0));
    const QStringList expected{"; one",
                               "two:",
                               "; four",
                               " MOV R5, R6",
                               nbsp + "       0645            MOV.W   R5, R6",
                               nbsp + "       0555            ADD.W   R5, R5",
                               "; six",
                               "7",
                               "8",
                               "9",
                               "10"};
    EXPECT_EQ(text.lines, expected);
    EXPECT_EQ(&map.interlistedText(m.qfile()), &text);
    EXPECT_EQ(map.lineTable(m.qfile()), expected);

    const struct {
        int line;
        bool found;
        uint32_t address;
    } lines[] = {{5, true, 0xC000}, {6, true, 0xC002}, {4, false, 0}, {7, false, 0}, {12, false, 0}, {0, false, 0}};
    for (const auto& c : lines) {
        uint32_t address = 0;
        int size = 0;
        EXPECT_EQ(map.addressOfLine(m.qfile(), c.line, address, size), c.found) << c.line;
        if (c.found) {
            EXPECT_EQ(address, c.address);
            EXPECT_EQ(size, 2);
        }
    }
    QString file;
    int line = 0;
    ASSERT_TRUE(map.lineOfAddress(0xC002, file, line));
    EXPECT_EQ(file, m.qfile());
    EXPECT_EQ(line, 6);
    EXPECT_FALSE(map.lineOfAddress(0xC001, file, line));
    // Code of a line beyond the end of the file does not show.
    EXPECT_FALSE(map.lineOfAddress(0xC004, file, line));
}

TEST(InterlistingMapping, AMissingSourceGivesAnEmptyText)
{
    InterlistedModule m;
    std::filesystem::remove(m.dir.path("i.s43"));
    InterlistingMapping& map = m.index->interlistingMapping();
    EXPECT_TRUE(map.interlistedText(m.qfile()).lines.isEmpty());
    for (int line = 0; line <= 12; ++line) {
        uint32_t address = 0;
        int size = 0;
        EXPECT_FALSE(map.addressOfLine(m.qfile(), line, address, size)) << line;
    }
    EXPECT_EQ(&m.index->interlistingMapping(), &map);
}

}  // namespace
