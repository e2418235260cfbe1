// Debugging the example solution from the product window as the user does: built with the tool
// chain, the simulator connected in the Targets window, a breakpoint toggled in the editor, F5 to
// start, the stop in the Debug workspace with the registers, the step and run keys, run to a line
// without code, the tips over the editor, the initial breakpoint, exit held by the stop question, and
// Stop.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/widgets/messagebox.h"
#include "debugger/symbolicdebugger.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/targetlamps.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/debugui/breakpointwindow.h"
#include "ide/debugui/registerwindow.h"
#include "ide/debugui/variableview.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/kelvane/msp430kelvanewindow.h"
#include "ide/kelvane/testsupport/simulatorconnection.h"
#include "ide/kelvane/testsupport/stoppedprogram.h"
#include "ide/options/smallwidgets.h"
#include "testsupport/childprocess.h"
#include "testsupport/guitest.h"
#include "testsupport/xmlfixture.h"

using apptest::IdeFixture;

namespace {

// The product window, counting the debug starts the commands make.
class CountingWindow : public MSP430KelvaneWindow {
public:
    bool startDebugging(ProjectElement* project, bool reset, bool download) override
    {
        ++starts;
        return MSP430KelvaneWindow::startDebugging(project, reset, download);
    }
    int starts = 0;
};

struct Box {
    QString caption;
    QString text;
};

// Reads the next message box and clicks its OK.
void answerOk(Box* seen)
{
    guitest::whenModal([seen](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            seen->caption = box->windowTitle();
            seen->text = box->text();
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
        }
    });
}

class DebugSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string failure;
        ide = apptest::ideOnBuiltExample(dir.path(), [this] { return window = new CountingWindow; }, &failure);
        ASSERT_NE(ide, nullptr) << failure;
        sim = kelvanetest::connectSimulator(QStringLiteral(KV_BINARY_DIR));
        ASSERT_NE(sim, nullptr);
        main = dir.path() + QStringLiteral("/counter/main.s43");
        editor = dynamic_cast<VarnelCodeEdit*>(window->openFile(Path(main)));
        ASSERT_NE(editor, nullptr);
        addLine = lineOf("ADD     R12, &TOTAL");
        ASSERT_GT(addLine, 0);
    }
    void TearDown() override { kelvanetest::endSessionAndDisconnect(window); }

    // The 1-based line of the example's main.s43 that holds the text.
    int lineOf(const char* text) const { return kelvanetest::lineOf(main, text); }
    void caretTo(int line)
    {
        window->activateEditor(editor);
        editor->setFocus();
        editor->setCursorPosition({line - 1, 0});
    }
    void key(int code, Qt::KeyboardModifiers modifiers = {})
    {
        // A closed message box may have taken the activation with it: shortcuts need it back.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key(code), modifiers);
    }
    bool stops() { return kelvanetest::stops(window); }
    int stoppedLine() { return kelvanetest::stoppedLine(window); }
    // The value the Registers window shows for a CPU register.
    QString registerShown(const QString& name)
    {
        auto* registers = qobject_cast<RegisterWindow*>(GuiRegistry::find(QStringLiteral("Register1Window")));
        if (!registers)
            return QStringLiteral("(no window)");
        window->showWindow(registers, false);
        return kelvanetest::registerShown(name);
    }
    void setOption(OptionId id, const QString& value) { EnvironmentSettings::instance()->option(id)->setValueText(value); }

    QTemporaryDir dir;
    CountingWindow* window = nullptr;
    MSP430Monitor* sim = nullptr;
    std::unique_ptr<IdeFixture> ide;
    QString main;
    VarnelCodeEdit* editor = nullptr;
    int addLine = 0;
};

