// The context: set-up and tear-down, names and properties, conversions and errors.
#include "core/base/numbers.h"
#include "core/qt/fileutil.h"
#include "script/es_limits.h"
#include "script/escode.h"
#include "script/esruntime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

ESContext::ESContext() { registerContext(this); }

ESContext::~ESContext()
{
    unregisterContext(this);
    for (ESObject* chunk : chunks) {
        for (int i = 0; i < kPoolChunk; ++i)
            if (!chunk[i].free)
                releaseObjectStorage(&chunk[i]);
        delete[] chunk;
    }
    chunks.clear();
    while (strings) {
        ESAtom* next = strings->gcNext;
        delete strings;
        strings = next;
    }
    while (codes) {
        ESCode* next = codes->gcNext;
        delete codes;
        codes = next;
    }
    for (ESClass* cls : {globalClass, arrayClass, functionClass, errorClass, evalErrorClass, numberClass, stringClass,
                         booleanClass, referenceErrorClass, rangeErrorClass, syntaxErrorClass, typeErrorClass,
                         dateClass, objectClass, mathClass, activationClass})
        delete cls;
    std::free(stack);
    // The last context gone: no value can name an atom that neither code nor native code holds.
    if (liveContexts().empty())
        sweepAtoms(beginAtomEpoch());
}

bool ESContext::poll() { return true; }

void ESContext::interrupt(const QString& text)
{
    interruptText = text;
    interruptPending = true;
}

ESContext* ESContext::create(ESObject* global, ESContext* context)
{
    ESContext* c = context ? context : new ESContext;
    CurrentContextScope current(c);
    const ESNames& n = esNames();
    (void)n;
    c->objectClass = makeObjectClass();
    c->booleanClass = makeBooleanClass();
    c->arrayClass = makeArrayClass();
    c->globalClass = makeGlobalClass();
    c->errorClass = makeErrorClass(ESErrorKind::Error);
    c->rangeErrorClass = makeErrorClass(ESErrorKind::RangeError);
    c->referenceErrorClass = makeErrorClass(ESErrorKind::ReferenceError);
    c->syntaxErrorClass = makeErrorClass(ESErrorKind::SyntaxError);
    c->typeErrorClass = makeErrorClass(ESErrorKind::TypeError);
    c->evalErrorClass = makeErrorClass(ESErrorKind::EvalError);
    c->numberClass = makeNumberClass();
    c->mathClass = makeMathClass();
    c->stringClass = makeStringClass();
    c->functionClass = makeFunctionClass();
    c->dateClass = makeDateClass();
    c->activationClass = makeActivationClass();

    c->stack = static_cast<ESValue*>(std::calloc(kStackCapacity + 8, sizeof(ESValue)));
    if (!c->stack)
        throw std::bad_alloc();
    c->capacity = kStackCapacity;
    c->top = 0;
    c->threshold = c->collectAfter;

    if (!global)
        global = c->newObjectWithValue(nullptr, c->globalClass, ESValue::makeAtom(esNames().globalText));
    c->global = global;
    c->thisObject = global;
    c->objectPrototype = c->newObject(nullptr, c->objectClass);
    c->functionPrototype = c->newObject(c->objectPrototype, c->functionClass);
    c->arrayPrototype = c->newObject(c->objectPrototype, c->arrayClass);
    c->stringPrototype = c->newObjectWithValue(c->objectPrototype, c->stringClass, ESValue::makeAtom(esNames().empty));
    c->numberPrototype = c->newObject(c->objectPrototype, c->numberClass);
    c->booleanPrototype = c->newObject(c->objectPrototype, c->booleanClass);
    c->datePrototype = c->newObject(c->objectPrototype, c->dateClass);
    global->prototype = c->objectPrototype;

    installObject(c);
    installBoolean(c);
    installArray(c);
    installGlobal(c);
    installErrors(c);
    installNumber(c);
    installMath(c);
    installString(c);
    installFunction(c);
    installDate(c);

    // Script files that load finds come from the installation before any other directory.
    c->addLoadDirectory(installDirectory() + QStringLiteral("/bin"));

    ESObject* fp = c->functionPrototype;
    fp->callCode = new ESClosure;
    fp->value = ESValue("Function.prototype");
    c->putProperty(fp, 0, esNames().length, ESValue::makeNumber(0));
    return c;
}

