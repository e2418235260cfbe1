#pragma once
// A stand-in MSP430 part for the hardware targets' tests: the simulator's execution core running
// as a chosen device of the device table, with flash whose bits only clear until erased (through
// a flash controller clocked by TCLK, or directly as a debug library programs it), a password
// protected watchdog, the embedded emulation module's register file with triggers that halt the
// CPU at a fetch or feed the state storage, and the identification bytes and fuses a part shows.
#include <QObject>
#include <cstdint>
#include <memory>
#include <vector>

#include "objformat/msp430/msp430_peripherals.h"
#include "targets/jtagdriver/msp430jtag.h"

class MSP430Monitor;
class MSP430Peripheral;

// The embedded emulation module as the stand-ins model it: eight triggers, two register-value
// triggers, the break and state-storage reactions and an eight-entry state storage.
class StandInEem {
public:
    explicit StandInEem(int triggers) : triggers(triggers) {}
    // Reads at odd addresses give the read views (0x81 break reaction, 0x99 storage reaction,
    // 0x9B status, 0x9D storage data, 0x9F storage control with status bits).
    uint16_t read(int address) const;
    void write(int address, uint16_t value);

    // Evaluated at an instruction fetch; true when a combination whose break bit is set fires.
    bool fetch(uint32_t address);
    // Evaluated after an instruction for the register-value triggers.
    bool registers(const uint32_t* before, const uint32_t* after);
    void clear();

    static constexpr int kRegisterTriggers = 2;
    int triggers;
    uint16_t reg[msp430_jtag::kEemRegisterEnd] = {};

private:
    bool matches(int n, uint32_t address) const;
    bool react(uint32_t firing, uint32_t address);
    void store(uint32_t address, uint16_t value);

    struct Entry {
        uint16_t address, value;
    };
    Entry storage[msp430_jtag::kEemStorageEntries] = {};
    int written = 0;
    int position = 0;
    bool wrapped = false;
};

class StandInMachine {
public:
    // name: a device-table identification name ("MSP430F149"). Throws HException when the device
    // table cannot be loaded.
    explicit StandInMachine(const char* name);
    ~StandInMachine();
    StandInMachine(const StandInMachine&) = delete;
    StandInMachine& operator=(const StandInMachine&) = delete;

    // Geometry of the part.
    uint32_t ramStart, ramEnd, infoStart, infoEnd, mainStart, mainEnd;
    int triggerCount, emulationLevel;
    bool extended;
    // Identification bytes at 0x0FF0 and the fuse register.
    uint8_t fuses = 0;

    // Back to the part as it was made: memory cleared, flash erased, the EEM and counters cleared,
    // reset.
    void restart();

    // The CPU.
    uint32_t* R();
    void reset();  // power-on: registers cleared, PC from the reset vector
    bool cpuOff() const;
    // One instruction (none while CPUOFF): false when a trigger halted the CPU at this fetch.
    bool step(bool checkTriggers);
    // Up to n instructions; stops on a trigger halt or CPUOFF. The first instruction is spared the
    // trigger check when skipFirst (the CPU was just released there). Returns the instructions run.
    int run(int n, bool checkTriggers, bool skipFirst, bool* halted);
    // Runs the fed words as one instruction at the PC (the memory there is left as it was).
    void executeFed(const uint16_t* words, int count);
    uint64_t instructions = 0;

    // Memory as the bus sees it: peripherals (watchdog, flash controller) below 0x200, flash
    // through the controller; bytes or words.
    uint16_t busRead(uint32_t address, bool byte);
    void busWrite(uint32_t address, uint16_t value, bool byte);
    // One cycle of the flash timing generator.
    void flashClock();
    // Memory without the controller: raw bytes, and flash programmed and erased the way a debug
    // library does it (bits only clear).
    void readRaw(uint32_t address, uint32_t length, uint8_t* data);
    void writeRaw(uint32_t address, uint32_t length, const uint8_t* data);
    void program(uint32_t address, uint32_t length, const uint8_t* data);
    void eraseSegment(uint32_t address);
    void eraseMain(bool withInfo);
    bool isFlash(uint32_t address) const;
    uint32_t segmentStart(uint32_t address) const;
    uint32_t segmentSize(uint32_t address) const;

    StandInEem eem;
    // Flash controller and watchdog state.
    uint16_t fctl1 = msp430::kFctl1Reset, fctl2 = msp430::kFctl2Reset, fctl3 = msp430::kFctl3Reset;
    uint8_t wdtctl = 0;
    int wdtCount = 0;
    int flashBusy = 0;
    int accessViolations = 0;
    int resets = 0;

private:
    class Peripherals;
    struct Pending {
        int kind = 0;  // 0 none, 1 program, 2 erase segment, 3 erase main, 4 erase all
        uint32_t address = 0;
        uint16_t value = 0;
        bool byte = false;
    };
    void startFlash(uint32_t address, uint16_t value, bool byte);
    void finishFlash();
    void watchdogTick(int cycles);
    void puc();

    QObject owner;
    MSP430Monitor* core;
    std::unique_ptr<Peripherals> peripherals;
    Pending pending;
    bool blockStarted = false;
    uint8_t idBytes[16] = {};
    uint8_t partFuses = 0;
};
