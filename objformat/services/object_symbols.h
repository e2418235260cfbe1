#pragma once
// What a KVAX object file or executable defines, for the IDE's symbols window: its sections, its
// publics and the symbols of its scopes, each with kind, address, size, type, section and source
// position, and its total code and data size.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <QString>

#include "core/qt/path.h"

class KVAXModule;
class KVAXScope;
class KVAXSymbol;

enum SymbolKind : int {
    SymbolVariable = 0x1001,  // in a section, typed, not a function
    SymbolSection = 0x1002,
    SymbolLabel = 0x1003,     // in a section, without a type
    SymbolAbsolute = 0x1004,  // in no section
    SymbolFunction = 0x1005,
};

class SymbolInformation {
public:
    SymbolInformation(SymbolKind kind, const QString& name, uint32_t address, uint32_t size, const QString& typeText,
                      const QString& sectionName, const QString& fileName, int line, bool local);
    virtual ~SymbolInformation() = default;

    virtual uint32_t address() const { return address_; }
    virtual uint32_t endAddress() const { return end_; }  // address + size - 1
    virtual uint32_t size() const { return size_; }
    virtual int line() const { return line_; }
    virtual SymbolKind kind() const { return kind_; }
    // Taken from a scope (not a public, not a section).
    virtual bool isLocal() const { return local_; }
    virtual QString hexAddressText() const;  // "%08x"
    virtual QString sizeText() const;        // "1,234"; empty for size 0
    virtual QString startText() const;       // the target address format
    virtual QString endText() const;         // empty for size 0
    virtual QString rangeText() const;
    virtual QString fileName() const { return fileName_; }
    virtual QString name() const { return name_; }
    virtual QString typeText() const { return typeText_; }
    virtual QString sectionName() const { return sectionName_; }

private:
    SymbolKind kind_;
    QString name_;
    uint32_t address_;
    uint32_t size_;
    uint32_t end_;
    QString typeText_;
    QString sectionName_;
    QString fileName_;
    int line_;
    bool local_;
};

class ObjectFileInterface {
public:
    virtual ~ObjectFileInterface() = default;
    virtual int codeSize() = 0;
    virtual int dataSize() = 0;
    virtual void rewind() = 0;
    // The next entry, or null at the end. Entries are shared: a list that keeps them may outlive
    // the interface, and rewinding hands out the same entries again.
    virtual std::shared_ptr<const SymbolInformation> next() = 0;
};

class KVAXObjectFileInterface : public ObjectFileInterface {
public:
    // Nothing is read until the first codeSize, dataSize or rewind.
    explicit KVAXObjectFileInterface(const FilePath& path) : path(path) {}

    // Bytes of the CODE and CONST sections.
    int codeSize() override;
    // Bytes of the DATA and BSS sections.
    int dataSize() override;
    void rewind() override;
    std::shared_ptr<const SymbolInformation> next() override;

private:
    // Once; a file that cannot be read leaves what was listed so far and sizes of 0.
    void load();
    void addSymbol(KVAXSymbol* symbol, bool isPublic);
    void addScopeSymbols(KVAXScope* scope);
    uint32_t functionSize(KVAXSymbol* symbol, uint32_t typeSize);

    FilePath path;
    std::shared_ptr<KVAXModule> module;
    std::vector<std::shared_ptr<const SymbolInformation>> entries;
    std::size_t position = 0;
    bool loaded = false;
    int codeBytes = 0;
    int dataBytes = 0;
    std::unordered_set<KVAXSymbol*> seen;
    std::unordered_map<KVAXSymbol*, KVAXScope*> functionScopes;
};

// The interface for a file named like a KVAX object file (".kvo") or executable (".kvx"); null for
// any other name.
std::unique_ptr<ObjectFileInterface> makeObjectFileInterface(const FilePath& path);
