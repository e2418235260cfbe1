/*
 * Keeps a fixed table of property definitions for memory-map nodes and turns a node into a list of
 * editable values. memoryMapNodeProperties picks the rows by node type and pairs each shared
 * definition with the node's current text. An edit runs the other way: setValueText recognises its
 * definition by pointer, calls the matching setter of the element and then tells the item what to
 * redraw. Both directions depend on memoryMapProperty returning the same object for the same enum
 * value.
 */
#include "project/memorymapproperties.h"

#include "project/memorymap.h"

#include <array>
#include <memory>

namespace {

using P = MemoryMapProperty;

// Plain character pointers let the table be constexpr; they become QString when the definitions
// are built. Where choices are given, the default is spelled exactly like one of them.
struct Row {
    const char* key;
    int type;
    const char* name;
    const char* description;
    const char* defaultValue;
    const char* choices;  // "|"-separated
};

// In the order of MemoryMapProperty.
constexpr Row kRows[] = {
    {"name", 4, "Name", "The name of the node.", "", ""},
    {"type", 12, "Node Type", "The type of the selected memory map node.", "MemorySegment",
     "MemorySegment|Register|ProgramSection|RegisterGroup|BitField|InputProgramSection"},
    {"address", 2, "Start Address", "The start address for the segment/section or register.", "", ""},
    {"address symbol", 4, "Start Address Symbol", "Name of the start address symbol to supply to the linker.", "", ""},
    {"size", 4, "Size", "The size in bytes of the segment/section or register.", "", ""},
    {"size symbol", 4, "Size Symbol", "Name of the size symbol to supply to the linker.", "", ""},
    {"end address", 2, "End Address", "The last valid address of the segment/section or register.", "", ""},
    {"access type", 12, "Access Type", "The type of access allowed by the debugger.", "Read/Write",
     "ReadOnly|Read/Write|WriteOnly|None"},
    {"align", 1, "Alignment", "The alignment of the section, nothing means no alignment.", "", ""},
    {"run in", 4, "Section To Run In", "This program section will run in the specified section.", "", ""},
    {"load", 0, "Load", "This section should be loaded by the debugger.", "No", "No|Yes"},
    {"input sections", 4, "Input Sections", "The specification of an input sections.", "", ""},
    {"bit offset", 1, "Bit Offset", "The offset of this bit field.", "", ""},
    {"bit length", 1, "Bit Length", "The size in bits of the field.", "", ""},
};
// Catches a missing or extra row but not two swapped ones: those compile, and each property would
// then get the other's key, type and texts.
static_assert(std::size(kRows) == std::size_t(P::Count));

}  // namespace

PropertyClass* memoryMapProperty(MemoryMapProperty which)
{
    // Built on the first call and kept for the rest of the run. The objects are held by pointer,
    // so their addresses stay fixed and can be compared.
    static const auto definitions = [] {
        std::array<std::unique_ptr<PropertyClass>, std::size_t(P::Count)> made;
        for (std::size_t i = 0; i < made.size(); ++i) {
            const Row& r = kRows[i];
            const QString choices = QString::fromLatin1(r.choices);
            // Splitting an empty string would give a list with one empty entry, hence the test;
            // "No|Yes" gives two choices.
            made[i] = std::make_unique<PropertyClass>(
                QString::fromLatin1(r.key), r.type,
                choices.isEmpty() ? QStringList() : choices.split(u'|'), QStringLiteral("Memory Map Node"),
                QString::fromLatin1(r.name), QString::fromLatin1(r.description), QString::fromLatin1(r.defaultValue));
        }
        return made;
    }();
    return definitions[std::size_t(which)].get();
}

MemoryMapPropertyValue::MemoryMapPropertyValue(MemoryMapNodeView* item, PropertyClass* definition, const QString& text)
    : PropertyValue(definition), item(item), text(text)
{
    setReadOnly(false);
    setAutoDelete(true);
}

