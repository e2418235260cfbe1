// The main window's status bar: its permanent panes, the options that show and hide each of them and
// the bar itself, the clock with the date in its tool tip, the blinking target icon while the target
// runs, and the CAP, NUM and SCR panes that follow the keyboard's lock keys.
#include <QLabel>
#include <QLocale>
#include <QSignalBlocker>
#include <QTimer>

#include "core/settings/environment_settings.h"
#include "ide/actions/actions.h"
#include "ide/app/debugsession.h"
#include "ide/app/lockkeys.h"
#include "ide/app/targetlamps.h"
#include "ide/app/appoption.h"
#include "ide/app/varnelwindow.h"
#include "ide/frame/varnelstatusbar.h"
#include "ide/options/smallwidgets.h"

namespace {

// Neither key is a prefix of the other, so one changed setting refreshes either the bar or its
// panes: a key under "Environment/General/Status Bar" fails the kBarKey test at "General".
const QString kBarKey = QStringLiteral("Environment/Status Bar");
const QString kPanesKey = QStringLiteral("Environment/General/Status Bar");

// Each pane that an option shows, with the option and the action that shows its state.
struct PaneToggle {
    // Index for statusPane(), so it must equal the position at which buildStatusPanes() appended
    // the pane.
    int pane;
    OptionId option;
    ActionId action;
};

// The cycle counter pane has no row, so statusBarSettingChanged() leaves it hidden. A new optional
// pane needs a row here, or its option is not applied.
const PaneToggle kPaneToggles[] = {
    {VarnelWindow::TargetPane, OptionId::generalStatusBarShowTarget, ActionId::ToggleTargetDeviceStatus},
    {VarnelWindow::BuildPane, OptionId::generalStatusBarShowBuildStatus, ActionId::ToggleBuildStatus},
    {VarnelWindow::InsertPane, OptionId::generalStatusBarShowInsertMode, ActionId::ToggleInsertOverwriteStatus},
    {VarnelWindow::ReadOnlyPane, OptionId::generalStatusBarShowReadOnly, ActionId::ToggleReadOnlyStatus},
    {VarnelWindow::CaretPane, OptionId::generalStatusBarShowCaretPos, ActionId::ToggleCaretPositionStatus},
    {VarnelWindow::CapsLockPane, OptionId::generalStatusBarShowCapsLock, ActionId::ToggleCapsLockStatus},
    {VarnelWindow::NumLockPane, OptionId::generalStatusBarShowNumLock, ActionId::ToggleNumLockStatus},
    {VarnelWindow::ScrollLockPane, OptionId::generalStatusBarShowScrollLock, ActionId::ToggleScrollLockStatus},
    {VarnelWindow::ClockPane, OptionId::generalStatusBarShowTime, ActionId::ToggleTimeStatus},
};



// Writes the option and nothing else: the widgets and check marks are brought in line by
// statusBarSettingChanged(), which reads the option back.
void invert(OptionId id) { option(id)->setValue(!option(id)->boolValue()); }

// The actions' toggles run the commands that invert the options: showing an option's state must
// not run its command again.
void showState(QAction* action, bool on)
{
    const QSignalBlocker quiet(action);
    action->setChecked(on);
}

}  // namespace

