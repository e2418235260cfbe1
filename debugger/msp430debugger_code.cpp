// The MSP430 code the debugger reads: the disassembler of the views, and the step analysis that
// finds where a temporary breakpoint stops a step no later than when it leaves its range. Both read
// code through the debugger's code cache.
#include <cstdio>
#include <cstring>
#include <string>

#include "debugger/debugger_limits.h"
#include "debugger/msp430debugger.h"
#include "targets/registers/msp430registers.h"
#include "objformat/msp430/msp430_encoding.h"

namespace {

using namespace msp430;

// Columns of a disassembly line: the code words in hexadecimal from column 1, the instruction from
// column 27.
constexpr int kHexStart = 1;
constexpr int kTextColumn = 27;

// Packed decimal digits of a number, least significant first, and back.
unsigned toBCD(unsigned x)
{
    unsigned r = 0;
    for (int shift = 0; shift < 16 && x; shift += 4, x /= 10)
        r |= (x % 10) << shift;
    return r;
}

unsigned fromBCD(unsigned x)
{
    return (x & 0xF) + 10 * ((x >> 4) & 0xF) + 100 * ((x >> 8) & 0xF) + 1000 * ((x >> 12) & 0xF);
}

// The forms the step analysis follows are the MSP430's; an MSP430X instruction (behind an
// extension word, an address instruction, CALLA, PUSHM, POPM) it only steps over.
bool isExtendedForm(const Instruction& i)
{
    return i.extension != 0 || (i.format != Format::FormatI && i.format != Format::FormatII && i.format != Format::Jump);
}

// An MSP430X instruction that may send control elsewhere: one whose successor the analysis
// cannot know.
bool mayWritePc(const Instruction& i)
{
    if (!i.valid)
        return true;
    switch (i.format) {
    case Format::Address:
        return i.destinationRegister == PC && i.operation != MovaToAbsolute && i.operation != MovaToIndexed &&
               i.operation != CMPA && i.operation != (CMPA | kAddressRegisterSource);
    case Format::PushPop:
        return (i.operation == PopmA || i.operation == PopmW) &&
               (i.sourceRegister == PC || i.sourceRegister + i.count > kRegisterCount);
    case Format::FormatI: return i.destinationRegister == PC && i.destinationMode == RegisterMode;
    case Format::FormatII: return i.operation != PUSH && i.sourceRegister == PC && i.sourceMode == RegisterMode;
    default: return true;  // CALLA
    }
}

}  // namespace

// The instruction at an address of the code: its second word is read only behind an extension word.
Instruction MSP430Debugger::decodeAt(unsigned address)
{
    const uint16_t w = readCodeWord(address);
    return msp430::decode(w, isExtensionWord(w) ? readCodeWord(address + 2) : 0);
}

// ---- the disassembler

