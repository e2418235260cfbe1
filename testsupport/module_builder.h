#pragma once
// Modules built in memory for tests: placed items, source positions, symbols and scopes, written to
// files when a test needs one. Qt-free and free of the test framework, for the object-format tests,
// the tools' tests and the benchmarks alike.
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "objformat/kvax/kvax.h"
#include "testsupport/kvax_test_support.h"
#include "objformat/msp430/kvax_msp430_insn.h"

namespace kvaxtest {

inline KVAXName nm(const std::string& text) { return kvaxName(text); }
using ::nm;

// A module of its own pools, current while it is built. shared() hands it out; the last holder frees it.
class ModuleBuilder {
public:
    ModuleBuilder() : home(new ObjectPool)
    {
        previous = setCurrentPool(home);
        module = new KVAXModule;
        setCurrentPool(module->pool);
    }
    ~ModuleBuilder()
    {
        setCurrentPool(previous);
        if (home)
            delete home;
    }
    ModuleBuilder(const ModuleBuilder&) = delete;
    ModuleBuilder& operator=(const ModuleBuilder&) = delete;

    std::shared_ptr<KVAXModule> shared()
    {
        ObjectPool* pool = home;
        home = nullptr;
        return std::shared_ptr<KVAXModule>(module, [pool](KVAXModule*) { delete pool; });
    }

    KVAXSection* section(const std::string& name, uint32_t flags)
    {
        KVAXSection* s = module->newSection(nm(name));
        s->flags = flags;
        s->newFragment();
        current = nullptr;
        return s;
    }
    // A new fragment of the section; the items after it name no source position until the next locus.
    void fragment(KVAXSection* s)
    {
        s->newFragment();
        current = nullptr;
    }
    // The source position of the items that follow.
    KVAXLocus* locus(KVAXSection* s, const std::string& file, int line, int32_t address)
    {
        auto* l = new KVAXLocus(filename(file), line, 53);
        l->address = address;
        l->locus = l;
        s->addInsn(l);
        current = l;
        return l;
    }
    void resetLocus() { current = nullptr; }
    // Where a symbol is declared (in no section).
    KVAXLocus* declaration(const std::string& file, int line) { return new KVAXLocus(filename(file), line, 101); }
    // n bytes of the value at the address (unplaced with -1).
    KVAXInsn* bytes(KVAXSection* s, int32_t address, int32_t n, int fill = 0xAB)
    {
        return add(s, new KVAXFillInsn(fill, n), address);
    }
    // One MSP430 instruction with its machine bytes.
    KVAXInsn* insn(KVAXSection* s, int32_t address, uint32_t opcode)
    {
        auto* i = new KVAXMSP430Insn(opcode, nullptr, nullptr, false);
        add(s, i, address);
        i->encode();
        return i;
    }
    KVAXMarker* marker(KVAXSection* s, int32_t address)
    {
        return static_cast<KVAXMarker*>(add(s, new KVAXMarker, address));
    }
    // A label (a marker and its symbol) in the section, entered in the scope (the module when null).
    KVAXSymbol* label(KVAXSection* s, const std::string& name, int32_t address, KVAXType* type = nullptr,
                      KVAXScope* scope = nullptr)
    {
        KVAXMarker* m = marker(s, address);
        KVAXSymbol* sym = symbol(name, new KVAXMarkerExpr(m), scope);
        m->labelSymbol = sym;
        if (type)
            sym->type = type;
        return sym;
    }
    KVAXSymbol* symbol(const std::string& name, KVAXExpr* definition, KVAXScope* scope = nullptr)
    {
        auto* sym = new KVAXSymbol(nm(name));
        sym->setDefinition(definition);
        sym->setScope(scope ? scope : module);
        module->addSymbol(sym);
        return sym;
    }
    KVAXSymbol* absolute(const std::string& name, int64_t value) { return symbol(name, KVAXConstExpr::create(value)); }
    // A function or block scope from start to end (markers of no section).
    KVAXScope* scope(KVAXScope* parent, int32_t start, int32_t end, int32_t kind = SCOPE_BLOCK)
    {
        auto* s = new KVAXScope(parent ? parent : module, new KVAXMarkerExpr(freeMarker(start)),
                                new KVAXMarkerExpr(freeMarker(end)));
        s->scopeKind = kind;
        return s;
    }
    KVAXFunctionType* functionType() { return new KVAXFunctionType; }

    void write(const std::string& path)
    {
        const std::vector<uint8_t> image = writeModule(module);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), (std::streamsize)image.size());
    }

    KVAXModule* module;

private:
    KVAXInsn* add(KVAXSection* s, KVAXInsn* item, int32_t address)
    {
        item->address = address;
        item->locus = current;
        s->addInsn(item);
        return item;
    }
    KVAXMarker* freeMarker(int32_t address)
    {
        auto* m = new KVAXMarker;
        m->address = address;
        return m;
    }
    KVAXFilename* filename(const std::string& file)
    {
        for (auto& [name, f] : files)
            if (name == file)
                return f;
        files.emplace_back(file, new KVAXFilename(nm(file)));
        return files.back().second;
    }

    ObjectPool* home;
    ObjectPool* previous;
    KVAXLocus* current = nullptr;
    std::vector<std::pair<std::string, KVAXFilename*>> files;
};

inline constexpr uint32_t kCode = KVAXSectionFlags::Code | KVAXSectionFlags::Load;

}  // namespace kvaxtest
