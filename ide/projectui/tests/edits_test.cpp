// The explorer's structural edits on the example solution: remove with its questions, rename, cut,
// copy and paste, undo and redo through the project system, and the saved solution against the tree.
#include "ide/projectui/testsupport/explorerfixture.h"

#include <QLineEdit>

namespace projectuitest {
namespace {

// Makes each edit through the explorer's own calls and checks it on two sides: the rows of the
// view (item, childTexts) and the elements of the solution (element, childNames). The two need
// separate checks because the view is sorted while the solution keeps its own order. An edit that
// goes through leaves an undo record and a refused one leaves none; undo and redo then move
// between the two states. asked() runs an action and returns the question it raised, or an empty
// string. The last test compares the saved file, read by outside tools, with the view.
class Edits : public ExplorerFixture {
protected:
    void SetUp() override
    {
        ExplorerFixture::SetUp();
        makeExplorer();
        ASSERT_TRUE(explorer->loadSolution(copyExample()));
    }
    void select(const QStringList& names)
    {
        ProjectItem* i = item(names);
        // A failed ASSERT leaves only this helper: the test goes on with the item that was current
        // before.
        ASSERT_TRUE(i) << names.join('/').toStdString();
        explorer->listView()->setCurrentItem(i);
    }
    // The names of an element's children in the solution's order.
    static QStringList childNames(ProjectElement* e)
    {
        QStringList out;
        // A null element gives an empty list, so a missing node shows up as a failed comparison
        // and not as a crash. Configurations are children too and are left out below.
        for (ProjectElement* c = e ? e->firstChild : nullptr; c; c = c->nextSibling)
            if (c->kind != ProjectElement::Configuration)
                out << c->name();
        return out;
    }
    static QStringList childTexts(QTreeWidgetItem* i)
    {
        QStringList out;
        for (int c = 0; c < i->childCount(); ++c)
            out << i->child(c)->text(0);
        return out;
    }
    // The path names the solution, then the project of the same name, then the folder. The
    // solution goes by its plain name here, not by its caption.
    static const inline QStringList sources{"Counter", "Counter", "Source Files"};
};

TEST_F(Edits, UndoAndRedoOfARemovedFileGoThroughTheSolution)
{
    select(sources + QStringList{"main.s43"});
    EXPECT_EQ(asked([&] { explorer->del(); }), "");  // a file goes without a question
    EXPECT_EQ(childTexts(item(sources)), QStringList({"counter.inc", "values.s43"}));
    EXPECT_EQ(childNames(element(sources)), QStringList({"values.s43", "counter.inc"}));
    // The parent folder becomes current once the file has gone.
    EXPECT_EQ(explorer->currentItem(), item(sources));
    ASSERT_TRUE(explorer->canUndo());
    explorer->undo();
    // Back as the last child in the solution; the tree sorts it.
    EXPECT_EQ(childNames(element(sources)), QStringList({"values.s43", "counter.inc", "main.s43"}));
    EXPECT_EQ(childTexts(item(sources)), QStringList({"counter.inc", "main.s43", "values.s43"}));
    EXPECT_FALSE(explorer->canUndo());
    ASSERT_TRUE(explorer->canRedo());
    explorer->redo();
    EXPECT_EQ(childNames(element(sources)), QStringList({"values.s43", "counter.inc"}));
    // Leaves a removal that could be redone, for the next edit to drop.
    explorer->undo();

    // A new edit after an undo drops what could have been redone.
    select(sources);
    // Called directly with the column and the new text, without opening an editor.
    explorer->itemRenamed(item(sources), 0, "Sources");
    EXPECT_TRUE(explorer->redoRecords().isEmpty());
    EXPECT_FALSE(explorer->canRedo());
    // With nothing to redo the call must change nothing: main.s43 stays.
    explorer->redo();
    EXPECT_EQ(childNames(element({"Counter", "Counter", "Sources"})),
              QStringList({"values.s43", "counter.inc", "main.s43"}));
    explorer->undo();
    EXPECT_TRUE(item(sources));
    explorer->redo();
    // Items are found by name, so the old path leads nowhere after the rename is redone.
    EXPECT_EQ(item(sources), nullptr);
    EXPECT_TRUE(item({"Counter", "Counter", "Sources"}));
}

TEST_F(Edits, TheProjectIndexFollowsRemoveUndoAndRedo)
{
    // MathLib has to be the active project, or its removal would not force another one to take
    // over. The signal is connected only afterwards, so this call is not among those counted.
    explorer->setActiveProject("MathLib");
    QList<ProjectElement*> announced;
    QObject::connect(explorer.get(), &ProjectWindow::activeProjectChanged, [&](ProjectElement* e) { announced << e; });
    select({"Counter", "MathLib"});
    EXPECT_EQ(asked([&] { explorer->del(); }, "Yes"),
              "Are you sure you want to remove the project 'MathLib' and all its contents?");
    EXPECT_EQ(projects->findProject(projects->root(), "MathLib"), nullptr);
    EXPECT_EQ(explorer->getTopProjectItem()->text(0), "Solution 'Counter' (1 project)");
    // The first remaining project became active.
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced.last()->name(), "Counter");
    EXPECT_TRUE(item({"Counter", "Counter"})->isBold());
    EXPECT_TRUE(world->host.calls.contains("refreshDebugState"));

