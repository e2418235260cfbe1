#pragma once
// What the debugger needs of the IDE's main window: the current target, the debug I/O server, a
// message box and the active project. The IDE installs its own; until it does (a console program,
// the tests' doubles aside) there is no target, no server and no project, and warnings go to the
// standard error stream.
#include <QString>

class TargetInterface;
class TargetIOServer;

class DebuggerHost {
public:
    virtual ~DebuggerHost() = default;
    // The current target, fetched anew by every operation; null when none.
    virtual TargetInterface* targetInterface() = 0;
    // The server of the program's debug I/O requests; null when none.
    virtual TargetIOServer* ioServer() = 0;
    // A warning message box with that title.
    virtual void warning(const QString& title, const QString& text) = 0;
    // The directory of the active project; empty when no project is active.
    virtual QString activeProjectDirectory() = 0;
};

// The process's host; null restores the answers of a program without a main window. The host stays
// owned by its caller and must outlive its use.
void setDebuggerHost(DebuggerHost* host);
DebuggerHost& debuggerHost();
