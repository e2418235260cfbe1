#include "objformat/services/object_symbols.h"

#include <cstring>

#include <QFile>

#include "core/base/hexception.h"
#include "core/base/identity.h"
#include "core/qt/textutil.h"
#include "objformat/kvax/kvax.h"
#include "objformat/services/kvax_module_cache.h"

namespace {

QString textOf(KVAXName name) { return name ? QString::fromUtf8(name->text, name->length) : QString(); }

// Variables held in registers have no address.
bool inRegister(KVAXExpr* definition)
{
    if (definition->kind() == KVAXKind::RegisterExpr)
        return true;
    return definition->kind() == KVAXKind::BinaryExpr && static_cast<KVAXBinaryExpr*>(definition)->op == OP_PAIR;
}

uint32_t kindOf(KVAXSection* section) { return section->flags & KVAXSectionFlags::KindMask; }

// Every scope of the tree, each before its children, the children in order.
std::vector<KVAXScope*> scopesInOrder(KVAXScope* root)
{
    std::vector<KVAXScope*> order, pending{root};
    while (!pending.empty()) {
        KVAXScope* scope = pending.back();
        pending.pop_back();
        order.push_back(scope);
        for (auto child = scope->children.rbegin(); child != scope->children.rend(); ++child)
            pending.push_back(*child);
    }
    return order;
}

bool endsWith(const QString& text, const char* suffix) { return text.endsWith(QLatin1String(suffix)); }

}  // namespace

// ---- SymbolInformation

SymbolInformation::SymbolInformation(SymbolKind kind, const QString& name, uint32_t address, uint32_t size,
                                     const QString& typeText, const QString& sectionName, const QString& fileName,
                                     int line, bool local)
    : kind_(kind),
      name_(name),
      address_(address),
      size_(size),
      end_(address + size - 1),
      typeText_(typeText),
      sectionName_(sectionName),
      fileName_(fileName),
      line_(line),
      local_(local)
{
}

QString SymbolInformation::hexAddressText() const { return QString::asprintf("%08x", address_); }

QString SymbolInformation::sizeText() const { return size_ ? formatThousands(size_) : QString(); }

QString SymbolInformation::startText() const { return QString::asprintf(addressFormat(), address_); }

QString SymbolInformation::endText() const { return size_ ? QString::asprintf(addressFormat(), end_) : QString(); }

QString SymbolInformation::rangeText() const
{
    if (kind_ == SymbolAbsolute)
        return QString();
    if (size_)
        return startText() + QLatin1Char('-') + endText();
    return kind_ == SymbolSection ? QString() : startText();
}

// ---- KVAXObjectFileInterface

int KVAXObjectFileInterface::codeSize()
{
    load();
    return codeBytes;
}

int KVAXObjectFileInterface::dataSize()
{
    load();
    return dataBytes;
}

void KVAXObjectFileInterface::rewind()
{
    load();
    position = 0;
}

std::shared_ptr<const SymbolInformation> KVAXObjectFileInterface::next()
{
    return position < entries.size() ? entries[position++] : nullptr;
}

void KVAXObjectFileInterface::load()
{
    if (loaded)
        return;
    loaded = true;
    codeBytes = dataBytes = 0;
    entries.clear();
    try {
        module = loadKVAXModule(path);
        for (KVAXScope* scope : scopesInOrder(module.get()))
            if (scope->functionSymbol)
                functionScopes.emplace(scope->functionSymbol, scope);  // the first in tree order
        for (const auto& [name, section] : module->sections) {
            if (!section->extentComputed)
                section->computeExtent();
            const uint32_t start = section->lowest == -1 ? 0 : (uint32_t)section->lowest;
            const int32_t size = section->size();
            entries.push_back(std::make_shared<SymbolInformation>(SymbolSection, textOf(section->name()), start,
                                                                  size > 0 ? (uint32_t)size : 0, QString(), QString(),
                                                                  QString(), 0, false));
        }
        for (const auto& [name, symbol] : module->publics)
            if (symbol)
                addSymbol(symbol, true);
        addScopeSymbols(module.get());
        int64_t code = 0, data = 0;
        for (const auto& [name, section] : module->sections) {
            const int64_t size = section->size();
            switch (kindOf(section)) {
            case KVAXSectionFlags::Code:
            case KVAXSectionFlags::Const: code += size; break;
            case KVAXSectionFlags::Data:
            case KVAXSectionFlags::Bss: data += size; break;
            default: break;
            }
        }
        codeBytes = (int)code;
        dataBytes = (int)data;
    } catch (const HException&) {
        // A missing or unreadable file lists what was made so far; the window shows no message.
    }
}

uint32_t KVAXObjectFileInterface::functionSize(KVAXSymbol* symbol, uint32_t typeSize)
{
    auto it = functionScopes.find(symbol);
    if (it == functionScopes.end() || !it->second->startMarker || !it->second->endMarker)
        return typeSize;
    const KVAXValue start = it->second->startMarker->evaluate(), end = it->second->endMarker->evaluate();
    if (start.invalid || end.invalid)
        return typeSize;
    return (uint32_t)end.value - (uint32_t)start.value;
}

void KVAXObjectFileInterface::addSymbol(KVAXSymbol* symbol, bool isPublic)
{
    if (!seen.insert(symbol).second)
        return;
    KVAXName name = symbol->name();
    if (!name || std::memchr(name->text, '$', (std::size_t)name->length))
        return;  // the tools' own names
    if (!symbol->definition)
        return;
    const KVAXValue value = symbol->definition->evaluate();
    const uint32_t address = (uint32_t)value.value;
    KVAXType* type = symbol->type;
    uint32_t size = type && type->size > 0 ? (uint32_t)type->size : 0;
    const QString typeText = type ? textOf(type->name()) : QString();
    const QString sectionName = value.section ? textOf(value.section->name()) : QString();
    QString fileName;
    int line = 0;
    if (symbol->locus) {
        if (symbol->locus->filename)
            fileName = QFile::decodeName(kvaxText(symbol->locus->filename->fileName).c_str());
        line = symbol->locus->line;
    }
    SymbolKind kind = SymbolAbsolute;
    if (value.section) {
        if (!type)
            kind = SymbolLabel;
        else if (!type->isFunction())
            kind = SymbolVariable;
        else {
            kind = SymbolFunction;
            size = functionSize(symbol, size);
        }
    }
    entries.push_back(std::make_shared<SymbolInformation>(kind, textOf(name), address, size, typeText, sectionName,
                                                          fileName, line, !isPublic));
}

void KVAXObjectFileInterface::addScopeSymbols(KVAXScope* root)
{
    for (KVAXScope* scope : scopesInOrder(root))
        for (const auto& [name, object] : scope->names) {
            if (!object || object->kind() != KVAXKind::Symbol)
                continue;
            auto* symbol = static_cast<KVAXSymbol*>(object);
            if (symbol->definition && inRegister(symbol->definition))
                continue;
            addSymbol(symbol, false);
        }
}

std::unique_ptr<ObjectFileInterface> makeObjectFileInterface(const FilePath& path)
{
    const QString name = path.nativePath();
    for (const char* suffix : {objectFileSuffix(), executableFileSuffix()})
        if (endsWith(name, suffix) || endsWith(name, inCapitals(suffix).c_str()))
            return std::make_unique<KVAXObjectFileInterface>(path);
    return nullptr;
}
