// The generic JTAG algorithms over the pin model of a stand-in MSP430F149: memory, flash timing,
// PSA, registers, the CPU taken from low-power mode, and the unfilled cells.
#include <gtest/gtest.h>

#include "core/base/hexception.h"
#include "hw_fixture.h"
#include "targets/standins/standinhardware.h"

namespace {

using namespace hwtest;

class JtagDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        simtest::useBuiltDeviceTable();
        part = std::make_unique<Part>();
        initPinModelOps(&ops, &part->pins);
        ops.resetTAP(&ops);
        ASSERT_EQ(ops.shiftIRCapture(&ops, 0x14), 0x89);
        ASSERT_EQ(ops.executePOR(&ops, nullptr, nullptr), 1);
    }
    Msp430dOps* o() { return &ops; }
    std::unique_ptr<Part> part;
    Msp430dOps ops;
};

TEST_F(JtagDriver, WordsAndBytesGoThroughTheAddressAndDataRegisters)
{
    const uint16_t words[3] = {0x1234, 0xABCD, 0x0F0F};
    ASSERT_EQ(o()->writeWords(o(), 0x0200, 3, words), 1);
    EXPECT_EQ(part->word(0x0202), 0xABCD);
    uint16_t back[3] = {};
    ASSERT_EQ(o()->readWords(o(), 0x0200, 3, back), 1);
    EXPECT_EQ(back[2], 0x0F0F);
    const uint8_t bytes[3] = {1, 2, 3};
    ASSERT_EQ(o()->writeBytes(o(), 0x0301, 3, bytes), 1);
    uint8_t got[4] = {};
    ASSERT_EQ(o()->readBytes(o(), 0x0300, 4, got), 1);
    EXPECT_EQ(got[0], 0xCD);  // an unwritten byte of the image
    EXPECT_EQ(got[3], 3);
    const uint64_t before = part->pins.operations;
    EXPECT_EQ(o()->readBytes(o(), 0x0300, 0, got), 1);
    EXPECT_EQ(part->pins.operations, before);  // a count of 0 asks nothing
}

TEST_F(JtagDriver, FlashClearsBitsUntilErasedAndNeedsItsCycles)
{
    const uint16_t first[2] = {0x00FF, 0x1234};
    ASSERT_EQ(o()->writeFlashWords(o(), 0x1100, 2, first), 1);
    EXPECT_EQ(part->word(0x1102), 0x1234);
    const uint16_t second[1] = {0xFF00};
    o()->writeFlashWords(o(), 0x1100, 1, second);
    EXPECT_EQ(part->word(0x1100), 0x0000);  // programming only clears bits
    ASSERT_EQ(o()->eraseSegment(o(), 0x1100), 1);
    EXPECT_EQ(part->word(0x1100), 0xFFFF);
    // Too few TCLK cycles for a segment erase: the controller is still busy at the next access.
    o()->writeFlashWords(o(), 0x1200, 1, second);
    o()->eraseFlash(o(), 0xA502, 0x1200, 100);
    EXPECT_EQ(part->word(0x1200), 0xFF00);
    EXPECT_GT(part->machine.accessViolations, 0);
}

