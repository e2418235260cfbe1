#include "ide/actions/guiregistry.h"

#include <QHash>
#include <QList>

namespace {

// Per name, the objects entered under it in the order entered; the last one answers.
QHash<QString, QList<QObject*>>& entries()
{
    static QHash<QString, QList<QObject*>> registry;
    return registry;
}

}  // namespace

void GuiRegistry::registerObject(QObject* object) { registerObject(object, object ? object->objectName() : QString()); }

void GuiRegistry::registerObject(QObject* object, const QString& name)
{
    if (!object || name.isEmpty())
        return;
    entries()[name].append(object);
    // destroyed() comes from ~QObject, before the object is gone; only the pointer is compared.
    QObject::connect(object, &QObject::destroyed, [object, name] {
        auto it = entries().find(name);
        if (it == entries().end())
            return;
        it->removeOne(object);
        if (it->isEmpty())
            entries().erase(it);
    });
}

QObject* GuiRegistry::find(const QString& name)
{
    const auto it = entries().constFind(name);
    return it == entries().constEnd() || it->isEmpty() ? nullptr : it->last();
}
