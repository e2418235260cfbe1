/*
 * Flattens a module into sorted tables of items, loci and symbol addresses when it is constructed,
 * then answers lookups from them. Address queries go through bucket tables built over the sorted
 * vectors, while sections, scopes and most names are searched in the module itself. Names are
 * interned before a search, so two names are equal when their pointers are. The line mappings are
 * given this object and read its tables, so the vectors must stay unchanged after construction.
 */
#include "objformat/services/kvax_module_index.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include <QFile>

#include "objformat/kvax/kvax.h"
#include "objformat/services/line_mappings.h"
#include "objformat/services/services_limits.h"

namespace {

bool indexedKind(uint32_t flags)
{
    // The kind is a field of several bits, so it is masked out and compared whole, not tested bit
    // by bit.
    const uint32_t kind = flags & KVAXSectionFlags::KindMask;
    return kind == KVAXSectionFlags::None || kind == KVAXSectionFlags::Code || kind == KVAXSectionFlags::Abs;
}

bool lociBefore(KVAXName fileA, int32_t lineA, KVAXName fileB, int32_t lineB)
{
    // Files are ordered by pointer, which groups the loci of one file but is not alphabetical.
    // std::less gives a total order even for unrelated pointers, which a plain < does not promise.
    if (fileA != fileB)
        return std::less<KVAXName>()(fileA, fileB);
    return lineA < lineB;
}

bool isFunctionSymbol(KVAXSymbol* symbol) { return symbol->type && symbol->type->isFunction(); }

KVAXSymbol* asSymbol(KVAXObject* object)
{
    // A missing entry and an object of another kind both count as no symbol, so the caller goes on
    // to its next choice.
    return object && object->kind() == KVAXKind::Symbol ? static_cast<KVAXSymbol*>(object) : nullptr;
}

// The symbol of a scope's name map under the name or the name with "_" in front.
KVAXSymbol* symbolInScope(KVAXScope* scope, KVAXName name, KVAXName underscored)
{
    if (KVAXSymbol* s = asSymbol(scope->names.get(name)))
        return s;
    return asSymbol(scope->names.get(underscored));
}

KVAXName underscored(const QString& name) { return kvaxLookupName(QLatin1Char('_') + name); }

bool sameText(KVAXName name, const QByteArray& text)
{
    // The lengths are compared first, so memcmp cannot read beyond the shorter text.
    return name && name->length == text.size() &&
           std::memcmp(name->text, text.constData(), (std::size_t)text.size()) == 0;
}

}  // namespace

KVAXName kvaxLookupName(const QString& name)
{
    const QByteArray bytes = name.toUtf8();
    return internString(bytes.constData(), (int)bytes.size(), kInternExact);
}

KVAXName kvaxFileName(const QString& file)
{
    // This is not always UTF-8, so a name with non-ASCII letters may differ in bytes from what
    // kvaxLookupName makes of it. File names must be looked up with this function.
    const QByteArray bytes = QFile::encodeName(file);
    return internString(bytes.constData(), (int)bytes.size(), kInternExact);
}

// The source mapping must exist before indexItems runs, which reports files to it. It is declared
// after the tables, so these are already constructed, though empty, when it receives this object.
KVAXModuleIndex::KVAXModuleIndex(const QString& label, std::shared_ptr<KVAXModule> module,
                                 OpenFileInterface* sourceText)
    : label_(label),
      module_(std::move(module)),
      sourceText_(sourceText),
      sourceMapping_(std::make_unique<SourceAddressMapping>(*this))
{
    if (!module_)
        return;
    indexItems();
    indexSymbols();
}

// Defined here because the header only declares the two mapping classes, and their unique_ptr
// members need the complete types to delete them.
KVAXModuleIndex::~KVAXModuleIndex() = default;

uint32_t KVAXModuleIndex::fileNumber(KVAXName file)
{
    // Numbers start at 1, leaving 0 for an item without a file: the first file gets 1 and its text
    // goes to fileTexts[0]. A known file keeps its number, as emplace does not replace an entry.
    auto [it, added] = fileNumbers.emplace(file, (uint32_t)fileTexts.size() + 1);
    if (added)
        fileTexts.push_back(QFile::decodeName(QByteArray(file->text, file->length)));
    return it->second;
}

