/*
 * Gives scripts the global objects Debug and Breakpoint. Each is filled from a table whose numbers
 * come back in call() as methodNumber and choose the action; arguments arrive in args, and the
 * result goes back in args[0]. Debug.evaluate has the debugger list an expression into a builder,
 * which turns the listing into script values by means of a stack of open objects. The Breakpoint
 * methods act on the Breakpoints window and then have it refresh the marks.
 */
#include "ide/debugui/debugscriptobjects.h"

#include <climits>

#include "core/base/hexception.h"
#include "debugger/parserexception.h"
#include "ide/debugui/breakpointwindow.h"
#include "ide/debugui/debugwindowhost.h"
#include "targets/builtinscript.h"

namespace {

// call() reads args without looking at how many were passed and writes its result to args[0], so
// arguments must be at least 1 and cover every argument the method reads.
struct MethodRow {
    const char* name;
    int arguments;
    int number;
};

// The rows of one object, "<owner>.prototype.<name>".
template <int N>
void defineMethods(ESContext* c, ESObject* object, const char* owner, const MethodRow (&rows)[N], ESClass* cls,
                   bool constructs)
{
    for (const MethodRow& row : rows) {
        // Held in a local because the spec is given only a pointer to its characters, which must
        // stay valid until defineMethod returns.
        const QByteArray qualified = QByteArray(owner) + ".prototype." + row.name;
        ESObject* f = c->defineMethod(object, ESMethodSpec(row.name, qualified.constData(), row.arguments, false, row.number),
                                      c->functionPrototype, cls);
        if (constructs)
            f->constructCode = f->callCode;
    }
}

ESObject* newGlobalObject(ESContext* c, const char* name)
{
    ESObject* object = c->newObject(c->objectPrototype, c->objectClass);
    // DontEnum keeps the name out of a script's for-in loop over the global object.
    c->putProperty(c->global, DontEnum, ESAtom::intern(name), ESValue::makeObject(object));
    return object;
}

enum DebugMethod { Break, Go, Step, StepOut, StepOver, StepTo, Evaluate };
const MethodRow kDebugMethods[] = {
    {"break", 1, Break}, {"go", 1, Go},         {"step", 1, Step},          {"stepout", 1, StepOut},
    {"stepover", 1, StepOver}, {"stepto", 2, StepTo}, {"evaluate", 1, Evaluate},
};

// The order matters: call() takes a line argument for the values up to Disable and rejects numbers
// outside Delete to DisableGroup. A new method that needs a line has to go before SetGroup, and a
// new last one changes the upper bound.
enum BreakpointMethod { Delete = 1, Enable, Disable, SetGroup, DeleteGroup, EnableGroup, DisableGroup };
const MethodRow kBreakpointMethods[] = {
    {"delete", 2, Delete},           {"enable", 2, Enable},           {"disable", 2, Disable},
    {"setgroup", 1, SetGroup},       {"deletegroup", 1, DeleteGroup}, {"enablegroup", 1, EnableGroup},
    {"disablegroup", 1, DisableGroup},
};

// C's "char", and the assembler's "CHAR".
bool isCharacterType(const QString& type) { return type.compare(QLatin1String("char"), Qt::CaseInsensitive) == 0; }

}  // namespace

// ---- DebugScriptVariableListBuilder

void DebugScriptVariableListBuilder::begin(ESContext* c)
{
    // Also drops whatever an earlier or failed listing left behind, so evaluate can call it again
    // to discard a partial result.
    context = c;
    frames.clear();
}

ESValue DebugScriptVariableListBuilder::finish()
{
    // The bottom frame holds the whole result; with nothing listed the script gets undefined.
    const ESValue v = frames.empty() ? ESValue() : frames.front().value;
    frames.clear();
    context = nullptr;
    return v;
}

int DebugScriptVariableListBuilder::pointerExpansion(const QString&, const QString& pointeeType, unsigned address,
                                                     int*)
{
    // The type is compared without regard to case. A null character pointer gets the same answer
    // as a pointer to any other type, 0.
    return isCharacterType(pointeeType) && address != 0 ? 3 : 0;
}