void ESContext::addLoadDirectory(const QString& directory) { globalDirectories(globalClass).append(directory); }
QStringList ESContext::loadDirectories() const { return globalDirectories(globalClass); }

// ---- stack

void ESContext::push(const ESValue& v)
{
    if (top >= capacity)
        throwStackOverflow(this);
    stack[top++] = v;
}

void ESContext::reserve(uint32_t n)
{
    if (n > capacity || top > capacity - n)
        throwStackOverflow(this);
}

void throwStackOverflow(ESContext* c) { c->throwError(ESErrorKind::RangeError, QStringLiteral("stack overflow")); }

// ---- strings

ESValue ESContext::newString(QStringView text)
{
    if (text.isEmpty())
        return ESValue::makeAtom(esNames().empty);
    auto* s = new ESAtom;
    s->flat = text.toString();
    s->len = static_cast<int32_t>(s->flat.size());
    s->gcNext = strings;
    strings = s;
    noteAllocation(sizeof(ESAtom) + static_cast<uint64_t>(s->len) * 2);
    return ESValue::makeAtom(s);
}

ESValue ESContext::newString(const QString& text)
{
    if (text.isEmpty())
        return ESValue::makeAtom(esNames().empty);
    auto* s = new ESAtom;
    s->flat = text;
    s->len = static_cast<int32_t>(text.size());
    s->gcNext = strings;
    strings = s;
    noteAllocation(sizeof(ESAtom) + static_cast<uint64_t>(s->len) * 2);
    return ESValue::makeAtom(s);
}

ESValue concatStrings(ESContext* c, const ESValue& l, const ESValue& r)
{
    const QStringView lv = l.view();
    const QStringView rv = r.view();
    if (rv.isEmpty())
        return l;
    if (lv.isEmpty())
        return r;
    const qint64 total = static_cast<qint64>(lv.size()) + rv.size();
    if (total > kMaxStringLength)
        c->throwError(ESErrorKind::RangeError, QStringLiteral("string too long"));
    ESAtom* la = l.type == Atom ? l.atomValue : nullptr;
    ESStringBuffer* buf = nullptr;
    if (la && la->buffer && la->buffer->text.size() == la->len) {
        buf = la->buffer;  // l is the whole buffer so far: r goes on in place
        if (r.type == Atom && r.atomValue->buffer == buf)
            buf->text.append(rv.toString());
        else
            buf->text.append(rv);
    } else if (total >= kBufferedConcatLength) {
        buf = new ESStringBuffer;
        buf->text.reserve(static_cast<qsizetype>(std::min<qint64>(total * 2, kMaxStringLength)));
        buf->text.append(lv);
        buf->text.append(rv);
    }
    auto* s = new ESAtom;
    if (buf) {
        s->buffer = buf;
        ++buf->refs;
    } else {
        s->flat.reserve(static_cast<qsizetype>(total));
        s->flat.append(lv);
        s->flat.append(rv);
    }
    s->len = static_cast<int32_t>(total);
    s->gcNext = c->strings;
    c->strings = s;
    c->noteAllocation(sizeof(ESAtom) + static_cast<uint64_t>(buf ? rv.size() : total) * 2);
    return ESValue::makeAtom(s);
}

// ---- properties and names

void ESContext::putProperty(ESObject* o, int, ESAtom* name, const ESValue& v) { o->cls->put(this, o, name, v); }

ESValue ESContext::getProperty(ESObject* o, ESAtom* name) { return o->cls->get(this, o, name); }

ESValue ESContext::getIndex(ESObject* o, uint32_t i)
{
    ESValue v;
    if (o->cls == arrayClass && denseGet(o, i, v))
        return v;
    return o->cls->get(this, o, ESAtom::forIndex(i));
}

void ESContext::putIndex(ESObject* o, uint32_t i, const ESValue& v)
{
    if (o->cls == arrayClass && arrayPut(this, o, i, v))
        return;
    o->cls->put(this, o, ESAtom::forIndex(i), v);
}

bool ESContext::deleteIndex(ESObject* o, uint32_t i) { return deleteProperty(o, ESAtom::forIndex(i)); }

bool ESContext::hasOwnProperty(ESObject* o, ESAtom* name)
{
    ESValue v;
    if (name->arrayIndex >= 0 && denseGet(o, static_cast<uint32_t>(name->arrayIndex), v))
        return true;
    return o->find(name) >= 0;
}

