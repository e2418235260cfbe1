// The product window's first hour, offscreen where a key does not reach: a project made from the
// installation's templates (through File > New > Project and its "Project Setup" wizard, and by
// a solution file's template name), a file added to it whose line information names it as the
// assembler was given it, a breakpoint there that binds whichever way the file was opened and one
// that cannot bind saying why, and every debug command's enabling checked against the table of
// the debug states in each state, reached by the keys.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWizard>

#include <functional>

#include <gtest/gtest.h>

#include "buildsystem/buildsystem.h"
#include "core/settings/environment_settings.h"
#include "debugger/symbolicdebugger.h"
#include "ide/actions/actions.h"
#include "ide/app/appoption.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/debugui/breakpointitems.h"
#include "ide/debugui/breakpointwindow.h"
#include "ide/debugui/watchwindow.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/frame/panes/consolewidget.h"
#include "ide/kelvane/msp430kelvanewindow.h"
#include "ide/kelvane/testsupport/roadprogram.h"
#include "ide/kelvane/testsupport/simulatorconnection.h"
#include "ide/kelvane/testsupport/stoppedprogram.h"
#include "ide/projectui/newdomprojecttemplate.h"
#include "ide/projectui/newprojectdialog.h"
#include "ide/projectui/projectitem.h"
#include "ide/projectui/projectwindow.h"
#include "project/projectelement.h"
#include "project/projectsystem.h"
#include "testsupport/guiapp.h"

namespace {

using apptest::IdeFixture;

// The command of that internal name; null when the table has none.
QAction* command(Actions* table, const QString& name)
{
    for (int i = 0; i < int(ActionId::Count); ++i)
        if (QLatin1String(Actions::name(ActionId(i))) == name)
            return table->action(ActionId(i));
    return nullptr;
}

class FirstHour : public ::testing::Test {
protected:
    void SetUp() override
    {
        ide = std::make_unique<IdeFixture>(
            [](EnvironmentSettings* s) {
                // The tools are the build tree's; what the test writes into an open file comes back
                // into its editor without a question.
                s->buildToolChainRootDirectory()->setValueText(QStringLiteral(KV_BINARY_DIR));
                s->textEditorConfirmModifiedFileReload()->setValueText(QStringLiteral("No"));
            },
            QStringList{}, [this] { return window = new MSP430KelvaneWindow; });
        ASSERT_TRUE(ide->built);
        // The dialog reads the templates of the fixture's installation, as the program reads its own.
        NewProjectDialog::setTargetsDirectory(ide->installation.targets());
    }
    void TearDown() override
    {
        kelvanetest::endSessionAndDisconnect(window);
        NewDomProjectTemplate::setWizardRunner({});
        NewProjectDialog::setTargetsDirectory(QString());
    }

    // File > New > Project as the user answers it: the template the dialog selects first, named
    // and placed, the wizard finished as it comes. What the dialog and the wizard offered.
    struct Offered {
        QStringList templates;
        QString selected, description;
        QStringList pages;
    };
    Offered newProject(const QString& name)
    {
        Offered seen;
        NewDomProjectTemplate::setWizardRunner([&seen](QWizard& wizard) {
            for (int id : wizard.pageIds())
                if (!wizard.page(id)->title().isEmpty())
                    seen.pages << wizard.page(id)->title();
            return int(QDialog::Accepted);
        });
        guitest::whenModal([&](QWidget* w) {
            auto* dialog = qobject_cast<NewProjectDialog*>(w);
            if (!dialog)
                return;
            for (const NewProjectTemplate* t : dialog->templateList())
                seen.templates << t->group() + QLatin1Char(':') + t->name();
            if (NewProjectTemplate* t = dialog->currentTemplate()) {
                seen.selected = t->name();
                seen.description = t->description();
            }
            // Typed, as the user types them: a field set otherwise takes the dialog's suggestion.
            for (const auto& [edit, text] : {std::pair{dialog->nameEdit(), name}, std::pair{dialog->locationEdit(), dir.path()}}) {
                edit->selectAll();
                QTest::keyClicks(edit, text);
            }
            dialog->okButton()->click();
        });
        window->newProject();
        return seen;
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    ProjectWindow* explorer() const { return window->projectWindow(); }
    // The project of the templates' starter program calling the road's file, added as Add New File adds it.
    void makeRoadProject(bool broken = false)
    {
        newProject(QStringLiteral("Road"));
        apptest::writeFile(path(QStringLiteral("main.s43")),
                           kelvanetest::mainWithCall(QString::fromUtf8(apptest::readFile(path("main.s43")))).toUtf8());
        apptest::writeFile(path(QStringLiteral("sum8.s43")),
                           kelvanetest::sum8Lines(broken).join(QLatin1Char('\n')).toUtf8() + '\n');
        ASSERT_NE(explorer()->addFileItem(explorer()->activeProjectItem(), path(QStringLiteral("sum8.s43"))), nullptr);
    }
    void key(int code, Qt::KeyboardModifiers modifiers = {})
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key(code), modifiers);
    }
    VarnelCodeEdit* openAt(const QString& file, int line)
    {
        auto* editor = dynamic_cast<VarnelCodeEdit*>(window->openFile(Path(file)));
        if (editor) {
            window->activateEditor(editor);
            editor->setFocus();
            editor->setCursorPosition({line - 1, 0});
        }
        return editor;
    }
    int editorsOf(const QString& file) const
    {
        int n = 0;
        for (VarnelCodeEdit* e : window->codeEditors())
            n += e->fileName() == Path(file);
        return n;
    }

