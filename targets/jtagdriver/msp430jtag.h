#pragma once
// The MSP430's JTAG port as the driver and the stand-in part both see it: the instruction codes, the
// bits of the control-signal register and the words the driver writes into it, the bits its
// capture reports, the identifier the instruction register captures, and the step of the PSA.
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

// One step of the PSA over the words the CPU fetches: the signature so far, then the next word.
constexpr uint16_t psaStep(uint16_t psa, uint16_t word)
{
    const uint16_t shifted = (psa & 0x8000) ? uint16_t(((psa ^ 0x0805) << 1) | 1) : uint16_t(psa << 1);
    return uint16_t(shifted ^ word);
}

}  // namespace msp430_jtag
