#pragma once
// The script objects through which the IDE's scripts reach the debugger and the breakpoints:
// "Debug" (the value of an expression of the stopped program as script values; run-control methods
// that do nothing here) and "Breakpoint" (source breakpoints and groups of the Breakpoints window),
// with "Script"/"WScript" from targets/builtinscript.h. installIdeScriptObjects puts the IDE's set
// into a context; whoever makes the IDE's contexts calls it.
#include <QString>
#include <vector>

#include "debugger/symbolicdebugger.h"
#include "script/esclass.h"

class ESContext;

// Turns what the debugger lists into one script value: a scalar a number, boolean or string, a
// structure an object of its members with a "length", an array an Array; a character array or a
// non-null character pointer a string.
class DebugScriptVariableListBuilder : public VariableListBuilder {
public:
    // Starts a listing in the context: the stack is emptied.
    void begin(ESContext* context);
    // Ends the listing: the value listed, undefined when nothing was.
    ESValue finish();

    void setContext(const DebugContext*) override {}
    int pointerExpansion(const QString& path, const QString& pointeeType, unsigned address, int* count) override;
    int arrayExpansion(const QString& path, const QString& elementType, int* count) override;
    int structExpansion(const QString&, const QString&) override { return 1; }
    void addValue(const QString& name, const QString& path, const DebugValue& value, const QString& type,
                  MarkerType* location) override;
    Parent beginStruct(const QString& name, const QString& path, const DebugValue& value, const QString& type,
                       MarkerType* location, unsigned size) override;
    void endStruct(Parent) override { endAggregate(); }
    Parent beginArray(const QString& name, const QString& path, const DebugValue& value, const QString& type,
                      MarkerType* location, unsigned size) override;
    void endArray(Parent) override { endAggregate(); }
    void reset() override {}

    ESValue scriptValue(const DebugValue& value);

private:
    struct Frame {
        int count;
        ESValue value;
    };
    void store(const QString& name, const ESValue& value);
    void beginAggregate(const QString& name, ESObject* object);
    void endAggregate();

    ESContext* context = nullptr;
    std::vector<Frame> frames;
};

class DebugScriptObjectClass : public ESClass {
public:
    DebugScriptObjectClass() : ESClass("Object") {}
    // Makes the global object "Debug" with its methods.
    void install(ESContext* context);
    void call(ESContext* c, ESObject* f, ESObject* thisObject, int n, ESValue* args) override;
    // With new, a method builds an object of its first argument, as Object() does.
    ESObject* construct(ESContext* c, ESObject* f, int n, ESValue* args) override;

    // The value of the expression in the stopped program; undefined when it does not parse or
    // lists nothing.
    ESValue evaluate(ESContext* c, const QString& expression);

private:
    DebugScriptVariableListBuilder builder;
};

// Works on the process's Breakpoints window; without one every method does nothing.
class BreakpointWindowScriptObjectClass : public ESClass {
public:
    BreakpointWindowScriptObjectClass() : ESClass("Object") {}
    void install(ESContext* context);
    void call(ESContext* c, ESObject* f, ESObject* thisObject, int n, ESValue* args) override;
};

// The installers; the classes behind them live as long as the process.
void installDebugScriptClass(ESContext* context);
void installBreakpointScriptClass(ESContext* context);
// The IDE's objects in their order: "Script" and "WScript" without arguments, "Breakpoint",
// "Debug".
void installIdeScriptObjects(ESContext* context);
