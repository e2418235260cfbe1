// The product window's controls that need a connected target: the cycle counter in the status bar,
// the interrupt sources and the processor's interrupt enable, and the "Debug I/O Terminal".
#include <QActionGroup>
#include <QTimer>

#include "core/base/hexception.h"
#include "core/base/numbers.h"
#include "debugger/symbolicdebugger.h"
#include "ide/actions/dropdownaction.h"
#include "ide/actions/guiregistry.h"
#include "ide/actions/varnelaction.h"
#include "ide/app/appoption.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/frame/mainwindowservices.h"
#include "ide/frame/panes/targetioserverwindow.h"
#include "ide/frame/windowaction.h"
#include "ide/kelvane/interruptaction.h"
#include "ide/kelvane/kelvanewindow.h"
#include "ide/options/smallwidgets.h"
#include "targets/debugio/targetioserver.h"

namespace {

QIcon actionIcon(const char* name) { return QIcon(QStringLiteral(":/actions/%1.png").arg(QLatin1String(name))); }

}  // namespace

// ---- Construction and wiring

void KelvaneWindow::createTargetControls()
{
    // The group is exclusive, so choosing one source unchecks the one chosen before and at most
    // one stays selected.
    sourceGroup = new QActionGroup(this);
    sourceGroup->setExclusive(true);
    interruptMenu = new VarnelPopupMenu(this, "DebugRaiseInterruptMenu");
    raiseAction = new DropdownAction(QStringLiteral("Raise Interrupt"), actionIcon("jump"),
                                     QStringLiteral("Raise Selected Interrupt"), QKeySequence(), this, interruptMenu,
                                     "DebugRaiseInterruptDropdown");
    // The button's face raises the selected source; only its arrow opens the list.
    raiseAction->setSplitButton(true);
    // Stays off until setDebugState sees a running target that can raise interrupts.
    raiseAction->setEnabled(false);
    connect(raiseAction, &QAction::triggered, this, &KelvaneWindow::interruptPressed);

    // The two actions form an exclusive pair: checking one unchecks the other, so one choice by
    // the user makes both emit toggled. debugInterruptsToggled returns early when the processor
    // already has the wanted value, which makes the second signal harmless.
    enableGroup = new QActionGroup(this);
    enableGroup->setExclusive(true);
    enableInterruptsAction = new VarnelAction(QStringLiteral("Enable Interrupt Processing"), actionIcon("go-up"),
                                              QStringLiteral("&Enable Interrupt Processing"),
                                              QKeySequence(QStringLiteral("Ctrl+T, N")), enableGroup,
                                              "DebugEnableInterrupts", true);
    enableInterruptsAction->setStatusTip(QStringLiteral("Allows interrupts to be processed by the CPU"));
    enableInterruptsAction->setWhatsThis(
        QStringLiteral("<b>Enable&nbsp;Interrupt&nbsp;Processing&nbsp;(Debug&nbsp;Toolbar)</b><p>Allows interrupts to be "
                       "accepted by the CPU by manipulating the appropriate bit in the processor status register."));
    disableInterruptsAction = new VarnelAction(QStringLiteral("Disable Interrupt Processing"), actionIcon("go-down"),
                                               QStringLiteral("&Disable Interrupt Processing"),
                                               QKeySequence(QStringLiteral("Ctrl+T, X")), enableGroup,
                                               "DebugDisableInterrupts", true);
    disableInterruptsAction->setStatusTip(QStringLiteral("Prohibits interrupt processing by the CPU"));
    disableInterruptsAction->setWhatsThis(
        QStringLiteral("<b>Disable&nbsp;Interrupt&nbsp;Processing&nbsp;(Debug&nbsp;Toolbar)</b><p>Prohibits interrupts "
                       "from being accepted by the CPU by manipulating the appropriate bit in the processor status "
                       "register."));
    for (VarnelAction* a : {enableInterruptsAction, disableInterruptsAction}) {
        enableGroup->addAction(a);
        a->setEnabled(false);
        // The slot drops the signal's flag and reads the Enable action instead, because true from
        // the Disable action means interrupts off.
        connect(a, &QAction::toggled, this, &KelvaneWindow::debugInterruptsClicked);
    }

    terminalAction = new VarnelAction(QStringLiteral("Debug I/O Terminal"), actionIcon("terminal"),
                                      QStringLiteral("&Debug I/O Terminal"), QKeySequence(QStringLiteral("Ctrl+Alt+D")),
                                      this, "ShowDebugIOTerminal");
    splashMessage(QStringLiteral("Creating Debug I/O Window..."));
    // The terminal window has to exist before createIOServer runs, which hands its terminal to the
    // server without a null check.
    terminalWindow = new TargetIOServerWindow(this);
    terminalWindow->setWindowIcon(terminalAction->icon());
    addDockWindow(terminalWindow, MainWindowServices::Bottom, false, false, false);
    GuiRegistry::registerObject(terminalWindow, QStringLiteral("Debug I/O Terminal"));
    terminalWindowAction = new WindowAction(this, terminalWindow);
    connect(terminalAction, &VarnelAction::activated, terminalWindowAction, &WindowAction::focus);

    cycleResetAction = new VarnelAction(QStringLiteral("Reset Cycle Counter"), actionIcon("zero"),
                                        QStringLiteral("&Reset Cycle Counter"), QKeySequence(QStringLiteral("Ctrl+T, Z")),
                                        this, "DebugCycleCounterReset");
    cyclePauseAction = new VarnelAction(QStringLiteral("Pause Cycle Counter"), actionIcon("pause"),
                                        QStringLiteral("&Pause Cycle Counter"), QKeySequence(), this,
                                        "DebugCycleCounterPause");
    cycleStartAction = new VarnelAction(QStringLiteral("Start Cycle Counter"), actionIcon("play"),
                                        QStringLiteral("Start Cycle &Counter"), QKeySequence(), this,
                                        "DebugCycleCounterStart");
    // Without a target there is nothing to count. Keeping the pause action disabled also makes
    // cycleCount return the paused value instead of a running one.
    for (VarnelAction* a : {cycleResetAction, cyclePauseAction, cycleStartAction})
        a->setEnabled(false);

    // The status bar's clock tick refreshes the count while the target runs.
    if (auto* tick = findChild<QTimer*>(QStringLiteral("StatusBarTimer")))
        connect(tick, &QTimer::timeout, this, [this] { refreshCycleCounter(false); });
}

