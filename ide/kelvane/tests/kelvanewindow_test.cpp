// The product main window over the example solution, built with the tool chain: targets connected
// in the Targets window, the commands their capabilities permit, the stop question, a start on the
// connected simulator, Auto Connect and Auto Disconnect, and script objects that outlive their target.
#include <QAbstractButton>
#include <QApplication>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include "core/base/hexception.h"
#include "core/qt/macroexpander.h"
#include "core/widgets/messagebox.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/appoption.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/debugui/breakpointwindow.h"
#include "ide/frame/panes/consolewidget.h"
#include "ide/frame/panes/javascriptconsole.h"
#include "ide/kelvane/tests/productwindowtest.h"
#include "ide/options/smallwidgets.h"
#include "ide/targetsui/targetwindow.h"
#include "script/escontext.h"
#include "targets/sim/msp430monitor.h"
#include "testsupport/guitest.h"
#include "testsupport/targetsui_doubles.h"

using apptest::IdeFixture;

namespace {

// These tests drive the main window the way a user would and read the result back from its status
// panes, its commands and its message signal. The fixture puts a second target, fet, beside the
// simulator that the base class adds, so a test can switch between two connections. Most tests
// connect through the Targets window and then compare the window's view with the target's own
// state. Tests that need a session set up a stop first, start, and wait for it. TearDown ends a
// session that is still open before the base class closes the window.
class KelvaneWindowTest : public ProductWindowTest {
protected:
    void SetUp() override
    {
        ProductWindowTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so it has to be checked
        // again here; going on would add targets to a window that never opened.
        if (HasFatalFailure())
            return;
        fet = new BoardTarget(QStringLiteral("FET"), 0x57F);
        addTargets({fet});
    }
    void TearDown() override
    {
        // The window is null when SetUp failed early. A state of 2 or more counts as an open
        // session, and it must end before the base class closes the window.
        if (window && window->debugState() >= 2)
            window->debugStopClicked();
        ProductWindowTest::TearDown();
    }
    QString targetLabel() const
    {
        return static_cast<TextIconLabel*>(window->statusPane(VarnelWindow::TargetPane))->text(0);
    }
    bool cycleLabelShown() const { return !window->statusPane(VarnelWindow::CycleCounterPane)->isHidden(); }
    void setOption(OptionId id, const QString& value) { EnvironmentSettings::instance()->option(id)->setValueText(value); }
    // Answers the next "Stop Debugging?" box with the button.
    void answerStop(int button, QString* caption)
    {
        // The handler has to be in place before the call that opens the box, because a modal box
        // holds that call until it is answered. If no box comes, the caption stays as it was,
        // which lets a test show that nothing was asked.
        guitest::whenModal([button, caption](QWidget* w) {
            if (auto* box = qobject_cast<VarnelMessageBox*>(w)) {
                *caption = box->windowTitle();
                box->done(button);
            }
        });
    }

    BoardTarget* fet = nullptr;
};

TEST_F(KelvaneWindowTest, TheTargetsWindowConnectsAndTheCapabilitiesEnableTheCommands)
{
    EXPECT_EQ(targetLabel(), QStringLiteral(" Disconnected "));
    EXPECT_FALSE(window->isTargetConnected());
    QSignalSpy messages(window, &VarnelWindow::message);
    Actions* c = window->commands();
    const struct {
        TargetInterface* target;
        const char* name;
        const char* label;  // the simulator names the project's processor, the installation's default
        bool attach, execute, cycles;
    } cases[] = {
        {sim, "MSP430 Core Simulator", " MSP430F449 on MSP430 Core Simulator ", false, false, true},
        {fet, "FET", " FET ", true, true, false},
    };
    // Row order matters: the simulator connects first, so the second row also shows that switching
    // releases it, and FET is left as the remembered target for the checks after the loop.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Without this, a message from the earlier row would still be in the spy while this row is
        // checked.
        messages.clear();
        connectInTargetsWindow(row.target);
        ASSERT_EQ(window->targetInterface(), row.target);
        EXPECT_TRUE(row.target->isConnected());
        EXPECT_TRUE(window->isTargetConnected());
        EXPECT_EQ(targetLabel(), QLatin1String(row.label));
        bool told = false;
        // Searches all messages instead of taking the first, since switching targets can also
        // report the disconnection of the old one.
        for (const QList<QVariant>& m : messages)
            told |= m.at(0).toString() == QStringLiteral("Connected target interface \"%1\"").arg(QLatin1String(row.name));
        EXPECT_TRUE(told);
        EXPECT_EQ(cycleLabelShown(), row.cycles);
        EXPECT_EQ(c->DebugAttachActive->isEnabled(), row.attach);
        EXPECT_EQ(c->DebugExecuteActive->isEnabled(), row.execute);
        EXPECT_TRUE(c->DebugStartActive->isEnabled());
        // The remembered target is a path, a slash followed by the object name: "FET" becomes
        // "/FET". Its capability word is kept with it, so the window can answer for the target
        // after it has gone.
        EXPECT_EQ(window->autoConnectTarget(), QStringLiteral("/") + QLatin1String(row.name));
        EXPECT_EQ(window->autoConnectCapabilities(), uint(row.target->capabilities()));
    }
    EXPECT_FALSE(sim->isConnected()) << "connecting another target disconnects the first";

