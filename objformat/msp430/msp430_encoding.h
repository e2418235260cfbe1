#pragma once
// The MSP430/MSP430X instruction set as pure functions of the 32-bit opcode value and the
// operand values: classes, sizes, the constant generator, jump relaxation and the machine bytes.
// KVAXMSP430Insn feeds them from its expressions; tests drive them directly.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "objformat/msp430/msp430_isa.h"

namespace msp430 {

// Opcode value ranges that decide the class of an instruction: at or above kExtendedBase the
// extension word is in bits 16-31.
constexpr uint32_t kLongJNBase = 0x20000;    // long JN mark (JN word + 0x20000)
constexpr uint32_t kLongJumpBase = 0x10000;  // long conditional jump mark (word + 0x10000)

// Jump displacements are signed 10-bit word counts: -512 ... 511.
constexpr uint16_t kJumpForwardMax = 0x01FF;
constexpr uint16_t kJumpBackwardMin = 0xFE00;

// Byte counts of the relaxed jump forms.
constexpr int kLongJmpSize = 4;   // BR #target
constexpr int kLongJumpSize = 6;  // inverted jump over BR #target
constexpr int kLongJNSize = 8;    // JN over JMP over BR #target

// The 16-bit index of MOVA x(Rn) is sign-extended by the CPU, so it reaches -32768 ... 65535
// as written (0xFFFF is -1); a PC-relative MOVA reaches -32768 ... 32767 bytes.
constexpr int64_t kMovaIndexMin = -0x8000;
constexpr int64_t kMovaIndexMax = 0xFFFF;
constexpr int64_t kMovaOffsetMax = 0x7FFF;

enum class InsnClass {
    Extended,  // MSP430X extension word + Format I/II word
    LongJN,    // relaxed JN
    LongJump,  // relaxed conditional jump
    Jump,      // short jump
    Plain,     // address instructions, Format II, CALLA, PUSHM/POPM, Format I
};

// Inline: placement asks every instruction's class and size several times per pass.
inline uint16_t opcodeWord(uint32_t opcode) { return uint16_t(opcode & 0xFFFF); }
inline bool isJump(uint32_t opcode)
{
    const uint16_t w = opcodeWord(opcode);
    return w >= kJumpFirst && w <= kJumpLast;
}
inline bool isShortJump(uint32_t opcode) { return opcode <= 0xFFFF && isJump(opcode); }
inline InsnClass classify(uint32_t opcode)
{
    if (opcode >= kExtendedBase)
        return InsnClass::Extended;
    if (opcode >= kLongJNBase)
        return InsnClass::LongJN;
    if (opcode >= kLongJumpBase)
        return InsnClass::LongJump;
    if (isJump(opcode))
        return InsnClass::Jump;
    return InsnClass::Plain;
}
bool isLowOpcode(uint32_t opcode);

// Bytes by class; the operand flags say which operand expressions the instruction carries.
inline int size(uint32_t opcode, bool hasSource, bool hasDestination)
{
    const int operands = (hasSource ? 2 : 0) + (hasDestination ? 2 : 0);
    switch (classify(opcode)) {
    case InsnClass::Extended: return 4 + operands;
    case InsnClass::LongJN: return kLongJNSize;
    case InsnClass::LongJump: return kLongJumpSize;
    case InsnClass::Jump: return 2;
    case InsnClass::Plain: break;
    }
    return 2 + operands;
}

// The constant generator: the opcode that supplies the immediate value from R2/R3, or nothing
// when the instruction keeps its immediate word.
std::optional<uint32_t> constantGenerator(uint32_t opcode, int64_t value);

// d = (target - address - 2) / 2 as an unsigned 16-bit word count.
uint16_t jumpDisplacement(int64_t target, int64_t address);
bool jumpInRange(uint16_t displacement);

// Bytes the instruction needs at its placement: a short jump (source = its target, absent: the
// short form) grows when out of range; everything else keeps its size.
int relaxedSize(uint32_t opcode, bool hasDestination, std::optional<int64_t> source, int64_t address);
// The long form of an out-of-range short jump, or nothing when it stays as it is.
std::optional<uint32_t> relax(uint32_t opcode, std::optional<int64_t> target, int64_t address);

// A jump (short or relaxed), or a branch to an immediate address (BR #x, BRA #x: what a relaxed JMP
// becomes), whose target is odd. The processor keeps PC even: it would go to the address below.
bool jumpsToOddAddress(uint32_t opcode, std::optional<int64_t> target);

// Operand values (low 32 bits of the evaluated expressions); absent when no expression.
struct OperandValues {
    std::optional<int64_t> source;
    std::optional<int64_t> destination;
};

// Appends the machine words, little-endian, of the instruction placed at address. Offsets of
// symbolic operands are taken from the word that holds them. Throws HException for a long jump
// that has no long form and for a MOVA index that does not fit its 16 bits.
void encode(uint32_t opcode, uint32_t address, const OperandValues& operands, std::vector<uint8_t>& out);
// The longest instruction: a relaxed JN, or an extension word with two operand words.
constexpr int kMaxInsnBytes = 8;
// The same into a fixed buffer; returns the byte count.
int encode(uint32_t opcode, uint32_t address, const OperandValues& operands, uint8_t (&out)[kMaxInsnBytes]);

// Register names: "PC", "SP", "SR", "R3" ... "R15" (number modulo 16).
const char* registerName(unsigned number);

// Mnemonics by opcode word: of a Format I word (null below 0x4000), of a jump by its condition
// bits, of a Format II word from 0x1000 to 0x137F ("???" where the word names none; null outside),
// and the one text of an opcode that stands for an emulated instruction (RET, NOP, CLRC ...; null
// for any other).
const char* formatIMnemonic(uint16_t word);
const char* jumpMnemonic(uint16_t word);
const char* formatIIMnemonic(uint16_t word);
const char* fixedMnemonic(uint32_t opcode);

// The operand texts the listing needs (expression texts; a jump's evaluated target).
struct OperandTexts {
    std::optional<std::string> source;
    std::optional<std::string> destination;
    std::optional<int64_t> targetValue;  // a jump's target value when it is valid
};

// The instruction as one line of assembly text, beginning with a tab. Throws HException for a
// long-jump opcode made from JN, JMP or no jump.
std::string listingText(uint32_t opcode, const OperandTexts& operands);

}  // namespace msp430
