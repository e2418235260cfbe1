// Fetch, decode and execution of one MSP430 or MSP430X instruction. Handlers return the cycles the
// instruction takes; every register and memory access goes through the checked accessors. While no
// register is watched, an instruction whose words the CPU fetches without checks runs from the
// decode cache: decoded once at its address, with handlers made for its operation, width and
// operand kinds; the others are fetched and decoded with every check as they run. A run takes
// the decoded instructions in stretches, with the run loop's checks between them made in line.
#include <array>
#include <cstring>
#include <utility>

#include "objformat/msp430/msp430_isa.h"
#include "targets/sim/msp430monitor.h"

// The accessors, operand helpers and handlers run in line in the loop over decoded instructions.
// An unoptimised build calls them, which keeps that loop's frame small.
#if defined(__OPTIMIZE__)
#define KV_HOT __attribute__((always_inline)) inline
#else
#define KV_HOT inline
#endif

namespace {

using namespace msp430;

constexpr uint32_t kC = StatusC, kZ = StatusZ, kN = StatusN, kV = StatusV;
constexpr uint32_t kArithmetic = kC | kZ | kN | kV;


}  // namespace

struct MSP430Monitor::Operand {
    bool isRegister = false;
    bool isConstant = false;  // constant generator or immediate: reads the value, writes go nowhere
    int reg = 0;
    int mode = 0;  // addressing class for the cycle tables; constants count as 0
    uint32_t value = 0;
    uint32_t address = 0;
};

