#pragma once
// What the debugger and the targets ask of the IDE, answered from the main window: the connected
// target, a warning box over the main window and the directory of the explorer's active project;
// the active project's properties in the configuration of the configuration combo, its reset script
// and device, and scripts run through the IDE's script system. Start-up installs them and takes
// them away before the main window goes; with the window gone every answer is "none".
#include <QPointer>

#include "debugger/debuggerhost.h"
#include "targets/projectservices/projecttargetservices.h"

class VarnelWindow;

class IdeDebuggerHost final : public DebuggerHost {
public:
    explicit IdeDebuggerHost(VarnelWindow* window);
    ~IdeDebuggerHost() override;

    TargetInterface* targetInterface() override;
    // The main window's debug I/O server, once its target layer made one.
    TargetIOServer* ioServer() override;
    void warning(const QString& title, const QString& text) override;
    QString activeProjectDirectory() override;
    // The main window's finding of a source: the solution's projects and the search paths too.
    QString sourceFilePath(const QString& name) override;

private:
    QPointer<VarnelWindow> window;
};

class IdeHosts {
public:
    explicit IdeHosts(VarnelWindow* window);

    IdeDebuggerHost debugger;
    ProjectTargetServices targets;
};
