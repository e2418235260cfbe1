#pragma once
// The stop signals (SIGINT, SIGTERM, SIGHUP) while a program of a build runs in a process group of
// its own, for teskbuild and the IDE alike: the program and everything it started must not outlive
// the builder that a signal ends.
//
// What it promises:
//  - While a ToolStopSignals exists, a stop signal goes on to the process group named by setGroup()
//    (none: nobody else is signalled) and is recorded; the builder is not ended by it. A signal the
//    program ignores (nohup) stays ignored.
//  - The handler wakes wakeDescriptor(), so that a wait for the tool returns at once.
//  - Once the tool is gone, the builder ends itself by the recorded signal (endBy), as shells and build
//    tools expect; at any other moment a stop signal ends the program as it would anyway.
#include <signal.h>
#include <sys/types.h>

class ToolStopSignals {
public:
    ToolStopSignals();
    ~ToolStopSignals();
    ToolStopSignals(const ToolStopSignals&) = delete;
    ToolStopSignals& operator=(const ToolStopSignals&) = delete;

    // The leader of the group a stop signal goes on to; 0 for none.
    static void setGroup(pid_t leader);
    // The stop signal that came, or 0.
    static int caught();
    // Readable once a stop signal came (-1 when no pipe could be made); drain() empties it.
    static int wakeDescriptor();
    static void drain();
    // The signals, for blocking them around a start (kCount of them).
    static const int* list();
    static constexpr int kCount = 3;

    // Ends the program by the signal, its default disposition restored first.
    [[noreturn]] static void endBy(int signal);

private:
    struct sigaction before[kCount];
};
