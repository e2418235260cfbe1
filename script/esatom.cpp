// Atoms and strings: the process-wide registry of interned names, the heap strings of contexts and
// the shared buffers that make repeated concatenation linear.
#include "script/es_limits.h"
#include "script/esatom_internal.h"
#include "script/escontext.h"

#include <QHash>

#include <algorithm>

namespace {

struct Registry {
    QHash<QStringView, ESAtom*> map;
    std::vector<ESAtom*> byIndex;
    std::vector<int32_t> freeIndexes;
    ESAtom* cache[100] = {};
    uint32_t createdSinceSweep = 0;
    uint32_t epoch = 1;
    std::vector<ESContext*> contexts;
};

// Never destroyed: atoms may be released after static destructors ran (releaseAll does it earlier).
Registry& registry()
{
    static Registry* r = new Registry;
    return *r;
}

int32_t arrayIndexOf(QStringView t)
{
    if (t.isEmpty() || t.size() > 10)
        return -1;
    if (t.size() > 1 && t[0] == u'0')
        return -1;
    uint64_t v = 0;
    for (QChar c : t) {
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + static_cast<uint64_t>(c.unicode() - u'0');
    }
    return v <= kMaxArrayIndex ? static_cast<int32_t>(v) : -1;
}

thread_local ESContext* g_current = nullptr;

}  // namespace

ESContext* currentContext() { return g_current; }
ESContext* setCurrentContext(ESContext* c)
{
    ESContext* old = g_current;
    g_current = c;
    return old;
}

ESAtom::~ESAtom()
{
    if (buffer && --buffer->refs == 0)
        delete buffer;
}

QStringView ESAtom::view() const { return buffer ? QStringView(buffer->text.constData(), len) : QStringView(flat); }

QString ESAtom::text() const
{
    if (!buffer)
        return flat;
    if (buffer->text.size() == len)
        return buffer->text;
    return QString(buffer->text.constData(), len);
}

ESAtom* ESAtom::internWeak(QStringView text)
{
    Registry& r = registry();
    auto it = r.map.constFind(text);
    if (it != r.map.constEnd())
        return it.value();
    auto* a = new ESAtom;
    a->flat = text.toString();
    a->len = static_cast<int32_t>(a->flat.size());
    a->arrayIndex = arrayIndexOf(a->flat);
    a->epoch = r.epoch;
    if (!r.freeIndexes.empty()) {
        a->index = r.freeIndexes.back();
        r.freeIndexes.pop_back();
        r.byIndex[static_cast<size_t>(a->index)] = a;
    } else {
        a->index = static_cast<int32_t>(r.byIndex.size());
        r.byIndex.push_back(a);
    }
    r.map.insert(QStringView(a->flat), a);
    ++r.createdSinceSweep;
    return a;
}

ESAtom* ESAtom::intern(const QString& text)
{
    ESAtom* a = internWeak(text);
    a->marked = 1;  // pinned: interned atoms use `marked` as their pin
    return a;
}

ESAtom* ESAtom::intern(const char* text) { return intern(QString::fromUtf8(text)); }

ESAtom* ESAtom::at(int32_t index)
{
    Registry& r = registry();
    return index >= 0 && static_cast<size_t>(index) < r.byIndex.size() ? r.byIndex[static_cast<size_t>(index)]
                                                                       : nullptr;
}

ESAtom* ESAtom::forIndex(uint32_t i)
{
    Registry& r = registry();
    if (i < 100) {
        if (!r.cache[0])
            initCache();
        return r.cache[i];
    }
    return internWeak(QString::number(i));
}

ESAtom* ESAtom::forInt(int32_t i)
{
    if (i >= 0)
        return forIndex(static_cast<uint32_t>(i));
    return internWeak(QString::number(i));
}

void ESAtom::initCache()
{
    Registry& r = registry();
    for (int i = 0; i < 100; ++i)
        r.cache[i] = intern(QString::number(i));
}

void ESAtom::releaseAll()
{
    Registry& r = registry();
    for (ESAtom* a : r.byIndex)
        delete a;
    r.byIndex.clear();
    r.freeIndexes.clear();
    r.map.clear();
    std::fill(std::begin(r.cache), std::end(r.cache), nullptr);
}

uint32_t ESAtom::liveCount() { return static_cast<uint32_t>(registry().map.size()); }

// ---- values

ESValue::ESValue(const char* text) : type(Atom), atomValue(ESAtom::intern(text)) {}

ESValue ESValue::fromText(const QString& text)
{
    if (ESContext* c = g_current)
        return c->newString(text);
    return makeAtom(ESAtom::intern(text));
}

QString ESValue::text() const
{
    if (type == String)
        return *string;
    if (type == Atom)
        return atomValue->text();
    return QString();
}

QStringView ESValue::view() const
{
    if (type == String)
        return QStringView(*string);
    if (type == Atom)
        return atomValue->view();
    return QStringView();
}

ESAtom* ESValue::atom() const
{
    if (type == Atom && atomValue->isInterned())
        return atomValue;
    return ESAtom::internWeak(view());
}

// ---- atom lifetime across contexts

void registerContext(ESContext* c) { registry().contexts.push_back(c); }

void unregisterContext(ESContext* c)
{
    auto& v = registry().contexts;
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
}

uint32_t atomEpoch() { return registry().epoch; }

bool atomSweepDue()
{
    Registry& r = registry();
    return r.createdSinceSweep > std::max<uint32_t>(kMinAtomSweep, static_cast<uint32_t>(r.map.size()) / 2);
}

// Every context but the caller must be idle (no run in progress): then all their values are roots.
bool allOtherContextsIdle(const ESContext* self)
{
    for (ESContext* c : registry().contexts)
        if (c != self && c->runDepth > 0)
            return false;
    return true;
}

const std::vector<ESContext*>& liveContexts() { return registry().contexts; }

uint32_t beginAtomEpoch() { return ++registry().epoch; }

void sweepAtoms(uint32_t epoch)
{
    Registry& r = registry();
    for (size_t i = 0; i < r.byIndex.size(); ++i) {
        ESAtom* a = r.byIndex[i];
        if (!a || a->marked || a->refs > 0 || a->epoch == epoch)
            continue;
        r.map.remove(QStringView(a->flat));
        r.byIndex[i] = nullptr;
        r.freeIndexes.push_back(static_cast<int32_t>(i));
        delete a;
    }
    r.createdSinceSweep = 0;
}

namespace {
struct AtomCacheInit {
    AtomCacheInit() { ESAtom::initCache(); }
} atomCacheInit;
}  // namespace
