// The instruction set as pure functions: classes and sizes, the constant generator, jump ranges and
// relaxation, and the encodings the table cannot show (errors, Format II extension words, offsets).
#include <gtest/gtest.h>

#include "core/base/hexception.h"
#include "objformat/msp430/msp430_encoding.h"

using namespace msp430;

namespace {

// Starts from an empty buffer, so the result is exactly what encode appended. The address matters
// where an operand is encoded relative to the PC.
std::vector<uint8_t> bytesOf(uint32_t opcode, uint32_t address, OperandValues ops = {})
{
    std::vector<uint8_t> out;
    encode(opcode, address, ops, out);
    return out;
}

// Gives the message of the HException that encode throws. The address is fixed at 0x4400, so
// symbolic cases must count from there: the index word of a one-word opcode lies at 0x4402.
std::string thrown(uint32_t opcode, OperandValues ops = {})
{
    // The marker byte makes a partial append visible: after a throw the buffer must still hold
    // 0xAA alone.
    std::vector<uint8_t> out = {0xAA};
    try {
        encode(opcode, 0x4400, ops, out);
    } catch (const HException& e) {
        EXPECT_EQ(out, std::vector<uint8_t>{0xAA}) << "nothing is appended on failure";
        return e.message;
    }
    // No expected message equals this text, so a missing throw fails the caller's comparison
    // instead of passing unnoticed.
    return "no exception";
}

// An opcode above 0xFFFF carries either an extension word in its upper half (0x1840 over 0x4546)
// or a long jump marker (0x12000 is 0x2000 plus 0x10000).
TEST(Msp430Classes, SizesFollowTheClassAndTheOperands)
{
    // The src and dst flags say whether an operand is present. Plain and extended instructions
    // grow by 2 bytes for each: 0x4596 takes 2 + 2 + 2 = 6, 0x18404596 takes 4 + 2 + 2 = 8. Jumps
    // have a fixed size per class, so a short jump stays at 2 although src is set.
    struct Case {
        uint32_t opcode;
        bool src, dst;
        int size;
        InsnClass cls;
    } cases[] = {
        {0x18404546, false, false, 4, InsnClass::Extended},  // MOVX.W R5, R6
        {0x18404596, true, true, 8, InsnClass::Extended},    // MOVX.W x(R5), y(R6)
        {0x18001252, true, false, 6, InsnClass::Extended},   // extended Format II
        {0x23000, true, false, 8, InsnClass::LongJN},       {0x17FFFFFF, true, false, 8, InsnClass::LongJN},
        {0x12000, true, false, 6, InsnClass::LongJump},     {0x2000, true, false, 2, InsnClass::Jump},
        {0x3FFF, false, false, 2, InsnClass::Jump},         {0x4030, true, false, 4, InsnClass::Plain},   // BR #x
        {0x4596, true, true, 6, InsnClass::Plain},          {0x1535, false, false, 2, InsnClass::Plain},  // PUSHM
        {0x0086, true, false, 4, InsnClass::Plain},                                                       // MOVA #x, R6
        {0x0040, false, false, 2, InsnClass::Plain},  // rotate group
        {0x13B0, true, false, 4, InsnClass::Plain},   // CALLA #x
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opcode);
        EXPECT_EQ(classify(c.opcode), c.cls);
        EXPECT_EQ(size(c.opcode, c.src, c.dst), c.size);
    }
    EXPECT_TRUE(isJump(0x2000));
    EXPECT_TRUE(isJump(0x12000));  // by its word
    EXPECT_FALSE(isJump(0x4000));
    // 0x17FF and 0x1800 are the two sides of the boundary: extension words start at 0x1800.
    EXPECT_TRUE(isLowOpcode(0x17FF));
    EXPECT_FALSE(isLowOpcode(0x1800));
    EXPECT_STREQ(registerName(0), "PC");
    EXPECT_STREQ(registerName(2), "SR");
    EXPECT_STREQ(registerName(3), "R3");
    // Only the low four bits select the register: 17 & 15 is 1, which is SP. Callers may therefore
    // pass a shifted opcode field without masking it.
    EXPECT_STREQ(registerName(17), "SP");
}

