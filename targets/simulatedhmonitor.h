#pragma once
// The processor-independent half of the instruction-set simulator: the run loop with stop
// requests, execution, memory-access and register-access breakpoints with counts, data comparisons
// and chains, a bounded trace buffer, execution counts per address, the cycle counter, simulator
// errors that may stop a run, and the optional peripheral script. A processor model supplies the
// two steps: servicing reset and interrupts, and executing one instruction.
#include <QElapsedTimer>
#include <QString>
#include <deque>
#include <memory>
#include <vector>

#include "targets/hmonitor.h"
#include "targets/target_limits.h"
#include "targets/zeroedarray.h"

class PeripheralSimulator;

class SimulatedHMonitor : public HMonitor {
    Q_OBJECT
    // The script runs in the program: only the user's own definitions name it.
    Q_CLASSINFO("localProperties", "peripheralFile")
    Q_PROPERTY(QString peripheralFile READ peripheralFile WRITE setPeripheralFile)
    Q_PROPERTY(bool enablePeripheralFile READ enablePeripheralFile WRITE setEnablePeripheralFile)
    Q_PROPERTY(int traceBufferSize READ traceBufferSize WRITE setTraceBufferSize)
public:
    // Simulator error kinds; kNoError is the kind of a run without error.
    enum ErrorKind {
        kUnsupportedOpcode = 0,
        kReadOutsideMemory = 1,
        kWriteOutsideMemory = 2,
        kUninitialisedRead = 3,
        kMiscError = 4,
        kUnalignedRead = 5,
        kUnalignedWrite = 6,
        kNoError = 7,
    };

    SimulatedHMonitor(QObject* parent, const char* typeName, bool featureFlag);
    ~SimulatedHMonitor() override;

    void connectTarget() override;
    void disconnectTarget() override;
    bool isConnected() const override { return connected; }
    uint64_t cycleCount() const override { return connected ? cycles : 0; }
    const QPixmap* pixmap(bool open) const override;
    bool reset(bool stayStopped) override;
    void go() override;
    void goFrom(uint32_t address, bool freeRun) override;
    void step() override;
    bool waitForStop(int, int, int) override { return false; }

    bool hasStopped() override { return stopRequested; }
    void stop() override
    {
        stopRequested = true;
        attention = true;
    }
    void clearDebugState() override;
    int featureMask() const override { return featureFlag ? 7 : 5; }
    const char* errorKindName(int kind) const override;
    bool stopsOnError(const char* kindName) const override;
    void setStopOnError(const char* kindName, bool stop) override;
    const char* lastError(uint32_t* address) const override;
    int breakpointCount() const override { return int(breakpoints.size()); }
    bool setBreakpoint(TargetBreakpoint* bp) override;
    bool clearBreakpoint(TargetBreakpoint* bp) override;
    TargetBreakpoint* hitBreakpoint() const override { return hit; }
    bool supportsBreakpointChaining() const override { return true; }
    void setTraceEnabled(bool on) override
    {
        tracing = on;
        attention = true;
    }
    bool traceEnabled() const override { return tracing; }
    void clearTrace() override;
    void setTraceWrap(bool wrap) override { traceWrap = wrap; }
    bool traceWraps() const override { return traceWrap; }
    int traceModes() const override;
    void setTraceMode(int mode) override
    {
        traceMode_ = mode;
        attention = true;
    }
    int traceMode() const override { return traceMode_; }
    void rewindTrace() override { traceRead = 0; }
    bool nextTraceEntry(uint32_t* address, uint32_t* value, uint32_t* cycles) override;
    bool supportsExecutionCounts() const override { return true; }
    bool countingOption() const override { return true; }
    void clearExecutionCounts() override;
    void rewindExecutionCounts() override { countRead = 0; }
    bool nextExecutionCount(uint32_t* address, uint32_t* count, uint32_t* extra) override;

    QString peripheralFile() const { return peripheralFile_; }
    void setPeripheralFile(const QString& path) { peripheralFile_ = path; }
    bool enablePeripheralFile() const { return enablePeripheralFile_; }
    void setEnablePeripheralFile(bool on) { enablePeripheralFile_ = on; }
    int traceBufferSize() const { return traceBufferSize_; }
    void setTraceBufferSize(int entries) { traceBufferSize_ = entries; }

    // The processor model's steps.
    virtual void resetProcessor();
    virtual void serviceInterrupts() = 0;
    virtual void executeInstruction() = 0;