// Needs the actions of createTargetControls. Qt::UniqueConnection refuses a connection that
// already exists, so calling this again does not make one click run a slot twice.
void KelvaneWindow::connectTargetControls()
{
    // The pane's menu and double click are extras: when the pane is not a VarnelLabel, the actions
    // below still work the counter.
    if (auto* label = qobject_cast<VarnelLabel*>(statusPane(CycleCounterPane))) {
        connect(label, &VarnelLabel::contextMenuRequested, this, &KelvaneWindow::cycleCounterMenuRequested,
                Qt::UniqueConnection);
        connect(label, &VarnelLabel::doubleClicked, this, &KelvaneWindow::cycleCounterReset, Qt::UniqueConnection);
    }
    connect(cyclePauseAction, &VarnelAction::activated, this, &KelvaneWindow::cycleCounterPause, Qt::UniqueConnection);
    connect(cycleResetAction, &VarnelAction::activated, this, &KelvaneWindow::cycleCounterReset, Qt::UniqueConnection);
    connect(cycleStartAction, &VarnelAction::activated, this, &KelvaneWindow::cycleCounterStart, Qt::UniqueConnection);
}

void KelvaneWindow::createIOServer()
{
    // The server is made once. Later calls keep it, and so do not connect its signals a second
    // time.
    if (server)
        return;
    server = new TargetIOServer(this, terminalWindow->terminal());
    connect(server, &TargetIOServer::errorOccurred, this, &KelvaneWindow::targetErrorOccurred);
    connect(server, &TargetIOServer::debugBreakOccurred, this, &KelvaneWindow::targetDebugBreakOccurred);
    connect(server, &TargetIOServer::inputRequested, this, &KelvaneWindow::debugTerminalInputRequested);
    connect(server, &TargetIOServer::outputUpdated, this, &KelvaneWindow::debugTerminalOutputUpdated);
    connect(server, &TargetIOServer::exitOccurred, this, &KelvaneWindow::targetExitOccurred);
}

