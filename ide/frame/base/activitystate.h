#pragma once
// The main window's activity state, the debug state its windows read: idle, a build running, the
// program of a debug session running in the target or stopped there. The main window's debug
// session keeps it (ide/app/debugsession.h); a solution that loads leaves it alone. The numbers are
// the ones the main window's debugState() gives scripts and tests.
enum class ActivityState { Idle = 0, Building = 1, Running = 2, Stopped = 3 };

// A program is being debugged: it runs or it is stopped.
constexpr bool isDebugging(ActivityState state)
{
    return state == ActivityState::Running || state == ActivityState::Stopped;
}
