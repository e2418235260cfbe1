// The collector: mark from the context's roots, sweep objects, strings and code. It runs only
// between instructions (ESContext::collect is called by the interpreter), so native code never sees
// an object vanish under it; values it holds across callbacks are under ESRootScope.
#include "script/es_limits.h"
#include "script/escode.h"
#include "script/esruntime.h"

#include <algorithm>
#include <vector>

namespace {

// Marking state for one collection of a context. Reaching an object or a code sets its marked flag
// and queues it; drain() then follows the references of what is queued until both lists are empty.
// The flag is set before queueing, so cycles end and nothing is queued twice, while bytes adds up
// the size of what was reached.
struct Marker {
    uint32_t epoch = 0;
    uint64_t bytes = 0;
    std::vector<ESObject*> objects;
    std::vector<ESCode*> codes;

    // Atoms with an index are only stamped with the epoch, for sweepAtoms to judge; the others are
    // flagged for the strings sweep and counted. The pointer must not be null. A string of length
    // 5 without a buffer adds sizeof(ESAtom) + 10 bytes, one with a buffer only the struct.
    void atom(ESAtom* a)
    {
        if (a->index >= 0) {
            a->epoch = epoch;
        } else if (!a->marked) {
            a->marked = 1;
            bytes += sizeof(ESAtom) + static_cast<uint64_t>(a->buffer ? 0 : a->len) * 2;
        }
    }
    void value(const ESValue& v)
    {
        if (v.type == Object)
            object(v.object);
        else if (v.type == Atom)
            atom(v.atomValue);
    }
    void object(ESObject* o)
    {
        if (o && !o->marked) {
            o->marked = 1;
            objects.push_back(o);
        }
    }
    void code(ESCode* k)
    {
        if (k && !k->marked) {
            k->marked = 1;
            codes.push_back(k);
        }
    }
    void closure(const ESClosure* k)
    {
        if (k) {
            object(k->scope);
            code(k->code);
        }
    }
    // Working from lists instead of recursing keeps a long prototype chain or deep nesting from
    // using up the native stack.
    void drain()
    {
        while (!objects.empty() || !codes.empty()) {
            while (!objects.empty()) {
                ESObject* o = objects.back();
                objects.pop_back();
                // Charges capacity, not use: 3 properties in room for 8 count as 8 slots.
                bytes +=
                    sizeof(ESObject) + o->propertyCapacity * sizeof(ESProperty) + o->elementCapacity * sizeof(ESValue);
                object(o->prototype);
                value(o->value);
                closure(o->callCode);
                if (o->constructCode != o->callCode)
                    closure(o->constructCode);
                for (uint32_t i = 0; i < o->propertyCount; ++i) {
                    const ESProperty& e = o->properties[i];
                    if (e.name)
                        atom(e.name);
                    value(e.value);
                }
                for (uint32_t i = 0; i < o->elementCount; ++i)
                    value(o->elements[i]);
            }
            while (!codes.empty()) {
                ESCode* k = codes.back();
                codes.pop_back();
                bytes += k->byteSize();
                for (ESCode* child : k->functions)
                    code(child);
            }
        }
    }
};

void markRoots(ESContext* c, Marker& m)
{
    // Only slots below top are roots; whatever lies above is left unmarked.
    for (uint32_t i = 0; i < c->top; ++i)
        m.value(c->stack[i]);
    m.value(c->accumulator);
    m.value(c->operand);
    m.object(c->scopeChain);
    m.object(c->thisObject);
    m.object(c->global);
    for (ESObject* p : {c->objectPrototype, c->functionPrototype, c->stringPrototype, c->numberPrototype,
                        c->booleanPrototype, c->arrayPrototype, c->datePrototype})
        m.object(p);
    for (ESObject* o : c->pinnedObjects)
        m.object(o);
    for (ESObject* o : c->userRoots)
        m.object(o);
    // rootValues and rootCounts run in parallel: entry i is an array of rootCounts[i] values.
    for (size_t i = 0; i < c->rootValues.size(); ++i)
        for (uint32_t k = 0; k < c->rootCounts[i]; ++k)
            m.value(c->rootValues[i][k]);
    for (const ESFrame& f : c->frames) {
        m.code(f.code);
        m.object(f.function);
        m.object(f.thisObject);
        m.object(f.scope);
        m.object(f.constructed);
    }
    for (const ESHandler& h : c->handlers)
        m.object(h.scope);
    m.code(c->pcCode);
}

}  // namespace

// Marking must be complete before the first sweep. The sweeps clear the flags of the survivors, so
// the next collection starts with none set.
void collectContext(ESContext* c, uint32_t epoch)
{
    Marker m;
    m.epoch = epoch;
    markRoots(c, m);
    m.drain();

    for (ESObject* chunk : c->chunks) {
        for (int i = 0; i < kPoolChunk; ++i) {
            ESObject* o = &chunk[i];
            if (o->free)
                continue;
            if (o->marked) {
                o->marked = 0;
                continue;
            }
            releaseObjectStorage(o);
            o->free = 1;
            o->cls = nullptr;
            o->value = ESValue();
            // The prototype field of a free object doubles as the free-list link.
            o->prototype = c->freeObjects;
            c->freeObjects = o;
        }
    }
    // link is the address of the pointer that leads to s, so unlinking the head needs no special
    // case. It moves on only past survivors.
    for (ESAtom** link = &c->strings; *link;) {
        ESAtom* s = *link;
        if (s->marked) {
            s->marked = 0;
            link = &s->gcNext;
        } else {
            *link = s->gcNext;
            delete s;
        }
    }
    for (ESCode** link = &c->codes; *link;) {
        ESCode* k = *link;
        if (k->marked) {
            k->marked = 0;
            link = &k->gcNext;
        } else {
            *link = k->gcNext;
            delete k;
        }
    }
    c->liveBytes = m.bytes;
    c->allocatedBytes = 0;
    // A collectAfter below the minimum is taken as it is. Otherwise live data can raise the
    // threshold: with collectAfter at C and 3C bytes live it becomes 3C, with C/2 live it stays C.
    c->threshold = c->collectAfter < kMinCollectBytes ? c->collectAfter : std::max<uint64_t>(c->collectAfter, m.bytes);
    c->gcPending = false;
    ++c->collections;
}

void ESContext::collect()
{
    // Sweeping the indexed atoms needs the marks of every context that has a stack, all under one
    // new epoch, or atoms used only by another context would look dead. When that is not possible,
    // this context marks with the current epoch and sweepAtoms is not run.
    if (atomSweepDue() && allOtherContextsIdle(this)) {
        const uint32_t epoch = beginAtomEpoch();
        for (ESContext* c : liveContexts())
            if (c->stack)
                collectContext(c, epoch);
        sweepAtoms(epoch);
    } else {
        collectContext(this, atomEpoch());
    }
}
