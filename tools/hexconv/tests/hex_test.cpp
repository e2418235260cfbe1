// The hex converter on executables built in memory: file names, which sections are written and
// where, the byte lanes, the blank byte, and every failure with its message and status 1.
#include "tools/hexconv/hexconv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/testdir.h"
#include "testsupport/module_builder.h"
#include "tools/hexconv/tests/hex_fixture.h"

namespace {

using hextest::sectionsOf;
using kvaxtest::ModuleBuilder;
using kvaxtest::nm;
namespace flags = KVAXSectionFlags;

struct Outcome {
    int status;
    std::string err;
};

Outcome hex(const std::vector<std::string>& args)
{
    std::vector<const char*> argv{"hex"};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    std::ostringstream err;
    const int status = hexMain((int)argv.size(), argv.data(), err);
    return {status, err.str()};
}

TEST(HexNames, ByLaneFormatAndKind)
{
    struct {
        const char* format;
        long width, lane;
        bool eeprom;
        const char* name;
    } cases[] = {
        {"bin", 1, 0, false, "p.bin"},      {"bin", 1, 0, true, "p_eep.bin"},   {"hex", 1, 0, false, "p.hex"},
        {"hex", 1, 0, true, "p.eep"},       {"srec", 1, 0, true, "p_eep.srec"}, {"hex", 2, 1, false, "p.1.hex"},
        {"hex", 2, 0, true, "p_eep.0.hex"}, {"tek", 4, 3, false, "p.3.tek"},    {"txt", 4, 2, true, "p_eep.2.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hexFileName("p", c.format, c.width, c.lane, c.eeprom), c.name);
    EXPECT_EQ(hexFileName("prog.kvx", "bin", 1, 0, false), "prog.kvx.bin");
}

class Hex : public ::testing::Test {
protected:
    std::string write(ModuleBuilder& b, const std::string& name)
    {
        b.write(dir(name));
        return dir(name);
    }
    testsupport::TestDir dir;
};

TEST_F(Hex, UsageVersionAndOptionErrors)
{
    Outcome r = hex({});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err.rfind("Orvanta for MSP430 File Extractor   Release 1.4\n", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(". All rights reserved.\n\nUsage: hex [options]... file\n\n-Ffmt       select output format"),
              std::string::npos);
    EXPECT_NE(r.err.find("\n-W[124]     set bus width to 1, 2, or 4 bytes (default: 1)\n"), std::string::npos);
    r = hex({"-V"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("\n\nRelease build on "), std::string::npos) << r.err;

    ModuleBuilder b;
    b.bytes(b.section("CODE", flags::Code | flags::Load), 0x4000, 2);
    const std::string file = write(b, "p.kvx");
    struct {
        std::vector<std::string> args;
        std::string err;
    } failures[] = {
        {{"-Fsrec", "-Fhex", file}, "hex: more than one file format requested\n"},
        {{file, file}, "hex: more than one input file supplied\n"},
        {{"-o", "a", "-o", "b", file}, "hex: more than one output file supplied\n"},
        {{"-W2", "-W4", file}, "hex: more than one buswidth supplied\n"},
        {{"-W3", file}, "hex: bad bus width -W3\n"},
        {{"-Wx", file}, "hex: bad bus width -Wx\n"},
        {{"-W2x", file}, "hex: bad bus width -W2x\n"},
        {{"-W3"}, "hex: bad bus width -W3\n"},  // reported, also without an input file
        {{"-Fxyz", file}, "hex: fatal: output format xyz not recognised\n"},
        {{dir("missing.kvx")}, "hex: fatal: can't open file " + dir("missing.kvx") + "\n"},
        {{dir.path}, "hex: fatal: can't read file " + dir.path + "\n"},
        {{"-o", dir("nodir/out"), file},
         "hex: fatal: can't open " + dir("nodir/out") + ".bin for writing: No such file or directory\n"},
        // A value that is no blank byte, and a section the file does not have.
        {{"-bzz", file}, "hex: bad blank byte -bzz\n"},
        {{"-b", file}, "hex: bad blank byte -b\n"},
        {{"-b0x12", file}, "hex: bad blank byte -b0x12\n"},
        {{"-b17x", file}, "hex: bad blank byte -b17x\n"},
        {{"-b-1", file}, "hex: bad blank byte -b-1\n"},
        {{"-b256", file}, "hex: bad blank byte -b256\n"},
        {{"-TNOPE", file}, "hex: no section NOPE in " + file + "\n"},
        {{"-TCODE", "-TNOPE", "-TNEITHER", file},
         "hex: no section NOPE in " + file + "\nhex: no section NEITHER in " + file + "\n"},
    };
    for (const auto& f : failures) {
        r = hex(f.args);
        EXPECT_EQ(r.status, 1) << f.err;
        EXPECT_EQ(r.err.substr(0, f.err.size()), f.err);
    }
    // Nothing was written by any of them.
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"p.kvx"}));
    // -F and -b together; no input file is no error.
    EXPECT_EQ(hex({"-Fhex", "-b0"}).status, 0);
}

TEST_F(Hex, BytesAreSplitOverTheLanes)
{
    struct {
        int32_t first;
        long width;
        std::vector<std::string> lanes;
    } cases[] = {
        {0x1000, 1, {"1000: 10 11 12 13\n"}},
        {0x1000, 2, {"800: 10 12\n", "800: 11 13\n"}},
        {0x1001, 2, {"801: 11 13\n", "800: 10 12\n"}},
        {0x1000, 4, {"400: 10\n", "400: 11\n", "400: 12\n", "400: 13\n"}},
        {0x1003, 4, {"401: 11\n", "401: 12\n", "401: 13\n", "400: 10\n"}},
    };
    for (const auto& c : cases) {
        ModuleBuilder b;
        KVAXSection* s = b.section("CODE", flags::Code | flags::Load);
        for (int i = 0; i < 4; ++i)
            b.bytes(s, c.first + i, 1, 0x10 + i);
        const std::string file = write(b, "lanes.kvx");
        Outcome r = hex({"-Fsrec", "-W" + std::to_string(c.width), "-o", dir("out"), file});
        ASSERT_EQ(r.status, 0) << r.err;
        for (long lane = 0; lane < c.width; ++lane) {
            EXPECT_EQ(sectionsOf(hexFileName(dir("out"), "srec", c.width, lane, false)), c.lanes[(std::size_t)lane])
                << std::hex << c.first << " lane " << lane << " of " << c.width;
            // Every lane has its EEPROM file, empty here.
            EXPECT_EQ(sectionsOf(hexFileName(dir("out"), "srec", c.width, lane, true)), "");
        }
    }
}

TEST_F(Hex, WhichSectionsGoWhere)
{
    ModuleBuilder b;
    KVAXSection* code = b.section("CODE", flags::Code | flags::Load);
    b.bytes(code, 0x4000, 2, 0xC0);
    b.bytes(code, 0x4005, 1, 0xC5);  // a gap inside the section comes out blank
    b.bytes(b.section("CONST", flags::Const | flags::Load), 0x5000, 1, 0xAA);  // the gap before it is not written
    b.bytes(b.section("NOTLOADED", flags::Data), 0x6000, 1, 0xDD);
    b.bytes(b.section("EEDATA", flags::Eeprom | flags::Load), 0x1000, 2, 0xEE);
    b.section("EMPTY", flags::Code | flags::Load);
    const std::string file = write(b, "p.kvx");

    Outcome r = hex({"-Fsrec", "-b0", file});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(sectionsOf(file + ".srec"), "4000: C0 C0 00 00 00 C5\n5000: AA\n");
    EXPECT_EQ(sectionsOf(file + "_eep.srec"), "1000: EE EE\n");

    // The blank byte is a decimal number.
    for (const auto& [option, blank] :
         std::vector<std::pair<std::string, std::string>>{{"-b255", "FF"}, {"-b17", "11"}, {"-b010", "0A"}}) {
        ASSERT_EQ(hex({"-Fsrec", option, "-o", dir("b"), file}).status, 0);
        EXPECT_EQ(sectionsOf(dir("b.srec")), "4000: C0 C0 " + blank + " " + blank + " " + blank + " C5\n5000: AA\n")
            << option;
    }
    // The default blank byte is FF and the default format the binary image.
    ASSERT_EQ(hex({file}).status, 0);
    EXPECT_EQ(sectionsOf(file + ".bin", "bin").substr(0, 3), "0: ");
    const std::string image = readFile(file + ".bin");
    ASSERT_EQ(image.size(), 0x5001u);
    EXPECT_EQ(image.substr(0x4000, 6), std::string("\xC0\xC0\xFF\xFF\xFF\xC5", 6));
    EXPECT_EQ(readFile(file + "_eep.bin").substr(0x1000), "\xEE\xEE");

    // With -T exactly the named sections, loaded or not; Intel hex names its EEPROM file .eep.
    r = hex({"-Fhex", "-TNOTLOADED", "-TEEDATA", "-o", dir("t"), file});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(sectionsOf(dir("t.hex"), "ihex"), "6000: DD\n");
    EXPECT_EQ(sectionsOf(dir("t.eep"), "ihex"), "1000: EE EE\n");
}

// An object's sections have no addresses yet: there is nothing to put in a load file, and no file
// is written.
TEST_F(Hex, AnInputWithoutPlacedBytesWritesNothing)
{
    ModuleBuilder object;
    KVAXSection* code = object.section("CODE", flags::Code);
    object.bytes(code, -1, 4);
    const std::string kvo = write(object, "main.kvo");
    ModuleBuilder empty;
    empty.section("CODE", flags::Code | flags::Load);
    const std::string kvx = write(empty, "empty.kvx");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-Fhex", kvo}, {"-Fhex", "-TCODE", kvo}, {"-Fhex", kvx}}) {
        Outcome r = hex(args);
        EXPECT_EQ(r.status, 1) << args.back();
        EXPECT_EQ(r.err, "hex: no placed bytes to convert in " + args.back() + "\n");
    }
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"main.kvo", "empty.kvx"}));
}

TEST_F(Hex, SectionsTooLargeForTheAddressSpaceAreRefused)
{
    ModuleBuilder b;
    KVAXSection* code = b.section("CODE", flags::Code | flags::Load);
    b.bytes(code, 0, 1);
    b.bytes(code, 0x7FFFFFF0, 1);
    const std::string file = write(b, "huge.kvx");
    Outcome r = hex({"-Fsrec", file});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "hex: fatal: section CODE of 2147483633 bytes does not fit the address space\n");
    EXPECT_FALSE(std::filesystem::exists(file + ".srec"));
}

}  // namespace
