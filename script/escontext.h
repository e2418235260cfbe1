#pragma once
// One interpreter instance: registers, value stack, heap, global object, built-in classes and
// prototypes, with the conversions and services that the interpreter and native code share.
//
// Memory: every object, string and compiled code a context makes lives in its heap. A mark-and-sweep
// collector frees what is no longer reachable; it runs only between instructions of a run, never
// inside native code, and destroying the context frees everything it made. What it reaches:
// the value stack, the registers, the global object, the prototypes and classes, the frames of
// running calls, the values a native method received (its arguments, `this` and the function),
// values under an ESRootScope, and objects passed to addRoot. Native code that keeps a script
// value beyond the call that gave it (a callback stored in a peripheral, say) must addRoot it.
#include "script/es_limits.h"
#include "script/esvalue.h"

#include <QStringList>

#include <cstdint>
#include <vector>

class ESClass;
class ESCompiler;
struct ESMethodSpec;

// A script value thrown out of the engine (in practice an Error object).
struct ESException {
    ESValue value;
};

// A fault of the engine itself, not catchable by scripts.
struct ESFatalError {
    explicit ESFatalError(const QString& text) : text(text) {}
    QString text;
};

struct ESCompletion {
    enum Kind { Normal = 0, Throw = 4 };
    ESCompletion(int kind, const ESValue& value) : kind(kind), value(value) {}
    int kind;
    ESValue value;
    QString text;
};

// Error classes as native code names them for throwError.
enum class ESErrorKind { Error, EvalError, RangeError, ReferenceError, SyntaxError, TypeError };

// One running call; the interpreter's own record, kept here so that the collector sees it.
struct ESFrame {
    ESCode* code = nullptr;
    const uint32_t* ip = nullptr;  // where this frame goes on when the call it made returns
    ESObject* function = nullptr;
    ESObject* thisObject = nullptr;
    ESValue* arguments = nullptr;
    int32_t argumentCount = 0;
    ESObject* scope = nullptr;
    ESObject* constructed = nullptr;  // the new object of a `new` of a script function
    ESObject* activation = nullptr;   // the activation object of a call that keeps one
    uint32_t base = 0;                // stack top before the arguments (the result goes here - 1)
    bool entry = false;               // first frame of one execute
};

struct ESHandler {
    uint32_t frame = 0;
    uint32_t top = 0;
    ESObject* scope = nullptr;
    uint32_t target = 0;
};

class ESContext {
public:
    ESContext();
    virtual ~ESContext();
    // Called at the start of every run, at every backward jump and at every call: false stops the
    // run (it unwinds without an error, as if the program had ended).
    virtual bool poll();
    // Makes the run throw, at its next safepoint (where poll is called), an Error with this text
    // that the script can catch. The request holds for the rest of the run, so a script that
    // catches the error cannot go on: every later safepoint throws it again. The next outermost
    // run starts without it. For poll hooks: a time limit, a Stop command.
    void interrupt(const QString& text);
    bool interrupted() const { return interruptPending; }

    // ---- set-up
    // A fully set-up context; `context` may be a subclass constructed by the caller.
    static ESContext* create(ESObject* global = nullptr, ESContext* context = nullptr);
    // Directories searched by the script function load, in order, before the current directory;
    // the first is the installation's bin directory.
    void addLoadDirectory(const QString& directory);
    QStringList loadDirectories() const;

    // ---- registers
    ESValue accumulator;
    ESValue operand;
    ESValue* stack = nullptr;
    uint32_t capacity = 0;
    uint32_t top = 0;
    ESObject* scopeChain = nullptr;
    ESObject* objectPrototype = nullptr;
    ESObject* functionPrototype = nullptr;
    ESObject* stringPrototype = nullptr;
    ESObject* numberPrototype = nullptr;
    ESObject* booleanPrototype = nullptr;
    ESObject* arrayPrototype = nullptr;
    ESObject* datePrototype = nullptr;
    ESObject* global = nullptr;
    ESObject* thisObject = nullptr;
    ESValue* arguments = nullptr;
    int32_t argumentCount = 0;