// Expects a connected target and the controls of createTargetControls. The target's capability
// word decides what is offered: the counter for a target that counts cycles or instructions, the
// source list for one that can raise interrupts.
void KelvaneWindow::enableTargetControls()
{
    const uint32_t word = uint32_t(target->capabilities());
    const bool counts = (word & (TargetInterface::CountsCycles | TargetInterface::CountsInstructions)) != 0;
    if (QLabel* label = statusPane(CycleCounterPane))
        label->setVisible(counts);
    cycleResetAction->setEnabled(counts);
    // An enabled pause action means "counting" to cycleCount, so this line also sets the counter's
    // mode and has to come before the refresh below.
    cyclePauseAction->setEnabled(counts);
    cycleStartAction->setEnabled(false);
    refreshCycleCounter(false);
    if (word & TargetInterface::CanRaiseInterrupts) {
        // Sources are appended to what is there, so those of an earlier connection must have gone
        // through releaseTargetControls first.
        for (int n = 0; n < target->interruptCount(); ++n) {
            // The index is preset as the identifier and stands if the target leaves it alone. An
            // empty description gives way to the name as menu text.
            int identifier = n;
            QString name;
            QString description;
            target->interruptName(n, &identifier, &name, &description);
            addInterruptSource(identifier, name, description.isEmpty() ? name : description);
        }
    }
}

// Can run before createTargetControls has made the controls, hence the null checks here and in
// clearInterruptSources. With the pause action off, cycleCount no longer asks the target.
void KelvaneWindow::releaseTargetControls()
{
    clearInterruptSources();
    for (VarnelAction* a : {cycleResetAction, cyclePauseAction, cycleStartAction})
        if (a)
            a->setEnabled(false);
}

// ---- The cycle counter

uint64_t KelvaneWindow::targetCycles() const { return target ? target->cycleCount() : 0; }

// Base 0 shows the target's own total, whereas cycleCounterReset starts from the present count. It
// also works without a target: the pause action is then disabled and the count reads 0, until
// enableTargetControls switches counting on.
void KelvaneWindow::restartCycleCounter()
{
    cycleBase = 0;
    cyclePaused = 0;
    const bool counts = target && (uint32_t(target->capabilities()) & (TargetInterface::CountsCycles | TargetInterface::CountsInstructions)) != 0;
    cyclePauseAction->setEnabled(counts);
    cycleStartAction->setEnabled(false);
    refreshCycleCounter(false);
}

void KelvaneWindow::cycleCounterReset()
{
    if (!target)
        return;
    // The target's counter is left alone and only the base moves. Reset at 5000 target cycles, the
    // display reads 0, and at 5200 it reads 5200 - 5000 = 200. A paused counter runs again after a
    // reset.
    cycleBase = targetCycles();
    cyclePaused = 0;
    cyclePauseAction->setEnabled(true);
    cycleStartAction->setEnabled(false);
    refreshCycleCounter(false);
}

void KelvaneWindow::cycleCounterPause()
{
    // Paused twice would take the second mark and lose what ran between.
    if (!target || !cyclePauseAction->isEnabled())
        return;
    // The count has to be taken while the pause action is still enabled. Once it is disabled,
    // cycleCount would hand back the old cyclePaused instead of the running value.
    cyclePaused = cycleCount();
    // Remembers where the target stood, so that cycleCounterStart can leave out what runs during
    // the pause.
    cyclePauseMark = targetCycles();
    cyclePauseAction->setEnabled(false);
    cycleStartAction->setEnabled(true);
    refreshCycleCounter(false);
}

