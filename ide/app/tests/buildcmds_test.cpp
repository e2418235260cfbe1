// The build commands of the main window on the example solution: the outcome lines and the outputs
// teskbuild makes, a source error counted in the status bar and located, the kinds' nodes and
// dependencies, Stop and a crashed tool with stand-in assemblers, the export script rebuilding what
// the IDE built, the refusals while debugging or building, the build status pane and the progress
// of a long target operation.
#include <QComboBox>
#include <QAbstractButton>
#include <QDirIterator>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "core/settings/environment_settings.h"
#include "ide/actions/guiregistry.h"
#include "ide/actions/varnelaction.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/buildui/buildlog.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/frame/progresslabel.h"
#include "ide/options/smallwidgets.h"
#include "ide/projectui/projectwindow.h"
#include "project/projectsystem.h"
#include "testsupport/guitest.h"
#include "testsupport/xmlfixture.h"

namespace {

using apptest::IdeFixture;

// The files below the directory, sorted; the build's own records of what it ran left out.
QStringList outputsBelow(const QString& directory)
{
    // The leading slash makes this match a file of exactly that name inside some directory:
    // counter/.kelvane-build goes, while a file called x.kelvane-build would stay.
    QStringList out = filesBelow(directory);
    out.removeIf([](const QString& file) { return file.endsWith("/.kelvane-build"); });
    return out;
}

// What a program prints in the directory; its exit status through `status`.
QString run(const QString& directory, const QString& program, const QStringList& arguments, int* status = nullptr)
{
    QProcess p;
    p.setWorkingDirectory(directory);
    // With the channels merged, what the program writes to its error output is in the returned
    // text too, so a failed assertion on the status can print the reason.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    p.waitForFinished(60000);
    // QProcess gives no valid exit code after a crash, so a crash is reported as -1, which fails a
    // caller that expects 0.
    if (status)
        *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAll());
}

QString dumpOf(const QString& file)
{
    // Executables are compared by this text and not byte by byte: two builds count as equal when
    // dumpa describes them alike.
    return run(QFileInfo(file).absolutePath(), QStringLiteral(KV_BINARY_DIR "/bin/dumpa"), {file});
}

// The IDE with the example solution open, its tools those of the build tree (or stand-ins).
class BuildCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The builds write their outputs beside the sources, so they work on a scratch copy and
        // leave the example tree as it is. The copy has to be there before loadSolution opens it.
        copyTree(QStringLiteral(KV_SOURCE_DIR "/examples/solution"), work.path());
        ide = std::make_unique<IdeFixture>([this](EnvironmentSettings* s) {
            // toolRoot() is virtual and is called here rather than in a constructor, so a derived
            // fixture can put its own tools in place of the built ones.
            s->buildToolChainRootDirectory()->setValueText(toolRoot());
        });
        // A failed ASSERT in SetUp keeps googletest from running the test body, so the tests may
        // use window() without checking it first.
        ASSERT_TRUE(ide->built);
        ASSERT_TRUE(window()->loadSolution(path("counter.kvp")));
    }
    void TearDown() override
    {
        // The IDE goes while its solution directory still exists; `work` is removed later, with
        // the fixture itself.
        ide.reset();
        // The environment belongs to the whole process: left set, the variable would reach the
        // tools that later tests start.
        qunsetenv("KV_STANDIN");
    }
    virtual QString toolRoot() const { return QStringLiteral(KV_BINARY_DIR); }

    VarnelWindow* window() const { return ide->window(); }
    Actions* commands() const { return ide->commands(); }
    BuildLog* log() const { return qobject_cast<BuildLog*>(ide->ide.buildLog.data()); }
    ProjectWindow* explorer() const { return window()->projectWindow(); }
    QString path(const QString& name) const { return work.path() + QLatin1Char('/') + name; }
    ProjectElement* project(const QString& name) const
    {
        return ProjectSystem::instance()->root()->projectIndex.value(name);
    }
    QTreeWidget* tree() const { return log()->listView(); }
    // The first top-level row carries the title of the build. On an empty log this is null, so it
    // is for use after a build.
    QTreeWidgetItem* topGroup() const { return tree()->topLevelItem(0); }
    // The builder writes its verdict last, so the last top-level row is the outcome. It needs a
    // log with at least one row.
    QString outcome() const { return tree()->topLevelItem(tree()->topLevelItemCount() - 1)->text(0); }
    // The text of the flat view: every line the tools and the builder wrote.
    QString logText() const
    {
        QStringList out;
        // The iterator goes into children as well, so a line nested below a group is found just
        // like a top-level one.
        QTreeWidgetItemIterator it(tree());
        for (; *it; ++it)
            out << (*it)->text(0);
        return out.join(QLatin1Char('\n'));
    }
    // The cast is unchecked: it relies on the build pane being made as a TextIconLabel.
    TextIconLabel* buildPane() const { return static_cast<TextIconLabel*>(window()->statusPane(VarnelWindow::BuildPane)); }

    // Declared before `ide`, hence destroyed after it, even when TearDown has not reset the
    // pointer.
    QTemporaryDir work;
    std::unique_ptr<IdeFixture> ide;
};

