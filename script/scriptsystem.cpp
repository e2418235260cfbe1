#include "script/scriptsystem.h"

#include "script/escontext.h"

namespace {
ScriptSystem* installed = nullptr;
}

ScriptSystem::~ScriptSystem()
{
    if (installed == this)
        installed = nullptr;
}

ScriptSystem* ScriptSystem::current() { return installed; }

void ScriptSystem::setCurrent(ScriptSystem* system) { installed = system; }

QString thrownValueText(ESContext* context, const ESValue& thrown, const QString& prefix)
{
    auto text = [context](const ESValue& v) {
        try {
            return context->toString(v, 10);
        } catch (const ESException&) {
            return QStringLiteral("[object]");
        }
    };
    if (thrown.isObject() && context->hasPrototype(context->errorPrototype(ESErrorKind::Error), thrown))
        return text(context->getProperty(thrown.object, ESAtom::intern(QStringLiteral("message"))));
    return prefix + text(thrown);
}
