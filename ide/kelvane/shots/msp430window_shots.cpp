// The MSP430 layer of kelvane as the user meets it, on the example solution built with the tool
// chain: the Clock Control dialog of a JTAG target, the listing of Counter.kvx and the EEM
// Registers window of the connected JTAG target.
#include <QApplication>
#include <QTemporaryDir>

#include "core/qt/macroexpander.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/frame/varnelstyle.h"
#include "ide/kelvane/msp430kelvanewindow.h"
#include "ide/targetsui/clockcontroleditor.h"
#include "ide/targetsui/targetwindow.h"
#include "targets/jtagmonitor/msp430jtagmonitor.h"
#include "targets/targetfactory.h"
#include "testsupport/shots.h"

namespace {

// A new kelvane on its own built copy of the example, shown; the shot deletes the window, the rest
// of the IDE stays for the process's end.
MSP430KelvaneWindow* builtKelvane(QString* solution = nullptr)
{
    if (!qobject_cast<VarnelStyle*>(QApplication::style()))
        QApplication::setStyle(new VarnelStyle);
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    dirs.push_back(std::make_unique<QTemporaryDir>());
    MSP430KelvaneWindow* window = nullptr;
    std::string failure;
    std::unique_ptr<apptest::IdeFixture> ide =
        apptest::ideOnBuiltExample(dirs.back()->path(), [&window] { return window = new MSP430KelvaneWindow; }, &failure);
    if (!ide) {
        std::fprintf(stderr, "kelvane on the example: %s\n", failure.c_str());
        return nullptr;
    }
    (void)ide.release();
    if (solution)
        *solution = dirs.back()->path();
    window->resize(1240, 820);
    window->show();
    macroExpander.setMacro(QStringLiteral("VarnelDir"), QStringLiteral(KV_BINARY_DIR));
    return window;
}

// The JTAG target over the USB adapter's loopback stand-in, connected in the Targets window.
MSP430JTAGMonitorInterface* connectJtag(MSP430KelvaneWindow* window)
{
    auto* targets = qobject_cast<TargetWindow*>(GuiRegistry::find(QStringLiteral("TargetsWindow")));
    TargetInterface* jtag =
        MSP430TargetInterfaceFactory::instance()->createTargetInterface("StandInUSBLintrelTargetInterface", nullptr);
    if (!targets || !jtag)
        return nullptr;
    targets->objectTree()->clear();
    jtag->setObjectName(QStringLiteral("MSP430 USB (stand-in)"));
    targets->objectTree()->addObject(jtag);
    window->showWindow(targets, false);
    targets->objectTree()->setCurrentItem(targets->objectTree()->itemOf(jtag));
    targets->runConnectSelected();
    return dynamic_cast<MSP430JTAGMonitorInterface*>(window->targetInterface());
}

}  // namespace

KV_SHOT(clockControl, "kelvane-clock-control")
{
    MSP430KelvaneWindow* window = builtKelvane();
    if (!window)
        return nullptr;
    if (MSP430JTAGMonitorInterface* target = connectJtag(window)) {
        auto* editor = new ClockControlEditor(target, int(window->generalClockControl()), int(window->moduleClockControl()),
                                              window->holdBasicTimer(), window->haltTimerA(), window->haltTimerB(), window);
        editor->show();
        editor->move(window->geometry().center() - editor->rect().center());
    }
    return window;
}

KV_SHOT(kvaxListing, "kelvane-kvax-listing")
{
    QString solution;
    MSP430KelvaneWindow* window = builtKelvane(&solution);
    if (!window)
        return nullptr;
    window->openFile(Path(solution + QStringLiteral("/counter/Debug/Counter.kvx")));
    return window;
}

KV_SHOT(eemRegisters, "kelvane-eem-registers")
{
    MSP430KelvaneWindow* window = builtKelvane();
    if (!window)
        return nullptr;
    connectJtag(window);
    if (auto* show = qobject_cast<QAction*>(GuiRegistry::find(QStringLiteral("ShowEEMWindow"))))
        show->trigger();
    return window;
}
