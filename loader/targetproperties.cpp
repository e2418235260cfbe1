#include "loader/targetproperties.h"

#include <QMetaProperty>
#include <QRegularExpression>
#include <QStringList>
#include <QVariant>
#include <limits>
#include <optional>
#include <vector>

#include "core/base/hexception.h"
#include "core/qt/escapedlist.h"
#include "loader/loaderfail.h"
#include "targets/objecttreeobject.h"
#include "targets/targetinterface.h"

namespace {

struct Shown {
    QMetaProperty property;
    QString title;
    QString description;
    std::optional<IntegerRange> range;
};

// The writable properties that have a title and a description, from the root class down to the
// target's own, each class's in declaration order.
std::vector<Shown> shownProperties(TargetInterface& target)
{
    std::vector<const QMetaObject*> chain;
    for (const QMetaObject* m = target.metaObject(); m; m = m->superClass())
        chain.insert(chain.begin(), m);
    std::vector<Shown> shown;
    for (const QMetaObject* m : chain) {
        for (int i = m->propertyOffset(); i < m->propertyCount(); ++i) {
            const QMetaProperty property = m->property(i);
            if (!property.isWritable())
                continue;
            Shown s{property, {}, {}, {}};
            s.range = target.propertyRange(&s.property);
            if (PropertyValue* value = target.propertyValue(&s.property)) {
                s.title = value->definition()->name();
                s.description = value->definition()->description();
            } else {
                ObjectPropertyInfo info;
                target.getPropertyInfo(&s.property, info);
                s.title = info.title;
                s.description = info.description;
            }
            if (!s.title.isEmpty() && !s.description.isEmpty())
                shown.push_back(s);
        }
    }
    return shown;
}

QString valueText(const QMetaProperty& property, const QVariant& value)
{
    if (property.isEnumType())
        return QString::fromUtf8(property.enumerator().valueToKey(value.toInt())).replace(u'_', u' ');
    switch (value.metaType().id()) {
    case QMetaType::QStringList: return joinEscapedList(value.toStringList());
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    default: return value.toString();
    }
}

QVariant enumerationValue(const QMetaProperty& property, const QString& title, const QString& text)
{
    const QMetaEnum e = property.enumerator();
    QStringList keys;
    for (int i = 0; i < e.keyCount(); ++i) {
        const QString key = QString::fromUtf8(e.key(i));
        keys.append(QStringLiteral("\"") + key + QStringLiteral("\""));
        if (key.compare(text, Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        const int number = e.keyToValue(e.key(i), &ok);
        if (ok && qstrcmp(e.valueToKey(number), e.key(i)) == 0)
            return number;
    }
    loaderFail(QStringLiteral("invalid value \"%1\"\n\nThe only valid values for \"%2\" are ").arg(text, title) +
               keys.join(QStringLiteral(", ")));
}

// The values of an integer property: its declared range, else every value of its type (so that
// nothing wraps on the way in).
IntegerRange integerRange(const Shown& s, int typeId)
{
    if (s.range)
        return *s.range;
    switch (typeId) {
    case QMetaType::Int: return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    case QMetaType::UInt: return {0, std::numeric_limits<uint32_t>::max()};
    case QMetaType::ULongLong: return {0, std::numeric_limits<qint64>::max()};
    default: return {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    }
}

QVariant integerValue(const Shown& s, const QString& text, int typeId)
{
    const QString digits = text.trimmed();
    bool ok = false;
    const qint64 number = digits.toLongLong(&ok, 10);
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!ok && !decimal.match(digits).hasMatch())
        loaderFail(QStringLiteral("invalid value \"%1\"\n\nThe value for \"%2\" must be a decimal number")
                       .arg(text, s.title));
    const IntegerRange range = integerRange(s, typeId);
    if (!ok || number < range.minimum || number > range.maximum)
        loaderFail(QStringLiteral("invalid value \"%1\"\n\nThe value for \"%2\" must be from %3 to %4")
                       .arg(text, s.title)
                       .arg(range.minimum)
                       .arg(range.maximum));
    if (typeId == QMetaType::UInt || typeId == QMetaType::ULongLong)
        return QVariant(quint64(number));
    return QVariant(number);
}

}  // namespace

QString targetPropertyListing(TargetInterface& target, const QString& targetName)
{
    QString text = QStringLiteral("\"%1\" Properties:\n\n").arg(targetName);
    for (const Shown& s : shownProperties(target))
        text += QStringLiteral("  Name:        %1\n  Description: %2\n  Value      : %3\n\n")
                    .arg(s.title, s.description, valueText(s.property, s.property.read(&target)));
    return text;
}

void setTargetPropertyText(TargetInterface& target, const QString& assignment)
{
    const qsizetype equals = assignment.indexOf(u'=');
    const QString title = equals < 0 ? QString() : assignment.left(equals);
    const QString text = equals < 0 ? QString() : assignment.mid(equals + 1);
    if (title.isEmpty() || text.isEmpty())
        loaderFail(QStringLiteral("format for option should be \"-setprop PROPERTY=VALUE\""));
    const std::vector<Shown> shown = shownProperties(target);
    auto it = std::find_if(shown.begin(), shown.end(), [&](const Shown& s) { return s.title == title; });
    if (it == shown.end())
        loaderFail(QStringLiteral("unknown property: ") + title);
    const QMetaProperty& property = it->property;
    QVariant next;
    if (property.isEnumType()) {
        next = enumerationValue(property, title, text);
    } else {
        const int typeId = property.read(&target).metaType().id();
        switch (typeId) {
        case QMetaType::QStringList: next = splitEscapedList(text); break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong: next = integerValue(*it, text, typeId); break;
        case QMetaType::Bool: {
            const QString lower = text.toLower();
            if (lower != QLatin1String("yes") && lower != QLatin1String("no"))
                loaderFail(
                    QStringLiteral("invalid value \"%1\"\n\nThe only valid values for \"%2\" are \"Yes\" or \"No\"")
                        .arg(text, title));
            next = lower == QLatin1String("yes");
            break;
        }
        default: next = text; break;
        }
    }
    if (!property.write(&target, next))
        loaderFail(QStringLiteral("property cannot be set: ") + title);
}
