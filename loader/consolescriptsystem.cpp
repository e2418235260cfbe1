/*
 * Runs scripts in one timed context and turns an uncaught throw or a fatal engine error into an
 * HException; nested runs share the outermost run's clock.
 */
#include "loader/consolescriptsystem.h"

#include <QElapsedTimer>

#include "core/base/hexception.h"
#include "loader/loader_limits.h"

ConsoleScriptSystem::ConsoleScriptSystem() : timed(new ESTimedContext)
{
    context_.reset(ESContext::create(nullptr, timed));
}

ConsoleScriptSystem::~ConsoleScriptSystem() = default;

void ConsoleScriptSystem::setRunLimit(int milliseconds) { limit = milliseconds; }

void ConsoleScriptSystem::requestStop() { timed->requestStop(); }

bool ConsoleScriptSystem::stopRequested() const { return timed->isStopRequested(); }

bool ConsoleScriptSystem::run(const QString& script, bool)
{
    ESContext* c = context_.get();
    // Only the outermost run starts the clock, so a script that runs another gains no extra time.
    if (depth++ == 0)
        timed->startTiming(limit, QStringLiteral("script stopped after running longer than the run limit of %1 ms").arg(limit));
    // The destructor runs on return and on throw alike, so a failed script still lowers depth and
    // the outermost one still ends the timing.
    struct Depth {
        ConsoleScriptSystem& s;
        ~Depth()
        {
            if (--s.depth == 0)
                s.timed->stopTiming();
        }
    } scope{*this};
    QString failure;
    try {
        const ESCompletion completion = c->evaluate(script);
        if (completion.kind != ESCompletion::Throw)
            return true;
        failure = thrownValueText(c, completion.value, QStringLiteral("uncaught exception - "));
    } catch (const ESFatalError& e) {
        failure = e.text;
    }
    throw HException(failure.toStdString());
}
