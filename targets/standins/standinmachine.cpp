#include "targets/standins/standinmachine.h"

#include <QStringList>
#include <algorithm>
#include <cstring>

#include "core/base/hexception.h"
#include "devicetable/devicetable.h"
#include "objformat/msp430/msp430_isa.h"
#include "objformat/msp430/msp430_peripherals.h"
#include "targets/devicetableaccess.h"
#include "targets/jtagdriver/msp430jtag.h"
#include "targets/sim/msp430monitor.h"
#include "targets/target_limits.h"

using namespace msp430_jtag;

namespace {

// Flash timing generator cycles each operation needs (the family's user's guides).
constexpr int kWordProgram = 30, kBlockFirst = 25, kBlockNext = 18, kBlockEnd = 6;
constexpr int kSegmentErase = 4819, kMassErase = 10593;

// What the flash answers while it is busy: a jump to itself.
constexpr uint16_t kReadWhileBusy = msp430::kJumpToItself;

}  // namespace

// ---- EEM

uint16_t StandInEem::read(int a) const
{
    if (a < 0 || a >= kEemRegisterEnd)
        return 0;
    // Without the read bit the stored word comes back as it is. With it, the storage registers are
    // computed, and other registers give the word kept under the number without that bit.
    if (!(a & kEemRead))
        return reg[a];
    switch (a) {
    case kEemStorageStatus: return uint16_t(std::min(written, kEemStorageEntries) << 10);
    case kEemStorageData: {
        // Bit 0 of the index picks value or address, and the bits from 2 up pick the entry: index
        // 5 gives the value of entry 1. The mask needs an entry count that is a power of two.
        const int index = reg[kEemStorageIndex] >> 2;
        const Entry& e = storage[index & (kEemStorageEntries - 1)];
        return (reg[kEemStorageIndex] & 1) ? e.value : e.address;
    }
    case kEemStorageControl + kEemRead:
        return uint16_t(reg[kEemStorageControl] | (written ? kEemStorageWritten : 0) |
                        (wrapped ? kEemStorageWrapped : 0));
    default: return reg[a - kEemRead];
    }
}

void StandInEem::write(int a, uint16_t v)
{
    if (a < 0 || a >= kEemRegisterEnd)
        return;
    a &= ~kEemRead;
    if (a == kEemGeneralControl)  // the halted bit can only be cleared
        v = uint16_t((v & ~kEemHalted) | (reg[a] & v & kEemHalted));
    // The reset request is carried out and dropped from the stored word, so it never reads back as
    // set.
    if (a == kEemStorageControl && (v & kEemStorageReset)) {
        written = position = 0;
        wrapped = false;
        v &= ~kEemStorageReset;
    }
    reg[a] = v;
}

void StandInEem::clear()
{
    std::memset(reg, 0, sizeof reg);
    written = position = 0;
    wrapped = false;
}

// Set mask bits are ignored on both sides: with mask 0x000F, addresses 0xF000 to 0xF00F all
// compare as 0xF000. Only the low 16 address bits take part.
bool StandInEem::matches(int n, uint32_t address) const
{
    const uint16_t control = reg[eemTrigger(n, kEemTriggerControl)];
    if ((control & kEemAccessMask) != kEemOnFetch)  // data accesses and data-bus compares never match a fetch
        return false;
    const uint32_t mask = reg[eemTrigger(n, kEemTriggerMask)];
    return eemCompares(control, address & 0xFFFF & ~mask, reg[eemTrigger(n, kEemTriggerValue)] & ~mask & 0xFFFF);
}

// A combination reacts when all its bits are firing: 0b011 needs both triggers and ignores further
// ones. A zero combination is skipped, since it would otherwise match everything. Returns true
// when a reaction halts the CPU.
bool StandInEem::react(uint32_t firing, uint32_t address)
{
    bool halt = false;
    for (int n = 0; n < triggers; ++n) {
        const uint16_t combination = reg[eemTrigger(n, kEemTriggerCombination)];
        if (!combination || (combination & firing) != combination)
            continue;
        if (reg[kEemBreakReaction] & eemTriggerBit(n))
            halt = true;
        if ((reg[kEemStorageReaction] & eemTriggerBit(n)) && (reg[kEemStorageControl] & kEemStorageEnabled))
            store(uint16_t(address), 0);
    }
    // Set directly in the register, because write() refuses to turn this bit on.
    if (halt)
        reg[kEemGeneralControl] |= kEemHalted;
    return halt;
}

