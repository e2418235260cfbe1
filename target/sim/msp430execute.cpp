// Fetch, decode and execution of one MSP430 or MSP430X instruction. Handlers return the cycles the
// instruction takes; every register and memory access goes through the checked accessors.
#include "target/sim/msp430monitor.h"

// The accessors and operand helpers run several times per instruction: keep them in line.
#define KV_HOT __attribute__((always_inline)) inline

namespace {

constexpr uint32_t kC = 0x001, kZ = 0x002, kN = 0x004, kV = 0x100;
constexpr uint32_t kArithmetic = kC | kZ | kN | kV;

}  // namespace

struct MSP430Monitor::Operand {
    bool isRegister = false;
    bool isConstant = false;  // constant generator or immediate: reads the value, writes go nowhere
    int reg = 0;
    int mode = 0;             // addressing class for the cycle tables; constants count as 0
    uint32_t value = 0;
    uint32_t address = 0;
};

namespace {

using Width = MSP430Monitor::Width;

constexpr uint32_t maskOf(Width w) { return w == Width::Byte ? 0xFF : w == Width::Word ? 0xFFFF : 0xFFFFF; }
constexpr uint32_t signOf(Width w) { return w == Width::Byte ? 0x80 : w == Width::Word ? 0x8000 : 0x80000; }
constexpr int bitsOf(Width w) { return w == Width::Byte ? 8 : w == Width::Word ? 16 : 20; }
constexpr uint32_t signExtend16(uint32_t x) { return uint32_t(int32_t(int16_t(uint16_t(x)))); }

uint32_t nz(uint32_t r, Width w) { return ((r & signOf(w)) ? kN : 0) | ((r & maskOf(w)) == 0 ? kZ : 0); }

// Flags of r = a + b (+ carry) over the width, with V of an addition.
uint32_t addFlags(uint32_t a, uint32_t b, uint32_t r, Width w) {
    uint32_t f = nz(r, w) | (((r >> bitsOf(w)) & 1) ? kC : 0);
    if ((a ^ r) & (b ^ r) & signOf(w))
        f |= kV;
    return f;
}

// Flags of r = dst + ~src + carry: V when the operands' signs differ and r's differs from dst's.
uint32_t subFlags(uint32_t src, uint32_t dst, uint32_t r, Width w) {
    uint32_t f = nz(r, w) | (((r >> bitsOf(w)) & 1) ? kC : 0);
    if ((src ^ dst) & (dst ^ r) & signOf(w))
        f |= kV;
    return f;
}

// Decimal addition digit by digit, as the CPU does it; digits above 9 give what it gives.
uint32_t decimalAdd(uint32_t src, uint32_t dst, uint32_t carry, Width w, uint32_t& carryOut) {
    const int digits = bitsOf(w) / 4;
    uint32_t r = 0;
    for (int i = 0; i < digits; ++i) {
        uint32_t t = ((src >> (4 * i)) & 0xF) + ((dst >> (4 * i)) & 0xF) + carry;
        if (t > 9)
            t += 6;
        carry = t > 0xF;
        r |= (t & 0xF) << (4 * i);
    }
    carryOut = carry;
    return r;
}

constexpr int kFormatICycles[3][3] = {
    // destination register, PC, memory
    {1, 2, 4},  // source register or constant
    {3, 3, 6},  // indexed, symbolic, absolute
    {2, 3, 5},  // indirect, auto-increment, immediate
};

int addressingClass(int mode) { return mode == 0 ? 0 : mode == 1 ? 1 : 2; }

}  // namespace

// ---- accessors

KV_HOT uint16_t MSP430Monitor::fetch() {
    const uint32_t pc = readRegister(0);
    writeRegister(0, (pc + 2) & pcMask);
    return mem->cpuReadWord(pc);
}

KV_HOT uint32_t MSP430Monitor::readMemory(uint32_t address, Width w) {
    switch (w) {
    case Width::Byte: return mem->cpuReadByte(address);
    case Width::Word: return mem->cpuReadWord(address);
    case Width::Addr: break;
    }
    return mem->cpuRead20(address);
}