void KelvaneWindow::cycleCounterStart()
{
    if (!target || !cycleStartAction->isEnabled())
        return;
    // Moves the base on by the cycles that passed during the pause. With base 1000 and a pause at
    // 5000 the display holds 4000; started again at 7000, the base becomes 1000 + 2000 = 3000 and
    // the count goes on from 7000 - 3000 = 4000.
    cycleBase += targetCycles() - cyclePauseMark;
    cyclePaused = 0;
    cyclePauseAction->setEnabled(true);
    cycleStartAction->setEnabled(false);
    refreshCycleCounter(false);
}

// The enabled state of the pause action is the counter's mode flag, there is no separate one. Code
// that enables or disables this action therefore also changes what is returned here.
uint64_t KelvaneWindow::cycleCount()
{
    return cyclePauseAction && cyclePauseAction->isEnabled() ? targetCycles() - cycleBase : cyclePaused;
}

void KelvaneWindow::refreshCycleCounter(bool show)
{
    auto* label = qobject_cast<TextIconLabel*>(statusPane(CycleCounterPane));
    // Without a target the label keeps its last text.
    if (!label || !target)
        return;
    const uint32_t word = uint32_t(target->capabilities());
    // A target that reports both kinds is shown in cycles.
    const char* unit = (word & TargetInterface::CountsCycles) ? " %1 Cycles " : (word & TargetInterface::CountsInstructions) ? " %1 Instructions " : nullptr;
    // A target that counts neither keeps the label the connection hid.
    if (!unit)
        return;
    label->setText(0, QString::fromLatin1(unit).arg(QString::fromStdString(formatThousands(cycleCount()))));
    // The clock tick passes false and so changes the text of a hidden label without bringing it
    // back.
    if (show)
        label->show();
}

void KelvaneWindow::cycleCounterMenuRequested(const QPoint& point)
{
    auto* menu = new VarnelPopupMenu(this);
    menu->addAction(cycleStartAction);
    menu->addAction(cyclePauseAction);
    menu->addAction(cycleResetAction);
    removeMenuAccelerators(menu);
    // exec returns when the menu has closed, so the menu can be deleted right after. QMenu does
    // not own actions added this way, and the three counter actions outlive it.
    menu->exec(point);
    delete menu;
}

// ---- Interrupt sources

void KelvaneWindow::addInterruptSource(int identifier, const QString& name, const QString& menuText)
{
    // Has to be asked before the new action joins the menu, which is not empty afterwards.
    const bool first = interruptMenu->actions().isEmpty();
    auto* source = new InterruptAction(name, menuText, this, identifier);
    // interruptSourceToggled uses the status tip as the button's text, so it must be set before
    // the source is checked. A source named "Timer" gives "Raise Timer Interrupt".
    source->setStatusTip(QStringLiteral("Raise ") + name + QStringLiteral(" Interrupt"));
    sourceGroup->addAction(source);
    interruptMenu->addAction(source);
    connect(source, &QAction::toggled, this, &KelvaneWindow::interruptSourceToggled);
    // Comes after the connect above, so that the toggled signal reaches interruptSourceToggled and
    // makes this source the selected one.
    if (first)
        source->setChecked(true);
    sources.append(source);
}

void KelvaneWindow::clearInterruptSources()
{
    if (interruptMenu)
        interruptMenu->clear();
    // Cleared before the sources are deleted, so that interruptPressed cannot reach a freed
    // action.
    selectedSource = nullptr;
    // The member list is emptied first and the copy deleted, so interruptSources() holds no
    // dangling pointers while the deletion runs.
    const QList<InterruptAction*> gone = sources;
    sources.clear();
    qDeleteAll(gone);
    if (raiseAction) {
        raiseAction->setIconText(QStringLiteral("Raise Interrupt"));
        raiseAction->setToolTip(QStringLiteral("Raise Interrupt"));
    }
}

void KelvaneWindow::interruptSourceToggled(bool on)
{
    // sender() is set only during a signal, so a direct call does nothing. The source that the
    // exclusive group unchecks arrives with on false and is ignored as well; the newly checked one
    // sets the selection.
    auto* source = qobject_cast<InterruptAction*>(sender());
    if (!on || !source)
        return;
    selectedSource = source;
    raiseAction->setIconText(source->statusTip());
    raiseAction->setToolTip(source->statusTip());
}

