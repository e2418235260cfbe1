#pragma once
// One program of a build, started through the one spawner (core/base/childprocess.h) the same way by
// teskbuild and by the IDE: in its working directory, with nothing on standard input, in a process
// group of its own, its output passed on or captured.
//
// What it promises:
//  - From before the start until finish() (or the end of the BuildTool) a stop signal (SIGINT,
//    SIGTERM, SIGHUP; core/base/stopsignals.h) goes on to the program's group and is recorded; it is
//    let in even where the caller holds it, and none that comes at any moment is missed: one that
//    came before the start keeps the program from starting.
//  - stop() ends the program with what it started: the signal now, SIGKILL to what is left once the
//    grace time (kToolStopGraceMilliseconds) has passed; the caller's wait sees the end.
//  - finish() waits for the end and says how the program ended; after a stop, or a stop signal, what
//    is left of its group is killed when the grace time is over (at once when the program has ended).
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include "core/base/childprocess.h"
#include "core/base/stopsignals.h"

// How a program of a build ended.
struct ToolRun {
    // The exit status, 128 + the signal for one a signal ended; kNotStarted when it could not start.
    int status = ChildProcess::kNotStarted;
    int signal = 0;        // the signal that ended it; 0 when it exited
    bool stopped = false;  // Stop or a stop signal ended the run
    bool started() const { return status != ChildProcess::kNotStarted; }
    bool succeeded() const { return status == 0 && !stopped; }
};

class BuildTool {
public:
    BuildTool();
    ~BuildTool();
    BuildTool(const BuildTool&) = delete;
    BuildTool& operator=(const BuildTool&) = delete;

    // Starts the command (word 0 the program) in `directory`; with `capture` its standard output and
    // error come through pipes (child().descriptor), otherwise they are the builder's own. False when
    // it cannot be started or a stop signal came first.
    bool start(const QStringList& command, const QString& directory, bool capture);
    ChildProcess& child() { return process; }

    // The stop signal that came, or 0; a descriptor readable once one came (-1 where there is none).
    static int stopSignal() { return ToolStopSignals::caught(); }
    static int stopDescriptor() { return ToolStopSignals::wakeDescriptor(); }

    // Stop: the signal goes to the program's group now (once); the run counts as stopped. The caller
    // kills what is left (child().signal(SIGKILL)) when the grace time is over, or lets finish() do it.
    void stop(int signal = SIGTERM);
    bool isStopped() const { return stopping.isValid(); }
    // Waits for the end (what is captured and not yet read is collected, child().output()), the
    // group's stragglers killed after a stop; the outcome.
    ToolRun finish();

private:
    void letSignalsBack();

    // Held by the start, let in once the program's group is known, back as they were at finish().
    sigset_t callerMask{};
    bool masked = false;
    QElapsedTimer stopping;  // since stop(); invalid before
    // The handler is put back only once the program is gone (and the mask is back, so that a
    // signal that came meanwhile is still taken by it).
    ToolStopSignals passed;
    ChildProcess process;
};
