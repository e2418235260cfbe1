#include "ide/actions/guiregistry.h"

#include <QHash>
#include <QPointer>

namespace {

QHash<QString, QPointer<QObject>>& objects()
{
    static QHash<QString, QPointer<QObject>> registry;
    return registry;
}

}  // namespace

void GuiRegistry::registerObject(QObject* object)
{
    if (object && !object->objectName().isEmpty())
        objects().insert(object->objectName(), object);
}

QObject* GuiRegistry::find(const QString& name) { return objects().value(name).data(); }
