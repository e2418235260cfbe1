// The interpreter: an accumulator machine over the value stack. Script calls nest without C++
// recursion (each is a frame of ESContext::frames); native code calling back into scripts starts a
// nested run. An exception unwinds to the innermost handler of the run, or leaves the run with every
// register restored.
#include "script/es_limits.h"
#include "script/escode.h"
#include "script/esruntime.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

struct Saved {
    ESObject* thisObject;
    ESValue* arguments;
    int32_t argumentCount;
    ESObject* scope;
    const uint32_t* pc;
    ESCode* pcCode;
    uint32_t top;
    size_t frames;
    size_t handlers;
};

Saved save(ESContext& c)
{
    return {c.thisObject, c.arguments, c.argumentCount, c.scopeChain,     c.pc,
            c.pcCode,     c.top,       c.frames.size(), c.handlers.size()};
}

void restore(ESContext& c, const Saved& s)
{
    c.thisObject = s.thisObject;
    c.arguments = s.arguments;
    c.argumentCount = s.argumentCount;
    c.scopeChain = s.scope;
    c.pc = s.pc;
    c.pcCode = s.pcCode;
    c.top = s.top;
    c.frames.resize(s.frames);
    c.handlers.resize(s.handlers);
}

inline double num(ESContext& c, const ESValue& v) { return v.type == Number ? v.number : c.numberValue(v); }

// A variable's ToNumber plus delta, in place.
inline void bump(ESContext& c, ESValue& v, double delta)
{
    if (v.type == Number)
        v.number += delta;
    else
        v = ESValue::makeNumber(c.numberValue(v) + delta);
}

inline ESValue toInt32Value(int32_t i) { return ESValue::makeNumber(static_cast<double>(i)); }

// Relational comparison with NaN giving false; op 0 <, 1 <=, 2 >, 3 >=.
bool compare(ESContext& c, ESValue l, ESValue r, int op)
{
    if (l.type == Number && r.type == Number) {
        switch (op) {
        case 0: return l.number < r.number;
        case 1: return l.number <= r.number;
        case 2: return l.number > r.number;
        default: return l.number >= r.number;
        }
    }
    c.toPrimitive(l, Number);
    c.toPrimitive(r, Number);
    if (l.isString() && r.isString()) {
        const int k = compareText(l.view(), r.view());
        switch (op) {
        case 0: return k < 0;
        case 1: return k <= 0;
        case 2: return k > 0;
        default: return k >= 0;
        }
    }
    const double a = c.numberValue(l), b = c.numberValue(r);
    switch (op) {
    case 0: return a < b;
    case 1: return a <= b;
    case 2: return a > b;
    default: return a >= b;
    }
}

ESValue arith(ESContext& c, ESOp op, const ESValue& l, const ESValue& r)
{
    if (op == OP_ADD)
        return addValues(&c, l, r);
    if (op >= OP_BITAND) {
        const uint32_t a = c.toUint32(l);
        const uint32_t b = c.toUint32(r);
        switch (op) {
        case OP_BITAND: return toInt32Value(static_cast<int32_t>(a & b));
        case OP_BITOR: return toInt32Value(static_cast<int32_t>(a | b));
        case OP_BITXOR: return toInt32Value(static_cast<int32_t>(a ^ b));
        case OP_SHL: return toInt32Value(static_cast<int32_t>(a << (b & 31)));
        case OP_SHR: return toInt32Value(static_cast<int32_t>(a) >> (b & 31));
        default: return ESValue::makeNumber(static_cast<double>(a >> (b & 31)));
        }
    }
    const double a = num(c, l);
    const double b = num(c, r);
    switch (op) {
    case OP_SUB: return ESValue::makeNumber(a - b);
    case OP_MUL: return ESValue::makeNumber(a * b);
    case OP_DIV: return ESValue::makeNumber(a / b);
    default: return ESValue::makeNumber(std::fmod(a, b));
    }
}

ESValue typeOf(const ESValue& v)
{
    const ESNames& n = esNames();
    switch (v.type) {
    case Undefined: return ESValue::makeAtom(n.undefined);
    case Null: return ESValue::makeAtom(n.object);
    case Boolean: return ESValue::makeAtom(n.boolean);
    case Number: return ESValue::makeAtom(n.number);
    case String:
    case Atom: return ESValue::makeAtom(n.string);
    default: return ESValue::makeAtom(v.object->callCode ? n.function : n.object);
    }
}

// Property read with a per-site cache of the own entry's position.
inline ESValue getNamed(ESContext& c, ESObject* o, ESAtom* name, uint32_t* cache)
{
    if (o->cls->standardAccess || o->cls == c.arrayClass) {
        if (cache) {
            const uint32_t p = *cache;
            if (p < o->propertyCount && o->properties[p].name == name)
                return o->properties[p].value;
        }
        const int32_t i = o->find(name);
        if (i >= 0) {
            if (cache)
                *cache = static_cast<uint32_t>(i);
            return o->properties[i].value;
        }
        ESValue v;
        if (name->arrayIndex >= 0 && denseGet(o, static_cast<uint32_t>(name->arrayIndex), v))
            return v;
        if (o->prototype)
            lookupChain(o->prototype, name, v);
        return v;
    }
    return o->cls->get(&c, o, name);
}