KV_HOT void MSP430Monitor::writeMemory(uint32_t address, Width w, uint32_t value) {
    switch (w) {
    case Width::Byte: mem->cpuWriteByte(address, uint8_t(value)); return;
    case Width::Word: mem->cpuWriteWord(address, uint16_t(value)); return;
    case Width::Addr: mem->cpuWrite20(address, value); return;
    }
}

KV_HOT void MSP430Monitor::writeRegisterResult(int reg, uint32_t value) {
    if (reg == 0)
        writePc(value);
    else if (reg != 3)  // the constant generator keeps reading its constants
        writeRegister(reg, value & pcMask);
}

KV_HOT void MSP430Monitor::setFlags(uint32_t flags, uint32_t affected) {
    const uint32_t sr = readRegister(2);
    writeRegister(2, (sr & ~affected) | (flags & affected));
}

void MSP430Monitor::pushCall(uint32_t target) {
    const uint32_t sp = (readRegister(1) - 4) & pcMask;
    writeRegister(1, sp);
    mem->cpuWrite20(sp, readRegister(0));
    writePc(target);
}

// ---- operands

KV_HOT void MSP430Monitor::indexedAddress(int reg, uint32_t x, uint32_t indexWordAddress, uint32_t extHigh,
                                   bool isExtended, Operand& op) {
    if (reg == 2) {  // absolute
        op.address = isExtended ? (extHigh << 16) | x : x;
        return;
    }
    const uint32_t base = reg == 0 ? indexWordAddress : readRegister(reg);
    if (isExtended)
        op.address = (base + ((extHigh << 16) | x)) & MSP430Memory::kAddressMask;
    else if (!extended || base < 0x10000)
        op.address = (base + x) & 0xFFFF;  // stays in the lower 64 KB
    else
        op.address = (base + signExtend16(x)) & MSP430Memory::kAddressMask;
}

KV_HOT void MSP430Monitor::sourceOperand(int reg, int mode, Width w, uint32_t extHigh, bool isExtended, Operand& op) {
    op.reg = reg;
    op.mode = mode;
    if (reg == 3 || (reg == 2 && mode >= 2)) {
        static constexpr uint32_t kR2[4] = {0, 0, 4, 8};
        static constexpr uint32_t kR3[4] = {0, 1, 2, 0xFFFFFFFFu};
        op.isConstant = true;
        op.value = (reg == 2 ? kR2[mode] : kR3[mode]) & maskOf(w);
        op.mode = 0;
        return;
    }
    switch (mode) {
    case 0: op.isRegister = true; return;
    case 1: {
        const uint32_t indexAt = R[0];
        const uint32_t x = fetch();
        indexedAddress(reg, x, indexAt, extHigh, isExtended, op);
        return;
    }
    case 2: op.address = readRegister(reg) & pcMask; return;
    default:
        break;
    }
    if (reg == 0) {  // immediate
        const uint32_t x = fetch();
        op.isConstant = true;
        op.value = (isExtended ? (extHigh << 16) | x : x) & maskOf(w);
        return;
    }
    const uint32_t a = readRegister(reg);
    op.address = a & pcMask;
    const uint32_t step = w == Width::Byte ? 1 : w == Width::Word ? 2 : 4;
    writeRegister(reg, (a + step) & pcMask);
}

KV_HOT uint32_t MSP430Monitor::readOperand(const Operand& op, Width w) {
    if (op.isConstant)
        return op.value;
    if (op.isRegister)
        return readRegister(op.reg) & maskOf(w);
    return readMemory(op.address, w);
}

KV_HOT void MSP430Monitor::writeOperand(const Operand& op, Width w, uint32_t value) {
    value &= maskOf(w);
    if (op.isConstant)
        return;
    if (op.isRegister)
        writeRegisterResult(op.reg, value);
    else
        writeMemory(op.address, w, value);
}

int MSP430Monitor::unsupported(uint16_t w) {
    raiseError(kUnsupportedOpcode, w);
    return 0;
}


