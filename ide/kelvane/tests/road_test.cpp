// The whole road through the product window, driven with keys and the mouse on a fresh copy of the
// example solution: Build Solution, the simulator connected in the Targets window, a breakpoint by
// F9, F5 to it with the download, the loop round by Go, the total in Memory 1 after Break, and
// Stop; then a second start that load avoidance lets skip the download.
#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "core/qt/macroexpander.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/appoption.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/buildui/buildlog.h"
#include "ide/debugui/breakpointwindow.h"
#include "ide/debugui/memorywindow.h"
#include "ide/debugui/registerwindow.h"
#include "ide/debugui/variableview.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/kelvane/msp430kelvanewindow.h"
#include "ide/kelvane/testsupport/stoppedprogram.h"
#include "ide/options/smallwidgets.h"
#include "ide/targetsui/targetwindow.h"
#include "testsupport/guitest.h"
#include "testsupport/xmlfixture.h"

using apptest::IdeFixture;

namespace {

const QString kSimulator = QStringLiteral("MSP430 Core Simulator");
const QString kDownloading = QStringLiteral("Downloading \u201cCounter.kvx\u201d");

// The code and data bytes of an executable as dumpa's section table gives them: CODE and CONST
// count as code, DATA and BSS as data.
bool sectionSizes(const QString& executable, qint64* code, qint64* data)
{
    QProcess dumpa;
    dumpa.start(QStringLiteral(KV_BINARY_DIR "/bin/dumpa"), {QStringLiteral("-t"), executable});
    if (!dumpa.waitForFinished(30000) || dumpa.exitCode() != 0)
        return false;
    *code = *data = 0;
    // start stop size decimal type [flags] name
    static const QRegularExpression row(QStringLiteral("^\\s*[0-9a-fA-F]+\\s+[0-9a-fA-F]+\\s+[0-9a-fA-F]+\\s+(\\d+)\\s+(\\w+)"));
    bool any = false;
    for (const QString& line : QString::fromLocal8Bit(dumpa.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = row.match(line);
        if (!m.hasMatch())
            continue;
        any = true;
        const QString type = m.captured(2);
        if (type == QLatin1String("CODE") || type == QLatin1String("CONST"))
            *code += m.captured(1).toLongLong();
        else if (type == QLatin1String("DATA") || type == QLatin1String("BSS"))
            *data += m.captured(1).toLongLong();
    }
    return any;
}

class Road : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A copy that was never built: the road's Build Solution makes the program.
        copyTree(QStringLiteral(KV_SOURCE_DIR "/examples/solution"), dir.path());
        ide = std::make_unique<IdeFixture>(std::function<void(EnvironmentSettings*)>{},
                                           QStringList{dir.path() + QStringLiteral("/counter.kvp")},
                                           [this] { return window = new MSP430KelvaneWindow; });
        ASSERT_TRUE(ide->built);
        ASSERT_NE(window, nullptr);
        window->setActiveProject(QStringLiteral("Counter"));
        window->resize(1400, 1000);
        // The simulator reads the device table from the build tree, and the Targets window holds
        // the shipped target definitions.
        macroExpander.setMacro(QStringLiteral("VarnelDir"), QStringLiteral(KV_BINARY_DIR));
        targets = qobject_cast<TargetWindow*>(GuiRegistry::find(QStringLiteral("TargetsWindow")));
        ASSERT_NE(targets, nullptr);
        targets->load(QStringLiteral(KV_BINARY_DIR "/targets/targets.xml"));
        main = dir.path() + QStringLiteral("/counter/main.s43");
        addLine = lineOf("ADD     R12, &TOTAL");
        ASSERT_GT(addLine, 0);
    }
    void TearDown() override { kelvanetest::endSessionAndDisconnect(window); }

