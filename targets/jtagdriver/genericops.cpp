// The generic JTAG algorithms over the record's own cells: TAP shifts over the pins, CPU control,
// memory, flash and erase clocked by TCLK, PSA verification, registers and the EEM.
#include "targets/jtagdriver/msp430dops.h"

#include "core/base/hexception.h"
#include "objformat/msp430/msp430_isa.h"
#include "objformat/msp430/msp430_peripherals.h"
#include "targets/jtagdriver/msp430jtag.h"

#include <vector>

namespace {

using namespace msp430_jtag;
using namespace msp430;

// FCTL1 words: the operation with the controller's key.
constexpr uint16_t kFlashWrite = FWKEY | WRT;
constexpr uint16_t kFlashBlockWrite = FWKEY | BLKWRT | WRT;
constexpr uint16_t kFlashIdle = FWKEY;
constexpr uint16_t kFlashSegmentErase = FWKEY | ERASE;
constexpr uint16_t kFlashMassErase = FWKEY | ERASE | MERAS;
// FCTL2: the timing generator on MCLK, divided by 1 (the driver clocks MCLK with TCLK).
constexpr uint16_t kFlashClock = FWKEY | FSSEL_1;
// FCTL3
constexpr uint16_t kFlashUnlocked = FWKEY;
constexpr uint16_t kFlashLocked = FWKEY | LOCK;

constexpr uint16_t kPcPark = 0x0C04;
constexpr uint16_t kRegisterScratch = 0x01FE;

constexpr int kFetchTries = 50;
constexpr int kControlTries = 10;
constexpr int kFetchClocks = 10;
constexpr int kWordsPerBlock = 32;

// Instructions the CPU is fed.
constexpr uint16_t movImmediate(int r) { return uint16_t(MOV | kImmediateSource | (r & 0xF)); }
constexpr uint16_t movToAbsolute(int r) { return uint16_t(MOV | sourceFields(unsigned(r) & 0xF, RegisterMode) | destinationFields(SR, IndexedMode)); }
// An OR of 0 into R4, which changes nothing.
constexpr uint16_t kNothingDone = BIS | kImmediateSource | 4;
constexpr uint16_t kClearInStatus = BIC | kImmediateSource | SR;

// Bytes as the little-endian words they make.
std::vector<uint16_t> wordsOf(const uint8_t* b, uint16_t words)
{
    std::vector<uint16_t> w(words);
    for (uint16_t i = 0; i < words; ++i)
        w[i] = uint16_t(b[2 * i] | (b[2 * i + 1] << 8));
    return w;
}

// The steps' notation, every call through the record.
struct J {
    Msp430dOps* o;
    void IR(uint8_t x) { o->shiftIR(o, x); }
    void DR16(uint16_t v) { o->shiftDR16(o, v); }
    uint16_t DR16c(uint16_t v) { return o->shiftDR16Capture(o, v); }
    void DR8(uint8_t v) { o->shiftDR8(o, v); }
    void tclk(int level) { o->setTCLK(o, level); }
    void clock()
    {
        tclk(0);
        tclk(1);
    }
    void W(uint16_t a, uint16_t v)
    {
        IR(kAddress);
        DR16(a);
        IR(kDataToAddress);
        DR16(v);
    }
    // The timing generator on MCLK and the controller's lock open, each write taken by a TCLK
    // edge; TCLK ends high.
    void unlockFlash()
    {
        W(FCTL2, kFlashClock);
        tclk(1);
        tclk(0);
        W(FCTL3, kFlashUnlocked);
        tclk(1);
    }
    void feed(uint16_t word)
    {
        IR(kDataBus);
        tclk(1);
        DR16(word);
        clock();
    }
    // The CPU halted and the control register set for the accesses that follow; TCLK is low.
    bool hold(uint16_t control)
    {
        if (!o->haltCPU(o))
            return false;
        tclk(0);
        IR(kCntrl);
        DR16(control);
        return true;
    }
    // A read of the address, taken by a TCLK pulse; TCLK ends low.
    uint16_t R(uint16_t a)
    {
        IR(kAddress);
        DR16(a);
        IR(kDataToAddress);
        tclk(1);
        tclk(0);
        return DR16c(0);
    }
    // TCLK high, the CPU released, the PC parked where the device needs it.
    void release()
    {
        tclk(1);
        o->releaseCPU(o);
        parkPc();
    }
    void parkPc()
    {
        if (o->deviceFlags & msp430d_flags::kSetsPcBeforeAccess)
            o->writeRegister(o, 0, kPcPark);
    }
};

[[noreturn]] void notImplemented() { throw HException("msp430d function not implemented"); }

int stubOpen(Msp430dOps*, const void*, int, uint32_t*) { notImplemented(); }
int stubClose(Msp430dOps*) { notImplemented(); }
void stubLevel(Msp430dOps*, int) { notImplemented(); }
int stubRead(Msp430dOps*) { notImplemented(); }

// ---- TAP

void tck(Msp430dOps* o)
{
    o->setTCK(o, 0);
    o->setTCK(o, 1);
}

// Walks Run-Test/Idle to the shift state (two selects for the IR, one for a DR), shifts `bits`
// bits (LSB first for the IR, MSB first for a DR), and returns to Run-Test/Idle with TDI back at
// the TCLK level. The capture assembles TDO first bit as most significant.
uint32_t shift(Msp430dOps* o, bool ir, uint32_t value, int bits, bool capture)
{
    o->setTMS(o, 1);
    tck(o);
    if (ir)
        tck(o);
    o->setTMS(o, 0);
    tck(o);
    tck(o);
    const int t = o->getTCLK(o);
    uint32_t result = 0;
    for (int i = 0; i < bits; ++i) {
        const int bit = ir ? i : bits - 1 - i;
        const int level = int(value & (1u << bit));
        o->setTDI(o, level);
        if (i == bits - 1)
            o->setTMS(o, 1);
        tck(o);
        if (capture)
            result = result * 2 + (o->readTDO(o) ? 1u : 0u);
    }
    o->setTDI(o, t);
    tck(o);
    o->setTMS(o, 0);
    tck(o);
    return result;
}

void shiftIR(Msp430dOps* o, uint8_t i) { shift(o, true, i, 8, false); }
uint8_t shiftIRCapture(Msp430dOps* o, uint8_t i) { return uint8_t(shift(o, true, i, 8, true)); }
void shiftDR16(Msp430dOps* o, uint16_t v) { shift(o, false, v, 16, false); }
uint16_t shiftDR16Capture(Msp430dOps* o, uint16_t v) { return uint16_t(shift(o, false, v, 16, true)); }
void shiftDR8(Msp430dOps* o, uint8_t v) { shift(o, false, v, 8, false); }
uint8_t shiftDR8Capture(Msp430dOps* o, uint8_t v) { return uint8_t(shift(o, false, v, 8, true)); }

void resetTAP(Msp430dOps* o)
{
    o->setTMS(o, 1);
    o->setTCK(o, 1);
    for (int level : {0, 1, 0, 1})
        o->setTMS(o, level);
    for (int i = 0; i < 6; ++i)
        tck(o);
    o->setTCK(o, 0);
    o->setTMS(o, 0);
    o->setTCK(o, 1);
}

int isFuseBlown(Msp430dOps* o)
{
    J j{o};
    for (int i = 0; i < 3; ++i) {
        j.IR(kCntrlCapture);
        if (j.DR16c(0xAAAA) == 0x5555)
            return 1;
    }
    return 0;
}

// ---- CPU control

int setInstructionFetch(Msp430dOps* o)
{
    J j{o};
    j.IR(kCntrlCapture);
    for (int i = 0; i < kFetchTries; ++i) {
        if (j.DR16c(0) & kAtFetch)
            return 1;
        j.clock();
    }
    return 0;
}

int haltCPU(Msp430dOps* o)
{
    if (!o->setInstructionFetch(o))
        return 0;
    J j{o};
    j.IR(kCntrl);
    j.DR16(kReadReleased);
    j.IR(kDataBus);
    j.tclk(1);
    j.DR16(kJumpToItself);
    j.tclk(1);
    j.tclk(0);
    j.IR(kCntrl);
    j.DR16(kReadHeld);
    j.tclk(1);
    return 1;
}

int releaseCPU(Msp430dOps* o)
{
    J j{o};
    j.tclk(0);
    j.IR(kCntrlLow);
    j.DR8(kLowReadReleased);
    j.tclk(1);
    return 1;
}

int executeInstructions(Msp430dOps* o, int count, const uint16_t* words)
{
    if (!o->setInstructionFetch(o))
        return 0;
    J j{o};
    j.IR(kCntrlHigh);
    j.DR8(kHighFeeding);
    for (int i = 0; i < count; ++i) {
        j.IR(kDataBus);
        j.tclk(1);
        j.DR16(words[i]);
        j.clock();
    }
    j.tclk(0);
    j.IR(kCntrlHigh);
    j.DR8(kHighNormal);
    j.tclk(1);
    return 1;
}

int writeRegister(Msp430dOps* o, int r, uint16_t v)
{
    // A move of the immediate to Rr; for any register but the PC a jump back three words leaves
    // the PC where it was.
    const uint16_t words[3] = {movImmediate(r), v, jumpWord(JMP, -3)};
    return o->executeInstructions(o, r == 0 ? 2 : 3, words);
}

uint16_t readRegister(Msp430dOps* o, int r)
{
    J j{o};
    o->setInstructionFetch(o);
    j.IR(kCntrlHigh);
    j.DR8(kHighFeeding);
    j.IR(kDataBus);
    j.tclk(1);
    j.DR16(movToAbsolute(r));
    j.tclk(0);
    j.tclk(1);
    j.IR(kDataBus);
    j.tclk(1);
    j.DR16(kRegisterScratch);
    j.tclk(0);
    j.tclk(1);
    j.tclk(0);
    j.tclk(1);
    j.tclk(0);
    j.IR(kDataBusCapture);
    const uint16_t value = j.DR16c(0);  // the data bus during the write
    j.IR(kCntrlHigh);
    j.DR8(kHighNormal);
    j.tclk(1);
    return value;
}

int readRegisters(Msp430dOps* o, CPUContext* ctx)
{
    J{o}.parkPc();
    ctx->r[2] = readRegister(o, 2);
    ctx->r[1] = readRegister(o, 1);
    for (int r = 4; r < 16; ++r)
        ctx->r[r] = readRegister(o, r);
    return 0;
}

int writeRegisters(Msp430dOps* o, const CPUContext* ctx, uint16_t mask)
{
    for (int r = 15; r >= 4; --r)
        if (mask & (1u << r))
            o->writeRegister(o, r, uint16_t(ctx->r[r]));
    for (int r : {1, 2, 0})
        if (mask & (1u << r))
            o->writeRegister(o, r, uint16_t(ctx->r[r]));
    return 0;
}

int executePOR(Msp430dOps* o, uint16_t* pc, uint16_t* wdt)
{
    J j{o};
    j.IR(kCntrl);
    j.tclk(0);
    j.DR16(kResetAsserted);
    j.tclk(1);
    j.DR16(kReadReleased);
    if (o->deviceFlags & msp430d_flags::kNeedsExtraResetSequence) {
        j.DR16(kReadReleased);
        j.IR(kExtraReset);
        for (uint16_t v : {0x0080, 0x0880, 0x0080, 0x0880})
            j.DR16(v);
        j.IR(kCntrlHigh);
        j.DR8(kHighNormal);
    }
    for (int level : {0, 1, 0, 1, 0})
        j.tclk(level);
    const uint8_t id = o->shiftIRCapture(o, kAddressCapture);
    j.tclk(1);
    if (pc)
        *pc = j.DR16c(0);
    if (wdt)
        o->readWord(o, WDTCTL, wdt);
    o->writeWord(o, WDTCTL, kWdtStopped);
    return id == kJtagId;
}

int stopTarget(Msp430dOps* o, CPUContext* ctx, int all, uint16_t* wdt)
{
    J j{o};
    j.tclk(1);
    j.IR(kCntrlCapture);
    uint16_t s = j.DR16c(0);
    if (!(s & kJtagControls)) {
        j.IR(kCntrlHigh);
        j.DR8(kHighFeeding);
        if (o->deviceFlags & msp430d_flags::kControlsClockOnStop) {
            j.IR(kEemData);
            j.DR16(0x0089);
            const uint16_t c = j.DR16c(0);
            j.DR16(0x0088);
            j.DR16(uint16_t(c | 0x40));
            j.DR16(0x0088);
            j.DR16(uint16_t(c & 0xFFBF));
        }
        j.IR(kCntrlCapture);
        s = j.DR16c(0);
        for (int tries = 0; !(s & kJtagControls); ++tries) {
            if (tries == kControlTries)
                return 0;
            s = j.DR16c(0);
        }
    }
    if (s & kTclkEdge) {
        j.tclk(0);
        j.IR(kCntrl);
        j.DR16(kTakeOver);
        j.tclk(1);
    } else {
        j.IR(kCntrl);
        j.DR16(kTakeOver);
    }
    if (o->deviceFlags & msp430d_flags::kStopsViaInstructionFetch) {
        if (!o->setInstructionFetch(o))
            return 0;
    } else {
        j.IR(kCntrlCapture);
        if (!(j.DR16c(0) & kAtFetch))
            return 0;
    }
    j.IR(kAddressCapture);
    ctx->r[0] = j.DR16c(0);
    o->modifyEEMRegister(o, kEemGeneralControl, 0xFFFF, kEemClearStop);
    o->modifyEEMRegister(o, kEemGeneralControl, ~(kEemEnabled | kEemClearStop), 0);
    // An instruction that changes nothing moves the CPU on to a clean fetch.
    j.feed(kNothingDone);
    j.IR(kCntrlCapture);
    if (j.DR16c(0) & kAtFetch)
        j.feed(kNothingDone);
    j.feed(0);  // its operand
    j.IR(kCntrlCapture);
    s = j.DR16c(0);
    int k = 0;
    while (!(s & kAtFetch)) {
        if (k == kFetchClocks)
            return 0;
        j.clock();
        ++k;
        s = j.DR16c(0);
    }
    if (k > 0) {
        j.IR(kAddressCapture);
        ctx->r[0] = j.DR16c(0);
    } else if (s & kCpuWasOff) {
        j.feed(kClearInStatus);
        j.feed(uint16_t(StatusCPUOFF));
        o->cpuOffCleared = true;
    }
    j.IR(kCntrlHigh);
    j.DR8(kHighNormal);
    j.IR(kCntrlCapture);
    if (!(j.DR16c(0) & kAtFetch))
        return 0;
    if (wdt) {
        o->readWord(o, WDTCTL, wdt);
        o->writeWord(o, WDTCTL, kWdtStopped);
    }
    if (all) {
        o->readRegisters(o, ctx);
        if (o->cpuOffCleared) {
            ctx->r[SR] |= StatusCPUOFF;
            o->cpuOffCleared = false;
        }
    }
    return 1;
}

int startTarget(Msp430dOps* o, CPUContext* ctx, int all, const uint8_t* wdt)
{
    if (wdt)
        o->writeWord(o, WDTCTL, uint16_t(WDTPW | wdt[0]));
    o->writeRegisters(o, ctx, all ? 0xFFFF : 0x0001);
    o->modifyEEMRegister(o, kEemGeneralControl, ~kEemHalted, kEemEnabled | kEemClearStop);
    J{o}.IR(kCntrlRelease);
    return 1;
}

// ---- memory

int writeWord(Msp430dOps* o, uint16_t a, uint16_t v)
{
    J j{o};
    if (!j.hold(kWriteHeld))
        return 0;
    j.W(a, v);
    j.tclk(1);
    o->releaseCPU(o);
    return 1;
}

int readWord(Msp430dOps* o, uint16_t a, uint16_t* out)
{
    J j{o};
    if (!j.hold(kReadHeld))
        return 0;
    *out = j.R(a);
    j.IR(kCntrlLow);
    j.DR8(kLowReadReleased);
    j.tclk(1);
    return 1;
}

int writeUnits(Msp430dOps* o, uint16_t a, uint16_t n, uint16_t control, int step, const uint16_t* words,
               const uint8_t* bytes)
{
    J j{o};
    if (!j.hold(control))
        return 0;
    for (uint16_t i = 0; i < n; ++i) {
        j.W(uint16_t(a + step * i), words ? words[i] : bytes[i]);
        j.tclk(1);
        j.tclk(0);
    }
    j.release();
    return 1;
}

int writeWords(Msp430dOps* o, uint16_t a, uint16_t n, const uint16_t* w)
{
    return writeUnits(o, a, n, kWriteHeld, 2, w, nullptr);
}

int writeBytes(Msp430dOps* o, uint16_t a, uint16_t n, const uint8_t* b)
{
    return writeUnits(o, a, n, kByteWriteHeld, 1, nullptr, b);
}

int readWords(Msp430dOps* o, uint16_t a, uint16_t n, uint16_t* w)
{
    J j{o};
    if (!j.hold(kReadHeld))
        return 0;
    for (uint16_t i = 0; i < n; ++i)
        w[i] = j.R(uint16_t(a + 2 * i));
    j.release();
    return 1;
}

int readBytes(Msp430dOps* o, uint16_t a, uint16_t n, uint8_t* b)
{
    if (n == 0)
        return 1;
    J j{o};
    if (!j.hold(kByteReadHeld))
        return 0;
    j.R(a);  // discarded
    for (uint16_t i = 0; i < n; ++i)
        b[i] = uint8_t(j.R(uint16_t(a + i)));
    j.release();
    return 1;
}

// ---- EEM

int readEEMRegisters(Msp430dOps* o, int a, int n, int* v)
{
    J j{o};
    j.IR(kEemData);
    for (int i = 0; i < n; ++i) {
        j.DR16(uint16_t((a + 2 * i) | 1));
        v[i] = j.DR16c(0);
    }
    return 0;
}

int writeEEMRegisters(Msp430dOps* o, int a, int n, const int* v)
{
    J j{o};
    j.IR(kEemData);
    for (int i = 0; i < n; ++i) {
        j.DR16(uint16_t((a + 2 * i) & 0xFFFE));
        j.DR16(uint16_t(v[i]));
    }
    return 0;
}

int modifyEEMRegister(Msp430dOps* o, int a, int keep, int set)
{
    J j{o};
    j.IR(kEemData);
    j.DR16(uint16_t(a | 1));
    const uint16_t c = j.DR16c(0);
    j.DR16(uint16_t(a & 0xFFFE));
    j.DR16(uint16_t(set | (keep & c)));
    return 0;
}

// ---- flash, clocked by TCLK

int beginFlashBlockWrite(Msp430dOps* o)
{
    if (!o->haltCPU(o))
        return 0;
    o->writeRegister(o, 0, kPcPark);
    J j{o};
    j.tclk(0);
    j.IR(kCntrlLow);
    j.DR8(kLowWriteHeld);
    j.unlockFlash();
    return 1;
}

int endFlashBlockWrite(Msp430dOps* o)
{
    J j{o};
    j.tclk(0);
    j.IR(kCntrl);
    j.DR16(kWriteHeld);
    j.W(FCTL3, kFlashLocked);
    j.tclk(1);
    o->releaseCPU(o);
    return 1;
}

int writeFlashBlocks(Msp430dOps* o, uint16_t a, const uint16_t* w, uint16_t k)
{
    J j{o};
    for (uint16_t block = 0; block < k; ++block) {
        j.tclk(0);
        j.IR(kCntrlLow);
        j.DR8(kLowWriteHeld);
        j.W(FCTL1, kFlashBlockWrite);
        j.tclk(1);
        j.tclk(0);
        j.W(a, *w++);
        j.tclk(1);
        j.tclk(0);
        j.IR(kCntrlLow);
        j.DR8(kLowReadHeld);
        o->pulseTCLK(o, 30);
        j.DR8(kLowWriteHeld);
        a = uint16_t(a + 2);
        for (int i = 1; i < kWordsPerBlock; ++i) {
            j.IR(kAddressLow);
            j.DR8(uint8_t(a));
            j.IR(kDataToAddress);
            j.DR16(*w++);
            j.tclk(1);
            j.tclk(0);
            j.IR(kCntrlLow);
            j.DR8(kLowReadHeld);
            o->pulseTCLK(o, 21);
            j.DR8(kLowWriteHeld);
            a = uint16_t(a + 2);
        }
        j.W(FCTL1, kFlashIdle);
        j.tclk(1);
        j.tclk(0);
        j.IR(kCntrlLow);
        j.DR8(kLowReadHeld);
        o->pulseTCLK(o, 6);
    }
    return 1;
}

// Holds the CPU for writes, sets the operation in FCTL1 and unlocks the controller; TCLK ends low,
// ready for the operation's first write.
int beginFlashOperation(Msp430dOps* o, uint16_t fctl1)
{
    J j{o};
    if (!j.hold(kWriteHeld))
        return 0;
    j.W(FCTL1, fctl1);
    j.tclk(1);
    j.tclk(0);
    j.unlockFlash();
    j.tclk(0);
    return 1;
}

// FCTL1 back to no operation (FCTL3 stays unlocked), and the CPU released.
void endFlashOperation(Msp430dOps* o)
{
    J j{o};
    j.IR(kCntrl);
    j.DR16(kWriteHeld);
    j.W(FCTL1, kFlashIdle);
    j.tclk(1);
    o->releaseCPU(o);
}

int writeFlashWords(Msp430dOps* o, uint16_t a, uint16_t n, const uint16_t* w)
{
    if (!beginFlashOperation(o, kFlashWrite))
        return 0;
    J j{o};
    j.IR(kAddress);
    j.DR16(a);
    if (n > 0) {
        j.IR(kCntrlLow);
        for (uint16_t i = 0; i < n; ++i) {
            const uint16_t address = uint16_t(a + 2 * i);
            // A 16-bit shift into the 8-bit low-byte register keeps its last 8 bits.
            j.DR16(kLowWriteHeld);
            if (address & 0xFF) {
                j.IR(kAddressLow);
                j.DR8(uint8_t(address));
            } else {
                j.IR(kAddress);
                j.DR16(address);
            }
            j.IR(kDataToAddress);
            j.DR16(w[i]);
            j.tclk(1);
            j.tclk(0);
            j.IR(kCntrlLow);
            j.DR16(kLowReadHeld);
            o->pulseTCLK(o, 35);
        }
    }
    endFlashOperation(o);
    return 1;
}

int writeFlash(Msp430dOps* o, uint16_t a, uint16_t n, const uint16_t* w, int block)
{
    if (!block)
        return o->writeFlashWords(o, a, n, w);
    const uint16_t head = uint16_t((64 - (a & 0x3F)) / 2);
    if (n > head && n - head > kWordsPerBlock) {
        if (a & 0x3F) {
            if (!o->writeFlashWords(o, a, head, w))
                return 0;
            a = uint16_t(a + 2 * head);
            w += head;
            n = uint16_t(n - head);
        }
        if (n > kWordsPerBlock) {
            const uint16_t blocks = uint16_t(n / kWordsPerBlock);
            if (!o->beginFlashBlockWrite(o) || !o->writeFlashBlocks(o, a, w, blocks) || !o->endFlashBlockWrite(o))
                return 0;
            a = uint16_t(a + 64 * blocks);
            w += kWordsPerBlock * blocks;
            n = uint16_t(n - kWordsPerBlock * blocks);
        }
    }
    return n == 0 ? 1 : o->writeFlashWords(o, a, n, w);
}

int writeFlashBytes(Msp430dOps* o, uint16_t a, uint16_t n, const uint8_t* b, int block)
{
    if (n == 0)
        return 1;
    if (a & 1) {
        uint8_t below = 0;
        if (!o->readBytes(o, uint16_t(a - 1), 1, &below))
            return 0;
        const uint16_t word = uint16_t(below | (b[0] << 8));
        if (!o->writeFlash(o, uint16_t(a - 1), 1, &word, block))
            return 0;
        ++a;
        ++b;
        --n;
    }
    const uint16_t words = uint16_t(n / 2);
    if (words) {
        if (!o->writeFlash(o, a, words, wordsOf(b, words).data(), block))
            return 0;
        a = uint16_t(a + 2 * words);
        b += 2 * words;
    }
    if (n & 1) {
        uint8_t above = 0;
        if (!o->readBytes(o, uint16_t(a + 1), 1, &above))
            return 0;
        const uint16_t word = uint16_t(b[0] | (above << 8));
        if (!o->writeFlash(o, a, 1, &word, block))
            return 0;
    }
    return 1;
}

int eraseFlash(Msp430dOps* o, uint16_t mode, uint16_t a, int cycles)
{
    if (!beginFlashOperation(o, mode))
        return 0;
    J j{o};
    j.W(a, 0x55AA);  // the dummy write that starts the erase
    j.tclk(1);
    j.tclk(0);
    j.IR(kCntrl);
    j.DR16(kReadHeld);
    o->pulseTCLK(o, cycles);
    endFlashOperation(o);
    return 1;
}

int eraseSegment(Msp430dOps* o, uint16_t a) { return o->eraseFlash(o, kFlashSegmentErase, a, 9640); }
int massErase(Msp430dOps* o) { return o->eraseFlash(o, kFlashMassErase, 0x1000, 201400); }

// ---- verification

// One walk of the TAP through the data-register states between two PSA words.
void psaWalk(Msp430dOps* o)
{
    enum { K0, K1, M0, M1 };
    static const int kSteps[] = {K0, M1, K1, K0, M0, K1, K0, K1, K0, M1, K1, K0, K1, M0, K0, K1};
    for (int s : kSteps) {
        if (s == K0 || s == K1)
            o->setTCK(o, s == K1);
        else
            o->setTMS(o, s == M1);
    }
}

int verifyPSA(Msp430dOps* o, uint16_t a, uint16_t n, const uint16_t* w)
{
    return targetPsa(o, a, n) == expectedPsa(a, n, w);
}

void indicateState(Msp430dOps*, int) {}
void setDeviceFlags(Msp430dOps* o, uint16_t flags) { o->deviceFlags = flags; }

const char* takeError(Msp430dOps* o)
{
    const char* text = o->errorText;
    o->errorText = nullptr;
    return text;
}

}  // namespace

