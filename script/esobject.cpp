// Objects: property vectors with their hash index, dense array elements, the class defaults and the
// context's object pool.
#include "script/es_limits.h"
#include "script/esruntime.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

inline uint32_t pointerHash(const void* p)
{
    auto v = reinterpret_cast<uintptr_t>(p);
    return static_cast<uint32_t>((v >> 4) * 0x9E3779B97F4A7C15ull >> 32);
}

void rebuildIndex(ESObject* o)
{
    uint32_t size = 32;
    while (size < o->propertyCount * 2)
        size *= 2;
    std::free(o->index);
    o->index = static_cast<uint32_t*>(std::calloc(size, sizeof(uint32_t)));
    if (!o->index)
        throw std::bad_alloc();
    o->indexSize = size;
    for (uint32_t i = 0; i < o->propertyCount; ++i) {
        if (!o->properties[i].name)
            continue;
        uint32_t h = pointerHash(o->properties[i].name) & (size - 1);
        while (o->index[h])
            h = (h + 1) & (size - 1);
        o->index[h] = i + 1;
    }
}

}  // namespace

int32_t ESObject::find(const ESAtom* name) const
{
    if (index) {
        const uint32_t mask = indexSize - 1;
        for (uint32_t h = pointerHash(name) & mask; index[h]; h = (h + 1) & mask)
            if (properties[index[h] - 1].name == name)
                return static_cast<int32_t>(index[h] - 1);
        return -1;
    }
    for (uint32_t i = 0; i < propertyCount; ++i)
        if (properties[i].name == name)
            return static_cast<int32_t>(i);
    return -1;
}

ESProperty* ownEntry(ESObject* o, const ESAtom* name)
{
    const int32_t i = o->find(name);
    return i < 0 ? nullptr : &o->properties[i];
}

void appendProperty(ESContext* c, ESObject* o, ESAtom* name, uint32_t flags, const ESValue& v)
{
    if (o->propertyCount == o->propertyCapacity) {
        const uint32_t cap = o->propertyCapacity ? o->propertyCapacity * 2 : 4;
        const bool inlined = o->properties == o->inlineProperties;
        auto* p = static_cast<ESProperty*>(inlined ? std::malloc(cap * sizeof(ESProperty))
                                                   : std::realloc(o->properties, cap * sizeof(ESProperty)));
        if (!p)
            throw std::bad_alloc();
        if (inlined)
            std::memcpy(static_cast<void*>(p), o->inlineProperties, o->propertyCount * sizeof(ESProperty));
        o->properties = p;
        if (c)
            c->noteAllocation((cap - o->propertyCapacity) * sizeof(ESProperty));
        o->propertyCapacity = cap;
    }
    ESProperty& e = o->properties[o->propertyCount++];
    e.name = name;
    e.flags = flags;
    e.value = v;
    if (o->index) {
        if (o->propertyCount * 2 > o->indexSize) {
            rebuildIndex(o);
        } else {
            const uint32_t mask = o->indexSize - 1;
            uint32_t h = pointerHash(name) & mask;
            while (o->index[h])
                h = (h + 1) & mask;
            o->index[h] = o->propertyCount;
        }
    } else if (o->propertyCount > kIndexThreshold) {
        rebuildIndex(o);
    }
}

bool denseGet(const ESObject* o, uint32_t i, ESValue& out)
{
    if (i < o->elementCount && o->elements[i].type != Hole) {
        out = o->elements[i];
        return true;
    }
    return false;
}

bool denseDelete(ESObject* o, uint32_t i)
{
    if (i < o->elementCount) {
        o->elements[i].type = Hole;
        while (o->elementCount && o->elements[o->elementCount - 1].type == Hole)
            --o->elementCount;
        return true;
    }
    return false;
}

bool lookupChain(ESObject* o, ESAtom* name, ESValue& out)
{
    const int32_t ai = name->arrayIndex;
    for (ESObject* p = o; p; p = p->prototype) {
        if (ai >= 0 && denseGet(p, static_cast<uint32_t>(ai), out))
            return true;
        const int32_t i = p->find(name);
        if (i >= 0) {
            out = p->properties[i].value;
            return true;
        }
    }
    return false;
}