bool ESContext::isEnumerable(ESObject* o, ESAtom* name)
{
    ESValue v;
    if (name->arrayIndex >= 0 && denseGet(o, static_cast<uint32_t>(name->arrayIndex), v))
        return true;
    ESProperty* e = ownEntry(o, name);
    return e && !(e->flags & DontEnum);
}

bool ESContext::hasProperty(ESObject* o, ESAtom* name)
{
    ESValue v;
    return lookupChain(o, name, v);
}

bool ESContext::deleteProperty(ESObject* o, ESAtom* name)
{
    if (name->arrayIndex >= 0 && denseDelete(o, static_cast<uint32_t>(name->arrayIndex)))
        return true;
    ESProperty* e = ownEntry(o, name);
    if (!e)
        return true;
    if (e->flags & DontDelete)
        return false;
    e->name = nullptr;
    e->flags = 0;
    e->value = ESValue();
    return true;
}

ESObject* ESContext::lookupName(ESAtom* name, ESValue& out)
{
    for (ESObject* node = scopeChain; node; node = node->prototype) {
        ESObject* s = node->value.object;
        ESValue v;
        // A class's own properties (a String's length) count as much as those in the tables.
        if (lookupChain(s, name, v) || s->cls->hasProperty(this, s, name)) {
            out = s->cls->get(this, s, name);
            return s;
        }
    }
    out = global->cls->get(this, global, name);
    return global;
}

void ESContext::assignName(ESAtom* name, const ESValue& v)
{
    for (ESObject* node = scopeChain; node; node = node->prototype) {
        ESObject* s = node->value.object;
        ESValue old;
        if (lookupChain(s, name, old) || s->cls->hasProperty(this, s, name)) {
            s->cls->put(this, s, name, v);
            return;
        }
    }
    global->cls->put(this, global, name, v);
}

bool ESContext::deleteName(ESAtom* name)
{
    for (ESObject* node = scopeChain; node; node = node->prototype) {
        ESObject* s = node->value.object;
        if (hasOwnProperty(s, name))
            return deleteProperty(s, name);
    }
    return false;
}

ESObject* ESContext::defineMethod(ESObject* target, const ESMethodSpec& method, ESObject* fp, ESClass* cls)
{
    ESObject* f = newObject(fp, cls);
    f->callCode = new ESClosure;
    f->callCode->parameterCount = method.argumentCount;
    f->value = ESValue::makeAtom(method.qualifiedName);
    f->methodNumber = method.methodNumber;
    cls->put(this, f, esNames().length, ESValue::makeNumber(method.argumentCount));
    target->cls->put(this, target, method.name, ESValue::makeObject(f));
    return f;
}

ESObject* ESContext::defineConstructor(const ESMethodSpec& method, ESObject* prototype, ESClass* cls)
{
    ESObject* f = defineMethod(global, method, functionPrototype, cls);
    f->constructCode = f->callCode;
    putProperty(f, 7, esNames().prototype, ESValue::makeObject(prototype));
    putProperty(prototype, 2, esNames().constructor, ESValue::makeObject(f));
    return f;
}

// ---- conversions

bool ESContext::toBoolean(const ESValue& v)
{
    switch (v.type) {
    case Undefined:
    case Null: return false;
    case Boolean: return v.number != 0.0;
    case Number: return v.number != 0.0 && !std::isnan(v.number);
    case String: return !v.string->isEmpty();
    case Atom: return v.atomValue->len != 0;
    case Object: return true;
    default: throw ESFatalError(QStringLiteral("bad type in toBoolean"));
    }
}

void ESContext::toNumber(ESValue& v)
{
    for (;;) {
        switch (v.type) {
        case Undefined: v = ESValue::makeNumber(std::nan("")); return;
        case Null: v = ESValue::makeNumber(0); return;
        case Boolean:
        case Number: v.type = Number; return;
        case String:
        case Atom: v = ESValue::makeNumber(textToNumber(v.view())); return;
        case Object:
            toPrimitive(v, Number);
            if (v.type == Object)
                throw ESFatalError(QStringLiteral("bad type in toPrimitive"));
            continue;
        default: throw ESFatalError(QStringLiteral("bad type in toNumber"));
        }
    }
}

