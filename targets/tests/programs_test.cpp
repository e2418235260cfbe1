// Whole programs built by azmo and lenko: an MSP430X program run by the simrun program ends with the
// registers and memory the user's guide gives; an MSP430 program goes into the simulator target
// from Intel hex, S-records and TI-TXT, is verified, runs to a breakpoint and reads back as its
// image. Skipped when the tools have not been built.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "core/base/tempdir.h"
#include "objformat/loadfile/loadfile.h"
#include "testsupport/msp430_table.h"
#include "sim_fixture.h"

namespace fs = std::filesystem;

namespace {

const std::string kBin = std::string(KV_BINARY_DIR) + "/bin/";
const std::string kTestBin = std::string(KV_BINARY_DIR) + "/tests/";  // test programs such as simrun

class Programs : public simtest::Simulator {
protected:
    void SetUp() override
    {
        Simulator::SetUp();
        for (const std::string& tool : {kBin + "azmo", kBin + "lenko", kTestBin + "simrun"})
            if (access(tool.c_str(), X_OK) != 0)
                GTEST_SKIP() << tool << " has not been built";
        ASSERT_TRUE(directory.make("target_programs")) << directory.errorText();
        dir = directory.path();
    }
    // Assembles and links the source into the given format; returns the output's path.
    std::string build(const std::string& source, const std::string& format, const std::string& extension,
                      const std::vector<std::string>& placement)
    {
        std::ofstream(dir + "/prog.s43") << source;
        std::string out = table::run({kBin + "azmo", dir + "/prog.s43", "-o", dir + "/prog.o"}, dir + "/azmo.txt");
        EXPECT_TRUE(fs::exists(dir + "/prog.o")) << out;
        const std::string image = dir + "/prog." + extension;
        std::vector<std::string> args = {kBin + "lenko", "-emain", "-F" + format};
        args.insert(args.end(), placement.begin(), placement.end());
        args.insert(args.end(), {"-o", image, dir + "/prog.o"});
        out = table::run(args, dir + "/lenko.txt");
        EXPECT_TRUE(fs::exists(image)) << out;
        return image;
    }
    PrivateDirectory directory;
    std::string dir;
};

// 20-bit pointer walks, CALLA and RETA, PUSHM and POPM, repeated rotates and extended moves above
// 64 KB; azmo has no mnemonics for PUSHM, POPM, PUSHX, RPT and the rotates, so they stand as words.
const char* const kExtendedProgram = R"(
        MSP430X
        .text
        .PUBLIC main
main:   MOV     #0x2000, SP
        MOVA    #table, R4
        CLR     R5
        MOV     #4, R6
walk:   ADDX.W  @R4+, R5
        DEC     R6
        JNZ     walk
        MOVA    R4, R7
        CALLA   #sub
        MOVX.A  R5, &0x10100
        MOVX.A  &0x10100, R10
        MOV     #0x1111, R8
        MOV     #0x2222, R9
        .DW     0x152A          ; PUSHM.W #3, R10
        CLR     R8
        CLR     R9
        CLR     R10
        .DW     0x1728          ; POPM.W #3, R10
        MOVA    #0x80000, R11
        .DW     0x054B          ; RRAM.A #2, R11
        MOV     #0x0800, R12
        .DW     0x1842, 0x110C  ; RPT #3 RRAX.W R12
done:   JMP     done
sub:    MOVA    #0x12345, R13
        .DW     0x1800, 0x124D  ; PUSHX.A R13
        MOVX.A  @SP+, R14
        RETA
        .rodata
table   .DW     1, 2, 0x7FFF, 0x8001
)";

