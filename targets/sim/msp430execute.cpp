// Fetch, decode and execution of one MSP430 or MSP430X instruction. Handlers return the cycles the
// instruction takes; every register and memory access goes through the checked accessors.
#include "objformat/msp430/msp430_isa.h"
#include "targets/sim/msp430monitor.h"

// The accessors and operand helpers run several times per instruction: keep them in line.
#define KV_HOT __attribute__((always_inline)) inline

namespace {

using namespace msp430;

constexpr uint32_t kC = StatusC, kZ = StatusZ, kN = StatusN, kV = StatusV;
constexpr uint32_t kArithmetic = kC | kZ | kN | kV;

// The operation numbers of the two formats: Format I's in bits 12-15, Format II's in bits 6-9 (the
// byte forms and the CALLA group are one more).
constexpr int operation(uint16_t opcode) { return int(formatIOperation(opcode)); }
constexpr int kindOf(uint16_t opcode) { return (opcode >> 6) & 0xF; }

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

uint32_t nz(uint32_t r, Width w) { return ((r & signOf(w)) ? kN : 0) | ((r & maskOf(w)) == 0 ? kZ : 0); }

// Flags of r = a + b (+ carry) over the width, with V of an addition.
uint32_t addFlags(uint32_t a, uint32_t b, uint32_t r, Width w)
{
    uint32_t f = nz(r, w) | (((r >> bitsOf(w)) & 1) ? kC : 0);
    if ((a ^ r) & (b ^ r) & signOf(w))
        f |= kV;
    return f;
}

// Flags of r = dst + ~src + carry: V when the operands' signs differ and r's differs from dst's.
uint32_t subFlags(uint32_t src, uint32_t dst, uint32_t r, Width w)
{
    uint32_t f = nz(r, w) | (((r >> bitsOf(w)) & 1) ? kC : 0);
    if ((src ^ dst) & (dst ^ r) & signOf(w))
        f |= kV;
    return f;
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

}  // namespace

// ---- accessors

KV_HOT uint16_t MSP430Monitor::fetch()
{
    const uint32_t pc = readRegister(PC);
    writeRegister(PC, (pc + 2) & pcMask);
    return mem->cpuReadWord(pc);
}

KV_HOT uint32_t MSP430Monitor::readMemory(uint32_t address, Width w)
{
    switch (w) {
    case Width::Byte: return mem->cpuReadByte(address);
    case Width::Word: return mem->cpuReadWord(address);
    case Width::Address: break;
    }
    return mem->cpuRead20(address);
}

KV_HOT void MSP430Monitor::writeMemory(uint32_t address, Width w, uint32_t value)
{
    switch (w) {
    case Width::Byte: mem->cpuWriteByte(address, uint8_t(value)); return;
    case Width::Word: mem->cpuWriteWord(address, uint16_t(value)); return;
    case Width::Address: mem->cpuWrite20(address, value); return;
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
    else if (!extended || base < 0x10000)
        op.address = (base + x) & 0xFFFF;  // stays in the lower 64 KB
    else
        op.address = (base + signExtend16(x)) & MSP430Memory::kAddressMask;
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

// Plain (not extended) Format I when no breakpoint watches a register: the same semantics as
// executeFormatI without its general operand records, for the instructions programs run most.
template <bool Byte>
int MSP430Monitor::executeFormatIPlain(uint16_t w)
{
    constexpr Width width = Byte ? Width::Byte : Width::Word;
    constexpr uint32_t mask = maskOf(width);
    const int opcode = operation(w);
    const int srcReg = int(sourceRegister(w)), as = int(sourceMode(w)), ad = int(destinationMode(w));
    const int dstReg = int(destinationRegister(w));
    uint32_t s;
    int cls;
    if (isGeneratedConstant(unsigned(srcReg), unsigned(as))) {
        s = (srcReg == SR ? kSrConstants[as] : kCgConstants[as]) & mask;
        cls = 0;
    } else if (as == RegisterMode) {
        s = R[srcReg] & mask;
        cls = 0;
    } else if (as == IncrementMode && srcReg == PC) {
        s = fetch() & mask;
        cls = 2;
    } else {
        Operand op;
        sourceOperand(srcReg, as, width, 0, false, op);
        s = readMemory(op.address, width);
        cls = as == IndexedMode ? 1 : 2;
    }
    uint32_t address = 0;
    uint32_t d = 0;
    if (ad) {
        Operand dst;
        const uint32_t indexAt = R[PC];
        const uint32_t x = fetch();
        indexedAddress(dstReg, x, indexAt, 0, false, dst);
        address = dst.address;
        if (opcode != operation(MOV))
            d = readMemory(address, width);
    } else if (opcode != operation(MOV)) {
        d = R[dstReg] & mask;
    }
    uint32_t r;
    uint32_t& sr = R[SR];
    switch (opcode) {
    case operation(MOV): r = s; break;
    case operation(ADD):
        r = s + d;
        sr = (sr & ~kArithmetic) | addFlags(s, d, r, width);
        break;
    case operation(ADDC):
        r = s + d + (sr & kC);
        sr = (sr & ~kArithmetic) | addFlags(s, d, r, width);
        break;
    case operation(SUBC):
        r = d + (~s & mask) + (sr & kC);
        sr = (sr & ~kArithmetic) | subFlags(s, d, r, width);
        break;
    case operation(SUB):
    case operation(CMP):
        r = d + (~s & mask) + 1;
        sr = (sr & ~kArithmetic) | subFlags(s, d, r, width);
        break;
    case operation(DADD): {
        uint32_t carryOut;
        r = decimalAdd(s, d, sr & kC, width, carryOut);
        sr = (sr & ~(kC | kZ | kN)) | nz(r, width) | (carryOut ? kC : 0);
        break;
    }
    case operation(BIT):
    case operation(AND): {
        r = s & d;
        const uint32_t f = nz(r, width);
        sr = (sr & ~kArithmetic) | f | ((f & kZ) ? 0 : kC);
        break;
    }
    case operation(BIC): r = d & ~s; break;
    case operation(BIS): r = d | s; break;
    default: {  // XOR
        r = s ^ d;
        const uint32_t f = nz(r, width);
        sr = (sr & ~kArithmetic) | f | ((f & kZ) ? 0 : kC) | ((s & d & signOf(width)) ? kV : 0);
        break;
    }
    }
    if (opcode != operation(CMP) && opcode != operation(BIT)) {
        r &= mask;
        if (ad)
            writeMemory(address, width, r);
        else
            writeRegisterResult(dstReg, r);
    }
    return kFormatICycles[cls][ad ? 2 : dstReg == PC ? 1 : 0];
}

// ---- the instruction

void MSP430Monitor::executeInstruction()
{
    uint16_t w = fetch();
    int c;
    if (w >= kFormatIFirst) {
        if (registerReadWatch() | registerWriteWatch())
            c = executeFormatI(w, 0);
        else
            c = (w & kByteFlag) ? executeFormatIPlain<true>(w) : executeFormatIPlain<false>(w);
    } else if (w >= kJumpFirst) {
        c = executeJump(w);
    } else if (w >= kExtensionWord) {
        const uint32_t ext = w;
        w = fetch();
        if (w >= kFormatIFirst)
            c = executeFormatI(w, ext);
        else if (w >= kFormatIIFirst && w < RETI && kindOf(w) != kindOf(CALL))
            c = executeFormatII(w, ext);
        else
            c = unsupported(w);
    } else if (w >= PushmA) {
        c = executePushPopMultiple(w);
    } else if (w >= kFormatIIFirst) {
        c = executeFormatII(w, 0);
    } else {
        c = executeAddress(w);
    }
    cycles += uint32_t(c);
}

// Operand size of an instruction: B/W alone, or with an extension word its A/L bit with B/W.
static bool widthOf(uint16_t w, uint32_t ext, Width& width)
{
    const bool byte = (w & kByteFlag) != 0;
    if (!ext) {
        width = byte ? Width::Byte : Width::Word;
        return true;
    }
    if (ext & kExtensionAL) {
        width = byte ? Width::Byte : Width::Word;
        return true;
    }
    width = Width::Address;
    return byte;  // A/L and B/W both 0 is reserved
}

// Repetitions of an extended register-mode instruction: the count in the extension word, or taken
// from a register.
static int repetitions(uint32_t ext, const uint32_t* R)
{
    return int(((ext & kExtensionRepeatRegister) ? R[ext & 0xF] : ext) & 0xF) + 1;
}

int MSP430Monitor::executeFormatI(uint16_t w, uint32_t ext)
{
    const int opcode = operation(w);
    const int srcReg = int(sourceRegister(w)), as = int(sourceMode(w)), ad = int(destinationMode(w));
    const int dstReg = int(destinationRegister(w));
    Width width;
    if (!widthOf(w, ext, width))
        return unsupported(w);
    const bool isExtended = ext != 0;
    const bool registerForm = isExtended && as == RegisterMode && ad == RegisterMode;
    const int count = registerForm ? repetitions(ext, R) : 1;
    const bool zeroCarry = registerForm && (ext & kExtensionZC);
    const uint32_t srcHigh = isExtended && !registerForm ? (ext >> 7) & 0xF : 0;
    const uint32_t dstHigh = isExtended && !registerForm ? ext & 0xF : 0;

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

    const uint32_t mask = maskOf(width);
    for (int i = 0; i < count; ++i) {
        const uint32_t s = readOperand(src, width);
        // MOV writes its destination without reading it.
        const uint32_t d = opcode == operation(MOV) ? 0 : readOperand(dst, width);
        const bool usesCarry = opcode == operation(ADDC) || opcode == operation(SUBC) || opcode == operation(DADD);
        const uint32_t carry = zeroCarry || !usesCarry ? 0 : (readRegister(SR) & kC);
        uint32_t r;
        switch (opcode) {
        case operation(MOV): r = s; break;
        case operation(ADD):
            r = s + d;
            setFlags(addFlags(s, d, r, width), kArithmetic);
            break;
        case operation(ADDC):
            r = s + d + carry;
            setFlags(addFlags(s, d, r, width), kArithmetic);
            break;
        case operation(SUBC):
            r = d + (~s & mask) + carry;
            setFlags(subFlags(s, d, r, width), kArithmetic);
            break;
        case operation(SUB):
        case operation(CMP):
            r = d + (~s & mask) + 1;
            setFlags(subFlags(s, d, r, width), kArithmetic);
            break;
        case operation(DADD): {
            uint32_t carryOut;
            r = decimalAdd(s, d, carry, width, carryOut);
            setFlags(nz(r, width) | (carryOut ? kC : 0), kC | kZ | kN);
            break;
        }
        case operation(BIT):
        case operation(AND): {
            r = s & d;
            const uint32_t f = nz(r, width);
            setFlags(f | ((f & kZ) ? 0 : kC), kArithmetic);
            break;
        }
        case operation(BIC): r = d & ~s; break;
        case operation(BIS): r = d | s; break;
        default: {  // XOR
            r = s ^ d;
            const uint32_t f = nz(r, width);
            setFlags(f | ((f & kZ) ? 0 : kC) | ((s & d & signOf(width)) ? kV : 0), kArithmetic);
            break;
        }
        }
        if (opcode != operation(CMP) && opcode != operation(BIT))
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

int MSP430Monitor::executeFormatII(uint16_t w, uint32_t ext)
{
    const int kind = kindOf(w), reg = int(destinationRegister(w)), mode = int(sourceMode(w));
    switch (kind) {
    case kindOf(CALL): {
        const uint32_t sp = (readRegister(SP) - 2) & pcMask;
        writeRegister(SP, sp);
        Operand target;
        sourceOperand(reg, mode, Width::Word, 0, false, target);
        const uint32_t address = readOperand(target, Width::Word);
        mem->cpuWriteWord(sp, uint16_t(readRegister(PC)));
        writePc(address);
        return target.mode == RegisterMode || target.mode == IndirectMode ? 4 : 5;
    }
    case kindOf(RETI): return executeReti();
    case kindOf(CallaRegister):
    case kindOf(CallaAbsolute): return executeCalla(w);
    case kindOf(CALL | kByteFlag):
    case kindOf(CallaAbsolute | kByteFlag): return unsupported(w);
    default: break;
    }

    // SWPB and SXT have no byte form: their B/W bit only makes the 20-bit form of SWPBX and SXTX.
    Width width;
    const bool noByteForm = kind == kindOf(SWPB) || kind == kindOf(SWPB | kByteFlag) || kind == kindOf(SXT) ||
                            kind == kindOf(SXT | kByteFlag);
    if (!widthOf(w, ext, width) || (noByteForm && width == Width::Byte))
        return unsupported(w);
    if (noByteForm && !ext && (kind & 1))
        return unsupported(w);
    const bool isExtended = ext != 0;
    const bool registerForm = isExtended && mode == RegisterMode;
    const int count = registerForm ? repetitions(ext, R) : 1;
    const bool zeroCarry = registerForm && (ext & kExtensionZC);
    const uint32_t high = isExtended && !registerForm ? ext & 0xF : 0;
    Operand op;
    sourceOperand(reg, mode, width, high, isExtended, op);
    const int cls = addressingClass(op.mode);

    if (kind == kindOf(PUSH) || kind == kindOf(PUSH | kByteFlag)) {
        int cyclesTaken = cls == 0 ? 3 : cls == 1 ? 5 : 4;
        for (int i = 0; i < count; ++i) {
            const uint32_t sp = (readRegister(SP) - (width == Width::Address ? 4 : 2)) & pcMask;
            writeRegister(SP, sp);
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
        case kindOf(RRC):
        case kindOf(RRC | kByteFlag): {
            const uint32_t carry = zeroCarry ? 0 : readRegister(SR) & kC;
            r = (v >> 1) | (carry ? sign : 0);
            uint32_t f = nz(r, width) | ((v & 1) ? kC : 0);
            if (!isExtended && carry && !(v & sign))
                f |= kV;
            setFlags(f, kArithmetic);
            break;
        }
        case kindOf(SWPB):
        case kindOf(SWPB | kByteFlag):
            r = ((v & 0xFF) << 8) | ((v >> 8) & 0xFF);
            if (width == Width::Address && !op.isRegister)
                r |= v & 0xF0000;  // the upper word of a 20-bit operand in memory stays
            break;
        case kindOf(RRA):
        case kindOf(RRA | kByteFlag):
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
        writeRegister(SR, srWord & 0x0FFF);
        writePc(((srWord >> 12) << 16) | pcLow);
    } else {
        writeRegister(SR, srWord);
        writePc(pcLow);
    }
    writeRegister(SP, (sp + 4) & pcMask);
    return 5;
}

int MSP430Monitor::executeCalla(uint16_t w)
{
    const int mode = int(sourceMode(w)), reg = int(destinationRegister(w));
    uint32_t target;
    int cyclesTaken;
    if (kindOf(w) == kindOf(CallaRegister)) {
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
        switch (w & kCallaFormMask) {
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
        case CallaImmediate:
            target = high | fetch();
            cyclesTaken = 4;
            break;
        default: return unsupported(w);
        }
    }
    pushCall(target);
    return cyclesTaken;
}

int MSP430Monitor::executeJump(uint16_t w)
{
    const uint32_t sr = readRegister(SR);
    const bool n = sr & kN, z = sr & kZ, c = sr & kC, v = sr & kV;
    bool taken;
    switch (jumpCondition(w)) {
    case jumpCondition(JNZ): taken = !z; break;
    case jumpCondition(JZ): taken = z; break;
    case jumpCondition(JNC): taken = !c; break;
    case jumpCondition(JC): taken = c; break;
    case jumpCondition(JN): taken = n; break;
    case jumpCondition(JGE): taken = n == v; break;
    case jumpCondition(JL): taken = n != v; break;
    default: taken = true; break;  // JMP
    }
    if (taken) {
        const uint32_t offset = uint32_t(int32_t(int16_t(uint16_t(w << 6)) >> 6)) * 2;
        writePc(R[PC] + offset);
    }
    return 2;
}

int MSP430Monitor::executePushPopMultiple(uint16_t w)
{
    const int n = ((w >> 4) & 0xF) + 1;
    const uint16_t form = w & 0xFF00;
    int r = int(destinationRegister(w));
    const bool address = form == PushmA || form == PopmA;  // .A: 20-bit words
    const uint32_t step = address ? 4 : 2;
    uint32_t sp = readRegister(SP);
    for (int i = 0; i < n; ++i) {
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

int MSP430Monitor::executeRotateMultiple(uint16_t w)
{
    const int d = int(destinationRegister(w)), n = ((w >> 10) & 3) + 1, op = (w >> 8) & 3;
    const Width width = (w & kAddressFormMask) == RotateW ? Width::Word : Width::Address;
    const uint32_t mask = maskOf(width), top = signOf(width);
    uint32_t v = readRegister(d) & mask;
    const uint32_t sign = v & top;
    for (int i = 0; i < n; ++i) {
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

int MSP430Monitor::executeAddress(uint16_t w)
{
    const int s = int(sourceRegister(w)), d = int(destinationRegister(w));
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
    switch (w & kAddressFormMask) {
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
    case RotateW: return executeRotateMultiple(w);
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

// The run loop over this model's own steps, here so that they inline into it.
void MSP430Monitor::run() { runLoop(*this); }
