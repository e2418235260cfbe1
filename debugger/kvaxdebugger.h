#pragma once
// The symbolic debugger of programs in the KVAX object format, over whatever target the main
// window holds: it takes on the program's debug information and debug I/O channel, maps addresses
// to source, interleaved and disassembly lines and back, runs, stops and steps the program,
// notices stops by polling the target from a timer, serves the program's debug I/O requests, sets
// and finds breakpoints, lists variables and evaluates expressions. The processor supplies the
// disassembler, the step analysis, the unwinder and its register sets (MSP430Debugger).
//
// The debugger owns no target: every operation fetches the current one from the host and uses it
// as an HMonitor; without one, the operations do nothing and answer false, 0 or null. The session's
// state (idle or polling a running target) is the debugger's alone; the target only reports.
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>

#include "debugger/kvaxevaluator.h"
#include "debugger/symbolicdebugger.h"
#include "objformat/addressrangemap.h"
#include "targets/hmonitor.h"

class QTimer;
class KVAXSymbol;
class LoadFileInterface;

// A breakpoint the debugger set: its target record (owned) and what a step needs to go on.
class KVAXBreakpoint : public DebuggerBreakpoint {
public:
    KVAXBreakpoint(TargetBreakpoint* target, bool temporary)
        : target(target), temporary(temporary), initialCount(target->count)
    {
    }
    ~KVAXBreakpoint() override { delete target; }
    KVAXBreakpoint(const KVAXBreakpoint&) = delete;
    KVAXBreakpoint& operator=(const KVAXBreakpoint&) = delete;

    int hitCount() const override { return initialCount; }
    // The target counts down in the record itself.
    int currentCount() const override { return target->count; }
    // "0x%x", or "0x%x-0x%x" of the first and last address for a range.
    QString addressText() const override;
    QString startText() const override;
    unsigned length() const override { return target->length; }

    TargetBreakpoint* target;
    bool temporary;
    // Set by a step: the stop continues the step while the program counter stays in the range.
    bool rangeStep = false;
    bool stepOverCalls = false;
    unsigned rangeStart = 0;
    unsigned rangeLength = 0;
    int initialCount;
};

// The lines of a disassembly block and, for each instruction line, its address range.
struct DisassemblyBlock {
    QStringList lines;
    AddressRangeMap lineMap;
};

// The lexer the evaluator parses with, made before the evaluator that is given it.
struct DebuggerLexerHolder {
    std::unique_ptr<ExpressionLexer> ownLexer = std::make_unique<ExpressionLexer>();
};

class KVAXDebugger : public SymbolicDebuggerInterface, private DebuggerLexerHolder, public KVAXExpressionEvaluator {
    Q_OBJECT
public:
    // byteOrder 0: least significant byte first. intSize: bytes of an int and a pointer.
    KVAXDebugger(int byteOrder, int intSize);
    ~KVAXDebugger() override;

    // ---- program, source mapping and disassembly views
    QStringList codeViewNames() override { return {}; }
    QStringList reservedNames() { return {}; }
    bool isCodeAddress(unsigned address) override;
    unsigned addressBefore(unsigned address, unsigned bytes) override;
    unsigned addressAfter(unsigned address, unsigned bytes) override;
    void clearDisassemblyCache() override;
    bool sourceText(debugMode mode, const QString& name, QStringList* lines) override;
    bool locateAddress(debugMode* mode, unsigned address, int reserved, QString* file, QString* function,
                       int* line) override;
    bool locateFrame(debugMode* mode, DebugFrame* frame, int reserved, QString* file, QString* function, int* line,
                     unsigned* pc) override;
    QStringList sourceFiles() override;
    int addressOfLine(debugMode mode, const QString& reserved, const QString& file, int line) override;
    int lineOfAddress(debugMode mode, unsigned address, int reserved, QString* file) override;
    // Takes on the program that was downloaded (null: none) and finds and clears its debug I/O channel.
    void loadProgram(const FilePath& program, LoadFileInterface* loadFile) override;
    QStringList registerNames() override;