inline void putNamed(ESContext& c, ESObject* o, ESAtom* name, const ESValue& v, uint32_t* cache)
{
    if (o->cls->standardAccess && cache) {
        const uint32_t p = *cache;
        if (p < o->propertyCount && o->properties[p].name == name && !(o->properties[p].flags & ReadOnly)) {
            o->properties[p].value = v;
            return;
        }
        const int32_t i = o->find(name);
        if (i >= 0) {
            *cache = static_cast<uint32_t>(i);
            if (!(o->properties[i].flags & ReadOnly))
                o->properties[i].value = v;
            return;
        }
    }
    o->cls->put(&c, o, name, v);
}

inline ESObject* objectOf(ESContext& c, const ESValue& v)
{
    if (v.type == Object)
        return v.object;
    ESValue w = v;
    c.toObject(w);
    return w.object;
}

inline bool smallIndex(const ESValue& k, uint32_t& i)
{
    if (k.type != Number || !(k.number >= 0) || k.number > kMaxArrayIndex)
        return false;
    i = static_cast<uint32_t>(k.number);
    return static_cast<double>(i) == k.number;
}

ESValue getKeyed(ESContext& c, const ESValue& base, const ESValue& key)
{
    ESObject* o = objectOf(c, base);
    uint32_t i;
    if (smallIndex(key, i)) {
        ESValue v;
        if (i < o->elementCount && o->elements[i].type != Hole && (o->cls->standardAccess || o->cls == c.arrayClass))
            return o->elements[i];
        if (o->cls == c.arrayClass && denseGet(o, i, v))
            return v;
    }
    return getNamed(c, o, c.toAtom(key), nullptr);
}

void putKeyed(ESContext& c, const ESValue& base, const ESValue& key, const ESValue& v)
{
    ESObject* o = objectOf(c, base);
    uint32_t i;
    if (o->cls == c.arrayClass && smallIndex(key, i) && arrayPut(&c, o, i, v))
        return;
    ESAtom* name = c.toAtom(key);
    o->cls->put(&c, o, name, v);
}

}  // namespace

ESValue addValues(ESContext* c, ESValue l, ESValue r)
{
    if (l.type == Number && r.type == Number)
        return ESValue::makeNumber(l.number + r.number);
    c->toPrimitive(l, NoHint);
    c->toPrimitive(r, NoHint);
    if (l.isString() || r.isString()) {
        const ESValue ls = c->toStringValue(l);
        ESRootScope roots(c);
        roots.add(ls);
        return concatStrings(c, ls, c->toStringValue(r));
    }
    return ESValue::makeNumber(c->numberValue(l) + c->numberValue(r));
}

ESObject* enumerationOf(ESContext* c, ESObject* o)
{
    ESObject* e = c->newObject(c->objectPrototype, c->objectClass);
    appendProperty(c, e, esNames().index, 0, ESValue::makeNumber(0));
    appendProperty(c, e, esNames().length, 0, ESValue::makeNumber(0));
    std::vector<const ESAtom*> seen;
    uint32_t count = 0;
    for (ESObject* p = o; p; p = p->prototype) {
        for (uint32_t i = 0; i < p->elementCount; ++i)
            if (p->elements[i].type != Hole) {
                denseAppend(c, e, i < 100 ? ESValue::makeAtom(ESAtom::forIndex(i)) : c->newString(QString::number(i)));
                ++count;
            }
        for (uint32_t i = 0; i < p->propertyCount; ++i) {
            const ESProperty& x = p->properties[i];
            if (!x.name || (x.flags & DontEnum))
                continue;
            bool dup = false;
            if (p != o || o->propertyCount > 64) {
                for (const ESAtom* s : seen)
                    if (s == x.name) {
                        dup = true;
                        break;
                    }
            }
            if (dup)
                continue;
            seen.push_back(x.name);
            denseAppend(c, e, ESValue::makeAtom(x.name));
            ++count;
        }
    }
    e->properties[1].value = ESValue::makeNumber(count);
    return e;
}

// ---- the run loop

ESValue outOfMemory(ESContext& c)
{
    try {
        c.throwError(ESErrorKind::RangeError, QStringLiteral("out of memory"));
    } catch (const ESException& e) {
        return e.value;
    } catch (const std::bad_alloc&) {
    }
    // Not even the error object fits: its text, which needs nothing new.
    return ESValue::makeAtom(esNames().outOfMemory);
}

namespace {

struct Interpreter {
    ESContext& c;

    [[noreturn]] void notFunction() { c.throwError(ESErrorKind::TypeError, QStringLiteral("not a function object")); }

    // Native method: arguments at args; result replaces everything from `base` up.
    void callNative(ESObject* f, ESObject* self, uint32_t n, uint32_t base)
    {
        ESClosure* k = f->callCode;
        const uint32_t passed = n;
        while (n < static_cast<uint32_t>(k->parameterCount)) {
            c.push(ESValue());
            ++n;
        }
        c.reserve(1);
        ESValue* args = c.stack + (c.top - n);
        if (n == 0)
            args[0] = ESValue();
        if (f->methodNumber >= 0 || k->code) {
            if (c.nativeDepth >= kMaxNativeDepth)
                throwStackOverflow(&c);
            ESFrame fr;
            fr.function = f;
            fr.thisObject = self;
            fr.argumentCount = static_cast<int32_t>(passed);
            fr.base = base;
            c.frames.push_back(fr);
            ++c.nativeDepth;
            struct Pop {
                ESContext& c;
                ~Pop()
                {
                    --c.nativeDepth;
                    c.frames.pop_back();
                }
            } pop{c};
            f->cls->call(&c, f, self, static_cast<int>(n), args);
        } else {
            args[0] = ESValue();
        }
        c.accumulator = args[0];
        c.top = base;
    }

