#pragma once
// The debugger the IDE creates for MSP430 targets: the KVAX debugger with what depends on the
// processor. It disassembles for the views and the step logic, finds where a step must stop,
// unwinds the call stack from stack memory (each frame with the registers its callee saved), lists
// the CPU registers with the status register's flags, sets the global interrupt enable, numbers
// registers for the evaluator and, on the own JTAG targets, counts a debug I/O request only while
// the program waits for it in its catch loop.
#include <cstdint>
#include <vector>

#include "debugger/kvaxdebugger.h"
#include "objformat/msp430/msp430_isa.h"

class MSP430Registers;

class MSP430Debugger : public KVAXDebugger {
    Q_OBJECT
public:
    MSP430Debugger();
    ~MSP430Debugger() override;

    int reservedCount() const { return 3; }
    bool canChangeInterruptsEnabled() override;
    void setInterruptsEnabled(bool on) override;
    bool interruptsEnabled() override;
    QStringList registerGroups() override { return {QStringLiteral("CPU Registers")}; }
    void listRegisters(int group, DebugFrame* frame, int reserved, VariableListBuilder* builder) override;
    QStringList memorySpaceNames() override { return spaceNames; }

    void setCallStack(DebugFrame* top) override;
    unsigned nextStopAddress(TargetRegisterInterface* registers, bool stepOverCalls, unsigned start,
                             unsigned length) override;
    TargetRegisterInterface* registersAt(unsigned pc) override;
    TargetRegisterInterface* newRegisters(int argument) override;
    TargetMemoryInterface* memoryOfSpace(const QString& space) override;
    int debugRequestPending(unsigned controlWordAddress) override;
    bool requestsOnlyWhenStopped() override { return false; }
    const char* disassemble(unsigned address, int* length, bool* hasTarget, unsigned* target) override;

    int registerNumber(const QString& name) override;
    QString registerName(int number) override;

private:
    // The step analysis: where control goes from one instruction, and the straight-line scan.
    struct StepState;
    unsigned scanRange(unsigned address, unsigned start, unsigned end);
    uint32_t operandValue(StepState& s, unsigned reg, unsigned mode, bool pushAdjust);
    msp430::Instruction decodeAt(unsigned address);
    // A stack word for the unwinder, through its cache of stack memory.
    uint16_t stackWord(uint32_t address);
    bool extendedCpu() const;

    QStringList spaceNames;
    struct {
        std::vector<uint8_t> bytes;
        uint32_t base = 0;
        uint32_t size = 0;
    } unwindCache;
    // The last disassembled line: hex columns, then the instruction text from kTextColumn.
    char line[96];
    int hexColumn = 0;
};
