// The activity state as the user meets it without a program: which debug, build and breakpoint
// commands each state leaves enabled, where F5 goes, the target pane's lamp and tool tip, the debug
// mode and the reset command, and the Debug Messages pane.
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

#include "ide/actions/guiregistry.h"
#include "ide/app/debugsession.h"
#include "ide/app/targetlamps.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/editors/navigator/sourcebrowserwindow.h"
#include "ide/frame/outputwindow.h"
#include "ide/frame/panes/consolewidget.h"
#include "ide/options/smallwidgets.h"
#include "ide/projectui/projectitem.h"
#include "ide/projectui/projectwindow.h"
#include "testsupport/xmlfixture.h"

using apptest::IdeFixture;

namespace {

// Icons have no comparison of their own, so they are compared as images, pixel by pixel, at one
// fixed size.
QImage picture(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }

// A product layer that reports a target as the test sets it.
class TargetWindow : public VarnelWindow {
public:
    TargetWindow() : VarnelWindow(apptest::testProduct()) {}
    // The window asks these two when it works out its commands. A test therefore sets the flags
    // first and then calls setDebugState.
    bool isTargetConnected() override { return connected; }
    bool hasAutoConnectTarget() override { return remembered; }
    bool connected = false;
    bool remembered = false;
};

// The example solution in a scratch directory, Counter (an executable) active.
class DebugState : public ::testing::Test {
protected:
    void SetUp() override
    {
        copyTree(QStringLiteral(KV_SOURCE_DIR "/examples/solution"), dir.path());
        // The empty function leaves the settings alone, and the solution is opened by the start-up
        // arguments, as for a user who names it on the command line. The factory keeps a plain
        // pointer to the window, which is valid as long as `ide` lives.
        ide = std::make_unique<IdeFixture>(std::function<void(EnvironmentSettings*)>{},
                                           QStringList{dir.path() + QStringLiteral("/counter.kvp")},
                                           [this] { return window = new TargetWindow; });
        ASSERT_TRUE(ide->built);
        // Counter is made active because an executable can be started, whereas the library MathLib
        // would leave the start commands disabled in all states.
        window->setActiveProject(QStringLiteral("Counter"));
        ASSERT_NE(window->activeProjectElement(), nullptr);
    }
    Actions* commands() const { return window->commands(); }
    TextIconLabel* targetPane() const { return static_cast<TextIconLabel*>(window->statusPane(VarnelWindow::TargetPane)); }