    // Pushes the frame of a script call; the loop goes on in it. Arguments are the n top values.
    void enterScript(ESObject* f, ESObject* self, uint32_t n, uint32_t base, ESObject* constructed, bool entry)
    {
        ESClosure* k = f->callCode;
        ESCode* code = k->code;
        if (c.frames.size() >= kMaxCallDepth)
            throwStackOverflow(&c);
        while (n < static_cast<uint32_t>(code->parameterCount)) {
            c.push(ESValue());
            ++n;
        }
        ESFrame fr;
        fr.code = code;
        fr.ip = code->code.data();
        fr.function = f;
        fr.thisObject = self ? self : c.global;
        fr.arguments = c.stack + (c.top - n);
        fr.argumentCount = static_cast<int32_t>(n);
        fr.scope = k->scope;
        fr.constructed = constructed;
        fr.base = base;
        fr.entry = entry;
        const int32_t locals = code->localCount;
        if (code->activation) {
            c.frames.push_back(fr);  // keeps f and its arguments reachable while the objects are made
            ESObject* act = c.newObject(nullptr, c.activationClass);
            const int32_t P = code->parameterCount;
            for (uint32_t i = 0; i < n; ++i) {
                ESAtom* name = static_cast<int32_t>(i) < P ? code->variables[i].name : nullptr;
                const uint32_t flags = static_cast<int32_t>(i) < P ? code->variables[i].flags : DontEnum;
                appendProperty(&c, act, name, flags, fr.arguments[i]);
            }
            for (int32_t i = 0; i < locals; ++i) {
                const ESProperty& v = code->variables[static_cast<size_t>(P + i)];
                appendProperty(&c, act, v.name, v.flags, ESValue());
            }
            c.frames.back().activation = act;
            ESObject* node = c.newObject(k->scope, nullptr);
            node->value = ESValue::makeObject(act);
            c.frames.back().scope = node;
        } else {
            c.reserve(static_cast<uint32_t>(locals));
            for (int32_t i = 0; i < locals; ++i)
                c.stack[c.top++] = ESValue();
            c.frames.push_back(fr);
        }
        const ESFrame& now = c.frames.back();
        c.thisObject = now.thisObject;
        c.arguments = now.arguments;
        c.argumentCount = now.argumentCount;
        c.scopeChain = now.scope;
    }

    // A call from an instruction: f is the callee value, args the n top values, base what stays.
    // Returns true when a script frame was entered.
    bool invoke(const ESValue& fv, ESObject* self, uint32_t n, uint32_t base)
    {
        if (fv.type != Object || !fv.object->callCode)
            notFunction();
        ESObject* f = fv.object;
        if (f->callCode->code && f->methodNumber < 0) {
            enterScript(f, self, n, base, nullptr, false);
            return true;
        }
        callNative(f, self, n, base);
        return false;
    }

    bool constructFrom(const ESValue& fv, uint32_t n, uint32_t base)
    {
        if (fv.type != Object || !fv.object->constructCode)
            c.throwError(ESErrorKind::TypeError, QStringLiteral("new must be given a constructor object"));
        ESObject* f = fv.object;
        if (f->cls && f->methodNumber >= 0) {
            ESValue* args = c.stack + (c.top - n);
            c.reserve(1);
            ESFrame fr;
            fr.function = f;
            fr.base = base;
            c.frames.push_back(fr);
            struct Pop {
                ESContext& c;
                ~Pop() { c.frames.pop_back(); }
            } pop{c};
            ESObject* o = f->cls->construct(&c, f, static_cast<int>(n), args);
            if (!o)
                c.throwError(ESErrorKind::Error,
                             c.toString(f->value) + QStringLiteral(" failed to generate an object"));
            c.accumulator = ESValue::makeObject(o);
            c.top = base;
            return false;
        }
        ESValue p = f->cls ? f->cls->get(&c, f, esNames().prototype) : ESValue();
        ESObject* proto = p.type == Object ? p.object : c.objectPrototype;
        ESObject* o = c.newObject(proto, c.objectClass);
        if (!f->constructCode->code) {
            c.accumulator = ESValue::makeObject(o);
            c.top = base;
            return false;
        }
        enterScript(f, o, n, base, o, false);
        return true;
    }