// Builds one copy of the solution through the menu command and another with teskbuild, then
// compares file names and the dump of the executable. A second build in the IDE must then find
// nothing to do.
TEST_F(BuildCommands, BuildSolutionMakesWhatTeskbuildMakesAndIsUpToDateTheSecondTime)
{
    QStringList titles;
    // The title carries its mark just while the build runs, and afterwards it is too late to look.
    // Each row that arrives in the log is a moment inside the build, so the title is sampled
    // there.
    QObject::connect(tree()->model(), &QAbstractItemModel::rowsInserted, window(),
                     [&] { titles << window()->windowTitle(); });
    // The spy has to exist before the command is triggered, or messages sent during the call would
    // be missed.
    QSignalSpy messages(window(), &VarnelWindow::message);
    commands()->BuildBuildSolution->trigger();
    // The solution is saved first, which says so too.
    auto lastMessage = [&] { return messages.isEmpty() ? QString() : messages.last().at(0).toString(); };
    // Waits for a message that begins with "Build " because the first ones may be about saving.
    // The macro runs the event loop while it waits, for at most 30 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(lastMessage().startsWith("Build "), 30000);
    EXPECT_EQ(lastMessage(), "Build complete");
    EXPECT_EQ(outcome(), "Build complete");
    EXPECT_TRUE(topGroup()->text(0).startsWith(QStringLiteral("Build solution \u2014 "))) << topGroup()->text(0).toStdString();
    EXPECT_TRUE(static_cast<BuildLogItem*>(topGroup())->isBold());
    EXPECT_EQ(topGroup()->childCount(), 2);
    EXPECT_TRUE(titles.filter(QStringLiteral(" [building]")).size() > 0) << titles.join('|').toStdString();
    EXPECT_FALSE(window()->windowTitle().contains(QStringLiteral("[building]")));
    EXPECT_EQ(window()->debugState(), 0);
    // The counts come in the order errors, warnings, notes.
    EXPECT_EQ(window()->buildErrorCounts(), (QList<int>{0, 0, 0}));

    // A fresh copy has no outputs of the IDE's build, so teskbuild has to make everything itself.
    QTemporaryDir other;
    copyTree(QStringLiteral(KV_SOURCE_DIR "/examples/solution"), other.path());
    int status = 0;
    const QString out = run(other.path(), QStringLiteral(KV_BINARY_DIR "/bin/teskbuild"),
                            {QStringLiteral("-config"), QStringLiteral("Debug"), QStringLiteral("counter.kvp")}, &status);
    ASSERT_EQ(status, 0) << out.toStdString();
    // filesBelow, unlike outputsBelow, keeps the build records, so these have to be present in
    // both trees as well.
    EXPECT_EQ(filesBelow(path("counter")), filesBelow(other.path() + "/counter"));
    EXPECT_EQ(filesBelow(path("mathlib")), filesBelow(other.path() + "/mathlib"));
    EXPECT_EQ(dumpOf(path("counter/Debug/Counter.kvx")), dumpOf(other.path() + "/counter/Debug/Counter.kvx"));

    // Up to date counts as success: build returns true although no step was needed, and the
    // outcome line tells the two apart.
    EXPECT_TRUE(window()->build(0));
    EXPECT_EQ(outcome(), "Build up to date");
    EXPECT_EQ(lastMessage(), "Build up to date");
}

