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
    // The file on disk that a source name of the line information stands for, as an absolute clean
    // path: a relative name is found in the project's directory. Empty when there is no such file.
    // The IDE also searches the other projects of the solution and its debug search paths.
    virtual QString sourceFilePath(const QString& name);
};

// An existing file's absolute path, clean ("." and ".." gone); empty for anything that is not an
// existing file. The one form in which the IDE and the debugger compare the files of a program.
QString existingFilePath(const QString& absolutePath);

// The process's host; null restores the answers of a program without a main window. The host stays
// owned by its caller and must outlive its use.
void setDebuggerHost(DebuggerHost* host);
DebuggerHost& debuggerHost();