uint16_t targetPsa(Msp430dOps* o, uint16_t a, uint16_t n)
{
    o->executePOR(o, nullptr, nullptr);
    J j{o};
    j.IR(kCntrl);
    j.DR16(kReadReleased);
    o->setInstructionFetch(o);
    j.IR(kDataBus);
    j.tclk(1);
    j.DR16(kBranchWord);
    j.clock();
    j.DR16(uint16_t(a - 2));
    j.clock();
    j.clock();
    j.tclk(0);  // the CPU now fetches from a - 2
    j.IR(kAddressCapture);
    j.DR16(0);
    j.IR(kPsaData);
    for (uint16_t i = 0; i < n; ++i) {
        j.tclk(1);
        j.tclk(0);
        psaWalk(o);
    }
    j.IR(kPsaShiftOut);
    const uint16_t psa = j.DR16c(0);
    j.tclk(1);
    o->executePOR(o, nullptr, nullptr);
    return psa;
}

namespace {

int verifyBytes(Msp430dOps* o, uint16_t a, uint16_t n, const uint8_t* b)
{
    if (n == 0)
        return 1;
    if (a & 1) {
        uint8_t v = 0;
        if (!o->readBytes(o, a, 1, &v) || v != (b ? b[0] : 0xFF))
            return 0;
        ++a;
        if (b)
            ++b;
        --n;
    }
    const uint16_t words = uint16_t(n / 2);
    if (words) {
        // Without bytes the words are those of erased flash.
        if (!o->verifyPSA(o, a, words, b ? wordsOf(b, words).data() : nullptr))
            return 0;
        a = uint16_t(a + 2 * words);
        if (b)
            b += 2 * words;
    }
    if (n & 1) {
        uint8_t v = 0;
        if (!o->readBytes(o, a, 1, &v) || v != (b ? b[0] : 0xFF))
            return 0;
    }
    return 1;
}

}  // namespace

