// The assembly text of instructions, from the opcode and the operand texts.
#include <gtest/gtest.h>

#include "core/base/hexception.h"
#include "objformat/msp430/msp430_encoding.h"

using namespace msp430;

namespace {

// One opcode with its operand texts and the listing line expected for it.
struct TextCase {
    uint32_t opcode;
    // Null means that no operand text is given, which the listing treats differently from a text
    // being there.
    const char* src;
    const char* dst;
    // The numeric target of a jump; when present it adds the trailing "; =" note to the line.
    std::optional<int64_t> target;
    const char* text;
};

// Sets only the operand texts that exist. A null pointer must not reach the string assignment,
// which would be undefined behaviour.
std::string textOf(const TextCase& c)
{
    OperandTexts t;
    if (c.src)
        t.source = c.src;
    if (c.dst)
        t.destination = c.dst;
    t.targetValue = c.target;
    return listingText(c.opcode, t);
}

// Much of the text comes from the opcode alone. 0x4130 is MOV @SP+, PC and reads RET; 0x4325 and
// 0x4225 show the constants #2 and #4 without any source text. For extended instructions the size
// comes from bit 6 of both words: set in both is .B, only in the extension word .W, only in the
// opcode .A, and in neither the unknown size "?".
TEST(Msp430Text, EveryClassOfInstruction)
{
    // A short name keeps the target column of the table narrow.
    const std::nullopt_t no = std::nullopt;
    const TextCase cases[] = {
        // fixed texts and POP
        {0x4130, nullptr, nullptr, no, "\tRET"},
        {0x4135, nullptr, nullptr, no, "\tPOP.W\tR5"},
        {0x4176, nullptr, nullptr, no, "\tPOP.B\tR6"},
        {0x4303, nullptr, nullptr, no, "\tNOP"},
        {0x0110, nullptr, nullptr, no, "\tRETA"},
        {0x1300, nullptr, nullptr, no, "\tRETI"},
        {0xC312, nullptr, nullptr, no, "\tCLRC"},
        {0xD232, nullptr, nullptr, no, "\tEINT"},
        // Format I, source kinds
        {0x4030, "L", nullptr, no, "\tBR\t#L"},
        {0x4031, "L", nullptr, no, "\tMOV.W\t#L, SP"},
        {0x4305, nullptr, nullptr, no, "\tMOV.W\t#0, R5"},
        {0x4315, nullptr, nullptr, no, "\tMOV.W\t#1, R5"},
        {0x4325, nullptr, nullptr, no, "\tMOV.W\t#2, R5"},
        {0x4335, nullptr, nullptr, no, "\tMOV.W\t#-1, R5"},
        {0x4225, nullptr, nullptr, no, "\tMOV.W\t#4, R5"},
        {0x4235, nullptr, nullptr, no, "\tMOV.W\t#8, R5"},
        {0x4205, nullptr, nullptr, no, "\tMOV.W\tSR, R5"},
        {0x4005, nullptr, nullptr, no, "\tMOV.W\tPC, R5"},
        {0x4215, "X", nullptr, no, "\tMOV.W\t&X, R5"},
        {0x4016, "X", nullptr, no, "\tMOV.W\tX(PC), R6"},
        {0x5556, "2", nullptr, no, "\tADD.B\t2(R5), R6"},
        {0x6526, nullptr, nullptr, no, "\tADDC.W\t@R5, R6"},
        {0x7036, nullptr, nullptr, no, "\tSUBC.W\t@PC+, R6"},
        {0x8536, nullptr, nullptr, no, "\tSUB.W\t@R5+, R6"},
        {0x4520, nullptr, nullptr, no, "\tBR\t@R5"},
        // Format I, destination kinds
        {0x9586, nullptr, "4", no, "\tCMP.W\tR5, 4(R6)"},
        {0x9586, nullptr, nullptr, no, "\tCMP.W\tR5, ?\?\?(R6)"},
        {0xA582, nullptr, "Y", no, "\tDADD.W\tR5, &Y"},
        {0xB5C0, nullptr, "Y", no, "\tBIT.B\tR5, Y(PC)"},
        {0xC506, nullptr, nullptr, no, "\tBIC.W\tR5, R6"},
        {0xD546, nullptr, nullptr, no, "\tBIS.B\tR5, R6"},
        {0xE506, nullptr, nullptr, no, "\tXOR.W\tR5, R6"},
        {0xF546, nullptr, nullptr, no, "\tAND.B\tR5, R6"},
        // extended Format I and its size suffixes
        {0x18404546, nullptr, nullptr, no, "\tMOVX.B\tR5, R6"},
        {0x18404506, nullptr, nullptr, no, "\tMOVX.W\tR5, R6"},
        {0x18004546, nullptr, nullptr, no, "\tMOVX.A\tR5, R6"},
        {0x18004506, nullptr, nullptr, no, "\tMOVX.?\tR5, R6"},
        {0x18005075, "0x12345", nullptr, no, "\tADDX.A\t#0x12345, R5"},
        {0x1800F5C6, nullptr, "8", no, "\tANDX.A\tR5, 8(R6)"},
        {0x18404030, "L", nullptr, no, "\tBR.W\t#L"},
        // long jumps
        {0x12000, "L", nullptr, no, "\tLJNZ\tL"},
        {0x12400, "L", nullptr, no, "\tLJZ\tL"},
        {0x12800, "L", nullptr, no, "\tLJNC\tL"},
        {0x12C00, "L", nullptr, no, "\tLJC\tL"},
        {0x13400, "L", nullptr, no, "\tLJGE\tL"},
        {0x13800, "L", nullptr, no, "\tLJL\tL"},
        {0x23000, "L", nullptr, no, "\tLJN\tL"},
        // PUSHM and POPM
        {0x1535, nullptr, nullptr, no, "\tPUSHM.W\t#4, R5"},
        {0x1735, nullptr, nullptr, no, "\tPOPM.W\t#4, R8"},
        {0x141F, nullptr, nullptr, no, "\tPUSHM.A\t#2, R15"},
        {0x16FF, nullptr, nullptr, no, "\tPOPM.A\t#16, R14"},
        // address instructions
        {0x0506, nullptr, nullptr, no, "\tMOVA\t@R5, R6"},
        {0x0516, nullptr, nullptr, no, "\tMOVA\t@R5+, R6"},
        {0x0127, "X", nullptr, no, "\tMOVA\t&X, R7"},
        {0x0839, "-2", nullptr, no, "\tMOVA\t-2(R8), R9"},
        {0x0761, nullptr, "X", no, "\tMOVA\tR7, &X"},
        {0x097A, nullptr, "4", no, "\tMOVA\tR9, 4(R10)"},
        {0x0186, "X", nullptr, no, "\tMOVA\t#X, R6"},
        {0x0096, "X", nullptr, no, "\tCMPA\t#X, R6"},
        {0x00A6, "X", nullptr, no, "\tADDA\t#X, R6"},
        {0x00B0, "X", nullptr, no, "\tSUBA\t#X, PC"},
        {0x05C6, nullptr, nullptr, no, "\tMOVA\tR5, R6"},
        {0x05D6, nullptr, nullptr, no, "\tCMPA\tR5, R6"},
        {0x05E6, nullptr, nullptr, no, "\tADDA\tR5, R6"},
        {0x05F6, nullptr, nullptr, no, "\tSUBA\tR5, R6"},
        {0x0045, nullptr, nullptr, no, "\t"},
        // Format II and CALLA
        {0x1005, nullptr, nullptr, no, "\tRRC.W\tR5"},
        {0x1055, "2", nullptr, no, "\tRRC.B\t2(R5)"},
        {0x1087, nullptr, nullptr, no, "\tSWPB\tR7"},
        {0x1128, nullptr, nullptr, no, "\tRRA.W\t@R8"},
        {0x1179, nullptr, nullptr, no, "\tRRA.B\t@R9+"},
        {0x118A, nullptr, nullptr, no, "\tSXT\tR10"},
        {0x1230, "0x1234", nullptr, no, "\tPUSH.W\t#0x1234"},
        {0x1252, "X", nullptr, no, "\tPUSH.B\t&X"},
        {0x1283, nullptr, nullptr, no, "\tCALL\t#0"},
        {0x1290, "F", nullptr, no, "\tCALL\tF(PC)"},
        {0x1345, nullptr, nullptr, no, "\tCALLA\tR5"},
        {0x1356, "2", nullptr, no, "\tCALLA\t2(R6)"},
        {0x1367, nullptr, nullptr, no, "\tCALLA\t@R7"},
        {0x1378, nullptr, nullptr, no, "\tCALLA\t@R8+"},
        {0x1381, "X", nullptr, no, "\tCALLA\t&X"},
        {0x1390, "F", nullptr, no, "\tCALLA\tF(PC)"},
        {0x13B1, "F", nullptr, no, "\tCALLA\t#F"},
        {0x13C0, nullptr, nullptr, no, "\t???\tPC"},
        // jumps
        {0x2000, "L", nullptr, 0xF00A, "\tJNZ\tL\t ; = F00A"},
        {0x2400, "L", nullptr, 0x1F00A, "\tJZ\tL\t ; = F00A"},
        {0x2800, "L", nullptr, no, "\tJNC\tL"},
        {0x3C00, nullptr, nullptr, no, "\tJMP"},
        {0x3000, "L", nullptr, 0x12, "\tJN\tL\t ; = 0012"},
        // a lone extension word
        {0x1840, nullptr, nullptr, no, "\t???"},
    };
    // Operands without a text still produce a line: a missing index prints as question marks, and
    // an immediate falls back to its addressing mode, @PC+. The jump note shows the low 16 bits as
    // four digits, so 0x1F00A reads F00A and 0x12 reads 0012.
    for (const auto& c : cases) {
        // The opcode identifies the failing row; gtest prints it in decimal.
        SCOPED_TRACE(c.opcode);
        EXPECT_EQ(textOf(c), c.text);
    }
}

// These opcodes carry the six-byte long jump marker over a word that has no such form. The text
// side reports them with its own messages, which differ from those of encode, so a change to one
// does not carry over to the other.
TEST(Msp430Text, LongJumpWithoutLongFormThrows)
{
    // Both returns must deduce the same type, which is why the fallback text is wrapped in
    // std::string; a bare literal would not compile here.
    auto message = [](uint32_t opcode) {
        try {
            // The source text is supplied, so the exception is due to the opcode and not to an
            // absent operand. The returned line is of no interest.
            listingText(opcode, {std::string("L"), std::nullopt, std::nullopt});
        } catch (const HException& e) {
            return e.message;
        }
        // Differs from every message expected below, so a call that does not throw fails its
        // comparison.
        return std::string("no exception");
    };
    EXPECT_EQ(message(0x13000), "JN has no long equivalent");
    EXPECT_EQ(message(0x13C00), "JMP should not be cross-jumping");
    // The low word 0x4000 lies outside the jump opcodes 0x2000 to 0x3FFF, so there is no jump name
    // to report.
    EXPECT_EQ(message(0x14000), "problem in insn");
}

}  // namespace