// A result keeps the operation, size and destination and replaces only the source register and
// mode: #4 turns 0x4035 into 0x4225. The value is compared at the width of the operation, so 0xFF
// is -1 for MOV.B, while 0xFFFF is not -1 for a 20-bit MOVX.A.
TEST(Msp430ConstantGenerator, SuppliesOnlyPlainSourcesItCanRepresent)
{
    // No result means that the immediate stays in the instruction. encodeLine drops the source
    // operand only when a replacement opcode comes back.
    const std::optional<uint32_t> none;
    struct Case {
        const char* what;
        uint32_t opcode;
        int64_t value;
        std::optional<uint32_t> result;
    } cases[] = {
        {"MOV #0, R5", 0x4035, 0, 0x4305},
        {"MOV #1, R5", 0x4035, 1, 0x4315},
        {"MOV #2, R5", 0x4035, 2, 0x4325},
        {"MOV #4, R5", 0x4035, 4, 0x4225},
        {"MOV #8, R5", 0x4035, 8, 0x4235},
        {"MOV #-1, R5", 0x4035, -1, 0x4335},
        {"MOV #0x10000, R5 is 0 in a word", 0x4035, 0x10000, 0x4305},
        {"MOV #3, R5", 0x4035, 3, none},
        {"MOV.B #0xFF, R5", 0x4075, 0xFF, 0x4375},
        {"MOV.B #0xFFFF, R5", 0x4075, 0xFFFF, 0x4375},
        {"MOV &x, R5 is no immediate", 0x4215, 0, none},
        {"MOVX.W #0xFFFF", 0x18404035, 0xFFFF, 0x18404335},
        {"MOVX.A #0xFFFF is no -1", 0x18004075, 0xFFFF, none},
        {"MOVX.A #0xFFFFF", 0x18004075, 0xFFFFF, 0x18004375},
        {"MOVX.B #0xFF", 0x18404075, 0xFF, 0x18404375},
        {"extended without size bits", 0x18004035, -1, 0x18004335},
        {"MOVX.A #8 keeps its extension word", 0x18804075, 8, 0x18804275},
        {"PUSH #0", 0x1230, 0, 0x1203},
        {"PUSH #1", 0x1230, 1, 0x1213},
        {"PUSH #2", 0x1230, 2, 0x1223},
        {"PUSH #-1", 0x1230, -1, 0x1233},
        {"PUSH #4 keeps its word", 0x1230, 4, none},
        {"PUSH #8 keeps its word", 0x1230, 8, none},
        {"CALL #0", 0x12B0, 0, 0x1283},
        {"CALLA #0", 0x13B0, 0, none},
        {"CALLA #1", 0x13B0, 1, none},
        {"CALLA #2", 0x13B0, 2, none},
        {"CALLA #-1", 0x13B0, -1, none},
        {"MOVA 0(PC) form, R0", 0x0530, 0, none},
        {"SUBA #0, PC", 0x00B0, 0, none},
        {"MOVA R5, x(PC)", 0x0570, 1, none},
        {"extended Format II", 0x18001230, 0, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(constantGenerator(c.opcode, c.value), c.result);
    }
}

// The displacement counts words from the end of the two-byte jump, (target - address - 2) / 2, and
// is returned as 16 bits: a jump to itself gives -2 / 2 = -1, or 0xFFFF.
TEST(Msp430Jumps, DisplacementTruncatesTowardZero)
{
    EXPECT_EQ(jumpDisplacement(0x4402, 0x4400), 0);
    EXPECT_EQ(jumpDisplacement(0x4400, 0x4400), 0xFFFF);
    EXPECT_EQ(jumpDisplacement(0x4403, 0x4400), 0);          // (1) / 2
    EXPECT_EQ(jumpDisplacement(0x43FF, 0x4400), 0xFFFF);     // (-3) / 2 is -1, not -2
    // Half of INT64_MIN is a multiple of 0x10000 and leaves the low word alone; half of -0x4402 is
    // -0x2201, whose low 16 bits are 0xDDFF.
    EXPECT_EQ(jumpDisplacement(INT64_MIN, 0x4400), 0xDDFF);  // a wild target wraps, no overflow
    // The 16-bit displacement is read as signed and must fit ten bits, -512 to 511. 0x01FF is 511
    // and 0xFE00 is -512; 0x0200 and 0xFDFF (-513) are each one step outside.
    EXPECT_TRUE(jumpInRange(0x01FF));
    EXPECT_FALSE(jumpInRange(0x0200));
    EXPECT_FALSE(jumpInRange(0xFDFF));
    EXPECT_TRUE(jumpInRange(0xFE00));
}

// relax returns the longer opcode, or nothing when the instruction stays as it is; that empty
// result is what ends the loop in encodeLine. A relaxed JMP becomes an ordinary branch, and a
// target beyond 16 bits such as 0x12000 needs the address form 0x0080 instead of 0x4030.
TEST(Msp430Jumps, RelaxOnlyLengthensOutOfRangeShortJumps)
{
    // With the jump at 0x8000, 1024 ahead gives (1024 - 2) / 2 = 511, the last short distance, and
    // 1022 back gives (-1022 - 2) / 2 = -512.
    const uint32_t a = 0x8000;
    struct Case {
        const char* what;
        uint32_t opcode;
        std::optional<int64_t> target;
        int relaxedSize;
        std::optional<uint32_t> relaxed;
    } cases[] = {
        {"JNZ 1024 ahead (d 511)", 0x2000, a + 1024, 2, std::nullopt},
        {"JNZ 1026 ahead", 0x2000, a + 1026, 6, 0x12000},
        {"JZ 1022 back (d -512)", 0x2400, a - 1022, 2, std::nullopt},
        {"JZ 1024 back", 0x2400, a - 1024, 6, 0x12400},
        {"JN far", 0x3000, a + 4000, 8, 0x23000},
        {"JMP far", 0x3C00, a + 4000, 4, 0x4030},
        {"JMP far above 64 KB", 0x3C00, 0x12000, 4, 0x0080},
        {"JL far", 0x3800, a - 4000, 6, 0x13800},
        {"jump without target", 0x2000, std::nullopt, 2, std::nullopt},
        {"long jump stays", 0x12000, a + 4000, 6, std::nullopt},
        {"no jump", 0x4030, a + 4000, 4, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(relaxedSize(c.opcode, false, c.target, a), c.relaxedSize);
        EXPECT_EQ(relax(c.opcode, c.target, a), c.relaxed);
        if (c.relaxed) {
            // The size predicted before relaxation must match that of the opcode relax picks, or
            // addresses laid out from the prediction would not fit the encoded bytes.
            EXPECT_EQ(size(*c.relaxed, true, false), c.relaxedSize);
        }
    }
    // For anything but a jump the distance to the value is irrelevant: both operands count, 2 + 2
    // + 2 bytes.
    EXPECT_EQ(relaxedSize(0x4596, true, 0, a), 6);
}

TEST(Msp430Encode, LongJumpsInvertTheirConditionOverABranch)
{
    // JNZ becomes its inverse JZ with displacement 2 (0x2402), which skips the four-byte BR to
    // 0x8402 when the jump is not taken.
    const auto b = bytesOf(0x12000, 0x8000, {0x8000 + 1026, {}});
    EXPECT_EQ(b, (std::vector<uint8_t>{0x02, 0x24, 0x30, 0x40, 0x02, 0x84}));
    // JN has no inverse condition, so it hops over a JMP instead: JN +1 lands on the BR at 0x8004,
    // and otherwise JMP +2 continues at 0x8008, behind the whole sequence.
    EXPECT_EQ(bytesOf(0x23000, 0x8000, {0x9000, {}}),
              (std::vector<uint8_t>{0x01, 0x30, 0x02, 0x3C, 0x30, 0x40, 0x00, 0x90}));
    EXPECT_EQ(bytesOf(0x4030, 0x8000, {0x9000, {}}), (std::vector<uint8_t>{0x30, 0x40, 0x00, 0x90}));
}

// JN and JMP have no six-byte form: relax gives them 0x23000 and a plain branch. The low words of
// 0x14000 and 0x10000 are not jumps at all.
TEST(Msp430Encode, LongJumpsWithoutLongFormThrow)
{
    EXPECT_EQ(thrown(0x13000, {0, {}}), "JN branch out of range");
    EXPECT_EQ(thrown(0x13C00, {0, {}}), "JMP branch out of range (should never happen)");
    EXPECT_EQ(thrown(0x14000, {0, {}}), "problem in insn");
    EXPECT_EQ(thrown(0x10000, {0, {}}), "problem in insn");
}

TEST(Msp430Encode, MovaIndexMustFitItsWord)
{
    // x(R8), R9: -32768 ... 65535 as written; symbolic: a signed 16-bit offset.
    EXPECT_EQ(bytesOf(0x0839, 0x4400, {-0x8000, {}}), (std::vector<uint8_t>{0x39, 0x08, 0x00, 0x80}));
    // The unsigned reading reaches 0xFFFF and the signed one -0x8000, so -1 and 0xFFFF both fit
    // the same index word.
    EXPECT_EQ(bytesOf(0x0839, 0x4400, {0xFFFF, {}}), (std::vector<uint8_t>{0x39, 0x08, 0xFF, 0xFF}));
    EXPECT_EQ(thrown(0x0839, {0x10000, {}}), "MOVA index out of range");
    EXPECT_EQ(thrown(0x097A, {{}, -0x8001}), "MOVA index out of range");
    // The index word lies at 0x4400 + 2, and the offset counts from there. 0x7FFF is the largest;
    // 0x8000 is refused here although x(R8) would accept it.
    EXPECT_EQ(bytesOf(0x003B, 0x4400, {0x4402 + 0x7FFF, {}}), (std::vector<uint8_t>{0x3B, 0x00, 0xFF, 0x7F}));
    EXPECT_EQ(thrown(0x003B, {0x4402 + 0x8000, {}}), "MOVA index out of range");
    EXPECT_EQ(thrown(0x0B70, {{}, 0x4402 - 0x8001}), "MOVA index out of range");
}

TEST(Msp430Encode, ExtendedOperandsCarryTheirHighBits)
{
    // Format I: source bits 19-16 in extension bits 10-7, destination bits in 3-0.
    EXPECT_EQ(bytesOf(0x18004075, 0x4400, {0x12345, {}}), (std::vector<uint8_t>{0x80, 0x18, 0x75, 0x40, 0x45, 0x23}));
    // Source 0x12345 puts 1 into bits 10-7 (0x0080) and destination 0x6789A puts 6 into bits 3-0,
    // making the extension word 0x1886. The low words follow, source first.
    EXPECT_EQ(bytesOf(0x180045D6, 0x4400, {0x12345, 0x6789A}),
              (std::vector<uint8_t>{0x86, 0x18, 0xD6, 0x45, 0x45, 0x23, 0x9A, 0x78}));
    // Format II (PUSHX.A &abs20): the operand's bits go in extension bits 3-0.
    EXPECT_EQ(bytesOf(0x18001252, 0x4400, {0x12345, {}}), (std::vector<uint8_t>{0x01, 0x18, 0x52, 0x12, 0x45, 0x23}));
    // Symbolic Format II counts from its index word, four bytes in.
    EXPECT_EQ(bytesOf(0x18001250, 0x4400, {0x4404 + 0x10002, {}}),
              (std::vector<uint8_t>{0x01, 0x18, 0x50, 0x12, 0x02, 0x00}));
}

// The three bytes already in the buffer must not shift the result: the offset is 0x4500 - 0x4402 =
// 0xFE, wherever the bytes are stored.
TEST(Msp430Encode, OffsetsCountFromTheInstructionNotTheBuffer)
{
    std::vector<uint8_t> out = {1, 2, 3};
    encode(0x4016, 0x4400, {0x4500, {}}, out);  // MOV sym, R6
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3, 0x16, 0x40, 0xFE, 0x00}));
    // encode appends, so the buffer has to be emptied before the next comparison.
    out.clear();
    // The offset is 0x14502 - 0x4402 = 0x10100. Its upper bits go into the opcode's low nibble,
    // turning 0x1390 into 0x1391, and 0x0100 fills the index word.
    encode(0x1390, 0x4400, {0x14502, {}}, out);  // CALLA sym counts from its index word
    EXPECT_EQ(out, (std::vector<uint8_t>{0x91, 0x13, 0x00, 0x01}));
}

// Jumps and immediate branches (what a relaxed JMP becomes) to an odd address are found; other
// instructions with an odd source, and even targets, are not.
TEST(Msp430Encode, OddJumpTargets)
{
    struct Row {
        uint32_t opcode;
        int64_t target;
        bool odd;
    } rows[] = {
        {0x3C00, 0x4403, true},                  // JMP
        {0x2000, 0x4404, false},                 // JNZ, even
        {0x2000 + kLongJumpBase, 0x9001, true},  // long JNZ
        {0x3000 + kLongJNBase, 0x9001, true},    // long JN
        {kBranchWord, 0x4401, true},             // BR #x
        {kBranchAWord, 0x12345, true},           // BRA #x
        {0x4035, 0x4401, false},                 // MOV #odd, R5
        {0x12B0, 0x4401, false},                 // CALL #odd: not a jump
    };
    for (const Row& r : rows)
        EXPECT_EQ(jumpsToOddAddress(r.opcode, r.target), r.odd) << std::hex << r.opcode;
    // A jump without a known target is not reported as odd.
    EXPECT_FALSE(jumpsToOddAddress(0x3C00, std::nullopt));
}

}  // namespace