TEST_F(Programs, ExtendedProgramEndsWithTheGuidesResults)
{
    const std::string hex = build(kExtendedProgram, "hex", "hex", {"-TCODE=0x3000", "-TCONST=0x10000"});
    const std::string out = table::run(
        {kTestBin + "simrun", "-device", "MSP430FG4619", "-pc", "0x3000", "-steps", "80", "-dump", "0x10100:4", hex},
        dir + "/simrun.txt");
    std::map<std::string, unsigned> regs;
    const std::regex reg(R"((\w+)=([0-9a-f]+))");
    for (std::sregex_iterator it(out.begin(), out.end(), reg), end; it != end; ++it)
        regs[(*it)[1]] = unsigned(std::stoul((*it)[2], nullptr, 16));
    const std::pair<const char*, unsigned> expected[] = {
        {"R4", 0x10008},                   // the pointer walked past 64 KB by four words
        {"R5", 0x0003},                    // 1 + 2 + 0x7FFF + 0x8001 as a word: ADDX.W clears the register above bit 15
        {"R7", 0x10008},  {"R8", 0x1111},  // POPM restored what PUSHM saved
        {"R9", 0x2222},   {"R10", 0x0003},  // read back from above 64 KB
        {"R11", 0xE0000},                   // RRAM.A #2 keeps the sign bit 19
        {"R12", 0x0100},                    // RPT #3 RRAX.W
        {"R13", 0x12345},                   // set in the subroutine CALLA reached
        {"R14", 0x12345},                   // PUSHX.A and POPX.A keep all 20 bits
        {"SP", 0x2000},                     // RETA took back what CALLA pushed
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(regs[name], value) << name << "\n" << out;
    EXPECT_NE(out.find("03 00 00 00"), std::string::npos) << out;
}

const char* const kPlainProgram = R"(
        .text
        .PUBLIC main
main:   MOV     #0x0400, SP
        MOV     #values, R4
        CLR     R5
        MOV     #4, R6
next:   ADD     @R4+, R5
        DEC     R6
        JNZ     next
        MOV     R5, &0x0300
done:   JMP     done
        .rodata
values  .DW     3, 5, 7, 11
        .vectors
        .KEEP
        .ORG    0x1E
        .DW     main
)";

TEST_F(Programs, DownloadVerifyRunAndReadBackFromEveryFormat)
{
    const struct {
        const char* format;
        const char* extension;
    } formats[] = {{"hex", "hex"}, {"srec", "srec"}, {"txt", "txt"}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.format);
        const std::string path =
            build(kPlainProgram, f.format, f.extension, {"-TCODE=0x4400", "-TCONST=0x5000", "-TINTVEC=0xFFE0"});
        LoadFileFactory factory;
        auto file = factory.create(path, factory.typeOfFile(path));
        ASSERT_NE(file, nullptr);
        if (sim && sim->isConnected())
            sim->disconnectTarget();
        connect();
        sim->download(file.get(), path.c_str(), true);
        ASSERT_TRUE(sim->verify(file.get(), path.c_str()));
        ASSERT_TRUE(sim->reset(true));
        EXPECT_EQ(reg(0), 0x4400u);  // from the reset vector
        // The program ends in "JMP $": stop there.
        TargetBreakpoint bp;
        for (const auto& s : file->sections().first())
            for (size_t i = 0; i + 1 < s->size(); i += 2)
                if (s->data()[i] == 0xFF && s->data()[i + 1] == 0x3F)
                    bp.address = uint32_t(s->address() + i);
        ASSERT_NE(bp.address, 0u);
        sim->setBreakpoint(&bp);
        sim->go();
        EXPECT_EQ(sim->hitBreakpoint(), &bp);
        EXPECT_EQ(word(0x300), 26);
        EXPECT_EQ(reg(5), 26u);
        LoadFileSections back;
        sim->upload(file.get(), path.c_str(), &back);
        ASSERT_EQ(back.first().size(), file->sections().first().size());
        for (size_t i = 0; i < back.first().size(); ++i) {
            const auto& a = *file->sections().first()[i];
            const auto& b = *back.first()[i];
            ASSERT_EQ(a.size(), b.size());
            EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size()), 0) << "section " << i;
        }
        sim->clearBreakpoint(&bp);
    }
}

}  // namespace