void KelvaneWindow::interruptPressed()
{
    // What goes out is the identifier the target gave, which need not be the source's position in
    // the menu.
    if (selectedSource)
        Q_EMIT raiseInterrupt(selectedSource->identifier());
}

// ---- The processor's interrupt enable

void KelvaneWindow::setDebugState(int newState)
{
    // The state is announced once the product's commands follow it too.
    DebugSession::Transition transition(debugSession(), ActivityState(newState));
    VarnelWindow::setDebugState(newState);
    // A state change can come before createTargetControls has run; the base class part is then
    // enough.
    if (!raiseAction)
        return;
    const ActivityState state = ActivityState(newState);
    raiseAction->setEnabled(state == ActivityState::Running && target &&
                            (uint32_t(target->capabilities()) & TargetInterface::CanRaiseInterrupts));
    SymbolicDebuggerInterface* d = debugger();
    // The interrupt enable is asked of the processor only when it stands still and no automatic
    // stepping is under way.
    const bool stopped = state == ActivityState::Stopped && !isAutoStepping() && d;
    bool changeable = false;
    bool enabled = false;
    try {
        changeable = stopped && d->canChangeInterruptsEnabled();
        // The setting is read only when the debugger says it can be changed, as && skips the
        // second call otherwise.
        enabled = changeable && d->interruptsEnabled();
    } catch (const HException&) {
        // A processor that cannot be read offers no change.
        changeable = false;
    }
    enableInterruptsAction->setEnabled(changeable);
    disableInterruptsAction->setEnabled(changeable);
    // Checking the action emits toggled and so enters debugInterruptsToggled. That finds the
    // processor already in this state and returns without a write.
    if (debugSession().state() == ActivityState::Stopped && !isAutoStepping() && changeable)
        (enabled ? enableInterruptsAction : disableInterruptsAction)->setChecked(true);
}

void KelvaneWindow::debugInterruptsClicked() { debugInterruptsToggled(enableInterruptsAction->isChecked()); }

// Writes the setting only in a stopped session and only when it differs from the processor's. This
// ends both the second signal of the exclusive pair and the one setDebugState causes by checking
// an action.
void KelvaneWindow::debugInterruptsToggled(bool on)
{
    SymbolicDebuggerInterface* d = debugger();
    if (!d || debugSession().state() != ActivityState::Stopped)
        return;
    try {
        if (on == d->interruptsEnabled())
            return;
        d->setInterruptsEnabled(on);
    } catch (const HException& e) {
        displayError(QString::fromStdString(e.message));
        return;
    }
    // Reached only after a successful write; the early returns and an error skip it.
    updateDebugState();
}

// ---- The debug I/O terminal

TargetIOServer* KelvaneWindow::ioServer() const { return server; }

void KelvaneWindow::clearDebugTerminal()
{
    // The window is null until createTargetControls has run.
    if (terminalWindow)
        terminalWindow->terminal()->clear();
}

// The option is compared by its value text, so these strings must match the option's own exactly.
// Input focuses the terminal unless the option says to show it or leave it unchanged.
void KelvaneWindow::debugTerminalInputRequested()
{
    const QString how = option(OptionId::showDebugTerminal)->valueText();
    if (how == QLatin1String("Unchanged on Input and Output"))
        return;
    if (how == QLatin1String("Show on Input and Output"))
        showToolWindow(terminalWindow, true);
    else
        focusToolWindow(terminalWindow);
}

// The counterpart for output, with the fallback turned round: a value that is none of the known
// texts shows the terminal here, where input would focus it.
void KelvaneWindow::debugTerminalOutputUpdated()
{
    const QString how = option(OptionId::showDebugTerminal)->valueText();
    if (how == QLatin1String("Unchanged on Input and Output"))
        return;
    if (how == QLatin1String("Focus on Input and Output"))
        focusToolWindow(terminalWindow);
    else
        showToolWindow(terminalWindow, true);
}
