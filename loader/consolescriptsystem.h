#pragma once
// The loader's script system: one context for the whole process, in which the Console and Loader
// objects and the target's TargetInterface object live, and in which the target's reset and attach
// scripts run. A script that fails makes run throw HException: an uncaught Error's message, or
// "uncaught exception - " and the value thrown, or the engine's fatal text. A script that runs
// longer than the run limit, or past a stop request, is interrupted: an Error it may catch, but not
// outlive.
#include <memory>

#include "loader/loader_limits.h"
#include "script/escontext.h"
#include "script/estimedcontext.h"
#include "script/scriptsystem.h"

class ConsoleScriptSystem : public ScriptSystem {
    Q_OBJECT
public:
    ConsoleScriptSystem();
    ~ConsoleScriptSystem() override;

    // True when the script completed; every failure throws.
    bool run(const QString& script, bool processEvents) override;
    bool isRunning() const override { return running; }
    bool stopRequested() const override;

    ESContext* context() const { return context_.get(); }
    // From the start of a run (scripts that a script's calls run count as part of it).
    void setRunLimit(int milliseconds);

public Q_SLOTS:
    void requestStop() override;

private:
    bool running = false;
    int depth = 0;
    qint64 limit = loader_limits::kSimulatedRunMilliseconds;
    std::unique_ptr<ESContext> context_;
    ESTimedContext* timed;  // the context itself, owned by context_
};
