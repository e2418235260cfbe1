// The explorer's commands on the example solution: the context menu of each kind of node, opening,
// the file manager, exclusion from the build, Import, Import Directory and Save Solution As.
#include "ide/projectui/testsupport/explorerfixture.h"

#include "project/buildproperties.h"

#include <QFileDialog>
#include <QMenu>

namespace projectuitest {
namespace {

// Each test gets a fresh explorer with a copy of the example solution loaded. The explorer's
// commands work on its current item, so a test selects an item, calls the command and then looks
// at the tree, the files or the calls recorded by the fixture's doubles.
class Commands : public ExplorerFixture {
protected:
    void SetUp() override
    {
        // The base part comes first because the explorer is built on what it prepares. A copy of
        // the example is loaded, so tests may write to its files. If loading fails, the assertion
        // ends the set-up and the test body does not run.
        ExplorerFixture::SetUp();
        makeExplorer();
        ASSERT_TRUE(explorer->loadSolution(copyExample()));
    }
    ProjectItem* select(const QStringList& names)
    {
        ProjectItem* i = item(names);
        // A wrong path is reported with its names joined, for example Counter/Counter/main.s43.
        // The test goes on after that, and the caller gets null.
        EXPECT_TRUE(i) << names.join('/').toStdString();
        explorer->listView()->setCurrentItem(i);
        return i;
    }
    // The entries of the item's context menu, submenus as "Title>" followed by their entries; the
    // exclude toggle shows "[x]" when checked.
    QStringList menu(ProjectItem* i)
    {
        // Shared with the watch for the menu, which may outlive this call when no menu shows.
        auto texts = std::make_shared<QStringList>();
        // Kept apart from the texts so that a menu without entries can be told from no menu at
        // all.
        auto shown = std::make_shared<bool>(false);
        // The watch has to be in place before the menu is requested, because the request does not
        // return until an open menu is closed.
        guitest::whenModal(
            [texts, shown](QWidget* w) {
                *shown = true;
                // A std::function, as a lambda held in auto could not call itself by name. Each
                // level adds two spaces to the prefix, so the Batch submenu gives "Batch>" and
                // then "  Batch Build".
                std::function<void(QMenu*, const QString&)> walk = [&](QMenu* m, const QString& prefix) {
                    for (QAction* a : m->actions()) {
                        if (a->isSeparator())
                            continue;
                        if (a->menu()) {
                            *texts << prefix + a->text() + ">";
                            walk(a->menu(), prefix + "  ");
                        } else {
                            *texts << prefix + a->text() + (a->isCheckable() && a->isChecked() ? " [x]" : "");
                        }
                    }
                };
                if (auto* m = qobject_cast<QMenu*>(w))
                    walk(m, QString());
                // Closing the menu lets contextMenuRequested return; otherwise the test would hang
                // here.
                w->close();
            },
            nullptr, 300);
        explorer->contextMenuRequested(i, QPoint(10, 10), 0);
        // With no menu the watch is still waiting. 320 is a little more than its 300, so it has
        // run out before the next menu opens and cannot catch that one by mistake.
        if (!*shown)
            QTest::qWait(320);
        return *texts;
    }
    // The solution, the project and its folder. Tests append a file name to get the path of a
    // file.
    static const inline QStringList sources{"Counter", "Counter", "Source Files"};
};

TEST_F(Commands, ContextMenusFollowTheKindOfNode)
{
    // Each text in has must be in the menu and each in lacks must not. Whole entries are compared,
    // so "Build" in lacks does not object to "Build (selection only)", and an entry of a submenu
    // needs its two leading spaces.
    struct Case {
        QStringList path;
        QStringList has, lacks;
    } cases[] = {
        {{"Counter"},
         {"Build", "Batch>", "  Batch Build", "Add New &Project...", "&Paste", "Rena&me", "Save Solution As...",
          "Build Information..."},
         {"Remo&ve", "Cu&t"}},
        // Counter depends on MathLib: the selection-only builds; it builds an executable: Debug.
        {{"Counter", "Counter"},
         {"Build (selection only)", "Set as Acti&ve Project", "Debug>", "Cu&t", "New &Folder..."},
         {}},
        {{"Counter", "MathLib"}, {"Set as Acti&ve Project"}, {"Build (selection only)", "Debug>"}},
        {{"Counter", "Counter", "Source Files"}, {"Add Ne&w File...", "Rena&me", "&Properties..."}, {"Build"}},
        {sources + QStringList{"main.s43"},
         {"&Open", "Open Wit&h>", "  &Binary Editor", "  &Web Browser", "Open in File Mana&ger", "Exclude From Build",
          "Add To &Favorites"},
         {"Rena&me", "Import", "&Edit", "Exclude From Build [x]"}},
    };
    for (const Case& c : cases) {
        // The item is handed over directly, so these menus do not depend on the current selection.
        const QStringList texts = menu(item(c.path));
        for (const QString& t : c.has)
            EXPECT_TRUE(texts.contains(t)) << c.path.join('/').toStdString() << ": " << t.toStdString() << " in\n"
                                           << texts.join('\n').toStdString();
        for (const QString& t : c.lacks)
            EXPECT_FALSE(texts.contains(t)) << c.path.join('/').toStdString() << ": " << t.toStdString();
    }
    // A file of a type that edits but opens another way by default shows "&Edit"; no type: neither.
    ProjectItem* script = explorer->addFileItem(item(sources), work() + "/counter/make.js");
    // The extension decides here: .js has a file type with a default action, Run, while .xyz has
    // none.
    ProjectItem* unknown = explorer->addFileItem(item(sources), work() + "/counter/notes.xyz");
    const QStringList scriptMenu = menu(script), unknownMenu = menu(unknown);
    EXPECT_TRUE(scriptMenu.contains("&Edit"));
    EXPECT_TRUE(scriptMenu.contains("Run"));
    EXPECT_FALSE(scriptMenu.contains("&Open"));
    EXPECT_FALSE(unknownMenu.contains("&Edit") || unknownMenu.contains("&Open"));
    EXPECT_TRUE(unknownMenu.contains("Open Wit&h>"));
    // An output file: "Open &With"; the "Output Files" folder shows no menu at all.
    auto* outputs = new ProjectItem(item({"Counter", "Counter"}), "Output Files", ProjectItem::OutputFolderKind);
    // No build runs in the test, so the output folder and the file in it are added to the tree by
    // hand.
    auto* output = new ProjectItem(outputs, work() + "/counter/Debug/Counter.kvx", ProjectItem::OutputKind);
    EXPECT_TRUE(menu(output).contains("Open &With>"));
    // Empty because the callback never ran; this is the case that goes through the wait in menu().
    EXPECT_TRUE(menu(outputs).isEmpty());

    // The exclude toggle shows the file's state and writes the active configuration only.
    const BuildProperty exclude = BuildProperty::build_exclude_from_build;
    ProjectElement* main = element(sources + QStringList{"main.s43"});
    // excludeFromBuild takes no item, so the file has to be the current one first.
    select(sources + QStringList{"main.s43"});
    explorer->excludeFromBuild(true);
    EXPECT_TRUE(menu(item(sources + QStringList{"main.s43"})).contains("Exclude From Build [x]"));
    explorer->excludeFromBuild(false);
    EXPECT_EQ(projects->propertyValue(main, buildProperty(exclude), "Debug"), "No");
    EXPECT_EQ(projects->propertyValue(main, buildProperty(exclude), "Release"), "No");
}

TEST_F(Commands, OpeningGoesToTheMainWindowAndTheFileManager)
{
    const QString main = work() + "/counter/main.s43";
    // The commands below all act on this one selection.
    select(sources + QStringList{"main.s43"});
    explorer->open();
    explorer->openAsText();
    explorer->openAsBinary();
    explorer->openInWebBrowser();
    explorer->openInExplorer();
    explorer->addToFavorites();
    explorer->edit();
    // The doubles note each call as a line of text, the name followed by its arguments. contains
    // is used because several commands write to the same list.
    EXPECT_TRUE(world->main.calls.contains("openFile " + main));
    EXPECT_TRUE(world->main.calls.contains("openTextFile " + main));
    EXPECT_TRUE(world->main.calls.contains("openBinaryFile " + main));
    EXPECT_TRUE(world->host.calls.contains("showURL " + main));
    EXPECT_TRUE(world->host.calls.contains("addFavorite main.s43 " + main));
    EXPECT_TRUE(world->host.calls.contains("editFile " + main));
    // The whole list is compared, so there was exactly one call, and it names the directory that
    // holds the file, not the file itself.
    EXPECT_EQ(world->opener.calls, QStringList({"openDirectory " + work() + "/counter"}));
    explorer->showBuildInformation();
    // The information is asked for by file name and active configuration, here Debug.
    EXPECT_EQ(world->information.calls, QStringList({"show main.s43 Debug"}));
    // Nothing open for a folder; a double click on a project makes it active.
    world->main.calls.clear();
    // The list was cleared just before, so an empty list afterwards speaks for the folder alone
    // and not for the file opened earlier.
    select(sources);
    explorer->open();
    EXPECT_TRUE(world->main.calls.isEmpty());
    select({"Counter", "MathLib"});
    explorer->doubleClick();
    EXPECT_EQ(explorer->activeProjectName(), "MathLib");
}

TEST_F(Commands, ImportCopiesAnOutsideFileOnlyWhenTheCopyExists)
{
    // The file lies in the directory of MathLib but is added to Counter, so it is outside its
    // project's directory and Import is offered.
    ProjectItem* outside = explorer->addFileItem(item(sources), work() + "/mathlib/triple.s43");
    ASSERT_TRUE(outside);
    EXPECT_TRUE(menu(outside).contains("Import"));
    select(sources + QStringList{"triple.s43"});
    explorer->copyFileLocally();
    EXPECT_EQ(readFile(work() + "/counter/triple.s43"), readFile(work() + "/mathlib/triple.s43"));
    // After the copy the item points to the new file, and the element stores the name relative to
    // the project: work/counter/triple.s43 becomes "triple.s43". With the file now inside the
    // project, Import is gone from the menu.
    EXPECT_EQ(outside->path(), work() + "/counter/triple.s43");
    EXPECT_EQ(outside->element()->property("file_name"), "triple.s43");
    EXPECT_FALSE(menu(outside).contains("Import"));

    // A file that is gone, with no copy in the project: the user is told and the element stays.
    writeFile(work() + "/elsewhere/gone.s43", "  nop\n");
    // The file exists while it is added and is removed only afterwards, so the failure comes from
    // the import and not from the adding.
    ProjectItem* gone = explorer->addFileItem(item(sources), work() + "/elsewhere/gone.s43");
    QFile::remove(work() + "/elsewhere/gone.s43");
    select(sources + QStringList{"gone.s43"});
    // asked runs the command, answers the box with "OK" and returns the text that was shown.
    const QString told = asked([&] { explorer->copyFileLocally(); }, "OK");
    EXPECT_TRUE(told.contains("does not exist")) << told.toStdString();
    EXPECT_EQ(gone->path(), work() + "/elsewhere/gone.s43");
}

TEST_F(Commands, ImportDirectoryMakesOneFolderPerDirectory)
{
    // Three levels with one file each, so that the import has to descend more than once and keep
    // the nesting.
    writeFile(work() + "/counter/drivers/uart.s43", "");
    writeFile(work() + "/counter/drivers/spi/spi.s43", "");
    writeFile(work() + "/counter/drivers/spi/dma/dma.s43", "");
    select({"Counter", "Counter"});
    // Set before the command, because the file dialog blocks inside importDirectory until it is
    // answered.
    guitest::whenModal([&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_TRUE(d);
        d->setDirectory(work() + "/counter");
        d->selectFile(work() + "/counter/drivers");
        // accept is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(d, "accept");
    });
    explorer->importDirectory();
    EXPECT_TRUE(item({"Counter", "Counter", "drivers", "uart.s43"}));
    EXPECT_TRUE(item({"Counter", "Counter", "drivers", "spi", "spi.s43"}));
    EXPECT_TRUE(item({"Counter", "Counter", "drivers", "spi", "dma", "dma.s43"}));
}

TEST_F(Commands, SaveSolutionAsTakesTheNewPathOnlyAfterTheWrite)
{
    const QString old = work() + "/counter.kvp";
    // `then` runs once the dialog has its answer, before the solution is written.
    auto saveAs = [&](const QString& path, std::function<void()> then = nullptr) {
        // Path and action are captured by value, so the callback does not depend on the arguments
        // of saveAs.
        guitest::whenModal([path, then](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            ASSERT_TRUE(d);
            // An empty path stands for a user who cancels the dialog.
            if (path.isEmpty()) {
                d->reject();
                return;
            }
            // copy.kvp exists already in the last case, and the file dialog would otherwise open a
            // second box that nobody answers.
            d->setOption(QFileDialog::DontConfirmOverwrite);  // the question is the dialog's own
            d->selectFile(path);
            QMetaObject::invokeMethod(d, "accept");
            if (then)
                then();
        });
        explorer->saveProjectFileAs();
    };
    QStringList messages;
    QObject::connect(explorer.get(), &ProjectWindow::message, [&](const QString& m) { messages << m; });
    select({"Counter"});
    // Cancelling must leave the solution's path as it was.
    saveAs(QString());
    EXPECT_EQ(projects->solutionFilePath(), old);

    // The directory goes before the write: nothing can be written there.
    const QString gone = work() + "/gone";
    QDir().mkpath(gone);
    // The directory has to exist while the dialog is accepted and is removed right after, so the
    // choice succeeds and the write fails. Exactly one message is expected, the old path stays in
    // force and the directory is not created again.
    saveAs(gone + "/counter.kvp", [gone] { QDir(gone).removeRecursively(); });
    EXPECT_EQ(messages, QStringList({"Can't open " + gone + "/counter.kvp for writing"}));
    EXPECT_EQ(projects->solutionFilePath(), old);
    EXPECT_FALSE(QFileInfo::exists(gone));

    // A read-only file there is replaced.
    const QString copy = work() + "/copy.kvp";
    writeFile(copy, "old");
    // The owner may read the file but not write it, so plain overwriting would fail for an
    // ordinary user.
    QFile::setPermissions(copy, QFileDevice::ReadOwner);
    saveAs(copy);
    EXPECT_EQ(projects->solutionFilePath(), copy);
    EXPECT_TRUE(readFile(copy).contains("<solution Name=\"Counter\""));
    // Still the one message from the failed write, so this save reported nothing.
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(Commands, MovingItemsChangesTheTreeOnly)
{
    ProjectItem* folder = item(sources);
    // The steps below take values.s43 to the top at 0, down to 1, to the bottom at 2 and up to 1
    // again. Each position is counted among the folder's three files.
    select(sources + QStringList{"values.s43"});
    explorer->moveTopClicked();
    EXPECT_EQ(folder->child(0)->text(0), "values.s43");
    explorer->moveDownClicked();
    EXPECT_EQ(folder->child(1)->text(0), "values.s43");
    explorer->moveBottomClicked();
    EXPECT_EQ(folder->child(2)->text(0), "values.s43");
    explorer->moveUpClicked();
    EXPECT_EQ(folder->child(1)->text(0), "values.s43");
    // Four moves leave no undo record.
    EXPECT_TRUE(explorer->undoRecords().isEmpty());
    QStringList names;
    // Walks the project's own list of elements, which is separate from the tree items, and keeps
    // only the files. Their order is main.s43, values.s43, counter.inc.
    for (ProjectElement* e = element(sources)->firstChild; e; e = e->nextSibling)
        if (e->kind == ProjectElement::File)
            names << e->name();
    EXPECT_EQ(names, QStringList({"main.s43", "values.s43", "counter.inc"}));
}

}  // namespace
}  // namespace projectuitest