void VarnelWindow::setTextColour(QLabel* label, const QColor& colour)
{
    // Null is accepted, so a result of statusPane() can be passed unchecked. An equal colour
    // returns early, which spares the label a palette change when updateLockKeys() finds a key
    // unchanged.
    if (!label || label->palette().color(QPalette::WindowText) == colour)
        return;
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

// The order of creation is the numbering of the panes: statusPane() indexes the list filled here,
// so the target pane is 0, the cycle counter 1 and the build pane 2, and the pane constants must
// follow any change of order. Has to run before connectActions(), which otherwise gets null for
// the build pane and skips its double-click link.
void VarnelWindow::buildStatusPanes()
{
    auto add = [this](QLabel* l, int width, Qt::Alignment align) {
        l->setAlignment(align | Qt::AlignVCenter);
        // Width 0 leaves the label to size itself by its content.
        if (width > 0)
            l->setFixedWidth(width);
        status->addPermanentWidget(l, 0);
        panes << l;
        return l;
    };
    // The cast holds because add() returns the label it was given. statusBarTick() and
    // setCaretText() rely on their panes being made here; those from textPane() are plain QLabels
    // and must not be cast so.
    auto iconPane = [&](const char* name, int width) {
        return static_cast<TextIconLabel*>(add(new TextIconLabel(status, name), width, Qt::AlignLeft));
    };
    auto textPane = [&](const QString& text, int width) { return add(new QLabel(text, status), width, Qt::AlignHCenter); };

    iconPane("StatusTargetPane", 0)->setIconSet(0, targetLamp(TargetLamp::Idle));
    TextIconLabel* cycles = iconPane("StatusCycleCounterPane", 0);
    cycles->setIconSet(0, QIcon(QStringLiteral(":/actions/counts.png")));
    cycles->hide();
    iconPane("StatusBuildPane", 0);
    const QColor mid = palette().color(QPalette::Mid);
    setTextColour(textPane(QStringLiteral("OVR"), 30), mid);
    setTextColour(textPane(QStringLiteral("READ"), 35), mid);
    iconPane("StatusCaretPane", 100);
    textPane(QStringLiteral("CAP"), 30);
    textPane(QStringLiteral("NUM"), 30);
    textPane(QStringLiteral("SCR"), 30);
    textPane(QStringLiteral("00:00"), 40);

    const bool shown = option(OptionId::statusBar)->boolValue();
    status->setVisible(shown);
    table->ToggleStatusBar->setChecked(shown);
    // The panes follow their options from the start, as the layout's restore would make them.
    statusBarSettingChanged(kPanesKey);
    updateLockKeys();

    statusTimer = new QTimer(this);
    statusTimer->setObjectName(QStringLiteral("StatusBarTimer"));
    connect(statusTimer, &QTimer::timeout, this, &VarnelWindow::statusBarTick);
    // The lamp flips on each tick while the target runs, so a full blink takes 2 x 333 = 666 ms.
    statusTimer->start(333);
    // Replaces the "00:00" placeholder at once instead of after the first interval.
    statusBarTick();
}

// Gives null for an index outside the list, but statusBarSettingChanged() and statusBarTick() use
// the result unchecked, so their panes must exist by then.
QLabel* VarnelWindow::statusPane(int index) const { return index >= 0 && index < panes.size() ? panes[index] : nullptr; }

// The key just selects the group; the options themselves are all read again. That is why
// buildStatusPanes() can pass the bare prefix kPanesKey to apply every pane's option in one call.
void VarnelWindow::statusBarSettingChanged(const QString& key)
{
    if (key.startsWith(kBarKey)) {
        const bool on = option(OptionId::statusBar)->boolValue();
        status->setVisible(on);
        showState(table->ToggleStatusBar, on);
    }
    if (!key.startsWith(kPanesKey))
        return;
    for (const PaneToggle& t : kPaneToggles) {
        const bool on = option(t.option)->boolValue();
        statusPane(t.pane)->setVisible(on);
        showState(table->action(t.action), on);
    }
    const bool grip = option(OptionId::generalStatusBarShowSizeGrip)->boolValue();
    // A maximised or full-screen window has no edge to drag: the grip stays as it is there.
    if (!isMaximized() && !isFullScreen() && workspace() != 4)
        status->setSizeGripEnabled(grip);
    // The check mark follows the option even where the grip itself was left alone above.
    showState(table->ToggleStatusBarSizeGrip, grip);
    showState(table->ToggleStatusBarFramePane, option(OptionId::generalStatusBarFramePanes)->boolValue());
    // The style draws the panes' frames by its option: every pane is drawn again.
    status->update();
    for (QLabel* pane : panes)
        pane->update();
}

void VarnelWindow::statusBarTick()
{
    auto* target = static_cast<TextIconLabel*>(statusPane(TargetPane));
    // Any other state keeps the lamp its change set.
    if (session->state() == ActivityState::Running) {
        targetBlink = !targetBlink;
        target->setIconSet(0, targetLamp(targetBlink ? TargetLamp::Running : TargetLamp::Idle));
    }
    // Read once, so that the hour, the minute and the date belong to the same instant even around
    // midnight.
    const QDateTime now = VarnelStatusBar::now();
    QLabel* clock = statusPane(ClockPane);
    clock->setText(QString::asprintf("%02d:%02d", now.time().hour(), now.time().minute()));
    // The tool tip is rebuilt when the day changes, not on every tick; clockDate remembers the day
    // it was made for.
    if (now.date() != clockDate) {
        const QLocale locale;
        const QDate d = now.date();
        clock->setToolTip(QStringLiteral("%1 %2 %3 %4")
                              .arg(locale.dayName(d.dayOfWeek(), QLocale::LongFormat))
                              .arg(d.day())
                              .arg(locale.monthName(d.month(), QLocale::LongFormat))
                              .arg(d.year()));
        clockDate = d;
    }
}

void VarnelWindow::updateLockKeys()
{
    const std::optional<unsigned> on = lockkeys::state();
    // Taken from the window, since a label's own WindowText may still be the dimmed colour of an
    // earlier call.
    const QColor normal = palette().color(QPalette::WindowText);
    const QColor dimmed = palette().color(QPalette::Mid);
    const std::pair<int, unsigned> locks[] = {
        {CapsLockPane, lockkeys::CapsLock}, {NumLockPane, lockkeys::NumLock}, {ScrollLockPane, lockkeys::ScrollLock}};
    for (const auto& [pane, bit] : locks) {
        // With no state available all three panes are dimmed. If just the CapsLock bit is set, CAP
        // gets the normal colour and NUM and SCR the dimmed one.
        setTextColour(statusPane(pane), on && (*on & bit) ? normal : dimmed);
    }
}

void VarnelWindow::toggleTargetDeviceStatusDisplay() { invert(OptionId::generalStatusBarShowTarget); }
void VarnelWindow::toggleBuildStatusDisplay() { invert(OptionId::generalStatusBarShowBuildStatus); }
void VarnelWindow::toggleInsertOverwriteStatusDisplay() { invert(OptionId::generalStatusBarShowInsertMode); }
void VarnelWindow::toggleReadOnlyStatusDisplay() { invert(OptionId::generalStatusBarShowReadOnly); }
void VarnelWindow::toggleCaretPositionStatusDisplay() { invert(OptionId::generalStatusBarShowCaretPos); }
void VarnelWindow::toggleCapsLockStatusDisplay() { invert(OptionId::generalStatusBarShowCapsLock); }
void VarnelWindow::toggleNumLockStatusDisplay() { invert(OptionId::generalStatusBarShowNumLock); }
void VarnelWindow::toggleScrollLockStatusDisplay() { invert(OptionId::generalStatusBarShowScrollLock); }
void VarnelWindow::toggleTimeDisplay() { invert(OptionId::generalStatusBarShowTime); }
void VarnelWindow::toggleStatusBarSizeGrip() { invert(OptionId::generalStatusBarShowSizeGrip); }
void VarnelWindow::toggleStatusBarFramePanes() { invert(OptionId::generalStatusBarFramePanes); }
void VarnelWindow::toggleStatusBar() { invert(OptionId::statusBar); }
// Sets a fixed value rather than inverting, so a repeated call changes nothing.
void VarnelWindow::hideStatusBar() { option(OptionId::statusBar)->setValue(false); }
void VarnelWindow::showStatusBar() { option(OptionId::statusBar)->setValue(true); }

void VarnelWindow::setCaretText(const QString& text) { static_cast<TextIconLabel*>(statusPane(CaretPane))->setText(0, text); }