const char* MSP430Debugger::disassemble(unsigned address, int* length, bool* hasTarget, unsigned* target)
{
    *hasTarget = false;
    *length = 2;
    std::memset(line, ' ', kTextColumn);
    line[kTextColumn] = '\0';
    hexColumn = kHexStart;
    auto hex = [&](uint16_t word) {
        if (hexColumn + 4 < kTextColumn) {
            char digits[5];
            std::snprintf(digits, sizeof digits, "%02x%02x", word & 0xFF, word >> 8);
            std::memcpy(line + hexColumn, digits, 4);
        }
        hexColumn += 4;
    };
    auto extension = [&]() {
        const uint16_t x = readCodeWord(address + (unsigned)*length);
        hex(x);
        *length += 2;
        return x;
    };
    auto format = [](const char* f, unsigned a, unsigned b = 0) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, f, a, b);
        return std::string(buffer);
    };
    // A source-kind operand (also the one operand of Format II); its extension word goes to x.
    auto source = [&](unsigned mode, unsigned reg, unsigned* x) -> std::string {
        if (isGeneratedConstant(reg, mode)) {
            static const char* const sr[4] = {"", "", "#4", "#8"}, *const cg[4] = {"#0", "#1", "#2", "#-1"};
            return reg == SR ? sr[mode] : cg[mode];
        }
        switch (mode) {
        case RegisterMode: return reg == PC ? "PC" : reg == SP ? "SP" : format("R%d", reg);
        case IndexedMode: *x = extension(); return reg == SR ? format("&0x%04x", *x) : format("0x%04x(R%d)", *x, reg);
        case IndirectMode: return format("@R%d", reg);
        default:
            if (reg == PC) {
                *x = extension();
                return format("#0x%04x", *x);
            }
            return format("@R%d+", reg);
        }
    };

    // The views show MSP430 instructions: an extension word stands alone.
    const uint16_t w = readCodeWord(address);
    hex(w);
    const Instruction i = decodeWord(w);
    const unsigned dst = i.destinationRegister;
    constexpr uint16_t kPopForm = MOV | kPopSource;
    std::string text;
    if (const char* fixed = i.format == Format::FormatI ? fixedMnemonic(w) : nullptr) {
        text = fixed;
    } else if ((w & ~kRegisterFieldMask) == kPopForm || (w & ~kRegisterFieldMask) == (kPopForm | kByteFlag)) {
        text = format(i.width == Width::Byte ? "POP.B R%d" : "POP.W R%d", dst);
    } else if (i.format == Format::FormatI) {
        unsigned x = 0;
        text = std::string(formatIMnemonic(w)) + (i.width == Width::Byte ? ".B " : ".W ") +
               source(i.sourceMode, i.sourceRegister, &x);
        if (i.destinationMode == IndexedMode) {
            const unsigned d = extension();
            text += dst == SR   ? format(", &0x%04x", d)
                    : dst == SP ? format(", 0x%04x(SP)", d)
                    : dst == PC ? format(", 0x%04x(PC)", d)
                                : format(", 0x%04x(R%d)", d, dst);
        } else {
            text += dst == PC ? ", PC" : dst == SP ? ", SP" : format(", R%d", dst);
        }
    } else if (i.format == Format::Calla) {
        return " ????????";
    } else if (i.format == Format::FormatII) {
        text = std::string(i.valid ? formatIIMnemonic(w) : "????????") + " ";
        if (i.operation != RETI) {
            unsigned x = 0;
            text += source(i.sourceMode, i.sourceRegister, &x);
            *target = x;
        }
        if (i.operation == CALL && i.valid)
            *hasTarget = true;
    } else if (i.format == Format::Jump) {
        *target = address + 2 + 2 * (unsigned)jumpOffset(w);
        *hasTarget = true;
        text = std::string(jumpMnemonic(w)) + format(" 0x%04x", *target);
    }
    if (hexColumn < kTextColumn)
        line[hexColumn] = ' ';
    if (!text.empty())
        std::snprintf(line + kTextColumn, sizeof line - kTextColumn, "%s", text.c_str());
    return line;
}

// ---- the step analysis

struct MSP430Debugger::StepState {
    TargetRegisterInterface* registers;
    unsigned next;
};

// The value an operand reads, for the instructions that write the program counter; next moves past
// the operand's extension word. A constant-generator operand is its constant.
uint32_t MSP430Debugger::operandValue(StepState& s, unsigned reg, unsigned mode, bool pushAdjust)
{
    if (isGeneratedConstant(reg, mode))
        return (reg == SR ? kSrConstants[mode] : kCgConstants[mode]) & 0xFFFF;
    const uint32_t value = reg == PC ? s.next : s.registers->value(int(reg));
    const uint32_t adjust = reg == SP && pushAdjust ? 2 : 0;
    if (mode == RegisterMode)
        return value - adjust;
    uint32_t effective;
    switch (mode) {
    case IndexedMode: {
        const uint32_t x = readCodeWord(s.next);
        effective = reg == PC ? x + s.next : reg == SR ? x : x + s.registers->value(int(reg));
        s.next += 2;
        break;
    }
    case IndirectMode: effective = value; break;
    default:
        effective = value;
        if (reg == PC)
            s.next += 2;
        break;
    }
    return readCodeWord((effective - adjust) & kAddressMask);
}