    explorer->undo();
    // Looking the project up by name must give the very element the restored row holds, not a
    // stale one.
    EXPECT_EQ(projects->findProject(projects->root(), "MathLib"), element({"Counter", "MathLib"}));
    EXPECT_EQ(explorer->getTopProjectItem()->text(0), "Solution 'Counter' (2 projects)");
    // Takes MathLib out again, so that Counter is the last project for the removal below.
    explorer->redo();
    EXPECT_EQ(projects->findProject(projects->root(), "MathLib"), nullptr);

    // Removing the last project leaves none active.
    select({"Counter", "Counter"});
    EXPECT_FALSE(asked([&] { explorer->del(); }, "Yes").isEmpty());
    // With no project left the signal still comes, carrying null.
    EXPECT_EQ(announced.last(), nullptr);
    EXPECT_EQ(explorer->activeProjectItem(), nullptr);
    // The caption drops the count altogether at zero.
    EXPECT_EQ(explorer->getTopProjectItem()->text(0), "Solution 'Counter'");
}

// Which removals ask, and with which words; No leaves everything.
TEST_F(Edits, RemovalQuestions)
{
    ProjectItem* empty = explorer->addFolderItem(item({"Counter", "Counter"}), "New Folder", QString());
    ASSERT_TRUE(empty);
    struct Case {
        QStringList path;
        // Empty when the removal is expected to go through without asking.
        QString question;
    } cases[] = {
        {{"Counter", "Counter", "New Folder"}, ""},
        {{"Counter", "MathLib", "Source Files"},
         "Are you sure you want to remove the folder 'Source Files' and all its contents?"},
        {{"Counter", "Counter"}, "Are you sure you want to remove the project 'Counter' and all its contents?"},
    };
    for (const Case& c : cases) {
        select(c.path);
        // Counted afresh for each case, because adding the folder and earlier removals may have
        // left records of their own.
        const int records = explorer->undoRecords().size();
        EXPECT_EQ(asked([&] { explorer->del(); }, "No"), c.question) << c.path.join('/').toStdString();
        // The prepared "No" matters only if there is a question. The empty folder is therefore
        // gone, while the other two items are still there.
        EXPECT_EQ(item(c.path) != nullptr, !c.question.isEmpty());
        EXPECT_EQ(explorer->undoRecords().size(), records + (c.question.isEmpty() ? 1 : 0));
    }
    // A project with nothing below it.
    select({"Counter", "MathLib", "Source Files"});
    // The answer is prepared first because the question comes up inside del(). With its only
    // folder gone, MathLib is asked about without "and all its contents".
    answer("Yes");
    explorer->del();
    select({"Counter", "MathLib"});
    EXPECT_EQ(asked([&] { explorer->del(); }, "No"), "Are you sure you want to remove the project 'MathLib'?");
    // The solution itself is never removed.
    select({"Counter"});
    EXPECT_FALSE(explorer->canDelete());
    // Called in spite of canDelete() being false: del() itself has to leave the solution alone.
    explorer->del();
    EXPECT_TRUE(explorer->getTopProjectItem());
}

TEST_F(Edits, RenameRefusesATakenNameAndIsUndone)
{
    const QStringList counter{"Counter", "Counter"};
    EXPECT_EQ(asked([&] { explorer->itemRenamed(item(counter), 0, "MathLib"); }, "OK"), "MathLib is already in use");
    // The row shows its old name again after the refusal.
    EXPECT_EQ(item(counter)->text(0), "Counter");
    // A project's own name does not count as taken, and an empty name is ignored; neither raises a
    // message.
    EXPECT_EQ(asked([&] { explorer->itemRenamed(item(counter), 0, "Counter"); }, "OK"), "");
    EXPECT_EQ(asked([&] { explorer->itemRenamed(item(counter), 0, ""); }, "OK"), "");
    // None of the three calls above changed anything, so none may leave a record.
    EXPECT_TRUE(explorer->undoRecords().isEmpty());

    // Through the in-place editor, with real keys.
    explorer->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(explorer->window()));
    select(counter);
    explorer->rename();
    auto* editor = explorer->listView()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    // The typed name has to replace the old one, not be added to it.
    editor->selectAll();
    QTest::keyClicks(editor, "Main");
    QTest::keyClick(editor, Qt::Key_Return);
    // The name is taken once the editor has gone.
    ASSERT_TRUE(guitest::waitFor([&] { return item({"Counter", "Main"}) != nullptr; }, 2000));
    // The lookup by name must follow the rename: the new name leads to the same element and the
    // old one to nothing.
    EXPECT_EQ(projects->findProject(projects->root(), "Main"), element({"Counter", "Main"}));
    EXPECT_EQ(projects->findProject(projects->root(), "Counter"), nullptr);
    explorer->undo();
    EXPECT_EQ(item({"Counter", "Counter"})->text(0), "Counter");
    // Leaves the project called "Main", which the last path of this test relies on.
    explorer->redo();
    EXPECT_TRUE(item({"Counter", "Main"}));

