#pragma once
// The debugger as the IDE's windows and main window see it during a debug session: it loads the
// program's debug information, runs, stops and steps the target, sets and deletes breakpoints, maps
// addresses to lines and back, builds the call stack, lists variables and registers, evaluates
// expressions and reads and writes target memory. One object lives as long as the IDE.
//
// File names passed in are compared in their canonical form (toCanonicalPath: "\" taken as "/", the
// case kept, for Linux file names are case-sensitive). Inspection is meaningful only while the program is stopped; the debugger does not
// check that itself. Without a program every operation gives its empty answer.
#include <cstdint>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "core/qt/path.h"
#include "debugger/debugtarget.h"
#include "debugger/debugvalue.h"

class LoadFileInterface;

// One frame of the call stack; frame 0 is the innermost (the stopped program counter).
struct DebugFrame {
    DebugFrame(TargetRegisterInterface* registers, bool live) : registers(registers), live(live) {}
    // A copy the debugger made goes with the frame; the target's own set stays the target's.
    ~DebugFrame()
    {
        if (!live)
            delete registers;
    }
    DebugFrame(const DebugFrame&) = delete;
    DebugFrame& operator=(const DebugFrame&) = delete;

    TargetRegisterInterface* registers;
    bool live;
};

// Where a window asks from: the frame and the editor position whose scope names are looked up in.
struct DebugContext {
    DebugFrame* frame = nullptr;
    QString file;
    int line = 0;  // 1-based; 0 or less when unknown
};

// A breakpoint the debugger set and owns; callers keep the pointer only as a handle.
class DebuggerBreakpoint {
public:
    virtual ~DebuggerBreakpoint() = default;
    // The hit at which the target first stops, as it was set (0: every hit): a count of 3 stops
    // at the third pass, and at every pass after it.
    virtual int hitCount() const = 0;
    // What is left of that count: one less at each hit until the stopping one, 0 from then on.
    virtual int currentCount() const = 0;
    // The address, or the range of a breakpoint over several addresses.
    virtual QString addressText() const = 0;
    virtual QString startText() const = 0;
    virtual unsigned length() const = 0;
};

// A breakpoint that cannot be placed.
class DebuggerBreakpointFailure {
public:
    explicit DebuggerBreakpointFailure(const QString& message) : message(message) {}
    QString message;
};

// One choice of an exception category.
struct DebuggerExceptionItem {
    QString name;
    bool enabled = false;
};

// What the variable windows receive: a tree of named rows. A row's path is the expression text that
// names it, which the window evaluates again to re-read or edit it; its location, when it has one, is
// valid until the debugger evaluates again. The expansion questions answer 0 collapsed, 1 expanded,
// 2 expanded as *count elements, 3 as a character string.
class VariableListBuilder {
public:
    using Parent = void*;
    virtual ~VariableListBuilder() = default;
    virtual void setContext(const DebugContext* context) = 0;
    virtual int pointerExpansion(const QString& path, const QString& pointeeTypeName, unsigned pointerValue,
                                 int* count) = 0;
    virtual int arrayExpansion(const QString& path, const QString& typeName, int* count) = 0;
    virtual int structExpansion(const QString& path, const QString& typeName) = 0;
    virtual void addValue(const QString& name, const QString& path, const DebugValue& value, const QString& typeName,
                          MarkerType* location) = 0;
    // Both answer the previous parent, to be handed back to the matching end.
    virtual Parent beginStruct(const QString& name, const QString& path, const DebugValue& value,
                               const QString& typeName, MarkerType* location, unsigned size) = 0;
    virtual void endStruct(Parent previous) = 0;
    virtual Parent beginArray(const QString& name, const QString& path, const DebugValue& value,
                              const QString& typeName, MarkerType* location, unsigned size) = 0;
    virtual void endArray(Parent previous) = 0;
    virtual void reset() = 0;
};

// What the memory windows receive.
class MemoryDump {
public:
    virtual ~MemoryDump() = default;
    virtual void beginDump(unsigned address, int addressDigits, unsigned width, unsigned count) = 0;
    virtual void dumpValue(unsigned address, unsigned value) = 0;
};