    void run();
};

#define OPERAND(k) (ip[k])

void Interpreter::run()
{
    ESValue* const S = c.stack;
    ESValue& A = c.accumulator;
    const size_t entryFrame = c.frames.size() - 1;
    ESCode* code = c.frames.back().code;
    const uint32_t* ip = c.frames.back().ip;
    const uint32_t* base = code->code.data();
    ESValue* argp = c.frames.back().arguments;
    int32_t argc = c.frames.back().argumentCount;
    ESValue* locals = argp + argc;
    ESObject* act = c.frames.back().activation;
    c.pcCode = code;

    auto push = [&](const ESValue& v) {
        if (c.top >= c.capacity)
            throwStackOverflow(&c);
        S[c.top++] = v;
    };
    auto load = [&](const ESValue& v) {
        if (c.top >= c.capacity)
            throwStackOverflow(&c);
        S[c.top++] = A;
        A = v;
    };
    // After a frame change: the loop's cached registers follow the frame on top.
    auto resume = [&]() {
        const ESFrame& fr = c.frames.back();
        code = fr.code;
        ip = fr.ip;
        base = code->code.data();
        argp = fr.arguments;
        argc = fr.argumentCount;
        locals = argp + argc;
        act = fr.activation;
        c.thisObject = fr.thisObject;
        c.arguments = fr.arguments;
        c.argumentCount = fr.argumentCount;
        c.scopeChain = fr.scope;
        c.pcCode = code;
        c.pc = ip;  // an error before the next instruction begins names a line of this code
    };
    // Returns false when the run must stop; throws when it is interrupted.
    auto safepoint = [&]() -> bool {
        if (c.gcPending)
            c.collect();
        if (c.stopping || !c.poll())
            return false;
        if (c.interruptPending)
            c.throwError(ESErrorKind::Error, c.interruptText);
        return true;
    };

    // A conditional jump (operand 1 is the target); false when a backward one must stop the run.
    auto branch = [&](bool taken) -> bool {
        if (!taken) {
            ip += 2;
            return true;
        }
        const uint32_t* target = base + ip[1];
        const bool back = target <= ip;
        ip = target;
        return !back || safepoint();
    };
    // A call entered a script frame: the loop goes on in it.
    auto entered = [&]() -> bool {
        resume();
        return safepoint();
    };

    if (c.stopping || !c.poll())
        goto stop;
    if (c.interruptPending)
        c.throwError(ESErrorKind::Error, c.interruptText);

    for (;;) {
        ESValue thrown;
        try {
            for (;;) {
                c.pc = ip;
                switch (*ip) {
                case OP_NUM:
                    load(ESValue::makeNumber(code->numbers[OPERAND(1)]));
                    ip += 2;
                    break;
                case OP_NUM_0:
                    load(ESValue::makeNumber(0));
                    ++ip;
                    break;
                case OP_NUM_1:
                    load(ESValue::makeNumber(1));
                    ++ip;
                    break;
                case OP_NUM_2:
                    load(ESValue::makeNumber(2));
                    ++ip;
                    break;
                case OP_NUM_3:
                    load(ESValue::makeNumber(3));
                    ++ip;
                    break;
                case OP_NUM_4:
                    load(ESValue::makeNumber(4));
                    ++ip;
                    break;
                case OP_NUM_M1:
                    load(ESValue::makeNumber(-1));
                    ++ip;
                    break;
                case OP_NULL:
                    load(ESValue::makeNull());
                    ++ip;
                    break;
                case OP_TRUE:
                    load(ESValue::makeBoolean(true));
                    ++ip;
                    break;
                case OP_FALSE:
                    load(ESValue::makeBoolean(false));
                    ++ip;
                    break;
                case OP_UNDEFINED:
                    load(ESValue());
                    ++ip;
                    break;
                case OP_THIS:
                    load(ESValue::makeObject(c.thisObject ? c.thisObject : c.global));
                    ++ip;
                    break;
                case OP_STR:
                    load(ESValue::makeAtom(code->names[OPERAND(1)]));
                    ip += 2;
                    break;
                case OP_NEW: {
                    const ESValue f = A;
                    ip += 1;
                    c.frames.back().ip = ip;
                    push(A);
                    if (constructFrom(f, 0, c.top - 1) && !entered())
                        goto stop;
                    break;
                }
                case OP_NEWA: {
                    const uint32_t n = OPERAND(1);
                    ip += 2;
                    c.frames.back().ip = ip;
                    push(A);
                    const uint32_t b = c.top - n - 1;
                    if (constructFrom(S[b], n, b) && !entered())
                        goto stop;
                    break;
                }
                case OP_DROP:
                    A = S[--c.top];
                    ++ip;
                    break;
                case OP_DUP:
                    push(A);
                    ++ip;
                    break;
                case OP_VOID:
                    A = ESValue();
                    ++ip;
                    break;
                case OP_TYPEOF:
                    A = typeOf(A);
                    ++ip;
                    break;
                case OP_ENUM:
                    A = ESValue::makeObject(enumerationOf(&c, objectOf(c, A)));
                    ++ip;
                    break;
                case OP_NEXT: {
                    // The enumeration lives in a compiler-made variable, which a script can name.
                    ESObject* e = A.type == Object ? A.object : nullptr;
                    if (!e || e->propertyCount < 2 || e->properties[0].name != esNames().index ||
                        e->properties[1].name != esNames().length || e->properties[0].value.type != Number ||
                        e->properties[1].value.type != Number)
                        throw ESFatalError(QStringLiteral("tos isn't a property object"));
                    const double i = e->properties[0].value.number;
                    const double n = std::min<double>(e->properties[1].value.number, e->elementCount);
                    if (i >= 0 && i < n) {
                        e->properties[0].value.number = i + 1;
                        A = e->elements[static_cast<uint32_t>(i)];
                        ip = base + OPERAND(1);
                        if (!safepoint())
                            goto stop;
                    } else {
                        A = S[--c.top];
                        ip += 2;
                    }
                    break;
                }
                case OP_CLOSURE:
                    load(ESValue::makeObject(newFunctionObject(&c, code->functions[OPERAND(1)], c.scopeChain)));
                    ip += 2;
                    break;
                case OP_MKARRAY: {
                    const uint32_t n = OPERAND(1);
                    push(A);
                    ESObject* a = c.newArray(static_cast<int>(n), S + (c.top - n));
                    c.top -= n;
                    A = ESValue::makeObject(a);
                    ip += 2;
                    break;
                }
                case OP_NEWOBJ:
                    load(ESValue::makeObject(c.newObject(c.objectPrototype, c.objectClass)));
                    ++ip;
                    break;
                case OP_WITH: {
                    ESObject* o = objectOf(c, A);
                    A = ESValue::makeObject(o);
                    ESObject* node = c.newObject(c.scopeChain, nullptr);
                    node->value = A;
                    c.scopeChain = node;
                    A = S[--c.top];
                    ++ip;
                    break;
                }
                case OP_ENDWITH:
                    if (c.scopeChain)
                        c.scopeChain = c.scopeChain->prototype;
                    ++ip;
                    break;
                case OP_CATCH: {
                    ESObject* scope = c.newObject(nullptr, c.activationClass);
                    appendProperty(&c, scope, code->names[OPERAND(1)], DontDelete, A);
                    ESObject* node = c.newObject(c.scopeChain, nullptr);
                    node->value = ESValue::makeObject(scope);
                    c.scopeChain = node;
                    ip += 2;
                    break;
                }
                case OP_INITF: {
                    ESObject* o = S[--c.top].object;
                    o->cls->put(&c, o, code->names[OPERAND(1)], A);
                    A = ESValue::makeObject(o);
                    ip += 2;
                    break;
                }
                case OP_CALLW:
                case OP_CALLG:
                case OP_CALLA:
                case OP_CALLAM:
                case OP_CALLL:
                case OP_CALLLM: {
                    const uint32_t op = *ip;
                    const uint32_t i = OPERAND(1);
                    const uint32_t n = OPERAND(2);
                    ip += 3;
                    c.frames.back().ip = ip;
                    push(A);
                    ESValue f;
                    ESObject* self = c.global;
                    switch (op) {
                    case OP_CALLW:
                        self = c.lookupName(code->names[i], f);
                        if (self->cls == c.activationClass)
                            self = c.global;
                        break;
                    case OP_CALLG: f = c.global->properties[i].value; break;
                    case OP_CALLA: f = argp[i]; break;
                    case OP_CALLL: f = locals[i]; break;
                    case OP_CALLAM: f = act->properties[i].value; break;
                    default: f = act->properties[argc + static_cast<int32_t>(i)].value; break;
                    }
                    if (invoke(f, self, n, c.top - n) && !entered())
                        goto stop;
                    break;
                }
                case OP_CALLF: {
                    ESAtom* name = code->names[OPERAND(1)];
                    const uint32_t n = OPERAND(2);
                    uint32_t* cache = const_cast<uint32_t*>(ip + 3);
                    ip += 4;
                    c.frames.back().ip = ip;
                    push(A);
                    const uint32_t b = c.top - n - 1;
                    ESObject* o = objectOf(c, S[b]);
                    S[b] = ESValue::makeObject(o);
                    const ESValue f = getNamed(c, o, name, cache);
                    if (invoke(f, o, n, b) && !entered())
                        goto stop;
                    break;
                }
                case OP_CALLX: {
                    const uint32_t n = OPERAND(1);
                    ip += 2;
                    c.frames.back().ip = ip;
                    push(A);
                    const uint32_t b = c.top - n - 2;
                    ESObject* o = objectOf(c, S[b]);
                    S[b] = ESValue::makeObject(o);
                    const ESValue f = getKeyed(c, S[b], S[b + 1]);
                    if (invoke(f, o, n, b) && !entered())
                        goto stop;
                    break;
                }
                case OP_CALLV: {
                    const uint32_t n = OPERAND(1);
                    ip += 2;
                    c.frames.back().ip = ip;
                    push(A);
                    const uint32_t b = c.top - n - 1;
                    if (invoke(S[b], c.global, n, b) && !entered())
                        goto stop;
                    break;
                }
                case OP_GETW: {
                    ESValue v;
                    c.lookupName(code->names[OPERAND(1)], v);
                    load(v);
                    ip += 2;
                    break;
                }
                case OP_GETF:
                    A = getNamed(c, objectOf(c, A), code->names[OPERAND(1)], const_cast<uint32_t*>(ip + 2));
                    ip += 3;
                    break;
                case OP_GETG:
                    load(c.global->properties[OPERAND(1)].value);
                    ip += 2;
                    break;
                case OP_GETA:
                    load(argp[OPERAND(1)]);
                    ip += 2;
                    break;
                case OP_GETL:
                    load(locals[OPERAND(1)]);
                    ip += 2;
                    break;
                case OP_GETAM:
                    load(act->properties[OPERAND(1)].value);
                    ip += 2;
                    break;
                case OP_GETLM:
                    load(act->properties[argc + static_cast<int32_t>(OPERAND(1))].value);
                    ip += 2;
                    break;
                case OP_GETX: {
                    const ESValue o = S[c.top - 1];
                    A = getKeyed(c, o, A);
                    --c.top;
                    ++ip;
                    break;
                }
                case OP_PUTW:
                    c.assignName(code->names[OPERAND(1)], A);
                    A = S[--c.top];
                    ip += 2;
                    break;
                case OP_PUTF: {
                    ESObject* o = objectOf(c, S[c.top - 1]);
                    putNamed(c, o, code->names[OPERAND(1)], A, const_cast<uint32_t*>(ip + 2));
                    --c.top;
                    ip += 3;
                    break;
                }
                case OP_PUTG:
                    c.global->properties[OPERAND(1)].value = A;
                    A = S[--c.top];
                    ip += 2;
                    break;
                case OP_PUTA:
                    argp[OPERAND(1)] = A;
                    A = S[--c.top];
                    ip += 2;
                    break;
                case OP_PUTL:
                    locals[OPERAND(1)] = A;
                    A = S[--c.top];
                    ip += 2;
                    break;
                case OP_PUTAM:
                    act->properties[OPERAND(1)].value = A;
                    A = S[--c.top];
                    ip += 2;
                    break;
                case OP_PUTLM:
                    act->properties[argc + static_cast<int32_t>(OPERAND(1))].value = A;
                    A = S[--c.top];
                    ip += 2;
                    break;
                case OP_PUTX: {
                    putKeyed(c, S[c.top - 2], S[c.top - 1], A);
                    c.top -= 2;
                    ++ip;
                    break;
                }
                case OP_PUTFV: {
                    ESObject* o = objectOf(c, A);
                    o->cls->put(&c, o, code->names[OPERAND(1)], S[c.top - 1]);
                    --c.top;
                    A = S[--c.top];
                    ip += 2;
                    break;
                }
                case OP_PUTXV: {
                    putKeyed(c, S[c.top - 1], A, S[c.top - 2]);
                    c.top -= 2;
                    A = S[--c.top];
                    ++ip;
                    break;
                }
                case OP_GETFK: {
                    ESObject* o = objectOf(c, A);
                    A = ESValue::makeObject(o);
                    push(A);
                    A = getNamed(c, o, code->names[OPERAND(1)], nullptr);
                    ip += 2;
                    break;
                }
                case OP_PUTFK: {
                    ESObject* o = S[c.top - 1].object;
                    o->cls->put(&c, o, code->names[OPERAND(1)], A);
                    --c.top;
                    ip += 2;
                    break;
                }
                case OP_GETXK: {
                    S[c.top - 1] = ESValue::makeObject(objectOf(c, S[c.top - 1]));
                    push(A);
                    A = getKeyed(c, S[c.top - 2], A);
                    ++ip;
                    break;
                }
                case OP_PUTXK: {
                    putKeyed(c, S[c.top - 2], S[c.top - 1], A);
                    c.top -= 2;
                    ++ip;
                    break;
                }
                case OP_ADD: {
                    const ESValue l = S[--c.top];
                    if (l.type == Number && A.type == Number)
                        A.number = l.number + A.number;
                    else
                        A = addValues(&c, l, A);
                    ++ip;
                    break;
                }
                case OP_SUB: {
                    const ESValue l = S[--c.top];
                    if (l.type == Number && A.type == Number)
                        A.number = l.number - A.number;
                    else
                        A = arith(c, OP_SUB, l, A);
                    ++ip;
                    break;
                }
                case OP_MUL: {
                    const ESValue l = S[--c.top];
                    if (l.type == Number && A.type == Number)
                        A.number = l.number * A.number;
                    else
                        A = arith(c, OP_MUL, l, A);
                    ++ip;
                    break;
                }
                case OP_DIV:
                case OP_MOD:
                case OP_BITAND:
                case OP_BITOR:
                case OP_BITXOR:
                case OP_SHL:
                case OP_SHR:
                case OP_USHR: {
                    const ESValue l = S[--c.top];
                    A = arith(c, static_cast<ESOp>(*ip), l, A);
                    ++ip;
                    break;
                }
                case OP_INCG:
                case OP_DECG:
                    bump(c, c.global->properties[OPERAND(1)].value, *ip == OP_INCG ? 1 : -1);
                    ip += 2;
                    break;
                case OP_INCA:
                case OP_DECA:
                    bump(c, argp[OPERAND(1)], *ip == OP_INCA ? 1 : -1);
                    ip += 2;
                    break;
                case OP_INCL:
                case OP_DECL:
                    bump(c, locals[OPERAND(1)], *ip == OP_INCL ? 1 : -1);
                    ip += 2;
                    break;
                case OP_INCAM:
                case OP_DECAM:
                    bump(c, act->properties[OPERAND(1)].value, *ip == OP_INCAM ? 1 : -1);
                    ip += 2;
                    break;
                case OP_INCLM:
                case OP_DECLM:
                    bump(c, act->properties[argc + static_cast<int32_t>(OPERAND(1))].value, *ip == OP_INCLM ? 1 : -1);
                    ip += 2;
                    break;
                case OP_PREINCX:
                case OP_POSTINCX:
                case OP_PREDECX:
                case OP_POSTDECX: {
                    ESAtom* name = A.atom();
                    ESValue v;
                    c.lookupName(name, v);
                    const double old = num(c, v);
                    const double now = old + ((*ip == OP_PREINCX || *ip == OP_POSTINCX) ? 1 : -1);
                    c.assignName(name, ESValue::makeNumber(now));
                    A = ESValue::makeNumber((*ip == OP_PREINCX || *ip == OP_PREDECX) ? now : old);
                    ++ip;
                    break;
                }
                case OP_INCF: {
                    ESObject* o = objectOf(c, A);
                    ESAtom* name = code->names[OPERAND(1)];
                    const uint32_t mode = OPERAND(2);
                    const double old = num(c, getNamed(c, o, name, nullptr));
                    const double now = old + ((mode & 2) ? -1 : 1);
                    o->cls->put(&c, o, name, ESValue::makeNumber(now));
                    A = ESValue::makeNumber((mode & 1) ? old : now);
                    ip += 3;
                    break;
                }
                case OP_INCX: {
                    const uint32_t mode = OPERAND(1);
                    const ESValue o = ESValue::makeObject(objectOf(c, S[c.top - 1]));
                    S[c.top - 1] = o;
                    const double old = num(c, getKeyed(c, o, A));
                    const double now = old + ((mode & 2) ? -1 : 1);
                    putKeyed(c, o, A, ESValue::makeNumber(now));
                    A = ESValue::makeNumber((mode & 1) ? old : now);
                    --c.top;
                    ip += 2;
                    break;
                }
                case OP_DELETEW:
                    load(ESValue::makeBoolean(c.deleteName(code->names[OPERAND(1)])));
                    ip += 2;
                    break;
                case OP_DELETEX: {
                    ESObject* o = objectOf(c, S[c.top - 1]);
                    A = ESValue::makeBoolean(c.deleteProperty(o, c.toAtom(A)));
                    --c.top;
                    ++ip;
                    break;
                }
                case OP_LT:
                case OP_LE:
                case OP_GT:
                case OP_GE: {
                    const ESValue l = S[--c.top];
                    A = ESValue::makeBoolean(compare(c, l, A, static_cast<int>(*ip - OP_LT)));
                    ++ip;
                    break;
                }
                case OP_EQ:
                case OP_NE: {
                    const ESValue l = S[--c.top];
                    bool eq;
                    if (l.type == Number && A.type == Number)
                        eq = l.number == A.number;
                    else
                        eq = c.looseEquals(l, A);
                    A = ESValue::makeBoolean(*ip == OP_EQ ? eq : !eq);
                    ++ip;
                    break;
                }
                case OP_IDENTITY:
                case OP_NIDENTITY: {
                    const ESValue l = S[--c.top];
                    const bool eq = c.strictEquals(l, A);
                    A = ESValue::makeBoolean(*ip == OP_IDENTITY ? eq : !eq);
                    ++ip;
                    break;
                }
                case OP_LOGNOT:
                    A = ESValue::makeBoolean(!c.toBoolean(A));
                    ++ip;
                    break;
                case OP_BITNOT:
                    A = toInt32Value(static_cast<int32_t>(~c.toUint32(A)));
                    ++ip;
                    break;
                case OP_POS:
                    A = ESValue::makeNumber(num(c, A));
                    ++ip;
                    break;
                case OP_NEG:
                    A = ESValue::makeNumber(-num(c, A));
                    ++ip;
                    break;
                case OP_LOGAND:
                    if (c.toBoolean(A)) {
                        A = S[--c.top];
                        ip += 2;
                    } else {
                        ip = base + OPERAND(1);
                    }
                    break;
                case OP_LOGOR:
                    if (c.toBoolean(A)) {
                        ip = base + OPERAND(1);
                    } else {
                        A = S[--c.top];
                        ip += 2;
                    }
                    break;
                case OP_J:
                    if (!branch(true))
                        goto stop;
                    break;
                case OP_JT:
                case OP_JF: {
                    bool b = A.type == Boolean ? A.number != 0 : c.toBoolean(A);
                    if (*ip == OP_JF)
                        b = !b;
                    A = S[--c.top];
                    if (!branch(b))
                        goto stop;
                    break;
                }
                case OP_JT_DROP:
                    if (c.toBoolean(A)) {
                        c.top -= 1;
                        A = S[--c.top];
                        ip = base + OPERAND(1);
                    } else {
                        A = S[--c.top];
                        ip += 2;
                    }
                    break;
                case OP_JLT: {
                    const ESValue l = S[--c.top];
                    const bool lt = (l.type == Number && A.type == Number) ? l.number < A.number : compare(c, l, A, 0);
                    A = S[--c.top];
                    if (!branch(lt))
                        goto stop;
                    break;
                }
                case OP_RET:
                case OP_RETU: {
                    ESValue result = *ip == OP_RET ? A : ESValue();
                    const ESFrame& done = c.frames.back();
                    if (done.constructed && result.type != Object)
                        result = ESValue::makeObject(done.constructed);
                    const size_t index = c.frames.size() - 1;
                    while (!c.handlers.empty() && c.handlers.back().frame >= index)
                        c.handlers.pop_back();
                    c.top = done.base;
                    const bool entry = done.entry;
                    c.frames.pop_back();
                    A = result;
                    if (entry)
                        return;
                    resume();
                    break;
                }
                case OP_TRY: {
                    ESHandler h;
                    h.frame = static_cast<uint32_t>(c.frames.size() - 1);
                    h.top = c.top;
                    h.scope = c.scopeChain;
                    h.target = OPERAND(1);
                    c.handlers.push_back(h);
                    ip += 2;
                    break;
                }
                case OP_POPTRY:
                    c.handlers.pop_back();
                    ++ip;
                    break;
                case OP_THROW: throw ESException{A};
                default: throw ESFatalError(QStringLiteral("compiler error: bad op code %1").arg(*ip));
                }
            }
        } catch (const ESException& e) {
            if (c.handlers.empty() || c.handlers.back().frame < entryFrame)
                throw;
            thrown = e.value;
        } catch (const std::bad_alloc&) {
            // What the script asked for does not fit: a RangeError it can catch, like any other.
            thrown = outOfMemory(c);
            if (c.handlers.empty() || c.handlers.back().frame < entryFrame)
                throw ESException{thrown};
        }
        const ESHandler h = c.handlers.back();
        c.handlers.pop_back();
        c.frames.resize(h.frame + 1);
        resume();
        c.top = h.top;
        c.scopeChain = h.scope;
        A = thrown;
        ip = base + h.target;
    }
stop:
    c.stopping = true;
    c.frames.resize(entryFrame);
    A = ESValue();
}

}  // namespace

