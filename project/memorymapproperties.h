#pragma once
// The properties of one memory-map node as a property grid shows them (the category "Memory Map
// Node"), and how an edit reaches the node: straight into its MemoryMapElement, then into the
// editor's item that shows it. Which properties a node shows follows its type; in a section
// placement editor (no addresses) a segment shows only its name and type.
#include "core/qt/property.h"

#include <QString>

class MemoryMapElement;
class PropertyValueList;

// The editor's item of a node, as its property values see it.
class MemoryMapNodeView {
public:
    virtual ~MemoryMapNodeView() = default;
    virtual MemoryMapElement* nodeElement() const = 0;
    // The text of the item's first column.
    virtual QString nodeName() const = 0;
    // The address the node's relative start is counted from (its parent's).
    virtual quint32 baseAddress() const = 0;
    // After the element changed: the column to show again (0 name, 1 start, 2 size), the place
    // among the siblings (`resort`), the icon; then the editor is modified and says so.
    virtual void nodeChanged(int column, bool resort, bool icon) = 0;
};

enum class MemoryMapProperty {
    Name,
    NodeType,
    StartAddress,
    StartAddressSymbol,
    Size,
    SizeSymbol,
    EndAddress,
    AccessType,
    Alignment,
    RunIn,
    Load,
    InputSections,
    BitOffset,
    BitLength,
    Count
};

// The definition of a property, made once for the whole run.
PropertyClass* memoryMapProperty(MemoryMapProperty which);

class MemoryMapPropertyValue : public PropertyValue {
public:
    MemoryMapPropertyValue(MemoryMapNodeView* item, PropertyClass* definition, const QString& text);

    // Stores the text and writes it into the node and its item (the list is not rebuilt, so a text
    // the element normalises shows as typed until the selection changes).
    void setValueText(const QString& text) override;
    QString valueText() const override { return text; }

private:
    MemoryMapNodeView* item;
    QString text;
};

// The values a node shows, in their order; read-only ones are, and with `readOnly` every one is.
// The list deletes its values.
PropertyValueList* memoryMapNodeProperties(MemoryMapNodeView* item, bool showAddresses, bool readOnly);
