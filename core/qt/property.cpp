#include "core/qt/property.h"

#include <QtGlobal>

#include "core/qt/escapedlist.h"

PropertyClass::PropertyClass(const QString& key, int type, const QString& category, const QString& name,
                             const QString& description, const QString& defaultValue)
    : key_(key), category_(category), name_(name), description_(description), defaultValue_(defaultValue), type_(type)
{
    if (type == Boolean && defaultValue.isNull())
        defaultValue_ = QStringLiteral("No");
}

PropertyClass::PropertyClass(const QString& key, int type, int minimum, int maximum, const QString& category,
                             const QString& name, const QString& description, int defaultValue)
    : key_(key),
      category_(category),
      name_(name),
      description_(description),
      defaultValue_(QString::number(defaultValue)),
      type_(type),
      minimum_(minimum),
      maximum_(maximum)
{
}

PropertyClass::PropertyClass(const QString& key, const QString& category, const QString& name,
                             const QString& description, quint8 defaultPosition, const QStringList& choices)
    : key_(key), category_(category), name_(name), description_(description), type_(Boolean), choices_(choices)
{
    if (defaultPosition < choices.size())
        defaultValue_ = choices[defaultPosition];
    else
        qWarning("PropertyClass: default position %d outside the choices of \"%s\"", int(defaultPosition),
                 qPrintable(key));
}

PropertyClass::PropertyClass(const QString& key, int type, const QStringList& choices, const QString& category,
                             const QString& name, const QString& description, const QString& defaultValue)
    : key_(key),
      category_(category),
      name_(name),
      description_(description),
      defaultValue_(defaultValue),
      type_(type),
      choices_(choices)
{
}

QStringList PropertyClass::choices() const
{
    if (type_ == Boolean && choices_.isEmpty())
        return {QStringLiteral("No"), QStringLiteral("Yes")};
    return choices_;
}

void PropertyClassList::appendUnique(PropertyClass* definition)
{
    if (!contains(definition))
        append(definition);
}

// ---- PropertyValue ----

PropertyValue::PropertyValue(PropertyClass* definition)
    : readOnly(definition ? definition->isReadOnly() : true), definition_(definition)
{
}

PropertyValue::PropertyValue() : readOnly(true) {}

void PropertyValue::setDefinition(PropertyClass* definition)
{
    if (!definition)
        return;
    definition_ = definition;
    readOnly = definition->isReadOnly();
    setValueText(definition->defaultValue());
}

QString PropertyValue::textOrDefault() const
{
    const QString text = valueText();
    if (text.isEmpty() && definition_)
        return definition_->defaultValue();
    return text;
}

void PropertyValue::setValue(const char* text) { setValueText(QString::fromUtf8(text)); }

void PropertyValue::setValue(const QString& text) { setValueText(text); }

void PropertyValue::setValue(const QStringList& list) { setValueText(joinEscapedList(list)); }

void PropertyValue::setValue(int value)
{
    const int type = definition_ ? definition_->type() : PropertyClass::Text;
    switch (type) {
    case PropertyClass::Boolean:
    case PropertyClass::Enumeration: {
        const QStringList choices = definition_->choices();
        if (value >= 0 && value < choices.size()) {
            setValueText(choices[value]);
        } else {
            qWarning("PropertyValue::setValue(int): Setting an enumeration to a value which isn't in its enumerates");
            setValueText(QString());
        }
        break;
    }
    case PropertyClass::Integer:
    case PropertyClass::IntegerRange: setValueText(QString::number(value)); break;
    default: qWarning("PropertyValue::setValue(int): Setting a non-integer property"); break;
    }
}

void PropertyValue::setValue(bool value)
{
    if (!definition_ || definition_->type() != PropertyClass::Boolean)
        qWarning("PropertyValue::setValue(int): Setting a non-Boolean property");
    setValue(value ? 1 : 0);
}

void PropertyValue::setValue(const QRect& rect)
{
    setValueText(QStringLiteral("%1,%2,%3,%4")
                     .arg(rect.left())
                     .arg(rect.top())
                     .arg(rect.right() - rect.left() + 1)
                     .arg(rect.bottom() - rect.top() + 1));
}

QStringList PropertyValue::stringListValue() const { return splitEscapedList(textOrDefault()); }

int PropertyValue::intValue() const
{
    const QString text = textOrDefault();
    const int type = definition_ ? definition_->type() : PropertyClass::Text;
    if (type == PropertyClass::Boolean || type == PropertyClass::Enumeration) {
        const qsizetype position = definition_->choices().indexOf(text);
        return position < 0 ? 0 : int(position);
    }
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

bool PropertyValue::boolValue() const
{
    const QString text = textOrDefault();
    const qsizetype position = definition_ ? definition_->choices().indexOf(text) : -1;
    if (position == 0)
        return false;
    if (position == 1)
        return true;
    const QString lower = text.toLower();
    return lower == QLatin1String("true") || lower == QLatin1String("yes") || lower == QLatin1String("1");
}

QRect PropertyValue::rectValue() const
{
    const QString text = valueText();
    if (text.isNull())
        return QRect(0, 0, 0, 0);
    const QStringList parts = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (parts.size() != 4)
        return QRect(0, 0, 0, 0);
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok, 10);
        if (!ok)
            return QRect(0, 0, 0, 0);
    }
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

// ---- SimplePropertyValue ----

SimplePropertyValue::SimplePropertyValue(PropertyClass* definition, const QString& value)
    : PropertyValue(definition), value(value)
{
    readOnly = true;
    autoDelete = true;
}

// ---- PropertyValueList ----

PropertyValueList::PropertyValueList(int temporary) : temporary(temporary) {}

PropertyValueList::~PropertyValueList()
{
    for (PropertyValue* value : std::as_const(*this))
        if (value && value->isAutoDelete())
            delete value;
}

void PropertyValueList::appendUnique(PropertyValue* value)
{
    if (!value || !value->definition()) {
        qWarning("Bad property value in PropertyValueList::appendUnique");
        return;
    }
    if (!findByDefinition(value->definition()))
        append(value);
}

PropertyValue* PropertyValueList::findByDefinition(const PropertyClass* definition)
{
    for (current = 0; current < size(); ++current)
        if (at(current)->definition() == definition)
            return at(current);
    current = -1;
    return nullptr;
}