// ---- entry points

namespace {

// Runs the frame just pushed (an entry frame) to its end, restoring every register on the way out.
void runEntry(ESContext& c, const Saved& s)
{
    if (c.runDepth == 0) {
        c.stopping = false;
        c.interruptPending = false;
    }
    ++c.runDepth;
    struct Depth {
        ESContext& c;
        ~Depth() { --c.runDepth; }
    } depth{c};
    try {
        Interpreter{c}.run();
    } catch (...) {
        restore(c, s);
        throw;
    }
    const ESValue result = c.accumulator;
    restore(c, s);
    c.accumulator = result;
}

}  // namespace

void ESContext::execute(ESCode* code)
{
    CurrentContextScope current(this);
    const Saved s = save(*this);
    if (nativeDepth >= kMaxNativeDepth)
        throwStackOverflow(this);
    ESFrame fr;
    fr.code = code;
    fr.ip = code->code.data();
    fr.thisObject = thisObject ? thisObject : global;
    fr.arguments = arguments ? arguments : stack + top;
    fr.argumentCount = arguments ? argumentCount : 0;
    fr.scope = scopeChain;
    fr.base = top;
    fr.entry = true;
    frames.push_back(fr);
    ++nativeDepth;
    struct Native {
        ESContext& c;
        ~Native() { --c.nativeDepth; }
    } native{*this};
    runEntry(*this, s);
}