    // ---- memory windows
    unsigned bytesAvailable(const QString& space, unsigned address) override;
    void dumpMemory(const QString& space, unsigned address, unsigned size, unsigned width, bool typed,
                    MemoryDump* dump) override;
    unsigned writeMemory(const QString& space, unsigned address, unsigned size, const void* data) override;
    int writeValue(const QString& space, unsigned address, unsigned value, unsigned size) override;
    unsigned readMemory(const QString& space, unsigned address, unsigned size, void* data) override;

    // ---- execution counts and trace, as the target's monitor keeps them
    bool supportsExecutionCounts() override;
    void clearExecutionCounts() override;
    void setCountingOption(bool on) override;
    bool countingOption() override;
    void rewindExecutionCounts() override;
    bool nextExecutionCount(debugMode* mode, int reserved, QString* file, int* line, unsigned* address,
                            QString* function, unsigned* count, unsigned* extra) override;
    int traceModes() override;
    void clearTrace() override;
    void setTraceEnabled(bool on) override;
    bool traceEnabled() override;
    void setTraceWrap(bool wrap) override;
    bool traceWraps() override;
    void setTraceMode(int mode) override;
    int traceMode() override;
    void rewindTrace() override;
    bool nextTraceEntry(debugMode* mode, int reserved, QString* file, int* line, unsigned* address, QString* function,
                        unsigned* cycles, QString* text) override;

    // ---- run control
    int frameCount() override { return (int)callStack.size(); }
    DebugFrame* frameAt(int index) override;
    void showContextAt(unsigned address) override;
    void showRegisterContext(int registers) override;
    void locateRegisters(const QList<unsigned>& values) override;
    void refreshContext() override;
    bool setNextStatement(debugMode mode, const QString* reserved, const QString& file, int line) override;
    void endSession() override;
    void goFrom(unsigned address, int reserved) override;
    void attachToRunningTarget() override;
    void go() override;
    void stop() override;
    bool stepInto(debugMode mode) override;
    bool stepOver(debugMode mode) override;
    bool stepOut(debugMode mode) override;

    // ---- breakpoints
    DebuggerBreakpoint* setDataValuedBreakpoint(const DebugContext* context, const QString& expression, unsigned length,
                                                uint64_t mask, uint64_t value, bool automaticKind, int trigger,
                                                int action, int comparison, int hitCount) override;
    DebuggerBreakpoint* setExpressionBreakpoint(const DebugContext* context, const QString& expression, unsigned length,
                                                bool outsideRange, bool automaticKind, int trigger, int action,
                                                int hitCount, bool useHardware, bool temporary) override;
    DebuggerBreakpoint* setSourceBreakpoint(debugMode mode, const QString& reserved, const QString& file, int line,
                                            bool temporary, bool useHardware, int action, int hitCount) override;
    void deleteBreakpoint(DebuggerBreakpoint* breakpoint) override;
    void chainBreakpoint(DebuggerBreakpoint* breakpoint, DebuggerBreakpoint* from) override;
    bool userBreakpointAtLine(debugMode mode, const QString& reserved, const QString& file, int line,
                              DebuggerBreakpoint** found) override;
    DebuggerBreakpoint* stopBreakpoint() override;
    QString stopExceptionName() override { return QString(); }
    QStringList exceptionCategories() override { return {}; }
    QList<DebuggerExceptionItem> exceptionsOfCategory(int) override { return exceptionItems; }
    bool exceptionCategoryEnabled(int) override { return false; }
    void setExceptionBreakpoint(const QString& name, bool enabled) override;