int DebugScriptVariableListBuilder::arrayExpansion(const QString&, const QString& elementType, int*)
{
    return isCharacterType(elementType) ? 3 : 2;
}

// Signed, unsigned and floating values all become script numbers through double, which holds
// integers exactly up to 2 to the power 53. A kind without a case here becomes undefined.
ESValue DebugScriptVariableListBuilder::scriptValue(const DebugValue& value)
{
    switch (value.kind()) {
    case DebugValue::Boolean: return ESValue::makeBoolean(value.toUnsigned() != 0);
    case DebugValue::Signed:
    case DebugValue::Unsigned:
    case DebugValue::Float: return ESValue::makeNumber(value.toDouble());
    case DebugValue::String: return context->newString(value.stringValue());
    default: return ESValue();
    }
}

// Adds a value to the innermost open object, so frames must not be empty. When the result is a
// plain value there is nothing to add to, and the new value is dropped.
void DebugScriptVariableListBuilder::store(const QString& name, const ESValue& value)
{
    Frame& top = frames.back();
    if (!top.value.isObject())
        return;
    ESObject* object = top.value.object;
    // An array ignores the name and uses the running count as index, so three elements land at 0,
    // 1 and 2; a struct uses the member's name. The count rises in both cases and later gives the
    // length.
    if (context->isArray(object))
        context->putIndex(object, uint32_t(top.count), value);
    else
        context->putProperty(object, 0, ESAtom::intern(name), value);
    ++top.count;
}

void DebugScriptVariableListBuilder::addValue(const QString& name, const QString&, const DebugValue& value,
                                              const QString&, MarkerType*)
{
    // The location stays the debugger's (valid until it evaluates again).
    const ESValue v = scriptValue(value);
    // The first value with nothing open is itself the result, as for an expression that yields a
    // plain number.
    if (frames.empty())
        frames.push_back({0, v});
    else
        store(name, v);
}

void DebugScriptVariableListBuilder::beginAggregate(const QString& name, ESObject* object)
{
    const ESValue v = ESValue::makeObject(object);
    // Stored in the parent before the push, because store() writes to the top frame. The parent
    // refers to the same object, so members added later show up through it.
    if (!frames.empty())
        store(name, v);
    frames.push_back({0, v});
}

VariableListBuilder::Parent DebugScriptVariableListBuilder::beginStruct(const QString& name, const QString&,
                                                                        const DebugValue&, const QString&, MarkerType*,
                                                                        unsigned)
{
    beginAggregate(name, context->newObject(context->objectPrototype, context->objectClass));
    return nullptr;
}

VariableListBuilder::Parent DebugScriptVariableListBuilder::beginArray(const QString& name, const QString&,
                                                                       const DebugValue&, const QString&, MarkerType*,
                                                                       unsigned)
{
    beginAggregate(name, context->newArray(0, nullptr));
    return nullptr;
}

void DebugScriptVariableListBuilder::endAggregate()
{
    if (frames.empty())
        return;
    Frame& top = frames.back();
    // Structs get a length as well: one with members x and y ends with length 2.
    if (top.value.isObject())
        context->putProperty(top.value.object, 0, ESAtom::intern("length"), ESValue::makeNumber(top.count));
    // The outermost value stays as the result.
    if (frames.size() > 1)
        frames.pop_back();
}

// ---- Debug

void DebugScriptObjectClass::install(ESContext* c)
{
    defineMethods(c, newGlobalObject(c, "Debug"), "Debug", kDebugMethods, this, true);
}

void DebugScriptObjectClass::call(ESContext* c, ESObject* f, ESObject*, int, ESValue* args)
{
    switch (f->methodNumber) {
    case Break:
    case Go:
    case Step:
    case StepOut:
    case StepOver: break;
    case StepTo:
        // Converted as the call asks, with whatever the conversions run; nothing is stepped.
        c->toString(args[0], 10);
        c->toUint32(args[1]);
        break;
    case Evaluate: {
        // Converting may run a script's own toString, which could itself call evaluate. It is
        // finished before the shared builder begins.
        const QString expression = c->toString(args[0], 10);
        args[0] = evaluate(c, expression);
        // Returns at once, since the line after the switch would replace the result with
        // undefined.
        return;
    }
    default: c->throwError(ESErrorKind::Error, QStringLiteral("bad signature in BuiltinScript::call"));
    }
    args[0] = ESValue();
}