// Puts an unknown instruction into main.s43 and follows the error from the log to the editor,
// first with the jump made by hand and then with the setting that makes the build jump by itself.
TEST_F(BuildCommands, ASourceErrorFailsCountsOneErrorAndLeadsToItsLine)
{
    const QString main = path("counter/main.s43");
    QByteArray text = apptest::readFile(main);
    const QByteArray after = "        DEC     R5\n";
    const qsizetype at = text.indexOf(after);
    // indexOf gives -1 when the example no longer has this instruction; the test then ends here
    // and does not insert at a wrong place.
    ASSERT_GT(at, 0);
    const int line = int(text.left(at).count('\n')) + 2;
    text.insert(at + after.size(), "        FROB    R5\n");
    apptest::writeFile(main, text);

    struct Case {
        bool findAfterBuild;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.findAfterBuild);
        // The first case leaves main.s43 open. Closing it makes sure that the editor found in the
        // second case was opened by that build.
        window()->windowCloseAllClicked();
        ide->settings->buildFindErrorAfterBuild()->setValue(c.findAfterBuild);
        EXPECT_FALSE(window()->build(0));
        EXPECT_EQ(outcome(), "Build failed");
        EXPECT_EQ(window()->buildErrorCounts(), (QList<int>{1, 0, 0})) << logText().toStdString();
        // A count is shown with a space on either side, and the zero warnings leave their place
        // empty.
        EXPECT_EQ(buildPane()->text(0), " 1 ");
        EXPECT_EQ(buildPane()->text(1), "");
        // A source that does not assemble must leave no object file, or a later build could take
        // it for a finished one.
        EXPECT_FALSE(QFileInfo::exists(path("counter/Debug/main.kvo")));
        // With the setting off, the build leaves the file closed and the Locate Next command opens
        // it. With it on, the editor must be there already.
        if (!c.findAfterBuild) {
            EXPECT_EQ(window()->findEditor(Path(main)), nullptr);
            commands()->EditLocateNext->trigger();
        }
        auto* editor = dynamic_cast<VarnelCodeEdit*>(window()->findEditor(Path(main)));
        ASSERT_NE(editor, nullptr);
        // `line` is one-based as in an error message, while the caret and the line flags count
        // from zero.
        EXPECT_EQ(editor->caretPosition().line, line - 1);
        // The editor marks the line of the error, and only that one.
        for (int i : {line - 2, line - 1, line})
            EXPECT_EQ(bool(editor->document().flags(i) & CodeEdit::DiagnosticFlag), i == line - 1) << i;
        EXPECT_TRUE(window()->statusBar()->currentMessage().contains("FROB")) << window()->statusBar()->currentMessage().toStdString();
    }
}