class SymbolicDebuggerInterface : public QObject {
    Q_OBJECT
public:
    // How code is shown and what a file and a line are: a source file's line; a line of a source
    // file's interleaved text; a line of a disassembly block named like "0x1f00-0x2000".
    enum debugMode : int32_t { Source = 0, Interleaved = 1, Disassembly = 2 };

    SymbolicDebuggerInterface();
    ~SymbolicDebuggerInterface() override;

    // Call stack and code view.
    virtual int frameCount() = 0;
    // Null for -1 or beyond the last frame.
    virtual DebugFrame* frameAt(int index) = 0;
    virtual QStringList codeViewNames() = 0;
    // "0x%x-0x%x" of the two addresses, then " " and the suffix unless it is null.
    virtual QString rangeText(unsigned low, unsigned high, const QString& suffix = QString());
    // Reads the two addresses of such a text (each left alone when it cannot be read) and answers the
    // text after the first blank (empty without one).
    virtual QString parseRangeText(const QString& text, unsigned* low, unsigned* high);
    virtual bool isCodeAddress(unsigned address);
    // Clamped: 0 when the subtraction underflows, 0xFFFFFFFF when the addition overflows.
    virtual unsigned addressBefore(unsigned address, unsigned bytes);
    virtual unsigned addressAfter(unsigned address, unsigned bytes);
    virtual void clearDisassemblyCache() = 0;
    // The names of the ways a range can be disassembled, the text after a range text's blank; the
    // MSP430 has one way, and no name for it.
    virtual QStringList disassemblyModes() { return {}; }
    virtual bool sourceText(debugMode mode, const QString& name, QStringList* lines) = 0;
    virtual void showContextAt(unsigned address) = 0;
    virtual void showRegisterContext(int registers) = 0;
    // Views the program as at these register values, in registerNames order (values left out keep
    // the target's): the call stack is unwound from them; the target's registers stay as they are.
    virtual void locateRegisters(const QList<unsigned>& values) { Q_UNUSED(values); }
    virtual void refreshContext() = 0;
    virtual bool locateAddress(debugMode* mode, unsigned address, int reserved, QString* file, QString* function,
                               int* line) = 0;
    virtual bool locateFrame(debugMode* mode, DebugFrame* frame, int reserved, QString* file, QString* function,
                             int* line, unsigned* pc) = 0;
    virtual bool setNextStatement(debugMode mode, const QString* reserved, const QString& file, int line) = 0;
    virtual QStringList sourceFiles() = 0;
    virtual void endSession() = 0;

    // Breakpoints: failures to place one are DebuggerBreakpointFailure.
    virtual DebuggerBreakpoint* setDataValuedBreakpoint(const DebugContext* context, const QString& expression,
                                                        unsigned length, uint64_t mask, uint64_t value,
                                                        bool automaticKind, int trigger, int action, int comparison,
                                                        int hitCount) = 0;
    virtual DebuggerBreakpoint* setExpressionBreakpoint(const DebugContext* context, const QString& expression,
                                                        unsigned length, bool outsideRange, bool automaticKind,
                                                        int trigger, int action, int hitCount, bool useHardware,
                                                        bool temporary) = 0;
    virtual DebuggerBreakpoint* setSourceBreakpoint(debugMode mode, const QString& reserved, const QString& file,
                                                    int line, bool temporary, bool useHardware, int action,
                                                    int hitCount) = 0;
    virtual void deleteBreakpoint(DebuggerBreakpoint* breakpoint) = 0;
    virtual void chainBreakpoint(DebuggerBreakpoint* breakpoint, DebuggerBreakpoint* from) = 0;
    virtual bool userBreakpointAtLine(debugMode mode, const QString& reserved, const QString& file, int line,
                                      DebuggerBreakpoint** found) = 0;
    // -1 when the line has no code.
    virtual int addressOfLine(debugMode mode, const QString& reserved, const QString& file, int line) = 0;
    virtual int lineOfAddress(debugMode mode, unsigned address, int reserved, QString* file) = 0;
    virtual DebuggerBreakpoint* stopBreakpoint() = 0;
    virtual QString stopExceptionName() = 0;

