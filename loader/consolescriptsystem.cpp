#include "loader/consolescriptsystem.h"

#include "core/base/hexception.h"

ConsoleScriptSystem::ConsoleScriptSystem() : context_(ESContext::create()) {}

ConsoleScriptSystem::~ConsoleScriptSystem() = default;

bool ConsoleScriptSystem::run(const QString& script, const QString&)
{
    ESContext* c = context_.get();
    // A value whose own conversion throws (a toString of its own that fails) still gets a text.
    auto text = [c](const ESValue& v) {
        try {
            return c->toString(v);
        } catch (const ESException&) {
            return QStringLiteral("[object]");
        }
    };
    QString failure;
    try {
        const ESCompletion completion = c->evaluate(script);
        if (completion.kind != ESCompletion::Throw)
            return true;
        const ESValue thrown = completion.value;
        if (thrown.isObject() && c->hasPrototype(c->errorPrototype(ESErrorKind::Error), thrown))
            failure = text(c->getProperty(thrown.object, ESAtom::intern(QStringLiteral("message"))));
        else
            failure = QStringLiteral("uncaught exception - ") + text(thrown);
    } catch (const ESFatalError& e) {
        failure = e.text;
    }
    throw HException(failure.toStdString());
}