    // ---- variables and expressions
    void listGlobals(DebugFrame* frame, VariableListBuilder* builder) override;
    void listLocals(DebugFrame* frame, VariableListBuilder* builder) override;
    void listParameters(DebugFrame* frame, VariableListBuilder* builder) override;
    bool evaluate(const DebugContext* context, const QString& expression, DebugValue* result) override;
    bool evaluateInto(const DebugContext* context, const QString& name, const QString& expression,
                      VariableListBuilder* builder) override;
    void assignValue(const DebugContext* context, const QString& expression, const DebugValue& value) override;
    // Lists a symbol under its name from its location in the context frame; false, listing nothing,
    // when it has none.
    bool reportVariable(KVAXSymbol* symbol, VariableListBuilder* builder);

    // ---- what the processor layer supplies
    // Rebuilds the call stack with top as frame 0 (the stack takes it over).
    virtual void setCallStack(DebugFrame* top) = 0;
    // Where a temporary breakpoint stops the program no later than when it leaves [start, start + length).
    virtual unsigned nextStopAddress(TargetRegisterInterface* registers, bool stepOverCalls, unsigned start,
                                     unsigned length) = 0;
    // New register sets (owned by the caller): zero but for the program counter, and empty ones.
    virtual TargetRegisterInterface* registersAt(unsigned pc) = 0;
    virtual TargetRegisterInterface* newRegisters(int argument) = 0;
    virtual TargetMemoryInterface* memoryOfSpace(const QString& space) = 0;
    virtual void debugChannelFound(unsigned controlWordAddress);
    // The request code in the control word; 0 when none.
    virtual int debugRequestPending(unsigned controlWordAddress);
    virtual void acknowledgeDebugRequest(unsigned controlWordAddress);
    // True when requests are looked for only once the target stopped.
    virtual bool requestsOnlyWhenStopped() { return true; }
    // The text of the instruction at the address, its length, and its branch or call target; the
    // text is valid until the next call.
    virtual const char* disassemble(unsigned address, int* length, bool* hasTarget, unsigned* target) = 0;

    // Serves a pending debug I/O request; false when there was none.
    bool serviceDebugRequest(int* request);
    // The target stopped: goes on with a step that has not left its range, or reports the stop.
    void reportStop();

    // ---- helpers of the views, stepping and the processor layer
    bool findSymbolAddress(const QString& name, unsigned* address);
    void fillCodeCache(unsigned address, unsigned size);
    void setCodeCache(unsigned address, unsigned size, const uint8_t* bytes);
    uint16_t readCodeWord(unsigned address);
    bool disassemblyLineOf(unsigned address, QString* name, int* line);
    DisassemblyBlock* blockNamed(const QString& name);
    KVAXBreakpoint* placeExecuteBreakpoint(unsigned address, bool temporary, bool useHardware, int action,
                                           int hitCount);
    void deleteTemporaryBreakpoint(TargetBreakpoint* target);
    KVAXBreakpoint* breakpointForTarget(TargetBreakpoint* target);

    // ---- the evaluator's access to the target
    TargetMemoryInterface* targetMemory(int space) override;

    // The session's state, for menus and tests: polling a running target.
    bool isPolling() const;
    int pollInterval() const;
    bool isStopRequested() const { return stopRequested; }
    bool debugChannelPresent() const { return channelPresent; }
    unsigned controlWord() const { return controlWordAddress; }
    unsigned commWord() const { return commWordAddress; }
    LoadFileInterface* loadedProgram() const { return loadFile; }
    KVAXModuleIndex* moduleIndex() const { return KVAXExpressionEvaluator::program(); }
    int breakpointCountIn(bool data) const { return int((data ? dataBreakpoints : executeBreakpoints).size()); }

public Q_SLOTS:
    void timeout();
    void targetStateChanged(const TargetInterface::TargetState& state);

protected:
    // The current target as a monitor, or null.
    HMonitor* monitor() const;
    TargetInterface* target() const;
    // The memory range of the target's code memory that holds the address, or null.
    const MemoryRange* codeRange(unsigned address) const;

    std::vector<std::unique_ptr<DebugFrame>> callStack;

private:
    using BreakpointMap = std::multimap<uint32_t, KVAXBreakpoint*>;

