#pragma once
// A context whose runs can be bounded: once a timed run has taken longer than its limit, or a stop
// was requested (a console's break, the IDE's Stop), the next safepoint throws an Error that the
// script may catch but not outlive (see ESContext::interrupt).
#include <QElapsedTimer>
#include <QString>

#include "script/escontext.h"

class ESTimedContext : public ESContext {
public:
    bool poll() override;

    // Starts the clock of a run limited to `milliseconds`; `overrun` is the Error's text.
    void startTiming(qint64 milliseconds, const QString& overrun);
    void stopTiming() { timing = false; }
    bool isTiming() const { return timing; }
    // Stops the current run at its next safepoint; startTiming of the next run clears it.
    void requestStop() { stopRequested = true; }
    void clearStop() { stopRequested = false; }
    bool isStopRequested() const { return stopRequested; }

private:
    QElapsedTimer clock;
    qint64 limit = 0;
    QString overrunText;
    bool timing = false;
    bool stopRequested = false;
};
