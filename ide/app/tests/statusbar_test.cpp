// The main window's status bar as a user meets it: its panes, the menu and commands that show and
// hide them and the bar, the size grip, the clock and its date, the blinking target icon and the
// lock-key panes.
#include <QApplication>
#include <QContextMenuEvent>
#include <QLocale>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <optional>

#include "core/settings/environment_settings.h"
#include "ide/app/lockkeys.h"
#include "ide/app/targetlamps.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/frame/varnelstatusbar.h"
#include "ide/options/smallwidgets.h"
#include "testsupport/guitest.h"

namespace {

using apptest::IdeFixture;

// Reads the stored option, not the widget, so a test can tell a command that changed the setting
// from one that merely redrew the bar.
bool optionOn(OptionId id) { return EnvironmentSettings::instance()->option(id)->boolValue(); }

// The panes keep their text and show on or off by colour, so the tests compare this palette entry
// with the window's WindowText and Mid colours.
QColor textColour(QLabel* label) { return label->palette().color(QPalette::WindowText); }

// QIcon has no comparison of its own; drawing both icons at one size gives images that compare
// pixel by pixel.
QImage picture(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }

// The bar's clock and the keyboard's locks stand in for the wall clock and the X server.
class StatusBarTest : public ::testing::Test {
protected:
    // The clock, the reader and the default locale are process-wide and would outlast the test.
    // The first two hold lambdas that refer to locals of a test body, so they must be dropped
    // before another test builds a window. gtest runs this after a failed ASSERT too.
    void TearDown() override
    {
        VarnelStatusBar::setClock(nullptr);
        lockkeys::setReader(nullptr);
        QLocale::setDefault(QLocale::system());
    }
};

// Ties a command to the pane it shows and the option it inverts, so that one loop can check the
// three against each other.
struct ToggleCase {
    ActionId action;
    int pane;
    OptionId option;
    // The default in a fresh fixture, expected alike of the option, the pane's visibility and the
    // action's check mark.
    bool initially;
};

// Two tests walk this table: one checks the defaults, the other the toggling. CycleCounterPane has
// no row, so its visibility is checked by hand.
const ToggleCase kToggles[] = {
    {ActionId::ToggleTargetDeviceStatus, VarnelWindow::TargetPane, OptionId::generalStatusBarShowTarget, true},
    {ActionId::ToggleBuildStatus, VarnelWindow::BuildPane, OptionId::generalStatusBarShowBuildStatus, true},
    {ActionId::ToggleInsertOverwriteStatus, VarnelWindow::InsertPane, OptionId::generalStatusBarShowInsertMode, true},
    {ActionId::ToggleReadOnlyStatus, VarnelWindow::ReadOnlyPane, OptionId::generalStatusBarShowReadOnly, true},
    {ActionId::ToggleCaretPositionStatus, VarnelWindow::CaretPane, OptionId::generalStatusBarShowCaretPos, true},
    {ActionId::ToggleCapsLockStatus, VarnelWindow::CapsLockPane, OptionId::generalStatusBarShowCapsLock, false},
    {ActionId::ToggleNumLockStatus, VarnelWindow::NumLockPane, OptionId::generalStatusBarShowNumLock, false},
    {ActionId::ToggleScrollLockStatus, VarnelWindow::ScrollLockPane, OptionId::generalStatusBarShowScrollLock, false},
    {ActionId::ToggleTimeStatus, VarnelWindow::ClockPane, OptionId::generalStatusBarShowTime, false},
};

// Checks the bar as built, with no document open and no command run. The first table holds the
// look of the panes in their order, kToggles which of them show.
TEST_F(StatusBarTest, PanesStandInOrderWithTheirLook)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    VarnelWindow* w = ide.window();
    EXPECT_EQ(w->statusBar()->objectName(), QStringLiteral("varnel-window-status-bar"));
    struct Look {
        int pane;
        // Checked both ways: a plain QLabel fails where this is true, and a TextIconLabel fails
        // where it is false.
        bool iconLabel;
        int width;  // 0: as wide as its content
        // Null skips the check, as the clock's text depends on the time of the run; "" does not
        // skip it but demands an empty text.
        const char* text;
        Qt::Alignment align;
    };
    const Look looks[] = {
        {VarnelWindow::TargetPane, true, 0, "", Qt::AlignLeft},
        {VarnelWindow::CycleCounterPane, true, 0, "", Qt::AlignLeft},
        {VarnelWindow::BuildPane, true, 0, "", Qt::AlignLeft},
        {VarnelWindow::InsertPane, false, 30, "OVR", Qt::AlignHCenter},
        {VarnelWindow::ReadOnlyPane, false, 35, "READ", Qt::AlignHCenter},
        {VarnelWindow::CaretPane, true, 100, "", Qt::AlignLeft},
        {VarnelWindow::CapsLockPane, false, 30, "CAP", Qt::AlignHCenter},
        {VarnelWindow::NumLockPane, false, 30, "NUM", Qt::AlignHCenter},
        {VarnelWindow::ScrollLockPane, false, 30, "SCR", Qt::AlignHCenter},
        {VarnelWindow::ClockPane, false, 40, nullptr, Qt::AlignHCenter},
    };
    // Starts below zero so that a first pane at x = 0 still counts as further right. The x values
    // compare because the panes share the bar as parent; hidden panes are passed over, as the
    // layout need not have placed them.
    int lastX = -1;
    for (const Look& l : looks) {
        SCOPED_TRACE(l.pane);
        QLabel* pane = w->statusPane(l.pane);
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->parentWidget(), w->statusBar());
        EXPECT_EQ(qobject_cast<TextIconLabel*>(pane) != nullptr, l.iconLabel);
        // Equal minimum and maximum mean a fixed width, so a change of text cannot shift the
        // neighbouring panes.
        if (l.width) {
            EXPECT_EQ(pane->minimumWidth(), l.width);
            EXPECT_EQ(pane->maximumWidth(), l.width);
        }
        if (l.text) {
            EXPECT_EQ(pane->text(), QString::fromLatin1(l.text));
        }
        EXPECT_EQ(pane->alignment(), l.align | Qt::AlignVCenter);
        // Left to right in this order, as far as they show.
        if (pane->isVisible()) {
            EXPECT_GT(pane->x(), lastX);
            lastX = pane->x();
        }
    }
    // The clock is the last pane; an index one past it must give null, not a stray label.
    EXPECT_EQ(w->statusPane(VarnelWindow::ClockPane + 1), nullptr);
    // Hidden at the start, but its icon is already set, as the check of its icon set below shows.
    EXPECT_FALSE(w->statusPane(VarnelWindow::CycleCounterPane)->isVisible());
    EXPECT_FALSE(qobject_cast<TextIconLabel*>(w->statusPane(VarnelWindow::TargetPane))->iconSet(0).isNull());
    EXPECT_FALSE(qobject_cast<TextIconLabel*>(w->statusPane(VarnelWindow::CycleCounterPane))->iconSet(0).isNull());
    const QColor mid = w->palette().color(QPalette::Mid);
    EXPECT_EQ(textColour(w->statusPane(VarnelWindow::InsertPane)), mid);
    EXPECT_EQ(textColour(w->statusPane(VarnelWindow::ReadOnlyPane)), mid);
    // Each pane and its action follow the option's default from the start.
    for (const ToggleCase& c : kToggles) {
        SCOPED_TRACE(Actions::name(c.action));
        // isVisible() also needs the window and the bar to be on screen, so the rows that start as
        // true prove those as well.
        EXPECT_EQ(w->statusPane(c.pane)->isVisible(), c.initially);
        EXPECT_EQ(ide.commands()->action(c.action)->isChecked(), c.initially);
    }
    EXPECT_TRUE(ide.commands()->ToggleStatusBarSizeGrip->isChecked());
    EXPECT_TRUE(w->statusBar()->isSizeGripEnabled());
    EXPECT_TRUE(ide.commands()->ToggleStatusBarFramePane->isChecked());
}