    // Execution counts and trace, forwarded to the target's monitor; without one nothing is there.
    virtual bool supportsExecutionCounts() { return false; }
    virtual void clearExecutionCounts() {}
    virtual void setCountingOption(bool) {}
    virtual bool countingOption() { return false; }
    virtual void rewindExecutionCounts() {}
    virtual bool nextExecutionCount(debugMode* mode, int reserved, QString* file, int* line, unsigned* address,
                                    QString* function, unsigned* count, unsigned* extra);
    virtual int traceModes() { return 0; }
    virtual void clearTrace() {}
    virtual void setTraceEnabled(bool) {}
    virtual bool traceEnabled() { return false; }
    virtual void setTraceWrap(bool) {}
    virtual bool traceWraps() { return false; }
    virtual void setTraceMode(int) {}
    virtual int traceMode() { return 0; }
    virtual void rewindTrace() {}
    virtual bool nextTraceEntry(debugMode* mode, int reserved, QString* file, int* line, unsigned* address,
                                QString* function, unsigned* cycles, QString* text);
    // Whether setInterruptsEnabled can change the processor's interrupt enable now.
    virtual bool canChangeInterruptsEnabled() { return false; }
    virtual void setInterruptsEnabled(bool enabled) = 0;
    virtual bool interruptsEnabled() = 0;

    // Run control.
    virtual void goFrom(unsigned address, int reserved) = 0;
    virtual void attachToRunningTarget() = 0;
    virtual void go() = 0;
    virtual void stop() = 0;
    virtual bool stepInto(debugMode mode) = 0;
    virtual bool stepOver(debugMode mode) = 0;
    virtual bool stepOut(debugMode mode) = 0;

    // Variables, registers and expressions; evaluation errors are ParserException.
    virtual void listGlobals(DebugFrame* frame, VariableListBuilder* builder) = 0;
    virtual void listLocals(DebugFrame* frame, VariableListBuilder* builder) = 0;
    virtual void listParameters(DebugFrame* frame, VariableListBuilder* builder) = 0;
    virtual QStringList registerGroups() = 0;
    virtual void listRegisters(int group, DebugFrame* frame, int reserved, VariableListBuilder* builder) = 0;
    // False when the text does not parse.
    virtual bool evaluate(const DebugContext* context, const QString& expression, DebugValue* result) = 0;
    virtual bool evaluateInto(const DebugContext* context, const QString& name, const QString& expression,
                              VariableListBuilder* builder) = 0;
    virtual void assignValue(const DebugContext* context, const QString& expression, const DebugValue& value) = 0;

    // Memory.
    virtual QStringList memorySpaceNames() = 0;
    virtual unsigned bytesAvailable(const QString& space, unsigned address) = 0;
    virtual void dumpMemory(const QString& space, unsigned address, unsigned size, unsigned width, bool typed,
                            MemoryDump* dump) = 0;
    virtual unsigned writeMemory(const QString& space, unsigned address, unsigned size, const void* data) = 0;
    virtual int writeValue(const QString& space, unsigned address, unsigned value, unsigned size) = 0;
    virtual unsigned readMemory(const QString& space, unsigned address, unsigned size, void* data) = 0;

    // Program and miscellaneous.
    virtual void loadProgram(const FilePath& program, LoadFileInterface* loadFile) = 0;
    virtual QStringList exceptionCategories() = 0;
    virtual QList<DebuggerExceptionItem> exceptionsOfCategory(int category) = 0;
    virtual bool exceptionCategoryEnabled(int category) = 0;
    virtual void setExceptionBreakpoint(const QString& name, bool enabled) = 0;
    virtual QStringList registerNames() = 0;

Q_SIGNALS:
    void packageloaded(const char* name);
    void packagedeleted(const char* name);
    void onBreakpoint();
    // The target stopped on an error: its text, the stop address as "0x%04x", and a flag the receiver
    // sets to treat the stop as a breakpoint (left false, the program resumes).
    void onThrow(const char* error, const char* address, bool& stop);
    void debugMessage(const char* text);
    void onConnect();
    void onDisconnect();
    void onExit();
};
