// The hex converter against srec_cat: a program assembled by azmo and an EEPROM section built in
// memory, linked by lenko. Every format and every lane split of hex's output reads back in srec_cat
// (or, for the hex listing, in our own reader) to the linker's own load image of the same program,
// split the same way, with the gaps inside sections blank and the EEPROM sections in their own files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/base/hexception.h"
#include "testsupport/childprocess.h"
#include "testsupport/testdir.h"
#include "objformat/msp430/kvax_msp430_reader.h"
#include "testsupport/module_builder.h"
#include "tools/hexconv/hexconv.h"
#include "tools/hexconv/tests/hex_fixture.h"

namespace {

using hextest::runsOf;
using hextest::tool;
using kvaxtest::ModuleBuilder;
using testsupport::onPath;
using testsupport::runProgram;

// Code, constants, initialised data, reserved space, and vectors with a gap between two of them.
const char* const kProgram = R"(
        .rodata
table   .DW     0x1234, 0x5678, 0x9ABC
        .DB     "text", 0
        .data
counter .DW     7
        .bss
buffer  .DS     16
        .text
        .PUBLIC start
start:  MOV     #0x0400, SP
        MOV     #table, R4
loop:   ADD     @R4+, R5
        ADD     &counter, R5
        MOV     R5, &buffer
        JMP     loop
        .vectors
        .KEEP
        .ORG    0x10
        .DW     loop
        .ORG    0x1E
        .DW     start
)";

struct Range {
    uint32_t first, last;  // inclusive
};

std::string hexNumber(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", v);
    return text;
}

const char* srecFormat(const std::string& key)
{
    if (key == "hex")
        return "-Intel";
    if (key == "tek")
        return "-Tektronix_Extended";
    if (key == "txt")
        return "-Texas_Instruments_TeXT";
    return "-Motorola";
}

TEST(HexOracle, EveryFormatAndLaneReadsBackToTheLinkersImage)
{
    if (!onPath("srec_cat") || !onPath("srec_cmp"))
        GTEST_SKIP() << "srecord is not installed";
    testsupport::TestDir dir;
    std::ofstream(dir("prog.s43")) << kProgram;
    ASSERT_EQ(runProgram(dir.path, tool("azmo"), {"prog.s43", "-o", "prog.kvo"}).status, 0);
    {
        ModuleBuilder b;
        KVAXSection* ee = b.section("EEDATA", KVAXSectionFlags::Eeprom | KVAXSectionFlags::Keep);
        b.bytes(ee, -1, 3, 0x5A);
        b.bytes(ee, -1, 5, 0xA5);
        b.write(dir("ee.kvo"));
    }
    const std::vector<std::string> link = {
        "-TCODE,CONST=4000-FFDF", "-TIDATA0,UDATA0=0200", "-TINTVEC=FFE0", "-TEEDATA=1000", "prog.kvo", "ee.kvo"};
    std::vector<std::string> args = link;
    args.insert(args.end(), {"-Fsrec", "-o", "image.srec"});
    auto r = runProgram(dir.path, tool("lenko"), args);
    ASSERT_EQ(r.status, 0) << r.err;
    args = link;
    args.insert(args.end(), {"-o", "prog.kvx"});
    r = runProgram(dir.path, tool("lenko"), args);
    ASSERT_EQ(r.status, 0) << r.err;

    // The sections that carry the load flag: every one with contents, the reserved space not.
    std::vector<Range> ordinary, eeprom;
    {
        ObjectPool pool;
        ObjectPool* previous = setCurrentPool(&pool);
        HFileInputByteStream stream(dir("prog.kvx"));
        KVAXMSP430Reader reader(stream, false);
        KVAXModule* m = reader.read();
        ASSERT_NE(m, nullptr);
        int loaded = 0;
        for (const auto& [name, s] : m->sections) {
            s->computeExtent();
            const bool load = (s->flags & KVAXSectionFlags::Load) != 0;
            const bool bss = (s->flags & KVAXSectionFlags::KindMask) == KVAXSectionFlags::Bss;
            EXPECT_EQ(load, s->lowest != -1 && !bss) << kvaxText(name);
            if (!load)
                continue;
            ++loaded;
            ((s->flags & KVAXSectionFlags::KindMask) == KVAXSectionFlags::Eeprom ? eeprom : ordinary)
                .push_back({(uint32_t)s->lowest, (uint32_t)s->highest});
        }
        EXPECT_EQ(loaded, 5);  // CONST, IDATA0, CODE, INTVEC, EEDATA; not UDATA0
        setCurrentPool(previous);
    }
    ASSERT_EQ(eeprom.size(), 1u);

    const uint8_t blank = 0xBB;
    for (long width : {1L, 2L, 4L}) {
        // Per lane, ordinary and EEPROM: the linker's image of those sections, gaps inside each
        // filled, split as the lanes are; and where the lane's bytes lie, for the binary image
        // (which fills between sections).
        struct Expected {
            long lane;
            bool ee;
            std::string file;
            std::vector<std::string> crop;
        };
        std::vector<Expected> lanes;
        for (bool ee : {false, true}) {
            const std::vector<Range>& ranges = ee ? eeprom : ordinary;
            for (long lane = 0; lane < width; ++lane) {
                Expected e{lane,
                           ee,
                           dir("expected." + std::to_string(width) + "." + std::to_string(lane) + (ee ? ".ee" : "")),
                           {}};
                std::vector<std::string> cat = {"image.srec", "-Motorola", ee ? "-crop" : "-exclude"};
                for (const Range& s : eeprom)
                    cat.insert(cat.end(), {hexNumber(s.first), hexNumber(s.last + 1)});
                cat.insert(cat.end(), {"-fill", hexNumber(blank)});
                for (const Range& s : ranges)
                    cat.insert(cat.end(), {hexNumber(s.first), hexNumber(s.last + 1)});
                if (width > 1)
                    cat.insert(cat.end(), {"-split", std::to_string(width), std::to_string(lane)});
                cat.insert(cat.end(), {"-o", e.file, "-Motorola"});
                auto c = runProgram(dir.path, "srec_cat", cat);
                ASSERT_EQ(c.status, 0) << c.err;
                for (const Range& s : ranges) {
                    uint32_t a = s.first, b = s.last;
                    while (a % (uint32_t)width != (uint32_t)lane)
                        ++a;
                    while (b % (uint32_t)width != (uint32_t)lane)
                        --b;
                    if (a <= b)
                        e.crop.insert(e.crop.end(),
                                      {hexNumber(a / (uint32_t)width), hexNumber(b / (uint32_t)width + 1)});
                }
                lanes.push_back(e);
            }
        }
        for (const std::string key : {"hex", "srec", "tek", "txt", "bin", "lst"}) {
            const std::string prefix = dir("out");
            r = runProgram(
                dir.path, tool("hex"),
                {"-F" + key, "-W" + std::to_string(width), "-b" + std::to_string(blank), "-o", prefix, "prog.kvx"});
            ASSERT_EQ(r.status, 0) << r.err;
            for (const Expected& e : lanes) {
                SCOPED_TRACE("-F" + key + " -W" + std::to_string(width) + " lane " + std::to_string(e.lane) +
                             (e.ee ? " EEPROM" : ""));
                const std::string file = hexFileName(prefix, key, width, e.lane, e.ee);
                ASSERT_TRUE(std::filesystem::exists(file));
                if (key == "lst") {
                    EXPECT_EQ(runsOf(file, "hex"), runsOf(e.file, "srec"));
                    continue;
                }
                if (key == "bin" && e.crop.empty()) {
                    EXPECT_EQ(std::filesystem::file_size(file), 0u);
                    continue;
                }
                std::vector<std::string> cmp = {file, key == "bin" ? "-Binary" : srecFormat(key)};
                if (key == "bin") {
                    cmp.push_back("-crop");
                    cmp.insert(cmp.end(), e.crop.begin(), e.crop.end());
                }
                cmp.insert(cmp.end(), {e.file, "-Motorola"});
                auto m = runProgram(dir.path, "srec_cmp", cmp);
                EXPECT_EQ(m.status, 0) << m.out << m.err;
            }
        }
    }
}