    QTemporaryDir dir;
    std::unique_ptr<IdeFixture> ide;
    MSP430KelvaneWindow* window = nullptr;
};

TEST_F(FirstHour, NewProjectOffersTheShippedTemplatesAndItsExecutableBuildsInDebugAndRelease)
{
    const Offered seen = newProject(QStringLiteral("Road"));
    for (const char* t : {"(Other Projects):Executable", "(Other Projects):C Executable", "(Other Projects):Library",
                          "(Other Projects):Empty Solution", "(Other Projects):Staging", "(Other Projects):Combining"})
        EXPECT_TRUE(seen.templates.contains(QLatin1String(t))) << t << "\n" << seen.templates.join('\n').toStdString();
    EXPECT_EQ(seen.selected, QStringLiteral("Executable"));
    EXPECT_TRUE(seen.description.contains(QLatin1String("assembly"))) << seen.description.toStdString();
    EXPECT_EQ(seen.pages, (QStringList{"Choose common project settings", "Select files to add to project",
                                       "Select configurations to add to project"}));

    ProjectSystem* projects = ProjectSystem::instance();
    ProjectElement* project = projects->findProject(projects->root(), QStringLiteral("Road"));
    ASSERT_NE(project, nullptr);
    for (const char* configuration : {"Debug", "Release"})
        EXPECT_NE(ProjectSystem::findConfiguration(projects->root(), QLatin1String(configuration)), nullptr)
            << configuration;
    // The processor of the group's choice, with its memory map from the installation.
    const ProjectElement* common = project->configuration(QStringLiteral("Common"));
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common->property(QStringLiteral("Target")), QStringLiteral("MSP430F449"));
    EXPECT_EQ(common->property(QStringLiteral("linker_memory_map_file")), QStringLiteral("$(VarnelDir)/targets/MSP430F449.xml"));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("main.s43"))));
    EXPECT_EQ(window->buildConfiguration(), QStringLiteral("Debug"));

    for (const char* configuration : {"Debug", "Release"}) {
        window->setBuildConfiguration(QLatin1String(configuration));
        EXPECT_TRUE(window->build(7)) << configuration;
        EXPECT_TRUE(QFileInfo::exists(path(QLatin1String(configuration) + QStringLiteral("/Road.kvx")))) << configuration;
    }
}

