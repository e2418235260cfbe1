#pragma once
// The native binding: how a C++ class shows objects, methods and properties to scripts.
// This is the one header that other subsystems include (targets, the simulator's peripherals, the
// debugger, the loader); it brings the value and context types with it.
//
// Exposing a class, its methods listed once (esmethods.h):
//   #define PERIPHERAL_METHODS(M) M(read, 1, Prototype) M(write, 2, Prototype)
//   enum class PeripheralMethod { PERIPHERAL_METHODS(ES_METHOD_ENUMERATOR) };
//   const ESMethodRow kPeripheralMethods[] = {PERIPHERAL_METHODS(ES_METHOD_ROW)};
//
//   class Peripheral : public QObject, public ESClass {
//   public:
//       Peripheral() : ESClass("Peripheral") {}
//       void install(ESContext* c) {
//           ESObject* proto = c->newObject(c->objectPrototype, c->objectClass);
//           c->putProperty(c->global, 2, ESAtom::intern("Timer"), ESValue::makeObject(proto));
//           esDefineMethods(c, proto, "Peripheral", ESPlace::Prototype, kPeripheralMethods, this);
//       }
//       void call(ESContext* c, ESObject* f, ESObject* self, int n, ESValue* args) override {
//           switch (static_cast<PeripheralMethod>(f->methodNumber)) {
//           case PeripheralMethod::read: args[0] = ESValue::makeNumber(read(c->toUint32(args[0]))); return;
//           case PeripheralMethod::write: ...; return;
//           }
//           c->throwError(ESErrorKind::Error, "bad signature in builtin call");
//       }
//   };
// Rules:
//  - A method declared with k arguments always sees at least k (missing ones are undefined); n may be
//    larger. The result goes into args[0] (which exists even when n is 0); leave it for undefined.
//  - Raise script errors with ESContext::throwError; they are catchable Error objects whose message
//    begins "line N: ". Never let another C++ exception escape into the engine.
//  - Strings: ESValue::fromText or ESContext::newString for results; ESValue::text/view to read.
//    Names held across calls (cached atoms) come from ESAtom::intern, which keeps them for the run.
//  - The class object must outlive every context in which its methods were defined.
//  - Script values kept beyond a call (callbacks) must be ESContext::addRoot-ed, and removed again.
//  - Calling back into scripts: ESContext::callFunction. Values held in C++ variables meanwhile
//    must be under an ESRootScope.
#include "script/escontext.h"
#include "script/esmethods.h"
#include "script/esvalue.h"

class ESClass {
public:
    explicit ESClass(const char* name) : className(name) {}
    virtual ~ESClass() = default;

    // Own properties, then the prototype chain; undefined when absent.
    virtual ESValue get(ESContext* c, ESObject* o, ESAtom* name);
    // Updates or appends an own entry; a ReadOnly entry stays as it is.
    virtual void put(ESContext* c, ESObject* o, ESAtom* name, const ESValue& v);
    virtual bool canPut(ESContext* c, ESObject* o, ESAtom* name);
    // Whether the class itself gives the object a property its table does not hold (one that get
    // answers on its own); the scope chain of a with statement asks it. None here.
    virtual bool hasProperty(ESContext* c, ESObject* o, ESAtom* name);
    virtual bool deleteProperty(ESContext* c, ESObject* o, ESAtom* name);
    virtual void defaultValue(ESContext* c, ESObject* o, int hint, ESValue& out);
    // Native methods: dispatch on f->methodNumber; the result goes into args[0].
    virtual void call(ESContext* c, ESObject* f, ESObject* thisObject, int n, ESValue* args);
    // Native constructors: the new object, or null.
    virtual ESObject* construct(ESContext* c, ESObject* f, int n, ESValue* args);

    static ESValue forwardGet(ESContext* c, ESObject* o, ESAtom* name);
    static void forwardPut(ESContext* c, ESObject* o, ESAtom* name, const ESValue& v);

    const char* className;
    // Set by classes whose get and put are the defaults above: the interpreter then reads and
    // writes their properties directly.
    bool standardAccess = false;
};

struct ESMethodSpec {
    ESMethodSpec(const char* name, const char* qualifiedName, int argumentCount, bool isConstructor, int methodNumber)
        : name(ESAtom::intern(name)),
          qualifiedName(ESAtom::intern(qualifiedName)),
          argumentCount(argumentCount),
          methodNumber(methodNumber),
          isConstructor(isConstructor)
    {
    }
    ESAtom* name;
    ESAtom* qualifiedName;
    int32_t argumentCount;
    int32_t methodNumber;
    bool isConstructor;
};
