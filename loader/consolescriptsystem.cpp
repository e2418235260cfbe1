#include "loader/consolescriptsystem.h"

#include <QElapsedTimer>

#include "core/base/hexception.h"
#include "loader/loader_limits.h"

// Interrupts a run once it has taken longer than the limit; the engine asks at every loop and call.
class ConsoleScriptSystem::TimedContext : public ESContext {
public:
    bool poll() override
    {
        if (timing && !interrupted() && clock.elapsed() >= limit)
            interrupt(QStringLiteral("script stopped after running longer than the run limit of %1 ms").arg(limit));
        return true;
    }
    QElapsedTimer clock;
    qint64 limit = loader_limits::kSimulatedRunMilliseconds;
    bool timing = false;
};

ConsoleScriptSystem::ConsoleScriptSystem() : timed(new TimedContext) { context_.reset(ESContext::create(nullptr, timed)); }

ConsoleScriptSystem::~ConsoleScriptSystem() = default;

void ConsoleScriptSystem::setRunLimit(int milliseconds) { timed->limit = milliseconds; }

bool ConsoleScriptSystem::run(const QString& script, const QString&)
{
    ESContext* c = context_.get();
    if (depth++ == 0) {
        timed->clock.start();
        timed->timing = true;
    }
    struct Depth {
        ConsoleScriptSystem& s;
        ~Depth()
        {
            if (--s.depth == 0)
                s.timed->timing = false;
        }
    } scope{*this};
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