// A solution file may name the templates instead of describing its projects; each of the three
// completes its project on opening.
TEST_F(FirstHour, ASolutionFileNamesTheShippedTemplates)
{
    apptest::writeFile(path(QStringLiteral("named.kvp")),
                       "<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"Named\" version=\"1\">\n"
                       " <project Name=\"Asm\" template_name=\"MSP430_ASM_EXECUTABLE\"/>\n"
                       " <project Name=\"C\" template_name=\"MSP430_C_EXECUTABLE\"/>\n"
                       " <project Name=\"Lib\" template_name=\"MSP430_LIBRARY\"/>\n</solution>\n");
    ASSERT_TRUE(window->loadSolution(path(QStringLiteral("named.kvp"))));
    ProjectSystem* projects = ProjectSystem::instance();
    const struct {
        const char* project;
        const char* type;
    } cases[] = {{"Asm", "Executable"}, {"C", "Executable"}, {"Lib", "Library"}};
    for (const auto& c : cases) {
        ProjectElement* p = projects->findProject(projects->root(), QLatin1String(c.project));
        ASSERT_NE(p, nullptr) << c.project;
        const ProjectElement* common = p->configuration(QStringLiteral("Common"));
        ASSERT_NE(common, nullptr) << c.project;
        EXPECT_EQ(common->property(QStringLiteral("project_type")), QLatin1String(c.type)) << c.project;
        EXPECT_EQ(common->property(QStringLiteral("Target")), QStringLiteral("MSP430F449")) << c.project;
    }
    const ProjectElement* debug = ProjectSystem::findConfiguration(projects->root(), QStringLiteral("Debug"));
    const ProjectElement* release = ProjectSystem::findConfiguration(projects->root(), QStringLiteral("Release"));
    ASSERT_TRUE(debug && release);
    EXPECT_EQ(debug->property(QStringLiteral("build_debug_information")), QStringLiteral("Yes"));
    EXPECT_EQ(release->property(QStringLiteral("build_debug_information")), QStringLiteral("No"));
}

TEST_F(FirstHour, ABreakpointInTheAddedFileBindsAndOneThatCannotSaysWhy)
{
    makeRoadProject();
    // Connected first: the simulator's data are the build tree's, and so the build's.
    ASSERT_NE(kelvanetest::connectSimulator(QStringLiteral(KV_BINARY_DIR)), nullptr);
    ASSERT_TRUE(window->build(7));
    const QString sum8 = path(QStringLiteral("sum8.s43"));
    const QString other = path(QStringLiteral("other.s43"));
    apptest::writeFile(other, "; built into nothing\n");
    BreakpointWindow* breakpoints = BreakpointWindow::instance();
    breakpoints->setBreakpoint(Path(other), 1, 0, 2);
    VarnelCodeEdit* editor = openAt(sum8, kelvanetest::kSum8AddLine);
    ASSERT_NE(editor, nullptr);
    key(Qt::Key_F9);
    ASSERT_EQ(breakpoints->breakpoints().size(), 2);

    key(Qt::Key_F5);
    ASSERT_TRUE(kelvanetest::stops(window));
    // The assembler names the file as the build gave it; the editor by its whole path.
    EXPECT_TRUE(window->debugger()->sourceFiles().contains(QStringLiteral("sum8.s43")))
        << window->debugger()->sourceFiles().join(' ').toStdString();
    EXPECT_EQ(kelvanetest::stoppedLine(window), kelvanetest::kSum8AddLine);
    EXPECT_EQ(editorsOf(sum8), 1) << "the stop shows the open editor, not a second one";
    EXPECT_EQ(window->activeDocumentWindow(), editor);
    EXPECT_EQ(editor->highlightedLine(), kelvanetest::kSum8AddLine - 1);

    // The one of no program's file is not set, and says why in its tip and the debug messages.
    BreakpointListItem* unbound = breakpoints->findBreakpoint(Path(other), 1, 0);
    ASSERT_NE(unbound, nullptr);
    EXPECT_EQ(unbound->state(), 4);
    EXPECT_TRUE(unbound->toolTip(0).contains(QStringLiteral("No line information for ") + other))
        << unbound->toolTip(0).toStdString();
    ConsoleWidget* messages = window->debugMessages();
    ASSERT_NE(messages, nullptr);
    QString said;
    for (int i = 0; i < messages->lineCount(); ++i)
        said += messages->line(i) + QLatin1Char('\n');
    EXPECT_TRUE(said.contains(QStringLiteral("Breakpoint at other.s43, line 1 not set: No line information for ")))
        << said.toStdString();

    // F9 on the stopped line takes the breakpoint away and puts it back: never a second.
    editor->setCursorPosition({kelvanetest::kSum8AddLine - 1, 0});
    key(Qt::Key_F9);
    EXPECT_EQ(breakpoints->findBreakpoint(Path(sum8), kelvanetest::kSum8AddLine, 0), nullptr);
    key(Qt::Key_F9);
    EXPECT_NE(breakpoints->findBreakpoint(Path(sum8), kelvanetest::kSum8AddLine, 0), nullptr);
    EXPECT_EQ(breakpoints->breakpoints().size(), 2);

    // The next pass: the breakpoint holds.
    key(Qt::Key_F5);
    ASSERT_TRUE(kelvanetest::stops(window));
    EXPECT_EQ(kelvanetest::stoppedLine(window), kelvanetest::kSum8AddLine);
}

