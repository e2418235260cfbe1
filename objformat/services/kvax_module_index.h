#pragma once
// What a debugger asks of one loaded KVAX executable: the item at an address, the function, label,
// section and scope around it, symbols by name (in the module, among the publics, visible at an
// address, declared at a source position) and structure types by tag; and the two line mappings.
// The tables are built once; the module must not change while the index lives. Every miss is a
// null result, nothing throws. Each symbol lookup tries the name and then the name with "_" in front.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <QString>

#include "objformat/kvax/kvax_object.h"
#include "objformat/services/address_buckets.h"

class InterlistingMapping;
class OpenFileInterface;
class SourceAddressMapping;

class KVAXModuleIndex {
public:
    // An item together with its place in its fragment's list, so that its neighbours can be reached,
    // and its source position (file 0: none), so that the line of an address needs no other memory.
    struct ItemPosition {
        uint32_t address;
        uint32_t index;
        KVAXInsn* item;
        int32_t line;
        uint32_t file;  // 1 + the number of the file's text (fileText)
    };
    struct LocusPosition {
        KVAXName file;
        int32_t line;
        uint32_t index;
        KVAXLocus* locus;
    };

    // The index shares the module (which may be null: the index then finds nothing); sourceText is
    // not owned and must outlive the index.
    KVAXModuleIndex(const QString& label, std::shared_ptr<KVAXModule> module, OpenFileInterface* sourceText);
    ~KVAXModuleIndex();
    KVAXModuleIndex(const KVAXModuleIndex&) = delete;
    KVAXModuleIndex& operator=(const KVAXModuleIndex&) = delete;

    // The item of non-zero size that starts exactly at the address (code, absolute and unnamed
    // kinds of section only).
    KVAXInsn* insnAt(uint32_t address) const;
    // A function symbol at the address (exact) or the nearest symbol at or before it when that is a
    // function; among symbols of one address a function is taken.
    KVAXSymbol* functionAt(uint32_t address, bool exact) const;
    // The label of the last marker before the item that starts at the address, in its fragment.
    KVAXSymbol* labelBefore(uint32_t address) const;
    // The first section, in the module's order, whose extent holds the address.
    KVAXSection* sectionAt(uint32_t address) const;
    // The innermost function or block scope around the address; of two with the same range, the one
    // met later in the tree.
    KVAXScope* scopeAt(uint32_t address) const;
    KVAXSymbol* findSymbol(const QString& name) const;
    KVAXSymbol* findPublic(const QString& name) const;
    // From the innermost scope at the address outwards to the module.
    KVAXSymbol* findSymbolInScope(const QString& name, uint32_t address) const;
    // A symbol declared in that file (its text exactly as the object file holds it) and, unless
    // line is 0, on that line.
    KVAXSymbol* findSymbolAt(const QString& name, const QString& file, int line) const;
    KVAXType* findStruc(const QString& tag) const;

    SourceAddressMapping& sourceMapping() { return *sourceMapping_; }
    // Made on the first call.
    InterlistingMapping& interlistingMapping();

    KVAXModule* module() const { return module_.get(); }
    const std::shared_ptr<KVAXModule>& sharedModule() const { return module_; }
    OpenFileInterface* sourceText() const { return sourceText_; }
    const QString& label() const { return label_; }

    // For the mappings: the item that starts exactly at the address, or null.
    const ItemPosition* itemStartingAt(uint32_t address) const;
    // The text of a file number of an item position.
    const QString& fileText(uint32_t file) const { return fileTexts[file - 1]; }
    // The loci of a source line, in the loci order.
    std::pair<const LocusPosition*, const LocusPosition*> lociOfLine(KVAXName file, int32_t line) const;

private:
    struct SymbolAddress {
        uint32_t address;
        KVAXSymbol* symbol;
    };

    void indexItems();
    void indexSymbols();
    uint32_t fileNumber(KVAXName file);
    KVAXSymbol* functionAmong(std::size_t first, std::size_t last) const;

    QString label_;
    std::shared_ptr<KVAXModule> module_;
    OpenFileInterface* sourceText_;
    std::vector<ItemPosition> items;  // by address
    AddressBuckets itemBuckets;
    std::vector<LocusPosition> loci;
    std::vector<SymbolAddress> symbolAddresses;  // by address
    AddressBuckets symbolBuckets;
    std::vector<QString> fileTexts;
    std::map<KVAXName, uint32_t> fileNumbers;
    std::map<KVAXName, KVAXType*> strucs;
    std::unique_ptr<SourceAddressMapping> sourceMapping_;
    std::unique_ptr<InterlistingMapping> interlistingMapping_;
};

// The text of a lookup name as the model interns it (UTF-8, case kept).
KVAXName kvaxLookupName(const QString& name);
// A source file's name as the model interns it (the local file-name encoding, case kept).
KVAXName kvaxFileName(const QString& file);