    QTemporaryDir dir;
    TargetWindow* window = nullptr;
    // Declared after `dir`, so the IDE is gone before the directory of its solution is removed.
    std::unique_ptr<IdeFixture> ide;
};

TEST_F(DebugState, EachStateEnablesItsCommandsAndPutsF5WhereItCanAct)
{
    enum Key { OnGo, OnStart };
    struct Case {
        int state;
        bool connected, remembered;
        bool start, go, stop, brk, autoStep, stepInto, runTo, locateMemory, build, cancel;
        Key f5;
        TargetLamp lamp;
        // In a row, `start` also stands for reset and build-and-debug, `stop` for auto step and
        // set to zero, and `build` for the export and the configurations. The row for state 2 thus
        // expects stop, break, auto step, locate memory and the build commands, with F5 on Go.
        const char* tip;
    } const cases[] = {
        // Idle with nothing to connect: nothing can start, F5 stays on Go.
        {0, false, false, false, false, false, false, false, false, false, false, true, false, OnGo, TargetLamp::Idle, "Idle"},
        // A remembered target is enough to start; a connected one shows the yellow lamp.
        {0, false, true, true, false, false, false, false, false, false, false, true, false, OnStart, TargetLamp::Idle, "Idle"},
        {0, true, false, true, false, false, false, false, false, false, true, true, false, OnStart, TargetLamp::Connected, "Idle"},
        // Building: no start, no build, the build can be cancelled; the lamp stays as it was.
        {1, true, false, false, false, false, false, false, false, false, true, false, true, OnGo, TargetLamp::Connected, "Idle"},
        {2, true, false, false, false, true, true, true, false, false, true, true, false, OnGo, TargetLamp::Running, "Running"},
        // Stopped without frames: go, but no step.
        {3, true, false, false, true, true, false, true, false, true, true, true, false, OnGo, TargetLamp::Stopped, "Stopped"},
        // Stopped with the target gone: no go.
        {3, false, true, false, false, true, false, true, false, true, false, true, false, OnGo, TargetLamp::Stopped, "Stopped"},
    };
    const QKeySequence f5(Qt::Key_F5);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " connected " << c.connected << " remembered "
                                        << c.remembered);
        window->connected = c.connected;
        window->remembered = c.remembered;
        // The first three rows all have state 0 and differ just in the flags, so setting the same
        // state again must still work out the commands anew.
        window->setDebugState(c.state);
        EXPECT_EQ(commands()->DebugStartActive->isEnabled(), c.start);
        EXPECT_EQ(commands()->DebugResetActive->isEnabled(), c.start);
        EXPECT_EQ(commands()->BuildAndDebug->isEnabled(), c.start);
        EXPECT_EQ(commands()->DebugGo->isEnabled(), c.go);
        EXPECT_EQ(commands()->DebugStop->isEnabled(), c.stop);
        EXPECT_EQ(commands()->DebugBreak->isEnabled(), c.brk);
        EXPECT_EQ(commands()->DebugAutoStep->isEnabled(), c.stop);
        EXPECT_EQ(commands()->DebugStepInto->isEnabled(), c.stepInto);
        // Stepping out and moving up a frame need a call stack. No row has a program with frames,
        // so both stay disabled throughout.
        EXPECT_FALSE(commands()->DebugStepOut->isEnabled());
        EXPECT_FALSE(commands()->DebugFrameUp->isEnabled());
        EXPECT_EQ(commands()->DebugRunToCursor->isEnabled(), c.runTo);
        EXPECT_EQ(commands()->DebugLocateMemory->isEnabled(), c.locateMemory);
        EXPECT_EQ(commands()->DebugSetToZero->isEnabled(), c.stop);
        EXPECT_EQ(commands()->BuildBuildSolution->isEnabled(), c.build);
        EXPECT_EQ(commands()->ExportBuildSelection->isEnabled(), c.build);
        EXPECT_EQ(commands()->ProjectConfigurations->isEnabled(), c.build);
        EXPECT_EQ(commands()->BuildCancelBuild->isEnabled(), c.cancel);
        EXPECT_TRUE(commands()->BreakpointToggle->isEnabled());
        // F5 belongs to one of the two commands at a time and the other has no shortcut. Qt treats
        // a key shared by two enabled actions as ambiguous and triggers neither.
        EXPECT_EQ(commands()->DebugGo->shortcut(), c.f5 == OnGo ? f5 : QKeySequence());
        EXPECT_EQ(commands()->DebugStartActive->shortcut(), c.f5 == OnStart ? f5 : QKeySequence());
        EXPECT_EQ(picture(targetPane()->iconSet(0)), picture(targetLamp(c.lamp)));
        EXPECT_EQ(targetPane()->toolTip(), QString::fromLatin1(c.tip));
    }
    // The Selected commands start the explorer's current element: a library cannot be started.
    window->connected = true;
    ProjectWindow* explorer = window->projectWindow();
    for (const char* project : {"MathLib", "Counter"}) {
        // The path goes from the solution to the project. Both are called Counter here, so the
        // name alone would not say which of the two nodes is meant.
        ProjectItem* item = ProjectItem::findItemByNamePath(explorer->getTopProjectItem(),
                                                            {QStringLiteral("Counter"), QString::fromLatin1(project)}, 0);
        ASSERT_NE(item, nullptr) << project;
        explorer->listView()->setCurrentItem(item);
        // The state does not change, but setting it makes the window look at the newly selected
        // element.
        window->setDebugState(0);
        EXPECT_EQ(commands()->DebugStart->isEnabled(), qstrcmp(project, "Counter") == 0) << project;
        EXPECT_EQ(commands()->DebugReset->isEnabled(), qstrcmp(project, "Counter") == 0) << project;
    }

    // Without a solution nothing builds, starts or takes a breakpoint.
    window->closeSolution();
    window->setDebugState(0);
    EXPECT_FALSE(commands()->DebugStartActive->isEnabled());
    EXPECT_FALSE(commands()->BuildBuildSolution->isEnabled());
    EXPECT_FALSE(commands()->BreakpointToggle->isEnabled());
    EXPECT_FALSE(commands()->SetExpressionBreakpoint->isEnabled());
    // The target is still connected, but with no project to start F5 goes back to Go.
    EXPECT_EQ(commands()->DebugGo->shortcut(), f5);
}

