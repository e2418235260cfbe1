/*
 * Binds the product window to the MSP430 tool chain and adds its emulation windows and clock
 * settings. The constructor makes the windows and actions, connectActions later puts them into
 * menus that already exist, and setDebugState keeps the clock command in step with the connected
 * target. The clock settings live in the window and reach a target when the dialog is accepted. A
 * process-wide settings reader is installed for the window's lifetime.
 */
#include "ide/kelvane/msp430kelvanewindow.h"

#include <QMenu>

#include "buildsystem/msp430buildsystem.h"
#include "core/settings/environment_settings.h"
#include "debugger/msp430debugger.h"
#include "ide/actions/guiregistry.h"
#include "ide/actions/varnelaction.h"
#include "ide/app/guibuilder.h"
#include "ide/app/helplinks.h"
#include "ide/app/productsystems.h"
#include "ide/frame/mainwindowservices.h"
#include "ide/frame/windowaction.h"
#include "ide/targetsui/clockcontroleditor.h"
#include "ide/targetsui/eemwindows.h"
#include "project/standardprojectsystem.h"
#include "targets/jtagmonitor/msp430jtagmonitor.h"
#include "targets/tidll/msp430targetinterface.h"

namespace {

// The MSP430 tool chain's systems for the base window.
class MSP430Systems : public ProductSystems {
public:
    std::unique_ptr<ProjectSystem> createProjectSystem() override { return std::make_unique<MSP430ProjectSystem>(); }
    std::unique_ptr<BuildSystem> createBuildSystem() override { return makeIdeBuildSystem(); }
    std::unique_ptr<SymbolicDebuggerInterface> createDebugger() override { return std::make_unique<MSP430Debugger>(); }
};

// Has static lifetime because the base constructor takes it by reference before any member of the
// window exists.
MSP430Systems msp430Systems;

}  // namespace

MSP430KelvaneWindow::MSP430KelvaneWindow() : KVAXKelvaneWindow(msp430Systems)
{
    // Each table entry yields a docked window and an action that focuses it. The registry name
    // serves as both object name and GuiRegistry key, so it must be unique among the entries.
    for (const eem::WindowEntry& entry : eem::windowEntries()) {
        auto* show = new VarnelAction(QString::fromLatin1(entry.text), QString::fromLatin1(entry.menuText),
                                      QKeySequence(), this, entry.actionName);
        DisplayWindow* window = entry.create(this);
        window->setWindowTitle(QString::fromLatin1(entry.caption));
        window->setWindowIcon(eem::showActionIcon(entry));
        setObjectNameKeepingHelp(window, QString::fromLatin1(entry.registryName));
        addDockWindow(window, MainWindowServices::Bottom, false, false, false);
        GuiRegistry::registerObject(window, QString::fromLatin1(entry.registryName));
        auto* focus = new WindowAction(this, window);
        connect(show, &VarnelAction::activated, focus, &WindowAction::focus);
    }
    clockControl = new VarnelAction(QStringLiteral("Clock Control..."), QStringLiteral("Clock Control..."), QKeySequence(),
                                    this, "ShowClockControl");
    // Stays disabled until setDebugState finds a JTAG target.
    clockControl->setEnabled(false);
    connect(static_cast<VarnelAction*>(clockControl), &VarnelAction::activated, this,
            &MSP430KelvaneWindow::showClockControl);
    setSettingsStringReader(&readRegistryString);
}

// Clears the hook that the constructor set, so settings lookups no longer go through it once the
// window is gone.
MSP430KelvaneWindow::~MSP430KelvaneWindow() { setSettingsStringReader(nullptr); }

void MSP430KelvaneWindow::connectActions()
{
    // The base class goes first, since the search below only finds menus that have been built and
    // filled.
    KVAXKelvaneWindow::connectActions();
    GUIBuilder* builder = guiBuilder();
    if (!builder)
        return;
    // Each copy of a menu (the menu bar's, a tool bar's drop-down) is known by a command it holds.
    auto holds = [](QMenu* menu, const char* name) {
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String(name))
                return true;
        return false;
    };
    // Menus are recognised by content, not by title, so every copy gets the commands. The target
    // menu must hold both names; one alone is not enough to match.
    for (QMenu* menu : findChildren<QMenu*>()) {
        if (holds(menu, "ShowRegister4Window"))
            builder->populate(menu, QStringLiteral("MSP430DebugWindowsMenu"));
        else if (holds(menu, "TargetShowLog") && holds(menu, "ShowTargetsWindow"))
            builder->populate(menu, QStringLiteral("MSP430TargetMenu"));
    }
}

void MSP430KelvaneWindow::setDebugState(int newState)
{
    KVAXKelvaneWindow::setDebugState(newState);
    // The cast also gives null when no target is connected, so the command is then disabled too.
    if (clockControl)
        clockControl->setEnabled(dynamic_cast<MSP430JTAGMonitorInterface*>(targetInterface()) != nullptr);
}

void MSP430KelvaneWindow::showClockControl()
{
    // Checked again here because the slot can be called without going through the action's enabled
    // state.
    auto* target = dynamic_cast<MSP430JTAGMonitorInterface*>(targetInterface());
    if (!target)
        return;
    ClockControlEditor editor(target, int(general), int(module), basicTimer, timerA, timerB, this);
    // Cancelling leaves both the stored settings and the target as they were.
    if (editor.exec() != QDialog::Accepted)
        return;
    // Stored first in the window, where the properties read them and the next dialog starts from
    // them.
    general = uint(editor.generalClockControl);
    module = uint(editor.moduleClockControl);
    basicTimer = editor.stopBasicTimer;
    timerA = editor.stopTimerA;
    timerB = editor.stopTimerB;
    // The target gets its own copy. The property setters change only the window's fields, so this
    // is where accepted values reach the target.
    target->generalClockControl = editor.generalClockControl;
    target->moduleClockControl = editor.moduleClockControl;
    target->stopBasicTimer = editor.stopBasicTimer;
    target->stopTimerA = editor.stopTimerA;
    target->stopTimerB = editor.stopTimerB;
}

QString readRegistryString(const QString& valueName, const QString& rootKey, const QString& keyPath)
{
    return readStoredText(valueName, rootKey, keyPath);
}