// Plain (not extended) Format I when no breakpoint watches a register: the same semantics as
// executeFormatI without its general operand records, for the instructions programs run most.
template <bool Byte>
int MSP430Monitor::executeFormatIPlain(uint16_t w) {
    constexpr Width width = Byte ? Width::Byte : Width::Word;
    constexpr uint32_t mask = maskOf(width);
    const int opcode = w >> 12;
    const int srcReg = (w >> 8) & 0xF, as = (w >> 4) & 3, ad = (w >> 7) & 1, dstReg = w & 0xF;
    uint32_t s;
    int cls;
    if (srcReg == 3 || (srcReg == 2 && as >= 2)) {
        static constexpr uint32_t kR2[4] = {0, 0, 4, 8};
        static constexpr uint32_t kR3[4] = {0, 1, 2, 0xFFFFFFFFu};
        s = (srcReg == 2 ? kR2[as] : kR3[as]) & mask;
        cls = 0;
    } else if (as == 0) {
        s = R[srcReg] & mask;
        cls = 0;
    } else if (as == 3 && srcReg == 0) {
        s = fetch() & mask;
        cls = 2;
    } else {
        Operand op;
        sourceOperand(srcReg, as, width, 0, false, op);
        s = readMemory(op.address, width);
        cls = as == 1 ? 1 : 2;
    }
    uint32_t address = 0;
    uint32_t d = 0;
    if (ad) {
        Operand dst;
        const uint32_t indexAt = R[0];
        const uint32_t x = fetch();
        indexedAddress(dstReg, x, indexAt, 0, false, dst);
        address = dst.address;
        if (opcode != 4)
            d = readMemory(address, width);
    } else if (opcode != 4) {
        d = R[dstReg] & mask;
    }
    uint32_t r;
    uint32_t& sr = R[2];
    switch (opcode) {
    case 4: r = s; break;
    case 5: r = s + d; sr = (sr & ~kArithmetic) | addFlags(s, d, r, width); break;
    case 6: r = s + d + (sr & kC); sr = (sr & ~kArithmetic) | addFlags(s, d, r, width); break;
    case 7: r = d + (~s & mask) + (sr & kC); sr = (sr & ~kArithmetic) | subFlags(s, d, r, width); break;
    case 8:
    case 9: r = d + (~s & mask) + 1; sr = (sr & ~kArithmetic) | subFlags(s, d, r, width); break;
    case 10: {
        uint32_t carryOut;
        r = decimalAdd(s, d, sr & kC, width, carryOut);
        sr = (sr & ~(kC | kZ | kN)) | nz(r, width) | (carryOut ? kC : 0);
        break;
    }
    case 11:
    case 15: {
        r = s & d;
        const uint32_t f = nz(r, width);
        sr = (sr & ~kArithmetic) | f | ((f & kZ) ? 0 : kC);
        break;
    }
    case 12: r = d & ~s; break;
    case 13: r = d | s; break;
    default: {
        r = s ^ d;
        const uint32_t f = nz(r, width);
        sr = (sr & ~kArithmetic) | f | ((f & kZ) ? 0 : kC) | ((s & d & signOf(width)) ? kV : 0);
        break;
    }
    }
    if (opcode != 9 && opcode != 11) {
        r &= mask;
        if (ad)
            writeMemory(address, width, r);
        else
            writeRegisterResult(dstReg, r);
    }
    return kFormatICycles[cls][ad ? 2 : dstReg == 0 ? 1 : 0];
}

// ---- the instruction

void MSP430Monitor::executeInstruction() {
    uint16_t w = fetch();
    int c;
    if (w >= 0x4000) {
        if (registerReadWatch() | registerWriteWatch())
            c = executeFormatI(w, 0);
        else
            c = (w & 0x40) ? executeFormatIPlain<true>(w) : executeFormatIPlain<false>(w);
    } else if (w >= 0x2000) {
        c = executeJump(w);
    } else if (w >= 0x1800) {
        const uint32_t ext = w;
        w = fetch();
        if (w >= 0x4000)
            c = executeFormatI(w, ext);
        else if (w >= 0x1000 && w < 0x1300 && ((w >> 6) & 0xF) != 10)
            c = executeFormatII(w, ext);
        else
            c = unsupported(w);
    } else if (w >= 0x1400) {
        c = executePushPopMultiple(w);
    } else if (w >= 0x1000) {
        c = executeFormatII(w, 0);
    } else {
        c = executeAddress(w);
    }
    cycles += uint32_t(c);
}

