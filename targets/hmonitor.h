#pragma once
// The base of every target the symbolic debugger drives: the simulator and the JTAG targets. It adds
// to the target interface what the debugger needs beyond connect, reset and run: downloading a KVAX
// executable section by section, stop and poll, target breakpoints, simulator errors, the trace
// buffer and execution counts. Targets without a feature keep the neutral defaults.
#include <cstdint>

#include "targets/targetinterface.h"

class KVAXModule;
class KVAXSection;

// Marks targets that load KVAX executables.
class KVAXTargetInterface {
public:
    virtual ~KVAXTargetInterface() = default;
};

// A breakpoint record that the debugger owns and lends to the target.
struct TargetBreakpoint {
    enum AccessKind { Execute = 0, Read = 1, Write = 2 };
    enum Action { Stop = 0, Trace = 1, TraceOn = 2, TraceOff = 3 };
    enum Comparison { Equal = 0, NotEqual = 1, LessOrEqual = 2, GreaterOrEqual = 3 };

    uint8_t armed = 1;
    uint32_t address = 0;  // for a register breakpoint the register number
    uint8_t isRegister = 0;
    uint32_t length = 1;  // bytes covered from address
    int accessKind = Execute;
    // 0: every hit fires; n: the n-th hit fires, and every hit after it.
    int count = 0;
    uint8_t inverse = 0;  // fires outside the range
    uint8_t dataCompare = 0;
    uint8_t useHardware = 0;
    uint64_t mask = 0;  // set bits are not compared
    uint64_t value = 0;
    TargetBreakpoint* chainedAfter = nullptr;  // its firing arms this one
    int action = Stop;
    int comparison = Equal;
};

// A breakpoint the target cannot place; the message says why and the target programmed nothing.
struct TargetBreakpointFailure {
    QString message;
};

// Trace modes, also a bit set.
namespace trace_mode {
constexpr int kInstructions = 1;
constexpr int kJumps = 2;
constexpr int kBreakpoints = 4;
constexpr int kCycles = 8;
}  // namespace trace_mode

class HMonitor : public TargetInterface, public KVAXTargetInterface {
    Q_OBJECT
public:
    HMonitor(int capabilities, QObject* parent, const char* typeName);

    // Writes every loaded section of the executable; a failing write ends it with the error
    // line in the log.
    virtual void downloadExecutable(KVAXModule* executable);
    virtual bool hasStopped() = 0;
    virtual void stop() = 0;
    virtual void clearDebugState() = 0;
    virtual int featureMask() const { return 0; }
    virtual const char* errorKindName(int) const { return nullptr; }
    virtual bool stopsOnError(const char*) const { return false; }
    virtual void setStopOnError(const char*, bool) {}
    // The text of the error that stopped the target and, through address, where it happened.
    virtual const char* lastError(uint32_t* address) const;
    virtual int breakpointCount() const { return 0; }
    virtual bool setBreakpoint(TargetBreakpoint*) { return false; }
    virtual bool clearBreakpoint(TargetBreakpoint*) { return false; }
    virtual TargetBreakpoint* hitBreakpoint() const { return nullptr; }
    virtual bool supportsBreakpointChaining() const { return false; }
    virtual void setTraceEnabled(bool) {}
    virtual bool traceEnabled() const { return false; }
    virtual void clearTrace() {}
    // When the buffer is full, wrap drops the oldest entry; otherwise recording stops.
    virtual void setTraceWrap(bool) {}
    virtual bool traceWraps() const { return false; }
    virtual int traceModes() const { return 0; }
    virtual void setTraceMode(int) {}
    virtual int traceMode() const { return 0; }
    virtual void rewindTrace() {}
    virtual bool nextTraceEntry(uint32_t*, uint32_t*, uint32_t*) { return false; }
    virtual bool supportsExecutionCounts() const { return false; }
    virtual void setCountingOption(bool) {}
    virtual bool countingOption() const { return false; }
    virtual void clearExecutionCounts() {}
    virtual void rewindExecutionCounts() {}
    virtual bool nextExecutionCount(uint32_t*, uint32_t*, uint32_t*) { return false; }

private:
    void programSection(KVAXSection* section);
};
