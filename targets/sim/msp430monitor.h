#pragma once
// The MSP430 instruction-set simulator as a target: the memory map of the simulated device, the
// register set and memory it owns, the sixteen interrupt sources, reset and interrupt service
// before every instruction, and the execution of the MSP430 and MSP430X instruction sets.
// Every register and memory access of an instruction goes through the checked accessors, so
// breakpoints, the trace and the error kinds see exactly the instruction's accesses. While no
// breakpoint watches a register, instructions run from a cache that decodes each address once;
// a write to decoded code, or a read watch over it, drops what was decoded there.
#include <QStringList>
#include <memory>

#include "objformat/msp430/msp430_isa.h"
#include "targets/registers/msp430registers.h"
#include "targets/msp430monitorinterface.h"
#include "targets/sim/msp430memory.h"
#include "targets/simulatedhmonitor.h"

class DeviceTable;

class MSP430Monitor : public SimulatedHMonitor, public MSP430MonitorInterface, private MSP430CodeObserver {
    Q_OBJECT
    Q_PROPERTY(int interruptPollInterval READ interruptPollInterval WRITE setInterruptPollInterval)
public:
    static constexpr const char* kTypeName = "MSP430 Core Simulator";
    static constexpr int kInterruptSources = 16;

    // Acquires the device table; throws HException when it cannot be loaded.
    explicit MSP430Monitor(QObject* parent = nullptr);
    ~MSP430Monitor() override;

    void connectTarget() override;
    void disconnectTarget() override;
    TargetMemoryInterface* memory() override { return memory_.get(); }
    TargetMemoryInterface* dataMemory() override { return memory_.get(); }
    TargetRegisterInterface* registers() override { return registers_.get(); }
    bool matchesDevice(const QString& name) const override { return deviceId == name; }
    int interruptCount() const override { return kInterruptSources; }
    void interruptName(int n, int* vectorIndex, QString* name, QString* description) const override;

    void resetProcessor() override;
    // Before every instruction: a due reset, or an interrupt poll once the interval has passed.
    void serviceInterrupts() override
    {
        if (pendingReset || cycles - lastPollCycles >= uint32_t(pollInterval))
            serviceDue();
    }
    void executeInstruction() override;
    uint32_t programCounter() const override { return registers_ ? registers_->values[0] : 0; }
    void setProgramCounter(uint32_t address) override
    {
        if (registers_)
            registers_->setPc(address & pcMask);
    }

    uint16_t ramStart() const override { return uint16_t(ramLow); }
    uint16_t ramEnd() const override { return uint16_t(ramHigh); }
    uint16_t mainFlashStart() const override { return uint16_t(flashLow); }
    uint32_t mainFlashEnd() const override { return flashHigh; }
    uint16_t infoFlashStart() const override { return uint16_t(infoLow); }
    uint16_t infoFlashEnd() const override { return uint16_t(infoHigh); }
    bool isExtendedCpu() const override;

    // Identification names that select the device on connect in place of the project's device
    // (an empty list restores the project's): stand-in hardware runs this core as a given part.
    void setDeviceNames(const QStringList& names) { deviceNames = names; }

    int interruptPollInterval() const { return pollInterval; }
    void setInterruptPollInterval(int cycles) { pollInterval = cycles; }
    MSP430Memory* simulatedMemory() const { return memory_.get(); }
    MSP430Registers* registerSet() const { return registers_.get(); }

public Q_SLOTS:
    void raiseInterrupt(int n) override;

protected:
    void run() override;
    void breakpointsChanged() override;

public:
    // Operand sizes and decoded operands of the execution core.
    using Width = msp430::Width;
    struct Operand;
    // An instruction decoded once, by its address: its handler and what the handler needs.
    struct Decoded {
        uint16_t handler;     // in the handler table; 0 while nothing is decoded here
        uint8_t length;       // bytes
        uint8_t afterSource;  // bytes up to the end of the source's word
        uint8_t src, dst;     // registers
        uint8_t cycles;
        uint8_t stops;        // an execution breakpoint is armed here: a run of instructions stops
        uint32_t a, b;        // by the operand kinds: a constant, an address or an index
    };
    struct Handlers;

private:
    friend struct Handlers;
    // Checked register and memory accesses.
    uint32_t readRegister(int n)
    {
        const uint32_t v = R[n];
        if (registerReadWatch() & (1u << n))
            checkRegisterAccess(n, 2, v, true);
        return v;
    }
    void writeRegister(int n, uint32_t v)
    {
        R[n] = v;
        if (registerWriteWatch() & (1u << n))
            checkRegisterAccess(n, 2, v, false);
    }
    uint16_t fetch();
    uint32_t readMemory(uint32_t address, Width w);
    void writeMemory(uint32_t address, Width w, uint32_t value);
    // The processor keeps the program counter even.
    void writePc(uint32_t value)
    {
        traceJump();
        writeRegister(0, value & pcMask & ~1u);
    }
    void setFlags(uint32_t flags, uint32_t affected);