    // Used by the processor model.
    void setExecutionCountRange(uint32_t start, uint32_t length);
    void checkMemoryAccess(uint32_t address, int size, uint64_t value, bool isRead);
    void checkRegisterAccess(int reg, int size, uint64_t value, bool isRead);
    void addTraceEntry(uint32_t address, uint32_t value);
    void traceJump()
    {
        if (tracing && (traceMode_ & trace_mode::kJumps))
            addTraceEntry(lastPc, 0);
    }
    void raiseError(int kind, uint32_t location)
    {
        errorKind = kind;
        errorLocation = location;
        errorsRaised |= 1u << (kind & 31);
        attention = true;
    }
    // Something outside the processor model (a peripheral) may have changed anything: the run
    // loop looks at everything again before the next instruction.
    void noteOutsideChange() { attention = true; }
    uint64_t cycleCounter() const { return cycles; }
    // The error kind the current run (or step) raised last; kNoError when none.
    int raisedError() const { return errorKind; }
    // Every kind the current run (or step) raised, bit n for kind n.
    uint32_t raisedErrors() const { return errorsRaised; }
    PeripheralSimulator* peripherals() const { return peripheralSimulator.get(); }

    // Registers whose reads or writes a breakpoint watches (bit n: register n).
    uint32_t registerReadWatch() const { return regReadWatch; }
    uint32_t registerWriteWatch() const { return regWriteWatch; }

protected:
    // The program counter the loop checks and counts; supplied by the processor model.
    virtual uint32_t programCounter() const = 0;
    virtual void setProgramCounter(uint32_t address) = 0;
    // Called whenever the armed breakpoints change, so that the model can renew its filters of
    // watched addresses. The model asks watchedRange for the ranges of one access kind.
    virtual void breakpointsChanged();
    // Every armed memory breakpoint of that kind as [low, high] ranges; all addresses when an
    // inverse one is among them.
    std::vector<std::pair<uint32_t, uint32_t>> watchedRanges(int accessKind) const;
    // The armed execution breakpoints' addresses by bit (bit a % 64 of word a / 64); null while
    // none holds an address.
    const std::vector<uint64_t>* executionBits() const { return execBitsSet ? &execBits : nullptr; }
    // Runs the loop until a stop; a model may override it with the same loop over its own
    // steps (runLoop below) so that they inline.
    virtual void run();
    template <typename Model>
    void runLoop(Model& model);
    // What the run loop checks before each instruction, handed to a model that runs the
    // instructions after the one at hand itself while nothing else needs the loop (its
    // executeRun): the instructions it may run, counted down as it runs them; the execution
    // breakpoints by address, null when none is armed; the execution counts by address over the
    // whole space (the loop hands over no more than one instruction while they cover less).
    struct RunLimits {
        uint32_t left;
        const uint64_t* execBits;
        uint32_t* counts;
    };

    // The GUI gets its pending events at most this often while a run goes on.
    void processEventsNow();

    bool connected = false;
    bool stopRequested = false;
    // Set with whatever the run loop must look at between instructions: a stop, a breakpoint hit or
    // one to resume from, an error, a change of the stop set, the breakpoints, the trace or the counts.
    bool attention = false;
    bool pendingReset = false;
    uint64_t cycles = 0;
    uint32_t lastPc = 0;
    int errorKind = kNoError;
    uint32_t errorLocation = 0;
    uint32_t errorsRaised = 0;

private:
    static constexpr uint32_t kEventCheckInstructions = 1u << 16;
    static constexpr qint64 kEventIntervalMs = 10;

    int kindOfName(const char* name) const;
    void rebuildFilters();
    void checkExecution(uint32_t pc);
    void fire(TargetBreakpoint* bp, uint32_t address, uint32_t value);
    // True when the fired breakpoint stops the run.
    bool handleHit();
    bool compareHolds(const TargetBreakpoint& bp, int size, uint64_t value) const;
    bool stopsOn(int kind) const { return kind >= 0 && kind < 32 && (stopErrors >> kind) & 1; }
    static constexpr uint32_t kExecutionSpace = target_limits::kAddressSpace;

    std::vector<TargetBreakpoint*> breakpoints;
    TargetBreakpoint* hit = nullptr;
    bool resumeAfterHit = false;
    uint32_t hitAddress = 0;
    uint32_t hitValue = 0;
    // Filters over the armed breakpoints: execution addresses by bit, watched registers.
    std::vector<uint64_t> execBits;
    bool execBitsSet = false;  // some bit of execBits is set
    bool execInverse = false;
    bool anyExecution = false;
    bool anyMemoryWatch = false;
    uint32_t regReadWatch = 0;
    uint32_t regWriteWatch = 0;

    bool tracing = false;
    int traceMode_ = 0;
    int traceBufferSize_;
    bool traceWrap = false;
    struct TraceEntry {
        uint32_t address, value, cycles;
    };
    std::deque<TraceEntry> traceEntries;
    size_t traceRead = 0;