bool StandInEem::fetch(uint32_t address)
{
    uint32_t firing = 0;
    for (int n = 0; n < triggers; ++n)
        if (matches(n, address))
            firing |= eemTriggerBit(n);
    return firing && react(firing, address);
}

// Compares register snapshots taken around one instruction, so it can only halt after the
// instruction has taken effect, unlike fetch().
bool StandInEem::registers(const uint32_t* before, const uint32_t* after)
{
    uint32_t firing = 0;
    for (int r = 0; r < kRegisterTriggers; ++r) {
        const uint16_t control = reg[eemRegisterTrigger(r, kEemTriggerControl)];
        const unsigned n = eemRegisterOf(control);
        bool any = false;
        // A register trigger that no combination uses cannot change the outcome, so it is passed
        // over.
        for (int t = 0; t < triggers; ++t)
            any = any || (reg[eemTrigger(t, kEemTriggerCombination)] & eemRegisterTriggerBit(r));
        if (!any)
            continue;
        // For the PC, this value also decides what counts as a write: with 0x1100, a move from
        // 0x10FE to 0x1100 counts and one from 0x1100 to 0x1102 does not. For other registers,
        // rewriting the same contents goes unnoticed.
        const uint32_t value = reg[eemRegisterTrigger(r, kEemTriggerValue)];
        // The PC counts as written when it enters a new place, not when it steps on.
        const bool written =
            n == 0 ? (after[0] != before[0] && (after[0] <= value || before[0] > value)) : after[n] != before[n];
        if (!written)
            continue;
        const uint32_t mask = reg[eemRegisterTrigger(r, kEemTriggerMask)];
        if (eemCompares(control, after[n] & 0xFFFF & ~mask, value & ~mask))
            firing |= eemRegisterTriggerBit(r);
    }
    return firing && react(firing, after[0]);
}

// A ring buffer: position wraps while written keeps counting, so wrapped turns on with the first
// overwritten entry. In one-shot mode the oldest entries are kept and later ones dropped.
void StandInEem::store(uint32_t address, uint16_t value)
{
    if (written >= kEemStorageEntries && (reg[kEemStorageControl] & kEemStorageOneShot))
        return;  // stop when full
    storage[position] = {uint16_t(address), value};
    position = (position + 1) & (kEemStorageEntries - 1);
    if (++written > kEemStorageEntries)
        wrapped = true;
}

// ---- peripherals on the core's bus

class StandInMachine::Peripherals final : public MSP430Peripheral {
public:
    explicit Peripherals(StandInMachine& m) : m(m) {}
    bool load(uint32_t address, uint16_t& value) override
    {
        const uint32_t word = address & ~1u;
        uint16_t v;
        switch (word) {
        case msp430::WDTCTL: v = uint16_t(msp430::kWdtReadKey | (m.wdtctl & ~msp430::WDTCNTCL)); break;
        case msp430::FCTL1: v = m.fctl1; break;
        case msp430::FCTL2: v = m.fctl2; break;
        // BUSY is never held in fctl3; it is derived from the running countdown on each load.
        case msp430::FCTL3: v = uint16_t(m.fctl3 | (m.flashBusy ? msp430::BUSY : 0)); break;
        default: return false;
        }
        value = (address & 1) ? uint16_t(v >> 8) : v;
        return true;
    }
    bool store(uint32_t address, uint16_t value) override
    {
        switch (address) {
        case msp430::WDTCTL:
            // A store without the key in its high byte resets the part and its value is discarded.
            // It still returns true, as the address was handled here.
            if ((value & msp430::kWdtKeyMask) != msp430::WDTPW) {
                m.puc();
                return true;
            }
            m.wdtctl = uint8_t(value);
            if (value & msp430::WDTCNTCL)
                m.wdtCount = 0;
            return true;
        case msp430::FCTL1:
        case msp430::FCTL2:
        case msp430::FCTL3:
            if ((value & msp430::kFlashKeyMask) != msp430::FWKEY) {
                m.puc();
                return true;
            }
            // Touching FCTL1 or FCTL2 during an operation aborts it: with pending cleared, the
            // program or erase never reaches memory. FCTL3 stays writable throughout.
            if (m.flashBusy && address != msp430::FCTL3) {
                ++m.accessViolations;
                m.fctl3 |= msp430::ACCVIFG;
                m.flashBusy = 0;
                m.pending = {};
                return true;
            }
            if (address == msp430::FCTL1) {
                // Leaving block mode keeps the flash busy for the closing cycles with nothing
                // pending, so finishFlash() then changes no memory.
                const bool endsBlock = (m.fctl1 & msp430::BLKWRT) && !(value & msp430::BLKWRT);
                m.fctl1 = uint16_t(msp430::FRKEY | (value & 0xFF));
                if (endsBlock)
                    m.flashBusy = kBlockEnd;
                m.blockStarted = false;
            } else if (address == msp430::FCTL2) {
                m.fctl2 = uint16_t(msp430::FRKEY | (value & 0xFF));
            } else {
                m.fctl3 = uint16_t(msp430::FRKEY | (value & 0xFF & ~msp430::BUSY));  // BUSY is read only
            }
            return true;
        default: return false;
        }
    }

private:
    StandInMachine& m;
};