double ESContext::numberValue(const ESValue& v)
{
    if (v.type == Number)
        return v.number;
    ESValue copy = v;
    toNumber(copy);
    return copy.number;
}

double ESContext::toInteger(const ESValue& v)
{
    const double d = numberValue(v);
    if (std::isnan(d))
        return 0;
    if (d == 0 || std::isinf(d))
        return d;
    return d < 0 ? -std::floor(-d) : std::floor(d);
}

uint32_t ESContext::toUint32(const ESValue& v)
{
    const double d = v.type == Number ? v.number : numberValue(v);
    if (d >= 0 && d < 4294967296.0)
        return static_cast<uint32_t>(d);
    if (std::isnan(d) || std::isinf(d) || d == 0)
        return 0;
    double y = d < 0 ? -std::floor(-d) : std::floor(d);
    y = std::fmod(y, 4294967296.0);
    return static_cast<uint32_t>(static_cast<int64_t>(y));
}

QString ESContext::numberText(double d) { return numberToText(d); }

QString ESContext::toString(const ESValue& v, int radix)
{
    switch (v.type) {
    case Undefined: return QStringLiteral("undefined");
    case Null: return QStringLiteral("null");
    case Boolean: return v.number != 0.0 ? QStringLiteral("true") : QStringLiteral("false");
    case Number: {
        const double d = v.number;
        if (radix != 10 && radix >= 2 && radix <= 36 && std::isfinite(d) && d == std::floor(d) &&
            std::fabs(d) < 9.2e18 && d != 0)
            return QString::fromLatin1(formatUInt64(static_cast<uint64_t>(static_cast<int64_t>(d)), radix));
        return numberToText(d);
    }
    case String: return *v.string;
    case Atom: return v.atomValue->text();
    case Object: {
        ESValue p = v;
        toPrimitive(p, String);
        return toString(p, 10);
    }
    default: throw ESFatalError(QStringLiteral("unknown type in toString"));
    }
}

ESValue ESContext::toStringValue(const ESValue& v)
{
    if (v.isString())
        return v;
    if (v.type == Number) {
        const double d = v.number;
        if (d >= 0 && d < 100 && d == static_cast<int>(d))
            return ESValue::makeAtom(ESAtom::forIndex(static_cast<uint32_t>(d)));
    } else if (v.type == Object) {
        ESValue p = v;
        toPrimitive(p, String);
        return toStringValue(p);
    }
    return newString(toString(v, 10));
}

void ESContext::toPrimitive(ESValue& v, int hint)
{
    if (v.type != Object)
        return;
    if (v.object == global) {
        static const QString globalText = QStringLiteral("[object global]");
        v.type = String;
        v.string = &globalText;
        return;
    }
    ESValue out;
    defaultValue(v.object, hint, out);
    if (out.type == Object)
        throw ESFatalError(QStringLiteral("bad type in toPrimitive"));
    v = out;
}

void ESContext::defaultValue(ESObject* o, int hint, ESValue& out)
{
    const bool stringFirst = hint == String || (hint == NoHint && o->cls == dateClass);
    ESAtom* order[2] = {stringFirst ? esNames().toString : esNames().valueOf,
                        stringFirst ? esNames().valueOf : esNames().toString};
    for (ESAtom* name : order) {
        ESValue m = o->cls->get(this, o, name);
        if (!isCallable(m))
            continue;
        ESValue r;
        callFunction(m.object, o, 0, nullptr, r);
        if (r.type != Undefined && r.type != Object) {
            out = r;
            return;
        }
    }
    throwError(ESErrorKind::TypeError, QStringLiteral("type error: no default value"));
}

void ESContext::toObject(ESValue& v)
{
    switch (v.type) {
    case Undefined: throwError(ESErrorKind::TypeError, QStringLiteral("can't convert undefined to an object"));
    case Null: throwError(ESErrorKind::TypeError, QStringLiteral("can't convert null to an object"));
    case Boolean:
    case Number:
    case String:
    case Atom: wrapPrimitive(v); return;
    case Object: return;
    default: throw ESFatalError(QStringLiteral("unknown type in toObject"));
    }
}

ESValue ESContext::toObjectCopy(const ESValue& v)
{
    ESValue c = v;
    toObject(c);
    return c;
}

