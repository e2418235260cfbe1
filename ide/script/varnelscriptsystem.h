#pragma once
// The IDE's script system: runs one script text at a time on the GUI thread in a fresh context,
// reports what fails in a message box of the main window, and keeps the "JavaScriptRunScript" and
// "JavaScriptStopScript" commands in step with the run. The IDE makes exactly one and installs it
// as ScriptSystem::current().
#include <QElapsedTimer>

#include <cstdint>
#include <functional>
#include <vector>

#include "ide/script/idescript_limits.h"
#include "script/estimedcontext.h"
#include "script/scriptsystem.h"

class VarnelScriptSystem;

// A run's context: its poll lets GUI events through (in slices, for runs that process them) and
// ends the run without an error once a stop was requested. A run without events has a time bound.
class MyESContext : public ESTimedContext {
public:
    MyESContext(VarnelScriptSystem* system, bool processEvents);
    ~MyESContext() override;
    bool poll() override;
    bool processesEvents() const { return processEvents; }

private:
    VarnelScriptSystem* system;
    bool processEvents;
    QElapsedTimer sinceEvents;
};

class VarnelScriptSystem : public ScriptSystem {
    Q_OBJECT
public:
    VarnelScriptSystem();
    ~VarnelScriptSystem() override;

    // Runs the text to its end: true when nothing was reported (a stopped run included). Scripts
    // the user starts process GUI events; a target's reset and attach scripts do not.
    bool run(const QString& script, bool processEvents) override;
    bool isRunning() const override { return running; }
    bool stopRequested() const override { return stopping; }

    // Called with every run's context before it runs: the main window puts the IDE's script
    // objects there.
    void addObjectInstaller(std::function<void(ESContext*)> install);

    // Waits that long for a script (Varnel.Delay) in short slices: a run that processes events
    // keeps the GUI live meanwhile, and Stop ends the wait. False when it ended by Stop.
    bool delay(uint32_t milliseconds);

    // How long a run without events may take before it is stopped with an error.
    void setQuietRunLimit(int milliseconds) { quietLimit = milliseconds; }

    // The context of the run in progress; null when idle.
    MyESContext* context() const { return current; }

public Q_SLOTS:
    void requestStop() override { stopping = true; }

private:
    void setCommands(bool runningNow);
    bool report(const QString& caption, const QString& text);

    bool running = false;
    bool stopping = false;
    MyESContext* current = nullptr;
    int quietLimit = idescript_limits::kQuietRunMilliseconds;
    std::vector<std::function<void(ESContext*)>> installers;
};