// One rule for both: the sections with the load flag. Without -G the link gives it to every section
// with contents; with -G only where it is given, as the memory map asks.
TEST(HexOracle, TheLoadFlagDecidesForTheLinkerAndHexAlike)
{
    testsupport::TestDir dir;
    std::ofstream(dir("small.s43")) << R"(
        .rodata
k       .DW     0x1234
        .data
v       .DW     0x5678
        .bss
z       .DS     4
        .text
        .PUBLIC start
start:  MOV     &k, &v
        MOV     #1, &z
        JMP     start
        .vectors
        .KEEP
        .ORG    0x1E
        .DW     start
)";
    ASSERT_EQ(runProgram(dir.path, tool("azmo"), {"small.s43", "-o", "small.kvo"}).status, 0);
    struct {
        std::vector<std::string> flags;
        std::string runs;
    } cases[] = {
        {{}, "200: 78 56\n4000: 92 42 0C 40 00 02 92 43 02 02 FA 3F 34 12\nFFFE: 00 40"},
        {{"-GCODE=RXL", "-GINTVEC=L"}, "4000: 92 42 0C 40 00 02 92 43 02 02 FA 3F\nFFFE: 00 40"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"-TCODE,CONST=4000-FFDF", "-TIDATA0,UDATA0=0200", "-TINTVEC=FFE0",
                                         "small.kvo"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        std::vector<std::string> image = args, executable = args;
        image.insert(image.end(), {"-Fsrec", "-o", "image.srec"});
        executable.insert(executable.end(), {"-o", "small.kvx"});
        auto r = runProgram(dir.path, tool("lenko"), image);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(runProgram(dir.path, tool("lenko"), executable).status, 0);
        ASSERT_EQ(runProgram(dir.path, tool("hex"), {"-Fsrec", "small.kvx"}).status, 0);
        EXPECT_EQ(runsOf(dir("image.srec"), "srec"), c.runs) << c.flags.size();
        EXPECT_EQ(runsOf(dir("small.kvx.srec"), "srec"), c.runs) << c.flags.size();
    }
}

}  // namespace