// ---- the machine

StandInMachine::StandInMachine(const char* name) : eem(0), core(new MSP430Monitor(&owner))
{
    DeviceTable* table = acquireDeviceTable();
    int index = -1;
    for (int i = 0; i < table->deviceCount(); ++i)
        if (std::strcmp(table->deviceName(i), name) == 0) {
            index = i;
            break;
        }
    if (index < 0) {
        // Released before the throw, so that the failing path also balances the acquire.
        releaseDeviceTable();
        throw HException(std::string("no device ") + name);
    }
    int id[9];
    table->deviceIdentification(index, id);
    table->selectDevice(index);
    ramStart = table->ram2Start() ? table->ram2Start() : table->ramStart();
    ramEnd = table->ram2Start() ? table->ram2End() : table->ramEnd();
    infoStart = table->infoStart();
    infoEnd = table->infoEnd();
    mainStart = table->mainStart();
    mainEnd = table->mainEnd();
    triggerCount = table->triggerCount();
    emulationLevel = table->emulationLevel();
    extended = table->isExtendedCpu();
    releaseDeviceTable();
    eem.triggers = triggerCount;

    core->setDeviceNames({QString::fromLatin1(name)});
    core->connectTarget();
    // The peripherals keep a reference to this machine, so it must stay at its address for their
    // lifetime.
    peripherals = std::make_unique<Peripherals>(*this);
    core->simulatedMemory()->addPeripheral(peripherals.get());

    const uint32_t idAddress[7] = {0xFF0, 0xFF1, 0xFF2, 0xFF3, 0xFF8, 0xFF9, 0xFFD};
    // Each offset is taken from 0xFF0, so id[4] for 0xFF8 lands in idBytes[8]. Negative table
    // entries become 0.
    for (int i = 0; i < 7; ++i)
        idBytes[idAddress[i] - 0xFF0] = uint8_t(id[i] < 0 ? 0 : id[i]);
    partFuses = uint8_t(id[7] < 0 ? 0 : id[7]);
    restart();
}

void StandInMachine::restart()
{
    // Memory and peripherals as the simulator makes them (writing the watchdog and the flash
    // controller without their keys resets the part, which the reset below does anyway), erased
    // flash, and the part's identification bytes. The patterns are made once: a fuzzer restarts
    // a part for every input.
    static const std::vector<uint8_t> erased(target_limits::kAddressSpace, uint8_t(0xFF));
    core->simulatedMemory()->refill();
    writeRaw(mainStart, mainEnd - mainStart + 1, erased.data());
    writeRaw(infoStart, infoEnd - infoStart + 1, erased.data());
    writeRaw(0xFF0, 16, idBytes);
    fuses = partFuses;
    eem.clear();
    blockStarted = false;
    reset();
    // Cleared after the refill, whose keyless writes can go through puc() and raise the reset
    // count.
    instructions = 0;
    accessViolations = resets = 0;
}

// The core's memory was given a plain pointer, so it is withdrawn before the peripherals are
// destroyed.
StandInMachine::~StandInMachine() { core->simulatedMemory()->removePeripheral(peripherals.get()); }

uint32_t* StandInMachine::R() { return core->registerSet()->values; }

bool StandInMachine::cpuOff() const { return (core->registerSet()->values[msp430::SR] & msp430::StatusCPUOFF) != 0; }

// Leaves triggers, fuses and counters alone. A pending flash operation is forgotten without being
// applied.
void StandInMachine::reset()
{
    core->resetProcessor();
    wdtctl = 0;
    wdtCount = 0;
    fctl1 = msp430::kFctl1Reset;
    fctl2 = msp430::kFctl2Reset;
    fctl3 = msp430::kFctl3Reset;
    flashBusy = 0;
    pending = {};
}

