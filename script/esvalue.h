#pragma once
// The script engine's data: values, atoms (interned names), properties, closures and objects.
// Values are plain 16-byte records copied freely; what they point to belongs to a context's heap
// and lives while the collector can reach it (see escontext.h for roots).
#include <QString>
#include <QStringView>

#include <cstdint>

class ESAtom;
class ESClass;
class ESCode;
class ESContext;
struct ESObject;
struct ESStringBuffer;

enum ESType : int32_t {
    Undefined = 0,
    Null = 1,
    Boolean = 2,
    Number = 3,
    String = 4,  // a QString owned by native code, which keeps it alive while scripts may see it
    Object = 5,
    NoHint = 6,  // never a value type: the "no hint" of toPrimitive
    Atom = 7,    // an engine string (interned name or a string of a context's heap)
    Hole = 8,    // internal: a missing array element; never seen by scripts or native code
};

struct ESValue {
    int32_t type = Undefined;
    union {
        double number;
        const QString* string;
        ESObject* object;
        ESAtom* atomValue;
    };

    ESValue() : number(0) {}
    // A string value of type 7 for a constant text (the atom is kept for the whole run).
    ESValue(const char* text);

    static ESValue makeNumber(double d)
    {
        ESValue v;
        v.type = Number;
        v.number = d;
        return v;
    }
    static ESValue makeBoolean(bool b)
    {
        ESValue v;
        v.type = Boolean;
        v.number = b ? 1.0 : 0.0;
        return v;
    }
    static ESValue makeObject(ESObject* o)
    {
        ESValue v;
        v.type = Object;
        v.object = o;
        return v;
    }
    static ESValue makeAtom(ESAtom* a)
    {
        ESValue v;
        v.type = Atom;
        v.atomValue = a;
        return v;
    }
    static ESValue makeNull()
    {
        ESValue v;
        v.type = Null;
        return v;
    }
    // Type 7: inside a run, a string of the running context's heap; otherwise an interned atom.
    static ESValue fromText(const QString& text);

    bool isUndefined() const { return type == Undefined; }
    bool isNull() const { return type == Null; }
    bool isNumber() const { return type == Number; }
    bool isString() const { return type == String || type == Atom; }
    bool isObject() const { return type == Object; }

    // The text of a string value (a copy for buffered strings).
    QString text() const;
    QStringView view() const;
    // The interned atom of a string value's text.
    ESAtom* atom() const;
};

// An engine string. Interned atoms (one per text in the process) name properties and are compared
// by address; heap strings are the results of string operations and are compared by text.
class ESAtom {
public:
    // Interned atom of a text, kept for the whole run: for names that native code holds.
    static ESAtom* intern(const QString& text);
    static ESAtom* intern(const char* text);
    // Interned atom that lives while something uses it (the engine's own look-ups).
    static ESAtom* internWeak(QStringView text);
    static ESAtom* at(int32_t index);
    static ESAtom* forIndex(uint32_t i);
    static ESAtom* forInt(int32_t i);
    static void initCache();
    static void releaseAll();
    static uint32_t liveCount();

    QStringView view() const;
    QString text() const;
    int32_t length() const { return len; }
    bool isInterned() const { return index >= 0; }
    // Index in the registry for interned atoms, -1 for heap strings.
    int32_t index = -1;
    // The array index that this text names (shortest decimal 0..2147483646), or -1; interned only.
    int32_t arrayIndex = -1;
    uint32_t hash = 0;

    // Engine bookkeeping.
    uint32_t refs = 0;         // pins and code references (interned)
    uint32_t epoch = 0;        // last atom sweep that found it in use (interned)
    ESAtom* gcNext = nullptr;  // heap strings: the context's list
    uint8_t marked = 0;
    int32_t len = 0;
    QString flat;                      // the text, unless buffered
    ESStringBuffer* buffer = nullptr;  // shared growable text: this string is its first len units

    ESAtom() = default;
    ESAtom(const ESAtom&) = delete;
    ESAtom& operator=(const ESAtom&) = delete;
    ~ESAtom();
};

enum ESPropertyFlag : uint32_t {
    ReadOnly = 1,
    DontEnum = 2,
    DontDelete = 4,
    Parameter = 8,
};

struct ESProperty {
    ESAtom* name = nullptr;  // null: a deleted entry
    uint32_t flags = 0;
    ESValue value;
};

// Code record of a function object: native methods have no code.
struct ESClosure {
    int32_t parameterCount = 0;
    int32_t localCount = 0;
    ESCode* code = nullptr;
    ESObject* scope = nullptr;
};

struct ESObject {
    ESObject* prototype = nullptr;
    ESValue value;  // internal value (wrapper primitive, function name, scope object of a scope node)
    ESClosure* callCode = nullptr;
    ESClosure* constructCode = nullptr;
    ESClass* cls = nullptr;
    ESProperty* properties = nullptr;  // own properties in insertion order
    uint32_t propertyCount = 0;
    uint32_t propertyCapacity = 0;
    int32_t methodNumber = -1;
    // Dense elements of arrays (Hole marks a missing one); other objects keep none.
    ESValue* elements = nullptr;
    uint32_t elementCount = 0;
    uint32_t elementCapacity = 0;
    uint32_t* index = nullptr;  // hash index of the properties of large objects
    uint32_t indexSize = 0;
    uint8_t marked = 0;
    uint8_t free = 1;  // in the pool's free list, which links through `prototype`
    // The first properties live in the object itself; `properties` points here until they outgrow it.
    ESProperty inlineProperties[2];

    // Position of the own entry named `name`, or -1.
    int32_t find(const ESAtom* name) const;
};
