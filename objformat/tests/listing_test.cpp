#include "objformat/listing.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/base/tempdir.h"
#include "testsupport/module_builder.h"

namespace {

using kvaxtest::ModuleBuilder;
using kvaxtest::nm;

struct Line {
    std::string text;
    int address;
    int size;
};

class Collect : public DumpSections {
public:
    void outputLine(const std::string& text, int address, int size) override { lines.push_back({text, address, size}); }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> t;
        for (const Line& l : lines)
            t.push_back(l.text);
        return t;
    }
    std::vector<Line> lines;
};

class SourceDir {
public:
    std::string write(const std::string& name, const std::string& text) const
    {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
        return dir + "/" + name;
    }
    PrivateDirectory made{"listing-test"};
    std::string dir = made.path();
};

const std::string kSpaces12(12, ' ');

// An item line of an instruction NOP at the address: its text starts at column 32.
std::string nopLine(const std::string& address) { return address + "  0343" + std::string(20, ' ') + "NOP"; }

TEST(Listing, SectionHeadersFragmentsAndTheKindWords)
{
    struct {
        uint32_t flags;
        const char* header;
    } cases[] = {
        {KVAXSectionFlags::Code | KVAXSectionFlags::Load, "CODE SECTION S [LOAD=YES]"},
        {KVAXSectionFlags::Data, "DATA SECTION S [LOAD=NO]"},
        {KVAXSectionFlags::Bss, "BSS SECTION S [LOAD=NO]"},
        {KVAXSectionFlags::Const | KVAXSectionFlags::Load, "CONST SECTION S [LOAD=YES]"},
        {KVAXSectionFlags::Abs, "ABS SECTION S [LOAD=NO]"},
        {KVAXSectionFlags::Eeprom | KVAXSectionFlags::Load, "EEPROM SECTION S [LOAD=YES]"},
        {0, "SECTION S [LOAD=NO]"},
        {7 | KVAXSectionFlags::Keep, "SECTION S [LOAD=NO]"},
    };
    for (const auto& c : cases) {
        ModuleBuilder b;
        b.section("S", c.flags);  // one fragment, no items
        Collect out;
        out.writeSectionTable(b.module, nullptr, false, false);
        EXPECT_EQ(out.texts(), (std::vector<std::string>{"", c.header, ""})) << c.header;
    }

    // Without fragments only the blank line and the header; each fragment adds a blank line.
    ModuleBuilder b;
    b.module->newSection(nm("EMPTY"));
    KVAXSection* code = b.section("CODE", KVAXSectionFlags::Code);
    b.insn(code, 0x1100, 0x4303);
    b.fragment(code);
    b.insn(code, 0x1102, 0x4303);
    Collect out;
    out.writeSectionTable(b.module, nullptr, false, false);
    EXPECT_EQ(out.texts(), (std::vector<std::string>{"", "SECTION EMPTY [LOAD=NO]", "", "CODE SECTION CODE [LOAD=NO]",
                                                     "", nopLine("001100"), "", nopLine("001102")}));
}

TEST(Listing, ItemColumnsAndWhatEachLineStandsFor)
{
    ModuleBuilder b;
    KVAXSection* code = b.section("CODE", KVAXSectionFlags::Code);
    KVAXSection* data = b.section("DATA", KVAXSectionFlags::Data);
    b.insn(code, 0x1100, 0x4303);
    b.bytes(code, -1, 3, 0x11);         // unplaced
    b.bytes(code, 0x1FFFFFF, 8, 0x22);  // the address masked to 24 bits, a full byte column
    b.bytes(data, 0x200, 2, 0x33);
    Collect out;
    out.writeSectionTable(b.module, nullptr, false, false);
    std::vector<Line> items;
    for (const Line& l : out.lines)
        if (!l.text.empty() && l.text.find("SECTION") == std::string::npos)
            items.push_back(l);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].text, nopLine("001100"));
    EXPECT_EQ(items[0].address, 0x1100);
    EXPECT_EQ(items[0].size, 2);
    // 22 blank columns, two spaces, then ".FILL" after a tab that reaches column 32.
    EXPECT_EQ(items[1].text, std::string(24, ' ') + "        .FILL   3, 17");
    EXPECT_EQ(items[1].address, -1);
    EXPECT_EQ(items[1].size, 3);
    EXPECT_EQ(items[2].text, "ffffff  2222222222222222        .FILL   8, 34");
    // A line outside a CODE section stands for no bytes.
    EXPECT_EQ(items[3].text, "000200  3333" + kSpaces12 + "        .FILL   2, 51");
    EXPECT_EQ(items[3].address, -1);
    EXPECT_EQ(items[3].size, 0);
}