void MemoryMapPropertyValue::setValueText(const QString& value)
{
    text = value;
    MemoryMapElement* e = item->nodeElement();
    const PropertyClass* d = definition();
    auto is = [d](P which) { return d == memoryMapProperty(which); };
    int column = -1;
    bool resort = false;
    bool icon = false;
    if (is(P::Name)) {
        e->setName(value);
        column = 0;
    } else if (is(P::StartAddress) || is(P::BitOffset)) {
        // The address is computed again only when setStart returns true. A bit field counts from 0
        // instead of its parent's address, so its address stays the plain offset that the Bit
        // Offset row shows.
        if (e->setStart(value))
            e->computeAddress(e->nodeType() == MemoryMapElement::BitField ? 0 : item->baseAddress());
        column = is(P::StartAddress) ? 1 : -1;
        resort = true;
    } else if (is(P::Size) || is(P::BitLength)) {
        e->setSize(value);
        column = is(P::Size) ? 2 : -1;
    } else if (is(P::StartAddressSymbol)) {
        e->setAddressSymbol(value);
    } else if (is(P::SizeSymbol)) {
        e->setSizeSymbol(value);
    } else if (is(P::AccessType)) {
        e->setAccess(value);
    } else if (is(P::RunIn)) {
        e->setRunIn(value);
    } else if (is(P::Alignment)) {
        e->setAlignment(value);
    } else if (is(P::InputSections)) {
        e->setInputSections(value);
    } else if (is(P::Load)) {
        e->setLoad(value);
        icon = true;
    } else {
        return;  // Node Type and End Address are never edited
    }
    // Runs after the setter, since the item shows what the element now holds. A column of -1 means
    // that none of the three columns shows the edited property.
    item->nodeChanged(column, resort, icon);
}

PropertyValueList* memoryMapNodeProperties(MemoryMapNodeView* item, bool showAddresses, bool readOnly)
{
    auto* list = new PropertyValueList(0);
    MemoryMapElement* e = item->nodeElement();
    // Either flag locks the value, overriding the writable state that the constructor sets.
    auto add = [&](P which, const QString& text, bool alwaysReadOnly = false) {
        auto* value = new MemoryMapPropertyValue(item, memoryMapProperty(which), text);
        value->setReadOnly(readOnly || alwaysReadOnly);
        list->append(value);
    };
    // The end is the last address inside the node, hence the minus one: address 0x1000 with 0x100
    // bytes gives 0x10ff. Widening before the addition keeps the sum from wrapping at 32 bits.
    const QString endAddress =
        QStringLiteral("0x") + QString::number(qint64(e->address()) + e->sizeOfType() - 1, 16);
    add(P::Name, item->nodeName());
    add(P::NodeType, e->typeName(), true);
    switch (e->nodeType()) {
    case MemoryMapElement::MemorySegment:
    case MemoryMapElement::RegisterGroup:
        // Only a segment depends on showAddresses; a register group shares this case but shows its
        // addresses either way.
        if (e->nodeType() == MemoryMapElement::MemorySegment && !showAddresses)
            break;
        add(P::StartAddress, e->start());
        add(P::StartAddressSymbol, e->addressSymbol());
        add(P::Size, e->size());
        add(P::SizeSymbol, e->sizeSymbol());
        add(P::EndAddress, endAddress, true);
        if (e->nodeType() == MemoryMapElement::MemorySegment)
            add(P::AccessType, e->access());
        break;
    case MemoryMapElement::Register:
        add(P::StartAddress, e->start());
        add(P::StartAddressSymbol, e->addressSymbol());
        add(P::Size, e->size());
        add(P::AccessType, e->access());
        break;
    case MemoryMapElement::ProgramSection:
        add(P::Alignment, e->alignment());
        add(P::StartAddress, e->start());
        add(P::Size, e->size());
        add(P::RunIn, e->runIn());
        add(P::Load, e->load());
        add(P::InputSections, e->inputSections());
        break;
    case MemoryMapElement::BitField:
        // Both bit field rows show computed numbers in decimal, where the other types show texts
        // the element holds.
        add(P::BitLength, QString::number(e->sizeOfType()));
        add(P::BitOffset, QString::number(e->address()));
        break;
    default: break;
    }
    return list;
}
