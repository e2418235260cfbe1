// An independent check of whole programs: assembled by azmo, linked by lenko into Intel hex, run in
// mspdebug's simulator; the registers must hold what the program computes. Skipped when the linker
// has not been built or mspdebug is not installed.
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "azmo_fixture.h"
#include "core/base/tempdir.h"
#include "testsupport/msp430_table.h"

namespace fs = std::filesystem;

namespace {

// The value of register `name` in the last register dump of mspdebug's output.
long registerValue(const std::string& output, const std::string& name)
{
    std::regex re("\\( *" + name + ": ([0-9a-f]+)\\)");
    long value = -1;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), re); it != std::sregex_iterator(); ++it)
        value = std::stol((*it)[1].str(), nullptr, 16);
    return value;
}

TEST(AzmoSimulator, AnAssembledAndLinkedProgramComputesItsResults)
{
    const std::string lenko = std::string(KV_BINARY_DIR) + "/bin/lenko";
    if (access(lenko.c_str(), X_OK) != 0)
        GTEST_SKIP() << "lenko has not been built";
    if (!testsupport::onPath("mspdebug"))
        GTEST_SKIP() << "mspdebug is not installed";
    const PrivateDirectory scratch("azmo_sim");
    const std::string dir = scratch.path();
    std::ofstream(dir + "/prog.s43") << R"(
        .text
        .EXPORT main
main:   MOV     #0x0400, SP
        CLR     R5
        MOV     #10, R6
loop:   ADD     R6, R5          ; 10 + 9 + ... + 1
        DEC     R6
        JNZ     loop
        MOV     #table, R7
        MOV     @R7+, R8
        ADD     @R7, R8         ; 0x100 + 0x23
        CALL    #twice
        MOV.B   #0x81, R9
        SXT     R9
        MOV     #0x1234, R10
        SWPB    R10
pair    .MACRO  a, b
        MOV     #a, R11
        ADD     #b, R11
        .ENDM
        pair    40, 2
        .REPT   3
        INC     R12
        .ENDR
done:   JMP     done
twice:  RLA     R8
        RET
        .rodata
table   .DW     0x100, 0x23
)";
    std::vector<const char*> argv{"azmo", "prog.s43", "-o", "prog.o"};
    const auto old = fs::current_path();
    fs::current_path(dir);
    std::ostringstream err;
    const int status = azmo::azmoMain((int)argv.size(), argv.data(), err);
    fs::current_path(old);
    ASSERT_EQ(status, 0) << err.str();
    std::string out = table::run(
        {lenko, "-emain", "-Fhex", "-TCODE=0x4400", "-TCONST=0x5000", "-o", dir + "/prog.hex", dir + "/prog.o"},
        dir + "/lenko.txt");
    ASSERT_TRUE(fs::exists(dir + "/prog.hex")) << out;
    out = table::run({"mspdebug", "-q", "sim", "prog " + dir + "/prog.hex", "set 0 0x4400", "step 200", "regs"},
                     dir + "/sim.txt");
    EXPECT_EQ(registerValue(out, "R5"), 55) << out;
    EXPECT_EQ(registerValue(out, "R8"), 0x246) << out;
    EXPECT_EQ(registerValue(out, "R9"), 0xFF81) << out;
    EXPECT_EQ(registerValue(out, "R10"), 0x3412) << out;
    EXPECT_EQ(registerValue(out, "R11"), 42) << out;
    EXPECT_EQ(registerValue(out, "R12"), 3) << out;
    EXPECT_EQ(registerValue(out, "SP"), 0x400) << out;
}

}  // namespace