TEST(Listing, AllBytesInContinuationLinesAndTheSwitches)
{
    ModuleBuilder b;
    KVAXSection* code = b.section("CODE", KVAXSectionFlags::Code);
    KVAXInsn* eleven = b.bytes(code, 0x1100, 11, 0xAB);
    eleven->instrumentation = 42;
    b.bytes(code, -1, 9, 0xCD);

    Collect all;
    all.writeSectionTable(b.module, nullptr, true, false);
    std::vector<std::string> t = all.texts();
    ASSERT_EQ(t.size(), 7u);
    EXPECT_EQ(t[3], "001100  abababababababab        .FILL   11, 171");
    EXPECT_EQ(t[4], "001108  ababab");
    EXPECT_EQ(all.lines[4].address, -1);
    // An unplaced item has no address to count its continuation from.
    EXPECT_EQ(t[6], "        cd");

    Collect profiled;
    profiled.showAddresses = false;
    profiled.writeSectionTable(b.module, nullptr, false, true);
    t = profiled.texts();
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[3].substr(0, 12), "     42 / \xA0\t");
    EXPECT_EQ(t[3].substr(12, 18), "abababababababab  ");

    // Without instrumentation the column is ten spaces.
    eleven->instrumentation = 0;
    Collect plain;
    plain.writeSectionTable(b.module, nullptr, false, true);
    EXPECT_EQ(plain.texts()[3], std::string(10, ' ') + "001100  abababababababab      .FILL   11, 171");
}

TEST(Listing, TabsReachTheNextMultipleOfEight)
{
    // After 26 columns: a tab at column 31 moves by one space, one at column 32 by eight.
    struct {
        const char* text;
        const char* expected;
    } cases[] = {{"abcde\tX", "abcde X"}, {"abcdef\tX", "abcdef        X"}, {"\t\tY", "              Y"}};
    for (const auto& c : cases) {
        ModuleBuilder b;
        KVAXSection* code = b.section("CODE", KVAXSectionFlags::Code);
        KVAXMarker* m = b.marker(code, 0x1100);
        m->name_ = nm(c.text);
        Collect out;
        out.writeSectionTable(b.module, nullptr, false, false);
        EXPECT_EQ(out.texts()[3], "001100  " + std::string(16, ' ') + "  " + c.expected) << c.text;
    }
}

TEST(Listing, SourceLinesBetweenRunsOfItems)
{
    SourceDir dir;
    dir.write("main.s43", "first\n\tMOV\tR4, R5\r\nthird\n");
    ModuleBuilder b;
    KVAXSection* code = b.section("CODE", KVAXSectionFlags::Code);
    b.locus(code, "main.s43", 2, 0x1100);
    b.insn(code, 0x1100, 0x4303);
    b.locus(code, "main.s43", 3, 0x1102);
    b.locus(code, "main.s43", 9, 0x1102);  // beyond the end of the file
    b.locus(code, "missing.s43", 120, 0x1102);
    b.insn(code, 0x1102, 0x4303);

    SourceLine source;
    source.searchDirectories.push_back(nm(dir.dir));
    Collect out;
    out.writeSectionTable(b.module, &source, false, false);
    EXPECT_EQ(out.texts(),
              (std::vector<std::string>{"", "CODE SECTION CODE [LOAD=NO]", "", "", "     2:         MOV     R4, R5", "",
                                        nopLine("001100"), "", "     3: third", "     9: File main.s43 line 9",
                                        "   120: File missing.s43 line 120", "", nopLine("001102")}));
    // A source line in a CODE section stands for its position, with no bytes.
    EXPECT_EQ(out.lines[4].address, 0x1100);
    EXPECT_EQ(out.lines[4].size, 0);

    // The view's form: no line numbers; without a source provider a locus is an item line.
    Collect bare;
    bare.showLineNumbers = false;
    bare.writeSectionTable(b.module, &source, false, false);
    EXPECT_EQ(bare.texts()[4], "        MOV     R4, R5");
    Collect items;
    items.writeSectionTable(b.module, nullptr, false, false);
    EXPECT_EQ(items.texts()[3], "001100  " + std::string(16, ' ') + "  ");
}

