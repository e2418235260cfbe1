// The Project Explorer inside the IDE: the example solution loaded from the command line and by the
// main window, the active-project and configuration combos driving the explorer and what the debugger and
// the targets read, the explorer's double-click opening a source in the IDE's editor, its selection
// shown in the Properties window, its watch and memory requests reaching Watch 1 and Memory 1, and
// the project commands running its dialogs.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "debugger/debuggerhost.h"
#include "ide/actions/guiregistry.h"
#include "ide/script/varnelscriptsystem.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/debugui/memorywindow.h"
#include "ide/debugui/watchwindow.h"
#include "ide/debugui/variableview.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/frame/panes/propertieswindow.h"
#include "ide/actions/varnelaction.h"
#include "ide/projectui/newfiledialog.h"
#include "ide/projectui/projectdependenciesdialog.h"
#include "ide/projectui/projectitem.h"
#include "ide/projectui/projectuihost.h"
#include "ide/projectui/projectwindow.h"
#include "project/projectsystem.h"
#include "script/scriptsystem.h"
#include "targets/targetservices.h"
#include "testsupport/guitest.h"
#include "testsupport/xmlfixture.h"

namespace {

using apptest::IdeFixture;

// Finds the registered object of this name as a T. The result is null when nothing has the name
// and also when the object is of another class, so a null check on it tests both.
template <class T>
T* registered(const char* name)
{
    return qobject_cast<T*>(GuiRegistry::find(QString::fromLatin1(name)));
}

// The example solution, copied into a scratch directory of its own.
class Example {
public:
    // The solution is copied because the tests change and save it; the source tree must stay as it
    // was. KV_SOURCE_DIR has to be a string literal, since it is joined to the rest of the path at
    // compile time.
    Example() { copyTree(QStringLiteral(KV_SOURCE_DIR "/examples/solution"), dir.path()); }
    QString solution() const { return dir.path() + QStringLiteral("/counter.kvp"); }
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

private:
    // Deletes the scratch directory when the Example goes. The tests declare the Example ahead of
    // the IdeFixture, so the IDE is destroyed first and its files outlive it.
    QTemporaryDir dir;
};

// Picks the entry as the user does: the combo's list opened and the entry clicked.
void choose(QComboBox* combo, const QString& text)
{
    // findText gives -1 for a text that isn't in the list. The assertion then leaves this helper
    // only, not the calling test, which goes on with the old choice.
    const int row = combo->findText(text);
    ASSERT_GE(row, 0) << text.toStdString();
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    // The list is a window of its own; the click needs it on screen with its rows laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    const QModelIndex index = list->model()->index(row, 0);
    // A row outside the visible part would have a rectangle outside the viewport, and the click
    // would miss it.
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    // Runs the event loop until the choice has arrived or the wait times out, so callers can read
    // the new state straight away.
    QTRY_COMPARE(combo->currentText(), text);
}

// The combo's texts from top to bottom, so that comparing them checks the order as well as the
// entries. A cleared combo gives an empty list.
QStringList entries(QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// The path starts with the solution's own name: {"Counter", "MathLib"} is the project MathLib in
// the solution Counter, and {"Counter", "Counter"} is the project that shares the solution's name.
ProjectItem* itemOf(ProjectWindow* explorer, const QStringList& names)
{
    return ProjectItem::findItemByNamePath(explorer->getTopProjectItem(), names, 0);
}

TEST(Explorer, TheSolutionOnTheCommandLineLoadsIntoTheExplorerWithItsActiveProject)
{
    Example example;
    // The solution goes in as a command line argument, so it is open by the time the fixture is
    // built and no loadSolution call is needed.
    IdeFixture ide({}, {example.solution()});
    ASSERT_TRUE(ide.built);
    ProjectWindow* explorer = ide.window()->projectWindow();
    ASSERT_NE(explorer, nullptr);
    EXPECT_EQ(registered<ProjectWindow>("ProjectWindow"), explorer);
    // The explorer's top-level window is the main window, so it sits inside the frame and doesn't
    // float on its own.
    EXPECT_EQ(explorer->window(), ide.window());
    ASSERT_NE(explorer->getTopProjectItem(), nullptr);
    EXPECT_EQ(explorer->getTopProjectItem()->text(0), QStringLiteral("Solution 'Counter' (2 projects)"));
    ProjectItem* active = explorer->activeProjectItem();
    ASSERT_NE(active, nullptr);
    // The bold font is how the tree marks the active project. The main window has to name the same
    // element, or commands would act on a project other than the marked one.
    EXPECT_TRUE(active->font(0).bold());
    EXPECT_EQ(ide.window()->activeProjectElement(), active->element());

    auto* projects = registered<QComboBox>("BuildActiveProjectComboBox");
    auto* configurations = registered<QComboBox>("BuildConfigurationComboBox");
    EXPECT_EQ(entries(projects), (QStringList{"Counter", "MathLib"}));
    // Which project starts out active is not fixed here; the combo and the explorer only have to
    // agree on it.
    EXPECT_EQ(projects->currentText(), explorer->activeProjectName());
    EXPECT_EQ(entries(configurations), (QStringList{"Debug", "Release"}));
    EXPECT_EQ(ide.window()->buildConfiguration(), QStringLiteral("Debug"));
    // Opening from the command line also records the solution's path in the openProject option.
    EXPECT_EQ(EnvironmentSettings::instance()->option(OptionId::openProject)->valueText(), example.solution());
    // The build commands name the active project.
    EXPECT_EQ(ide.commands()->BuildBuildProject->menuText().remove(QLatin1Char('&')),
              QStringLiteral("Build ") + explorer->activeProjectName());
}

TEST(Explorer, TheConfigurationComboSetsWhatTheTargetsRead)
{
    Example example;
    IdeFixture ide;
    ASSERT_TRUE(ide.window()->loadSolution(example.solution()));
    ProjectWindow* explorer = ide.window()->projectWindow();
    auto* projects = registered<QComboBox>("BuildActiveProjectComboBox");
    auto* configurations = registered<QComboBox>("BuildConfigurationComboBox");
    // choose() clicks in the combo's opened list, which needs the combo on screen.
    ASSERT_TRUE(configurations->isVisible());
    // Counter is chosen explicitly, so the property below is read from a known project whichever
    // one was active after loading.
    choose(projects, QStringLiteral("Counter"));
    EXPECT_EQ(explorer->activeProjectName(), QStringLiteral("Counter"));

    // The placement file differs between the two, written with a macro the build expands.
    const QString key = QStringLiteral("linker_section_placement_file");
    // The value read is the full path inside the scratch copy, so the macro has been expanded by
    // the time a target sees it.
    EXPECT_EQ(targetServices().activeProjectProperty(key), example.path(QStringLiteral("placement_debug.xml")));
    // Only the configuration changes here. The same key then gives placement_release.xml in place
    // of placement_debug.xml, which shows that the value is looked up on each call for the
    // configuration now chosen.
    choose(configurations, QStringLiteral("Release"));
    EXPECT_EQ(explorer->propertiesConfigurationName(), QStringLiteral("Release"));
    EXPECT_EQ(targetServices().activeProjectProperty(key), example.path(QStringLiteral("placement_release.xml")));
    // A property the project doesn't have reads as an empty string, the same answer as with no
    // solution open.
    EXPECT_EQ(targetServices().activeProjectProperty(QStringLiteral("no_such_property")), QString());
    EXPECT_EQ(targetServices().targetScriptFile(), QString());
    // Scripts run through the IDE's script system.
    EXPECT_EQ(ScriptSystem::current(), ide.ide.scripts.get());
    EXPECT_TRUE(targetServices().runScript(QStringLiteral("var total = 3 * 26;")));

    // Another project keeps the configuration it also has.
    choose(projects, QStringLiteral("MathLib"));
    // MathLib has a Release configuration too, so changing the project must not put the combo back
    // to Debug. The project UI host has to report the same name as the combo.
    EXPECT_EQ(configurations->currentText(), QStringLiteral("Release"));
    EXPECT_EQ(projectUiHost()->buildConfiguration(), QStringLiteral("Release"));

    // Closed, the solution leaves nothing to answer from.
    ide.window()->closeSolution();
    EXPECT_EQ(ProjectSystem::instance()->root(), nullptr);
    EXPECT_EQ(projects->count(), 0);
    EXPECT_EQ(configurations->count(), 0);
    EXPECT_EQ(targetServices().activeProjectProperty(key), QString());
    EXPECT_EQ(debuggerHost().activeProjectDirectory(), QString());
    // With no active project to name, the command goes back to its bare text.
    EXPECT_EQ(ide.commands()->BuildBuildProject->menuText().remove(QLatin1Char('&')), QStringLiteral("Build"));
}

TEST(Explorer, TheDebuggerHostFollowsTheActiveProject)
{
    Example example;
    IdeFixture ide;
    // Before a solution is loaded the host must still answer: an empty directory and null
    // pointers.
    EXPECT_EQ(debuggerHost().activeProjectDirectory(), QString());
    EXPECT_EQ(debuggerHost().targetInterface(), nullptr);
    EXPECT_EQ(debuggerHost().ioServer(), nullptr);
    ASSERT_TRUE(ide.window()->loadSolution(example.solution()));
    auto* projects = registered<QComboBox>("BuildActiveProjectComboBox");
    choose(projects, QStringLiteral("Counter"));
    // The directory is that of the project, not of the solution: the two projects live in
    // subdirectories of the scratch copy, so each choice gives a different path.
    EXPECT_EQ(debuggerHost().activeProjectDirectory(), example.path(QStringLiteral("counter")));
    choose(projects, QStringLiteral("MathLib"));
    EXPECT_EQ(debuggerHost().activeProjectDirectory(), example.path(QStringLiteral("mathlib")));

    // Made active in the explorer itself, the combo follows.
    ProjectWindow* explorer = ide.window()->projectWindow();
    ProjectItem* counter = itemOf(explorer, {"Counter", "Counter"});
    ASSERT_NE(counter, nullptr);
    // The command takes its project from the explorer's current item, so the item is selected
    // before the command is activated.
    explorer->listView()->setCurrentItem(counter);
    ide.commands()->ProjectSetActiveProject->activate();
    EXPECT_EQ(projects->currentText(), QStringLiteral("Counter"));
    EXPECT_EQ(debuggerHost().activeProjectDirectory(), example.path(QStringLiteral("counter")));
}

TEST(Explorer, ADoubleClickedSourceOpensInTheIdesEditorAndItsPropertiesShow)
{
    Example example;
    IdeFixture ide;
    ASSERT_TRUE(ide.window()->loadSolution(example.solution()));
    ProjectWindow* explorer = ide.window()->projectWindow();
    // The clicks below go to real positions in the tree, so the explorer has to be showing first.
    ide.window()->showWindow(explorer, true);
    ProjectItem* main = itemOf(explorer, {"Counter", "Counter", "Source Files", "main.s43"});
    ASSERT_NE(main, nullptr);
    QTreeWidget* list = explorer->listView();
    list->scrollToItem(main);
    // Taken after the scroll, because scrolling moves the item's rectangle.
    const QPoint at = list->visualItemRect(main).center();
    // A plain click comes first, so the item is already selected when the double-click arrives.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);

    const Path file(example.path(QStringLiteral("counter/main.s43")));
    // The editor is looked up by the file's path, and the cast makes sure it is a source editor.
    // It must also be the active one, not merely open behind another.
    auto* editor = dynamic_cast<VarnelCodeEdit*>(ide.window()->findEditor(file));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(ide.window()->activeEdit(), editor);

    // The selection's properties are the Properties window's set, replaced as the selection moves.
    auto* properties = registered<PropertiesWindow>("PropertiesWindow");
    ASSERT_NE(properties, nullptr);
    list->setCurrentItem(main);
    ASSERT_TRUE(properties->hasPropertySet(QStringLiteral("project-settings")));
    // The set must be the one showing, or currentList() would answer for some other set.
    properties->showPropertySet(QStringLiteral("project-settings"));
    PropertyValueList* shown = properties->currentList();
    ASSERT_NE(shown, nullptr);
    // Moves the selection from a file to a project, which must bring in a different list and not
    // leave the file's properties on show.
    list->setCurrentItem(itemOf(explorer, {"Counter", "MathLib"}));
    ASSERT_NE(properties->currentList(), nullptr);
    EXPECT_NE(properties->currentList(), shown);
    // Looks for the project's name among the values without tying the test to the property that
    // holds it.
    bool named = false;
    for (PropertyValue* v : *properties->currentList())
        named |= v->valueText() == QStringLiteral("MathLib");
    EXPECT_TRUE(named);
}

TEST(Explorer, WatchesGoToWatchOneAndMemoryToMemoryOne)
{
    IdeFixture ide;
    ASSERT_NE(debugWindows(), nullptr);
    // The address comes in as a number and shows as hexadecimal text, while the size shows as
    // plain decimal: 0x21 and 2 become "0x21" and "2".
    debugWindows()->showMemory(0x21, 2);
    auto* memory = registered<MemoryWindow>("Memory1Window");
    EXPECT_EQ(memory->addressText(), QStringLiteral("0x21"));
    EXPECT_EQ(memory->sizeText(), QStringLiteral("2"));
    EXPECT_TRUE(memory->isVisible());

    auto* watch = registered<WatchWindow>("Watch1Window");
    // The rows are counted before and after, so the test holds whatever the view starts with.
    const int before = watch->view()->topLevelItemCount();
    debugWindows()->addWatch(QStringLiteral("P1OUT"), QStringLiteral("*(unsigned char*)0x21"));
    EXPECT_EQ(watch->view()->topLevelItemCount(), before + 1);
    // The request must bring the window up as well as fill it, as the memory request did above.
    EXPECT_TRUE(watch->isVisible());
}

}  // namespace

namespace {

// What each project command opens: the dialog's class, and the page or group it starts on.
struct DialogCase {
    // The name the command is registered under, looked up in the GUI registry.
    const char* command;
    // Compared with the class name from the dialog's meta-object, so the dialog class needs
    // Q_OBJECT to give its own name.
    const char* dialog;
    // Called while the dialog is still open, since its widgets may be gone once it is closed.
    std::function<QString(QWidget*)> start;
};

TEST(Explorer, TheProjectCommandsRunTheExplorersDialogs)
{
    Example example;
    IdeFixture ide;
    ASSERT_TRUE(ide.window()->loadSolution(example.solution()));
    // The cast is unchecked, so this reader belongs only with commands that open a
    // ProjectDependenciesDialog. Two commands open that dialog, and the page they start on is what
    // tells them apart.
    const auto page = [](QWidget* w) {
        QTabWidget* tabs = static_cast<ProjectDependenciesDialog*>(w)->pages();
        return tabs->tabText(tabs->currentIndex()).remove(QLatin1Char('&'));
    };
    // Joins the offered templates into one string, in list order, so one comparison covers both
    // their names and their number.
    const auto templates = [](QWidget* w) {
        QStringList names;
        QListWidget* icons = static_cast<NewFileDialog*>(w)->templates();
        for (int i = 0; i < icons->count(); ++i)
            names << icons->item(i)->text();
        return names.join(QLatin1Char('|'));
    };
    const auto none = [](QWidget*) { return QString(); };
    const DialogCase cases[] = {
        {"ProjectDependencies", "ProjectDependenciesDialog", page},
        {"ProjectBuildOrder", "ProjectDependenciesDialog", page},
        {"ProjectConfigurations", "ProjectConfigurationsDialog", none},
        {"ViewProjectMacros", "MacroDialog", none},
        {"ViewBatchBuildConfigurations", "BatchBuildConfigurationsDialog", none},
        {"ProjectAddNewFile", "NewFileDialog", templates},
        {"FileNewProject", "NewProjectDialog", none},
    };
    // Matched to the cases by index: a new case needs its entry at the same place here, and an
    // empty string where nothing is read.
    const QStringList starts{"Dependencies", "Build Order", "", "", "", "C File (.c)|Header File (.h)", ""};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const DialogCase& c = cases[i];
        QString shown, start;
        // Set up before the command runs, because activate() doesn't return until the modal dialog
        // has been closed. What was seen is kept in locals and checked afterwards.
        guitest::whenModal([&](QWidget* w) {
            shown = QString::fromLatin1(w->metaObject()->className());
            start = c.start(w);
            // Rejecting ends the dialog's own event loop, so the test can go on, and leaves the
            // solution as it was.
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
        });
        auto* command = qobject_cast<VarnelAction*>(GuiRegistry::find(QString::fromLatin1(c.command)));
        ASSERT_NE(command, nullptr) << c.command;
        command->activate();
        EXPECT_EQ(shown, QString::fromLatin1(c.dialog)) << c.command;
        EXPECT_EQ(start, starts.at(int(i))) << c.command;
    }
    // The explorer's Build Information opens the IDE builder's dialog for the configuration.
    QString shown;
    guitest::whenModal([&](QWidget* w) {
        shown = QString::fromLatin1(w->metaObject()->className());
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
    });
    ASSERT_NE(buildInformation(), nullptr);
    buildInformation()->show(nullptr, nullptr, QStringLiteral("Debug"));
    EXPECT_EQ(shown, QStringLiteral("BuildPropertiesDialog"));
    // The configurations are read again afterwards; the solution stays.
    EXPECT_EQ(ProjectSystem::instance()->solutionFilePath(), example.solution());
    EXPECT_EQ(entries(registered<QComboBox>("BuildConfigurationComboBox")), (QStringList{"Debug", "Release"}));
}

}  // namespace

