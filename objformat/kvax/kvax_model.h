#pragma once
// The containers of a KVAX module: scopes, the module itself, sections, fragments, symbols, strings,
// and the process-wide hooks of the linker.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "objformat/kvax/kvax_expr.h"
#include "objformat/kvax/kvax_insn.h"
#include "objformat/kvax/kvax_object.h"

class KVAXMarkerExpr;

// Scope kinds; also the opcodes of their records.
enum KVAXScopeKind : int32_t { SCOPE_MODULE = 74, SCOPE_FUNCTION = 75, SCOPE_BLOCK = 76 };

class KVAXScope : public KVAXObject {
public:
    KVAXScope();
    KVAXScope(KVAXScope* parent, KVAXMarkerExpr* startMarker, KVAXMarkerExpr* endMarker);

    // A scope always takes the parent (also over an earlier one) and joins its children, but is not
    // entered in the parent's name map.
    void setScope(KVAXScope* parent) override;
    void setMark(bool flag) override;
    virtual void write(KVAXWriter& writer);

    KVAXNameMap<KVAXObject*> names;
    std::vector<KVAXScope*> children;
    KVAXMarkerExpr* startMarker = nullptr;
    KVAXMarkerExpr* endMarker = nullptr;
    KVAXSymbol* functionSymbol = nullptr;
    int32_t scopeKind = SCOPE_BLOCK;

protected:
    void writeScopeRecord(KVAXWriter& writer);
};

// An ordered set of interned names.
class KVAXNameSet {
public:
    void insert(KVAXName name)
    {
        if (index.insert(name).second)
            entries.push_back(name);
    }
    bool contains(KVAXName name) const { return index.count(name) != 0; }
    std::size_t size() const { return entries.size(); }
    void clear()
    {
        std::vector<KVAXName>().swap(entries);
        std::unordered_set<KVAXName>().swap(index);
    }
    std::vector<KVAXName>::const_iterator begin() const { return entries.begin(); }
    std::vector<KVAXName>::const_iterator end() const { return entries.end(); }

private:
    std::vector<KVAXName> entries;
    std::unordered_set<KVAXName> index;
};

class KVAXModule : public KVAXScope {
public:
    // The module lives in the current pool; `pool` is its own, empty pool for what is read or built
    // for it. The module owns that pool: it goes with releasePool() or with the module's own pool.
    KVAXModule();
    ~KVAXModule() override;

    KVAXSection* newSection(KVAXName name);
    void addObject(KVAXSymbol* symbol);
    void addSymbol(KVAXSymbol* symbol);
    void addLibrary(KVAXName name);
    void setAttribute(KVAXName name, KVAXName value);
    // Deletes the module's pool and every object in it; the module's own lists are emptied too.
    void releasePool();

    // Writes the whole module and finishes the writer's image.
    void write(KVAXWriter& writer) override;

    KVAXNameMap<KVAXSection*> sections;
    KVAXNameMap<KVAXSymbol*> publics;
    std::vector<KVAXSymbol*> symbols;
    KVAXNameSet libraries;
    KVAXNameMap<KVAXName> attributes;
    int32_t linkOrderPriority = 10;
    std::vector<KVAXSymbol*> codeletSymbols;
    ObjectPool* pool = nullptr;
};

// Section flag word.
namespace KVAXSectionFlags {
inline constexpr uint32_t KindMask = 0x0F;
enum Kind : uint32_t { None = 0, Code = 1, Data = 2, Bss = 3, Const = 4, Abs = 5, Eeprom = 6 };
inline constexpr uint32_t Keep = 0x10;
inline constexpr uint32_t Readable = 0x10000;
inline constexpr uint32_t Writable = 0x20000;
inline constexpr uint32_t Executable = 0x40000;
inline constexpr uint32_t Load = 0x80000;
}  // namespace KVAXSectionFlags

class KVAXSection : public KVAXObject {
public:
    explicit KVAXSection(KVAXName name);

    void setMark(bool flag) override;
    void write(KVAXWriter& writer);

    KVAXFragment* newFragment();
    void addInsn(KVAXInsn* item);
    // Recomputes lowest/highest over the placed items of positive size (-1/-1 when there is none).
    void computeExtent();
    // highest - lowest + 1 when placed, else the sum of the item sizes; the extent is computed once.
    int32_t size();
    // Places each placed item's bytes at address - lowest; `buffer` holds size() bytes.
    void copyBytes(uint8_t* buffer);

    uint32_t flags = 0;
    std::vector<KVAXFragment*> fragments;
    KVAXFragment* currentFragment = nullptr;
    bool extentComputed = false;
    int32_t lowest = -1;
    int32_t highest = -1;
};

class KVAXFragment : public KVAXObject {
public:
    explicit KVAXFragment(KVAXSection* section);

    void setMark(bool flag) override;
    void addInsn(KVAXInsn* item);

    std::vector<KVAXInsn*> items;
    KVAXSection* section = nullptr;
};

// Inline: the reader and the linker append every item through these.
inline void KVAXFragment::addInsn(KVAXInsn* item)
{
    items.push_back(item);
    item->fragment = this;
}

inline void KVAXSection::addInsn(KVAXInsn* item)
{
    if (!currentFragment)
        newFragment();
    currentFragment->addInsn(item);
}

class KVAXSymbol : public KVAXObject {
public:
    explicit KVAXSymbol(KVAXName name);

    void setMark(bool flag) override;
    void write(KVAXWriter& writer);

    // Stores the definition; an untyped symbol takes the expression's type.
    void setDefinition(KVAXExpr* expr);
    // The definition's value (or "undefined symbol " and the name), with the codelet and patch marks.
    KVAXValue value();

    KVAXExpr* definition = nullptr;
    KVAXLocus* locus = nullptr;
    int32_t codelet = -1;
    bool patchable = false;
    bool patched = false;
    int32_t patchNumber = -1;
};

class KVAXString : public KVAXObject {
public:
    explicit KVAXString(const char* text);
    KVAXString(const char* bytes, int32_t length);

    void setMark(bool flag) override { marked = flag; }
    std::string str() const { return kvaxText(text); }

    KVAXName text = nullptr;
    int32_t length = 0;
};

// Process-wide hooks, unset unless a tool sets them (the linker does).
// Called when a symbol without definition is marked; may give it one.
extern std::function<void(KVAXSymbol*)> undefinedSymbolHook;
// Finds the section an INIT item copies, across modules.
extern std::function<KVAXSection*(KVAXName)> sectionLookupHook;
// The source position most recently passed while a fragment is being marked.
extern KVAXLocus* currentMarkLocus;