    // Built-in classes (owned by the context).
    ESClass* globalClass = nullptr;
    ESClass* arrayClass = nullptr;
    ESClass* functionClass = nullptr;
    ESClass* errorClass = nullptr;
    ESClass* evalErrorClass = nullptr;
    ESClass* numberClass = nullptr;
    ESClass* stringClass = nullptr;
    ESClass* booleanClass = nullptr;
    ESClass* referenceErrorClass = nullptr;
    ESClass* rangeErrorClass = nullptr;
    ESClass* syntaxErrorClass = nullptr;
    ESClass* typeErrorClass = nullptr;
    ESClass* dateClass = nullptr;
    ESClass* objectClass = nullptr;
    ESClass* mathClass = nullptr;
    ESClass* activationClass = nullptr;

    int32_t currentLine = 0;

    // ---- stack
    void push(const ESValue& v);
    ESValue pop() { return stack[--top]; }
    // Raises RangeError "stack overflow" unless n more values fit.
    void reserve(uint32_t n);

    // ---- objects
    ESObject* takeObject();
    void refillPool();
    ESObject* newObject(ESObject* prototype, ESClass* cls);
    ESObject* newObjectWithValue(ESObject* prototype, ESClass* cls, const ESValue& value);
    // A string of this context's heap.
    ESValue newString(const QString& text);
    ESValue newString(QStringView text);

    // ---- properties and names
    void putProperty(ESObject* o, int attributes, ESAtom* name, const ESValue& v);
    ESValue getProperty(ESObject* o, ESAtom* name);
    ESValue getIndex(ESObject* o, uint32_t i);
    void putIndex(ESObject* o, uint32_t i, const ESValue& v);
    bool deleteIndex(ESObject* o, uint32_t i);
    bool hasOwnProperty(ESObject* o, ESAtom* name);
    bool isEnumerable(ESObject* o, ESAtom* name);
    bool hasProperty(ESObject* o, ESAtom* name);
    bool deleteProperty(ESObject* o, ESAtom* name);
    ESObject* lookupName(ESAtom* name, ESValue& out);
    void assignName(ESAtom* name, const ESValue& v);
    bool deleteName(ESAtom* name);
    ESObject* defineMethod(ESObject* target, const ESMethodSpec& method, ESObject* functionPrototype, ESClass* cls);
    ESObject* defineConstructor(const ESMethodSpec& method, ESObject* prototype, ESClass* cls);

    // ---- conversions and tests
    bool toBoolean(const ESValue& v);
    void toNumber(ESValue& v);
    double numberValue(const ESValue& v);
    double toInteger(const ESValue& v);
    uint32_t toUint32(const ESValue& v);
    int32_t toInt32(const ESValue& v) { return static_cast<int32_t>(toUint32(v)); }
    uint16_t toUint16(const ESValue& v) { return static_cast<uint16_t>(toUint32(v)); }
    QString toString(const ESValue& v, int radix = 10);
    // The same as a string value (no copy for strings).
    ESValue toStringValue(const ESValue& v);
    void toPrimitive(ESValue& v, int hint);
    void defaultValue(ESObject* o, int hint, ESValue& out);
    void toObject(ESValue& v);
    ESValue toObjectCopy(const ESValue& v);
    ESAtom* toAtom(const ESValue& v);
    void wrapPrimitive(ESValue& v);
    ESValue objectFromValue(int n, const ESValue* args);
    bool strictEquals(const ESValue& a, const ESValue& b);
    bool looseEquals(ESValue l, ESValue r);
    static ESValue makeBoolean(bool b) { return ESValue::makeBoolean(b); }
    ESValue primitiveValue(const ESValue& v);
    static bool isString(const ESValue& v) { return v.isString(); }
    static bool isObject(const ESValue& v) { return v.isObject(); }
    static bool isNull(const ESValue& v) { return v.isNull(); }
    bool isStringObject(const ESObject* o) const;
    bool isNumberObject(const ESObject* o) const;
    bool isBooleanObject(const ESObject* o) const;
    bool isDateObject(const ESObject* o) const;
    bool isArray(const ESObject* o) const;
    static bool isCallable(const ESValue& v) { return v.isObject() && v.object->callCode; }
    bool hasPrototype(ESObject* o, const ESValue& v);
    static ESValue argument(const ESValue* args, int n, int i) { return i < n ? args[i] : ESValue(); }
    // Inside a native method's call: how many arguments the caller wrote, before those missing up
    // to the declared count were filled in (Number() is 0 where Number(undefined) is NaN).
    int32_t passedArgumentCount() const { return frames.empty() ? 0 : frames.back().argumentCount; }
    // Number text as scripts see it (ECMAScript's ToString).
    static QString numberText(double d);