// Operand size of an instruction: B/W alone, or with an extension word its A/L bit with B/W.
static bool widthOf(uint16_t w, uint32_t ext, Width& width) {
    const bool byte = (w & 0x40) != 0;
    if (!ext) {
        width = byte ? Width::Byte : Width::Word;
        return true;
    }
    if (ext & 0x40) {
        width = byte ? Width::Byte : Width::Word;
        return true;
    }
    width = Width::Addr;
    return byte;  // A/L and B/W both 0 is reserved
}

// Repetitions of an extended register-mode instruction: the count in the extension word, or taken
// from a register.
static int repetitions(uint32_t ext, const uint32_t* R) {
    return int(((ext & 0x80) ? R[ext & 0xF] : ext) & 0xF) + 1;
}

int MSP430Monitor::executeFormatI(uint16_t w, uint32_t ext) {
    const int opcode = w >> 12;
    const int srcReg = (w >> 8) & 0xF, as = (w >> 4) & 3, ad = (w >> 7) & 1, dstReg = w & 0xF;
    Width width;
    if (!widthOf(w, ext, width))
        return unsupported(w);
    const bool isExtended = ext != 0;
    const bool registerForm = isExtended && as == 0 && ad == 0;
    const int count = registerForm ? repetitions(ext, R) : 1;
    const bool zeroCarry = registerForm && (ext & 0x100);
    const uint32_t srcHigh = isExtended && !registerForm ? (ext >> 7) & 0xF : 0;
    const uint32_t dstHigh = isExtended && !registerForm ? ext & 0xF : 0;

    Operand src, dst;
    sourceOperand(srcReg, as, width, srcHigh, isExtended, src);
    if (src.isRegister && srcReg == 0) {
        // The program counter as a source is its value after the instruction word.
        src.isRegister = false;
        src.isConstant = true;
        src.value = readRegister(0) & maskOf(width);
    }
    dst.reg = dstReg;
    dst.mode = ad;
    if (ad == 0) {
        dst.isRegister = true;
    } else {
        const uint32_t indexAt = R[0];
        const uint32_t x = fetch();
        indexedAddress(dstReg, x, indexAt, dstHigh, isExtended, dst);
    }

    const uint32_t mask = maskOf(width);
    for (int i = 0; i < count; ++i) {
        const uint32_t s = readOperand(src, width);
        // MOV writes its destination without reading it.
        const uint32_t d = opcode == 4 ? 0 : readOperand(dst, width);
        const bool usesCarry = opcode == 6 || opcode == 7 || opcode == 10;
        const uint32_t carry = zeroCarry || !usesCarry ? 0 : (readRegister(2) & kC);
        uint32_t r;
        switch (opcode) {
        case 4: r = s; break;
        case 5: r = s + d; setFlags(addFlags(s, d, r, width), kArithmetic); break;
        case 6: r = s + d + carry; setFlags(addFlags(s, d, r, width), kArithmetic); break;
        case 7: r = d + (~s & mask) + carry; setFlags(subFlags(s, d, r, width), kArithmetic); break;
        case 8:
        case 9: r = d + (~s & mask) + 1; setFlags(subFlags(s, d, r, width), kArithmetic); break;
        case 10: {
            uint32_t carryOut;
            r = decimalAdd(s, d, carry, width, carryOut);
            setFlags(nz(r, width) | (carryOut ? kC : 0), kC | kZ | kN);
            break;
        }
        case 11:
        case 15: {
            r = s & d;
            const uint32_t f = nz(r, width);
            setFlags(f | ((f & kZ) ? 0 : kC), kArithmetic);
            break;
        }
        case 12: r = d & ~s; break;
        case 13: r = d | s; break;
        default: {  // 14 XOR
            r = s ^ d;
            const uint32_t f = nz(r, width);
            setFlags(f | ((f & kZ) ? 0 : kC) | ((s & d & signOf(width)) ? kV : 0), kArithmetic);
            break;
        }
        }
        if (opcode != 9 && opcode != 11)
            writeOperand(dst, width, r);
    }

    const int cls = addressingClass(src.mode);
    int cycles = kFormatICycles[cls][ad ? 2 : dstReg == 0 ? 1 : 0];
    if (isExtended) {
        cycles = registerForm ? count : cycles;
        cycles += 1;  // the extension word
        if (width == Width::Addr)
            cycles += (cls != 0 ? 1 : 0) + ad;  // the second word of 20-bit memory operands
    }
    return cycles;
}