    // The address of a line in a mode, or false.
    bool lineAddress(debugMode mode, const QString& file, int line, unsigned* address);
    // The line information's name of a source file named in any form (the editor's, the project's,
    // relative or absolute): the name itself when the line information uses it, else the one that
    // stands for the same file on disk, else the name as given.
    QString lineInfoName(const QString& file);
    bool isLineInfoName(const QString& name);
    void forgetSourceNames();
    QString contextSourceName(const QString& file) override { return lineInfoName(file); }
    DisassemblyBlock* buildBlock(unsigned low, unsigned high, const QString& name);
    bool stepRange(debugMode mode, bool stepOverCalls);
    // The record of an expression breakpoint (owned by the caller).
    std::unique_ptr<TargetBreakpoint> expressionRecord(const DebugContext* context, const QString& expression,
                                                       unsigned length, bool automaticKind, int trigger, int action,
                                                       int hitCount);
    // Sets the record on the monitor and files its handle; null when the monitor refuses it.
    KVAXBreakpoint* enter(std::unique_ptr<TargetBreakpoint> record, bool temporary);
    bool setOnMonitor(TargetBreakpoint* record);
    BreakpointMap::iterator findHandle(BreakpointMap& map, const DebuggerBreakpoint* breakpoint);
    // Clears the breakpoint on the monitor, unchains those that waited for it and deletes it.
    void release(BreakpointMap& map, BreakpointMap::iterator it);
    void forgetBreakpoints();
    void startPolling(int interval);
    // The next poll comes at once when the target has already stopped.
    void lookSoonWhenStopped();
    void stopPolling();
    // Listing: the program's index with the frame as the evaluation context; null, with the
    // context untouched, without a frame, its registers or a program.
    KVAXModuleIndex* beginListing(DebugFrame* frame);
    void listLocation(const QString& name, const QString& path, MyMarker* marker, VariableListBuilder* builder);
    void listValue(const QString& name, const QString& path, KVAXType* type, MyMarker* marker,
                   VariableListBuilder* builder);
    void listStructure(const QString& name, const QString& path, KVAXType* type, const QString& separator,
                       MyMarker* marker, VariableListBuilder* builder);
    void listArray(const QString& name, const QString& path, KVAXType* type, MyMarker* marker,
                   VariableListBuilder* builder);
    void listPointer(const QString& name, const QString& path, KVAXType* type, MyMarker* marker,
                     VariableListBuilder* builder);
    MyMarker* rowLocation(MyMarker* marker, KVAXType* type);
    DebugValue addressValue(MyMarker* marker, KVAXType* type);
    uint32_t walkStart = 0;  // the cursor where the walk's top buffer starts its object

    QTimer* pollTimer;
    bool stopRequested = false;
    bool channelPresent = false;
    unsigned controlWordAddress = 0;
    unsigned commWordAddress = 0;
    LoadFileInterface* loadFile = nullptr;
    std::map<QString, std::unique_ptr<DisassemblyBlock>> disassemblyBlocks;
    DisassemblyBlock* currentBlock = nullptr;
    QList<DebuggerExceptionItem> exceptionItems;
    struct {
        unsigned base = 0;
        unsigned size = 0;
        std::vector<uint8_t> bytes;
    } codeCache;
    BreakpointMap executeBreakpoints;
    BreakpointMap dataBreakpoints;
    // What one walk over the trace found for each instruction address, by address and mode: a
    // trace of a loop meets its few instructions a million times. Emptied at each rewind.
    struct TracedInstruction {
        bool code = false;  // false: no instruction there, so the entry is a data access
        debugMode mode = Source;
        QString text, file, function;
        int line = 0;
    };
    std::unordered_map<uint64_t, TracedInstruction> tracedInstructions;
    KVAXModuleIndex* tracedIndex = nullptr;
    // The program's source names by the file on disk they stand for, and the answers given, made
    // when first asked for the program taken on.
    std::map<QString, QString> namesByFile;
    std::map<QString, QString> namesAsked;
    bool sourceNamesKnown = false;
};