    // Disconnected, the remembered word still answers what a start could do.
    window->connectTargetInterface(nullptr, true);
    EXPECT_FALSE(fet->isConnected());
    EXPECT_EQ(window->targetInterface(), nullptr);
    EXPECT_EQ(targetLabel(), QStringLiteral(" Disconnected "));
    EXPECT_FALSE(cycleLabelShown());
    EXPECT_TRUE(window->hasAutoConnectTarget());
    EXPECT_TRUE(window->targetCanDebug());
    EXPECT_TRUE(window->targetCanAttach());
    // Memory access and reset need a live connection, so unlike debugging and attaching they are
    // refused although the remembered target is unchanged.
    EXPECT_FALSE(window->targetCanAccessMemory());
    EXPECT_FALSE(window->targetCanReset());
    EXPECT_EQ(window->autoConnectTarget(), QStringLiteral("/FET"));
    EXPECT_FALSE(c->DebugExecuteActive->isEnabled());
    EXPECT_TRUE(c->DebugStartActive->isEnabled()) << "a start connects the remembered target";

    // The property written while connected is not what reading gives.
    connectInTargetsWindow(sim);
    window->setProperty("autoConnectTarget", QStringLiteral("/Elsewhere"));
    EXPECT_EQ(window->property("autoConnectTarget").toString(), QStringLiteral("/MSP430 Core Simulator"));
}

// A board whose connect step fails.
class DeadBoard : public BoardTarget {
public:
    DeadBoard() : BoardTarget(QStringLiteral("Dead")) {}
    // Throws in place of the base class's connect step. The window has to catch this itself, or
    // the exception would end the test that connects the board.
    void connectTarget() override { throw HException("No answer from the board"); }
};

// A board that asks to be polled for a lost connection.
class PolledBoard : public BoardTarget {
public:
    PolledBoard() : BoardTarget(QStringLiteral("Polled")) {}
    bool pollsForDisconnection() const override { return true; }
};

TEST_F(KelvaneWindowTest, ALostConnectionFoundByPollingReleasesTheTarget)
{
    PolledBoard board;
    window->connectTargetInterface(&board, true);
    ASSERT_EQ(window->targetInterface(), &board);
    // Leaves time for polling while the board is still connected, so a poll that dropped a healthy
    // target would show here.
    QTest::qWait(1100);
    EXPECT_EQ(window->targetInterface(), &board) << "a connected board stays";
    // Only the flag changes and no stateChanged is emitted, so polling is the one way for the
    // window to find out.
    board.connected = false;
    EXPECT_TRUE(QTest::qWaitFor([this] { return window->targetInterface() == nullptr; }, 3000));
    EXPECT_EQ(targetLabel(), QStringLiteral(" Disconnected "));
}

TEST_F(KelvaneWindowTest, ATargetThatFailsToConnectOrReportsDisconnectionIsReleased)
{
    DeadBoard dead;
    window->connectTargetInterface(&dead, false);
    EXPECT_EQ(window->targetInterface(), nullptr);
    EXPECT_EQ(targetLabel(), QStringLiteral(" Disconnected "));

    // Connecting the connected target again disconnects it first.
    connectInTargetsWindow(fet);
    QSignalSpy messages(window, &VarnelWindow::message);
    window->connectTargetInterface(fet, true);
    QStringList told;
    for (const QList<QVariant>& m : messages)
        told << m.at(0).toString();
    // Compares the whole list, so the order counts and an extra message would fail too: first the
    // disconnection, then the new connection.
    EXPECT_EQ(told, (QStringList{QStringLiteral("Disconnected target interface \"FET\""),
                                 QStringLiteral("Connected target interface \"FET\"")}));
    EXPECT_TRUE(fet->isConnected());
    ASSERT_EQ(window->targetInterface(), fet);
    // The flag is cleared before the signal, so the target's state agrees with its report when the
    // window handles it.
    fet->connected = false;
    Q_EMIT fet->stateChanged(TargetInterface::Disconnected);
    EXPECT_EQ(window->targetInterface(), nullptr);
    EXPECT_EQ(targetLabel(), QStringLiteral(" Disconnected "));
    // Its later reports reach nothing.
    Q_EMIT fet->stateChanged(TargetInterface::Disconnected);
    EXPECT_EQ(targetLabel(), QStringLiteral(" Disconnected "));
}