ESValue ESContext::run(ESCode* code)
{
    const ESValue saved = accumulator;
    ESRootScope roots(this);
    roots.add(saved);
    execute(code);
    const ESValue result = accumulator;
    accumulator = saved;
    return result;
}

void ESContext::call(ESObject* f, ESObject* self, int n)
{
    CurrentContextScope current(this);
    if (!f || !f->callCode)
        throwError(ESErrorKind::TypeError, QStringLiteral("can only call function objects"));
    const uint32_t base = top - static_cast<uint32_t>(n);
    Interpreter in{*this};
    if (f->callCode->code && f->methodNumber < 0) {
        if (nativeDepth >= kMaxNativeDepth)
            throwStackOverflow(this);
        const Saved s = save(*this);
        ++nativeDepth;
        struct Native {
            ESContext& c;
            ~Native() { --c.nativeDepth; }
        } native{*this};
        try {
            in.enterScript(f, self, static_cast<uint32_t>(n), base, nullptr, true);
        } catch (...) {
            restore(*this, s);
            throw;
        }
        Saved after = s;
        after.top = base;
        runEntry(*this, after);
        return;
    }
    in.callNative(f, self ? self : global, static_cast<uint32_t>(n), base);
}

void ESContext::callFunction(ESObject* f, ESObject* self, int n, const ESValue* args, ESValue& out)
{
    CurrentContextScope current(this);
    reserve(static_cast<uint32_t>(n) + 2);
    stack[top++] = accumulator;
    for (int i = 0; i < n; ++i)
        stack[top++] = args[i];
    try {
        call(f, self, n);
    } catch (...) {
        accumulator = stack[--top];
        throw;
    }
    out = accumulator;
    accumulator = stack[--top];
}

ESObject* ESContext::construct(ESObject* f, int n, const ESValue* args)
{
    CurrentContextScope current(this);
    if (!f || !f->constructCode)
        throwError(ESErrorKind::TypeError, QStringLiteral("new must be given a constructor object"));
    if (f->cls && f->methodNumber >= 0) {
        reserve(static_cast<uint32_t>(n) + 1);
        const uint32_t base = top;
        for (int i = 0; i < n; ++i)
            stack[top++] = args[i];
        stack[top] = ESValue();
        struct Pop {
            ESContext& c;
            uint32_t base;
            ~Pop() { c.top = base; }
        } pop{*this, base};
        ESObject* o = f->cls->construct(this, f, n, stack + base);
        if (!o)
            throwError(ESErrorKind::Error, toString(f->value) + QStringLiteral(" failed to generate an object"));
        return o;
    }
    ESValue p = f->cls ? f->cls->get(this, f, esNames().prototype) : ESValue();
    ESObject* proto = p.type == Object ? p.object : objectPrototype;
    ESValue o = ESValue::makeObject(newObject(proto, objectClass));
    ESRootScope roots(this);
    roots.add(o);
    ESValue r;
    callFunction(f, o.object, n, args, r);
    return r.type == Object ? r.object : o.object;
}
