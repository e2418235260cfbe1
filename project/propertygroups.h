#pragma once
// Property groups: one choice property that stands for a whole set of settings (the target
// processor: choosing one sets the memory map, section placement and the rest in one step). Groups
// are read from XML files through the preprocessor:
//   <anyroot>
//     <group name="Target" group="category" short="display name" long="description" default="F1">
//       <groupEntry name="F1">
//         <property name="key" value="text" configuration="optional"/>
//
// One table per program loads group files, makes every group a property definition and remembers
// which file is current; whoever asks about groups loads the file it needs first. Loaded files stay
// cached (and are not read again) for the life of the program.
#include "project/projectpropertyvalue.h"

#include "core/qt/property.h"
#include "core/qt/xmlpp.h"

#include <QDomElement>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class ProjectElement;

// A choice property made from a "group" element, which it keeps a copy of.
class PropertyGroupDefinition : public PropertyClass {
public:
    explicit PropertyGroupDefinition(const QDomElement& group);
    QDomElement group() const { return groupElement; }

private:
    QDomElement groupElement;
};

// A group as the property grids show it: choosing an entry stores its name and applies its properties.
class PropertyValueGroupValue : public ProjectPropertyValue {
public:
    PropertyValueGroupValue(PropertyGroupDefinition* definition, ProjectElement* element, const QString& configuration);

    void setValueText(const QString& text) override;
    // Stores the entry's name (the default entry's for a name that is none) and its properties, each
    // in its own configuration when it names one.
    void applyEntry(const QString& text);
    // Drops the node's own value of the group and of every property of the default entry.
    void useInheritedValue();

private:
    PropertyGroupDefinition* group() const { return static_cast<PropertyGroupDefinition*>(definition()); }
};

class PropertyGroupTable {
public:
    PropertyGroupTable() = default;
    PropertyGroupTable(const PropertyGroupTable&) = delete;
    PropertyGroupTable& operator=(const PropertyGroupTable&) = delete;

    // The program's table (made by the standard project system), or null.
    static PropertyGroupTable* instance();
    static void setInstance(PropertyGroupTable* table);

    // Makes the file current, reading it on first use; "None", or a file that cannot be read or
    // parsed, leaves no current file (a failed file is tried again next time).
    void load(const QString& fileName);
    QStringList groupNames() const;
    QDomElement groupElement(const QString& name) const;
    PropertyGroupDefinition* groupValue(const QString& name) const;
    // A new value the caller owns, or null when the current file has no such group.
    PropertyValueGroupValue* newGroupValue(ProjectElement* element, const QString& configuration,
                                           const QString& name) const;
    // What the last failed load reported (empty after a successful one).
    QString loadError() const { return lastError; }

    static QStringList entryNames(const QDomElement& group);
    static QDomElement findEntry(const QDomElement& group, const QString& entryName);
    static QStringList entryPropertyNames(const QDomElement& entry);
    static QString entryPropertyValue(const QDomElement& entry, const QString& propertyName, QString& configuration);
    static QString groupDefault(const QDomElement& group);

private:
    using GroupMap = QMap<QString, PropertyGroupDefinition*>;
    QMap<QString, QDomDocument> documents;
    QMap<QString, GroupMap> groupsByFile;
    QString currentFile;  // a key of both maps while a file is current
    bool hasCurrent = false;
    std::vector<std::unique_ptr<PropertyGroupDefinition>> owned;
    QString lastError;
};
