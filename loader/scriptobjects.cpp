#include "loader/scriptobjects.h"

#include <QMetaProperty>
#include <QStringList>
#include <QVariant>
#include <cstdio>
#include <iterator>

#include "core/base/hexception.h"
#include "core/qt/objectxml.h"
#include "loader/loaderfail.h"

namespace {

#define PROPERTY_METHODS(M) M(SetProperty, 2, Prototype) M(GetProperty, 1, Prototype)
enum class PropertyMethod { PROPERTY_METHODS(ES_METHOD_ENUMERATOR) };
const ESMethodRow kPropertyMethods[] = {PROPERTY_METHODS(ES_METHOD_ROW)};

#define CONSOLE_METHODS(M) M(WriteLine, 1, Prototype)
enum class ConsoleMethod { CONSOLE_METHODS(ES_METHOD_ENUMERATOR) };
const ESMethodRow kConsoleMethods[] = {CONSOLE_METHODS(ES_METHOD_ROW)};

QMetaProperty findProperty(QObject* object, const QString& name)
{
    const QMetaObject* meta = object->metaObject();
    const int index = meta->indexOfProperty(name.toUtf8().constData());
    if (index < 0)
        loaderFail(QStringLiteral("unknown property: ") + name);
    return meta->property(index);
}

enum class Kind { Enumeration, StringList, Signed, Unsigned, Boolean, Other };

Kind kindOf(const QMetaProperty& property, const QVariant& current)
{
    if (property.isEnumType())
        return Kind::Enumeration;
    switch (current.metaType().id()) {
    case QMetaType::QStringList: return Kind::StringList;
    case QMetaType::Int:
    case QMetaType::LongLong: return Kind::Signed;
    case QMetaType::UInt:
    case QMetaType::ULongLong: return Kind::Unsigned;
    case QMetaType::Bool: return Kind::Boolean;
    default: return Kind::Other;
    }
}

}  // namespace

void setScriptProperty(ESContext* c, QObject* object, const QString& name, const ESValue& value)
{
    const QMetaProperty property = findProperty(object, name);
    // A library to load or a script to run comes from the user's own settings only: a solution's
    // script is somebody else's text.
    if (isLocalProperty(object->metaObject(), property.name()))
        loaderFail(QStringLiteral("property cannot be set by a script: ") + name +
                   QStringLiteral(" (only your own settings and target definitions set it)"));
    QVariant next;
    switch (kindOf(property, property.read(object))) {
    case Kind::Enumeration: {
        const QString key = c->toString(value);
        const QByteArray keyBytes = key.toUtf8();
        const QMetaEnum e = property.enumerator();
        bool ok = false;
        const int number = e.keyToValue(keyBytes.constData(), &ok);
        if (!ok || qstrcmp(e.valueToKey(number), keyBytes.constData()) != 0)
            loaderFail(QStringLiteral("invalid enum value: ") + key);
        next = number;
        break;
    }
    case Kind::StringList: next = c->toString(value).split(u'\n', Qt::SkipEmptyParts); break;
    case Kind::Signed: next = qint64(int32_t(c->toUint32(value))); break;
    case Kind::Unsigned: next = quint64(c->toUint32(value)); break;
    case Kind::Boolean: {
        // Only the texts a script's own Booleans give; anything else is a mistake, not false.
        const QString text = c->toString(value);
        if (text != QLatin1String("true") && text != QLatin1String("false"))
            loaderFail(
                QStringLiteral("invalid value \"%1\"\n\nThe only valid values for \"%2\" are \"true\" or \"false\"")
                    .arg(text, name));
        next = text == QLatin1String("true");
        break;
    }
    case Kind::Other: next = c->toString(value); break;
    }
    if (!property.isWritable() || !property.write(object, next))
        loaderFail(QStringLiteral("property cannot be set: ") + name);
}

ESValue scriptProperty(ESContext* c, QObject* object, const QString& name)
{
    const QMetaProperty property = findProperty(object, name);
    const QVariant value = property.read(object);
    switch (kindOf(property, value)) {
    case Kind::Enumeration: return c->newString(QString::fromUtf8(property.enumerator().valueToKey(value.toInt())));
    case Kind::StringList: return c->newString(value.toStringList().join(u'\n'));
    case Kind::Signed: return ESValue::makeNumber(double(value.toLongLong()));
    case Kind::Unsigned: return ESValue::makeNumber(double(value.toULongLong()));
    case Kind::Boolean: return ESValue::makeBoolean(value.toBool());
    case Kind::Other: break;
    }
    return c->newString(value.toString());
}

// ---- ESQObject

const int ESQObject::kFirstSubclassMethod = int(std::size(kPropertyMethods));

ESQObject::ESQObject(const char* scriptClassName, QObject* parent) : QObject(parent), ESClass(scriptClassName) {}

ESObject* ESQObject::registerScriptObject(ESContext* c)
{
    ESObject* object = c->newObject(c->objectPrototype, c->objectClass);
    c->putProperty(c->global, 0, ESAtom::intern(QString::fromLatin1(metaObject()->className())),
                   ESValue::makeObject(object));
    esDefineMethods(c, object, "ESQObject", ESPlace::Prototype, kPropertyMethods, this);
    return object;
}

bool ESQObject::callMethod(ESContext*, int, int, ESValue*) { return false; }

void ESQObject::call(ESContext* c, ESObject* f, ESObject*, int n, ESValue* args)
{
    try {
        switch (static_cast<PropertyMethod>(f->methodNumber)) {
        case PropertyMethod::SetProperty:
            setScriptProperty(c, this, c->toString(args[0]), args[1]);
            args[0] = ESValue();
            return;
        case PropertyMethod::GetProperty: args[0] = scriptProperty(c, this, c->toString(args[0])); return;
        }
        if (!callMethod(c, f->methodNumber - kFirstSubclassMethod, n, args))
            args[0] = ESValue();
    } catch (const HException& e) {
        c->throwErrorMessage(ESErrorKind::Error, QString::fromStdString(e.message));
    }
}

// ---- Console

Console::Console(QObject* parent) : ESQObject("Console", parent) {}

ESObject* Console::registerScriptObject(ESContext* c)
{
    ESObject* object = ESQObject::registerScriptObject(c);
    defineMethods(c, object, kConsoleMethods, "Console");
    return object;
}

bool Console::callMethod(ESContext* c, int row, int, ESValue* args)
{
    if (static_cast<ConsoleMethod>(row) != ConsoleMethod::WriteLine)
        return false;
    std::fputs((c->toString(args[0]) + QStringLiteral("\n")).toUtf8().constData(), stdout);
    std::fflush(stdout);
    args[0] = ESValue();
    return true;
}
