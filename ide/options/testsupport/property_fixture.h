#pragma once
// Property values made for a grid: definitions and values owned here, listed in a value list that
// deletes none of them.
#include <QStringList>

#include <memory>
#include <vector>

#include "core/qt/property.h"

// A value set on the element itself (not inherited), as project properties have.
class OwnValue : public SimplePropertyValue {
public:
    using SimplePropertyValue::SimplePropertyValue;
    bool isInherited() const override { return false; }
};

class PropertyFixture {
public:
    PropertyValue* add(int type, const QString& category, const QString& name, const QString& text, bool own = false,
                       const QStringList& choices = {})
    {
        const QString description = name + QStringLiteral(" described.");
        return keep(choices.isEmpty()
                        ? std::make_unique<PropertyClass>(QStringLiteral("k/") + name, type, category, name,
                                                          description, QString())
                        : std::make_unique<PropertyClass>(QStringLiteral("k/") + name, type, choices, category, name,
                                                          description, QString()),
                    text, own);
    }
    PropertyValue* addRange(const QString& category, const QString& name, int minimum, int maximum,
                            const QString& special, const QString& text)
    {
        auto def = std::make_unique<PropertyClass>(QStringLiteral("k/") + name, PropertyClass::IntegerRange, minimum,
                                                   maximum, category, name, name + QStringLiteral(" described."),
                                                   minimum);
        def->setSpecialValueText(special);
        return keep(std::move(def), text, false);
    }
    // Values of the same definitions, with another text, in a list of their own.
    std::unique_ptr<PropertyValueList> sameWith(const QString& text)
    {
        auto other = std::make_unique<PropertyValueList>(0);
        for (auto& d : definitions) {
            values.push_back(std::make_unique<SimplePropertyValue>(d.get(), text));
            values.back()->setReadOnly(false);
            values.back()->setAutoDelete(false);
            other->append(values.back().get());
        }
        return other;
    }

    std::vector<std::unique_ptr<PropertyClass>> definitions;
    std::vector<std::unique_ptr<SimplePropertyValue>> values;
    // Last, so that it goes first: it looks at its members when it is destroyed.
    std::unique_ptr<PropertyValueList> list = std::make_unique<PropertyValueList>(0);

private:
    PropertyValue* keep(std::unique_ptr<PropertyClass> def, const QString& text, bool own)
    {
        std::unique_ptr<SimplePropertyValue> v =
            own ? std::make_unique<OwnValue>(def.get(), text) : std::make_unique<SimplePropertyValue>(def.get(), text);
        v->setReadOnly(false);
        v->setAutoDelete(false);  // owned here, not by the list
        list->append(v.get());
        definitions.push_back(std::move(def));
        values.push_back(std::move(v));
        return list->last();
    }
};