    // The instruction at pc decoded into the cache, when its words need no checked fetch.
    const Decoded* decodeAt(uint32_t pc);
    // The same, or when the words need the checked fetch an entry that stands for it (one that
    // stops the run under an execution breakpoint).
    [[gnu::noinline]] const Decoded* decodeOrCheck(uint32_t pc, const uint64_t* execBits);
    void allocateDecoded();
    void codeChanged(uint32_t low) override;
    // Renews the decoded instructions' stops from the execution breakpoints.
    void markStops();
    // Runs the instruction at pc (the program counter), which the run loop checked, then those
    // after it while the limits allow and nothing needs the run loop; returns the program counter.
    uint32_t executeRun(uint32_t pc, RunLimits& limits);
    // Fetches and decodes with every check; returns the cycles.
    int executeChecked();
    // Instruction groups; each returns the cycles it takes.
    // ext is the extension word before the instruction, 0 when there is none.
    int executeFormatI(const msp430::Instruction& i);
    int executeFormatII(const msp430::Instruction& i);
    int executeJump(uint16_t w);
    int executeAddress(const msp430::Instruction& i);
    int executeCalla(const msp430::Instruction& i);
    int executePushPopMultiple(const msp430::Instruction& i);
    int executeRotateMultiple(const msp430::Instruction& i);
    int executeReti();
    int unsupported(uint16_t w);
    // Operand decoding shared by the two formats.
    void sourceOperand(int reg, int mode, Width w, uint32_t extHigh, bool extended, Operand& op);
    void indexedAddress(int reg, uint32_t x, uint32_t indexWordAddress, uint32_t extHigh, bool extended, Operand& op);
    // x(Rn) of an instruction without extension word, from the register's value.
    uint32_t plainIndexed(uint32_t base, uint32_t x) const;
    uint32_t readOperand(const Operand& op, Width w);
    void writeOperand(const Operand& op, Width w, uint32_t value);
    void writeRegisterResult(int reg, uint32_t value);
    void pushCall(uint32_t target);
    void serviceDue();
    int pollInterrupts();
    void enterInterrupt(int n);

    // Memory map (inclusive).
    uint32_t ramLow = 0x200, ramHigh = 0x9FF;
    uint32_t flashLow = 0x1100, flashHigh = 0xFFFF;
    uint32_t infoLow = 0x1000, infoHigh = 0x10FF;
    bool hardwareMultiplier = true;
    int pollInterval;
    uint64_t lastPollCycles = 0;
    uint32_t pendingInterrupts = 0;  // bit n: source n

    std::unique_ptr<MSP430Registers> registers_;
    std::unique_ptr<MSP430Memory> memory_;
    std::unique_ptr<MSP430Peripheral> scriptBus;
    DeviceTable* deviceTable;
    QStringList deviceNames;
    bool extended = false;
    uint32_t pcMask = 0xFFFF;  // 20 bits on an MSP430X core
    uint32_t* R = nullptr;     // the register set's values
    MSP430Memory* mem = nullptr;
    // One entry per word address of the space, zero (nothing decoded) as allocated; pages the
    // program never runs are never touched.
    ZeroedArray<Decoded> decoded;
    bool cacheRuns = false;
    // The execution breakpoints' bits as the stops were marked from them; empty when none were.
    std::vector<uint64_t> markedStops;
};
