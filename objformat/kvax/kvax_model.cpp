#include "objformat/kvax/kvax_model.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

#include "objformat/kvax/kvax_insn.h"
#include "objformat/kvax/kvax_limits.h"

std::function<void(KVAXSymbol*)> undefinedSymbolHook;
std::function<KVAXSection*(KVAXName)> sectionLookupHook;
KVAXLocus* currentMarkLocus = nullptr;

// ---- KVAXObject

KVAXName KVAXObject::name() { return name_; }

void KVAXObject::setScope(KVAXScope* s)
{
    if (scope)
        return;
    scope = s;
    if (s)
        s->names.set(name(), this);
}

void KVAXObject::destroyWithPool()
{
    if (cleanupRegistered)
        return;
    ObjectPool* pool = poolOf(this);
    if (!pool)
        return;
    cleanupRegistered = true;
    pool->addCleanup([](void* p) { static_cast<KVAXObject*>(p)->~KVAXObject(); }, this);
}

// ---- marking

namespace {
struct PendingMark {
    KVAXObject* object;
    KVAXLocus* locus;  // the locus in effect where the reference was met
    bool flag;
};
uint32_t markDepth = 0;
std::vector<PendingMark> pendingMarks;

// Keeps the depth right when a hook throws; a walk that ends that way leaves nothing queued.
struct MarkLevel {
    MarkLevel() { ++markDepth; }
    ~MarkLevel()
    {
        if (--markDepth == 0 && std::uncaught_exceptions())
            pendingMarks.clear();
    }
};
}  // namespace

void kvaxMark(KVAXObject* object, bool flag)
{
    if (!object || object->marked == flag)
        return;
    if (markDepth >= KVAXLimits::kMaxMarkDepth) {
        pendingMarks.push_back({object, currentMarkLocus, flag});
        return;
    }
    {
        MarkLevel level;
        object->setMark(flag);
    }
    if (markDepth != 0 || pendingMarks.empty())
        return;
    // Back at the top: mark what was too deep, each from the locus where it was met.
    KVAXLocus* saved = currentMarkLocus;
    MarkLevel level;
    while (!pendingMarks.empty()) {
        PendingMark p = pendingMarks.back();
        pendingMarks.pop_back();
        currentMarkLocus = p.locus;
        if (p.object->marked != p.flag)
            p.object->setMark(p.flag);
    }
    currentMarkLocus = saved;
}

// ---- KVAXScope

KVAXScope::KVAXScope()
{
    objectKind = KVAXKind::Scope;
    destroyWithPool();
}

KVAXScope::KVAXScope(KVAXScope* parent, KVAXMarkerExpr* start, KVAXMarkerExpr* end) : KVAXScope()
{
    startMarker = start;
    endMarker = end;
    setScope(parent);
}

void KVAXScope::setScope(KVAXScope* parent)
{
    scope = parent;
    if (parent)
        parent->children.push_back(this);
}

void KVAXScope::setMark(bool flag)
{
    if (marked == flag)
        return;
    marked = flag;
    if (scope)
        kvaxMark(scope, flag);
    if (startMarker)
        kvaxMark(startMarker, flag);
    if (endMarker)
        kvaxMark(endMarker, flag);
    if (scopeKind == SCOPE_FUNCTION)
        for (KVAXScope* child : children)
            kvaxMark(child, flag);
}

// ---- KVAXModule

KVAXModule::KVAXModule() : pool(new ObjectPool)
{
    objectKind = KVAXKind::Module;
    scopeKind = SCOPE_MODULE;
}

KVAXModule::~KVAXModule() { releasePool(); }

KVAXSection* KVAXModule::newSection(KVAXName sectionName)
{
    KVAXSection* s = new KVAXSection(sectionName);
    sections.set(sectionName, s);
    return s;
}

void KVAXModule::addObject(KVAXSymbol* symbol) { publics.set(symbol->name(), symbol); }

void KVAXModule::addSymbol(KVAXSymbol* symbol) { symbols.push_back(symbol); }

void KVAXModule::addLibrary(KVAXName libraryName) { libraries.insert(libraryName); }

void KVAXModule::setAttribute(KVAXName attributeName, KVAXName value) { attributes.set(attributeName, value); }