    uint32_t countStart = 0;
    uint32_t countLength = 0;
    ZeroedArray<uint32_t> counts;
    uint32_t countRead = 0;

    uint32_t stopErrors = 0;  // bit n: kind n stops a run
    QString errorMessage;     // null when none
    QByteArray errorText;
    uint32_t errorAddress = 0;

    // The loop over the virtual steps, for a model that does not run its own.
    // A model's steps for the run loop: whether it serviced anything (the program counter may
    // have moved), and the instruction at the program counter, giving the program counter after it.
    struct VirtualSteps {
        SimulatedHMonitor& m;
        bool serviceInterrupts()
        {
            m.serviceInterrupts();
            return true;
        }
        uint32_t programCounter() const { return m.programCounter(); }
        uint32_t executeAt(uint32_t)
        {
            m.executeInstruction();
            return m.programCounter();
        }
    };

    bool featureFlag;
    std::unique_ptr<PeripheralSimulator> peripheralSimulator;
    bool enablePeripheralFile_ = false;
    QString peripheralFile_;

    QElapsedTimer eventTimer;
};

// The run loop: before every instruction the model services reset and interrupts, the execution
// breakpoints are checked (except at the instruction the target stopped on) and the instruction is
// traced and counted; after it, the breakpoints its accesses fired and the stop errors. What is rare
// (a stop, a hit, an error) is looked at only when attention says so; the filters the loop reads
// at every instruction it keeps at hand, and reads again whenever attention is raised. A model
// with an executeRun goes on past the instruction at hand with the same checks before each
// instruction, and back to the loop at whatever needs more than those checks.
template <typename Model>
void SimulatedHMonitor::runLoop(Model& model)
{
    struct Filters {
        bool anyExecution, execInverse, traceInstructions;
        const uint64_t* execBits;
        uint32_t* counts;
        uint32_t countStart, countLength;
    } f{};
    auto refresh = [&] {
        f = {anyExecution, execInverse, tracing && (traceMode_ & trace_mode::kInstructions) != 0, execBits.data(),
             counts.get(), countStart, countLength};
    };
    uint32_t slice = kEventCheckInstructions;  // instructions until the events' turn
    attention = true;
    uint32_t pc = model.Model::programCounter();
    for (;;) {
        if (model.Model::serviceInterrupts())
            pc = model.Model::programCounter();
        bool checkExecute = f.anyExecution;
        if (attention) [[unlikely]] {
            if (stopRequested)
                break;
            refresh();
            pc = model.Model::programCounter();
            checkExecute = f.anyExecution;
            if (hit || resumeAfterHit) {
                hit = nullptr;
                resumeAfterHit = false;
                errorMessage = QString();
                checkExecute = false;
            }
        }
        if (checkExecute &&
            (f.execInverse || (pc < kExecutionSpace && ((f.execBits[pc >> 6] >> (pc & 63)) & 1)))) [[unlikely]] {
            checkExecution(pc);
            if (hit && handleHit()) {
                stopRequested = true;
                break;
            }
            refresh();
        }
        lastPc = pc;
        if (f.traceInstructions) [[unlikely]]
            addTraceEntry(pc, 0);
        if (pc - f.countStart < f.countLength)
            ++f.counts[pc - f.countStart];
        if constexpr (requires(RunLimits& l) { model.Model::executeRun(pc, l); }) {
            // Traced instructions and an inverse execution breakpoint want the loop at each one.
            const bool countsAll = f.countStart == 0 && f.countLength == kExecutionSpace;
            const uint32_t allowed = f.traceInstructions || f.execInverse || !countsAll ? 1 : slice;
            RunLimits limits{allowed, f.anyExecution ? f.execBits : nullptr, f.counts};
            pc = model.Model::executeRun(pc, limits);
            slice -= allowed - limits.left;
        } else {
            pc = model.Model::executeAt(pc);
            --slice;
        }
        if (attention) [[unlikely]] {
            if (hit && handleHit())
                stopRequested = true;
            if (errorKind != kNoError && stopsOn(errorKind)) {
                errorMessage = QString::fromLatin1(errorKindName(errorKind));
                errorAddress = errorLocation;
                stopRequested = true;
            }
            if (stopRequested)
                break;
            refresh();
            attention = resumeAfterHit;
        }
        if (slice == 0) [[unlikely]] {
            slice = kEventCheckInstructions;
            if (eventTimer.elapsed() >= kEventIntervalMs) {
                processEventsNow();
                attention = true;  // the events may have changed anything
                pc = model.Model::programCounter();
            }
        }
    }
}
