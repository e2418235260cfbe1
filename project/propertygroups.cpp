/*
 * Loads files of property groups and applies a chosen entry of a group, with all the property
 * values it carries, to a project node. A load selects the file that the lookups work on, so it
 * has to come first; without a current file they return empty or null results. The table owns the
 * definitions and hands out raw pointers to them, which outlast a switch to another file but not
 * the table itself. The static helpers read the XML of a group directly and serve the definitions
 * and values as well.
 */
#include "project/propertygroups.h"

#include "project/projectsystem.h"

namespace {

// Not owned: setInstance only stores the pointer, so it has to be reset before the table it points
// to is destroyed.
PropertyGroupTable* programTable = nullptr;

// Looks at direct children only and keeps document order; a child without a name contributes an
// empty string.
QStringList childNames(const QDomElement& parent, const QString& tag)
{
    QStringList names;
    for (QDomElement e = parent.firstChildElement(tag); !e.isNull(); e = e.nextSiblingElement(tag))
        names.append(e.attribute(QStringLiteral("name")));
    return names;
}

// The first match wins, and a null element stands for no match, which callers test with isNull.
QDomElement childNamed(const QDomElement& parent, const QString& tag, const QString& name)
{
    for (QDomElement e = parent.firstChildElement(tag); !e.isNull(); e = e.nextSiblingElement(tag))
        if (e.attribute(QStringLiteral("name")) == name)
            return e;
    return QDomElement();
}

const QString kGroup = QStringLiteral("group");
const QString kEntry = QStringLiteral("groupEntry");
const QString kProperty = QStringLiteral("property");

}  // namespace

// The base class is built before groupElement, so its arguments are read from the parameter and
// not from the member. A QDomElement is only a handle to a shared node; the deep clone gives the
// definition a copy of its own.
PropertyGroupDefinition::PropertyGroupDefinition(const QDomElement& group)
    : PropertyClass(group.attribute(QStringLiteral("name")), PropertyClass::Enumeration,
                    PropertyGroupTable::entryNames(group), group.attribute(QStringLiteral("group")),
                    group.attribute(QStringLiteral("short")), group.attribute(QStringLiteral("long")),
                    PropertyGroupTable::groupDefault(group)),
      groupElement(group.cloneNode(true).toElement())
{
}

// ---- the table

PropertyGroupTable* PropertyGroupTable::instance() { return programTable; }

void PropertyGroupTable::setInstance(PropertyGroupTable* table) { programTable = table; }

void PropertyGroupTable::load(const QString& fileName)
{
    // Cleared before anything can fail, so every early return leaves no current file instead of
    // the previous one.
    hasCurrent = false;
    currentFile.clear();
    if (fileName == QLatin1String("None"))
        return;
    // The cache key is the name exactly as given: two spellings of one path are read separately,
    // and a file changed on disk is not noticed once cached. A failed file is never entered, which
    // is why it is tried again.
    if (!groupsByFile.contains(fileName)) {
        XmlPP reader;
        QString message;
        int line = 0;
        if (!reader.loadFile(fileName, QString(), true, &message, &line)) {
            lastError = message.isEmpty() ? QStringLiteral("cannot read ") + fileName
                                          : fileName + u':' + QString::number(line) + QStringLiteral(": ") + message;
            return;
        }
        lastError.clear();
        const QDomDocument document = reader.document();
        GroupMap groups;
        const QDomElement root = document.documentElement();
        for (QDomElement g = root.firstChildElement(kGroup); !g.isNull(); g = g.nextSiblingElement(kGroup)) {
            // Definitions are held through unique_ptr, so the pointers in the maps stay valid when
            // the vector grows.
            owned.push_back(std::make_unique<PropertyGroupDefinition>(g));
            groups.insert(owned.back()->key(), owned.back().get());
        }
        // Both maps are filled together under the same key, because names and elements are looked
        // up in the document but definitions in the group map.
        groupsByFile.insert(fileName, groups);
        documents.insert(fileName, document);
    }
    currentFile = fileName;
    hasCurrent = true;
}

// Read from the document and not from the group map, whose keys are sorted, so the names come in
// file order.
QStringList PropertyGroupTable::groupNames() const
{
    return hasCurrent ? childNames(documents.value(currentFile).documentElement(), kGroup) : QStringList();
}