// The options are what the commands change; the window follows the option, however it changes.
TEST_F(StatusBarTest, EachCommandInvertsItsOptionAndThePaneFollows)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    VarnelWindow* w = ide.window();
    for (const ToggleCase& c : kToggles) {
        SCOPED_TRACE(Actions::name(c.action));
        QAction* a = ide.commands()->action(c.action);
        // Two triggers bring a row back to its default, so the rows do not affect each other. For
        // ToggleTimeStatus the option, the pane and the check mark go false, true, false.
        a->trigger();
        EXPECT_EQ(optionOn(c.option), !c.initially);
        EXPECT_EQ(w->statusPane(c.pane)->isVisible(), !c.initially);
        EXPECT_EQ(a->isChecked(), !c.initially);
        a->trigger();
        EXPECT_EQ(optionOn(c.option), c.initially);
        EXPECT_EQ(w->statusPane(c.pane)->isVisible(), c.initially);
        EXPECT_EQ(a->isChecked(), c.initially);
    }
    // Set from elsewhere (the options dialog): the pane and its action follow.
    EnvironmentSettings::instance()->option(OptionId::generalStatusBarShowBuildStatus)->setValue(false);
    EXPECT_FALSE(w->statusPane(VarnelWindow::BuildPane)->isVisible());
    EXPECT_FALSE(ide.commands()->ToggleBuildStatus->isChecked());

    ide.commands()->ToggleStatusBarFramePane->trigger();
    EXPECT_FALSE(optionOn(OptionId::generalStatusBarFramePanes));
    EXPECT_FALSE(ide.commands()->ToggleStatusBarFramePane->isChecked());
}