int MSP430Monitor::executeFormatII(uint16_t w, uint32_t ext) {
    const int kind = (w >> 6) & 0xF, reg = w & 0xF, mode = (w >> 4) & 3;
    switch (kind) {
    case 10: {  // CALL
        const uint32_t sp = (readRegister(1) - 2) & pcMask;
        writeRegister(1, sp);
        Operand target;
        sourceOperand(reg, mode, Width::Word, 0, false, target);
        const uint32_t address = readOperand(target, Width::Word);
        mem->cpuWriteWord(sp, uint16_t(readRegister(0)));
        writePc(address);
        return target.mode == 0 || target.mode == 2 ? 4 : 5;
    }
    case 12: return executeReti();
    case 13:
    case 14: return executeCalla(w);
    case 11:
    case 15: return unsupported(w);
    default: break;
    }

    // SWPB and SXT have no byte form: their B/W bit only makes the 20-bit form of SWPBX and SXTX.
    Width width;
    const bool noByteForm = kind == 2 || kind == 3 || kind == 6 || kind == 7;
    if (!widthOf(w, ext, width) || (noByteForm && width == Width::Byte))
        return unsupported(w);
    if (noByteForm && !ext && (kind & 1))
        return unsupported(w);
    const bool isExtended = ext != 0;
    const bool registerForm = isExtended && mode == 0;
    const int count = registerForm ? repetitions(ext, R) : 1;
    const bool zeroCarry = registerForm && (ext & 0x100);
    const uint32_t high = isExtended && !registerForm ? ext & 0xF : 0;
    Operand op;
    sourceOperand(reg, mode, width, high, isExtended, op);
    const int cls = addressingClass(op.mode);

    if (kind == 8 || kind == 9) {  // PUSH
        int cyclesTaken = cls == 0 ? 3 : cls == 1 ? 5 : 4;
        for (int i = 0; i < count; ++i) {
            const uint32_t sp = (readRegister(1) - (width == Width::Addr ? 4 : 2)) & pcMask;
            writeRegister(1, sp);
            writeMemory(sp, width, readOperand(op, width));
        }
        if (isExtended)
            cyclesTaken = (registerForm ? 3 * count : cyclesTaken) + 1;
        return cyclesTaken;
    }

    const uint32_t sign = signOf(width);
    for (int i = 0; i < count; ++i) {
        const uint32_t v = readOperand(op, width);
        uint32_t r;
        switch (kind) {
        case 0:
        case 1: {  // RRC
            const uint32_t carry = zeroCarry ? 0 : readRegister(2) & kC;
            r = (v >> 1) | (carry ? sign : 0);
            uint32_t f = nz(r, width) | ((v & 1) ? kC : 0);
            if (!isExtended && carry && !(v & sign))
                f |= kV;
            setFlags(f, kArithmetic);
            break;
        }
        case 2:
        case 3:  // SWPB
            r = ((v & 0xFF) << 8) | ((v >> 8) & 0xFF);
            if (width == Width::Addr && !op.isRegister)
                r |= v & 0xF0000;  // the upper word of a 20-bit operand in memory stays
            break;
        case 4:
        case 5:  // RRA
            r = (v >> 1) | (v & sign);
            setFlags(nz(r, width) | ((v & 1) ? kC : 0), kArithmetic);
            break;
        default: {  // 6 SXT: on an MSP430X core a register takes the sign up to bit 19
            const Width into = (op.isRegister && extended) ? Width::Addr : width;
            r = uint32_t(int32_t(int8_t(uint8_t(v)))) & maskOf(into);
            const uint32_t f = nz(r, into);
            setFlags(f | ((f & kZ) ? 0 : kC), kArithmetic);
            if (op.isRegister) {
                writeRegisterResult(op.reg, r);
                continue;
            }
            break;
        }
        }
        writeOperand(op, width, r);
    }
    int cyclesTaken = cls == 0 ? 1 : cls == 1 ? 4 : 3;
    if (isExtended)
        cyclesTaken = (registerForm ? count : cyclesTaken) + 1;
    return cyclesTaken;
}