namespace {

// Clicks the standard button of the next message box.
void answerWith(QMessageBox::StandardButton button, QString* text)
{
    // Only arranges the answer and returns, so it must be called before the action that asks. The
    // text is written through the pointer later, so the string has to live until the box has been
    // answered.
    guitest::whenModal([button, text](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            *text = box->text();
            // button() gives null when the box doesn't offer that button.
            if (QAbstractButton* b = box->button(button))
                b->click();
        }
    });
}

TEST(Explorer, AChangedSolutionIsNotLeftWithoutAsking)
{
    Example example;
    IdeFixture ide;
    ASSERT_TRUE(ide.window()->loadSolution(example.solution()));
    ProjectSystem* projects = ProjectSystem::instance();
    // Any change would do; a folder is used because its name can be looked for in the saved file
    // at the end.
    projects->addFolder(ide.window()->activeProjectElement(), QStringLiteral("Notes"), QStringLiteral("txt"));
    ASSERT_TRUE(projects->isModified());

    QString asked;
    answerWith(QMessageBox::Cancel, &asked);
    // close() returns false when the window refuses to close, which is what Cancel must bring
    // about.
    EXPECT_FALSE(ide.window()->close());
    EXPECT_EQ(asked, QStringLiteral("Do you want to save the changes made to the current solution?"));
    EXPECT_TRUE(ide.window()->isVisible());
    // Cleared so that a text found afterwards proves that closing the solution asked again.
    asked.clear();
    answerWith(QMessageBox::Cancel, &asked);
    ide.window()->closeSolution();
    EXPECT_FALSE(asked.isEmpty());
    // Cancelled, the solution is still the open one, with its change unsaved.
    EXPECT_EQ(projects->solutionFilePath(), example.solution());

    // Saved on Yes, then closed.
    answerWith(QMessageBox::Yes, &asked);
    ide.window()->closeSolution();
    EXPECT_EQ(projects->root(), nullptr);
    // Read back from the disk, since the project system no longer holds anything to compare with.
    QFile saved(example.solution());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("Name=\"Notes\""));
}

}  // namespace