void KVAXModule::releasePool()
{
    // What the lists point at goes with the pool, so they are emptied (and their storage returned).
    names.clear();
    std::vector<KVAXScope*>().swap(children);
    sections.clear();
    publics.clear();
    std::vector<KVAXSymbol*>().swap(symbols);
    libraries.clear();
    attributes.clear();
    std::vector<KVAXSymbol*>().swap(codeletSymbols);
    startMarker = endMarker = nullptr;
    functionSymbol = nullptr;
    delete pool;
    pool = nullptr;
}

// ---- KVAXSection

KVAXSection::KVAXSection(KVAXName sectionName)
{
    objectKind = KVAXKind::Section;
    name_ = sectionName;
    destroyWithPool();
}

void KVAXSection::setMark(bool flag)
{
    if (marked == flag)
        return;
    marked = flag;
    for (KVAXFragment* f : fragments)
        kvaxMark(f, flag);
}

KVAXFragment* KVAXSection::newFragment()
{
    KVAXFragment* f = new KVAXFragment(this);
    fragments.push_back(f);
    currentFragment = f;
    return f;
}

void KVAXSection::computeExtent()
{
    int64_t low = -1, high = -1;
    for (KVAXFragment* f : fragments)
        for (KVAXInsn* item : f->items) {
            if (item->address == -1)
                continue;
            int32_t n = item->size();
            if (n <= 0)
                continue;
            int64_t last = (int64_t)item->address + n - 1;
            if (low == -1 || item->address < low)
                low = item->address;
            if (high == -1 || last > high)
                high = last;
        }
    lowest = (int32_t)low;
    highest = (int32_t)high;
    extentComputed = true;
}

int32_t KVAXSection::size()
{
    if (!extentComputed)
        computeExtent();
    if (lowest != -1 && highest != -1)
        return (int32_t)((int64_t)highest - lowest + 1);
    int64_t sum = 0;
    for (KVAXFragment* f : fragments)
        for (KVAXInsn* item : f->items)
            sum += item->size();
    return (int32_t)sum;
}

void KVAXSection::copyBytes(uint8_t* buffer)
{
    if (!extentComputed)
        computeExtent();
    int64_t total = size();
    for (KVAXFragment* f : fragments)
        for (KVAXInsn* item : f->items) {
            if (item->address == -1)
                continue;
            // An item that changed since the extent was taken must not write outside the buffer.
            const int64_t start = (int64_t)item->address - lowest;
            const int64_t from = std::max<int64_t>(0, -start);
            const int64_t to = std::min<int64_t>(item->size(), total - start);
            if (from < to)
                item->copyBytes((int32_t)from, (int32_t)(to - from), buffer + start + from);
        }
}

// ---- KVAXFragment

KVAXFragment::KVAXFragment(KVAXSection* owner) : section(owner)
{
    objectKind = KVAXKind::Fragment;
    destroyWithPool();
}

void KVAXFragment::setMark(bool flag)
{
    if (marked == flag)
        return;
    marked = flag;
    for (KVAXInsn* item : items) {
        if (item->kind() == KVAXKind::Locus) {
            currentMarkLocus = static_cast<KVAXLocus*>(item);
            continue;
        }
        if (item->isMarker())
            continue;
        KVAXLocus* saved = currentMarkLocus;
        kvaxMark(item, flag);
        currentMarkLocus = saved;
    }
}

// ---- KVAXSymbol

KVAXSymbol::KVAXSymbol(KVAXName symbolName)
{
    objectKind = KVAXKind::Symbol;
    name_ = symbolName;
}

void KVAXSymbol::setMark(bool flag)
{
    if (marked == flag)
        return;
    marked = flag;
    if (!definition && undefinedSymbolHook)
        undefinedSymbolHook(this);
    if (definition)
        kvaxMark(definition, flag);
    if (scope)
        kvaxMark(scope, flag);
}

void KVAXSymbol::setDefinition(KVAXExpr* expr)
{
    definition = expr;
    if (!type && expr)
        type = expr->type;
}

KVAXValue KVAXSymbol::value()
{
    KVAXValue v = definition ? definition->evaluate() : KVAXValue::error("undefined symbol " + kvaxText(name()));
    v.codelet = codelet;
    v.patchable = patchable;
    v.patched = patched;
    return v;
}

// ---- KVAXString

KVAXString::KVAXString(const char* t) : KVAXString(t, (int32_t)std::strlen(t)) {}

KVAXString::KVAXString(const char* bytes, int32_t n)
{
    objectKind = KVAXKind::String;
    text = internString(bytes, n, kInternExact);
    length = n;
}