TEST_F(JtagDriver, BlockWritesTakeWholeAlignedBlocksOnly)
{
    std::vector<uint16_t> words(65);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = uint16_t(0x1000 + i);
    struct Count {
        int blocks = 0, wordCalls = 0;
    };
    static Count count;
    static int (*genericBlocks)(Msp430dOps*, uint16_t, const uint16_t*, uint16_t);
    static int (*genericWords)(Msp430dOps*, uint16_t, uint16_t, const uint16_t*);
    genericBlocks = o()->writeFlashBlocks;
    genericWords = o()->writeFlashWords;
    o()->writeFlashBlocks = [](Msp430dOps* p, uint16_t a, const uint16_t* w, uint16_t k) {
        count.blocks += k;
        return genericBlocks(p, a, w, k);
    };
    o()->writeFlashWords = [](Msp430dOps* p, uint16_t a, uint16_t n, const uint16_t* w) {
        ++count.wordCalls;
        return genericWords(p, a, n, w);
    };
    count = {};
    ASSERT_EQ(o()->writeFlash(o(), 0x1200, 65, words.data(), 1), 1);
    EXPECT_EQ(count.blocks, 2);
    EXPECT_EQ(count.wordCalls, 1);
    for (uint32_t i = 0; i < 65; ++i)
        ASSERT_EQ(part->word(0x1200 + 2 * i), words[i]) << i;
    count = {};
    ASSERT_EQ(o()->writeFlash(o(), 0x1400, 64, words.data(), 1), 1);
    EXPECT_EQ(count.blocks, 0);
    EXPECT_EQ(count.wordCalls, 1);
    EXPECT_EQ(part->word(0x147E), words[63]);
}

TEST_F(JtagDriver, OddFlashBytesKeepTheirNeighbours)
{
    const uint8_t bytes[3] = {0x11, 0x22, 0x33};
    ASSERT_EQ(o()->writeFlashBytes(o(), 0x1301, 3, bytes, 0), 1);
    EXPECT_EQ(part->word(0x1300), 0x11FF);
    EXPECT_EQ(part->word(0x1302), 0x3322);
    EXPECT_EQ(o()->writeFlashBytes(o(), 0x1301, 0, bytes, 0), 1);
}

TEST_F(JtagDriver, PsaComparesWithoutReadingBack)
{
    const uint16_t words[4] = {1, 2, 3, 4};
    EXPECT_EQ(o()->verifyPSA(o(), 0x1200, 4, nullptr), 1);  // erased
    o()->writeFlashWords(o(), 0x1200, 4, words);
    EXPECT_EQ(o()->verifyPSA(o(), 0x1200, 4, words), 1);
    EXPECT_EQ(o()->verifyPSA(o(), 0x1200, 4, nullptr), 0);
    const uint16_t wrong[4] = {1, 2, 3, 5};
    EXPECT_EQ(o()->verifyPSA(o(), 0x1200, 4, wrong), 0);
    const uint8_t bytes[5] = {0xFF, 1, 0, 2, 0};
    EXPECT_EQ(o()->verifyBytes(o(), 0x11FF, 5, bytes), 1);
}

TEST_F(JtagDriver, RegistersAndTheFedWords)
{
    static int fed = 0;
    static int (*generic)(Msp430dOps*, int, const uint16_t*);
    generic = o()->executeInstructions;
    o()->executeInstructions = [](Msp430dOps* p, int n, const uint16_t* w) {
        fed = n;
        return generic(p, n, w);
    };
    o()->haltCPU(o());
    EXPECT_EQ(o()->writeRegister(o(), 0, 0x1234), 1);
    EXPECT_EQ(fed, 2);
    EXPECT_EQ(part->machine.R()[0], 0x1234u);
    EXPECT_EQ(o()->writeRegister(o(), 9, 0xBEEF), 1);
    EXPECT_EQ(fed, 3);
    EXPECT_EQ(part->machine.R()[0], 0x1234u);  // the jump back kept the PC
    CPUContext ctx;
    o()->readRegisters(o(), &ctx);
    EXPECT_EQ(ctx.r[9], 0xBEEFu);
}

TEST_F(JtagDriver, StopTargetReportsLowPowerModeInSr)
{
    // BIS #CPUOFF, SR at 0x1100, then a NOP.
    part->load(simtest::assemble({"MOV #0x5A80, &0x0120", "BIS #0x10, SR", "NOP"}));
    CPUContext ctx;
    ctx.r[0] = 0x1100;
    o()->startTarget(o(), &ctx, 0, nullptr);
    for (int i = 0; i < 10; ++i)
        o()->setTMS(o(), 0);  // the released CPU runs into low-power mode
    ASSERT_TRUE(part->machine.cpuOff());
    CPUContext stopped;
    ASSERT_EQ(o()->stopTarget(o(), &stopped, 1, nullptr), 1);
    EXPECT_TRUE(stopped.r[2] & 0x10);
    EXPECT_FALSE(part->machine.cpuOff());
    EXPECT_FALSE(o()->cpuOffCleared);  // consumed by the full read
}