TEST_F(BuildCommands, EachKindBuildsItsNodeWithOrWithoutDependencies)
{
    struct Case {
        int kind;
        const char* group;  // the title group, or none
        bool mathLib;
        bool counter;
    };
    // Counter depends on MathLib, so triple.kvo tells whether dependencies were built. Kind 23
    // makes Counter alone, while 15 and 7 bring MathLib along. Kind 14 has no title to compare, so
    // just its outputs are checked.
    const Case cases[] = {
        {23, "Build selection only", false, true},
        {15, "Build selection", true, true},
        {7, "Build active project", true, true},
        {0, "Build solution", true, true},
        {14, nullptr, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A failed build opens its error, and the focused editor selects its file in the explorer.
        QCoreApplication::processEvents();
        // Selecting comes after the pending events, since a late focus event could move the
        // selection away from Counter and the selection kinds would then build something else.
        explorer()->selectNode(project("Counter"));
        window()->build(25);  // Clean Selection Only: Counter's outputs go
        window()->build(2);
        // Shows that the clean with kind 2 reached the dependency. With an old triple.kvo left
        // over, the check after the build would say nothing about that build.
        ASSERT_FALSE(QFileInfo::exists(path("mathlib/Debug/triple.kvo")));
        window()->build(c.kind);
        if (c.group) {
            EXPECT_TRUE(topGroup()->text(0).startsWith(QString::fromLatin1(c.group) + " \u2014")) << topGroup()->text(0).toStdString();
        }
        EXPECT_EQ(QFileInfo::exists(path("mathlib/Debug/triple.kvo")), c.mathLib) << logText().toStdString();
        EXPECT_EQ(QFileInfo::exists(path("counter/Debug/main.kvo")), c.counter) << logText().toStdString();
    }
    // 27 and -1 lie just outside the kinds used in these tests, 0 to 26; build answers both with
    // false.
    EXPECT_FALSE(window()->build(27));
    EXPECT_FALSE(window()->build(-1));
}

// Actions are fetched by their ActionId, because a lookup by a shared name could return the wrong
// one of two. What each one leaves behind, a log title or a new document, shows which kind it ran.
TEST_F(BuildCommands, EachCommandRunsItsKindThoughNamesAreShared)
{
    explorer()->selectNode(project("Counter"));
    struct Row {
        ActionId id;
        const char* shows;  // the start of the log's first line, or the document the export opens
    };
    // The order of the rows matters: each export opens a new document with the next number, so the
    // first gives File1.txt and the second File2.txt.
    const Row rows[] = {
        {ActionId::BuildBuildSolution, "Build solution \u2014"},
        {ActionId::BuildRebuildSelection, "Rebuild selection \u2014"},
        {ActionId::ExportBuildSelection, "File1.txt"},
        {ActionId::BuildRebuildSelectionOnly, "Rebuild selection only \u2014"},
        {ActionId::ExportBuildSelectionOnly, "File2.txt"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.shows);
        commands()->action(r.id)->activate();
        const QString shows = QString::fromUtf8(r.shows);
        // An export opens its script in an editor, so the active document's name is checked and
        // not the log's title.
        if (shows.startsWith("File")) {
            EXPECT_EQ(QFileInfo(window()->activeEdit()->fileName().nativePath()).fileName(), shows);
        } else {
            EXPECT_TRUE(topGroup()->text(0).startsWith(shows)) << topGroup()->text(0).toStdString();
        }
    }
    // The base window has no target: both commands are disabled, and their slots build and start
    // nothing.
    for (auto [id, slot] : {std::pair{ActionId::BuildAndDebug, &VarnelWindow::buildAndDebug},
                            std::pair{ActionId::BuildAndRun, &VarnelWindow::buildAndRun}}) {
        EXPECT_FALSE(commands()->action(id)->isEnabled());
        // Both slots give the same title. Emptying it first keeps the second pass from succeeding
        // on the title that the first one left.
        topGroup()->setText(0, QString());
        (window()->*slot)();
        // Called directly, the slot still builds the active project; with no target to go on to,
        // the activity state is back at 0.
        EXPECT_TRUE(topGroup()->text(0).startsWith(QStringLiteral("Build active project \u2014")));
        EXPECT_EQ(window()->debugState(), 0);
    }
}

// Records what a build makes, cleans it away, and lets the exported shell script make it again.
// The file list and the dump must then be the same as before.
TEST_F(BuildCommands, TheExportRebuildsAfterACleanWhatTheIdeBuilt)
{
    ASSERT_TRUE(window()->build(0));
    const QStringList built = outputsBelow(work.path());
    const QString dump = dumpOf(path("counter/Debug/Counter.kvx"));
    window()->build(2);
    EXPECT_FALSE(QFileInfo::exists(path("counter/Debug/Counter.kvx")));
    EXPECT_EQ(window()->debugState(), 0);

    explorer()->selectNode(project("Counter"));
    // Kind 26 exports the build of the selected node: the script is not run but opened as a new
    // document, which becomes the active editor.
    window()->build(26);
    auto* script = dynamic_cast<CodeEdit*>(window()->activeEdit());
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(QFileInfo(script->fileName().nativePath()).fileName(), "File1.txt");
    const QString text = script->text();
    EXPECT_TRUE(text.contains("lenko")) << text.toStdString();
    const QString file = ide->scratchPath("export.sh");
    apptest::writeFile(file, text.toUtf8());
    int status = -1;
    // With -n the shell parses the script without running it, so a quoting mistake shows up as a
    // syntax error before any tool has started.
    const QString syntax = run(work.path(), "sh", {"-n", file}, &status);
    EXPECT_EQ(status, 0) << syntax.toStdString();
    const QString out = run(work.path(), "sh", {file}, &status);
    ASSERT_EQ(status, 0) << out.toStdString();
    // The build's own records are left out of both lists, since a script that calls the tools
    // directly need not write them.
    EXPECT_EQ(outputsBelow(work.path()), built);
    EXPECT_EQ(dumpOf(path("counter/Debug/Counter.kvx")), dump);
}

TEST_F(BuildCommands, TheSessionPropertiesSetTheProjectAndKeepTheConfigurationItHas)
{
    struct Case {
        const char* configuration;
        const char* project;
        const char* becomes;
    };
    // Each row starts from the state the one before it left. "Missing" names no configuration, so
    // Debug, in force since the second row, stays. The second row shows that a new configuration
    // is taken even when the project does not change.
    const Case cases[] = {
        {"Release", "MathLib", "Release"},
        {"Debug", "MathLib", "Debug"},  // the project already active
        {"Missing", "Counter", "Debug"},
        {"Release", "Counter", "Release"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project);
        window()->setProperty("buildConfiguration", QString::fromLatin1(c.configuration));
        // Only written down until the project comes.
        EXPECT_NE(window()->property("buildConfiguration").toString(), "Missing");
        // The configuration is set first and takes effect with the project, so a session has to
        // restore the two properties in this order.
        window()->setProperty("activeProject", QString::fromLatin1(c.project));
        EXPECT_EQ(window()->property("activeProject").toString(), c.project);
        EXPECT_EQ(window()->property("buildConfiguration").toString(), c.becomes);
        EXPECT_EQ(explorer()->activeProjectName(), c.project);
        auto* combo = window()->findChild<QComboBox*>("BuildConfigurationComboBox");
        ASSERT_NE(combo, nullptr);
        // The box still has two entries: an unknown name is not added to it, and a change of
        // project does not pile up duplicates.
        EXPECT_EQ(combo->count(), 2);
    }
}

TEST_F(BuildCommands, NoBuildWhileDebuggingOrWhenTheSolutionCannotBeSaved)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* box;  // caption and the start of the text
        std::function<void()> restore;
    };
    // The order counts: the second case replaces the solution file with a directory and has
    // nothing to restore it with, so it has to come last.
    const Case cases[] = {
        {"debugging", [this] { window()->setDebugState(3); }, "Build: Cannot build while debugging",
         [this] { window()->setDebugState(0); }},
        // A directory where the solution file goes: saving it fails, and the user cancels.
        {"unsaved",
         [this] {
             QFile::remove(path("counter.kvp"));
             // The subdirectory keeps counter.kvp from being an empty directory, so the save can
             // neither open that path as a file nor simply put a new file in its place.
             QDir().mkpath(path("counter.kvp/x"));
             ProjectSystem::instance()->root()->modified = true;
         },
         "Cannot save solution: Cannot open ", [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        QString said;
        // The answer has to be arranged before the build starts, because the modal box holds
        // build() until it is closed.
        guitest::whenModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            said = box ? box->windowTitle() + ": " + box->text() : QString();
            if (box && box->escapeButton())
                box->escapeButton()->click();
            else
                w->close();
        });
        // A marker as the last row: a build that got going would clear it or write its own outcome
        // below it.
        log()->addMessage("kept", 0);
        EXPECT_FALSE(window()->build(0));
        EXPECT_TRUE(said.startsWith(QString::fromLatin1(c.box))) << said.toStdString();
        EXPECT_EQ(outcome(), "kept");
        EXPECT_FALSE(QFileInfo::exists(path("counter/Debug/Counter.kvx")));
        // A refused build leaves the state as it found it, 3 while debugging and 0 otherwise. The
        // std::string makes this a comparison of text and not of pointers.
        EXPECT_EQ(window()->debugState(), c.name == std::string("debugging") ? 3 : 0);
        c.restore();
    }
}