TEST_F(KelvaneWindowTest, AStartRunsOnTheConnectedSimulatorAndAConnectAsksBeforeStoppingIt)
{
    connectInTargetsWindow(sim);
    // Set up before the start so that the run comes to a stop with the session still open, which
    // the question below depends on.
    breakInTheLoop();
    ASSERT_TRUE(window->startDebugging(window->activeProjectElement(), true, true));
    ASSERT_TRUE(stops());
    EXPECT_NE(window->startAddress(), 0u);

    // No keeps the session and the simulator; Yes stops the session and connects the other target.
    const struct {
        int button;
        bool switched;
    } answers[] = {{VarnelMessageBox::No, false}, {VarnelMessageBox::Yes, true}};
    // No has to come first: it leaves the session running on the simulator, so the Yes row still
    // has something to stop. After No the target is sim and the state is at least 2; after Yes the
    // target is fet and the state is below 2.
    for (const auto& a : answers) {
        SCOPED_TRACE(a.switched);
        QString caption;
        answerStop(a.button, &caption);
        connectInTargetsWindow(fet);
        EXPECT_EQ(caption, QStringLiteral("Stop Debugging?"));
        // The cast gives both arms of the conditional a common type, since the two pointers are of
        // different target classes.
        EXPECT_EQ(window->targetInterface(), a.switched ? static_cast<TargetInterface*>(fet) : sim);
        EXPECT_EQ(window->debugState() >= 2, !a.switched);
    }
    EXPECT_FALSE(sim->isConnected());

    // With the stop dialog inhibited the answer is Yes without a box.
    connectInTargetsWindow(sim);
    ASSERT_TRUE(window->startDebugging(window->activeProjectElement(), true, true));
    ASSERT_TRUE(stops());
    setOption(OptionId::buildInhibitDebuggerStopDialog, QStringLiteral("Yes"));
    QString caption;
    // The waiting answer is No on purpose. If a box did appear, its title would fill the caption
    // and the switch would be refused, so both checks below would fail.
    answerStop(VarnelMessageBox::No, &caption);
    connectInTargetsWindow(fet);
    EXPECT_EQ(caption, QString());
    EXPECT_EQ(window->targetInterface(), fet);
    EXPECT_EQ(window->debugState(), 0);
}

TEST_F(KelvaneWindowTest, AutoConnectAndAutoDisconnectDoWhatTheySay)
{
    // A start connects the remembered target, unless Auto Connect is off.
    connectInTargetsWindow(sim);
    // Connecting and then disconnecting leaves the simulator remembered, so the refused start
    // below is due to the option and not to a lack of target.
    window->connectTargetInterface(nullptr, true);
    setOption(OptionId::targetAutoConnect, QStringLiteral("No"));
    QSignalSpy messages(window, &VarnelWindow::message);
    EXPECT_FALSE(window->startDebugging(window->activeProjectElement(), true, true));
    EXPECT_EQ(window->targetInterface(), nullptr);
    EXPECT_FALSE(sim->isConnected());
    EXPECT_EQ(window->debugState(), 0);
    // last() must not be called on an empty list, so the test ends here if the start said nothing.
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().at(0).toString().contains(QStringLiteral("Auto Connect is off")));

    setOption(OptionId::targetAutoConnect, QStringLiteral("Yes"));
    setOption(OptionId::targetAutoDisconnect, QStringLiteral("Yes"));
    breakInTheLoop();
    ASSERT_TRUE(window->startDebugging(window->activeProjectElement(), true, true));
    // Nothing was connected by hand since the disconnection above; the start itself brought the
    // simulator back.
    EXPECT_EQ(window->targetInterface(), sim);
    ASSERT_TRUE(stops());
    window->debugStopClicked();
    EXPECT_EQ(window->debugState(), 0);
    EXPECT_EQ(window->targetInterface(), nullptr) << "Auto Disconnect lets the target go with the session";
    EXPECT_FALSE(sim->isConnected());
}

TEST_F(KelvaneWindowTest, AScriptCallAfterItsTargetWasDeletedIsAScriptError)
{
    connectInTargetsWindow(fet);
    // The script catches its own error and ends with the bare expression r, whose value becomes
    // the result of the evaluation. One source can therefore report either "ok" or the error text.
    const char* const kCall = "var r; try { TargetInterface.reset(); r = 'ok'; } catch (e) { r = e.message; } r";
    std::unique_ptr<ESContext> context(ESContext::create());
    // Installed while the target is alive, and the same context is used again after the deletion,
    // so the script object outlives what it refers to.
    window->installScriptClasses(context.get());
    const auto run = [&](const char* source) {
        const ESCompletion r = context->evaluate(QString::fromLatin1(source));
        return context->toString(r.value);
    };
    EXPECT_EQ(run(kCall), QStringLiteral("ok"));
    // Shows that the first call reached the board and did not merely return without an error.
    EXPECT_EQ(fet->resets.size(), 1u);
    // Deleted without disconnecting first, so the window has to notice the loss on its own. The
    // pointer is cleared because the fixture would otherwise keep a dangling one.
    delete fet;
    fet = nullptr;
    EXPECT_EQ(window->targetInterface(), nullptr);
    EXPECT_EQ(run(kCall),
              QStringLiteral("line 1: The target of this script object is no longer connected"));
}

}  // namespace
