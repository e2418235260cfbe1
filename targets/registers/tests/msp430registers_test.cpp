#include <gtest/gtest.h>

#include "targets/registers/msp430registers.h"

namespace {

TEST(MSP430Registers, NamesAndIndexes)
{
    const MSP430Registers regs(false);
    EXPECT_EQ(regs.count(), 16);
    EXPECT_EQ(regs.name(0), "PC");
    EXPECT_EQ(regs.name(3), "R3");
    EXPECT_EQ(regs.name(15), "R15");
    EXPECT_TRUE(regs.name(16).isNull());
    EXPECT_TRUE(regs.name(-1).isNull());
    const struct {
        const char* text;
        int index;
    } cases[] = {{"sp", 1}, {"r2", 2},   {"R16", -1}, {"pc", 0}, {"R0", 0},  {"r1", 1},
                 {"Sr", 2}, {"r15", 15}, {"R3", 3},   {"", -1},  {"R01", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(regs.indexOf(c.text), c.index) << c.text;
}

TEST(MSP430Registers, WidthsByCoreKind)
{
    const MSP430Registers plain(false), extended(true);
    EXPECT_EQ(extended.count(), 16);
    EXPECT_EQ(plain.width(0), 2);
    EXPECT_EQ(extended.width(0), 3);
    EXPECT_EQ(extended.width(2), 2);
    EXPECT_EQ(extended.width(15), 3);
}

TEST(MSP430Registers, SetValueMarksOnlyThatRegister)
{
    MSP430Registers regs(true);
    regs.setValue(5, 0x12345);
    regs.setPc(0x4400);
    EXPECT_EQ(regs.value(5), 0x12345u);
    EXPECT_EQ(regs.pc(), 0x4400u);
    EXPECT_EQ(regs.dirtyMask, (1u << 5) | 1u);
    regs.setValue(16, 7);
    regs.setValue(-1, 7);
    EXPECT_EQ(regs.dirtyMask, (1u << 5) | 1u);
    EXPECT_EQ(regs.value(16), 0u);
}

TEST(MSP430Registers, ACopyHasAnEvenPcAndNothingChanged)
{
    MSP430Registers regs(true);
    regs.setPc(0x11101);
    regs.setValue(msp430reg::SP, 0x9FE);
    const MSP430Registers copy(regs);
    EXPECT_EQ(copy.pc(), 0x11100u);
    EXPECT_EQ(copy.sp(), 0x9FEu);
    EXPECT_EQ(copy.dirtyMask, 0u);
    EXPECT_TRUE(copy.extended);
}

}  // namespace