void releaseObjectStorage(ESObject* o)
{
    if (o->constructCode && o->constructCode != o->callCode)
        delete o->constructCode;
    delete o->callCode;
    if (o->properties != o->inlineProperties)
        std::free(o->properties);
    std::free(o->elements);
    std::free(o->index);
    o->callCode = o->constructCode = nullptr;
    o->properties = nullptr;
    o->elements = nullptr;
    o->index = nullptr;
    o->propertyCount = o->propertyCapacity = o->elementCount = o->elementCapacity = o->indexSize = 0;
}

// ---- dense arrays

namespace {

ESValue* lengthSlot(ESObject* a)
{
    const ESAtom* len = esNames().length;
    if (a->propertyCount && a->properties[0].name == len)
        return &a->properties[0].value;
    ESProperty* e = ownEntry(a, len);
    return e ? &e->value : nullptr;
}

void growElements(ESContext* c, ESObject* a, uint32_t need)
{
    if (need <= a->elementCapacity)
        return;
    uint32_t cap = a->elementCapacity ? a->elementCapacity : 4;
    while (cap < need)
        cap = cap > (1u << 30) ? need : cap * 2;
    auto* p = static_cast<ESValue*>(std::realloc(a->elements, static_cast<size_t>(cap) * sizeof(ESValue)));
    if (!p)
        throw std::bad_alloc();
    if (c)
        c->noteAllocation(static_cast<uint64_t>(cap - a->elementCapacity) * sizeof(ESValue));
    a->elements = p;
    a->elementCapacity = cap;
}

}  // namespace

void denseAppend(ESContext* c, ESObject* a, const ESValue& v)
{
    growElements(c, a, a->elementCount + 1);
    a->elements[a->elementCount++] = v;
}

uint32_t arrayLengthOf(ESContext* c, ESObject* a)
{
    ESValue* slot = lengthSlot(a);
    if (!slot)
        return 0;
    if (slot->type == Number && slot->number >= 0 && slot->number <= 4294967295.0)
        return static_cast<uint32_t>(slot->number);
    return c->toUint32(*slot);
}

static void setLengthValue(ESContext* c, ESObject* a, uint32_t length)
{
    ESValue* slot = lengthSlot(a);
    if (slot)
        *slot = ESValue::makeNumber(length);
    else
        appendProperty(c, a, esNames().length, 0, ESValue::makeNumber(length));
}

bool arrayPut(ESContext* c, ESObject* a, uint32_t i, const ESValue& v)
{
    if (i < a->elementCount) {
        a->elements[i] = v;
    } else if (i < a->elementCount * 2 + kDenseSlack && i < kMaxArrayIndex) {
        // A named entry of the same index (made while the index was sparse) would be shadowed.
        if (a->propertyCount > 1 && ownEntry(a, ESAtom::forIndex(i)))
            return false;
        // The dense part ends at the array limit: filling on beyond it is refused, a write further
        // out is a sparse element like any far one.
        if (c && i >= c->arrayLimit) {
            if (i < a->elementCount + kDenseSlack)
                c->throwError(ESErrorKind::RangeError, QStringLiteral("array too long"));
            return false;
        }
        growElements(c, a, i + 1);
        for (uint32_t k = a->elementCount; k < i; ++k)
            a->elements[k].type = Hole;
        a->elements[i] = v;
        a->elementCount = i + 1;
    } else {
        return false;
    }
    if (i >= arrayLengthOf(c, a))
        setLengthValue(c, a, i + 1);
    return true;
}

void arraySetLength(ESContext* c, ESObject* a, uint32_t length)
{
    const uint32_t old = arrayLengthOf(c, a);
    if (length < old) {
        if (a->elementCount > length)
            a->elementCount = length;
        while (a->elementCount && a->elements[a->elementCount - 1].type == Hole)
            --a->elementCount;
        // Sparse elements past the new length go too.
        for (uint32_t k = 0; k < a->propertyCount; ++k) {
            ESProperty& e = a->properties[k];
            if (e.name && e.name->arrayIndex >= 0 && static_cast<uint32_t>(e.name->arrayIndex) >= length) {
                e.name = nullptr;
                e.flags = 0;
                e.value = ESValue();
            }
        }
    }
    setLengthValue(c, a, length);
}

