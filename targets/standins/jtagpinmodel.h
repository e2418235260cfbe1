#pragma once
// The JTAG port of a stand-in part, pin by pin: the TAP state machine, the instruction and data
// registers an MSP430 selects with it, TCLK on TDI in Run-Test/Idle clocking the CPU under JTAG
// control and the flash timing generator, instruction feeding through the data bus, memory
// access through the address and data registers, PSA, the EEM data exchange and the fuse. A
// released CPU runs one instruction per pin operation.
#include <cstdint>

#include "targets/jtagdriver/msp430jtag.h"
#include "targets/standins/standinmachine.h"

struct Msp430dOps;

class JtagPinModel {
public:
    // Assigning a new model to an existing one powers its pins up afresh.
    explicit JtagPinModel(StandInMachine& machine) : m(&machine) {}

    void setTDI(int level);
    void setTMS(int level);
    void setTCK(int level);
    int readTDO();
    void setPower(int on);
    void setRST(int level);
    void setTCLK(int level) { setTDI(level); }
    int getTCLK();
    void pulseTCLK(int count);
    int readVoltage() const { return powered ? 330 : 0; }

    StandInMachine& machine() { return *m; }
    // Pin operations since construction (each call of a primitive above; a TCLK pulse counts two).
    uint64_t operations = 0;
    // Bounds for streams that would run for ever (a fuzzer's): after operationLimit operations
    // the part is gone (its pins do nothing, TDO reads low); a released CPU runs at most stepLimit
    // instructions.
    uint64_t operationLimit = UINT64_MAX;
    uint64_t stepLimit = UINT64_MAX;
    uint64_t steps = 0;
    bool exhausted() const { return operations >= operationLimit; }
    // A gone part's pins answer for deadLimit more operations; the next throws Gone, which ends
    // the command in progress for a caller that takes it (the loopback adapters do). The rest of
    // a long command against dead pins would cost a fuzzer most of its time and show nothing new.
    struct Gone {};
    uint64_t deadLimit = UINT64_MAX;
    uint64_t deadOperations = 0;
    // The fuse is blown: every data register is a one-bit bypass.
    bool fuseBlown = false;
    // The part does not answer at all (no power, no cable): TDO stays high.
    bool silent = false;
    bool jtagControls() const { return tce; }
    bool running() const { return !tce && !halted(); }
    bool halted() const { return (m->eem.reg[msp430_jtag::kEemGeneralControl] & msp430_jtag::kEemHalted) != 0; }
    int powerCycles = 0;
    int resetPulses = 0;

private:
    enum State {
        TestLogicReset,
        RunTestIdle,
        SelectDR,
        CaptureDR,
        ShiftDR,
        Exit1DR,
        PauseDR,
        Exit2DR,
        UpdateDR,
        SelectIR,
        CaptureIR,
        ShiftIR,
        Exit1IR,
        PauseIR,
        Exit2IR,
        UpdateIR
    };
    // Counts one operation and lets a released CPU run; false when the part no longer answers.
    bool operation();
    void rising();
    void captureDR();
    void updateDR();
    void updateIR();
    void tclkRising();
    int drWidth() const;
    uint16_t controlCapture() const;
    void writeControl(uint16_t value);
    bool held() const { return (cntrl & msp430_jtag::kHaltJtag) && !(cntrl & msp430_jtag::kReleaseLowByte); }

    StandInMachine* m;
    State state = RunTestIdle;
    int tdi = 0, tms = 0, tck = 0, tdo = 0;
    uint8_t ir = 0xFF, irShift = 0;
    uint32_t drShift = 0;
    int drBits = 0;
    uint16_t cntrl = msp430_jtag::kReadReleased;
    bool tce = false;
    bool powered = true;
    int rst = 1;
    bool atFetch = true;
    uint16_t mab = 0, mdb = 0, dataBus = 0;
    bool fedPending = false;
    uint16_t fedWord = 0;
    uint16_t instruction[4] = {};
    int instructionLength = 0, instructionFed = 0;
    // EEM data exchange: the address of a pending access (-1: none), and whether it reads.
    int eemAddress = -1;
    bool eemRead = false;
    uint16_t psa = 0, psaAddress = 0;
    bool porAsserted = false;
    bool firstAfterRelease = false;
};

// Fills a record with the generic algorithms over the model's pins (cells 0-11).
Msp430dOps* initPinModelOps(Msp430dOps* ops, JtagPinModel* model);