namespace {


constexpr uint32_t maskOf(Width w) { return w == Width::Byte ? 0xFF : w == Width::Word ? 0xFFFF : 0xFFFFF; }
constexpr uint32_t signOf(Width w) { return w == Width::Byte ? 0x80 : w == Width::Word ? 0x8000 : 0x80000; }
constexpr int bitsOf(Width w) { return w == Width::Byte ? 8 : w == Width::Word ? 16 : 20; }
constexpr uint32_t signExtend16(uint32_t x) { return uint32_t(int32_t(int16_t(uint16_t(x)))); }

// The status bits by shifts and masks rather than branches: they run for most instructions.
// The top bit of x over the width, as 0 or 1.
KV_HOT uint32_t topBit(uint32_t x, Width w) { return (x >> (bitsOf(w) - 1)) & 1; }

KV_HOT uint32_t nz(uint32_t r, Width w) { return topBit(r, w) * kN | uint32_t((r & maskOf(w)) == 0) * kZ; }

// Flags of r = a + b (+ carry) over the width, with V of an addition.
KV_HOT uint32_t addFlags(uint32_t a, uint32_t b, uint32_t r, Width w)
{
    return nz(r, w) | ((r >> bitsOf(w)) & 1) * kC | topBit((a ^ r) & (b ^ r), w) * kV;
}

// Flags of r = dst + ~src + carry: V when the operands' signs differ and r's differs from dst's.
KV_HOT uint32_t subFlags(uint32_t src, uint32_t dst, uint32_t r, Width w)
{
    return nz(r, w) | ((r >> bitsOf(w)) & 1) * kC | topBit((src ^ dst) & (dst ^ r), w) * kV;
}

// Decimal addition digit by digit, as the CPU does it; digits above 9 give what it gives.
uint32_t decimalAdd(uint32_t src, uint32_t dst, uint32_t carry, Width w, uint32_t& carryOut)
{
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

// Format I's operation on the source s and the destination d, with carry the C it adds: the result,
// and the status bits it sets into flags (those in affected; none for MOV, BIC and BIS).
KV_HOT uint32_t formatIResult(uint16_t operation, uint32_t s, uint32_t d, uint32_t carry, Width w, uint32_t& flags,
                              uint32_t& affected)
{
    const uint32_t mask = maskOf(w);
    uint32_t r;
    affected = kArithmetic;
    switch (operation) {
    case MOV: affected = 0; return s;
    case ADD:
        r = s + d;
        flags = addFlags(s, d, r, w);
        return r;
    case ADDC:
        r = s + d + carry;
        flags = addFlags(s, d, r, w);
        return r;
    case SUBC:
        r = d + (~s & mask) + carry;
        flags = subFlags(s, d, r, w);
        return r;
    case SUB:
    case CMP:
        r = d + (~s & mask) + 1;
        flags = subFlags(s, d, r, w);
        return r;
    case DADD: {
        uint32_t carryOut;
        r = decimalAdd(s, d, carry, w, carryOut);
        flags = nz(r, w) | (carryOut ? kC : 0);
        affected = kC | kZ | kN;
        return r;
    }
    case BIT:
    case AND: {
        r = s & d;
        const uint32_t f = nz(r, w);
        flags = f | ((f & kZ) ? 0 : kC);
        return r;
    }
    case BIC: affected = 0; return d & ~s;
    case BIS: affected = 0; return d | s;
    default: {  // XOR
        r = s ^ d;
        const uint32_t f = nz(r, w);
        flags = f | ((f & kZ) ? 0 : kC) | ((s & d & signOf(w)) ? kV : 0);
        return r;
    }
    }
}

constexpr bool writesResult(uint16_t operation) { return operation != CMP && operation != BIT; }
constexpr bool addsCarry(uint16_t operation) { return operation == ADDC || operation == SUBC || operation == DADD; }

}  // namespace

// ---- accessors

KV_HOT uint16_t MSP430Monitor::fetch()
{
    // A program counter set past the core's addresses reads where the core would.
    const uint32_t pc = readRegister(PC) & pcMask;
    writeRegister(PC, (pc + 2) & pcMask);
    return mem->cpuReadWord(pc);
}

KV_HOT uint32_t MSP430Monitor::readMemory(uint32_t address, Width w)
{
    switch (w) {
    case Width::Byte: return mem->cpuReadByte(address);
    case Width::Word: return mem->cpuReadWord(address);
    case Width::Address:
    case Width::Reserved: break;
    }
    return mem->cpuRead20(address);
}

KV_HOT void MSP430Monitor::writeMemory(uint32_t address, Width w, uint32_t value)
{
    switch (w) {
    case Width::Byte: mem->cpuWriteByte(address, uint8_t(value)); return;
    case Width::Word: mem->cpuWriteWord(address, uint16_t(value)); return;
    case Width::Address:
    case Width::Reserved: mem->cpuWrite20(address, value); return;
    }
}

KV_HOT void MSP430Monitor::writeRegisterResult(int reg, uint32_t value)
{
    if (reg == PC)
        writePc(value);
    else if (reg != CG)  // the constant generator keeps reading its constants
        writeRegister(reg, value & pcMask);
}

KV_HOT void MSP430Monitor::setFlags(uint32_t flags, uint32_t affected)
{
    const uint32_t sr = readRegister(SR);
    writeRegister(SR, (sr & ~affected) | (flags & affected));
}

void MSP430Monitor::pushCall(uint32_t target)
{
    const uint32_t sp = (readRegister(SP) - 4) & pcMask;
    writeRegister(SP, sp);
    mem->cpuWrite20(sp, readRegister(PC));
    writePc(target);
}

// ---- operands

KV_HOT void MSP430Monitor::indexedAddress(int reg, uint32_t x, uint32_t indexWordAddress, uint32_t extHigh,
                                          bool isExtended, Operand& op)
{
    if (reg == SR) {  // absolute
        op.address = isExtended ? (extHigh << 16) | x : x;
        return;
    }
    const uint32_t base = reg == PC ? indexWordAddress : readRegister(reg);
    if (isExtended)
        op.address = (base + ((extHigh << 16) | x)) & MSP430Memory::kAddressMask;
    else
        op.address = plainIndexed(base, x);
}

KV_HOT uint32_t MSP430Monitor::plainIndexed(uint32_t base, uint32_t x) const
{
    if (!extended || base < 0x10000)
        return (base + x) & 0xFFFF;  // stays in the lower 64 KB
    return (base + signExtend16(x)) & MSP430Memory::kAddressMask;
}

KV_HOT void MSP430Monitor::sourceOperand(int reg, int mode, Width w, uint32_t extHigh, bool isExtended, Operand& op)
{
    op.reg = reg;
    op.mode = mode;
    if (isGeneratedConstant(unsigned(reg), unsigned(mode))) {
        op.isConstant = true;
        op.value = (reg == SR ? kSrConstants[mode] : kCgConstants[mode]) & maskOf(w);
        op.mode = RegisterMode;
        return;
    }
    switch (mode) {
    case RegisterMode: op.isRegister = true; return;
    case IndexedMode: {
        const uint32_t indexAt = R[PC];
        const uint32_t x = fetch();
        indexedAddress(reg, x, indexAt, extHigh, isExtended, op);
        return;
    }
    case IndirectMode: op.address = readRegister(reg) & pcMask; return;
    default: break;
    }
    if (reg == PC) {  // immediate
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

KV_HOT uint32_t MSP430Monitor::readOperand(const Operand& op, Width w)
{
    if (op.isConstant)
        return op.value;
    if (op.isRegister)
        return readRegister(op.reg) & maskOf(w);
    return readMemory(op.address, w);
}

KV_HOT void MSP430Monitor::writeOperand(const Operand& op, Width w, uint32_t value)
{
    value &= maskOf(w);
    if (op.isConstant)
        return;
    if (op.isRegister)
        writeRegisterResult(op.reg, value);
    else
        writeMemory(op.address, w, value);
}

int MSP430Monitor::unsupported(uint16_t w)
{
    raiseError(kUnsupportedOpcode, w);
    return 0;
}

// ---- the instruction

int MSP430Monitor::executeChecked()
{
    uint16_t w = fetch();
    uint16_t ext = 0;
    if (isExtensionWord(w)) {
        ext = w;
        w = fetch();
    }
    const Instruction i = ext ? decode(ext, w) : decodeWord(w);
    if (!i.valid)
        return unsupported(w);
    switch (i.format) {
    case Format::FormatI: return executeFormatI(i);
    case Format::FormatII: return i.operation == RETI ? executeReti() : executeFormatII(i);
    case Format::Jump: return executeJump(w);
    case Format::Calla: return executeCalla(i);
    case Format::PushPop: return executePushPopMultiple(i);
    case Format::Address: break;
    case Format::None: return unsupported(w);
    }
    return executeAddress(i);
}

// Repetitions of an extended register-mode instruction: the count in the extension word, or taken
// from a register.
static int repetitions(uint16_t ext, const uint32_t* R)
{
    return int(((ext & kExtensionRepeatRegister) ? R[extensionRepeat(ext)] : extensionRepeat(ext)) & 0xF) + 1;
}

int MSP430Monitor::executeFormatI(const Instruction& i)
{
    const int srcReg = i.sourceRegister, as = i.sourceMode, ad = i.destinationMode, dstReg = i.destinationRegister;
    const Width width = i.width;
    const uint16_t ext = i.extension;
    const bool isExtended = ext != 0;
    const bool registerForm = isExtended && as == RegisterMode && ad == RegisterMode;
    const int count = registerForm ? repetitions(ext, R) : 1;
    const bool zeroCarry = registerForm && (ext & kExtensionZC);
    const uint32_t srcHigh = isExtended && !registerForm ? extensionSourceHigh(ext) : 0;
    const uint32_t dstHigh = isExtended && !registerForm ? extensionDestinationHigh(ext) : 0;

    Operand src, dst;
    sourceOperand(srcReg, as, width, srcHigh, isExtended, src);
    if (src.isRegister && srcReg == PC) {
        // The program counter as a source is its value after the instruction word.
        src.isRegister = false;
        src.isConstant = true;
        src.value = readRegister(PC) & maskOf(width);
    }
    dst.reg = dstReg;
    dst.mode = ad;
    if (ad == RegisterMode) {
        dst.isRegister = true;
    } else {
        const uint32_t indexAt = R[PC];
        const uint32_t x = fetch();
        indexedAddress(dstReg, x, indexAt, dstHigh, isExtended, dst);
    }

    for (int n = 0; n < count; ++n) {
        const uint32_t s = readOperand(src, width);
        // MOV writes its destination without reading it.
        const uint32_t d = i.operation == MOV ? 0 : readOperand(dst, width);
        const uint32_t carry = zeroCarry || !addsCarry(i.operation) ? 0 : (readRegister(SR) & kC);
        uint32_t flags = 0, affected;
        const uint32_t r = formatIResult(i.operation, s, d, carry, width, flags, affected);
        if (affected)
            setFlags(flags, affected);
        if (writesResult(i.operation))
            writeOperand(dst, width, r);
    }

    const int cls = addressingClass(src.mode);
    int cycles = kFormatICycles[cls][ad ? 2 : dstReg == PC ? 1 : 0];
    if (isExtended) {
        cycles = registerForm ? count : cycles;
        cycles += 1;  // the extension word
        if (width == Width::Address)
            cycles += (cls != 0 ? 1 : 0) + ad;  // the second word of 20-bit memory operands
    }
    return cycles;
}

// RRC, SWPB, RRA, SXT, PUSH and CALL; RETI and the gaps never come here.
int MSP430Monitor::executeFormatII(const Instruction& i)
{
    const int reg = i.sourceRegister, mode = i.sourceMode;
    if (i.operation == CALL) {
        const uint32_t sp = (readRegister(SP) - 2) & pcMask;
        writeRegister(SP, sp);
        Operand target;
        sourceOperand(reg, mode, Width::Word, 0, false, target);
        const uint32_t address = readOperand(target, Width::Word);
        mem->cpuWriteWord(sp, uint16_t(readRegister(PC)));
        writePc(address);
        return target.mode == RegisterMode || target.mode == IndirectMode ? 4 : 5;
    }

    // SWPB and SXT have no byte form: their B/W bit only makes the 20-bit form of SWPBX and SXTX.
    const Width width = i.width;
    const uint16_t ext = i.extension;
    const bool isExtended = ext != 0;
    const bool registerForm = isExtended && mode == RegisterMode;
    const int count = registerForm ? repetitions(ext, R) : 1;
    const bool zeroCarry = registerForm && (ext & kExtensionZC);
    const uint32_t high = isExtended && !registerForm ? extensionDestinationHigh(ext) : 0;
    Operand op;
    sourceOperand(reg, mode, width, high, isExtended, op);
    const int cls = addressingClass(op.mode);

    if (i.operation == PUSH) {
        int cyclesTaken = cls == 0 ? 3 : cls == 1 ? 5 : 4;
        for (int n = 0; n < count; ++n) {
            const uint32_t sp = (readRegister(SP) - (width == Width::Address ? 4 : 2)) & pcMask;
            writeRegister(SP, sp);
            writeMemory(sp, width, readOperand(op, width));
        }
        if (isExtended)
            cyclesTaken = (registerForm ? 3 * count : cyclesTaken) + 1;
        return cyclesTaken;
    }

    const uint32_t sign = signOf(width);
    for (int n = 0; n < count; ++n) {
        const uint32_t v = readOperand(op, width);
        uint32_t r;
        switch (i.operation) {
        case RRC: {
            const uint32_t carry = zeroCarry ? 0 : readRegister(SR) & kC;
            r = (v >> 1) | (carry ? sign : 0);
            uint32_t f = nz(r, width) | ((v & 1) ? kC : 0);
            if (!isExtended && carry && !(v & sign))
                f |= kV;
            setFlags(f, kArithmetic);
            break;
        }
        case SWPB:
            r = ((v & 0xFF) << 8) | ((v >> 8) & 0xFF);
            if (width == Width::Address && !op.isRegister)
                r |= v & 0xF0000;  // the upper word of a 20-bit operand in memory stays
            break;
        case RRA:
            r = (v >> 1) | (v & sign);
            setFlags(nz(r, width) | ((v & 1) ? kC : 0), kArithmetic);
            break;
        default: {  // SXT: on an MSP430X core a register takes the sign up to bit 19
            const Width into = (op.isRegister && extended) ? Width::Address : width;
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

int MSP430Monitor::executeReti()
{
    const uint32_t sp = readRegister(SP);
    const uint32_t srWord = mem->cpuReadWord(sp);
    const uint32_t pcLow = mem->cpuReadWord((sp + 2) & pcMask);
    // An MSP430X core keeps bits 19-16 of the program counter in the top of the saved SR word.
    if (extended) {
        writeRegister(SR, savedStatus(uint16_t(srWord)));
        writePc(savedPcHigh(uint16_t(srWord)) | pcLow);
    } else {
        writeRegister(SR, srWord);
        writePc(pcLow);
    }
    writeRegister(SP, (sp + 4) & pcMask);
    return 5;
}

int MSP430Monitor::executeCalla(const Instruction& i)
{
    const int mode = i.sourceMode, reg = i.sourceRegister;
    uint32_t target;
    int cyclesTaken;
    if (i.operation < CallaAbsolute) {
        const uint32_t r = readRegister(reg);
        switch (mode) {
        case RegisterMode:
            target = r;
            cyclesTaken = 4;
            break;
        case IndexedMode:
            target = mem->cpuRead20((r + signExtend16(fetch())) & MSP430Memory::kAddressMask);
            cyclesTaken = 6;
            break;
        case IndirectMode:
            target = mem->cpuRead20(r & MSP430Memory::kAddressMask);
            cyclesTaken = 5;
            break;
        default:
            target = mem->cpuRead20(r & MSP430Memory::kAddressMask);
            writeRegister(reg, (r + 4) & pcMask);
            cyclesTaken = 5;
            break;
        }
    } else {
        const uint32_t high = uint32_t(reg) << 16;
        switch (i.operation) {
        case CallaAbsolute:
            target = mem->cpuRead20(high | fetch());
            cyclesTaken = 6;
            break;
        case CallaSymbolic: {
            // The 20-bit offset counts from the index word, as for every PC-relative operand.
            const uint32_t at = R[PC];
            const uint32_t offset = high | fetch();
            target = mem->cpuRead20((at + offset) & MSP430Memory::kAddressMask);
            cyclesTaken = 6;
            break;
        }
        default:  // CallaImmediate
            target = high | fetch();
            cyclesTaken = 4;
            break;
        }
    }
    pushCall(target);
    return cyclesTaken;
}

int MSP430Monitor::executeJump(uint16_t w)
{
    if (jumpTaken(w, readRegister(SR)))
        writePc(R[PC] + uint32_t(2 * jumpOffset(w)));
    return 2;
}

int MSP430Monitor::executePushPopMultiple(const Instruction& i)
{
    const int n = i.count;
    const uint16_t form = i.operation;
    int r = i.sourceRegister;
    const bool address = form == PushmA || form == PopmA;  // .A: 20-bit words
    const uint32_t step = address ? 4 : 2;
    uint32_t sp = readRegister(SP);
    for (int k = 0; k < n; ++k) {
        if (form < PopmA) {  // PUSHM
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
    writeRegister(SP, sp);
    return 2 + (address ? 2 * n : n);
}

int MSP430Monitor::executeRotateMultiple(const Instruction& i)
{
    const int d = i.destinationRegister, n = i.count;
    const unsigned op = rotation(i.word);
    const Width width = i.width;
    const uint32_t mask = maskOf(width), top = signOf(width);
    uint32_t v = readRegister(d) & mask;
    const uint32_t sign = v & top;
    for (int k = 0; k < n; ++k) {
        uint32_t carry;
        switch (op) {
        case 0: {  // RRCM
            const uint32_t oldCarry = readRegister(SR) & kC;
            carry = v & 1;
            v = (v >> 1) | (oldCarry ? top : 0);
            break;
        }
        case 1:
            carry = v & 1;
            v = (v >> 1) | sign;
            break;  // RRAM
        case 2:
            carry = (v & top) ? 1 : 0;
            v = (v << 1) & mask;
            break;  // RLAM
        default:
            carry = v & 1;
            v >>= 1;
            break;  // RRUM
        }
        setFlags(carry ? kC : 0, kC);
    }
    writeRegisterResult(d, v);
    setFlags(nz(v, width), kN | kZ);
    return n;
}

int MSP430Monitor::executeAddress(const Instruction& i)
{
    const int s = i.sourceRegister, d = i.destinationRegister;
    constexpr uint32_t kMask = MSP430Memory::kAddressMask;
    auto index = [&](int reg) {
        const uint32_t indexAt = R[PC];
        const uint32_t x = signExtend16(fetch());
        return ((reg == PC ? indexAt : readRegister(reg)) + x) & kMask;
    };
    auto arithmetic = [&](uint32_t operand, int which) {  // 0 CMPA, 1 ADDA, 2 SUBA
        const uint32_t rd = readRegister(d) & kMask;
        uint32_t r, f;
        if (which == 1) {
            r = rd + operand;
            f = addFlags(operand, rd, r, Width::Address);
        } else {
            r = rd + (~operand & kMask) + 1;
            f = subFlags(operand, rd, r, Width::Address);
        }
        setFlags(f, kArithmetic);
        if (which != 0)
            writeRegisterResult(d, r & kMask & pcMask);
    };
    switch (i.operation) {
    case MovaIndirect: writeRegisterResult(d, mem->cpuRead20(readRegister(s) & kMask) & pcMask); return 3;
    case MovaIncrement: {
        const uint32_t a = readRegister(s);
        const uint32_t v = mem->cpuRead20(a & kMask);
        writeRegister(s, (a + 4) & pcMask);
        writeRegisterResult(d, v & pcMask);
        return 3;
    }
    case MovaAbsolute: writeRegisterResult(d, mem->cpuRead20((uint32_t(s) << 16) | fetch()) & pcMask); return 4;
    case MovaIndexed: writeRegisterResult(d, mem->cpuRead20(index(s)) & pcMask); return 4;
    case RotateA:
    case RotateW: return executeRotateMultiple(i);
    case MovaToAbsolute: mem->cpuWrite20((uint32_t(d) << 16) | fetch(), readRegister(s)); return 4;
    case MovaToIndexed: {
        const uint32_t at = index(d);
        mem->cpuWrite20(at, readRegister(s));
        return 4;
    }
    case MOVA: writeRegisterResult(d, ((uint32_t(s) << 16) | fetch()) & pcMask); return 2;
    case CMPA: arithmetic((uint32_t(s) << 16) | fetch(), 0); return 2;
    case ADDA: arithmetic((uint32_t(s) << 16) | fetch(), 1); return 2;
    case SUBA: arithmetic((uint32_t(s) << 16) | fetch(), 2); return 2;
    case MOVA | kAddressRegisterSource: writeRegisterResult(d, readRegister(s) & pcMask); return 1;
    case CMPA | kAddressRegisterSource: arithmetic(readRegister(s) & kMask, 0); return 1;
    case ADDA | kAddressRegisterSource: arithmetic(readRegister(s) & kMask, 1); return 1;
    default: arithmetic(readRegister(s) & kMask, 2); return 1;  // SUBA Rs, Rd
    }
}

// ---- the decode cache

// Handlers of decoded instructions: Format I by operation, width and operand kinds, the jumps by
// condition; whatever else is fetched and decoded with every check. Registers are read and written
// directly, since no breakpoint watches one while the cache runs; the program counter moves past
// each word as the fetch would move it. Each returns the cycles the instruction takes and sets
// next to where the program counter went.
struct MSP430Monitor::Handlers {
    // Source: a register; a constant (generated, immediate, or PC itself); x(Rn); an address known
    // once decoded (&x, symbolic x, @PC); @Rn; @Rn+.
    enum Source { SRegister, SConstant, SIndexed, SFixed, SIndirect, SIncrement };
    static constexpr size_t kSources = 6;
    // Destination: a register other than PC; PC; x(Rn); &x or symbolic x.
    enum Destination { DRegister, DPc, DIndexed, DFixed };
    static constexpr size_t kDestinations = 4;

    static constexpr uint16_t kChecked = 1;
    static constexpr uint16_t kJumps = 2;  // and the seven conditions after JNZ
    static constexpr uint16_t kFormatI = kJumps + 8;
    static constexpr size_t kFormatIHandlers = 12 * 2 * kSources * kDestinations;

    template <unsigned Condition>
    KV_HOT static int jump(MSP430Monitor& m, const Decoded& e, uint32_t pc, uint32_t& next)
    {
        if (jumpTaken(uint16_t(JNZ | Condition << 10), m.R[SR])) {
            m.traceJump();
            next = e.a;
        } else {
            next = (pc + 2) & m.pcMask;
        }
        m.R[PC] = next;
        return 2;
    }

    template <uint16_t Operation, bool Byte, int S, int D>
    KV_HOT static int formatI(MSP430Monitor& m, const Decoded& e, uint32_t pc, uint32_t& next)
    {
        constexpr Width width = Byte ? Width::Byte : Width::Word;
        constexpr uint32_t mask = maskOf(width);  // within the program counter's mask
        constexpr bool fromMemory = S == SIndexed || S == SFixed || S == SIndirect || S == SIncrement;
        constexpr bool toMemory = D == DIndexed || D == DFixed;
        uint32_t* const R = m.R;
        const uint32_t pcMask = m.pcMask;
        next = (pc + e.length) & pcMask;
        // The program counter as each access finds it: past the source's word, then past the
        // instruction. Without a destination word the two are one.
        if constexpr (fromMemory && toMemory)
            R[PC] = (pc + e.afterSource) & pcMask;
        else
            R[PC] = next;
        uint32_t s;
        if constexpr (S == SRegister) {
            s = R[e.src] & mask;
        } else if constexpr (S == SConstant) {
            s = e.a;
        } else if constexpr (S == SIndexed) {
            s = m.readMemory(m.plainIndexed(R[e.src], e.a), width);
        } else if constexpr (S == SFixed) {
            s = m.readMemory(e.a, width);
        } else if constexpr (S == SIndirect) {
            s = m.readMemory(R[e.src] & pcMask, width);
        } else {
            const uint32_t a = R[e.src];
            R[e.src] = (a + (Byte ? 1 : 2)) & pcMask;
            s = m.readMemory(a & pcMask, width);
        }
        uint32_t address = 0, d = 0;
        if constexpr (fromMemory && toMemory)
            R[PC] = next;
        if constexpr (toMemory) {
            address = D == DFixed ? e.b : m.plainIndexed(R[e.dst], e.b);
            if constexpr (Operation != MOV)
                d = m.readMemory(address, width);
        } else if constexpr (Operation != MOV) {
            d = R[e.dst] & mask;
        }
        uint32_t flags = 0, affected;
        const uint32_t r = formatIResult(Operation, s, d, R[SR] & kC, width, flags, affected) & mask;
        if (affected)
            R[SR] = (R[SR] & ~affected) | (flags & affected);
        if constexpr (writesResult(Operation)) {
            if constexpr (toMemory) {
                m.writeMemory(address, width, r);
            } else if constexpr (D == DPc) {
                next = r & ~1u;
                m.traceJump();
                R[PC] = next;
            } else if (e.dst != CG) {  // the constant generator keeps reading its constants
                R[e.dst] = r;
            }
        }
        return e.cycles;
    }

    // The Format I handler of an index: operation, width, source kind, destination kind.
    template <size_t I>
    KV_HOT static int formatIHandler(MSP430Monitor& m, const Decoded& e, uint32_t pc, uint32_t& next)
    {
        constexpr size_t kinds = kSources * kDestinations;
        return formatI<uint16_t((I / (2 * kinds) + 4) << 12), (I / kinds) % 2 == 1, int(I / kDestinations % kSources),
                       int(I % kDestinations)>(m, e, pc, next);
    }

    static void decodeFormatI(const MSP430Monitor& m, const Instruction& i, uint32_t pc, Decoded& e);
};

void MSP430Monitor::Handlers::decodeFormatI(const MSP430Monitor& m, const Instruction& i, uint32_t pc, Decoded& e)
{
    const uint32_t mask = maskOf(i.width);
    const unsigned reg = i.sourceRegister, mode = i.sourceMode;
    // Where the program counter stands as each operand is taken: after the instruction word, and
    // after the source's word.
    const uint32_t afterWord = (pc + 2) & m.pcMask;
    e.afterSource = uint8_t(2 + (i.sourceWord ? 2 : 0));
    const uint32_t afterSource = (pc + e.afterSource) & m.pcMask;
    e.src = uint8_t(reg);
    e.dst = i.destinationRegister;
    int source, cls = addressingClass(int(mode));
    if (isGeneratedConstant(reg, mode)) {
        source = SConstant;
        e.a = (reg == SR ? kSrConstants[mode] : kCgConstants[mode]) & mask;
        cls = 0;
    } else if (mode == RegisterMode) {
        source = reg == PC ? SConstant : SRegister;
        e.a = afterWord & mask;
    } else if (mode == IndexedMode) {
        const uint32_t x = m.mem->readDirectly(afterWord, 2);
        source = reg == SR || reg == PC ? SFixed : SIndexed;
        e.a = reg == SR ? x : reg == PC ? m.plainIndexed(afterWord, x) : x;
    } else if (mode == IndirectMode) {
        source = reg == PC ? SFixed : SIndirect;
        e.a = afterWord;
    } else {
        source = reg == PC ? SConstant : SIncrement;
        e.a = reg == PC ? m.mem->readDirectly(afterWord, 2) & mask : 0;
    }
    const unsigned dst = i.destinationRegister;
    int destination;
    if (i.destinationMode == RegisterMode) {
        destination = dst == PC ? DPc : DRegister;
    } else {
        const uint32_t x = m.mem->readDirectly(afterSource, 2);
        destination = dst == SR || dst == PC ? DFixed : DIndexed;
        e.b = dst == SR ? x : dst == PC ? m.plainIndexed(afterSource, x) : x;
    }
    e.cycles = uint8_t(kFormatICycles[cls][i.destinationMode ? 2 : dst == PC ? 1 : 0]);
    const size_t index =
        ((size_t(formatIOperation(i.word) - 4) * 2 + (i.width == Width::Byte)) * kSources + size_t(source)) *
            kDestinations +
        size_t(destination);
    e.handler = uint16_t(kFormatI + index);
}

void MSP430Monitor::allocateDecoded()
{
    decoded = makeZeroedArray<Decoded>(target_limits::kAddressSpace / 2);
    markedStops.clear();
}

// An instruction starts at an even address: a breakpoint on an odd one stops only the checked
// fetch there, which the run checks by the bits themselves.
void MSP430Monitor::markStops()
{
    const std::vector<uint64_t>* bits = executionBits();
    if (!decoded) {
        markedStops.clear();
        return;
    }
    const auto each = [](const std::vector<uint64_t>& words, auto&& at) {
        for (size_t w = 0; w < words.size(); ++w)
            for (uint64_t b = words[w] & 0x5555555555555555u; b; b &= b - 1)
                at((uint32_t(w) * 64 + uint32_t(__builtin_ctzll(b))) >> 1);
    };
    each(markedStops, [&](uint32_t entry) { decoded[entry].stops = 0; });
    if (!bits) {
        markedStops.clear();
        return;
    }
    markedStops = *bits;
    // What is decoded later takes its stop from the bits as it is decoded.
    each(markedStops, [&](uint32_t entry) { decoded[entry].stops = decoded[entry].handler != 0; });
}

const MSP430Monitor::Decoded* MSP430Monitor::decodeAt(uint32_t pc)
{
    if (!decoded || !mem->fetchesDirectly(pc, 2))
        return nullptr;
    const uint16_t first = uint16_t(mem->readDirectly(pc, 2));
    uint16_t second = 0;
    if (isExtensionWord(first)) {
        if (!mem->fetchesDirectly(pc, 4))
            return nullptr;
        second = uint16_t(mem->readDirectly(pc + 2, 2));
    }
    const Instruction i = decode(first, second);
    const uint32_t bytes = 2u * i.words;
    if (!mem->fetchesDirectly(pc, bytes))
        return nullptr;
    Decoded e{};
    e.length = uint8_t(bytes);
    e.handler = Handlers::kChecked;
    if (i.valid && !i.extension) {
        if (i.format == Format::FormatI) {
            Handlers::decodeFormatI(*this, i, pc, e);
        } else if (i.format == Format::Jump) {
            e.handler = uint16_t(Handlers::kJumps + jumpCondition(first));
            e.a = (((pc + 2) & pcMask) + uint32_t(2 * jumpOffset(first))) & pcMask & ~1u;
        }
    }
    const std::vector<uint64_t>* bits = executionBits();
    e.stops = bits && (((*bits)[pc >> 6] >> (pc & 63)) & 1);
    mem->markCode(pc, bytes);
    decoded[pc >> 1] = e;
    return &decoded[pc >> 1];
}

void MSP430Monitor::codeChanged(uint32_t low)
{
    // An instruction that starts in the block before may reach into this one.
    const uint32_t from = low >= MSP430Memory::kCodeBlockBytes ? low - MSP430Memory::kCodeBlockBytes : 0;
    if (decoded)
        std::fill(&decoded[from >> 1], &decoded[(low + MSP430Memory::kCodeBlockBytes) >> 1], Decoded{});
}

// ---- the stretch of decoded instructions

// clang-format off
// The Format I handlers' indexes as three digits, for names of places: one(a, b, c) for each
// index a * 100 + b * 10 + c below kFormatIHandlers.
#define KV_TEN(one, a, b)                                            \
    one(a, b, 0) one(a, b, 1) one(a, b, 2) one(a, b, 3) one(a, b, 4) \
    one(a, b, 5) one(a, b, 6) one(a, b, 7) one(a, b, 8) one(a, b, 9)
#define KV_HUNDRED(one, a)                                                                    \
    KV_TEN(one, a, 0) KV_TEN(one, a, 1) KV_TEN(one, a, 2) KV_TEN(one, a, 3) KV_TEN(one, a, 4) \
    KV_TEN(one, a, 5) KV_TEN(one, a, 6) KV_TEN(one, a, 7) KV_TEN(one, a, 8) KV_TEN(one, a, 9)
#define KV_EACH_FORMAT_I(one)                                                                      \
    KV_HUNDRED(one, 0) KV_HUNDRED(one, 1) KV_HUNDRED(one, 2) KV_HUNDRED(one, 3) KV_HUNDRED(one, 4) \
    KV_TEN(one, 5, 0) KV_TEN(one, 5, 1) KV_TEN(one, 5, 2) KV_TEN(one, 5, 3) KV_TEN(one, 5, 4)      \
    KV_TEN(one, 5, 5) KV_TEN(one, 5, 6)                                                            \
    one(5, 7, 0) one(5, 7, 1) one(5, 7, 2) one(5, 7, 3) one(5, 7, 4) one(5, 7, 5)
#define KV_FORMAT_I_PLACE(a, b, c) &&formatI##a##b##c,
#define KV_JUMP_RUN(n)                                       \
    jump##n : taken = Handlers::jump<n>(*this, e, pc, next); \
    KV_THEN_NEXT
#define KV_FORMAT_I_RUN(a, b, c)                                                                   \
    formatI##a##b##c : taken = Handlers::formatIHandler<a * 100 + b * 10 + c>(*this, e, pc, next); \
    KV_THEN_NEXT
// After an instruction, what the run loop checks before the next one, and on to that one's place
// (or out to the run loop). A poll that finds nothing to ask (no reset, no interrupt raised, no
// script with interrupts enabled) only notes its time. Whatever else moved the program counter
// (a peripheral, an error) raised attention.
#define KV_THEN_NEXT                                                                       \
    cycles += uint32_t(taken);                                                             \
    untilPoll -= taken;                                                                    \
    if (--left == 0 || attention) [[unlikely]]                                             \
        goto out;                                                                          \
    pc = next;                                                                             \
    if (untilPoll <= 0) [[unlikely]] {                                                     \
        if (pendingReset || pendingInterrupts || (peripherals() && (R[SR] & StatusGIE)))   \
            goto out;                                                                      \
        lastPollCycles = cycles;                                                           \
        untilPoll = int32_t(interval);                                                     \
    }                                                                                      \
    entry = reinterpret_cast<const Decoded*>(cache + size_t(pc) * 8);                      \
    if (!entry->handler) [[unlikely]]                                                      \
        entry = decodeOrCheck(pc, execBits);                                               \
    if (entry->stops) [[unlikely]]                                                         \
        goto out;                                                                          \
    ++counts[pc];                                                                          \
    lastPc = pc;                                                                           \
    std::memcpy(&e, entry, sizeof e); /* a copy: the instruction may drop its own entry */ \
    goto* places[e.handler];
// clang-format on

// What stands for an instruction that needs the checked fetch, and the same under an execution
// breakpoint.
static constexpr MSP430Monitor::Decoded kCheckedEntry{MSP430Monitor::Handlers::kChecked, 0, 0, 0, 0, 0, 0, 0, 0};
static constexpr MSP430Monitor::Decoded kCheckedStopEntry{MSP430Monitor::Handlers::kChecked, 0, 0, 0, 0, 0, 1, 0, 0};

const MSP430Monitor::Decoded* MSP430Monitor::decodeOrCheck(uint32_t pc, const uint64_t* execBits)
{
    if (const Decoded* entry = decodeAt(pc))
        return entry;
    return execBits && ((execBits[pc >> 6] >> (pc & 63)) & 1) ? &kCheckedStopEntry : &kCheckedEntry;
}

// The instructions go from place to place in this one function, each handler in line at a place
// of its own that ends in a jump of its own to the next: the processor foresees that jump from
// the instruction before far better than one shared jump from anywhere.
uint32_t MSP430Monitor::executeRun(uint32_t pc, RunLimits& limits)
{
    if (!cacheRuns) {
        cycles += uint32_t(executeChecked());
        --limits.left;
        return R[PC];
    }
    // The places by handler: none, checked, the jumps, Format I by index.
    // clang-format off
    static void* const places[] = {
        &&checked, &&checked, &&jump0, &&jump1, &&jump2, &&jump3, &&jump4, &&jump5, &&jump6, &&jump7,
        KV_EACH_FORMAT_I(KV_FORMAT_I_PLACE)};
    // clang-format on
    static_assert(sizeof places / sizeof places[0] == Handlers::kFormatI + Handlers::kFormatIHandlers,
                  "a place for every handler");
    // What the checks read at every instruction, at hand: what changes it raises attention.
    uint32_t left = limits.left;
    const uint64_t* const execBits = limits.execBits;
    uint32_t* const counts = limits.counts;
    const uint32_t interval = uint32_t(pollInterval);
    const uint64_t sincePoll = cycles - lastPollCycles;
    int32_t untilPoll = sincePoll >= interval ? 0 : int32_t(interval - sincePoll);  // cycles
    // The entry of the word at an even address a lies a * 8 bytes in.
    static_assert(sizeof(Decoded) == 16);
    const char* const cache = reinterpret_cast<const char*>(decoded.get());
    // The decoded instructions leave the program counter even and within the space; a checked one
    // may not, which ends the run here: at an odd address or one outside the space the fetch
    // raises its error or wraps it, from the run loop.
    constexpr uint32_t kEvenAddresses = MSP430Memory::kAddressMask & ~1u;
    const Decoded* entry = &kCheckedEntry;
    if (!(pc & ~kEvenAddresses)) {
        entry = reinterpret_cast<const Decoded*>(cache + size_t(pc) * 8);
        if (!entry->handler)
            entry = decodeOrCheck(pc, execBits);
    }
    Decoded e;
    std::memcpy(&e, entry, sizeof e);
    uint32_t next;
    int taken;
    goto* places[e.handler];

checked:
    taken = executeChecked();
    next = R[PC];
    if (next & ~kEvenAddresses) [[unlikely]]
        left = 1;
    KV_THEN_NEXT
    // clang-format off
    KV_JUMP_RUN(0) KV_JUMP_RUN(1) KV_JUMP_RUN(2) KV_JUMP_RUN(3)
    KV_JUMP_RUN(4) KV_JUMP_RUN(5) KV_JUMP_RUN(6) KV_JUMP_RUN(7)
    KV_EACH_FORMAT_I(KV_FORMAT_I_RUN)

out:
    limits.left = left;
    return R[PC];
    // clang-format on
}

#undef KV_THEN_NEXT
#undef KV_FORMAT_I_RUN
#undef KV_JUMP_RUN
#undef KV_FORMAT_I_PLACE
#undef KV_EACH_FORMAT_I
#undef KV_HUNDRED
#undef KV_TEN

void MSP430Monitor::executeInstruction()
{
    RunLimits one{1, nullptr, nullptr};
    executeRun(R[PC], one);
}

// The run loop over this model's own steps, here so that they inline into it.
void MSP430Monitor::run()
{
    struct Steps {
        MSP430Monitor& m;
        bool serviceInterrupts()
        {
            if (!m.pendingReset && m.cycles - m.lastPollCycles < uint32_t(m.pollInterval))
                return false;
            m.serviceDue();
            return true;
        }
        uint32_t programCounter() const { return m.programCounter(); }
        uint32_t executeRun(uint32_t pc, RunLimits& limits) { return m.executeRun(pc, limits); }
    } steps{*this};
    runLoop(steps);
}