// A watch typed into the watch window's entry row: the label reserves one word, so the watch is
// that one-word array at the label's address, its element the value.
TEST_F(FirstHour, AWatchTypedIntoTheEntryRowShowsTheLabelsWord)
{
    makeRoadProject();
    ASSERT_NE(kelvanetest::connectSimulator(QStringLiteral(KV_BINARY_DIR)), nullptr);
    ASSERT_TRUE(window->build(7));
    VarnelCodeEdit* editor = openAt(path(QStringLiteral("sum8.s43")), kelvanetest::kSum8AddLine);
    ASSERT_NE(editor, nullptr);
    key(Qt::Key_F9);
    key(Qt::Key_F5);
    ASSERT_TRUE(kelvanetest::stops(window));
    key(Qt::Key_F10);  // the first ADD: SUM is 1
    ASSERT_TRUE(kelvanetest::stops(window));

    window->commands()->ShowWatch1Window->trigger();
    auto* watch = qobject_cast<WatchWindow*>(GuiRegistry::find(QStringLiteral("Watch1Window")));
    ASSERT_NE(watch, nullptr);
    WatchVariableView* view = watch->view();
    ASSERT_EQ(view->topLevelItemCount(), 1);
    QTreeWidgetItem* entry = view->topLevelItem(0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(entry).topLeft() + QPoint(20, 4));
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(field, nullptr) << "no in-place editor in the entry row";
    QTest::keyClicks(field, QStringLiteral("SUM"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->topLevelItemCount() == 2; }, 3000));
    QTreeWidgetItem* sum = view->topLevelItem(0);
    EXPECT_EQ(sum->text(0), QStringLiteral("SUM"));
    EXPECT_TRUE(view->topLevelItem(1)->text(0).isEmpty()) << "a new entry row below";
    // Collapsed it shows where the label is; opened, the word there.
    EXPECT_TRUE(sum->text(1).startsWith(QStringLiteral("@0x"))) << sum->text(1).toStdString();
    sum->setExpanded(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sum->childCount() == 1; }, 3000)) << sum->childCount();
    EXPECT_EQ(sum->child(0)->text(0), QStringLiteral("[0]"));
    EXPECT_EQ(sum->child(0)->text(1), QStringLiteral("0x0001"));  // the watches show hexadecimal at first
    key(Qt::Key_F5);
    ASSERT_TRUE(kelvanetest::stops(window));
    key(Qt::Key_F10);
    ASSERT_TRUE(kelvanetest::stops(window));
    EXPECT_EQ(sum->child(0)->text(1), QStringLiteral("0x0003")) << "1 + 2 after the second pass";
}

// ---- The debug commands' table

// What the commands' enabling is read from, as the window knows it at the moment.
struct Facts {
    int state;
    bool open, connected, selectedTarget, stepping;
    bool load, debug, run, verify, attach, memory;
    bool activeExecutable, selectedExecutable;
    int frames, frame;
};

