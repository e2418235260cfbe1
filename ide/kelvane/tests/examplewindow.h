#pragma once
// The product window over the example solution, built with the tool chain, with an empty Targets
// window for the test's own targets and a breakpoint on the example's loop.
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>

#include "core/qt/macroexpander.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/debugui/breakpointwindow.h"
#include "ide/kelvane/msp430kelvanewindow.h"
#include "ide/kelvane/testsupport/stoppedprogram.h"
#include "ide/targetsui/targetwindow.h"

namespace kelvanetest {

struct ExampleWindow {
    // Empty when the window is open, else why not.
    std::string open()
    {
        std::string failure;
        ide = apptest::ideOnBuiltExample(dir.path(), [this] { return window = new MSP430KelvaneWindow; }, &failure);
        if (!ide)
            return failure.empty() ? std::string("no window") : failure;
        // The simulator reads the device table and its peripherals from the build tree.
        macroExpander.setMacro(QStringLiteral("VarnelDir"), QStringLiteral(KV_BINARY_DIR));
        targets = qobject_cast<TargetWindow*>(GuiRegistry::find(QStringLiteral("TargetsWindow")));
        if (!targets)
            return "no Targets window";
        targets->objectTree()->clear();
        return {};
    }
    // A breakpoint on the example's loop, so that a start stops there instead of running on.
    void breakInTheLoop()
    {
        const QString main = dir.path() + QStringLiteral("/counter/main.s43");
        if (const int line = lineOf(main, "ADD     R12, &TOTAL"))
            BreakpointWindow::instance()->toggleBreakpoint(Path(main), line, 0);
    }
    bool stops() { return kelvanetest::stops(window); }
    // What a test leaves: no session, no target.
    void close() { endSessionAndDisconnect(window); }

    QTemporaryDir dir;
    MSP430KelvaneWindow* window = nullptr;
    std::unique_ptr<apptest::IdeFixture> ide;
    TargetWindow* targets = nullptr;
};

}  // namespace kelvanetest