// A source's last line is listed like any other, whether or not a line end closes it; the line
// after it is beyond the file.
TEST(Listing, TheLastLineOfASourceIsListed)
{
    SourceDir dir;
    const struct {
        const char* text;
        int32_t last;
        const char* lastText;
    } cases[] = {{"one\ntwo", 2, "two"}, {"one\ntwo\n", 3, ""}, {"only", 1, "only"}};
    for (const auto& c : cases) {
        dir.write("last.s43", c.text);
        ModuleBuilder b;
        KVAXSection* code = b.section("CODE", KVAXSectionFlags::Code);
        b.locus(code, "last.s43", c.last, 0x1100);
        b.locus(code, "last.s43", c.last + 1, 0x1100);
        b.insn(code, 0x1100, 0x4303);
        SourceLine source;
        source.searchDirectories.push_back(nm(dir.dir));
        Collect out;
        out.writeSectionTable(b.module, &source, false, false);
        const std::vector<std::string> texts = out.texts();
        ASSERT_GE(texts.size(), 6u) << c.text;
        char number[16];
        std::snprintf(number, sizeof number, "%6d: ", (int)c.last);
        EXPECT_EQ(texts[4], number + std::string(c.lastText)) << c.text;
        std::snprintf(number, sizeof number, "%6d: ", (int)c.last + 1);
        EXPECT_EQ(texts[5], number + std::string("File last.s43 line ") + std::to_string(c.last + 1)) << c.text;
    }
}

TEST(Listing, SourceFilesAreSplitAtLineFeedsAndReadOnce)
{
    SourceDir dir;
    struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {""}}, {"a", {"a"}}, {"a\n", {"a", ""}}, {"a\r\nb\r\n", {"a", "b", ""}}, {"a\rb\n\n", {"a\rb", "", ""}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = dir.write("f" + std::to_string(n++), c.text);
        SourceLine source;
        const SourceLine::Lines* lines = source.linesOf(nm(path));
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(*lines, c.lines) << c.text;
    }

    // Kept after the first reading, absent files too.
    const std::string path = dir.write("kept", "one\n");
    SourceLine source;
    EXPECT_EQ(source.lineText(nm(path), 1), "one");
    std::filesystem::remove(path);
    EXPECT_EQ(source.lineText(nm(path), 1), "one");
    EXPECT_EQ(source.lineText(nm(path), 0), "File " + path + " line 0");
    EXPECT_EQ(source.lineText(nm(path), -3), "File " + path + " line -3");
    EXPECT_EQ(source.linesOf(nm("no/such/file")), nullptr);
    dir.write("late", "x\n");
    source.searchDirectories.push_back(nm(dir.dir));
    EXPECT_EQ(source.linesOf(nm("no/such/file")), nullptr);

    // A directory is not a source file.
    EXPECT_EQ(source.linesOf(nm(dir.dir)), nullptr);
}

TEST(Listing, LocateFileIsTheLastPlaceTried)
{
    SourceDir dir;
    const std::string elsewhere = dir.write("elsewhere.s43", "found\n");
    struct Locating : SourceLine {
        std::string path;
        std::vector<std::string> asked;
        std::string locateFile(KVAXName name) override
        {
            asked.push_back(kvaxText(name));
            return path;
        }
    } source;
    source.path = elsewhere;
    source.searchDirectories.push_back(nm(dir.dir + "/nothing-here"));
    EXPECT_EQ(source.lineText(nm("lost.s43"), 1), "found");
    EXPECT_EQ(source.asked, (std::vector<std::string>{"lost.s43"}));
}

TEST(Listing, HugeItemsAreListedWithinTheAddressSpace)
{
    ModuleBuilder b;
    KVAXSection* code = b.section("CODE", KVAXSectionFlags::Code);
    b.bytes(code, 0, 0x7FFFFFF0, 0);
    struct Count : DumpSections {
        void outputLine(const std::string&, int, int) override { ++n; }
        long n = 0;
    } out;
    out.writeSectionTable(b.module, nullptr, true, false);
    EXPECT_EQ(out.n, 4 + ListingLimits::kMaxListedItemBytes / ListingLimits::kBytesPerLine - 1);

    // And all of them together within a few times that.
    for (int i = 0; i < 10; ++i)
        b.bytes(code, 0, 0x7FFFFFF0, 0);
    Count all;
    all.writeSectionTable(b.module, nullptr, true, false);
    EXPECT_EQ(all.n, 3 + 11 + ListingLimits::kMaxListedBytes / ListingLimits::kBytesPerLine);
}

}  // namespace