int MSP430Monitor::executeReti() {
    const uint32_t sp = readRegister(1);
    const uint32_t srWord = mem->cpuReadWord(sp);
    const uint32_t pcLow = mem->cpuReadWord((sp + 2) & pcMask);
    // An MSP430X core keeps bits 19-16 of the program counter in the top of the saved SR word.
    if (extended) {
        writeRegister(2, srWord & 0x0FFF);
        writePc(((srWord >> 12) << 16) | pcLow);
    } else {
        writeRegister(2, srWord);
        writePc(pcLow);
    }
    writeRegister(1, (sp + 4) & pcMask);
    return 5;
}

int MSP430Monitor::executeCalla(uint16_t w) {
    const int mode = (w >> 4) & 3, reg = w & 0xF;
    uint32_t target;
    int cyclesTaken;
    if (((w >> 6) & 0xF) == 13) {
        const uint32_t r = readRegister(reg);
        switch (mode) {
        case 0: target = r; cyclesTaken = 4; break;
        case 1: target = mem->cpuRead20((r + signExtend16(fetch())) & MSP430Memory::kAddressMask); cyclesTaken = 6; break;
        case 2: target = mem->cpuRead20(r & MSP430Memory::kAddressMask); cyclesTaken = 5; break;
        default:
            target = mem->cpuRead20(r & MSP430Memory::kAddressMask);
            writeRegister(reg, (r + 4) & pcMask);
            cyclesTaken = 5;
            break;
        }
    } else {
        const uint32_t high = uint32_t(reg) << 16;
        switch (mode) {
        case 0: target = mem->cpuRead20(high | fetch()); cyclesTaken = 6; break;
        case 1: {
            // The 20-bit offset counts from the instruction itself, as the assembler writes it.
            const uint32_t at = lastPc;
            const uint32_t offset = high | fetch();
            target = mem->cpuRead20((at + offset) & MSP430Memory::kAddressMask);
            cyclesTaken = 6;
            break;
        }
        case 3: target = high | fetch(); cyclesTaken = 4; break;
        default: return unsupported(w);
        }
    }
    pushCall(target);
    return cyclesTaken;
}

int MSP430Monitor::executeJump(uint16_t w) {
    const uint32_t sr = readRegister(2);
    const bool n = sr & kN, z = sr & kZ, c = sr & kC, v = sr & kV;
    bool taken;
    switch ((w >> 10) & 7) {
    case 0: taken = !z; break;
    case 1: taken = z; break;
    case 2: taken = !c; break;
    case 3: taken = c; break;
    case 4: taken = n; break;
    case 5: taken = n == v; break;
    case 6: taken = n != v; break;
    default: taken = true; break;
    }
    if (taken) {
        const uint32_t offset = uint32_t(int32_t(int16_t(uint16_t(w << 6)) >> 6)) * 2;
        writePc(R[0] + offset);
    }
    return 2;
}

int MSP430Monitor::executePushPopMultiple(uint16_t w) {
    const int n = ((w >> 4) & 0xF) + 1, op = (w >> 8) & 3;
    int r = w & 0xF;
    const bool address = (op & 1) == 0;  // .A: 20-bit words
    const uint32_t step = address ? 4 : 2;
    uint32_t sp = readRegister(1);
    for (int i = 0; i < n; ++i) {
        if (op < 2) {  // PUSHM
            sp = (sp - step) & pcMask;
            const uint32_t v = readRegister(r);
            if (address)
                mem->cpuWrite20(sp, v);
            else
                mem->cpuWriteWord(sp, uint16_t(v));
            r = (r - 1) & 0xF;
        } else {  // POPM
            const uint32_t v = address ? mem->cpuRead20(sp) : mem->cpuReadWord(sp);
            writeRegisterResult(r, v);
            sp = (sp + step) & pcMask;
            r = (r + 1) & 0xF;
        }
    }
    writeRegister(1, sp);
    return 2 + (address ? 2 * n : n);
}