uint16_t expectedPsa(uint16_t address, uint16_t n, const uint16_t* words)
{
    uint16_t p = uint16_t(address - 2);
    for (uint16_t i = 0; i < n; ++i)
        p = psaStep(p, words ? words[i] : 0xFFFF);
    return p;
}

Msp430dOps* initGenericOps(Msp430dOps* o)
{
    o->errorText = nullptr;
    o->open = stubOpen;
    o->close = stubClose;
    o->setTDI = o->setTMS = o->setTCK = o->setPower = o->setRST = o->setTCLK = stubLevel;
    o->pulseTCLK = stubLevel;
    o->readTDO = o->getTCLK = o->readVoltage = stubRead;
    o->shiftIR = shiftIR;
    o->shiftIRCapture = shiftIRCapture;
    o->shiftDR16 = shiftDR16;
    o->shiftDR16Capture = shiftDR16Capture;
    o->shiftDR8 = shiftDR8;
    o->shiftDR8Capture = shiftDR8Capture;
    o->resetTAP = resetTAP;
    o->isFuseBlown = isFuseBlown;
    o->writeWord = writeWord;
    o->readWord = readWord;
    o->writeWords = writeWords;
    o->readWords = readWords;
    o->writeBytes = writeBytes;
    o->readBytes = readBytes;
    o->beginFlashBlockWrite = beginFlashBlockWrite;
    o->endFlashBlockWrite = endFlashBlockWrite;
    o->writeFlashBlocks = writeFlashBlocks;
    o->writeFlashWords = writeFlashWords;
    o->writeFlash = writeFlash;
    o->writeFlashBytes = writeFlashBytes;
    o->eraseFlash = eraseFlash;
    o->eraseSegment = eraseSegment;
    o->massErase = massErase;
    o->verifyPSA = verifyPSA;
    o->verifyBytes = verifyBytes;
    o->haltCPU = haltCPU;
    o->releaseCPU = releaseCPU;
    o->stopTarget = stopTarget;
    o->startTarget = startTarget;
    o->setInstructionFetch = setInstructionFetch;
    o->executePOR = executePOR;
    o->executeInstructions = executeInstructions;
    o->writeRegister = writeRegister;
    o->readEEMRegisters = readEEMRegisters;
    o->writeEEMRegisters = writeEEMRegisters;
    o->modifyEEMRegister = modifyEEMRegister;
    o->readRegisters = readRegisters;
    o->writeRegisters = writeRegisters;
    o->indicateState = indicateState;
    o->setDeviceFlags = setDeviceFlags;
    o->takeError = takeError;
    o->deviceFlags = 0;
    o->cpuOffCleared = false;
    return o;
}