// Goes the whole way a user does: right click, menu, click on an entry, and then the pane, the
// option and the action must agree.
TEST_F(StatusBarTest, TheMenuOfTheBarShowsAPane)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    VarnelWindow* w = ide.window();
    QLabel* cap = w->statusPane(VarnelWindow::CapsLockPane);
    ASSERT_FALSE(cap->isVisible());
    QString menuItems;
    bool chose = false;
    // The timer has to be set before the menu is asked for: the result is checked straight after
    // sendEvent, so the entry must be clicked while the menu is still open inside that call.
    QTimer::singleShot(100, [&] {
        // If no menu is up, chose stays false and the check after the event fails.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* a : menu->actions()) {
            // The names met on the way are printed on failure, to show what the menu offered.
            menuItems += a->objectName() + QLatin1Char(' ');
            if (a->objectName() == QStringLiteral("ToggleCapsLockStatus")) {
                // Clicks the middle of the entry's own rectangle. Choosing an entry closes the
                // menu, hence the return instead of going on through its actions.
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                chose = true;
                return;
            }
        }
        // Without the entry the menu must still be closed, or its event loop would keep the test
        // hanging instead of letting it fail.
        menu->close();
    });
    QStatusBar* bar = w->statusBar();
    // A right click in the bar's message area, left of the panes; QTest's click makes no menu
    // event of its own, so the one the platform sends follows it.
    const QPoint at(20, bar->height() / 2);
    QTest::mouseClick(bar, Qt::RightButton, {}, at);
    // The event carries the same point twice, relative to the bar and to the screen, as a popup is
    // placed in screen coordinates.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
    QApplication::sendEvent(bar, &menuEvent);
    EXPECT_TRUE(chose) << qPrintable(menuItems);
    EXPECT_TRUE(cap->isVisible());
    EXPECT_TRUE(optionOn(OptionId::generalStatusBarShowCapsLock));
    EXPECT_TRUE(ide.commands()->ToggleCapsLockStatus->isChecked());
}

TEST_F(StatusBarTest, TheBarHidesAndShowsAndKeepsPaneChangesMadeMeanwhile)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    VarnelWindow* w = ide.window();
    QStatusBar* bar = w->statusBar();
    ide.commands()->ToggleStatusBar->trigger();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(optionOn(OptionId::statusBar));
    EXPECT_FALSE(ide.commands()->ToggleStatusBar->isChecked());
    // While hidden: the time pane goes on, the target pane off.
    ide.commands()->ToggleTimeStatus->trigger();
    ide.commands()->ToggleTargetDeviceStatus->trigger();
    // Switching a pane on must not bring the hidden bar back with it.
    EXPECT_FALSE(bar->isVisible());
    w->showStatusBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(ide.commands()->ToggleStatusBar->isChecked());
    // Can be checked only now: while the bar is hidden, isVisible() is false for its panes
    // whatever their options say.
    EXPECT_TRUE(w->statusPane(VarnelWindow::ClockPane)->isVisible());
    EXPECT_FALSE(w->statusPane(VarnelWindow::TargetPane)->isVisible());
    // The direct call must write the option as the command does, so that the trigger below finds
    // it off and shows the bar again.
    w->hideStatusBar();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(optionOn(OptionId::statusBar));
    ide.commands()->ToggleStatusBar->trigger();
    EXPECT_TRUE(bar->isVisible());
}