// The table of the debug states: every command with the condition of its enabling.
QMap<QString, bool> expectedEnabling(const Facts& f)
{
    const bool idle = f.state == 0, stopped = f.state == 3, busy = f.state == 2 || f.state == 3;
    const bool canStart = f.open && idle && (f.connected || f.selectedTarget) && f.load && f.debug;
    const bool canExecute = f.open && idle && f.connected && f.load && f.run;
    const bool canVerify = f.open && idle && f.connected && f.verify;
    const bool canAttach = f.open && idle && f.connected && f.attach;
    const bool stoppedFree = stopped && !f.stepping;
    return {
        {"BuildAndDebug", canStart && f.activeExecutable},
        {"DebugStartActive", canStart && f.activeExecutable},
        {"DebugResetActive", canStart && f.activeExecutable},
        {"BuildAndRun", canExecute && f.activeExecutable},
        {"DebugExecuteActive", canExecute && f.activeExecutable},
        {"DebugAttachActive", canAttach && f.activeExecutable},
        {"DebugVerifyActive", canVerify && f.activeExecutable},
        {"DebugStart", canStart && f.selectedExecutable},
        {"DebugReset", canStart && f.selectedExecutable},
        {"DebugExecute", canExecute && f.selectedExecutable},
        {"DebugAttach", canAttach && f.selectedExecutable},
        {"DebugVerify", canVerify && f.selectedExecutable},
        {"DebugGo", stopped && f.connected && !f.stepping},
        {"DebugStop", busy},
        {"DebugBreak", f.state == 2 || (stopped && f.stepping)},
        {"DebugAutoStep", busy},
        {"DebugStepInto", stoppedFree && f.frames != 0},
        {"DebugStepOver", stoppedFree && f.frames != 0},
        {"DebugShowNextStatement", stoppedFree && f.frames != 0},
        {"DebugStepOut", stoppedFree && f.frames > 1},
        {"DebugRunToCursor", stoppedFree},
        {"DebugRestart", stoppedFree},
        {"DebugSetNextStatement", stoppedFree},
        {"DebugFrameUp", stoppedFree && f.frame != -1 && f.frame + 1 < f.frames},
        {"DebugFrameDown", stoppedFree && f.frame != -1 && f.frame > 0},
        {"DebugLocate", busy && !f.stepping},
        {"DebugQuickWatch", busy && !f.stepping},
        {"DebugLocateMemory", f.connected && f.memory},
        {"DebugLocateDisassembly", f.connected && f.memory},
        {"DebugSetToZero", busy},
        {"DebugSetToOne", busy},
        {"DebugIncrement", busy},
        {"DebugDecrement", busy},
        {"DebugInvert", busy},
        {"DebugNegate", busy},
        // The build commands: allowed exactly when a solution is open and nothing builds.
        {"BuildBuildSolution", f.open && f.state != 1},
        {"BuildBuildSelectionOnly", f.open && f.state != 1},
        {"ExportBuildSelectionOnly", f.open && f.state != 1},
        {"ProjectConfigurations", f.open && f.state != 1},
        {"BuildCancelBuild", f.open && f.state == 1},
    };
}

class DebugTable : public FirstHour {
protected:
    Facts facts() const
    {
        BuildSystem* builds = BuildSystem::instance();
        const QString configuration = window->buildConfiguration();
        auto executable = [&](ProjectElement* e) { return e && builds && builds->isExecutable(e, configuration); };
        SymbolicDebuggerInterface* d = window->debugger();
        const bool stopped = window->debugState() == 3;
        return {window->debugState(),
                ProjectSystem::instance()->root() != nullptr,
                window->isTargetConnected(),
                window->hasAutoConnectTarget(),
                window->isAutoStepping(),
                window->targetCanLoad(),
                window->targetCanDebug(),
                window->targetCanRun(),
                window->targetCanVerify(),
                window->targetCanAttach(),
                window->targetCanAccessMemory(),
                executable(window->activeProjectElement()),
                executable(window->projectWindow()->currentElement()),
                stopped && d ? d->frameCount() : 0,
                stopped ? window->selectedFrameIndex() : 0};
    }
    // The commands' enabling against the table, and the Debug menu's and tool bar's entries with
    // them; a list of the differences, empty when none.
    QStringList differences() const
    {
        const QMap<QString, bool> expected = expectedEnabling(facts());
        QStringList out;
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            QAction* a = command(window->commands(), it.key());
            if (!a)
                out << it.key() + QStringLiteral(" missing");
            else if (a->isEnabled() != it.value())
                out << it.key() + (it.value() ? QStringLiteral(" off") : QStringLiteral(" on"));
        }
        QMenu* debugMenu = nullptr;
        for (QAction* m : window->menuBar()->actions())
            if (m->text().remove(QLatin1Char('&')).trimmed() == QLatin1String("Debug"))
                debugMenu = m->menu();
        if (!debugMenu)
            return out << QStringLiteral("no Debug menu");
        for (QAction* a : debugMenu->actions())
            if (expected.contains(a->objectName()) && a->isEnabled() != expected.value(a->objectName()))
                out << QStringLiteral("menu ") + a->objectName();
        // The Debug tool bar is the debug workspace's: made when that workspace first shows.
        QToolBar* debugBar = toolBar(QStringLiteral("Debug"));
        if (!debugBar && window->debugState() >= 2)
            out << QStringLiteral("no Debug tool bar");
        for (QAction* a : debugBar ? debugBar->actions() : QList<QAction*>())
            if (auto* button = qobject_cast<QToolButton*>(debugBar->widgetForAction(a));
                button && expected.contains(a->objectName()) && button->isEnabled() != expected.value(a->objectName()))
                out << QStringLiteral("tool bar ") + a->objectName();
        // F5 is on the command that can act.
        const QAction* go = window->commands()->DebugGo;
        const QAction* start = window->commands()->DebugStartActive;
        const QAction* f5 = go->isEnabled() || !start->isEnabled() ? go : start;
        if (f5->shortcut() != QKeySequence(Qt::Key_F5) || (f5 == go ? start : go)->shortcut() == QKeySequence(Qt::Key_F5))
            out << QStringLiteral("F5 not on ") + f5->objectName();
        return out;
    }
    QToolBar* toolBar(const QString& title) const
    {
        for (QToolBar* bar : window->findChildren<QToolBar*>())
            if (bar->windowTitle() == title)
                return bar;
        return nullptr;
    }
    QString title() const { return window->windowTitle(); }
};