// The bounds a fuzzer puts on a stream: a released CPU runs no more instructions than allowed, and
// an exhausted part does nothing more, however long the pulses asked of it.
TEST_F(JtagDriver, AnExhaustedPartNoLongerAnswers)
{
    part->load(simtest::assemble({"MOV #0x5A80, &0x0120", "INC R5", "JMP $-2"}));
    CPUContext ctx;
    ctx.r[0] = 0x1100;
    o()->startTarget(o(), &ctx, 0, nullptr);
    part->pins.stepLimit = part->pins.steps + 5;
    const uint64_t ran = part->machine.instructions;
    for (int i = 0; i < 20; ++i)
        o()->setTMS(o(), 0);
    EXPECT_EQ(part->machine.instructions, ran + 5);
    part->pins.operationLimit = part->pins.operations + 10;
    o()->pulseTCLK(o(), 1000000);
    EXPECT_EQ(part->pins.operations, part->pins.operationLimit);
    EXPECT_TRUE(part->pins.exhausted());
    o()->resetTAP(o());
    EXPECT_EQ(o()->shiftIRCapture(o(), 0x14), 0x00) << "TDO reads low";
    EXPECT_EQ(part->pins.operations, part->pins.operationLimit);
}

// A restarted part is the part as it was made: memory, flash, EEM, pins.
TEST(StandInParts, ARestartMakesThePartAfresh)
{
    simtest::useBuiltDeviceTable();
    StandInBoard fresh, used;
    Msp430dOps* o = &used.firmware;
    o->resetTAP(o);
    o->executePOR(o, nullptr, nullptr);
    const uint16_t words[2] = {0x1234, 0x5678};
    o->writeWords(o, 0x0200, 2, words);
    o->writeFlashWords(o, 0x1100, 2, words);
    o->writeEEMRegisters(o, 0, 1, std::vector<int>{0x1100}.data());
    const uint8_t bytes[2] = {0x12, 0x34};
    used.machine.writeRaw(0xFFFFE, 2, bytes);  // beyond what the part's CPU reaches
    used.restart();
    EXPECT_EQ(used.pins.operations, 0u);
    EXPECT_EQ(used.machine.eem.reg[0], 0);
    const auto sameMemory = [&] {
        std::vector<uint8_t> a(0x100000), b(0x100000);
        fresh.machine.readRaw(0x200, 0xFFE00, a.data());
        used.machine.readRaw(0x200, 0xFFE00, b.data());
        return a == b;
    };
    EXPECT_TRUE(sameMemory());
    // What is written after a restart goes at the next, as far up as it was written.
    used.machine.writeRaw(0x12345, 1, bytes);
    o->writeWords(o, 0x0A00, 2, words);  // no memory there: the CPU's checked path
    used.restart();
    EXPECT_TRUE(sameMemory());
    o->resetTAP(o);
    EXPECT_EQ(o->shiftIRCapture(o, 0x14), 0x89);  // the pins answer again from their first state
}

TEST(JtagDriverCells, AnUnfilledPrimitiveThrows)
{
    Msp430dOps o;
    initGenericOps(&o);
    try {
        o.resetTAP(&o);
        FAIL();
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "msp430d function not implemented");
    }
    EXPECT_EQ(expectedPsa(0x1000, 0, nullptr), 0x0FFE);
    const uint16_t one = 0x0001;
    EXPECT_EQ(expectedPsa(0x8002, 1, &one), uint16_t(((0x8000 ^ 0x0805) << 1 | 1) ^ 1));
}

}  // namespace
