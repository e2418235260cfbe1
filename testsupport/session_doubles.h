#pragma once
// The host and project doubles of a headless debugging session, shared by the tests and the
// benchmark: a host that hands the debugger a target and a debug I/O server and records warnings,
// and target services without a project or device.
#include <QString>
#include <QStringList>

#include "debugger/debuggerhost.h"
#include "targets/targetservices.h"

class TargetIOServer;

namespace sessiontest {

class Host : public DebuggerHost {
public:
    TargetInterface* targetInterface() override { return target; }
    TargetIOServer* ioServer() override { return server; }
    void warning(const QString& title, const QString& text) override
    {
        warnings << title + QStringLiteral(": ") + text;
    }
    QString activeProjectDirectory() override { return project; }

    TargetInterface* target = nullptr;
    TargetIOServer* server = nullptr;
    QString project;
    QStringList warnings;
};

// No project, no device: the simulator's plain MSP430 map (RAM 0x200-0x9FF).
class NoProject : public TargetServices {
public:
    QString activeProjectProperty(const QString&) const override { return QString(); }
    QString targetScriptFile() const override { return QString(); }
    bool hasDeviceGroup() const override { return false; }
    QString selectedDevice() const override { return QString(); }
    QString deviceProperty(const QString&, const QString&, const QString& def) const override { return def; }
    bool runScript(const QString&) override { return true; }
};

}  // namespace sessiontest