void KVAXModuleIndex::indexItems()
{
    for (const auto& [name, section] : module_->sections) {
        if (!indexedKind(section->flags))
            continue;
        for (KVAXFragment* fragment : section->fragments) {
            const std::vector<KVAXInsn*>& list = fragment->items;
            // The position counts loci and empty items too, because labelBefore uses it to step
            // back through this same list.
            for (uint32_t i = 0; i < (uint32_t)list.size(); ++i) {
                KVAXInsn* item = list[i];
                if (item->kind() == KVAXKind::Locus) {
                    auto* locus = static_cast<KVAXLocus*>(item);
                    KVAXName file = locus->filename ? locus->filename->fileName : nullptr;
                    loci.push_back({file, locus->line, i, locus});
                    if (file)
                        sourceMapping_->addSourceFile(file);
                    continue;  // a locus has no size
                }
                // An item without bytes would compete for an address with the item that holds the
                // bytes there. Markers left out here are still reached through the fragment's
                // list.
                if (item->size() == 0)
                    continue;
                KVAXLocus* locus = item->locus;
                const bool placed = locus && locus->filename && locus->filename->fileName;
                // The cast turns the address -1 of an unplaced item into 0xFFFFFFFF, which sorts
                // last.
                items.push_back({(uint32_t)item->address, i, item, placed ? locus->line : 0,
                                 placed ? fileNumber(locus->filename->fileName) : 0});
            }
        }
    }
    // Items lie mostly in address order already; ties keep the module's order.
    auto byAddress = [](const ItemPosition& a, const ItemPosition& b) { return a.address < b.address; };
    if (!std::is_sorted(items.begin(), items.end(), byAddress))
        std::stable_sort(items.begin(), items.end(), byAddress);
    // The buckets describe positions in the sorted vector, so they are built after the sort.
    itemBuckets.build(items, [](const ItemPosition& p) { return p.address; });
    auto byLine = [](const LocusPosition& a, const LocusPosition& b) {
        return lociBefore(a.file, a.line, b.file, b.line);
    };
    // lociOfLine does a binary search and depends on this order.
    if (!std::is_sorted(loci.begin(), loci.end(), byLine))
        std::stable_sort(loci.begin(), loci.end(), byLine);
}

void KVAXModuleIndex::indexSymbols()
{
    symbolAddresses.reserve(module_->symbols.size());
    for (KVAXSymbol* symbol : module_->symbols) {
        KVAXType* type = symbol->type;
        // Follows pointers to what they point at, so a symbol that is a pointer to a pointer to a
        // structure registers the structure after two steps. The limit ends a chain that leads
        // back to itself.
        for (int i = 0; type && type->kind() == KVAXKind::PtrType && i < ServicesLimits::kMaxPointerChain; ++i)
            type = static_cast<KVAXPtrType*>(type)->pointee;
        // A type that is still a pointer here was cut off by the limit and is skipped. When
        // several structures share a tag, the last one met stays.
        if (type && type->kind() != KVAXKind::PtrType && type->isStruc())
            strucs[type->name()] = type;
        const KVAXValue value = symbol->value();
        // A symbol without a valid value gets no address entry but can still be found by name.
        if (!value.invalid)
            symbolAddresses.push_back({(uint32_t)value.value, symbol});
    }
    auto byAddress = [](const SymbolAddress& a, const SymbolAddress& b) { return a.address < b.address; };
    if (!std::is_sorted(symbolAddresses.begin(), symbolAddresses.end(), byAddress))
        std::stable_sort(symbolAddresses.begin(), symbolAddresses.end(), byAddress);
    symbolBuckets.build(symbolAddresses, [](const SymbolAddress& s) { return s.address; });
}

const KVAXModuleIndex::ItemPosition* KVAXModuleIndex::itemStartingAt(uint32_t address) const
{
    const std::size_t i = itemBuckets.firstAtOrAfter(items, address, [](const ItemPosition& p) { return p.address; });
    // The search may stop at a later item: if items start at 0x100 and 0x104, asking for 0x102
    // finds the second, and the comparison turns that into a miss.
    return i < items.size() && items[i].address == address ? &items[i] : nullptr;
}