TEST_F(DebugSession, ABreakpointStopsInTheDebugWorkspaceAndTheKeysFollowTheState)
{
    Actions* commands = window->commands();
    caretTo(addLine);
    key(Qt::Key_F9);
    BreakpointWindow* breakpoints = BreakpointWindow::instance();
    ASSERT_EQ(breakpoints->breakpoints().size(), 1);
    EXPECT_EQ(commands->DebugStartActive->shortcut(), QKeySequence(Qt::Key_F5));

    key(Qt::Key_F5);
    ASSERT_TRUE(stops());
    EXPECT_EQ(window->starts, 1);
    EXPECT_EQ(window->workspace(), 2);
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral(" [break]"))) << window->windowTitle().toStdString();
    EXPECT_TRUE(breakpoints->breakpoints().front()->hitMark());
    EXPECT_EQ(stoppedLine(), addLine);
    // The stopped line is the editor's execution line (counted from 0 there).
    EXPECT_EQ(editor->highlightedLine(), addLine - 1);
    EXPECT_EQ(registerShown(QStringLiteral("R12")), QStringLiteral("9"));
    // Stopped with frames and a connected target: the steps and Go, F5 on Go.
    EXPECT_TRUE(commands->DebugStepOver->isEnabled());
    EXPECT_TRUE(commands->DebugStepInto->isEnabled());
    EXPECT_TRUE(commands->DebugGo->isEnabled());
    EXPECT_TRUE(commands->DebugStop->isEnabled());
    EXPECT_FALSE(commands->DebugBreak->isEnabled());
    EXPECT_FALSE(commands->DebugStartActive->isEnabled());
    EXPECT_EQ(commands->DebugGo->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_TRUE(commands->DebugStartActive->shortcut().isEmpty());

    // The margin beside the breakpoint says what it is.
    window->marginTipRequested(editor, addLine - 1);
    EXPECT_TRUE(editor->pendingTipText().contains(QStringLiteral("main.s43, line ") + QString::number(addLine)))
        << editor->pendingTipText().toStdString();

    key(Qt::Key_F10);
    ASSERT_TRUE(stops());
    EXPECT_EQ(stoppedLine(), lineOf("DEC     R5"));

    // Go runs round the loop to the breakpoint again, with the next value.
    key(Qt::Key_F5);
    ASSERT_TRUE(stops());
    EXPECT_EQ(stoppedLine(), addLine);
    EXPECT_EQ(registerShown(QStringLiteral("R12")), QStringLiteral("15"));

    // A line without code cannot be run to: the program stays stopped.
    caretTo(1);
    Box seen;
    answerOk(&seen);
    commands->DebugRunToCursor->activate();
    EXPECT_EQ(seen.caption, QStringLiteral("Warning"));
    EXPECT_EQ(seen.text, QStringLiteral("No code for breakpoint"));
    EXPECT_EQ(window->debugState(), 3);

    // Exit while debugging asks to stop first; No keeps the window and the session.
    QString asked;
    guitest::whenModal([&asked](QWidget* w) {
        if (auto* box = qobject_cast<VarnelMessageBox*>(w)) {
            asked = box->windowTitle();
            box->done(VarnelMessageBox::No);
        }
    });
    commands->FileExit->trigger();
    EXPECT_EQ(asked, QStringLiteral("Stop Debugging?"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->debugState(), 3);

    caretTo(addLine);
    key(Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(window->debugState(), 0);
    EXPECT_EQ(window->workspace(), 1);
    // The breakpoint that stopped the program is an ordinary one again.
    EXPECT_FALSE(breakpoints->breakpoints().front()->hitMark());
    // Auto Disconnect is off unless set: the simulator stays for the next start.
    EXPECT_TRUE(window->isTargetConnected());
    EXPECT_EQ(window->targetInterface(), sim);
    EXPECT_FALSE(window->windowTitle().contains(QStringLiteral(" [")));
    EXPECT_FALSE(commands->DebugStop->isEnabled());
    EXPECT_TRUE(commands->DebugStartActive->isEnabled());
    EXPECT_EQ(commands->DebugStartActive->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_TRUE(commands->DebugGo->shortcut().isEmpty());
}

TEST_F(DebugSession, SetNextStatementMovesTheProgramAndAutoStepStepsUntilBreak)
{
    Actions* commands = window->commands();
    caretTo(addLine);
    key(Qt::Key_F9);
    key(Qt::Key_F5);
    ASSERT_TRUE(stops());
    const int back = lineOf("MOV     #values, R4");
    caretTo(back);
    commands->DebugSetNextStatement->activate();
    EXPECT_EQ(stoppedLine(), back);
    EXPECT_EQ(window->debugState(), 3);

    auto* target = static_cast<TextIconLabel*>(window->statusPane(VarnelWindow::TargetPane));
    QString title;
    bool redLamp = false;
    QTimer::singleShot(400, window, [&] {
        title = window->windowTitle();
        redLamp = target->iconSet(0).pixmap(16, 16).toImage() ==
                  targetLamp(TargetLamp::Stopped).pixmap(16, 16).toImage();
        commands->DebugBreak->activate();
    });
    // The loop runs inside the toggle and returns once Break ended it.
    commands->DebugAutoStep->setChecked(true);
    EXPECT_TRUE(title.contains(QStringLiteral(" [autostep]"))) << title.toStdString();
    EXPECT_FALSE(redLamp);
    EXPECT_FALSE(window->isAutoStepping());
    EXPECT_FALSE(commands->DebugAutoStep->isChecked());
    ASSERT_TRUE(stops());
    EXPECT_NE(stoppedLine(), back);
    EXPECT_EQ(target->toolTip(), QStringLiteral("Stopped"));
    EXPECT_TRUE(commands->DebugStepInto->isEnabled());
}

TEST_F(DebugSession, DataTipsShowTheValueOfTheWordWhileStopped)
{
    caretTo(addLine);
    key(Qt::Key_F9);
    key(Qt::Key_F5);
    ASSERT_TRUE(stops());
    struct Case {
        bool extended;
        const char* begins;
    } const cases[] = {
        {true, "<center><b>&nbsp;&nbsp;&nbsp;<u>R12</u>&nbsp;&nbsp;&nbsp;</b></center><p><table"},
        {false, "  R12 = "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extended);
        for (int i = 0; i < 6; ++i)
            EnvironmentSettings::instance()->extendedDatatip(i)->setValueText(
                c.extended && i == 5 ? QStringLiteral("Yes") : QStringLiteral("No"));
        const QString before = editor->pendingTipText();
        window->dataTipRequested(editor, addLine - 1, QStringLiteral("R12"));
        QString tip = editor->pendingTipText().mid(before.size());
        if (tip.startsWith(QLatin1Char('\n')))
            tip.remove(0, 1);
        EXPECT_TRUE(tip.startsWith(QString::fromLatin1(c.begins))) << tip.toStdString();
        EXPECT_TRUE(tip.contains(QLatin1Char('9'))) << tip.toStdString();
    }
    // A word that is no expression gives no tip.
    const QString before = editor->pendingTipText();
    window->dataTipRequested(editor, addLine - 1, QStringLiteral("&"));
    EXPECT_EQ(editor->pendingTipText(), before);
}

TEST_F(DebugSession, TheInitialBreakpointFollowsItsOption)
{
    struct Case {
        const char* when;
        const char* expression;
        bool userBreakpoint;
        const char* stopsAt;  // null: runs on
    } const cases[] = {
        {"Never", "next", false, nullptr},
        {"Always", "noSuchLabel", false, nullptr},
        {"Only With No Breakpoints Set", "next", false, "next:"},
        {"Only With No Breakpoints Set", "next", true, "ADD     R12, &TOTAL"},
        {"Always", "next", true, "next:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.when << " " << c.expression << " " << c.userBreakpoint);
        setOption(OptionId::debuggerSetInitialBreakpoint, QString::fromLatin1(c.when));
        setOption(OptionId::debuggerInitialBreakpoint, QString::fromLatin1(c.expression));
        BreakpointWindow::instance()->deleteAllBreakpoints();
        if (c.userBreakpoint) {
            caretTo(addLine);
            key(Qt::Key_F9);
        }
        // The simulator runs until something stops it: without a stop of its own, the user's Break.
        int running = -1;
        if (!c.stopsAt)
            QTimer::singleShot(300, window, [&] {
                running = window->debugState();
                window->commands()->DebugBreak->activate();
            });
        window->debugStartActiveClicked();
        ASSERT_TRUE(stops());
        EXPECT_EQ(stoppedLine(), lineOf(c.stopsAt ? c.stopsAt : "done:"));
        if (!c.stopsAt) {
            EXPECT_EQ(running, 2);
        }
        window->debugStopClicked();
        EXPECT_EQ(window->debugState(), 0);
    }
}

}  // namespace