ESAtom* ESContext::toAtom(const ESValue& v)
{
    if (v.type == Number) {
        const double d = v.number;
        if (d >= 0 && d <= kMaxArrayIndex && d == static_cast<double>(static_cast<uint32_t>(d)))
            return ESAtom::forIndex(static_cast<uint32_t>(d));
    }
    if (v.isString())
        return v.atom();
    if (v.type == Object) {
        ESValue p = v;
        toPrimitive(p, String);
        return toAtom(p);
    }
    return ESAtom::internWeak(toString(v, 10));
}

void ESContext::wrapPrimitive(ESValue& v)
{
    switch (v.type) {
    case Boolean: v = ESValue::makeObject(newObjectWithValue(booleanPrototype, booleanClass, v)); return;
    case Number: v = ESValue::makeObject(newObjectWithValue(numberPrototype, numberClass, v)); return;
    case String:
        v = ESValue::makeObject(newObjectWithValue(stringPrototype, stringClass, newString(*v.string)));
        return;
    case Atom: v = ESValue::makeObject(newObjectWithValue(stringPrototype, stringClass, v)); return;
    default: return;
    }
}

ESValue ESContext::objectFromValue(int n, const ESValue* args)
{
    const ESValue v = n > 0 ? args[0] : ESValue();
    switch (v.type) {
    case Undefined:
    case Null: return ESValue::makeObject(newObject(objectPrototype, objectClass));
    case Boolean:
    case Number:
    case String:
    case Atom: {
        ESValue w = v;
        wrapPrimitive(w);
        return w;
    }
    case Object: return v;
    default: throwError(ESErrorKind::Error, QStringLiteral("unknown type in Object constructor"));
    }
}

bool ESContext::strictEquals(const ESValue& a, const ESValue& b)
{
    const int ta = a.type == String ? Atom : a.type;
    const int tb = b.type == String ? Atom : b.type;
    if (ta != tb)
        return false;
    switch (ta) {
    case Undefined:
    case Null: return true;
    case Number:
    case Boolean: return a.number == b.number;
    case Atom:
        if (a.type == Atom && b.type == Atom && a.atomValue == b.atomValue)
            return true;
        return a.view() == b.view();
    case Object: return a.object == b.object;
    default: return false;
    }
}

bool ESContext::looseEquals(ESValue l, ESValue r)
{
    for (;;) {
        const int tl = l.type == String ? Atom : l.type;
        const int tr = r.type == String ? Atom : r.type;
        if (tl == tr)
            return strictEquals(l, r);
        if ((tl == Undefined && tr == Null) || (tl == Null && tr == Undefined))
            return true;
        if (tr == Number && tl == Atom) {
            toNumber(l);
        } else if ((tr == Atom && tl == Number) || tr == Boolean) {
            toNumber(r);
        } else if (tl == Boolean) {
            toNumber(l);
        } else if (tl == Object && (tr == Atom || tr == Number)) {
            toPrimitive(l, NoHint);
        } else if (tr == Object && (tl == Atom || tl == Number)) {
            toPrimitive(r, NoHint);
        } else {
            return false;
        }
    }
}

ESValue ESContext::primitiveValue(const ESValue& v)
{
    if (v.type == Object && (isStringObject(v.object) || isNumberObject(v.object) || isBooleanObject(v.object)))
        return v.object->value;
    return v;
}

bool ESContext::isStringObject(const ESObject* o) const { return o && o->cls == stringClass; }
bool ESContext::isNumberObject(const ESObject* o) const { return o && o->cls == numberClass; }
bool ESContext::isBooleanObject(const ESObject* o) const { return o && o->cls == booleanClass; }
bool ESContext::isDateObject(const ESObject* o) const { return o && o->cls == dateClass; }
bool ESContext::isArray(const ESObject* o) const { return o && o->cls == arrayClass; }

bool ESContext::hasPrototype(ESObject* o, const ESValue& v)
{
    if (v.type != Object)
        return false;
    for (ESObject* p = v.object->prototype; p; p = p->prototype)
        if (p == o)
            return true;
    return false;
}

// ---- arrays for native code

ESObject* ESContext::newArray(int n, const ESValue* values)
{
    ESObject* a = newObject(arrayPrototype, arrayClass);
    appendProperty(this, a, esNames().length, DontEnum | DontDelete, ESValue::makeNumber(n));
    for (int i = 0; i < n; ++i)
        denseAppend(this, a, values[i]);
    return a;
}