TEST_F(StatusBarTest, TheSizeGripFollowsItsOptionExceptInAMaximisedWindow)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    VarnelWindow* w = ide.window();
    QStatusBar* bar = w->statusBar();
    ide.commands()->ToggleStatusBarSizeGrip->trigger();
    EXPECT_FALSE(bar->isSizeGripEnabled());
    EXPECT_FALSE(ide.commands()->ToggleStatusBarSizeGrip->isChecked());
    w->showMaximized();
    // On a platform that ignores the request the grip would rightly show, and the checks below
    // would mean nothing.
    ASSERT_TRUE(w->isMaximized());
    // The option was switched off above, so this turns it on: option and check mark follow, while
    // the grip itself stays away as long as the window is maximised.
    ide.commands()->ToggleStatusBarSizeGrip->trigger();
    EXPECT_TRUE(optionOn(OptionId::generalStatusBarShowSizeGrip));
    EXPECT_TRUE(ide.commands()->ToggleStatusBarSizeGrip->isChecked());
    EXPECT_FALSE(bar->isSizeGripEnabled());
    w->showNormal();
    // Off and on again, so the option ends as it was, now in a normal window, where the grip must
    // appear.
    ide.commands()->ToggleStatusBarSizeGrip->trigger();
    ide.commands()->ToggleStatusBarSizeGrip->trigger();
    EXPECT_TRUE(bar->isSizeGripEnabled());
}

TEST_F(StatusBarTest, TheClockShowsTheTimeAndItsTipTheDateOncePerDay)
{
    // The default locale decides the words and order of a long date. It is fixed before the window
    // is built because the first tip is checked at once.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QDateTime now(QDate(2026, 12, 15), QTime(23, 59, 50));
    // The lambda refers to now, so assigning to it moves the bar's time without waiting for real
    // minutes. Declared before the fixture, now also outlives the window that reads it.
    VarnelStatusBar::setClock([&] { return now; });
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    QLabel* clock = ide.window()->statusPane(VarnelWindow::ClockPane);
    // The clock pane is hidden by default, yet its text and tip are kept up to date.
    EXPECT_EQ(clock->text(), QStringLiteral("23:59"));
    EXPECT_EQ(clock->toolTip(), QStringLiteral("Tuesday 15 December 2026"));
    // Later the same day the tip is not written again.
    clock->setToolTip(QStringLiteral("kept"));
    now = QDateTime(QDate(2026, 12, 15), QTime(23, 59, 59));
    // Gives the bar time to tick; without a tick in between, the check below would pass without
    // proving anything.
    QTest::qWait(400);
    EXPECT_EQ(clock->toolTip(), QStringLiteral("kept"));
    // The first tick after midnight: the hours and minutes with leading zeros, the new date.
    now = QDateTime(QDate(2026, 12, 16), QTime(0, 0, 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return clock->text() == QStringLiteral("00:00"); }, 1000));
    // Read without a further wait, so the new date must be there as soon as the new time shows.
    EXPECT_EQ(clock->toolTip(), QStringLiteral("Wednesday 16 December 2026"));
    // A jump of several days into a new year: the hour gets its leading zero, 09:05, but the day
    // of the month does not.
    now = QDateTime(QDate(2027, 1, 2), QTime(9, 5, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return clock->text() == QStringLiteral("09:05"); }, 1000));
    EXPECT_EQ(clock->toolTip(), QStringLiteral("Saturday 2 January 2027"));
}

