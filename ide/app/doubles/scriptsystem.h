#pragma once
// A stand-in for the IDE's script system: it records the scripts it was asked to run.
#include <QStringList>

#include "script/scriptsystem.h"

class VarnelScriptSystem : public ScriptSystem {
    Q_OBJECT
public:
    VarnelScriptSystem() { setObjectName(QStringLiteral("ScriptSystem")); }
    bool run(const QString& script, const QString& name) override
    {
        runs << name + QLatin1Char('\n') + script;
        return true;
    }
    bool isRunning() const override { return false; }
    bool stopRequested() const override { return stopped; }
    QStringList runs;
    bool stopped = false;
public Q_SLOTS:
    void requestStop() override { stopped = true; }
};