KVAXInsn* KVAXModuleIndex::insnAt(uint32_t address) const
{
    const ItemPosition* p = itemStartingAt(address);
    return p ? p->item : nullptr;
}

KVAXSymbol* KVAXModuleIndex::functionAmong(std::size_t first, std::size_t last) const
{
    // The range is half open. The stable sort kept symbols of one address in module order, so the
    // first function in that order wins.
    for (std::size_t i = first; i < last; ++i)
        if (isFunctionSymbol(symbolAddresses[i].symbol))
            return symbolAddresses[i].symbol;
    return nullptr;
}

KVAXSymbol* KVAXModuleIndex::functionAt(uint32_t address, bool exact) const
{
    auto addressOf = [](const SymbolAddress& s) { return s.address; };
    const std::size_t count = symbolAddresses.size();
    const std::size_t found = symbolBuckets.firstAtOrAfter(symbolAddresses, address, addressOf);
    if (found < count && symbolAddresses[found].address == address) {
        std::size_t last = found;
        while (last < count && symbolAddresses[last].address == address)
            ++last;
        // Symbols at the address settle the answer even when none is a function; lower addresses
        // are not tried then.
        return functionAmong(found, last);
    }
    // When found is 0 no symbol lies below the address, and found - 1 would be out of range.
    if (exact || found == 0)
        return nullptr;
    // The nearest symbols below the address; no further back when none of them is a function.
    const uint32_t below = symbolAddresses[found - 1].address;
    // Steps back over all symbols sharing that address. With a function at 0x100 and a plain label
    // at 0x120, asking for 0x110 gives the function, while 0x130 gives null because the label is
    // nearer.
    std::size_t first = found - 1;
    while (first > 0 && symbolAddresses[first - 1].address == below)
        --first;
    return functionAmong(first, found);
}

KVAXSymbol* KVAXModuleIndex::labelBefore(uint32_t address) const
{
    const ItemPosition* p = itemStartingAt(address);
    if (!p)
        return nullptr;
    const std::vector<KVAXInsn*>& list = p->item->fragment->items;
    // The test comes before the decrement, so the unsigned counter ends cleanly at 0. Other items
    // and markers without a label are passed over, so the label may lie several instructions back.
    for (uint32_t k = p->index; k-- > 0;)
        if (list[k]->isMarker())
            if (KVAXSymbol* label = static_cast<KVAXMarker*>(list[k])->labelSymbol)
                return label;
    return nullptr;
}

KVAXSection* KVAXModuleIndex::sectionAt(uint32_t address) const
{
    if (!module_)
        return nullptr;
    for (const auto& [name, section] : module_->sections) {
        if (!section->extentComputed)
            section->computeExtent();
        // A section without a placed byte is taken to start at 0.
        uint64_t start = 0;
        if (section->lowest != -1) {
            if (address < (uint32_t)section->lowest)
                continue;
            start = (uint32_t)section->lowest;
        }
        const int32_t size = section->size();
        // The sum has 64 bits so that a section reaching the top of the address space does not
        // wrap: 0xFFFFFFF0 plus 0x20 gives 0x100000010, and 0xFFFFFFF8 counts as inside.
        if (size > 0 && address < start + (uint64_t)size)
            return section;
    }
    return nullptr;
}

KVAXScope* KVAXModuleIndex::scopeAt(uint32_t address) const
{
    if (!module_)
        return nullptr;
    KVAXScope* found = nullptr;
    int64_t foundStart = -1, foundEnd = 0x7FFFFFFF;
    // Depth first, each scope before its children, the children in order.
    std::vector<KVAXScope*> pending{module_.get()};
    while (!pending.empty()) {
        KVAXScope* scope = pending.back();
        pending.pop_back();
        // A scope lacking either marker cannot be the answer, but its children are still visited.
        if (scope->startMarker && scope->endMarker) {
            const int64_t start = (int32_t)scope->startMarker->evaluate().value;
            const int64_t end = (int32_t)scope->endMarker->evaluate().value;
            // A candidate must hold the address and lie within the best range so far. With a
            // function at 0x100 to 0x200 and a block at 0x120 to 0x140, address 0x130 takes the
            // function and then the block, while 0x150 keeps the function. Equal bounds pass, so
            // the later scope replaces the earlier.
            if (start <= (int64_t)address && (int64_t)address < end && start >= foundStart && end <= foundEnd) {
                found = scope;
                foundStart = start;
                foundEnd = end;
            }
        }
        // Pushed in reverse, because the stack hands back the last one first.
        for (auto child = scope->children.rbegin(); child != scope->children.rend(); ++child)
            pending.push_back(*child);
    }
    return found;
}

