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

// Columns of a disassembly line: the code words in hexadecimal from column 1, the instruction from
// column 27.
constexpr int kHexStart = 1;
constexpr int kTextColumn = 27;

int signed10(uint16_t w) { return (w & 0x200) ? (int)(w & 0x3FF) - 0x400 : (int)(w & 0x3FF); }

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

bool sourceExtension(int mode, int reg) { return (mode == 1 && reg != 3) || (mode == 3 && reg == 0); }

}  // namespace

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
    auto source = [&](int mode, int reg, unsigned* x) -> std::string {
        if (reg == 2 && mode >= 2)
            return mode == 2 ? "#4" : "#8";
        if (reg == 3)
            return mode == 0 ? "#0" : mode == 1 ? "#1" : mode == 2 ? "#2" : "#-1";
        switch (mode) {
        case 0: return reg == 0 ? "PC" : reg == 1 ? "SP" : format("R%d", (unsigned)reg);
        case 1: *x = extension(); return reg == 2 ? format("&0x%04x", *x) : format("0x%04x(R%d)", *x, (unsigned)reg);
        case 2: return format("@R%d", (unsigned)reg);
        default:
            if (reg == 0) {
                *x = extension();
                return format("#0x%04x", *x);
            }
            return format("@R%d+", (unsigned)reg);
        }
    };

    const uint16_t w = readCodeWord(address);
    hex(w);
    std::string text;
    const int dst = w & 0xF, mode = (w >> 4) & 3, src = (w >> 8) & 0xF;
    if (const char* fixed = w >= 0x4000 ? msp430::fixedMnemonic(w) : nullptr) {
        text = fixed;
    } else if ((w & 0xFFF0) == 0x4130 || (w & 0xFFF0) == 0x4170) {
        text = format((w & 0x40) ? "POP.B R%d" : "POP.W R%d", (unsigned)dst);
    } else if (w >= 0x4000) {
        unsigned x = 0;
        text = std::string(msp430::formatIMnemonic(w)) + ((w & 0x40) ? ".B " : ".W ") + source(mode, src, &x);
        if (w & 0x80) {
            const unsigned d = extension();
            text += dst == 2   ? format(", &0x%04x", d)
                    : dst == 1 ? format(", 0x%04x(SP)", d)
                    : dst == 0 ? format(", 0x%04x(PC)", d)
                               : format(", 0x%04x(R%d)", d, (unsigned)dst);
        } else {
            text += dst == 0 ? ", PC" : dst == 1 ? ", SP" : format(", R%d", (unsigned)dst);
        }
    } else if (w >= 0x1000 && w < 0x1400) {
        const unsigned group = w >> 6;
        if (group >= 77)
            return " ????????";
        const char* name = msp430::formatIIMnemonic(w);
        const bool none = !name || std::strcmp(name, "???") == 0;
        text = std::string(none ? "????????" : name) + " ";
        if (group != 76) {
            unsigned x = 0;
            text += source(mode, dst, &x);
            *target = x;
        }
        if (group == 74)
            *hasTarget = true;
    } else if (w >= 0x2000 && w < 0x4000) {
        *target = address + 2 + 2 * (unsigned)signed10(w);
        *hasTarget = true;
        text = std::string(msp430::jumpMnemonic(w)) + format(" 0x%04x", *target);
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
uint32_t MSP430Debugger::operandValue(StepState& s, int reg, int mode, bool pushAdjust)
{
    if (reg == 3)
        return mode == 0 ? 0 : mode == 1 ? 1 : mode == 2 ? 2 : 0xFFFF;
    if (reg == 2 && mode >= 2)
        return mode == 2 ? 4 : 8;
    const uint32_t value = reg == 0 ? s.next : s.registers->value(reg);
    const uint32_t adjust = reg == 1 && pushAdjust ? 2 : 0;
    if (mode == 0)
        return value - adjust;
    uint32_t effective;
    switch (mode) {
    case 1: {
        const uint32_t x = readCodeWord(s.next);
        effective = reg == 0 ? x + s.next : reg == 2 ? x : x + s.registers->value(reg);
        s.next += 2;
        break;
    }
    case 2: effective = value; break;
    default:
        effective = value;
        if (reg == 0)
            s.next += 2;
        break;
    }
    return readCodeWord((effective - adjust) & 0xFFFFF);
}

unsigned MSP430Debugger::scanRange(unsigned address, unsigned start, unsigned end)
{
    while (address >= start && address < end) {
        const uint16_t w = readCodeWord(address);
        const int dst = w & 0xF, mode = (w >> 4) & 3, src = (w >> 8) & 0xF;
        if (w >= 0x4000) {
            if (dst == 0)
                return 0;
            address += 2 + (sourceExtension(mode, src) ? 2 : 0) + ((w & 0x80) && dst != 3 ? 2 : 0);
        } else if ((w >> 7) == 36) {
            address += (mode == 1 && dst != 3) || (mode == 3 && dst == 0) ? 4 : 2;
        } else if (w >= 0x1280 && w <= 0x137F) {
            return 0;
        } else if (w < 0x2000) {
            address += mode == 1 && dst != 3 ? 4 : 2;
        } else {
            const unsigned target = address + 2 + 2 * (unsigned)signed10(w);
            if (target < start || target >= end)
                return 0;
            address += 2;
        }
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
        const uint16_t w = readCodeWord(address);
        const int dst = w & 0xF, mode = (w >> 4) & 3, src = (w >> 8) & 0xF;
        StepState s{registers, address + 2};
        bool stop = false;
        if (w >= 0x4000) {
            if (dst != 0 || (w & 0x80)) {
                s.next = address + 2 + (sourceExtension(mode, src) ? 2 : 0) + ((w & 0x80) && dst != 3 ? 2 : 0);
            } else if (known) {
                const uint32_t o = operandValue(s, src, mode, false) & 0xFFFF;
                const uint32_t c = registers->value(msp430reg::SR) & 1;
                const uint32_t t = ~o & ((w & 0x40) ? 0xFFu : 0xFFFFu);
                switch (w >> 12) {
                case 4: s.next = o; break;
                case 5: s.next += o; break;
                case 6: s.next += o + c; break;
                case 7: s.next += t + c; break;
                case 8: s.next += t + 1; break;
                case 10: s.next = toBCD(c + fromBCD(o) + fromBCD(s.next)); break;
                case 12: s.next &= ~o & 0xFFFF; break;
                case 13: s.next |= o; break;
                case 14: s.next ^= o; break;
                case 15: s.next &= o; break;
                default: break;  // CMP and BIT leave the program counter alone
                }
                s.next &= 0xFFFF;
            } else {
                stop = true;
            }
        } else if (w <= 0x1FFF) {
            const bool extended = (mode == 1 && dst != 3) || (mode == 3 && dst == 0);
            if ((w >> 7) == 36) {
                if (extended)
                    s.next = address + 4;
            } else if (w >= 0x1280 && w <= 0x12FF) {
                if (stepOverCalls)
                    s.next = address + (extended ? 4 : 2);
                else if (mode == 3 && dst == 0)
                    s.next = readCodeWord(address + 2);
                else if (known)
                    s.next = operandValue(s, dst, mode, true) & 0xFFFF;
                else
                    stop = true;
            } else if (w >= 0x1300 && w <= 0x137F) {
                if (known)
                    s.next = readCodeWord(registers->value(msp430reg::SP) + 2);
                else
                    stop = true;
            } else if (mode == 1 && dst != 3) {
                s.next = address + 4;
            }
        } else {
            const unsigned offset = 2 * (unsigned)signed10(w);
            const int condition = (w >> 10) & 7;
            if (condition == 7) {
                s.next = address + 2 + offset;
            } else if (!known) {
                stop = true;
            } else {
                const unsigned sr = registers->value(msp430reg::SR);
                const bool z = sr & 2, c = sr & 1, n = sr & 4, v = sr & 0x100;
                const bool taken[7] = {!z, z, !c, c, n, n == v, n != v};
                if (taken[condition])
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