void StandInMachine::puc()
{
    ++resets;
    reset();
}

void StandInMachine::watchdogTick(int cycles)
{
    if (wdtctl & (msp430::WDTHOLD | msp430::WDTTMSEL))
        return;
    // After a reset wdtctl is 0, which selects 32768 and leaves the watchdog running; a program
    // that neither holds nor clears it is reset after that many cycles.
    static const int kIntervals[4] = {32768, 8192, 512, 64};
    wdtCount += cycles;
    if (wdtCount >= kIntervals[wdtctl & msp430::WDTIS])
        puc();
}

// Returns false when a trigger halts. A fetch trigger leaves the instruction unexecuted with the
// PC still on it; a register trigger halts after it has run.
bool StandInMachine::step(bool checkTriggers)
{
    uint32_t* r = R();
    if (r[msp430::SR] & msp430::StatusCPUOFF)
        return true;  // CPUOFF: the CPU waits
    if (checkTriggers && eem.fetch(r[0]))
        return false;
    uint32_t before[16];
    std::memcpy(before, r, sizeof before);
    const uint32_t cycles = core->cycleCount();
    core->executeInstruction();
    ++instructions;
    watchdogTick(int(core->cycleCount() - cycles));
    return !(checkTriggers && eem.registers(before, R()));
}

// Returns the steps that ended without a halt; the step that halts is not included, even if its
// instruction ran. skipFirst turns triggers off for the first step, so a run can leave a
// breakpoint at the current PC. CPUOFF ends the run with *halted false.
int StandInMachine::run(int n, bool checkTriggers, bool skipFirst, bool* halted)
{
    *halted = false;
    int done = 0;
    for (; done < n; ++done) {
        if (cpuOff())
            break;
        if (!step(checkTriggers && !(skipFirst && done == 0))) {
            *halted = true;
            break;
        }
    }
    return done;
}

// Runs one instruction from the given words by laying them over memory at the PC and putting the
// old contents back afterwards. Triggers, watchdog and instruction count are not involved.
void StandInMachine::executeFed(const uint16_t* words, int count)
{
    uint32_t* r = R();
    // The words sit where the CPU fetches them, wrapping within its address space.
    const uint32_t mask = extended ? 0xFFFFF : 0xFFFF;
    // At most four words are used, the capacity of saved.
    const int n = std::min(count, 4);
    uint8_t saved[4][2];
    for (int i = 0; i < n; ++i) {
        const uint32_t at = (r[0] + 2 * uint32_t(i)) & mask;
        readRaw(at, 2, saved[i]);
        const uint8_t fed[2] = {uint8_t(words[i]), uint8_t(words[i] >> 8)};
        writeRaw(at, 2, fed);
    }
    // Kept because the instruction moves r[0], while the restore needs the old place. Anything the
    // instruction itself stored into the overlaid words is undone.
    const uint32_t pc = r[0];
    core->executeInstruction();
    for (int i = n - 1; i >= 0; --i)
        writeRaw((pc + 2 * uint32_t(i)) & mask, 2, saved[i]);
}

// ---- memory

bool StandInMachine::isFlash(uint32_t a) const
{
    return (a >= mainStart && a <= mainEnd) || (a >= infoStart && a <= infoEnd);
}

// Information memory has 128-byte segments and main memory 512-byte ones: 0x10A5 in the former
// gives 0x1080, 0x1345 in the latter 0x1200. Main memory starting at 0x1100 has a short first
// segment.
uint32_t StandInMachine::segmentStart(uint32_t a) const
{
    if (a >= infoStart && a <= infoEnd)
        return a & ~127u;
    if (mainStart == 0x1100 && a < 0x1200)
        return 0x1100;
    return std::max<uint32_t>(a & ~511u, mainStart);
}

uint32_t StandInMachine::segmentSize(uint32_t a) const
{
    if (a >= infoStart && a <= infoEnd)
        return 128;
    if (mainStart == 0x1100 && a < 0x1200)
        return 256;
    // Subtracting the clamped start shortens a first segment that begins off a 512-byte boundary:
    // with mainStart 0x2500, address 0x2510 gives 0x2400 + 0x200 - 0x2500 = 0x100.
    return (a & ~511u) + 512 - segmentStart(a);
}

void StandInMachine::readRaw(uint32_t a, uint32_t n, uint8_t* d) { core->simulatedMemory()->read(a, n, d); }
void StandInMachine::writeRaw(uint32_t a, uint32_t n, const uint8_t* d) { core->simulatedMemory()->write(a, n, d); }

