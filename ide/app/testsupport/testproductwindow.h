#pragma once
// The product layer as the IDE's tests and shots stand it in: the main window over the MSP430
// simulator. A start connects a simulator target (once; it stays connected until the session
// stops), downloads the active project's built program, hands it to the window's debugger and lets
// it run; a stop ends the session and disconnects. The simulator is remembered as the target to
// connect, so the debug commands can start before anything is connected.
#include <QFileInfo>

#include <memory>

#include "buildsystem/buildsystem.h"
#include "core/base/hexception.h"
#include "core/qt/macroexpander.h"
#include "debugger/symbolicdebugger.h"
#include "ide/app/varnelwindow.h"
#include "objformat/services/kvax_loadfile.h"
#include "targets/sim/msp430monitor.h"

namespace apptest {

class TestProductWindow : public VarnelWindow {
public:
    // `installation` holds lib/ with the device table the simulator reads.
    explicit TestProductWindow(const QString& installation) : installation(installation) {}
    ~TestProductWindow() override { disconnectSimulator(); }

    // What the simulator reports of itself.
    static constexpr int kCapabilities = 0x2BF;

    TargetInterface* targetInterface() override { return target.get(); }
    bool isTargetConnected() override { return target && target->isConnected(); }
    bool hasAutoConnectTarget() override { return true; }
    bool targetCanDebug() override { return can(0x20); }
    bool targetCanAttach() override { return can(0x400); }
    bool targetCanRun() override { return can(0x40); }
    bool targetCanLoad() override { return can(0x04); }
    bool targetCanVerify() override { return can(0x08); }
    bool targetCanAccessMemory() override { return target && (target->capabilities() & 0x03) == 0x03; }
    bool targetCanReset() override { return target && (target->capabilities() & 0x10) != 0; }

    bool startDebugging(ProjectElement* project, bool reset, bool download) override
    {
        BuildSystem* builds = BuildSystem::instance();
        const QString path = builds ? builds->outputFile(project, buildConfiguration(), true) : QString();
        if (path.isEmpty() && download)
            throw HException("No executable to load");
        if (!target) {
            // The device table is found through the installation's macro.
            macroExpander.setMacro(QStringLiteral("VarnelDir"), installation);
            target = std::make_unique<MSP430Monitor>();
            target->connectTarget();
        }
        switchWorkspace(2);
        try {
            if (reset || download)
                target->reset(true);
            loadFile.reset();
            if (!path.isEmpty()) {
                loadFile = std::make_unique<KVAXLoadFile>(FilePath(path));
                loadFile->readSections();
                if (download)
                    target->download(loadFile.get(), QFileInfo(path).fileName().toLocal8Bit().constData(), false);
            }
            debugger()->loadProgram(FilePath(path), loadFile.get());
            debuggingStarted();
            if (reset || download)
                debugger()->goFrom(loadFile ? loadFile->entryPoint() : 0, 0);
            else
                debugger()->attachToRunningTarget();
        } catch (const HException&) {
            debugStopClicked();
            throw;
        }
        ++starts;
        return true;
    }

    void debugStopClicked() override
    {
        VarnelWindow::debugStopClicked();
        disconnectSimulator();
        refreshDebugState();
    }

    int starts = 0;

private:
    bool can(int bit) const { return (target ? target->capabilities() : kCapabilities) & bit; }
    void disconnectSimulator()
    {
        if (target && target->isConnected())
            target->disconnectTarget();
        target.reset();
        loadFile.reset();
    }

    QString installation;
    std::unique_ptr<MSP430Monitor> target;
    std::unique_ptr<KVAXLoadFile> loadFile;
};

}  // namespace apptest