KVAXSymbol* KVAXModuleIndex::findSymbol(const QString& name) const
{
    if (!module_)
        return nullptr;
    const KVAXName plain = kvaxLookupName(name), prefixed = underscored(name);
    if (KVAXSymbol* s = symbolInScope(module_.get(), plain, prefixed))
        return s;
    // The module's own names come first; this pass also reaches symbols of inner scopes, and the
    // first match in module order wins under either spelling.
    for (KVAXSymbol* s : module_->symbols)
        if (s->name() == plain || s->name() == prefixed)
            return s;
    return nullptr;
}

KVAXSymbol* KVAXModuleIndex::findPublic(const QString& name) const
{
    if (!module_)
        return nullptr;
    // The plain name has priority: if both "main" and "_main" are public, asking for "main" never
    // gives the second.
    if (KVAXSymbol* s = module_->publics.get(kvaxLookupName(name)))
        return s;
    return module_->publics.get(underscored(name));
}

KVAXSymbol* KVAXModuleIndex::findSymbolInScope(const QString& name, uint32_t address) const
{
    KVAXScope* scope = scopeAt(address);
    // Without a scope around the address nothing is found, not even a name at module level.
    if (!scope)
        return nullptr;
    const KVAXName plain = kvaxLookupName(name), prefixed = underscored(name);
    // Both spellings are tried in one scope before moving outwards, so an inner "_x" hides an
    // outer "x".
    for (; scope; scope = scope->scope)
        if (KVAXSymbol* s = symbolInScope(scope, plain, prefixed))
            return s;
    return nullptr;
}

KVAXSymbol* KVAXModuleIndex::findSymbolAt(const QString& name, const QString& file, int line) const
{
    if (!module_)
        return nullptr;
    const KVAXName plain = kvaxLookupName(name), prefixed = underscored(name);
    // The file is compared as bytes, so this text needs no interning.
    const QByteArray fileText = QFile::encodeName(file);
    for (KVAXSymbol* s : module_->symbols) {
        if (s->name() != plain && s->name() != prefixed)
            continue;
        if (!s->locus || !s->locus->filename || !sameText(s->locus->filename->fileName, fileText))
            continue;
        if (line == 0 || s->locus->line == line)
            return s;
    }
    return nullptr;
}

KVAXType* KVAXModuleIndex::findStruc(const QString& tag) const
{
    // The map is keyed by interned pointer, so the tag must be interned before the search.
    auto it = strucs.find(kvaxLookupName(tag));
    return it == strucs.end() ? nullptr : it->second;
}

InterlistingMapping& KVAXModuleIndex::interlistingMapping()
{
    if (!interlistingMapping_)
        interlistingMapping_ = std::make_unique<InterlistingMapping>(*this);
    return *interlistingMapping_;
}

std::pair<const KVAXModuleIndex::LocusPosition*, const KVAXModuleIndex::LocusPosition*> KVAXModuleIndex::lociOfLine(
    KVAXName file, int32_t line) const
{
    // Finds the first locus not before the key; the loop after it extends the range over equal
    // entries.
    auto first = std::lower_bound(loci.begin(), loci.end(), std::make_pair(file, line),
                                  [](const LocusPosition& p, const std::pair<KVAXName, int32_t>& key) {
                                      return lociBefore(p.file, p.line, key.first, key.second);
                                  });
    auto last = first;
    while (last != loci.end() && last->file == file && last->line == line)
        ++last;
    // Offsets from data() are used because the end iterator must not be dereferenced. A line
    // without loci gives two equal pointers, an empty range.
    return {loci.data() + (first - loci.begin()), loci.data() + (last - loci.begin())};
}
