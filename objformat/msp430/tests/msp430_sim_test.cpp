// Encoded code run in mspdebug's simulator: the constants the constant generator supplies, and the
// relaxed long jumps, taken and not taken, must behave as the instructions they stand for.
#include <gtest/gtest.h>

#include <regex>

#include "testsupport/msp430_encode_line.h"
#include "testsupport/msp430_table.h"

namespace {

// Blocks far enough apart that every conditional jump between them is relaxed. R12 counts the
// blocks passed; R13 is set only on a path that must not be taken. The run ends in "JMP $" at 0x5406.
const char* const kProgram[] = {
    "@0x4400",
    "MOV #0x3000, SP",
    "MOV #0, R4",
    "MOV #1, R5",
    "MOV #2, R6",
    "MOV #4, R7",
    "MOV #8, R8",
    "MOV #-1, R9",
    "MOV.B #-1, R10",
    "MOV #0x1234, R11",
    "CLR R12",
    "CLR R13",
    "TST R4",
    "JNZ 0x6000",  // not taken (Z)
    "INC R12",
    "TST R4",
    "JZ 0x5000",  // taken
    "MOV #0xBAD, R13",
    "@0x5000",
    "INC R12",
    "TST R9",
    "JN 0x4800",  // taken (N): the 8-byte form
    "MOV #0xBAD, R13",
    "@0x4800",
    "INC R12",
    "SETC",
    "JNC 0x6000",  // not taken
    "JC 0x5800",   // taken
    "@0x5800",
    "INC R12",
    "JMP 0x4C00",  // BR #0x4C00
    "@0x4C00",
    "INC R12",
    "MOV #5, R14",
    "CMP #3, R14",
    "JL 0x6000",   // not taken
    "JGE 0x5400",  // taken
    "@0x5400",
    "INC R12",
    "CALL #0x5C00",
    "JMP $",
    "@0x5C00",
    "INC R12",
    "RET",
    "@0x6000",
    "MOV #0xBAD, R13",
    "JMP $",
};

TEST(Msp430Simulation, ConstantsAndLongJumpsRunAsWritten)
{
    if (!testsupport::onPath("mspdebug"))
        GTEST_SKIP() << "mspdebug is not installed";
    std::map<uint32_t, uint8_t> image;
    uint32_t address = 0;
    for (const char* line : kProgram) {
        if (line[0] == '@') {
            address = uint32_t(std::stoul(line + 1, nullptr, 0));
            continue;
        }
        const auto bytes = encodeLine(testasm::assemble(line, address), address);
        ASSERT_FALSE(bytes.empty()) << line;
        for (uint8_t b : bytes)
            image[address++] = b;
    }
    const auto out = table::mspdebug(image, {"set pc 0x4400", "step 200", "regs"});

    std::map<std::string, unsigned> regs;
    const std::regex reg(R"(\(\s*(\w+):\s*([0-9a-fA-F]+)\))");
    for (std::sregex_iterator it(out.begin(), out.end(), reg), end; it != end; ++it)
        regs[(*it)[1]] = unsigned(std::stoul((*it)[2], nullptr, 16));
    ASSERT_TRUE(regs.count("PC")) << out;
    EXPECT_EQ(regs["PC"], 0x5406u);
    EXPECT_EQ(regs["R4"], 0u);
    EXPECT_EQ(regs["R5"], 1u);
    EXPECT_EQ(regs["R6"], 2u);
    EXPECT_EQ(regs["R7"], 4u);
    EXPECT_EQ(regs["R8"], 8u);
    EXPECT_EQ(regs["R9"], 0xFFFFu);
    EXPECT_EQ(regs["R10"], 0x00FFu);
    EXPECT_EQ(regs["R11"], 0x1234u);
    EXPECT_EQ(regs["R12"], 7u);
    EXPECT_EQ(regs["R13"], 0u);
    EXPECT_EQ(regs["SP"], 0x3000u);
}

}  // namespace
