#pragma once
// The MSP430 and MSP430X instruction set by name: register numbers, addressing modes, the fields of
// the instruction words, the opcodes, the jump conditions and the status bits. Whatever reads or
// makes machine words (the encoder, the listing text, the assembler, the linker, the simulator, the
// debugger) spells them with these names. Header only: constants and field helpers.
#include <cstdint>

#include "objformat/kvax/kvax_target.h"

namespace msp430 {

// Constants rather than enumerations: fields of different kinds are OR-ed into one word.

// ---- registers
inline constexpr unsigned PC = 0;
inline constexpr unsigned SP = 1;
inline constexpr unsigned SR = 2;
inline constexpr unsigned CG = 3;  // R3, the constant generator (SR generates two constants too)
inline constexpr unsigned kRegisterCount = 16;

// ---- addressing modes: the As field; the one-bit Ad field has the first two.
inline constexpr unsigned RegisterMode = 0;   // Rn
inline constexpr unsigned IndexedMode = 1;    // x(Rn); with PC the symbolic mode x, with SR absolute &x
inline constexpr unsigned IndirectMode = 2;   // @Rn
inline constexpr unsigned IncrementMode = 3;  // @Rn+; with PC the immediate mode #x

// The constants that SR (modes 2 and 3) and CG (every mode) give as a source.
constexpr bool isGeneratedConstant(unsigned reg, unsigned mode)
{
    return reg == CG || (reg == SR && mode >= IndirectMode);
}
inline constexpr uint32_t kSrConstants[4] = {0, 0, 4, 8};
inline constexpr uint32_t kCgConstants[4] = {0, 1, 2, 0xFFFFFFFFu};

// ---- status register bits
inline constexpr uint32_t StatusC = 0x001;
inline constexpr uint32_t StatusZ = 0x002;
inline constexpr uint32_t StatusN = 0x004;
inline constexpr uint32_t StatusGIE = 0x008;
inline constexpr uint32_t StatusCPUOFF = 0x010;
inline constexpr uint32_t StatusSCG0 = 0x040;
inline constexpr uint32_t StatusV = 0x100;

// The status word an MSP430X core pushes for an interrupt carries bits 19-16 of the return address
// in its top four bits; RETI takes them back.
constexpr uint16_t savedStatusWord(uint32_t pc, uint32_t sr) { return uint16_t(((pc >> 4) & 0xF000) | (sr & 0x0FFF)); }
constexpr uint32_t savedStatus(uint16_t word) { return word & 0x0FFFu; }
constexpr uint32_t savedPcHigh(uint16_t word) { return uint32_t(word >> 12) << 16; }

// ---- the vectors: sixteen words from kInterruptVectors, source n at kInterruptVectors + 2n; the
// last is the reset vector.
inline constexpr uint32_t kInterruptVectors = 0xFFE0;
inline constexpr uint32_t kResetVector = 0xFFFE;

// ---- instruction words
// Format I:  opcode 15-12 | source register 11-8 | Ad 7 | B/W 6 | As 5-4 | destination register 3-0
// Format II: opcode 15-7 | B/W 6 | As 5-4 | register 3-0
// Jump:      001 | condition 12-10 | signed word offset 9-0
// Below 0x1000 the MSP430X address instructions: source register 11-8 | form 7-4 | destination 3-0.
inline constexpr uint16_t kByteFlag = 0x0040;           // B/W
inline constexpr uint16_t kRegisterFieldMask = 0x000F;  // the destination, or Format II's register
inline constexpr uint16_t kFormatIFirst = 0x4000;
inline constexpr uint16_t kFormatIIFirst = 0x1000;
inline constexpr uint16_t kFormatIILast = 0x17FF;  // with CALLA and PUSHM/POPM
inline constexpr uint16_t kJumpFirst = 0x2000;
inline constexpr uint16_t kJumpLast = 0x3FFF;
inline constexpr uint16_t kExtensionWord = 0x1800;  // 0x1800-0x1FFF: extension words

constexpr unsigned sourceRegister(uint16_t w) { return (w >> 8) & 0xF; }
constexpr unsigned sourceMode(uint16_t w) { return (w >> 4) & 3; }
constexpr unsigned destinationMode(uint16_t w) { return (w >> 7) & 1; }
constexpr unsigned destinationRegister(uint16_t w) { return w & 0xF; }
constexpr unsigned formatIOperation(uint16_t w) { return w >> 12; }  // 4 MOV ... 15 AND

// The operand fields of a Format I word, and of the one operand of a Format II word.
constexpr uint16_t sourceFields(unsigned reg, unsigned mode) { return uint16_t(reg << 8 | mode << 4); }
constexpr uint16_t destinationFields(unsigned reg, unsigned mode) { return uint16_t(mode << 7 | reg); }
constexpr uint16_t operandFields(unsigned reg, unsigned mode) { return uint16_t(mode << 4 | reg); }
inline constexpr uint16_t kSourceFieldsMask = sourceFields(0xF, 3);            // 0x0F30
inline constexpr uint16_t kDestinationFieldsMask = destinationFields(0xF, 1);  // 0x008F
inline constexpr uint16_t kOperandFieldsMask = operandFields(0xF, 3);          // 0x003F

inline constexpr uint16_t kImmediateSource = sourceFields(PC, IncrementMode);         // #x
inline constexpr uint16_t kSymbolicSource = sourceFields(PC, IndexedMode);            // x
inline constexpr uint16_t kSymbolicDestination = destinationFields(PC, IndexedMode);  // x
inline constexpr uint16_t kImmediateOperand = operandFields(PC, IncrementMode);       // #x
inline constexpr uint16_t kSymbolicOperand = operandFields(PC, IndexedMode);          // x

// ---- opcodes: the words with every operand field zero
#define MSP430_FORMAT_I(name, opcode) inline constexpr uint16_t name = opcode;
#define MSP430_FORMAT_II(name, opcode, sizes) inline constexpr uint16_t name = opcode;
#define MSP430_JUMP(name, opcode) inline constexpr uint16_t name = opcode;
#define MSP430_INHERENT(name, opcode) inline constexpr uint16_t name = opcode;
#define MSP430X_INHERENT(name, opcode) inline constexpr uint16_t name = opcode;
#define MSP430X_ADDRESS(name, opcode) inline constexpr uint16_t name = opcode;
#include "objformat/msp430/msp430_mnemonics.def"

// A Format II row of the mnemonic table: with a ".B" form, without one, or without an operand.
enum OperandSizes { WordByte, WordOnly, NoOperand };

// MOV #x, PC and MOVA #imm20, PC: the branches of the relaxed jumps.
inline constexpr uint16_t kBranchWord = MOV | kImmediateSource | PC;
inline constexpr uint16_t kBranchAWord = MOVA | PC;
// A Format I word that moves a word into PC in register mode (BR).
inline constexpr uint16_t kBranchMask = 0xF000 | kByteFlag | kDestinationFieldsMask;  // 0xF0CF
inline constexpr uint16_t kBranchForm = MOV;
// POP: MOV @SP+, dst.
inline constexpr uint16_t kPopSource = sourceFields(SP, IncrementMode);

// ---- jumps
inline constexpr uint16_t kJumpMask = 0x3C00;  // 001 and the condition: one of the MSP430_JUMP opcodes
inline constexpr uint16_t kJumpOffsetMask = 0x03FF;
constexpr unsigned jumpCondition(uint16_t w) { return (w >> 10) & 7; }  // 0 JNZ ... 7 JMP
// The word of a jump by `offset` words from the word after it.
constexpr uint16_t jumpWord(uint16_t condition, int offset) { return uint16_t(condition | (offset & kJumpOffsetMask)); }
// "JMP $": a jump of one word back, onto itself.
inline constexpr uint16_t kJumpToItself = jumpWord(JMP, -1);

// ---- CALLA: 0x13, the form in bits 7-4 and a register; the absolute, symbolic and immediate forms
// carry bits 19-16 of their 20-bit operand in the register field.
inline constexpr uint16_t CallaRegister = 0x1340;
inline constexpr uint16_t CallaIndexed = 0x1350;
inline constexpr uint16_t CallaIndirect = 0x1360;
inline constexpr uint16_t CallaIncrement = 0x1370;
inline constexpr uint16_t CallaAbsolute = 0x1380;
inline constexpr uint16_t CallaSymbolic = 0x1390;
inline constexpr uint16_t CallaImmediate = 0x13B0;
inline constexpr uint16_t kCallaFormMask = 0xFFF0;

// ---- PUSHM and POPM: the count less one in bits 7-4, a register in bits 3-0.
inline constexpr uint16_t PushmA = 0x1400;
inline constexpr uint16_t PushmW = 0x1500;
inline constexpr uint16_t PopmA = 0x1600;
inline constexpr uint16_t PopmW = 0x1700;

// ---- address instructions (below 0x1000): the form in bits 7-4.
inline constexpr uint16_t MovaIndirect = 0x00;    // MOVA @Rs, Rd
inline constexpr uint16_t MovaIncrement = 0x10;   // MOVA @Rs+, Rd
inline constexpr uint16_t MovaAbsolute = 0x20;    // MOVA &abs20, Rd
inline constexpr uint16_t MovaIndexed = 0x30;     // MOVA x(Rs), Rd
inline constexpr uint16_t RotateA = 0x40;         // RRCM, RRAM, RLAM, RRUM of 20 bits
inline constexpr uint16_t RotateW = 0x50;         // the same of 16 bits
inline constexpr uint16_t MovaToAbsolute = 0x60;  // MOVA Rs, &abs20
inline constexpr uint16_t MovaToIndexed = 0x70;   // MOVA Rs, x(Rd)
// 0x80-0xB0: MOVA, CMPA, ADDA, SUBA #imm20, Rd; plus kAddressRegisterSource: Rs, Rd.
inline constexpr uint16_t kAddressFormMask = 0x00F0;
inline constexpr uint16_t kAddressRegisterSource = 0x0040;

// ---- the MSP430X extension word, the high half of an extended instruction's opcode value
inline constexpr uint16_t kExtensionAL = 0x0040;              // A/L: clear (with B/W set) for 20 bits
inline constexpr uint16_t kExtensionRepeatRegister = 0x0080;  // register forms: the count is in a register
inline constexpr uint16_t kExtensionZC = 0x0100;              // register forms: the carry counts as 0
inline constexpr uint32_t kExtendedBase = uint32_t(kExtensionWord) << 16;
inline constexpr uint32_t kOpcodeAL = uint32_t(kExtensionAL) << 16;

// Bits 19-16 of the 20-bit operands of an extended instruction that is not in register form: of
// the Format I source, and of the destination or the Format II operand.
constexpr uint32_t extensionSourceHigh(uint16_t ext) { return (ext >> 7) & 0xF; }
constexpr uint32_t extensionDestinationHigh(uint16_t ext) { return ext & 0xF; }
// The register form's repetitions: the count less one in bits 3-0, or the register that holds it.
constexpr unsigned extensionRepeat(uint16_t ext) { return ext & 0xF; }

// ---- the address space
inline constexpr uint32_t kAddressMask = kvaxTargetAddressMask;  // 20 bits

// ---- decoding: one instruction from its first two words
//
// The one decoder of machine words: the format, the operation, the operand width, the operand
// fields and the count of words. The second word matters only when the first is an extension
// word; a reader that has it not yet may pass 0 and decode again once it has.

enum class Format : uint8_t {
    Address,   // below 0x1000: MOVA, CMPA, ADDA, SUBA and the rotates; the operation is the form
    FormatII,  // one operand: RRC, SWPB, RRA, SXT, PUSH, CALL, RETI
    Calla,     // CALLA; the operation is the form (CallaRegister ... CallaImmediate)
    PushPop,   // PUSHM, POPM
    Jump,      // JNZ ... JMP
    FormatI,   // two operands: MOV ... AND
    None,      // an extension word where the instruction word should be
};

enum class Width : uint8_t {
    Byte,
    Word,
    Address,   // 20 bits
    Reserved,  // an extension word with A/L and B/W both clear
};

struct Instruction {
    Format format = Format::None;
    Width width = Width::Word;
    bool valid = false;      // the processor runs it: not one of the gaps in the instruction set
    uint16_t operation = 0;  // the opcode of its row (MOV, RRC, JNZ, PushmA ...) or its form
    uint16_t extension = 0;  // the extension word in front of it; 0 without
    uint16_t word = 0;       // the instruction word
    // Format I: bits 11-8 and 5-4, bits 3-0 and 7. Format II, CALLA, PUSHM and POPM: their one
    // register (bits 3-0) and mode (bits 5-4) as the source. Address instructions: the registers of
    // bits 11-8 and 3-0; the modes are the form's.
    uint8_t sourceRegister = 0;
    uint8_t sourceMode = 0;
    uint8_t destinationRegister = 0;
    uint8_t destinationMode = 0;
    bool sourceWord = false;       // a word of the source (the one operand) follows
    bool destinationWord = false;  // a word of the destination follows
    uint8_t count = 0;             // PUSHM and POPM: registers; the rotates: bit positions
    uint8_t words = 1;             // extension word, instruction word and operand words
};

// An operand in Format I's source or Format II's one operand takes a word of its own: indexed,
// symbolic and absolute (but the constant generator's 1), and immediate.
constexpr bool operandHasWord(unsigned reg, unsigned mode)
{
    return (mode == IndexedMode && reg != CG) || (mode == IncrementMode && reg == PC);
}

// A jump's offset in words, -512 ... 511.
constexpr int jumpOffset(uint16_t w) { return int16_t(uint16_t(w << 6)) >> 6; }
// Whether a jump of the condition (JNZ ... JMP) goes to its target under the status register sr.
constexpr bool jumpTaken(uint16_t condition, uint32_t sr)
{
    const bool z = sr & StatusZ, c = sr & StatusC, n = sr & StatusN, v = sr & StatusV;
    switch (condition & kJumpMask) {
    case JNZ: return !z;
    case JZ: return z;
    case JNC: return !c;
    case JC: return c;
    case JN: return n;
    case JGE: return n == v;  // N XOR V clear
    case JL: return n != v;
    default: return true;  // JMP
    }
}

// The rotates' kind in bits 9-8: 0 RRCM, 1 RRAM, 2 RLAM, 3 RRUM.
constexpr unsigned rotation(uint16_t w) { return (w >> 8) & 3; }

constexpr bool isExtensionWord(uint16_t w) { return w >= kExtensionWord && w < kJumpFirst; }

// One word as an instruction word, without an extension word in front.
constexpr Instruction decodeWord(uint16_t w)
{
    Instruction i;
    i.word = w;
    i.valid = true;
    const bool byte = (w & kByteFlag) != 0;
    if (w >= kFormatIFirst) {
        i.format = Format::FormatI;
        i.operation = w & 0xF000;
        i.width = byte ? Width::Byte : Width::Word;
        i.sourceRegister = uint8_t(sourceRegister(w));
        i.sourceMode = uint8_t(sourceMode(w));
        i.destinationRegister = uint8_t(destinationRegister(w));
        i.destinationMode = uint8_t(destinationMode(w));
        i.sourceWord = operandHasWord(i.sourceRegister, i.sourceMode);
        i.destinationWord = i.destinationMode == IndexedMode;
    } else if (w >= kJumpFirst) {
        i.format = Format::Jump;
        i.operation = w & (kJumpFirst | kJumpMask);
    } else if (w >= kExtensionWord) {
        i.format = Format::None;
        i.valid = false;
    } else if (w >= kFormatIIFirst) {
        i.sourceRegister = uint8_t(destinationRegister(w));
        i.sourceMode = uint8_t(sourceMode(w));
        if (w >= PushmA) {
            i.format = Format::PushPop;
            i.operation = w & 0xFF00;
            i.width = i.operation == PushmA || i.operation == PopmA ? Width::Address : Width::Word;
            i.count = uint8_t(((w >> 4) & 0xF) + 1);
            i.sourceMode = 0;
        } else if (w >= CallaRegister) {
            i.format = Format::Calla;
            i.operation = w & kCallaFormMask;
            i.width = Width::Address;
            i.valid = w < 0x13C0 && i.operation != 0x13A0;
            i.sourceWord = i.operation == CallaIndexed || (i.operation >= CallaAbsolute && i.valid);
        } else {
            i.format = Format::FormatII;
            i.operation = w & 0xFF80;
            i.width = byte ? Width::Byte : Width::Word;
            const bool wordOnly = i.operation == SWPB || i.operation == SXT || i.operation == CALL;
            i.valid = !(byte && wordOnly);
            i.sourceWord = i.operation != RETI && operandHasWord(i.sourceRegister, i.sourceMode);
        }
    } else {
        i.format = Format::Address;
        i.operation = w & kAddressFormMask;
        i.width = Width::Address;
        i.sourceRegister = uint8_t(sourceRegister(w));
        i.destinationRegister = uint8_t(destinationRegister(w));
        switch (i.operation) {
        case RotateW: i.width = Width::Word; [[fallthrough]];
        case RotateA: i.count = uint8_t(((w >> 10) & 3) + 1); break;
        case MovaAbsolute:
        case MovaIndexed:
        case MOVA:
        case CMPA:
        case ADDA:
        case SUBA: i.sourceWord = true; break;
        case MovaToAbsolute:
        case MovaToIndexed: i.destinationWord = true; break;
        default: break;
        }
    }
    i.words = uint8_t(1 + i.sourceWord + i.destinationWord);
    return i;
}

// The instruction at the first word; second is the word after it.
constexpr Instruction decode(uint16_t first, uint16_t second = 0)
{
    if (!isExtensionWord(first))
        return decodeWord(first);
    Instruction i = decodeWord(second);
    i.extension = first;
    i.words = uint8_t(i.words + 1);
    // A/L with B/W: set and clear a word, both set a byte, B/W alone 20 bits.
    const bool al = (first & kExtensionAL) != 0, byte = (second & kByteFlag) != 0;
    const Width width = al ? (byte ? Width::Byte : Width::Word) : (byte ? Width::Address : Width::Reserved);
    if (i.format == Format::FormatI) {
        i.width = width;
        i.valid = width != Width::Reserved;
    } else if (i.format == Format::FormatII && i.operation != CALL && i.operation != RETI) {
        const bool wordOnly = i.operation == SWPB || i.operation == SXT;
        i.width = width;
        i.valid = width != Width::Reserved && !(wordOnly && width == Width::Byte);
    } else {
        i.valid = false;  // nothing else takes an extension word
    }
    return i;
}

}  // namespace msp430
