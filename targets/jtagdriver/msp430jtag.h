#pragma once
// The MSP430's JTAG port as the driver and the stand-in part both see it: the instruction codes, the
// bits of the control-signal register and the words the driver writes into it, the bits its
// capture reports, the identifier the instruction register captures, the EEM's registers and bits,
// and the step of the PSA.
#include <cstdint>

namespace msp430_jtag {

// ---- instructions (8 bits, shifted least significant bit first), by the register they select
inline constexpr uint8_t kEemData = 0x09;         // EEM data exchange: register address (bit 0: read), data
inline constexpr uint8_t kCntrlHigh = 0x11;       // control-signal register, high byte
inline constexpr uint8_t kCntrlLow = 0x12;        // control-signal register, low byte
inline constexpr uint8_t kCntrl = 0x13;           // control-signal register
inline constexpr uint8_t kCntrlCapture = 0x14;    // control-signal capture
inline constexpr uint8_t kCntrlRelease = 0x15;    // release: the CPU runs
inline constexpr uint8_t kExtraReset = 0x19;      // the extra reset sequence of some devices
inline constexpr uint8_t kFuses = 0x29;           // the fuse bits (8-bit capture)
inline constexpr uint8_t kDataBus = 0x41;         // data bus: a word fed to the CPU
inline constexpr uint8_t kDataBusCapture = 0x42;  // data bus capture
inline constexpr uint8_t kPsaData = 0x44;         // PSA over the words the CPU fetches
inline constexpr uint8_t kPsaShiftOut = 0x46;     // PSA result
inline constexpr uint8_t kAddressLow = 0x82;      // address register, low byte
inline constexpr uint8_t kAddress = 0x83;         // address register
inline constexpr uint8_t kAddressCapture = 0x84;  // address bus capture (the PC at a fetch)
inline constexpr uint8_t kDataToAddress = 0x85;   // data at the address register

// What the instruction register captures: the JTAG identifier of the part.
inline constexpr uint8_t kJtagId = 0x89;

// ---- control-signal register bits
inline constexpr uint16_t kRead = 0x0001;            // R/W: the access reads
inline constexpr uint16_t kHaltJtag = 0x0008;        // the CPU is held for JTAG memory access
inline constexpr uint16_t kByte = 0x0010;            // the access is a byte access
inline constexpr uint16_t kTce1 = 0x0400;            // the JTAG port takes the CPU
inline constexpr uint16_t kPor = 0x0800;             // power-on reset asserted
inline constexpr uint16_t kReleaseLowByte = 0x1000;  // the CPU takes fed words as instructions
inline constexpr uint16_t kTagFuncSat = 0x2000;

// The words the driver writes with kCntrl.
inline constexpr uint16_t kReadReleased = kTagFuncSat | kTce1 | kRead;                 // 0x2401
inline constexpr uint16_t kWriteHeld = kTagFuncSat | kTce1 | kHaltJtag;                // 0x2408
inline constexpr uint16_t kReadHeld = kWriteHeld | kRead;                              // 0x2409
inline constexpr uint16_t kByteWriteHeld = kWriteHeld | kByte;                         // 0x2418
inline constexpr uint16_t kByteReadHeld = kByteWriteHeld | kRead;                      // 0x2419
inline constexpr uint16_t kResetAsserted = kReadReleased | kPor;                       // 0x2C01
inline constexpr uint16_t kTakeOver = kTagFuncSat | kReleaseLowByte | kTce1;           // 0x3400
// ... with kCntrlLow and kCntrlHigh, one byte of them.
inline constexpr uint8_t kLowReadReleased = uint8_t(kReadReleased);                    // 0x01
inline constexpr uint8_t kLowWriteHeld = uint8_t(kWriteHeld);                          // 0x08
inline constexpr uint8_t kLowReadHeld = uint8_t(kReadHeld);                            // 0x09
inline constexpr uint8_t kHighFeeding = uint8_t(kTakeOver >> 8);                       // 0x34
inline constexpr uint8_t kHighNormal = uint8_t(kReadReleased >> 8);                    // 0x24

// ---- bits of a kCntrlCapture
inline constexpr uint16_t kJtagControls = 0x0200;  // the JTAG port controls the CPU
inline constexpr uint16_t kAtFetch = 0x0080;       // the CPU is at an instruction fetch
inline constexpr uint16_t kCpuWasOff = 0x0020;     // the CPU was in low-power mode
inline constexpr uint16_t kTclkEdge = 0x0002;      // decides the TCLK edge when taking a running CPU

// ---- the EEM's registers, addressed through kEemData (an odd address reads the even one back)
// Trigger block n (memory-bus triggers): its registers at 8n and these offsets.
inline constexpr int kEemTriggerValue = 0;        // the address or value compared
inline constexpr int kEemTriggerControl = 2;      // what is compared, and how
inline constexpr int kEemTriggerMask = 4;         // bits left out of the comparison
inline constexpr int kEemTriggerCombination = 6;  // the triggers that must fire together
constexpr int eemTrigger(int n, int offset) { return 8 * n + offset; }
// Register-trigger block r (CPU register writes), laid out alike.
constexpr int eemRegisterTrigger(int r, int offset) { return 0x40 + 8 * r + offset; }
inline constexpr int kEemBreakReaction = 0x80;    // bit n: combination n halts the CPU
inline constexpr int kEemGeneralControl = 0x82;
inline constexpr int kEemGeneralClock = 0x88;     // the clocks of the stopped CPU
inline constexpr int kEemModuleClock = 0x8A;      // the modules' clocks while stopped
inline constexpr int kEemStorageReaction = 0x98;  // bit n: combination n acts on the state storage
inline constexpr int kEemStorageIndex = 0x9A;     // entry * 4, bit 0: its value rather than its address
inline constexpr int kEemStorageStatus = 0x9B;    // read: bits 10-13 the entries written
inline constexpr int kEemStorageData = 0x9D;      // read: the entry kEemStorageIndex selects
inline constexpr int kEemStorageControl = 0x9E;
inline constexpr int kEemStorageEntries = 8;
inline constexpr int kEemRegisterEnd = 0xA0;  // the addresses end below
inline constexpr int kEemRead = 1;            // added to a register's address: read it back

// A trigger's control word: the access compared (bits 0-2, 5), the comparison (bits 3-4).
inline constexpr uint16_t kEemOnFetch = 0x0000;
inline constexpr uint16_t kEemOnRead = 0x0024;
inline constexpr uint16_t kEemOnWrite = 0x0026;
inline constexpr uint16_t kEemOnDataBus = 0x0001;    // the value is the data moved, not the address
inline constexpr uint16_t kEemAccessMask = 0x0027;
inline constexpr uint16_t kEemEqual = 0x0000;
inline constexpr uint16_t kEemAtLeast = 0x0008;
inline constexpr uint16_t kEemAtMost = 0x0010;
inline constexpr uint16_t kEemNotEqual = 0x0018;
inline constexpr uint16_t kEemComparisonMask = 0x0018;
// A register trigger's control word names the register in bits 8-11.
constexpr int eemRegisterField(unsigned reg) { return int(reg & 0xF) << 8; }
constexpr unsigned eemRegisterOf(uint16_t control) { return (control >> 8) & 0xF; }
// A combination's bits: trigger n, and register trigger r.
constexpr int eemTriggerBit(int n) { return 1 << n; }
constexpr int eemRegisterTriggerBit(int r) { return 0x100 << r; }
// Whether a value holds against the trigger's under the control word's comparison.
constexpr bool eemCompares(uint16_t control, uint32_t value, uint32_t against)
{
    switch (control & kEemComparisonMask) {
    case kEemEqual: return value == against;
    case kEemAtLeast: return value >= against;
    case kEemAtMost: return value <= against;
    default: return value != against;
    }
}

// Bits of kEemGeneralControl.
inline constexpr uint16_t kEemEnabled = 0x0001;          // triggers act
inline constexpr uint16_t kEemClearStop = 0x0002;        // written with kEemEnabled: the halt is over
inline constexpr uint16_t kEemEmulationClock = 0x0004;
inline constexpr uint16_t kEemEmulationFeatures = 0x0008;
inline constexpr uint16_t kEemHalted = 0x0080;           // a trigger halted the CPU; writes only clear it

// Bits of kEemStorageControl.
inline constexpr uint16_t kEemStorageEnabled = 0x0001;
inline constexpr uint16_t kEemStorageModeMask = 0x0006;     // what is stored
inline constexpr uint16_t kEemStorageOneShot = 0x0008;      // stops when full instead of wrapping
inline constexpr uint16_t kEemStorageStartOnTrigger = 0x0010;
inline constexpr uint16_t kEemStorageStopOnTrigger = 0x0020;
inline constexpr uint16_t kEemStorageReset = 0x0040;        // empties the storage
inline constexpr uint16_t kEemStorageWritten = 0x0100;      // read: something was stored
inline constexpr uint16_t kEemStorageWrapped = 0x0200;      // read: the oldest entries were overwritten
// What the storage keeps (kEemStorageModeMask).
inline constexpr uint16_t kEemStoreOnTriggers = 0x0000;
inline constexpr uint16_t kEemStoreInstructions = 0x0002;
inline constexpr uint16_t kEemStoreCycles = 0x0006;

// An instruction in the bit order the adapters' firmware shifts (most significant first), where the
// TAP takes the least significant first.
constexpr uint8_t reversedBits(uint8_t v)
{
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (v & (1u << i))
            r = uint8_t(r | (0x80u >> i));
    return r;
}

// One step of the PSA over the words the CPU fetches: the signature so far, then the next word.
constexpr uint16_t psaStep(uint16_t psa, uint16_t word)
{
    const uint16_t shifted = (psa & 0x8000) ? uint16_t(((psa ^ 0x0805) << 1) | 1) : uint16_t(psa << 1);
    return uint16_t(shifted ^ word);
}

}  // namespace msp430_jtag