TEST_F(StatusBarTest, TheTargetLampBlinksWhileTheTargetRuns)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    auto* target = qobject_cast<TextIconLabel*>(ide.window()->statusPane(VarnelWindow::TargetPane));
    ASSERT_NE(target, nullptr);
    const QImage idle = picture(targetLamp(TargetLamp::Idle));
    const QImage running = picture(targetLamp(TargetLamp::Running));
    // If the two lamps looked the same, the waits below would succeed without any blinking.
    ASSERT_NE(idle, running);
    EXPECT_EQ(picture(target->iconSet(0)), idle);
    ide.window()->setDebugState(2);
    // The icon may still be idle from before, so this wait can end at once; the change to running
    // and back to idle in the next two is what proves the blinking.
    EXPECT_TRUE(QTest::qWaitFor([&] { return picture(target->iconSet(0)) == idle; }, 1000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return picture(target->iconSet(0)) == running; }, 1000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return picture(target->iconSet(0)) == idle; }, 1000));
    // Stopped: the red lamp, and it stays.
    ide.window()->setDebugState(3);
    const QImage stopped = picture(targetLamp(TargetLamp::Stopped));
    // Checked without a wait: the lamp must change within setDebugState itself, not at the next
    // blink.
    EXPECT_EQ(picture(target->iconSet(0)), stopped);
    // Long enough to catch a blink timer that was left running and would swap the icon again.
    QTest::qWait(400);
    EXPECT_EQ(picture(target->iconSet(0)), stopped);
    ide.window()->setDebugState(0);
}

TEST_F(StatusBarTest, LockPanesFollowTheLockKeysOnEveryKey)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    VarnelWindow* w = ide.window();
    const QColor normal = w->palette().color(QPalette::WindowText);
    const QColor dimmed = w->palette().color(QPalette::Mid);
    // With equal colours a lit pane could not be told from a dimmed one.
    ASSERT_NE(normal, dimmed);
    QLabel* cap = w->statusPane(VarnelWindow::CapsLockPane);
    QLabel* num = w->statusPane(VarnelWindow::NumLockPane);
    QLabel* scr = w->statusPane(VarnelWindow::ScrollLockPane);
    // Offscreen there is no keyboard to ask: all dimmed.
    for (QLabel* l : {cap, num, scr})
        EXPECT_EQ(textColour(l), dimmed);
    // The reader returns the value of this variable at the time of the call, so a case merely
    // assigns to it. An empty optional stands for a keyboard that gives no answer, 0 for one with
    // no lock on; both must dim the panes.
    std::optional<unsigned> locks = lockkeys::CapsLock | lockkeys::ScrollLock;
    lockkeys::setReader([&] { return locks; });
    struct Case {
        std::optional<unsigned> locks;
        bool cap, num, scr;
    };
    // The order matters: the empty answer follows the case with the three locks on, so it has to
    // dim lit panes, not just leave dark ones alone.
    const Case cases[] = {
        {lockkeys::CapsLock | lockkeys::ScrollLock, true, false, true},
        {lockkeys::NumLock, false, true, false},
        {lockkeys::CapsLock | lockkeys::NumLock | lockkeys::ScrollLock, true, true, true},
        {std::nullopt, false, false, false},
        {0u, false, false, false},
    };
    // Alternates over the five cases: press, release, press, release, press.
    bool press = true;
    for (const Case& c : cases) {
        // Set before the key event, because the panes are expected to read the locks while the
        // event is handled.
        locks = c.locks;
        // A press and a release both count.
        if (press) {
            // Shift is not a lock key, so the panes can be right only by asking the reader again,
            // not by counting presses of the lock keys.
            QTest::keyPress(w, Qt::Key_Shift);
        } else {
            QTest::keyRelease(w, Qt::Key_Shift);
        }
        press = !press;
        // The key event is delivered before the call returns, so the colours are checked without a
        // wait.
        EXPECT_EQ(textColour(cap), c.cap ? normal : dimmed);
        EXPECT_EQ(textColour(num), c.num ? normal : dimmed);
        EXPECT_EQ(textColour(scr), c.scr ? normal : dimmed);
    }
}

}  // namespace