QDomElement PropertyGroupTable::groupElement(const QString& name) const
{
    return hasCurrent ? childNamed(documents.value(currentFile).documentElement(), kGroup, name) : QDomElement();
}

PropertyGroupDefinition* PropertyGroupTable::groupValue(const QString& name) const
{
    if (!hasCurrent)
        return nullptr;
    const auto file = groupsByFile.constFind(currentFile);
    return file == groupsByFile.constEnd() ? nullptr : file->value(name);
}

PropertyValueGroupValue* PropertyGroupTable::newGroupValue(ProjectElement* element, const QString& configuration,
                                                           const QString& name) const
{
    PropertyGroupDefinition* definition = groupValue(name);
    return definition ? new PropertyValueGroupValue(definition, element, configuration) : nullptr;
}

QStringList PropertyGroupTable::entryNames(const QDomElement& group) { return childNames(group, kEntry); }

QDomElement PropertyGroupTable::findEntry(const QDomElement& group, const QString& entryName)
{
    return childNamed(group, kEntry, entryName);
}

QStringList PropertyGroupTable::entryPropertyNames(const QDomElement& entry) { return childNames(entry, kProperty); }

// The configuration is both input and output: it changes only if the property names one. A caller
// passing "Debug" gets "Common" back for configuration="Common", and still has "Debug" when the
// attribute is absent.
QString PropertyGroupTable::entryPropertyValue(const QDomElement& entry, const QString& propertyName,
                                               QString& configuration)
{
    const QDomElement p = childNamed(entry, kProperty, propertyName);
    if (p.isNull())
        return QString();
    const QString configurationAttribute = QStringLiteral("configuration");
    if (p.hasAttribute(configurationAttribute))
        configuration = p.attribute(configurationAttribute);
    // A property without a value gives an empty but non-null string, distinct from the null string
    // returned for a property that does not exist.
    return p.attribute(QStringLiteral("value"), QStringLiteral(""));
}

QString PropertyGroupTable::groupDefault(const QDomElement& group)
{
    return group.attribute(QStringLiteral("default"));
}

// ---- the value

PropertyValueGroupValue::PropertyValueGroupValue(PropertyGroupDefinition* definition, ProjectElement* element,
                                                 const QString& configuration)
    : ProjectPropertyValue(definition, configuration, element)
{
}

void PropertyValueGroupValue::setValueText(const QString& text) { applyEntry(text); }

void PropertyValueGroupValue::applyEntry(const QString& text)
{
    const QDomElement groupElement = group()->group();
    QDomElement entry = PropertyGroupTable::findEntry(groupElement, text);
    QString chosen = text;
    // An unknown name falls back to the default entry: with default="F1", the text "F9" stores
    // "F1" and applies the properties of F1.
    if (entry.isNull()) {
        chosen = PropertyGroupTable::groupDefault(groupElement);
        entry = PropertyGroupTable::findEntry(groupElement, chosen);
    }
    // The choice is stored even when the default names no entry either; in that case no properties
    // follow.
    ProjectSystem::setPropertyValue(element(), definition(), configuration(), chosen);
    if (entry.isNull())
        return;
    for (const QString& name : PropertyGroupTable::entryPropertyNames(entry)) {
        // Reset for each property, so that a configuration named by one does not carry over to the
        // next.
        QString in = configuration();
        const QString value = PropertyGroupTable::entryPropertyValue(entry, name, in);
        ProjectSystem::setConfigurationValue(element(), name, in, value);
    }
}

void PropertyValueGroupValue::useInheritedValue()
{
    // Comes first, so the group's own value is dropped even when the default names no entry and
    // the method stops early.
    ProjectSystem::removePropertyValue(element(), definition(), configuration());
    const QDomElement groupElement = group()->group();
    const QDomElement entry =
        PropertyGroupTable::findEntry(groupElement, PropertyGroupTable::groupDefault(groupElement));
    if (entry.isNull())
        return;
    // Without a child node for this configuration there is nothing to clear.
    ProjectElement* child = element()->configuration(configuration());
    if (!child)
        return;
    for (const QString& name : PropertyGroupTable::entryPropertyNames(entry))
        child->removeProperty(name);
}