template <typename T>
static ESObject* arrayOfIntegers(ESContext* c, int n, const T* values)
{
    ESObject* a = c->newArray(0, nullptr);
    for (int i = 0; i < n; ++i)
        denseAppend(c, a, ESValue::makeNumber(static_cast<double>(values[i])));
    arraySetLength(c, a, static_cast<uint32_t>(n));
    return a;
}

ESObject* ESContext::newArrayFromBytes(int n, const uint8_t* v) { return arrayOfIntegers(this, n, v); }
ESObject* ESContext::newArrayFromWords(int n, const uint16_t* v) { return arrayOfIntegers(this, n, v); }
ESObject* ESContext::newArrayFromLongs(int n, const uint32_t* v) { return arrayOfIntegers(this, n, v); }

uint32_t ESContext::arrayLength(ESObject* o) { return toUint32(o->cls->get(this, o, esNames().length)); }

template <typename T>
static T* integersOfArray(ESContext* c, const ESValue& v, int& count)
{
    if (v.type != Object || !c->isArray(v.object))
        c->throwError(ESErrorKind::Error, QStringLiteral("array argument expected"));
    const uint32_t n = c->arrayLength(v.object);
    if (n > (1u << 26))
        c->throwError(ESErrorKind::RangeError, QStringLiteral("array too long"));
    T* block = new T[n ? n : 1];
    for (uint32_t i = 0; i < n; ++i)
        block[i] = static_cast<T>(c->toUint32(c->getIndex(v.object, i)));
    count = static_cast<int>(n);
    return block;
}

uint8_t* ESContext::toByteArray(const ESValue& v, int& count) { return integersOfArray<uint8_t>(this, v, count); }
uint16_t* ESContext::toWordArray(const ESValue& v, int& count) { return integersOfArray<uint16_t>(this, v, count); }
uint32_t* ESContext::toLongArray(const ESValue& v, int& count) { return integersOfArray<uint32_t>(this, v, count); }

// ---- errors

int32_t ESContext::lineNow() const
{
    if (pc && pcCode) {
        const auto pos = static_cast<size_t>(pc - pcCode->code.data());
        if (pos < pcCode->lines.size())
            return pcCode->lines[pos];
    }
    return currentLine;
}

void ESContext::throwError(ESObject* constructor, const QString& text)
{
    currentLine = lineNow();
    QString message = QStringLiteral("line %1: %3");
    message = message.arg(currentLine).replace(QLatin1String("%3"), text);
    throwErrorObject(constructor, message);
}

void ESContext::throwErrorMessage(ESErrorKind kind, const QString& message)
{
    currentLine = lineNow();
    throwErrorObject(errorConstructor(kind), message);
}

void ESContext::throwErrorObject(ESObject* constructor, const QString& message)
{
    ESValue args[2] = {newString(message), ESValue()};
    ESRootScope roots(this);
    roots.add(args, 2);
    // The error classes construct without the value stack, which may be the thing that is full.
    ESObject* e = constructor->cls && constructor->methodNumber >= 0
                      ? constructor->cls->construct(this, constructor, 1, args)
                      : construct(constructor, 1, args);
    throw ESException{ESValue::makeObject(e)};
}

void ESContext::throwError(ESErrorKind kind, const QString& text) { throwError(errorConstructor(kind), text); }

void ESContext::throwValue(const ESValue& v) { throw ESException{v}; }

// ---- roots

void ESContext::addRoot(ESObject* o) { userRoots.push_back(o); }

void ESContext::removeRoot(ESObject* o)
{
    for (size_t i = userRoots.size(); i-- > 0;)
        if (userRoots[i] == o) {
            userRoots.erase(userRoots.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

ESContext::Statistics ESContext::statistics() const
{
    Statistics s;
    for (ESObject* chunk : chunks)
        for (int i = 0; i < kPoolChunk; ++i)
            s.objects += chunk[i].free ? 0 : 1;
    for (ESAtom* a = strings; a; a = a->gcNext)
        ++s.strings;
    for (ESCode* k = codes; k; k = k->gcNext)
        ++s.codes;
    s.bytes = liveBytes + allocatedBytes;
    s.collections = collections;
    return s;
}
