#pragma once
// The own JTAG driver as one record of operation cells and data cells. The lowest cells are pin
// primitives that only a transport can fill; every cell above them has a generic implementation
// built from the cells below it, always called through the record, so a transport that replaces a
// low cell with an adapter command changes every algorithm built on it. Operations answer 1 for
// success and 0 for failure; only open and the transports' commands set errorText. A link
// failure of a transport is an HException that passes through the operation.
#include <cstdint>

struct Msp430dOps;

// Registers R0-R15 (R0 the PC, R1 SP, R2 SR; R3 is never read or written); low 16 bits used.
struct CPUContext {
    uint32_t r[16] = {};
};

struct Msp430dOps {
    // Pin primitives (cells 0-11).
    int (*open)(Msp430dOps*, const void* where, int option, uint32_t* out);
    int (*close)(Msp430dOps*);
    void (*setTDI)(Msp430dOps*, int level);
    void (*setTMS)(Msp430dOps*, int level);
    void (*setTCK)(Msp430dOps*, int level);
    int (*readTDO)(Msp430dOps*);
    void (*setPower)(Msp430dOps*, int on);
    void (*setRST)(Msp430dOps*, int level);
    void (*setTCLK)(Msp430dOps*, int level);
    int (*getTCLK)(Msp430dOps*);
    void (*pulseTCLK)(Msp430dOps*, int count);
    // Target supply in units of 10 mV; -1 when the transport cannot measure it.
    int (*readVoltage)(Msp430dOps*);
    // TAP (cells 12-19).
    void (*shiftIR)(Msp430dOps*, uint8_t instruction);
    uint8_t (*shiftIRCapture)(Msp430dOps*, uint8_t instruction);
    void (*shiftDR16)(Msp430dOps*, uint16_t value);
    uint16_t (*shiftDR16Capture)(Msp430dOps*, uint16_t value);
    void (*shiftDR8)(Msp430dOps*, uint8_t value);
    uint8_t (*shiftDR8Capture)(Msp430dOps*, uint8_t value);
    void (*resetTAP)(Msp430dOps*);
    int (*isFuseBlown)(Msp430dOps*);
    // Memory (cells 20-25).
    int (*writeWord)(Msp430dOps*, uint16_t address, uint16_t value);
    int (*readWord)(Msp430dOps*, uint16_t address, uint16_t* value);
    int (*writeWords)(Msp430dOps*, uint16_t address, uint16_t count, const uint16_t* words);
    int (*readWords)(Msp430dOps*, uint16_t address, uint16_t count, uint16_t* words);
    int (*writeBytes)(Msp430dOps*, uint16_t address, uint16_t count, const uint8_t* bytes);
    int (*readBytes)(Msp430dOps*, uint16_t address, uint16_t count, uint8_t* bytes);
    // Flash (cells 26-34).
    int (*beginFlashBlockWrite)(Msp430dOps*);
    int (*endFlashBlockWrite)(Msp430dOps*);
    int (*writeFlashBlocks)(Msp430dOps*, uint16_t address, const uint16_t* words, uint16_t blockCount);
    int (*writeFlashWords)(Msp430dOps*, uint16_t address, uint16_t wordCount, const uint16_t* words);
    int (*writeFlash)(Msp430dOps*, uint16_t address, uint16_t wordCount, const uint16_t* words, int useBlockWrite);
    int (*writeFlashBytes)(Msp430dOps*, uint16_t address, uint16_t byteCount, const uint8_t* bytes, int useBlockWrite);
    int (*eraseFlash)(Msp430dOps*, uint16_t fctl1Mode, uint16_t address, int tclkCycles);
    int (*eraseSegment)(Msp430dOps*, uint16_t address);
    int (*massErase)(Msp430dOps*);
    // Verification (cells 35-36): 1 equal, 0 differs; null data checks that the range is erased.
    int (*verifyPSA)(Msp430dOps*, uint16_t address, uint16_t wordCount, const uint16_t* words);
    int (*verifyBytes)(Msp430dOps*, uint16_t address, uint16_t byteCount, const uint8_t* bytes);
    // CPU (cells 37-44).
    int (*haltCPU)(Msp430dOps*);
    int (*releaseCPU)(Msp430dOps*);
    int (*stopTarget)(Msp430dOps*, CPUContext* context, int readAllRegisters, uint16_t* savedWatchdog);
    int (*startTarget)(Msp430dOps*, CPUContext* context, int writeAllRegisters, const uint8_t* savedWatchdog);
    int (*setInstructionFetch)(Msp430dOps*);
    int (*executePOR)(Msp430dOps*, uint16_t* pc, uint16_t* savedWatchdog);
    int (*executeInstructions)(Msp430dOps*, int count, const uint16_t* words);
    int (*writeRegister)(Msp430dOps*, int reg, uint16_t value);
    // EEM and registers (cells 45-49).
    int (*readEEMRegisters)(Msp430dOps*, int address, int count, int* values);
    int (*writeEEMRegisters)(Msp430dOps*, int address, int count, const int* values);
    int (*modifyEEMRegister)(Msp430dOps*, int address, int keepMask, int setBits);
    int (*readRegisters)(Msp430dOps*, CPUContext* context);
    int (*writeRegisters)(Msp430dOps*, const CPUContext* context, uint16_t mask);
    // Adapter (cells 50-52).
    void (*indicateState)(Msp430dOps*, int state);
    void (*setDeviceFlags)(Msp430dOps*, uint16_t flags);
    const char* (*takeError)(Msp430dOps*);

    // Data cells.
    uint32_t deviceFlags = 0;
    const char* errorText = nullptr;
    void* transport = nullptr;
    // stopTarget cleared CPUOFF to take the CPU: the next full register read puts it back in SR.
    // One flag per connection, so two targets never see each other's.
    bool cpuOffCleared = false;
};

// Device flags (set once per connection from the device table).
namespace msp430d_flags {
constexpr uint16_t kSetsPcBeforeAccess = 0x0001;
constexpr uint16_t kNeedsExtraResetSequence = 0x0002;
constexpr uint16_t kControlsClockOnStop = 0x0004;
constexpr uint16_t kStopsViaInstructionFetch = 0x0008;
}  // namespace msp430d_flags

// Clears errorText, fills the pin primitives with a stub that throws HException
// "msp430d function not implemented", every other cell with the generic implementation, and sets
// deviceFlags to 0. Leaves transport alone.
Msp430dOps* initGenericOps(Msp430dOps* ops);

// The PSA a target computes over words (0xFFFF each when words is null) from address - 2.
uint16_t expectedPsa(uint16_t address, uint16_t wordCount, const uint16_t* words);
// The PSA the part itself computes over its memory, clocked through the record's cells (the
// generic verifyPSA compares it with expectedPsa; an adapter's firmware answers it).
uint16_t targetPsa(Msp430dOps* ops, uint16_t address, uint16_t wordCount);
