#pragma once
// The model node of the target tree: a Qt object with a type text, an icon, a bold state and
// per-property declarations (group, title, description, default) that a property grid shows; and
// the grid's value bound to one Qt property of an object.
#include <QMap>
#include <QMetaProperty>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "core/qt/property.h"

class QPixmap;
class VarnelObjectPropertyValue;

// The values an integer property may take, both ends included.
struct IntegerRange {
    qint64 minimum;
    qint64 maximum;
};

struct ObjectPropertyInfo {
    QString category;
    QString title;
    QString description;
    QVariant defaultValue;
    int flags = 0;  // 1: a text property that names a file
};

// Icons live in the GUI; this layer links no GUI library, so the IDE installs the lookup of an
// icon by name. Without one every object answers no icon.
using ObjectIconProvider = std::function<const QPixmap*(const char* name)>;
void setObjectIconProvider(ObjectIconProvider provider);
const QPixmap* objectIcon(const char* name);

class ObjectTreeObject : public QObject {
    Q_OBJECT
public:
    ObjectTreeObject(QObject* parent, const char* typeName);

    const char* typeName() const { return typeName_; }

    virtual const QPixmap* pixmap(bool open) const;
    virtual bool isBold() const;
    // Copies the declaration of the property's name, when there is one, into info (the category
    // only when the declaration has one).
    virtual void getPropertyInfo(const QMetaProperty* property, ObjectPropertyInfo& info) const;
    virtual bool isPropertyEnabled(const QMetaProperty* property) const;
    // None: the property view builds the value itself.
    virtual VarnelObjectPropertyValue* propertyValue(const QMetaProperty* property);

    void declareProperty(const QString& name, const ObjectPropertyInfo& info);
    // The values an integer property may take; without a declaration, every value of its type.
    void declarePropertyRange(const QString& name, IntegerRange range);
    std::optional<IntegerRange> propertyRange(const QMetaProperty* property) const;

Q_SIGNALS:
    void propertiesChanged();

private:
    const char* typeName_;
    QMap<QString, ObjectPropertyInfo> propertyInfos;  // implicitly shared, copied on write
    QMap<QString, IntegerRange> propertyRanges;
};

// One Qt property of an object as a property-grid value.
class VarnelObjectPropertyValue : public PropertyValue {
public:
    // Builds and owns a definition from the meta property.
    VarnelObjectPropertyValue(QObject* object, const QMetaProperty* property, const QString& category,
                              const QString& title, const QString& description, bool readOnly, int flags);
    // Uses a shared definition; the meta property is found by the definition's key.
    VarnelObjectPropertyValue(QObject* object, PropertyClass& definition);
    ~VarnelObjectPropertyValue() override;

    QString valueText() const override;
    void setValueText(const QString& text) override;

    QObject* object() const { return object_; }

private:
    QObject* object_;
    QMetaProperty property_;
    bool valid = false;
    bool ownsDefinition = false;
};

// The values of one shown object: deletes them and tells its view when it goes.
class VarnelObjectPropertyValueList : public PropertyValueList {
public:
    VarnelObjectPropertyValueList();
    ~VarnelObjectPropertyValueList();
    std::function<void()> onDestroyed;
};

// The property declarations that every target class shares, alive for the whole program.
extern PropertyClass deviceIdPropertyDefinition;
extern PropertyClass loaderEraseAllPropertyDefinition;
extern PropertyClass targetDllPathPropertyDefinition;