    // A solution shows its plain name while it is edited, its caption again after.
    select({"Counter"});
    explorer->rename();
    // Looked up again because this is a new edit; the editor of the project's rename has gone.
    editor = explorer->listView()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), "Counter");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(explorer->getTopProjectItem()->text(0), "Solution 'Counter' (2 projects)");
    // Files are not renamed in place.
    select({"Counter", "Main", "Source Files", "main.s43"});
    EXPECT_FALSE(explorer->canRename());
}

TEST_F(Edits, PasteNamesCopiesAndAsksForAFileTheProjectHolds)
{
    const QStringList mathlib{"Counter", "MathLib"};
    select(mathlib + QStringList{"Source Files"});
    explorer->copy();
    select(mathlib);
    for (int i = 0; i < 3; ++i)
        explorer->paste();
    // One copy serves three pastes. The first is named "Copy of", and numbers start at (2) with
    // the second; each goes after the existing children.
    EXPECT_EQ(childNames(element(mathlib)),
              QStringList({"Source Files", "Copy of Source Files", "Copy (2) Source Files", "Copy (3) Source Files"}));
    EXPECT_EQ(item(mathlib + QStringList{"Copy (3) Source Files"})->childCount(), 1);

    // A file the project holds already: No leaves no trace of the copy.
    select(mathlib + QStringList{"Source Files", "triple.s43"});
    explorer->copy();
    select(mathlib + QStringList{"Source Files"});
    const int records = explorer->undoRecords().size();
    EXPECT_EQ(asked([&] { explorer->paste(); }, "No"), "The file triple.s43 is already in the project - continue");
    EXPECT_EQ(childNames(element(mathlib + QStringList{"Source Files"})), QStringList({"triple.s43"}));
    // The refused paste must not leave a record either, or undo would have an edit that never took
    // place.
    EXPECT_EQ(explorer->undoRecords().size(), records);
    // Into another project the copy names another path: no question.
    select(sources);
    EXPECT_EQ(asked([&] { explorer->paste(); }), "");
    EXPECT_TRUE(item(sources + QStringList{"triple.s43"}));
    explorer->undo();
    EXPECT_FALSE(item(sources + QStringList{"triple.s43"}));

    // Cut a project and paste it into the solution: the same name, the same subtree.
    select({"Counter", "Counter"});
    // The project leaves the tree at the cut, not at the paste. That frees its name, so the pasted
    // project is again "Counter" and not a copy's name.
    explorer->cut();
    EXPECT_FALSE(item({"Counter", "Counter"}));
    select({"Counter"});
    explorer->paste();
    ASSERT_TRUE(item({"Counter", "Counter"}));
    EXPECT_EQ(childTexts(item(sources)), QStringList({"counter.inc", "main.s43", "values.s43"}));
    EXPECT_TRUE(explorer->clipboard());  // still there for another paste
}