// The assembler is a stand-in whose behaviour KV_STANDIN chooses.
class StandInBuildCommands : public BuildCommands {
protected:
    void SetUp() override
    {
        writeStandInAssembler(tools.path() + "/bin");
        BuildCommands::SetUp();
    }
    QString toolRoot() const override { return tools.path(); }
    QTemporaryDir tools;
};

TEST_F(StandInBuildCommands, AStoppedOrCrashedToolFailsTheBuildAndLeavesNoPartialOutput)
{
    struct Case {
        const char* standIn;
        bool stop;
        const char* outcome;
    };
    // The sleeping tool has to be stopped from outside, while the crashing one ends by itself. The
    // log tells these apart as terminated and failed.
    const Case cases[] = {{"sleep", true, "Build terminated"}, {"crash", false, "Build failed"}};
    const QString object = path("mathlib/Debug/triple.kvo");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.standIn);
        // The tools inherit the environment of this process, so the variable reaches the assembler
        // without any change to the build.
        qputenv("KV_STANDIN", c.standIn);
        QString refusal;
        if (c.stop) {
            // While it runs the window refuses to close, and Stop is the one build command.
            QTimer::singleShot(300, window(), [&] {
                // canExit shows a modal box and does not return until it is closed, so the handler
                // that reads and closes it is set up first. The build goes on until cancelBuild.
                guitest::whenModal([&](QWidget* w) {
                    refusal = qobject_cast<QMessageBox*>(w) ? qobject_cast<QMessageBox*>(w)->text() : QString();
                    w->close();
                });
                EXPECT_FALSE(window()->canExit("Exit"));
                EXPECT_TRUE(window()->windowTitle().endsWith(" [building]"));
                window()->cancelBuild();
            });
        }
        QElapsedTimer took;
        took.start();
        EXPECT_FALSE(window()->build(0));
        // A generous limit that still catches a build that hangs after Stop or after the crash.
        EXPECT_LT(took.elapsed(), 10000);
        EXPECT_EQ(outcome(), c.outcome);
        EXPECT_FALSE(QFileInfo::exists(object));
        EXPECT_EQ(window()->debugState(), 0);
        if (c.stop) {
            EXPECT_EQ(refusal, "You cannot exit/close while build is still in progress");
        }
        // The next build runs the tool again: nothing it left passes for built.
        qputenv("KV_STANDIN", "crash");
        EXPECT_FALSE(window()->build(0));
        EXPECT_EQ(outcome(), "Build failed");
    }
}

