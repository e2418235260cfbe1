#include "script/estimedcontext.h"

bool ESTimedContext::poll()
{
    if (!interrupted()) {
        if (stopRequested)
            interrupt(QStringLiteral("script stopped"));
        else if (timing && clock.elapsed() >= limit)
            interrupt(overrunText);
    }
    return true;
}

void ESTimedContext::startTiming(qint64 milliseconds, const QString& overrun)
{
    limit = milliseconds;
    overrunText = overrun;
    timing = true;
    stopRequested = false;
    clock.start();
}