    int lineOf(const char* text) const { return kelvanetest::lineOf(main, text); }
    // A key to whatever has the focus in the active main window, as the keyboard sends it.
    void key(int code, Qt::KeyboardModifiers modifiers = {})
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key(code), modifiers);
    }
    void keys(const QKeySequence& sequence)
    {
        for (int i = 0; i < sequence.count(); ++i)
            key(sequence[i].key(), sequence[i].keyboardModifiers());
    }
    // A click on the tool button of the action inside the widget.
    void clickButtonOf(QWidget* scope, QAction* action)
    {
        ASSERT_NE(action, nullptr);
        for (QToolButton* b : scope->findChildren<QToolButton*>())
            if (b->defaultAction() == action && b->isVisible()) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        FAIL() << "no visible button for " << action->text().toStdString();
    }
    // The entry of the menu that a tool button in the widget pops up: a click on the button, then
    // on the entry once the menu shows.
    void chooseFromToolMenu(QWidget* scope, QAction* action)
    {
        ASSERT_NE(action, nullptr);
        QToolButton* tool = nullptr;
        for (QToolButton* b : scope->findChildren<QToolButton*>())
            if (b->menu() && b->menu()->actions().contains(action) && b->isVisible())
                tool = b;
        ASSERT_NE(tool, nullptr) << "no tool button pops up " << action->text().toStdString();
        bool chosen = false;
        QTimer::singleShot(0, tool, [&] {
            QMenu* menu = tool->menu();
            if (QTest::qWaitForWindowExposed(menu)) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                chosen = true;
            }
        });
        QTest::mouseClick(tool, Qt::LeftButton);
        EXPECT_TRUE(chosen);
        EXPECT_TRUE(action->isChecked());
    }
    void caretTo(int line)
    {
        window->activateEditor(editor);
        editor->setFocus();
        editor->setCursorPosition({line - 1, 0});
    }
    bool stops() { return kelvanetest::stops(window); }
    int stoppedLine() { return kelvanetest::stoppedLine(window); }
    QString registerShown(const QString& name) { return kelvanetest::registerShown(name); }
    QString pane(int index) const { return static_cast<TextIconLabel*>(window->statusPane(index))->text(0); }
    // The lines of the Target Log that begin with the text.
    int logLines(const QString& prefix) const
    {
        auto* log = qobject_cast<BuildLog*>(window->targetLog());
        if (!log)
            return -1;
        int n = 0;
        for (QTreeWidgetItemIterator it(log->findChild<QTreeWidget*>()); *it; ++it)
            n += (*it)->text(0).startsWith(prefix);
        return n;
    }
    void setOption(OptionId id, const QString& value) { EnvironmentSettings::instance()->option(id)->setValueText(value); }

    // Build Solution by its key, its outcome in builtMessage.
    void buildSolution();
    // Up to the stop at the breakpoint: built, connected, F9 on the loop's ADD and F5.
    void toTheBreakpoint();
    QString executable() const { return dir.path() + QStringLiteral("/counter/Debug/Counter.kvx"); }

    QTemporaryDir dir;
    std::unique_ptr<IdeFixture> ide;
    MSP430KelvaneWindow* window = nullptr;
    TargetWindow* targets = nullptr;
    VarnelCodeEdit* editor = nullptr;
    QString main;
    int addLine = 0;
    QStringList told;  // the status bar's messages
    QString builtMessage;  // what Build Solution ended with
};

void Road::buildSolution()
{
    Actions* c = window->commands();
    QObject::connect(window, &VarnelWindow::message, window, [this](const QString& text) { told << text; });
    ASSERT_EQ(c->BuildBuildSolution->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F7));
    key(Qt::Key_F7, Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return told.filter(QStringLiteral("Build ")).size() > 0; }, 60000));
    builtMessage = told.filter(QStringLiteral("Build ")).last();
    EXPECT_TRUE(builtMessage.startsWith(QStringLiteral("Build complete"))) << builtMessage.toStdString();
    ASSERT_TRUE(QFileInfo::exists(executable()));
}

void Road::toTheBreakpoint()
{
    Actions* c = window->commands();
    buildSolution();
    if (HasFatalFailure())
        return;

    // The Targets window by its key, the simulator clicked in its tree and its Connect button.
    keys(c->ShowTargetsWindow->shortcut());
    // The dock lays the window out on its next pass: a click before that misses the tree.
    ASSERT_TRUE(QTest::qWaitFor([this] { return targets->objectTree()->viewport()->height() > 0; }, 3000));
    TargetPropertyView* tree = targets->objectTree();
    QTreeWidgetItem* item = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == kSimulator)
            item = *it;
    ASSERT_NE(item, nullptr) << "the shipped targets hold the simulator";
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    ASSERT_EQ(tree->currentItem(), item);
    ASSERT_TRUE(targets->action("TargetConnectSelected")->isEnabled());
    clickButtonOf(targets, targets->action("TargetConnectSelected"));
    ASSERT_NE(window->targetInterface(), nullptr) << told.join('|').toStdString();
    EXPECT_EQ(window->targetInterface()->objectName(), kSimulator);
    EXPECT_TRUE(told.contains(QStringLiteral("Connected target interface \"%1\"").arg(kSimulator))) << told.join('|').toStdString();
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Connected target interface \"%1\"").arg(kSimulator));
    // The simulator takes the project's processor as its device.
    EXPECT_EQ(pane(VarnelWindow::TargetPane), QStringLiteral(" MSP430F449 on %1 ").arg(kSimulator));

    // F9 on the loop's ADD in main.s43.
    editor = dynamic_cast<VarnelCodeEdit*>(window->openFile(Path(main)));
    ASSERT_NE(editor, nullptr);
    caretTo(addLine);
    key(Qt::Key_F9);
    ASSERT_EQ(BreakpointWindow::instance()->breakpoints().size(), 1);

    // F5 downloads and runs to it.
    key(Qt::Key_F5);
    ASSERT_TRUE(stops());
}