TEST_F(DebugState, FollowersHearEachChangeOnceWithTheWindowAlreadyInIt)
{
    window->connected = true;
    // Holds what a follower sees at the moment of the signal. Reading the commands after
    // setDebugState has returned would not show whether they were updated before it was sent.
    struct Heard {
        ActivityState state;
        bool stop, cancel;
        QString tip;
    };
    std::vector<Heard> heard;
    QObject::connect(&window->debugSession(), &DebugSession::stateChanged, window, [&](ActivityState state) {
        heard.push_back({state, commands()->DebugStop->isEnabled(), commands()->BuildCancelBuild->isEnabled(),
                         targetPane()->toolTip()});
    });
    // Seven calls make four changes, starting from idle: 2, 3, 1 and 0 are heard, and the repeated
    // 2, 3 and 0 are not.
    for (int state : {2, 2, 3, 3, 1, 0, 0})
        window->setDebugState(state);
    ASSERT_EQ(heard.size(), 4u);
    // While building, the tool tip still says "Stopped": the build state leaves the target's
    // display as it was, and it changes again with idle.
    const Heard expected[] = {{ActivityState::Running, true, false, "Running"},
                              {ActivityState::Stopped, true, false, "Stopped"},
                              {ActivityState::Building, false, true, "Stopped"},
                              {ActivityState::Idle, false, false, "Idle"}};
    for (size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(heard[i].state, expected[i].state);
        EXPECT_EQ(heard[i].stop, expected[i].stop);
        EXPECT_EQ(heard[i].cancel, expected[i].cancel);
        EXPECT_EQ(heard[i].tip, expected[i].tip);
    }

    // Loading the solution again holds the commands without passing through the build state.
    heard.clear();
    // Reloading disables the commands by a flag of its own, isLoadingSolution, and not by the
    // build state. Followers therefore hear nothing, and the flag must be down again afterwards.
    ASSERT_TRUE(window->loadSolution(dir.path() + QStringLiteral("/counter.kvp")));
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(window->debugState(), 0);
    EXPECT_FALSE(window->debugSession().isLoadingSolution());
    EXPECT_TRUE(commands()->BuildBuildSolution->isEnabled());
}

TEST_F(DebugState, TheDebugModeIsOnlyStoredWhileIdleAndResetRunsOnlyAStoppedTarget)
{
    EXPECT_EQ(window->debugMode(), 0);
    // The toggle goes from 0 to interleaved, which is 1. From assembly, which is 2, it goes back
    // to 0, as the second use below shows.
    commands()->DebugToggleMode->activate();
    EXPECT_TRUE(commands()->DebugInterleavedMode->isChecked());
    EXPECT_EQ(window->debugMode(), 1);
    commands()->DebugAssemblyMode->setChecked(true);
    EXPECT_EQ(window->debugMode(), 2);
    commands()->DebugToggleMode->activate();
    EXPECT_EQ(window->debugMode(), 0);

    // A reset sets a stopped target running, 3 to 2. Idle and running stay as they are.
    struct Case {
        int before, after;
    } const resets[] = {{0, 0}, {2, 2}, {3, 2}};
    for (const Case& c : resets) {
        window->setDebugState(c.before);
        window->resetCard();
        EXPECT_EQ(window->debugState(), c.after) << c.before;
    }
    window->setDebugState(0);
}

