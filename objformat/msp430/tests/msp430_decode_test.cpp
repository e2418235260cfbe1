// The decoder of machine words: the fields, widths and gaps of the instruction set, form by form
// (the encoding table's test walks every encoded line with it).
#include <gtest/gtest.h>

#include "objformat/msp430/msp430_isa.h"

using namespace msp430;

namespace {

struct Row {
    uint16_t first, second;
    Format format;
    uint16_t operation;
    Width width;
    bool valid;
    unsigned src, srcMode, dst, dstMode;
    bool srcWord, dstWord;
    unsigned count, words;
};

TEST(Decoder, FieldsOfEachForm)
{
    constexpr Format I = Format::FormatI, II = Format::FormatII, J = Format::Jump, A = Format::Address,
                     C = Format::Calla, P = Format::PushPop, N = Format::None;
    constexpr Width B = Width::Byte, W = Width::Word, X = Width::Address, R = Width::Reserved;
    const Row rows[] = {
        // Format I: the modes that take words, and those that do not
        {0x4506, 0, I, MOV, W, true, 5, 0, 6, 0, false, false, 0, 1},   // MOV R5, R6
        {0x55D7, 0, I, ADD, B, true, 5, 1, 7, 1, true, true, 0, 3},     // ADD.B x(R5), y(R7)
        {0x4315, 0, I, MOV, W, true, 3, 1, 5, 0, false, false, 0, 1},   // #1 from the constant generator
        {0x4215, 0, I, MOV, W, true, 2, 1, 5, 0, true, false, 0, 2},    // &x
        {0x4025, 0, I, MOV, W, true, 0, 2, 5, 0, false, false, 0, 1},   // @PC
        {0x4035, 0, I, MOV, W, true, 0, 3, 5, 0, true, false, 0, 2},    // #x
        {0x4235, 0, I, MOV, W, true, 2, 3, 5, 0, false, false, 0, 1},   // #8
        {0x4583, 0, I, MOV, W, true, 5, 0, 3, 1, false, true, 0, 2},    // MOV R5, x(R3): a word all the same
        {0xF0B0, 0, I, AND, W, true, 0, 3, 0, 1, true, true, 0, 3},
        // Format II and its gaps
        {0x1005, 0, II, RRC, W, true, 5, 0, 0, 0, false, false, 0, 1},
        {0x1055, 0, II, RRC, B, true, 5, 1, 0, 0, true, false, 0, 2},
        {0x10B0, 0, II, SWPB, W, true, 0, 3, 0, 0, true, false, 0, 2},  // SWPB #x
        {0x10C5, 0, II, SWPB, B, false, 5, 0, 0, 0, false, false, 0, 1},
        {0x11C5, 0, II, SXT, B, false, 5, 0, 0, 0, false, false, 0, 1},
        {0x1230, 0, II, PUSH, W, true, 0, 3, 0, 0, true, false, 0, 2},
        {0x1293, 0, II, CALL, W, true, 3, 1, 0, 0, false, false, 0, 1},  // CALL #1
        {0x12D5, 0, II, CALL, B, false, 5, 1, 0, 0, true, false, 0, 2},
        {0x1300, 0, II, RETI, W, true, 0, 0, 0, 0, false, false, 0, 1},
        // CALLA, with its gaps
        {0x1345, 0, C, CallaRegister, X, true, 5, 0, 0, 0, false, false, 0, 1},
        {0x1356, 0, C, CallaIndexed, X, true, 6, 1, 0, 0, true, false, 0, 2},
        {0x1378, 0, C, CallaIncrement, X, true, 8, 3, 0, 0, false, false, 0, 1},
        {0x1381, 0, C, CallaAbsolute, X, true, 1, 0, 0, 0, true, false, 0, 2},
        {0x1393, 0, C, CallaSymbolic, X, true, 3, 1, 0, 0, true, false, 0, 2},
        {0x13A0, 0, C, 0x13A0, X, false, 0, 2, 0, 0, false, false, 0, 1},
        {0x13B0, 0, C, CallaImmediate, X, true, 0, 3, 0, 0, true, false, 0, 2},
        {0x13C0, 0, C, 0x13C0, X, false, 0, 0, 0, 0, false, false, 0, 1},
        // PUSHM and POPM: the count less one in bits 7-4
        {0x153A, 0, P, PushmW, W, true, 10, 0, 0, 0, false, false, 4, 1},
        {0x141F, 0, P, PushmA, X, true, 15, 0, 0, 0, false, false, 2, 1},
        {0x1737, 0, P, PopmW, W, true, 7, 0, 0, 0, false, false, 4, 1},
        {0x16F0, 0, P, PopmA, X, true, 0, 0, 0, 0, false, false, 16, 1},
        // jumps
        {0x23FF, 0, J, JNZ, W, true, 0, 0, 0, 0, false, false, 0, 1},
        {0x3400, 0, J, JGE, W, true, 0, 0, 0, 0, false, false, 0, 1},
        {0x3BFF, 0, J, JL, W, true, 0, 0, 0, 0, false, false, 0, 1},
        {0x3C00, 0, J, JMP, W, true, 0, 0, 0, 0, false, false, 0, 1},
        // address instructions
        {0x0506, 0, A, MovaIndirect, X, true, 5, 0, 6, 0, false, false, 0, 1},
        {0x0126, 0, A, MovaAbsolute, X, true, 1, 0, 6, 0, true, false, 0, 2},
        {0x0536, 0, A, MovaIndexed, X, true, 5, 0, 6, 0, true, false, 0, 2},
        {0x0C45, 0, A, RotateA, X, true, 12, 0, 5, 0, false, false, 4, 1},
        {0x0155, 0, A, RotateW, W, true, 1, 0, 5, 0, false, false, 1, 1},
        {0x0566, 0, A, MovaToAbsolute, X, true, 5, 0, 6, 0, false, true, 0, 2},
        {0x0576, 0, A, MovaToIndexed, X, true, 5, 0, 6, 0, false, true, 0, 2},
        {0x0185, 0, A, MOVA, X, true, 1, 0, 5, 0, true, false, 0, 2},
        {0x05D6, 0, A, CMPA | kAddressRegisterSource, X, true, 5, 0, 6, 0, false, false, 0, 1},
        // the extension word: A/L with B/W, and what it cannot extend
        {0x1840, 0x4506, I, MOV, W, true, 5, 0, 6, 0, false, false, 0, 2},
        {0x1840, 0x4546, I, MOV, B, true, 5, 0, 6, 0, false, false, 0, 2},
        {0x1800, 0x4546, I, MOV, X, true, 5, 0, 6, 0, false, false, 0, 2},
        {0x1800, 0x4506, I, MOV, R, false, 5, 0, 6, 0, false, false, 0, 2},
        {0x1886, 0x45D6, I, MOV, X, true, 5, 1, 6, 1, true, true, 0, 4},
        {0x1800, 0x10C7, II, SWPB, X, true, 7, 0, 0, 0, false, false, 0, 2},  // SWPBX.A
        {0x1840, 0x10C7, II, SWPB, B, false, 7, 0, 0, 0, false, false, 0, 2},
        {0x1840, 0x1285, II, CALL, W, false, 5, 0, 0, 0, false, false, 0, 2},
        {0x1840, 0x1300, II, RETI, W, false, 0, 0, 0, 0, false, false, 0, 2},
        {0x1840, 0x3C00, J, JMP, W, false, 0, 0, 0, 0, false, false, 0, 2},
        {0x1840, 0x1840, N, 0, W, false, 0, 0, 0, 0, false, false, 0, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.first << " " << r.second);
        const Instruction i = decode(r.first, r.second);
        EXPECT_EQ(i.format, r.format);
        EXPECT_EQ(i.operation, r.operation);
        EXPECT_EQ(i.width, r.width);
        EXPECT_EQ(i.valid, r.valid);
        EXPECT_EQ(i.extension, isExtensionWord(r.first) ? r.first : 0);
        EXPECT_EQ(i.word, isExtensionWord(r.first) ? r.second : r.first);
        EXPECT_EQ(i.sourceRegister, r.src);
        EXPECT_EQ(i.sourceMode, r.srcMode);
        EXPECT_EQ(i.destinationRegister, r.dst);
        EXPECT_EQ(i.destinationMode, r.dstMode);
        EXPECT_EQ(i.sourceWord, r.srcWord);
        EXPECT_EQ(i.destinationWord, r.dstWord);
        EXPECT_EQ(i.count, r.count);
        EXPECT_EQ(i.words, r.words);
    }
}

TEST(Decoder, FieldHelpers)
{
    EXPECT_EQ(jumpOffset(0x23FF), -1);
    EXPECT_EQ(jumpOffset(0x2200), -512);
    EXPECT_EQ(jumpOffset(0x21FF), 511);
    EXPECT_EQ(jumpOffset(0x3C01), 1);
    EXPECT_EQ(rotation(0x0345), 3u);  // RRUM
    EXPECT_EQ(extensionSourceHigh(0x1F80), 0xFu);
    EXPECT_EQ(extensionSourceHigh(0x187F), 0u);
    EXPECT_EQ(extensionDestinationHigh(0x18F5), 5u);
    EXPECT_FALSE(isExtensionWord(0x17FF));
    EXPECT_TRUE(isExtensionWord(0x1800));
    EXPECT_TRUE(isExtensionWord(0x1FFF));
    EXPECT_FALSE(isExtensionWord(0x2000));
    static_assert(decode(0x4030, 0x1234).words == 2, "the decoder runs at compile time");
}

}  // namespace
