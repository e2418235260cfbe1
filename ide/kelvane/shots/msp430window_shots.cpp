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
#include "ide/debugui/displaywindow.h"
#include "ide/targetsui/clockcontroleditor.h"
#include "ide/targetsui/targetwindow.h"
#include "targets/tidll/msp430targetinterface.h"
#include "testsupport/targetsui_doubles.h"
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

// A JTAG target of the shots build, which carries no stand-in hardware: it connects at once and
// offers the extended clock control of an MSP430F449.
class ShotJtagTarget : public MSP430TargetInterface {
public:
    ShotJtagTarget() : MSP430TargetInterface(nullptr) { setObjectName(QStringLiteral("MSP430 USB FET")); }
    void connectTarget() override { connected = true; }
    void disconnectTarget() override { connected = false; }
    int clockControlLevel() const override { return 2; }
    int clockModuleCount() const override { return 16; }
    const char* clockModuleName(int j) override
    {
        static const char* const f449[16] = {"Watchdog Timer", "Timer_A", "Timer_B", "USART0", "USART1", "",
                                             "", "Basic Timer", "", "", "", "", "", "Flash Control",
                                             "LCD", ""};
        return f449[j & 15];
    }
};

// The target, in the Targets window and connected there.
void connectInTargetsWindow(MSP430KelvaneWindow* window, TargetInterface* target)
{
    auto* targets = qobject_cast<TargetWindow*>(GuiRegistry::find(QStringLiteral("TargetsWindow")));
    if (!targets)
        return;
    targets->objectTree()->clear();
    targets->objectTree()->addObject(target);
    window->showWindow(targets, false);
    targets->objectTree()->setCurrentItem(targets->objectTree()->itemOf(target));
    targets->runConnectSelected();
}

}  // namespace

KV_SHOT(clockControl, "kelvane-clock-control")
{
    MSP430KelvaneWindow* window = builtKelvane();
    if (!window)
        return nullptr;
    connectInTargetsWindow(window, new ShotJtagTarget);
    if (auto* target = dynamic_cast<MSP430JTAGMonitorInterface*>(window->targetInterface())) {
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
    // A part whose emulation module holds two breakpoints' triggers.
    auto* board = new EemBoard;
    board->setObjectName(QStringLiteral("MSP430 USB FET"));
    static const int triggers[2][4] = {{0x1114, 0x0000, 0x0000, 0x0001}, {0x111C, 0x0000, 0x0000, 0x0002}};
    for (int n = 0; n < 2; ++n)
        for (int w = 0; w < 4; ++w)
            board->regs[8 * n + 2 * w] = triggers[n][w];
    board->regs[0x88] = 0x002E;
    board->regs[0x8A] = 0x60D7;
    connectInTargetsWindow(window, board);
    if (auto* show = qobject_cast<QAction*>(GuiRegistry::find(QStringLiteral("ShowEEMWindow"))))
        show->trigger();
    // The registers as a stop in the debugger shows them.
    if (auto* registers = qobject_cast<DisplayWindow*>(GuiRegistry::find(QStringLiteral("EEMWindow"))))
        registers->invalidate();
    return window;
}
