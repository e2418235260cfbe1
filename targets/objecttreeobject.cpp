#include "targets/objecttreeobject.h"

#include <QMetaEnum>

#include "core/qt/escapedlist.h"

static ObjectIconProvider& iconProvider()
{
    static ObjectIconProvider provider;
    return provider;
}

void setObjectIconProvider(ObjectIconProvider provider) { iconProvider() = std::move(provider); }

const QPixmap* objectIcon(const char* name) { return iconProvider() ? iconProvider()(name) : nullptr; }

ObjectTreeObject::ObjectTreeObject(QObject* parent, const char* typeName) : QObject(parent), typeName_(typeName)
{
    setObjectName(QString::fromLatin1(typeName));
}

const QPixmap* ObjectTreeObject::pixmap(bool) const { return nullptr; }
bool ObjectTreeObject::isBold() const { return false; }

void ObjectTreeObject::getPropertyInfo(const QMetaProperty* property, ObjectPropertyInfo& info) const
{
    const auto it = propertyInfos.constFind(QString::fromLatin1(property->name()));
    if (it == propertyInfos.constEnd())
        return;
    if (!it->category.isEmpty())
        info.category = it->category;
    info.title = it->title;
    info.description = it->description;
    info.defaultValue = it->defaultValue;
    info.flags = it->flags;
}

bool ObjectTreeObject::isPropertyEnabled(const QMetaProperty*) const { return true; }
VarnelObjectPropertyValue* ObjectTreeObject::propertyValue(const QMetaProperty*) { return nullptr; }

void ObjectTreeObject::declareProperty(const QString& name, const ObjectPropertyInfo& info)
{
    propertyInfos.insert(name, info);
}

void ObjectTreeObject::declarePropertyRange(const QString& name, IntegerRange range)
{
    propertyRanges.insert(name, range);
}

std::optional<IntegerRange> ObjectTreeObject::propertyRange(const QMetaProperty* property) const
{
    const auto it = propertyRanges.constFind(QString::fromLatin1(property->name()));
    if (it == propertyRanges.constEnd())
        return std::nullopt;
    return *it;
}

// ---- VarnelObjectPropertyValue

namespace {

// Enumeration keys show '_' as ' '.
QString shownKey(const char* key) { return QString::fromLatin1(key).replace(QLatin1Char('_'), QLatin1Char(' ')); }

bool isStringList(const QMetaProperty& p) { return p.metaType().id() == QMetaType::QStringList; }
bool isInteger(const QMetaProperty& p)
{
    const int id = p.metaType().id();
    return id == QMetaType::Int || id == QMetaType::UInt;
}
bool isBool(const QMetaProperty& p) { return p.metaType().id() == QMetaType::Bool; }

PropertyClass* definitionFor(const QMetaProperty& p, const QString& category, const QString& title,
                             const QString& description, int flags)
{
    const QString key = QString::fromLatin1(p.name());
    if (p.isEnumType()) {
        QStringList choices;
        const QMetaEnum e = p.enumerator();
        for (int i = 0; i < e.keyCount(); ++i)
            choices << shownKey(e.key(i));
        return new PropertyClass(key, PropertyClass::Enumeration, choices, category, title, description, QString());
    }
    int type = PropertyClass::Text;
    if (isStringList(p))
        type = PropertyClass::StringList;
    else if (isInteger(p))
        type = PropertyClass::Integer;
    else if (isBool(p))
        type = PropertyClass::Boolean;
    else if (flags == 1)
        type = PropertyClass::FileName;
    return new PropertyClass(key, type, category, title, description);
}

}  // namespace

VarnelObjectPropertyValue::VarnelObjectPropertyValue(QObject* object, const QMetaProperty* property,
                                                     const QString& category, const QString& title,
                                                     const QString& description, bool readOnly, int flags)
    : object_(object), property_(*property)
{
    PropertyClass* definition = definitionFor(property_, category, title, description, flags);
    definition->setReadOnly(readOnly || !property_.isWritable());
    ownsDefinition = true;
    setDefinition(definition);
    valid = true;
}

VarnelObjectPropertyValue::VarnelObjectPropertyValue(QObject* object, PropertyClass& definition) : object_(object)
{
    const QMetaObject* meta = object->metaObject();
    const int index = meta->indexOfProperty(definition.key().toLatin1().constData());
    if (index >= 0)
        property_ = meta->property(index);
    setDefinition(&definition);
    if (index >= 0 && !property_.isWritable())
        setReadOnly(true);
    valid = index >= 0;
}

VarnelObjectPropertyValue::~VarnelObjectPropertyValue()
{
    if (ownsDefinition)
        delete definition();
}

QString VarnelObjectPropertyValue::valueText() const
{
    if (!property_.isValid())
        return QString();
    const QVariant v = property_.read(object_);
    if (property_.isEnumType()) {
        const char* key = property_.enumerator().valueToKey(v.toInt());
        return key ? shownKey(key) : QString();
    }
    if (isStringList(property_))
        return joinEscapedList(v.toStringList());
    if (isBool(property_))
        return v.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    return v.toString();
}

void VarnelObjectPropertyValue::setValueText(const QString& text)
{
    if (!valid)
        return;
    QVariant v;
    if (property_.isEnumType()) {
        QString key = text;
        key.replace(QLatin1Char(' '), QLatin1Char('_'));
        bool ok = false;
        const int value = property_.enumerator().keyToValue(key.toLatin1().constData(), &ok);
        if (!ok)
            return;
        v = value;
    } else if (isStringList(property_)) {
        v = splitEscapedList(text);
    } else if (isInteger(property_)) {
        v = text.toInt();
    } else if (isBool(property_)) {
        v = text == QLatin1String("Yes");
    } else {
        v = text;
    }
    property_.write(object_, v);
}

VarnelObjectPropertyValueList::VarnelObjectPropertyValueList() : PropertyValueList(0) {}

VarnelObjectPropertyValueList::~VarnelObjectPropertyValueList()
{
    if (onDestroyed)
        onDestroyed();
    // Every value belongs to the list, whatever its own flag says.
    for (PropertyValue* value : *this)
        delete value;
    clear();
}

PropertyClass deviceIdPropertyDefinition(QStringLiteral("device_id"), PropertyClass::Text, QStringLiteral("Current"),
                                         QStringLiteral("Device Type"),
                                         QStringLiteral("The detected type of the currently connected target device."));
PropertyClass loaderEraseAllPropertyDefinition(
    QStringLiteral("loaderEraseAll"), PropertyClass::Boolean, QStringLiteral("Loader"), QStringLiteral("Erase All"),
    QStringLiteral("Erase all erasable memory rather than individual segments when downloading."),
    QStringLiteral("No"));
// The library lies in the installation's lib directory, named as shared libraries are here.
PropertyClass targetDllPathPropertyDefinition(
    QStringLiteral("targetDllPath"), PropertyClass::FileName, QStringLiteral("Connection"),
    QStringLiteral("Target Driver DLL Path"),
    QStringLiteral("Specifies the path to use to load the MSP430 target driver DLL."),
    QStringLiteral("$(VarnelDir)/lib/libmsp430.so"));