unsigned MSP430Debugger::scanRange(unsigned address, unsigned start, unsigned end)
{
    while (address >= start && address < end) {
        const Instruction i = decodeAt(address);
        if (isExtendedForm(i)) {
            if (mayWritePc(i))
                return 0;
        } else if (i.format == Format::FormatI) {
            if (i.destinationRegister == PC)
                return 0;
        } else if (i.format == Format::FormatII) {
            if (i.operation == CALL || i.operation == RETI)
                return 0;
        } else {
            const unsigned target = address + 2 + 2 * (unsigned)jumpOffset(i.word);
            if (target < start || target >= end)
                return 0;
        }
        address += 2u * i.words;
    }
    return address;
}

unsigned MSP430Debugger::nextStopAddress(TargetRegisterInterface* registers, bool stepOverCalls, unsigned start,
                                         unsigned length)
{
    const unsigned pc = registers->pc();
    const uint64_t end = (uint64_t)start + length;
    if (length > 1)
        if (const unsigned r = scanRange(pc, start, (unsigned)std::min<uint64_t>(end, 0xFFFFFFFFu)))
            return r;
    unsigned address = pc;
    bool known = true;
    for (int count = 0; address >= start && address < end && count < DebuggerLimits::kMaxStepInstructions; ++count) {
        const Instruction i = decodeAt(address);
        const uint16_t w = i.word;
        const unsigned after = address + 2u * i.words;  // where it goes when it does not jump
        StepState s{registers, address + 2};
        bool stop = false;
        if (isExtendedForm(i)) {
            // A call stepped over comes back after itself; anything else that may jump stops here.
            if ((i.format == Format::Calla && stepOverCalls) || !mayWritePc(i))
                s.next = after;
            else
                stop = true;
        } else if (i.format == Format::FormatI) {
            if (i.destinationRegister != PC || i.destinationMode == IndexedMode) {
                s.next = after;
            } else if (known) {
                const uint32_t o = operandValue(s, i.sourceRegister, i.sourceMode, false) & 0xFFFF;
                const uint32_t c = registers->value(msp430reg::SR) & StatusC;
                const uint32_t t = ~o & (i.width == Width::Byte ? 0xFFu : 0xFFFFu);
                switch (i.operation) {
                case MOV: s.next = o; break;
                case ADD: s.next += o; break;
                case ADDC: s.next += o + c; break;
                case SUBC: s.next += t + c; break;
                case SUB: s.next += t + 1; break;
                case DADD: s.next = toBCD(c + fromBCD(o) + fromBCD(s.next)); break;
                case BIC: s.next &= ~o & 0xFFFF; break;
                case BIS: s.next |= o; break;
                case XOR: s.next ^= o; break;
                case AND: s.next &= o; break;
                default: break;  // CMP and BIT leave the program counter alone
                }
                s.next &= 0xFFFF;
            } else {
                stop = true;
            }
        } else if (i.format == Format::FormatII) {
            if (i.operation == CALL) {
                if (stepOverCalls)
                    s.next = after;
                else if (i.sourceMode == IncrementMode && i.sourceRegister == PC)
                    s.next = readCodeWord(address + 2);
                else if (known)
                    s.next = operandValue(s, i.sourceRegister, i.sourceMode, true) & 0xFFFF;
                else
                    stop = true;
            } else if (i.operation == RETI) {
                if (known)
                    s.next = readCodeWord(registers->value(msp430reg::SP) + 2);
                else
                    stop = true;
            } else {
                s.next = after;
            }
        } else {
            const unsigned offset = 2 * (unsigned)jumpOffset(w);
            if (i.operation == JMP) {
                s.next = address + 2 + offset;
            } else if (!known) {
                stop = true;
            } else if (msp430::jumpTaken(i.operation, registers->value(msp430reg::SR))) {
                s.next = address + 2 + offset;
            }
        }
        if (stop)
            break;
        address = s.next;
        known = false;
    }
    return address;
}
