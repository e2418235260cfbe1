#include "buildsystem/buildtool.h"

#include "buildsystem/buildlimits.h"
#include "core/qt/fileutil.h"

#include <QFile>

#include <pthread.h>

#include <algorithm>

namespace {

sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int i = 0; i < ToolStopSignals::kCount; ++i)
        sigaddset(&set, ToolStopSignals::list()[i]);
    return set;
}

}  // namespace

BuildTool::BuildTool() = default;

BuildTool::~BuildTool() { letSignalsBack(); }

// The stop signals are held from before the start until the group is known: one that comes in
// between is taken once they are let in, and goes on to the group then.
bool BuildTool::start(const QStringList& command, const QString& directory, bool capture)
{
    if (masked)
        return false;
    const sigset_t stops = stopSignals();
    pthread_sigmask(SIG_BLOCK, &stops, &callerMask);
    masked = true;
    if (ToolStopSignals::caught())
        return false;
    ChildOptions options;
    options.workingDirectory = QFile::encodeName(directory).toStdString();
    options.ownProcessGroup = true;
    if (capture)
        options.output = options.error = ChildOptions::Capture;
    if (!process.start(childWords(command), options))
        return false;
    ToolStopSignals::setGroup(process.pid());
    // Another thread may have taken one before the group was known.
    if (const int signal = ToolStopSignals::caught())
        process.signal(signal);
    // In while it runs, even where the caller holds them: a stop must reach the tool.
    sigset_t running = callerMask;
    for (int i = 0; i < ToolStopSignals::kCount; ++i)
        sigdelset(&running, ToolStopSignals::list()[i]);
    pthread_sigmask(SIG_SETMASK, &running, nullptr);
    return true;
}

void BuildTool::stop(int signal)
{
    if (stopping.isValid())
        return;
    stopping.start();
    process.signal(signal);
}

ToolRun BuildTool::finish()
{
    ToolRun run;
    // Until it is reaped its number names its group; after that it could name another.
    ToolStopSignals::setGroup(0);
    if (process.pid() > 0) {
        const int signal = ToolStopSignals::caught();
        if (signal || stopping.isValid()) {
            // The handler (or stop()) has signalled the group; what outlives the grace time is killed,
            // stragglers of a program that has ended at once.
            const qint64 left = stopping.isValid() ? kToolStopGraceMilliseconds - stopping.elapsed()
                                                   : qint64(kToolStopGraceMilliseconds);
            run.status = process.stop(signal ? signal : SIGTERM, int(std::max<qint64>(left, 0)));
        } else {
            run.status = process.wait();
        }
        run.signal = process.endSignal();
    }
    ToolStopSignals::drain();
    run.stopped = stopping.isValid() || ToolStopSignals::caught();
    letSignalsBack();
    // A signal that came as the mask went back has been taken by the handler still in place.
    run.stopped = run.stopped || ToolStopSignals::caught();
    return run;
}

void BuildTool::letSignalsBack()
{
    if (!masked)
        return;
    ToolStopSignals::setGroup(0);
    masked = false;
    pthread_sigmask(SIG_SETMASK, &callerMask, nullptr);
}