TEST(BuildTexts, ElapsedTimesAndRates)
{
    // Below 1000 the milliseconds are shown whole, above that seconds with one decimal, halves
    // rounded up: 1249 gives 1.2 and 1250 gives 1.3. There is no change to minutes, so 59960
    // becomes 60.0 s.
    const std::pair<int, const char*> elapsed[] = {
        {0, "0 ms"}, {999, "999 ms"}, {1000, "1.0 s"}, {1234, "1.2 s"}, {1250, "1.3 s"}, {1249, "1.2 s"}, {59960, "60.0 s"}};
    for (const auto& [ms, text] : elapsed)
        EXPECT_EQ(VarnelWindow::formatElapsed(ms), text) << ms;
    struct Rate {
        int steps;
        int ms;
        const char* text;
    };
    // The rate is steps times 1000 divided by the milliseconds, cut to a whole number: 3 steps in
    // 2000 ms are 1.5, shown as 1. Zero elapsed time gives 0 instead of a division by zero.
    const Rate rates[] = {{2048, 1000, "2,048 bytes/sec"}, {2048, 0, "0 bytes/sec"}, {3, 2000, "1 bytes/sec"},
                          {1000000, 500, "2,000,000 bytes/sec"}, {512, 1, "512,000 bytes/sec"}};
    for (const Rate& r : rates)
        EXPECT_EQ(VarnelWindow::formatRate(r.steps, r.ms, "bytes"), r.text) << r.steps << " " << r.ms;
}

TEST(BuildStatusPane, ShowsTheCountsWithTheirIcons)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    auto* pane = static_cast<TextIconLabel*>(ide.window()->statusPane(VarnelWindow::BuildPane));
    struct Case {
        int state;
        int errors, warnings, notes;
        const char* texts[3];
    };
    // A zero count is blank, except that errors show their 0 when there are warnings beside them:
    // 0, 3, 0 gives " 0 ", " 3 " and nothing. While building, the first place holds the word
    // instead.
    const Case cases[] = {
        {0, 2, 3, 4, {" 2 ", " 3 ", " 4 "}},
        {0, 0, 3, 0, {" 0 ", " 3 ", ""}},
        {0, 5, 0, 0, {" 5 ", "", ""}},
        {0, 0, 0, 1, {"", "", " 1 "}},
        {1, 0, 0, 0, {" Building ", "", ""}},
        {0, 0, 0, 0, {"", "", ""}},
    };
    for (const Case& c : cases) {
        // The trace number has the three counts as its digits, so 2, 3, 4 reads 234.
        SCOPED_TRACE(c.errors * 100 + c.warnings * 10 + c.notes);
        ide.window()->setDebugState(c.state);
        ide.window()->setBuildErrorCounts(c.errors, c.warnings, c.notes);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(pane->text(i), c.texts[i]) << i;
        EXPECT_EQ(ide.window()->buildErrorCounts(), (QList<int>{c.errors, c.warnings, c.notes}));
    }
    ide.window()->setDebugState(0);
}