TEST_F(DebugTable, EveryCommandFollowsTheTableInEachStateReachedByTheKeys)
{
    ide->settings->option(OptionId::debuggerSetInitialBreakpoint)->setValueText(QStringLiteral("Never"));
    EXPECT_EQ(differences(), QStringList()) << "idle, no solution, no target";
    // Connected first: the simulator's data are the build tree's, and so the build's.
    ASSERT_NE(kelvanetest::connectSimulator(QStringLiteral(KV_BINARY_DIR)), nullptr);
    EXPECT_EQ(differences(), QStringList()) << "idle, no solution";
    // The new project becomes the active one: the start commands follow at once.
    makeRoadProject();
    EXPECT_EQ(differences(), QStringList()) << "idle, a new project";
    ASSERT_TRUE(window->build(7));
    EXPECT_EQ(differences(), QStringList()) << "idle, built";

    // Building: what the commands are while the tools run.
    apptest::writeFile(path(QStringLiteral("sum8.s43")), kelvanetest::sum8Lines(false).join('\n').toUtf8() + "\n\n");
    QStringList whileBuilding;
    int sampled = 0;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        if (window->debugState() == 1 && sampled++ == 0)
            whileBuilding = differences();
    });
    sampler.start(1);
    openAt(path(QStringLiteral("sum8.s43")), 1);
    key(Qt::Key_F7);
    sampler.stop();
    EXPECT_GT(sampled, 0) << "no moment of the build was seen";
    EXPECT_EQ(whileBuilding, QStringList()) << "building";
    EXPECT_EQ(differences(), QStringList()) << "idle after the build";

    // Twice through the session, the second start after a stop. The program runs on in main: the
    // run goes on inside F5 until Break, pressed while it runs.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        int running = -1;
        QString runTitle;
        QStringList whileRunning;
        QTimer::singleShot(300, [&] {
            running = window->debugState();
            runTitle = title();
            whileRunning = differences();
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Period,
                            Qt::ControlModifier);
        });
        key(Qt::Key_F5);
        ASSERT_TRUE(kelvanetest::stops(window));
        EXPECT_EQ(running, 2);
        EXPECT_TRUE(runTitle.contains(QStringLiteral(" [run]"))) << runTitle.toStdString();
        EXPECT_EQ(whileRunning, QStringList()) << "running";
        EXPECT_TRUE(title().contains(QStringLiteral(" [break]"))) << title().toStdString();
        EXPECT_EQ(differences(), QStringList()) << "stopped";
        key(Qt::Key_F5, Qt::ShiftModifier);
        EXPECT_EQ(window->debugState(), 0);
        EXPECT_FALSE(title().contains(QLatin1Char('['))) << title().toStdString();
        EXPECT_EQ(differences(), QStringList()) << "idle after the stop";
    }
}

}  // namespace