// Every element as a path of names: one line per project, folder and file.
QStringList treePaths(QTreeWidgetItem* i, const QString& above = QString())
{
    QStringList out;
    auto* item = static_cast<ProjectItem*>(i);
    // An item without an element has no place in the solution file, so it is skipped together with
    // everything below it.
    if (!item->element())
        return out;
    const QString path = above.isEmpty() ? item->element()->name() : above + "/" + item->element()->name();
    // The solution gets no line of its own, but its name still starts every path below it, as in
    // "Counter/Counter/Source Files".
    if (item->kind() != ProjectItem::SolutionKind)
        out << path;
    for (int c = 0; c < i->childCount(); ++c)
        out += treePaths(i->child(c), path);
    return out;
}

TEST_F(Edits, TheSavedSolutionIsValidXmlWithTheExplorersTree)
{
    if (!testsupport::onPath("xmllint") || !testsupport::onPath("xmlstarlet"))
        GTEST_SKIP() << "xmllint and xmlstarlet are installed by ./dev deps";
    select(sources + QStringList{"main.s43"});
    explorer->del();
    explorer->undo();
    select({"Counter", "MathLib", "Source Files"});
    explorer->copy();
    select({"Counter", "Counter"});
    explorer->paste();
    // The angle brackets, the ampersand and the quotes all have to be escaped in an XML attribute,
    // so this name tests both the writing and the reading back.
    explorer->itemRenamed(item({"Counter", "Counter", "Copy of Source Files"}), 0, "Library <copy> & \"more\"");
    select(sources + QStringList{"values.s43"});
    explorer->del();
    explorer->undo();
    // After remove, undo and redo, values.s43 must be missing from the file, while main.s43 above
    // ended with an undo and must be in it.
    explorer->redo();
    // No item is selected for this: the new folder is expected below "Source Files", the parent of
    // the file just removed.
    explorer->newFolderClicked();
    projects->saveSolution();

    const std::string file = (work() + "/counter.kvp").toStdString();
    // With --noout only errors are printed, and the exit status tells whether the file is
    // well-formed.
    const auto lint = testsupport::runProgram(work().toStdString(), "xmllint", {"--noout", file});
    EXPECT_EQ(lint.status, 0) << lint.err;
    // For each project, folder and file this prints the names from the outermost element down to
    // itself, joined by slashes and leaving out the solution, such as "Counter/Source
    // Files/main.s43". Text output gives escaped characters back as plain ones, so the lines
    // compare directly with the names in memory.
    const auto sel = testsupport::runProgram(
        work().toStdString(), "xmlstarlet",
        {"sel", "-T", "-t", "-m", "//project|//folder|//file", "-m", "ancestor-or-self::*[@Name][not(self::solution)]",
         "-v", "@Name", "-i", "position()!=last()", "-o", "/", "-b", "-b", "-n", file});
    ASSERT_EQ(sel.status, 0) << sel.err;
    QStringList saved = QString::fromStdString(sel.out).split('\n', Qt::SkipEmptyParts);
    QStringList shown;
    // Cuts the leading solution name, which the tool's lines do not have: "Counter/Counter/Source
    // Files" becomes "Counter/Source Files".
    for (const QString& p : treePaths(explorer->getTopProjectItem()))
        shown << p.section('/', 1);
    // The file follows the solution's order and the view its own sorting, so both lists are sorted
    // before they are compared.
    saved.sort();
    shown.sort();
    EXPECT_EQ(saved, shown);
    EXPECT_TRUE(shown.contains("Counter/Library <copy> & \"more\"/triple.s43"));
    EXPECT_FALSE(shown.contains("Counter/Source Files/values.s43"));
    EXPECT_TRUE(shown.contains("Counter/Source Files/New Folder"));
}

}  // namespace
}  // namespace projectuitest