void StandInMachine::program(uint32_t a, uint32_t n, const uint8_t* d)
{
    for (uint32_t i = 0; i < n; ++i) {
        uint8_t v = d[i];
        if (isFlash(a + i)) {
            uint8_t old;
            readRaw(a + i, 1, &old);
            // Programming can only clear bits: 0x3C over 0xF0 leaves 0x30. Getting ones back takes
            // an erase.
            v &= old;
        }
        writeRaw(a + i, 1, &v);
    }
}

void StandInMachine::eraseSegment(uint32_t a)
{
    const uint32_t start = segmentStart(a);
    std::vector<uint8_t> ff(segmentSize(a), 0xFF);
    writeRaw(start, uint32_t(ff.size()), ff.data());
}

void StandInMachine::eraseMain(bool withInfo)
{
    std::vector<uint8_t> ff(mainEnd - mainStart + 1, 0xFF);
    writeRaw(mainStart, uint32_t(ff.size()), ff.data());
    if (withInfo) {
        std::vector<uint8_t> info(infoEnd - infoStart + 1, 0xFF);
        writeRaw(infoStart, uint32_t(info.size()), info.data());
    }
}

uint16_t StandInMachine::busRead(uint32_t a, bool byte)
{
    // While an operation runs, all flash reads give the busy word, byte reads included; other
    // memory stays readable.
    if (isFlash(a) && flashBusy)
        return kReadWhileBusy;
    uint8_t b[2] = {};
    if (byte) {
        readRaw(a, 1, b);
        return b[0];
    }
    readRaw(a & ~1u, 2, b);
    return uint16_t(b[0] | (b[1] << 8));
}

void StandInMachine::busWrite(uint32_t a, uint16_t v, bool byte)
{
    if (!isFlash(a)) {
        if (byte) {
            const uint8_t b = uint8_t(v);
            writeRaw(a, 1, &b);
        } else {
            const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
            writeRaw(a & ~1u, 2, b);
        }
        return;
    }
    startFlash(a, v, byte);
}

// A locked controller, a running operation or no selected mode makes the write an access
// violation, which also cancels whatever was running. Otherwise the write is remembered and its
// duration set.
void StandInMachine::startFlash(uint32_t a, uint16_t v, bool byte)
{
    if ((fctl3 & msp430::LOCK) || flashBusy || !(fctl1 & (msp430::ERASE | msp430::MERAS | msp430::WRT))) {
        ++accessViolations;
        fctl3 |= msp430::ACCVIFG;
        flashBusy = 0;
        pending = {};
        return;
    }
    pending.address = a;
    pending.value = v;
    pending.byte = byte;
    if (fctl1 & (msp430::ERASE | msp430::MERAS)) {
        // Kind 2 erases the addressed segment, 3 main memory, and 4, with both erase bits set,
        // information memory too. Kind 1 programs.
        pending.kind = (fctl1 & msp430::MERAS) ? ((fctl1 & msp430::ERASE) ? 4 : 3) : 2;
        flashBusy = pending.kind == 2 ? kSegmentErase : kMassErase;
    } else {
        pending.kind = 1;
        if (fctl1 & msp430::BLKWRT) {
            // The first word of a block costs more than the following ones: three words take 25 +
            // 18 + 18 cycles plus 6 to end the block, against 90 when written singly.
            flashBusy = blockStarted ? kBlockNext : kBlockFirst;
            blockStarted = true;
        } else {
            flashBusy = kWordProgram;
        }
    }
}

// One call is one timing generator cycle, so a single word is stored on the 30th call. Idle flash
// ignores it.
void StandInMachine::flashClock()
{
    if (flashBusy > 0 && --flashBusy == 0)
        finishFlash();
}

// Kind 0 is the end of a block write, where only time had to pass. Word programming drops address
// bit 0 and stores the low byte first.
void StandInMachine::finishFlash()
{
    switch (pending.kind) {
    case 1: {
        const uint8_t b[2] = {uint8_t(pending.value), uint8_t(pending.value >> 8)};
        if (pending.byte)
            program(pending.address, 1, b);
        else
            program(pending.address & ~1u, 2, b);
        break;
    }
    case 2: eraseSegment(pending.address); break;
    case 3: eraseMain(false); break;
    case 4: eraseMain(true); break;
    default: break;
    }
    pending = {};
}