    // ---- arrays for native code
    ESObject* newArray(int n, const ESValue* values);
    ESObject* newArrayFromBytes(int n, const uint8_t* values);
    ESObject* newArrayFromWords(int n, const uint16_t* values);
    ESObject* newArrayFromLongs(int n, const uint32_t* values);
    uint32_t arrayLength(ESObject* o);
    // The caller frees the block with delete[].
    uint8_t* toByteArray(const ESValue& v, int& count);
    uint16_t* toWordArray(const ESValue& v, int& count);
    uint32_t* toLongArray(const ESValue& v, int& count);

    // ---- errors
    [[noreturn]] void throwError(ESObject* constructor, const QString& text);
    [[noreturn]] void throwError(ESErrorKind kind, const QString& text);
    // An Error whose message is the text as it stands, without the line: for native failures that
    // carry a message of their own, which the script's caller reports unchanged.
    [[noreturn]] void throwErrorMessage(ESErrorKind kind, const QString& message);
    ESObject* errorConstructor(ESErrorKind kind);
    ESObject* errorPrototype(ESErrorKind kind);
    [[noreturn]] void throwValue(const ESValue& v);

    // ---- running
    // Values that these return (and what they reach) stay valid until the context runs again;
    // keep them longer through addRoot.
    ESCompletion evaluate(const QString& source);
    void execute(ESCode* code);
    ESValue run(ESCode* code);
    // Calls f with the n topmost stack values as arguments; the result is in the accumulator and the
    // arguments are popped.
    void call(ESObject* f, ESObject* thisObject, int n);
    void callFunction(ESObject* f, ESObject* thisObject, int n, const ESValue* args, ESValue& out);
    ESObject* construct(ESObject* f, int n, const ESValue* args);

    // ---- roots and the collector
    void addRoot(ESObject* o);
    void removeRoot(ESObject* o);
    void collect();
    struct Statistics {
        uint64_t objects = 0, strings = 0, codes = 0, bytes = 0, collections = 0;
    };
    Statistics statistics() const;

    // ---- engine state (used by the engine's own files)
    std::vector<ESFrame> frames;
    std::vector<ESHandler> handlers;
    std::vector<const ESValue*> rootValues;  // ESRootScope spans: pointer and count pairs
    std::vector<uint32_t> rootCounts;
    std::vector<ESObject*> userRoots;
    std::vector<ESObject*> pinnedObjects;  // kept by classes (error prototypes and constructors)
    std::vector<ESObject*> chunks;
    ESObject* freeObjects = nullptr;
    ESAtom* strings = nullptr;
    ESCode* codes = nullptr;
    uint64_t allocatedBytes = 0;
    uint64_t threshold = 0;
    // Bytes of new objects, strings and code between collections (at least; tests make it small).
    uint64_t collectAfter = 8u << 20;
    uint64_t liveBytes = 0;
    uint64_t collections = 0;
    bool gcPending = false;
    bool stopping = false;
    bool interruptPending = false;
    QString interruptText;
    // Elements an array may hold densely, and the longest array that its methods walk (tests make
    // it small).
    uint32_t arrayLimit = kMaxArrayWalk;
    int runDepth = 0;
    int nativeDepth = 0;
    const uint32_t* pc = nullptr;  // instruction being run, for the line of errors
    ESCode* pcCode = nullptr;
    QStringList directories;
    void noteAllocation(uint64_t bytes);
    int32_t lineNow() const;

private:
    [[noreturn]] void throwErrorObject(ESObject* constructor, const QString& message);
    ESContext(const ESContext&) = delete;
    ESContext& operator=(const ESContext&) = delete;
};

// Keeps values that native code holds in C++ variables reachable while it calls back into scripts.
class ESRootScope {
public:
    explicit ESRootScope(ESContext* c) : c(c), mark(c->rootValues.size()) {}
    ~ESRootScope()
    {
        c->rootValues.resize(mark);
        c->rootCounts.resize(mark);
    }
    void add(const ESValue* values, uint32_t count)
    {
        c->rootValues.push_back(values);
        c->rootCounts.push_back(count);
    }
    void add(const ESValue& v) { add(&v, 1); }
    ESRootScope(const ESRootScope&) = delete;
    ESRootScope& operator=(const ESRootScope&) = delete;

private:
    ESContext* c;
    size_t mark;
};