TEST(BuildProgress, ShowsTheRemainingTimeAndLogsTheOperation)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    VarnelWindow* w = ide.window();
    // Looked up anew each time, because the label goes away when the operation ends and a kept
    // pointer would outlive it.
    auto label = [w] { return w->statusBar()->findChild<ProgressLabel*>(); };
    w->displayProgress(0, 2048, "Downloading", "bytes");
    ASSERT_NE(label(), nullptr);
    EXPECT_EQ(label()->text(), "Downloading");
    EXPECT_EQ(label()->totalSteps(), 2048);
    // Long enough for the refresh period to pass, so that the next report is drawn and has some
    // elapsed time to estimate from.
    QTest::qWait(120);
    // A total of 0 and null texts mean that the running operation goes on: its total, name and
    // unit stay as the first call gave them.
    w->displayProgress(1024, 0, nullptr, nullptr);
    ASSERT_NE(label(), nullptr);
    EXPECT_EQ(label()->progress(), 1024);
    EXPECT_TRUE(label()->text().startsWith(QStringLiteral("Downloading \u2014 "))) << label()->text().toStdString();
    EXPECT_TRUE(label()->text().contains(" remaining at ")) << label()->text().toStdString();
    EXPECT_TRUE(label()->text().endsWith(" bytes/sec")) << label()->text().toStdString();
    // A report that follows at once waits for the next refresh: neither bar nor text moves.
    const QString drawn = label()->text();
    w->displayProgress(1536, 0, nullptr, nullptr);
    EXPECT_EQ(label()->progress(), 1024);
    EXPECT_EQ(label()->text(), drawn);
    // Reaching the total ends the operation at once, without waiting for a refresh: the label goes
    // and the summary is written to the target log.
    w->displayProgress(2048, 0, nullptr, nullptr);
    EXPECT_EQ(label(), nullptr);
    auto* target = qobject_cast<BuildLog*>(w->targetLog());
    ASSERT_NE(target, nullptr);
    QTreeWidget* view = target->listView();
    ASSERT_GT(view->topLevelItemCount(), 0);
    const QString done = view->topLevelItem(view->topLevelItemCount() - 1)->text(0);
    EXPECT_TRUE(done.startsWith(QStringLiteral("Downloading completed in "))) << done.toStdString();
    EXPECT_TRUE(done.contains(QStringLiteral(" \u2014 "))) << done.toStdString();

    // Without a unit, no estimate: the text stays the operation's.
    w->displayProgress(0, 10, "Erasing", "");
    QTest::qWait(20);
    w->displayProgress(5, 0, nullptr, nullptr);
    ASSERT_NE(label(), nullptr);
    EXPECT_EQ(label()->text(), "Erasing");
    // A negative step count ends the operation before its total is reached and takes the label
    // away.
    w->displayProgress(-1, 0, nullptr, nullptr);
    EXPECT_EQ(label(), nullptr);
}

TEST(BuildProgress, RunsTheEventLoopOnlyOnceARefreshPeriodHasPassed)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    VarnelWindow* w = ide.window();
    int delivered = 0;
    // The callback runs when the event loop does, so `delivered` shows whether displayProgress
    // processed events.
    auto post = [&delivered] { QTimer::singleShot(0, [&delivered] { ++delivered; }); };
    // An operation over within a blink never stops for the event loop, however often it reports.
    post();
    w->displayProgress(0, 100, "Downloading", "bytes");
    // The report of 100 reaches the total and ends this operation. The posted callback is still
    // waiting then, and the second operation is to deliver it.
    for (int i = 1; i <= 100; ++i)
        w->displayProgress(i, 0, nullptr, nullptr);
    EXPECT_EQ(delivered, 0);
    // A longer one keeps the window painting: once per period, at the first report after it.
    w->displayProgress(0, 100, "Downloading", "bytes");
    // This sleep does not run the event loop, as QTest::qWait would, so the callback is left for
    // the next report to deliver.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    w->displayProgress(40, 0, nullptr, nullptr);
    EXPECT_EQ(delivered, 1);
    post();
    // Comes right after a refresh, so the new callback has to keep waiting and the count stays at
    // 1.
    w->displayProgress(41, 0, nullptr, nullptr);
    EXPECT_EQ(delivered, 1);
    w->displayProgress(100, 0, nullptr, nullptr);
}

}  // namespace