namespace {

using apptest::shownEntries;

TEST(Explorer, TheActiveProjectAndConfigurationMenusChooseAsTheCombosDo)
{
    Example example;
    IdeFixture ide;
    auto* projectMenu = registered<QMenu>("ActiveProjectMenu");
    auto* configurationMenu = registered<QMenu>("BuildConfigurationMenu");
    ASSERT_NE(projectMenu, nullptr);
    ASSERT_NE(configurationMenu, nullptr);
    // With nothing loaded each menu holds one placeholder, which can't be chosen: shownEntries
    // marks a disabled entry with "(off)".
    EXPECT_EQ(shownEntries(projectMenu), QStringList{"(No Projects) (off)"});
    EXPECT_EQ(shownEntries(configurationMenu), QStringList{"(No Configurations) (off)"});

    ASSERT_TRUE(ide.window()->loadSolution(example.solution()));
    // Sets a known start, so that the mark is on Counter and choosing MathLib is a real change.
    ide.window()->setActiveProject(QStringLiteral("Counter"));
    // The 1 picks the second entry, counted from 0, after the entries are read. The list therefore
    // still has its * on Counter, while the next lines already find MathLib active.
    EXPECT_EQ(shownEntries(projectMenu, 1), (QStringList{"*&1 Counter", "&2 MathLib"}));
    EXPECT_EQ(ide.window()->projectWindow()->activeProjectName(), QStringLiteral("MathLib"));
    EXPECT_EQ(ide.window()->activeProject(), QStringLiteral("MathLib"));
    // The same order again: Debug carries the mark in the list as it was shown, and Release is in
    // force once the entry has been picked.
    EXPECT_EQ(shownEntries(configurationMenu, 1), (QStringList{"*&1 Debug", "&2 Release"}));
    EXPECT_EQ(ide.window()->buildConfiguration(), QStringLiteral("Release"));
    EXPECT_EQ(ide.window()->projectWindow()->propertiesConfigurationName(), QStringLiteral("Release"));
}

}  // namespace