TEST_F(Road, BuildConnectBreakGoRoundTheLoopBreakIntoTheTotalAndStop)
{
    toTheBreakpoint();
    if (HasFatalFailure())
        return;
    Actions* c = window->commands();
    EXPECT_EQ(window->workspace(), 2);
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral(" [break]"))) << window->windowTitle().toStdString();
    EXPECT_TRUE(BreakpointWindow::instance()->breakpoints().front()->hitMark());
    EXPECT_EQ(stoppedLine(), addLine);
    EXPECT_EQ(editor->highlightedLine(), addLine - 1);
    keys(c->ShowRegister1Window->shortcut());
    EXPECT_EQ(registerShown(QStringLiteral("R12")), QStringLiteral("9"));
    EXPECT_EQ(logLines(kDownloading), 1);
    EXPECT_EQ(logLines(QStringLiteral("Verifying \u201cCounter.kvx\u201d")), 1);
    EXPECT_GE(logLines(QStringLiteral("Programming completed in ")), 1) << "the download's progress ends in a timed group";
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^ \\d+ Cycles $")).match(pane(VarnelWindow::CycleCounterPane)).hasMatch())
        << pane(VarnelWindow::CycleCounterPane).toStdString();

    // Go round the loop: three times each next value.
    for (const char* r12 : {"15", "21", "33"}) {
        SCOPED_TRACE(r12);
        key(Qt::Key_F5);
        ASSERT_TRUE(stops());
        EXPECT_EQ(stoppedLine(), addLine);
        EXPECT_EQ(registerShown(QStringLiteral("R12")), QLatin1String(r12));
    }

    // Without the breakpoint the program runs on into its last loop; Break stops it there.
    caretTo(addLine);
    key(Qt::Key_F9);
    EXPECT_TRUE(BreakpointWindow::instance()->breakpoints().isEmpty());
    // The simulator runs inside the Go key until something stops it: the Break key, pressed meanwhile.
    int running = -1;
    QTimer::singleShot(300, window, [&] {
        running = window->debugState();
        keys(c->DebugBreak->shortcut());
    });
    key(Qt::Key_F5);
    ASSERT_TRUE(stops());
    EXPECT_EQ(running, 2);
    EXPECT_EQ(stoppedLine(), lineOf("done:"));

    // Memory 1 at the total, shown as words.
    keys(c->ShowMemory1Window->shortcut());
    auto* memory = qobject_cast<MemoryWindow*>(GuiRegistry::find(QStringLiteral("Memory1Window")));
    ASSERT_NE(memory, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([memory] { return memory->isVisible() && memory->addressEdit()->height() > 0; }, 3000));
    chooseFromToolMenu(memory, memory->widthAction(2));
    // The address and size typed in the window's bar, each ended by Return.
    const struct {
        QLineEdit* edit;
        const char* text;
    } typed[] = {{memory->findChild<QLineEdit*>(QStringLiteral("memory-size")), "16"},
                 {memory->addressEdit(), "0x0200"}};
    for (const auto& t : typed) {
        ASSERT_NE(t.edit, nullptr);
        QTest::mouseClick(t.edit, Qt::LeftButton);
        t.edit->selectAll();
        QTest::keyClicks(t.edit, QLatin1String(t.text));
        QTest::keyClick(t.edit, Qt::Key_Return);
    }
    int column = 0;
    MyListViewItem* row = memory->rowOf(0x200, &column);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(column).trimmed().toUpper(), QStringLiteral("004E"));

    key(Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(window->debugState(), 0);
    EXPECT_EQ(window->workspace(), 1);
    EXPECT_FALSE(window->windowTitle().contains(QStringLiteral(" [")));
}

// A build of a whole solution ends with its outcome alone; a build of the executable project adds
// the sizes of its program.
TEST_F(Road, RebuildingTheActiveProjectEndsWithTheSizesDumpaShows)
{
    buildSolution();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(builtMessage, QStringLiteral("Build complete"));
    ASSERT_EQ(window->commands()->BuildRebuildProject->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F7));
    told.clear();
    key(Qt::Key_F7, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return told.filter(QStringLiteral("Build ")).size() > 0; }, 60000));
    qint64 code = 0, data = 0;
    ASSERT_TRUE(sectionSizes(executable(), &code, &data));
    EXPECT_GT(code, 0);
    EXPECT_EQ(told.filter(QStringLiteral("Build ")).last(),
              QStringLiteral("Build complete: %1 bytes code, %2 bytes data").arg(code).arg(data));
}

TEST_F(Road, WithLoadAvoidanceASecondStartDownloadsNothingAndStillStops)
{
    setOption(OptionId::targetEnableLoadAvoidance, QStringLiteral("Yes"));
    toTheBreakpoint();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(logLines(kDownloading), 1);
    key(Qt::Key_F5, Qt::ShiftModifier);
    ASSERT_EQ(window->debugState(), 0);

    key(Qt::Key_F5);
    ASSERT_TRUE(stops());
    EXPECT_EQ(stoppedLine(), addLine);
    EXPECT_EQ(logLines(kDownloading), 0) << "nothing was downloaded";
    keys(window->commands()->ShowRegister1Window->shortcut());
    EXPECT_EQ(registerShown(QStringLiteral("R12")), QStringLiteral("9"));
}

}  // namespace