TEST_F(DebugState, DebugMessagesGoToOnePaneMadeAtTheFirst)
{
    auto* output = qobject_cast<OutputWindow*>(GuiRegistry::find(QStringLiteral("OutputWindow")));
    ASSERT_NE(output, nullptr);
    EXPECT_FALSE(output->paneNames().contains(QStringLiteral("Debug Messages")));
    // Null until the first message: asking for the pane must not create it.
    EXPECT_EQ(window->debugMessages(), nullptr);
    window->debugMessage("first\n");
    window->debugMessage("second\n");
    // The second message has to find the pane that the first one made; a pane per message would
    // give 2 here.
    EXPECT_EQ(output->paneNames().count(QStringLiteral("Debug Messages")), 1);
    ASSERT_NE(window->debugMessages(), nullptr);
    QStringList lines;
    for (int n = 0; n < window->debugMessages()->lineCount(); ++n)
        lines << window->debugMessages()->line(n);
    // Joined by a bar, the two texts must be neighbours, so the line break ending the first
    // message started a new line. Other lines in the pane do not matter.
    EXPECT_TRUE(lines.join(u'|').contains(QStringLiteral("first|second"))) << lines.join(u'|').toStdString();
}

TEST_F(DebugState, AnIdleDataTipNamesTheOneDeclarationOfTheWord)
{
    auto* navigator = qobject_cast<SourceBrowserWindow*>(GuiRegistry::find(QStringLiteral("SourceNavigator")));
    ASSERT_NE(navigator, nullptr);
    // The parameter is the variable type, and a method entry can be passed as well because it
    // derives from it. The container takes over the shared entry.
    auto declare = [navigator](std::shared_ptr<SourceBrowserVariable> entry, const char* name, const char* type) {
        entry->entryName = QString::fromLatin1(name);
        entry->type = QString::fromLatin1(type);
        entry->declarationFile = QStringLiteral("blink.c");
        entry->declarationLine = 3;
        navigator->container()->addObject(std::move(entry));
    };
    declare(std::make_shared<SourceBrowserVariable>(), "ticks", "unsigned int");
    declare(std::make_shared<SourceBrowserVariable>(), "count", "int");
    // The same name with another type: the word now has two declarations, and the tip must not
    // choose between them.
    declare(std::make_shared<SourceBrowserVariable>(), "count", "long");
    declare(std::make_shared<SourceBrowserMethod>(), "blink", "void");
    auto* editor = dynamic_cast<CodeEdit*>(window->openFile(Path(ide->file(QStringLiteral("blink.c"), "int x;\n"))));
    ASSERT_NE(editor, nullptr);
    struct Case {
        const char* word;
        const char* tip;  // empty: none
    } const cases[] = {
        {"ticks", "unsigned int ticks"},
        {"blink", "void blink("},
        {"count", ""},  // two declarations: which one is meant is not known
        {"other", ""},
    };
    for (const Case& c : cases) {
        // Tips are added to the text already pending, so what this request contributed is found by
        // cutting off the earlier text by its length.
        const QString before = editor->pendingTipText();
        // The word is handed over directly, so it need not occur in the editor's text, which is
        // just "int x;".
        window->dataTipRequested(editor, 0, QString::fromLatin1(c.word));
        QString tip = editor->pendingTipText().mid(before.size());
        // A line break separates this tip from the ones before it and is not part of the tip
        // itself.
        if (tip.startsWith(QLatin1Char('\n')))
            tip.remove(0, 1);
        if (*c.tip)
            EXPECT_TRUE(tip.startsWith(QString::fromLatin1(c.tip))) << c.word << ": " << tip.toStdString();
        else
            EXPECT_EQ(tip, QString()) << c.word;
    }
}

}  // namespace