ESObject* DebugScriptObjectClass::construct(ESContext* c, ESObject*, int n, ESValue* args)
{
    return c->objectFromValue(n, args).object;
}

ESValue DebugScriptObjectClass::evaluate(ESContext* c, const QString& expression)
{
    builder.begin(c);
    SymbolicDebuggerInterface* debugger = hostDebugger();
    // Without a debugger the result is undefined, not an error.
    if (!debugger)
        return builder.finish();
    const DebugContext context;
    // Nothing to list, or a text that does not parse: what was listed is dropped (undefined).
    try {
        if (!debugger->evaluateInto(&context, expression, expression, &builder))
            builder.begin(c);
    } catch (const ParserException&) {
        builder.begin(c);
    } catch (const HException& e) {
        // Closes the builder before the throw leaves this function, so it does not hold on to the
        // context or a partial result.
        builder.finish();
        // A target that cannot be read: the script sees an Error it may catch.
        c->throwErrorMessage(ESErrorKind::Error, QString::fromStdString(e.message));
    }
    return builder.finish();
}

// ---- Breakpoint

void BreakpointWindowScriptObjectClass::install(ESContext* c)
{
    defineMethods(c, newGlobalObject(c, "Breakpoint"), "Breakpoint", kBreakpointMethods, this, false);
}

void BreakpointWindowScriptObjectClass::call(ESContext* c, ESObject* f, ESObject*, int, ESValue* args)
{
    const int method = f->methodNumber;
    if (method < Delete || method > DisableGroup)
        c->throwError(ESErrorKind::Error, QStringLiteral("bad signature in BreakpointWindowScriptObjectClass::call"));
    // Both arguments are converted before args[0] is overwritten, and before the window is looked
    // up, so a script's conversions run even when there is no window.
    const QString text = c->toString(args[0], 10);
    const uint32_t line = method <= Disable ? c->toUint32(args[1]) : 0;
    args[0] = ESValue();
    BreakpointWindow* window = BreakpointWindow::instance();
    if (!window)
        return;
    const FilePath file(text);
    // A line beyond int would read as "any line" (-1) to the window: no breakpoint has it.
    const bool lineExists = line <= uint32_t(INT_MAX);
    switch (method) {
    case Delete:
    case Disable:
        // Delete sets state 1 and Disable state 3. A file and line without a breakpoint is passed
        // over silently.
        if (lineExists)
            if (BreakpointListItem* b = window->findBreakpoint(file, int(line), 0))
                window->setBreakpointState(b, method == Delete ? 1 : 3);
        break;
    case Enable:
        // A script's -1 converts to 4294967295, which is above INT_MAX, so it ends here instead of
        // creating a breakpoint.
        if (!lineExists)
            break;
        // An existing row is switched to state 2 so that no second one is made for the same line;
        // otherwise a new one is set in that state.
        if (BreakpointListItem* b = window->findBreakpoint(file, int(line), 0))
            window->setBreakpointState(b, 2);
        else
            window->setBreakpoint(file, int(line), 0, 2);
        break;
    case SetGroup: window->setActiveGroup(window->createGroup(text)); break;
    case DeleteGroup: window->deleteGroup(text); break;
    case EnableGroup: window->enableGroup(text); break;
    case DisableGroup: window->disableGroup(text); break;
    }
    // Reached by every method once a window exists, even if no breakpoint matched.
    window->afterChange();
}

// ---- installers

void installDebugScriptClass(ESContext* context)
{
    // Static because the methods defined in the context refer to this object after the call
    // returns. Every context given here shares it, builder included.
    static DebugScriptObjectClass debug;
    debug.install(context);
}

void installBreakpointScriptClass(ESContext* context)
{
    static BreakpointWindowScriptObjectClass breakpoints;
    breakpoints.install(context);
}

void installIdeScriptObjects(ESContext* context)
{
    static BuiltinScript script;
    script.install(context, 0, nullptr);
    installBreakpointScriptClass(context);
    installDebugScriptClass(context);
}