int MSP430Monitor::executeRotateMultiple(uint16_t w) {
    const int d = w & 0xF, n = ((w >> 10) & 3) + 1, op = (w >> 8) & 3;
    const Width width = (w & 0x10) ? Width::Word : Width::Addr;
    const uint32_t mask = maskOf(width), top = signOf(width);
    uint32_t v = readRegister(d) & mask;
    const uint32_t sign = v & top;
    for (int i = 0; i < n; ++i) {
        uint32_t carry;
        switch (op) {
        case 0: {  // RRCM
            const uint32_t oldCarry = readRegister(2) & kC;
            carry = v & 1;
            v = (v >> 1) | (oldCarry ? top : 0);
            break;
        }
        case 1: carry = v & 1; v = (v >> 1) | sign; break;           // RRAM
        case 2: carry = (v & top) ? 1 : 0; v = (v << 1) & mask; break;  // RLAM
        default: carry = v & 1; v >>= 1; break;                      // RRUM
        }
        setFlags(carry ? kC : 0, kC);
    }
    writeRegisterResult(d, v);
    setFlags(nz(v, width), kN | kZ);
    return n;
}

int MSP430Monitor::executeAddress(uint16_t w) {
    const int kind = (w >> 4) & 0xF, s = (w >> 8) & 0xF, d = w & 0xF;
    constexpr uint32_t kMask = MSP430Memory::kAddressMask;
    auto index = [&](int reg) {
        const uint32_t indexAt = R[0];
        const uint32_t x = signExtend16(fetch());
        return ((reg == 0 ? indexAt : readRegister(reg)) + x) & kMask;
    };
    auto arithmetic = [&](uint32_t operand, int which) {  // 0 CMPA, 1 ADDA, 2 SUBA
        const uint32_t rd = readRegister(d) & kMask;
        uint32_t r, f;
        if (which == 1) {
            r = rd + operand;
            f = addFlags(operand, rd, r, Width::Addr);
        } else {
            r = rd + (~operand & kMask) + 1;
            f = subFlags(operand, rd, r, Width::Addr);
        }
        setFlags(f, kArithmetic);
        if (which != 0)
            writeRegisterResult(d, r & kMask & pcMask);
    };
    switch (kind) {
    case 0: writeRegisterResult(d, mem->cpuRead20(readRegister(s) & kMask) & pcMask); return 3;
    case 1: {
        const uint32_t a = readRegister(s);
        const uint32_t v = mem->cpuRead20(a & kMask);
        writeRegister(s, (a + 4) & pcMask);
        writeRegisterResult(d, v & pcMask);
        return 3;
    }
    case 2: writeRegisterResult(d, mem->cpuRead20((uint32_t(s) << 16) | fetch()) & pcMask); return 4;
    case 3: writeRegisterResult(d, mem->cpuRead20(index(s)) & pcMask); return 4;
    case 4:
    case 5: return executeRotateMultiple(w);
    case 6: mem->cpuWrite20((uint32_t(d) << 16) | fetch(), readRegister(s)); return 4;
    case 7: {
        const uint32_t at = index(d);
        mem->cpuWrite20(at, readRegister(s));
        return 4;
    }
    case 8: writeRegisterResult(d, ((uint32_t(s) << 16) | fetch()) & pcMask); return 2;
    case 9: arithmetic((uint32_t(s) << 16) | fetch(), 0); return 2;
    case 10: arithmetic((uint32_t(s) << 16) | fetch(), 1); return 2;
    case 11: arithmetic((uint32_t(s) << 16) | fetch(), 2); return 2;
    case 12: writeRegisterResult(d, readRegister(s) & pcMask); return 1;
    case 13: arithmetic(readRegister(s) & kMask, 0); return 1;
    case 14: arithmetic(readRegister(s) & kMask, 1); return 1;
    default: arithmetic(readRegister(s) & kMask, 2); return 1;
    }
}

// The run loop over this model's own steps, here so that they inline into it.
void MSP430Monitor::run() { runLoop(*this); }