// ---- class defaults

ESValue ESClass::get(ESContext*, ESObject* o, ESAtom* name)
{
    ESValue v;
    lookupChain(o, name, v);
    return v;
}

void ESClass::put(ESContext* c, ESObject* o, ESAtom* name, const ESValue& v)
{
    if (name->arrayIndex >= 0 && o->elementCount > static_cast<uint32_t>(name->arrayIndex)) {
        o->elements[name->arrayIndex] = v;
        return;
    }
    const int32_t i = o->find(name);
    if (i >= 0) {
        ESProperty& e = o->properties[i];
        if (!(e.flags & ReadOnly))
            e.value = v;
        return;
    }
    appendProperty(c, o, name, 0, v);
}

bool ESClass::canPut(ESContext*, ESObject*, ESAtom*) { return false; }
bool ESClass::hasProperty(ESContext*, ESObject*, ESAtom*) { return false; }
bool ESClass::deleteProperty(ESContext*, ESObject*, ESAtom*) { return false; }
void ESClass::defaultValue(ESContext*, ESObject*, int, ESValue& out) { out = ESValue(); }
void ESClass::call(ESContext*, ESObject*, ESObject*, int, ESValue* args) { args[0] = ESValue(); }
ESObject* ESClass::construct(ESContext*, ESObject*, int, ESValue*) { return nullptr; }

ESValue ESClass::forwardGet(ESContext* c, ESObject* o, ESAtom* name) { return o->cls->get(c, o, name); }
void ESClass::forwardPut(ESContext* c, ESObject* o, ESAtom* name, const ESValue& v) { o->cls->put(c, o, name, v); }

// ---- well-known names

const ESNames& esNames()
{
    static const ESNames n{
        ESAtom::intern("length"),      ESAtom::intern("prototype"),
        ESAtom::intern("constructor"), ESAtom::intern("index"),
        ESAtom::intern("toString"),    ESAtom::intern("valueOf"),
        ESAtom::intern("message"),     ESAtom::intern("name"),
        ESAtom::intern("arguments"),   ESAtom::intern("eval"),
        ESAtom::intern("undefined"),   ESAtom::intern("object"),
        ESAtom::intern("function"),    ESAtom::intern("string"),
        ESAtom::intern("number"),      ESAtom::intern("boolean"),
        ESAtom::intern("null"),        ESAtom::intern(""),
        ESAtom::intern("input"),       ESAtom::intern("[object global]"),
        ESAtom::intern("out of memory"),
    };
    return n;
}

// ---- pool

void ESContext::refillPool()
{
    auto* chunk = new ESObject[kPoolChunk];
    chunks.push_back(chunk);
    for (int i = kPoolChunk - 1; i >= 0; --i) {
        chunk[i].prototype = freeObjects;
        freeObjects = &chunk[i];
    }
}

ESObject* ESContext::takeObject()
{
    if (!freeObjects)
        refillPool();
    ESObject* o = freeObjects;
    freeObjects = o->prototype;
    o->prototype = nullptr;
    o->properties = o->inlineProperties;
    o->propertyCapacity = 2;
    o->propertyCount = 0;
    o->free = 0;
    o->marked = 0;
    noteAllocation(sizeof(ESObject));
    return o;
}

ESObject* ESContext::newObject(ESObject* prototype, ESClass* cls)
{
    ESObject* o = takeObject();
    o->prototype = prototype;
    o->cls = cls;
    o->value = ESValue();
    o->methodNumber = -1;
    return o;
}

ESObject* ESContext::newObjectWithValue(ESObject* prototype, ESClass* cls, const ESValue& value)
{
    ESObject* o = newObject(prototype, cls);
    o->value = value;
    return o;
}

void ESContext::noteAllocation(uint64_t bytes)
{
    allocatedBytes += bytes;
    if (allocatedBytes > threshold)
        gcPending = true;
}
