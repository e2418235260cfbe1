#pragma once
// The common base of every KVAX model object and the small helpers the model shares.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/base/intern.h"
#include "objformat/kvax/kvax_pool.h"

class KVAXType;
class KVAXScope;
class KVAXModule;
class KVAXSection;
class KVAXFragment;
class KVAXSymbol;
class KVAXString;
class KVAXExpr;
class KVAXInsn;
class KVAXMarker;
class KVAXLocus;
class KVAXFilename;
class KVAXWriter;

using KVAXName = const InternedString*;

// The text of an interned name ("" for none).
inline std::string kvaxText(KVAXName name) { return name ? std::string(name->text, name->length) : std::string(); }
// Interns a text as written (names, strings, file names all keep their case).
inline KVAXName kvaxName(const std::string& text) { return internString(text.data(), (int)text.size(), kInternExact); }

// What an object is, for the reader's operand checks and quick tests without dynamic_cast.
enum class KVAXKind : uint8_t {
    Other,
    // expressions
    ConstExpr,
    SymbolExpr,
    MarkerExpr,
    RegisterExpr,
    BinaryExpr,
    Expr,
    // containers and names
    Symbol,
    String,
    Section,
    Fragment,
    Scope,
    Module,
    // types and fields
    Type,
    PtrType,
    StrucType,
    FunctionType,
    Field,
    // items
    Insn,
    Marker,
    Filename,
    Locus,
};

class KVAXObject : public PoolObject {
public:
    KVAXObject() = default;
    KVAXObject(const KVAXObject&) = delete;
    KVAXObject& operator=(const KVAXObject&) = delete;

    virtual KVAXName name();
    // Ordinary objects keep their first scope and enter themselves in its name map.
    virtual void setScope(KVAXScope* scope);
    virtual void setMark(bool flag) = 0;
    virtual ~KVAXObject() = default;

    KVAXKind kind() const { return objectKind; }
    bool isExpr() const { return objectKind >= KVAXKind::ConstExpr && objectKind <= KVAXKind::Expr; }
    bool isType() const { return objectKind >= KVAXKind::Type && objectKind <= KVAXKind::FunctionType; }
    bool isScope() const { return objectKind == KVAXKind::Scope || objectKind == KVAXKind::Module; }
    bool isInsn() const { return objectKind >= KVAXKind::Insn; }
    bool isMarker() const { return objectKind >= KVAXKind::Marker; }

    // Alias number of the object in the file of the writer whose serial is in aliasWriter (0 = none).
    // A writer's serial also stamps the objects it has written, so that several writers may write one
    // model, each once.
    bool hasAliasIn(uint32_t writerSerial) const { return aliasWriter == writerSerial; }
    bool writtenBy(uint32_t writerSerial) const { return writtenWriter == writerSerial; }

    uint32_t aliasNumber = 0;
    uint32_t aliasWriter = 0;
    uint32_t writtenWriter = 0;
    bool marked = false;

protected:
    KVAXKind objectKind = KVAXKind::Other;

private:
    bool cleanupRegistered = false;

public:
    KVAXType* type = nullptr;
    KVAXName name_ = nullptr;  // the stored name; name() may derive one (types)
    KVAXScope* scope = nullptr;

protected:
    // Classes holding heap containers call this in their constructor: the pool then runs the
    // object's destructor when it is released, so the containers' storage is returned too.
    void destroyWithPool();
};

// Marks an object (null is ignored) as part of a marking walk: the walk is kept shallow, and an
// object already carrying the flag is left alone. Every setMark override marks what it refers to
// through this.
void kvaxMark(KVAXObject* object, bool flag);

// A map keyed by interned name that keeps the order of first insertion, so that writing a model
// twice gives the same bytes. Replacing an entry keeps its place.
template <class V>
class KVAXNameMap {
public:
    using Entry = std::pair<KVAXName, V>;

    void set(KVAXName key, V value)
    {
        std::size_t i = find(key);
        if (i != kAbsent) {
            entries[i].second = value;
            return;
        }
        entries.emplace_back(key, value);
        if (entries.size() > kLinearEntries || !indexSlots.empty())
            index(entries.size() - 1);
    }
    // The value, or a value-initialised V when absent.
    V get(KVAXName key) const
    {
        std::size_t i = find(key);
        return i == kAbsent ? V() : entries[i].second;
    }
    bool contains(KVAXName key) const { return find(key) != kAbsent; }
    // Room for n entries, and an index that holds them, so that a map filled with many names is
    // neither copied nor indexed again as it grows.
    void reserve(std::size_t n)
    {
        entries.reserve(n);
        if (n <= kLinearEntries || n * 2 <= indexSlots.size())
            return;
        rebuild(n);
    }
    std::size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    void clear()
    {
        std::vector<Entry>().swap(entries);
        std::vector<uint32_t>().swap(indexSlots);
    }
    typename std::vector<Entry>::const_iterator begin() const { return entries.begin(); }
    typename std::vector<Entry>::const_iterator end() const { return entries.end(); }

private:
    // Most scopes hold a handful of names: those are searched in order, and only larger maps get an
    // index, an open-addressed table of entry numbers (plus one; 0 is free) at most half full.
    static constexpr std::size_t kLinearEntries = 8;
    static constexpr std::size_t kAbsent = ~(std::size_t)0;

    static std::size_t hashOf(KVAXName key)
    {
        return (std::size_t)(((uint64_t)(uintptr_t)key * 0x9E3779B97F4A7C15ull) >> 29);
    }

    std::size_t find(KVAXName key) const
    {
        if (indexSlots.empty()) {
            for (std::size_t i = 0; i < entries.size(); ++i)
                if (entries[i].first == key)
                    return i;
            return kAbsent;
        }
        const std::size_t mask = indexSlots.size() - 1;
        for (std::size_t s = hashOf(key) & mask;; s = (s + 1) & mask) {
            uint32_t e = indexSlots[s];
            if (!e)
                return kAbsent;
            if (entries[e - 1].first == key)
                return e - 1;
        }
    }
    void place(std::size_t i)
    {
        const std::size_t mask = indexSlots.size() - 1;
        std::size_t s = hashOf(entries[i].first) & mask;
        while (indexSlots[s])
            s = (s + 1) & mask;
        indexSlots[s] = (uint32_t)(i + 1);
    }
    // Enters entry i, first rebuilding the table larger when it would be more than half full.
    void index(std::size_t i)
    {
        if (entries.size() * 2 <= indexSlots.size()) {
            place(i);
            return;
        }
        rebuild(entries.size());
    }
    // A fresh index for n entries (a power of two, at least 32 and four times n) holding every entry.
    void rebuild(std::size_t n)
    {
        std::size_t capacity = 32;
        while (capacity < n * 4)
            capacity *= 2;
        indexSlots.assign(capacity, 0);
        for (std::size_t j = 0; j < entries.size(); ++j)
            place(j);
    }

    std::vector<Entry> entries;
    std::vector<uint32_t> indexSlots;
};
