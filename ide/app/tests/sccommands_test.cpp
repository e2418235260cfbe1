// The Source Control menu of the IDE: which commands the explorer's current item and the provider
// allow, saving before a check-in, the comment prompt, the solution's reload after Get Latest, and
// CVS itself on a scratch repository.
#include <QAbstractButton>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include "core/settings/environment_settings.h"
#include "ide/actions/guiregistry.h"
#include "ide/actions/varnelaction.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/frame/outputwindow.h"
#include "ide/projectui/projectitem.h"
#include "ide/projectui/projectwindow.h"
#include "ide/scc/core/statuswalk.h"
#include "ide/scc/cvslogindialog.h"
#include "ide/scc/testsupport/recordingprovider.h"
#include "project/projectsystem.h"
#include "testsupport/childprocess.h"
#include "testsupport/guitest.h"
#include "testsupport/xmlfixture.h"

namespace {

using apptest::IdeFixture;

// A scratch copy of the example solution. Without an argument it lives in the object's own
// temporary directory, which is removed with the object, so an Example must be declared before the
// IdeFixture that opens it and so outlive it. With a directory given, the files go there and stay
// after the object is gone; the CVS fixture imports from such a copy.
class Example {
public:
    explicit Example(const QString& into = {}) : root(into.isEmpty() ? dir.path() : into)
    {
        copyTree(QStringLiteral(KV_SOURCE_DIR "/examples/solution"), root);
    }
    QString solution() const { return root + QStringLiteral("/counter.kvp"); }
    QString path(const QString& name) const { return root + QLatin1Char('/') + name; }

private:
    // Must stay declared before root, whose initializer reads dir.path(); members are constructed
    // in declaration order.
    QTemporaryDir dir;
    QString root;
};

// An empty file name stands for the solution itself, the root of the project tree. The result is
// null when the project system knows no such file or the explorer shows no item for it, so callers
// check it before use.
ProjectItem* itemOf(ProjectWindow* explorer, const QString& file)
{
    ProjectSystem* ps = ProjectSystem::instance();
    ProjectElement* element = file.isEmpty() ? ps->root() : ProjectSystem::findFile(ps->root(), Path(file));
    return element ? explorer->findItem(element) : nullptr;
}

// Clicks the item in the explorer's tree, as the user picks it.
void pick(ProjectWindow* explorer, ProjectItem* item)
{
    // A failed ASSERT leaves only this helper: the test that called it is marked as failed but
    // runs on.
    ASSERT_NE(item, nullptr);
    // A first start keeps the explorer hidden: the user shows it, as View > Project Explorer does.
    VarnelWindow::instance()->showWindow(explorer, true);
    // An item inside a collapsed branch has no visible rectangle, so all its ancestors are
    // expanded before the click position is worked out.
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        up->setExpanded(true);
    QTreeWidget* list = explorer->listView();
    list->scrollToItem(item);
    // visualItemRect is given in the viewport's coordinates, so the click goes to the viewport and
    // not to the tree widget around it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    ASSERT_EQ(explorer->currentItem(), item);
}

// Declared ahead because choose() needs it and its definition follows further down. The default
// for the second argument can stand only here, not again at the definition.
void answerInTurn(std::vector<std::function<void(QWidget*)>> steps, QWidget* after = nullptr);

// The Source Control submenu's entry clicked; the steps answer the dialogs it opens in turn.
void choose(VarnelWindow* window, QAction* action, std::vector<std::function<void(QWidget*)>> steps = {})
{
    // The menu is looked up by its title, ampersand included, so a renamed submenu fails at the
    // ASSERT below.
    QMenu* menu = nullptr;
    for (QMenu* m : window->findChildren<QMenu*>())
        if (m->title() == QStringLiteral("Source &Control"))
            menu = m;
    ASSERT_NE(menu, nullptr);
    // popup() returns at once, unlike exec(), which leaves the test free to click the entry
    // itself.
    menu->popup(QPoint(100, 100));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    ASSERT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    // The answers are set up before the click. A command that runs a dialog in its own event loop
    // does not let mouseClick return until that dialog is closed, so anything placed after the
    // click would come too late to answer it.
    answerInTurn(std::move(steps), menu);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

// Names the enabled commands in the fixed order of the table below, not in the order of the menu.
// QStringList compares element by element, so an expected list must keep this order too: CheckIn
// before Latest, Latest before Remove.
QStringList enabledCommands(Actions* a)
{
    const std::pair<const char*, QAction*> all[] = {
        {"Connect", a->SourceControlConnect},       {"Refresh", a->SourceControlRefreshStatus},
        {"Status", a->SourceControlShowStatus},     {"Add", a->SourceControlAddToSourceControl},
        {"CheckIn", a->SourceControlCheckIn},       {"CheckOut", a->SourceControlCheckOut},
        {"Latest", a->SourceControlGetLatest},      {"Remove", a->SourceControlRemoveFromSourceControl},
        {"Diffs", a->SourceControlShowDiffs},       {"History", a->SourceControlShowHistory},
        {"Undo", a->SourceControlUndoCheckOut}};
    QStringList out;
    for (const auto& [name, action] : all)
        if (action->isEnabled())
            out << QString::fromLatin1(name);
    return out;
}

// The answers to the dialogs that show one after another: each gets the next step.
void answerInTurn(std::vector<std::function<void(QWidget*)>> steps, QWidget* after)
{
    // Ends the chain: once the last step has been taken out, no further dialog is waited for.
    if (steps.empty())
        return;
    // The lambda keeps its own copy of the steps and is mutable because it removes one from that
    // copy. With the steps Yes and Cancel, the first dialog takes Yes out, sets up a new wait
    // holding only Cancel, and then clicks Yes.
    guitest::whenModal(
        [steps](QWidget* w) mutable {
            auto first = steps.front();
            steps.erase(steps.begin());
            // The next wait is set up before this step runs, because closing the dialog can bring
            // up the next one before first(w) returns. The present dialog is passed along as the
            // one the next has to follow.
            answerInTurn(steps, w);
            first(w);
        },
        after);
}

// Makes a step that clicks the button with this text, compared without its mnemonic ampersand. The
// label text is copied out before the click, while the dialog still exists. The string behind
// shown has to live until the step has run.
std::function<void(QWidget*)> clickButton(const QString& text, QString* shown = nullptr)
{
    return [text, shown](QWidget* w) {
        // Takes a label with a line break or more than 20 characters for the message, which passes
        // over short labels. When several qualify, the last one found is kept.
        if (shown)
            for (QLabel* l : w->findChildren<QLabel*>())
                if (l->text().contains(QLatin1Char('\n')) || l->text().size() > 20)
                    *shown = l->text();
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (b->text().remove(QLatin1Char('&')) == text) {
                QTest::mouseClick(b, Qt::LeftButton);
                // Leaves at once after the click, which may have closed the dialog, so no further
                // button of it is touched.
                return;
            }
        ADD_FAILURE() << "no button " << text.toStdString();
    };
}

// Types into the comment dialog and presses Enter, or presses Escape for a null text.
std::function<void(QWidget*)> comment(const QString& text, QString* caption = nullptr)
{
    // Text is captured by value, since the step runs after comment() has returned; caption is a
    // pointer into the test and must still be valid by then.
    return [text, caption](QWidget* w) {
        if (caption)
            *caption = w->windowTitle();
        QLineEdit* edit = w->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        // Null, not empty, is the sign to cancel: a text that is empty but not null would press
        // Enter with nothing typed.
        if (text.isNull()) {
            QTest::keyClick(edit, Qt::Key_Escape);
            return;
        }
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    };
}

// The example solution open in the IDE, with a recording provider current and logged in.
class WithProvider : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ide.built);
        // The provider is put in place only after the IDE has been built, and it is passed as the
        // address of a member of this fixture.
        setSourceControl(&provider);
        explorer = ide.window()->projectWindow();
    }
    // Runs before the members are destroyed, so the global pointer is cleared while the provider
    // it points to still exists.
    void TearDown() override { setSourceControl(nullptr); }

    // The order of these members matters. The solution must be on disk before the IDE opens it,
    // and destruction runs backwards: the IDE goes first, then the files, and the provider last.
    RecordingProvider provider;
    Example example;
    IdeFixture ide{{}, {example.solution()}};
    ProjectWindow* explorer = nullptr;
};

TEST(SourceControlCommands, WithoutAProviderEveryCommandIsOff)
{
    Example example;
    IdeFixture ide({}, {example.solution()});
    ASSERT_TRUE(ide.built);
    // Makes sure that the settings used here create no provider; otherwise the empty list below
    // would prove nothing.
    ASSERT_EQ(sourceControl(), nullptr);
    ProjectWindow* explorer = ide.window()->projectWindow();
    // A real source file is picked, the same one that offers commands in the next test, so the
    // empty list is due to the missing provider and not to the selection.
    pick(explorer, itemOf(explorer, example.path("counter/main.s43")));
    ide.window()->updateSCActions();
    EXPECT_EQ(enabledCommands(ide.commands()), QStringList());
}

TEST_F(WithProvider, TheCommandsFollowTheItemsStatus)
{
    ProjectItem* file = itemOf(explorer, example.path("counter/main.s43"));
    pick(explorer, file);

    // Made but not logged in: only Connect.
    provider.loggedIn = false;
    // The field was changed behind the window's back, so the test asks for the commands to be
    // worked out again.
    ide.window()->updateSCActions();
    EXPECT_EQ(enabledCommands(ide.commands()), QStringList{"Connect"});
    provider.loggedIn = true;

    // One row of the table: whether the provider supports check-out, four flags of the item's
    // status, and the commands expected to be on.
    struct Case {
        bool canCheckOut, controlled, checkedOut, different, oldVersion;
        QStringList on;
    };
    const QStringList base{"Connect", "Refresh", "Status"};
    // Latest and Diffs appear in the rows where the file is different or an old version. CheckOut
    // and CheckIn replace each other: with check-out support, row two (not checked out) has
    // CheckOut and row three (checked out) has CheckIn. Undo needs both check-out support and a
    // checked-out file, so the last row lacks it.
    const Case cases[] = {
        {true, false, false, false, false, base + QStringList{"Add"}},
        {true, true, false, false, false, base + QStringList{"CheckOut", "Remove", "History"}},
        {true, true, true, false, false, base + QStringList{"CheckIn", "Remove", "History", "Undo"}},
        {true, true, true, true, false, base + QStringList{"CheckIn", "Latest", "Remove", "Diffs", "History", "Undo"}},
        {true, true, false, false, true, base + QStringList{"CheckOut", "Latest", "Remove", "Diffs", "History"}},
        // Without check-out support a controlled file offers Check In only.
        {false, true, false, false, false, base + QStringList{"CheckIn", "Remove", "History"}},
        {false, true, true, true, false, base + QStringList{"CheckIn", "Latest", "Remove", "Diffs", "History"}},
    };
    for (const Case& c : cases) {
        provider.canCheckOut = c.canCheckOut;
        SourceControlStatus s;
        s.controlled = c.controlled;
        s.checkedOut = c.checkedOut;
        s.different = c.different;
        s.oldVersion = c.oldVersion;
        // The status is set on the item directly, so the rows depend on no refresh and on no
        // answer from the provider.
        file->sourceControl()->setSourceControlStatus(s);
        ide.window()->updateSCActions();
        EXPECT_EQ(enabledCommands(ide.commands()), c.on)
            << c.canCheckOut << c.controlled << c.checkedOut << c.different << c.oldVersion;
    }

    // Add is for files and projects only: not for the solution or a folder.
    ProjectItem* project = explorer->activeProjectItem();
    pick(explorer, project);
    EXPECT_TRUE(ide.commands()->SourceControlAddToSourceControl->isEnabled());
    // The empty name picks the solution item, which offers the three basic commands and nothing
    // that changes a file.
    pick(explorer, itemOf(explorer, QString()));
    EXPECT_EQ(enabledCommands(ide.commands()), base);
}

TEST_F(WithProvider, ClosingTheSolutionLogsOutAndTurnsTheCommandsOff)
{
    pick(explorer, itemOf(explorer, example.path("counter/main.s43")));
    ide.window()->updateSCActions();
    // Must be on before the close, or the checks after it would pass without the close having done
    // anything. Those checks also call no update themselves: closing has to bring the commands up
    // to date.
    ASSERT_TRUE(ide.commands()->SourceControlRefreshStatus->isEnabled());
    ide.window()->closeSolution();
    EXPECT_TRUE(provider.calls.contains(QStringLiteral("logout")));
    EXPECT_FALSE(ide.commands()->SourceControlRefreshStatus->isEnabled());
    EXPECT_FALSE(ide.commands()->SourceControlCheckIn->isEnabled());
}

TEST_F(WithProvider, CheckInSavesTheEditorFirstAndACancelledCommentStops)
{
    const QString path = example.path("counter/values.s43");
    ProjectItem* file = itemOf(explorer, path);
    ASSERT_NE(file, nullptr);
    // Refreshing reads the status recorded here for the element, so the entry has to be there
    // first. A controlled file that is checked out and changed is one for which Check In is
    // offered.
    provider.statuses[file->element()] = SourceControlStatus{true, QStringLiteral("1.1"), true, true, false};
    explorer->refreshSourceControlStatus();

    ide.window()->editFile(Path(path), false);
    auto* editor = dynamic_cast<VarnelCodeEdit*>(ide.window()->findEditor(Path(path)));
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QTest::keyClicks(editor, "; edited");
    // Return puts the typed comment on a line of its own, so the assembler line that was first in
    // the file is not swallowed by it.
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(editor->isModified());
    // Typing moved the focus to the editor; the command is to work on the explorer's current item,
    // so the file is picked again.
    pick(explorer, file);

    // The comment asked for by default; Escape cancels the check-in, the file is saved already.
    QString caption;
    choose(ide.window(), ide.commands()->SourceControlCheckIn, {comment(QString(), &caption)});
    // Waits, since the prompt may appear only after choose() has returned. By then the save must
    // have happened already, and no command may have reached the provider.
    QTRY_COMPARE(caption, QStringLiteral("Check In"));
    EXPECT_FALSE(editor->isModified());
    EXPECT_TRUE(apptest::readFile(path).startsWith("; edited"));
    EXPECT_EQ(provider.commands(), QStringList());

    choose(ide.window(), ide.commands()->SourceControlCheckIn, {comment(QStringLiteral("fix"))});
    // The first, cancelled attempt left no entry, so the list holds exactly this one, with the
    // file's native path and the typed comment.
    QTRY_COMPARE(provider.commands(), QStringList{QStringLiteral("checkIn ") + file->element()->path().nativePath() +
                                                  QStringLiteral(" comment=fix")});
}

TEST_F(WithProvider, CheckOutAndAddAskForACommentOnlyWhenTheOptionSays)
{
    EnvironmentSettings::instance()->sourceCodeControlCommentOnAdd()->setValueText(QStringLiteral("Yes"));
    const QString path = example.path("counter/main.s43");
    ProjectItem* file = itemOf(explorer, path);
    const QString native = file->element()->path().nativePath();
    pick(explorer, file);

    // Not controlled: Add, with the comment asked for.
    QString caption;
    choose(ide.window(), ide.commands()->SourceControlAddToSourceControl, {comment(QStringLiteral("new"), &caption)});
    // The prompt is answered before the provider is called, so once the command is recorded the
    // caption has been stored as well.
    QTRY_COMPARE(provider.commands().size(), 1);
    EXPECT_EQ(caption, QStringLiteral("Add To Source Code Control"));
    EXPECT_EQ(provider.commands().at(0), QStringLiteral("addFiles ") + native + QStringLiteral(" comment=new"));

    // Controlled: Check Out without a comment; the writeable file is kept on No.
    provider.statuses[file->element()] = SourceControlStatus{true, QStringLiteral("1.1"), false, false, false};
    explorer->refreshSourceControlStatus();
    ide.window()->updateSCActions();
    QString question;
    // Only the overwrite question is answered here. A comment prompt would come as an unexpected
    // dialog without a No button and fail the step, and the recorded comment is empty too. No
    // still checks the file out, but with replace=0.
    choose(ide.window(), ide.commands()->SourceControlCheckOut, {clickButton(QStringLiteral("No"), &question)});
    QTRY_COMPARE(provider.commands().size(), 2);
    EXPECT_TRUE(question.endsWith(QStringLiteral(" is writeable.\nDo you want to overwrite it?\n"))) << question.toStdString();
    EXPECT_EQ(provider.commands().at(1), QStringLiteral("checkOut ") + native + QStringLiteral(" comment= replace=0"));
}

TEST_F(WithProvider, GetLatestOnTheSolutionReloadsOnlyWhenItMayReplaceIt)
{
    ProjectSystem* projects = ProjectSystem::instance();
    // The solution itself is controlled and different, a state in which Get Latest is on.
    provider.statuses[projects->root()] = SourceControlStatus{true, QStringLiteral("1.1"), false, true, false};
    explorer->refreshSourceControlStatus();
    pick(explorer, itemOf(explorer, QString()));
    // Adding a folder marks the solution as modified; without an unsaved change there would be
    // nothing to ask about before reloading.
    projects->addFolder(ide.window()->activeProjectElement(), QStringLiteral("Notes"), QStringLiteral("txt"));

    // The question of the status window, then the reload's: Cancel keeps the changed solution.
    QString reload;
    choose(ide.window(), ide.commands()->SourceControlGetLatest, {clickButton(QStringLiteral("Yes")), clickButton(QStringLiteral("Cancel"), &reload)});
    QTRY_VERIFY(!reload.isEmpty());
    // The command reached the provider although the reload was then cancelled: Cancel stops only
    // the reading of the solution, not the fetching of the file.
    EXPECT_EQ(provider.commands(), QStringList{QStringLiteral("getLatest ") + QDir::toNativeSeparators(example.solution())});
    EXPECT_TRUE(projects->isModified());
    ProjectElement* kept = projects->root();

    // No to saving: the solution is read again from its file.
    projects->addFolder(ide.window()->activeProjectElement(), QStringLiteral("More"), QStringLiteral("txt"));
    pick(explorer, itemOf(explorer, QString()));
    choose(ide.window(), ide.commands()->SourceControlGetLatest, {clickButton(QStringLiteral("Yes")), clickButton(QStringLiteral("No"))});
    // A new root element shows that the solution was read again. Being unmodified, it no longer
    // carries the two folders added above.
    QTRY_VERIFY(projects->root() != kept);
    EXPECT_FALSE(projects->isModified());
}

TEST_F(WithProvider, ASolutionThatCannotBeSavedIsCheckedOutAndRetriedOnce)
{
    ProjectSystem* projects = ProjectSystem::instance();
    provider.statuses[projects->root()] = SourceControlStatus{true, QStringLiteral("1.1"), false, false, false};
    explorer->refreshSourceControlStatus();
    projects->addFolder(ide.window()->activeProjectElement(), QStringLiteral("Notes"), QStringLiteral("txt"));
    // Not even root writes over a directory.
    ASSERT_TRUE(QFile::remove(example.solution()));
    // The name still exists but cannot be opened as a file for writing, so saving fails both
    // before and after the check-out.
    ASSERT_TRUE(QDir().mkdir(example.solution()));

    QString caption;
    // Set up before saveSolution(), which returns only when its dialogs have been answered. That
    // is also why the step may hold the test's locals by reference.
    answerInTurn({[&](QWidget* w) {
        caption = w->windowTitle();
        clickButton(QStringLiteral("Cancel"))(w);
    }});
    EXPECT_FALSE(ide.window()->saveSolution());
    EXPECT_EQ(caption, QStringLiteral("counter.kvp read-only"));
    EXPECT_EQ(provider.commands(), QStringList());

    // Checked out, the save runs once more; failing again it ends in the plain error.
    QString last;
    // Three dialogs in turn: OK agrees to the check-out, No keeps the existing file instead of
    // overwriting it, and the third reports the second failure.
    answerInTurn({clickButton(QStringLiteral("OK")), clickButton(QStringLiteral("No")),
                  [&](QWidget* w) {
                      last = w->windowTitle();
                      clickButton(QStringLiteral("Cancel"))(w);
                  }});
    EXPECT_FALSE(ide.window()->saveSolution());
    EXPECT_EQ(last, QStringLiteral("Cannot save solution"));
    // A single checkOut entry shows that the retry does not start the round again.
    EXPECT_EQ(provider.commands(), QStringList{QStringLiteral("checkOut ") + QDir::toNativeSeparators(example.solution()) +
                                               QStringLiteral(" comment= replace=0")});
}

// CVS itself: a repository holding the example as module "example", checked out into work/.
class CvsCheckout : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Creates the repository. It has to exist before the import, and the import has to be done
        // before the checkout.
        ASSERT_EQ(cvs(tree.path(), {"init"}).status, 0);
        // Only the copied files are needed; they lie under tree, not in the object's own
        // directory, so they remain when SetUp ends.
        Example imported(tree.filePath(QStringLiteral("import")));
        // The arguments after the message are the module name and the vendor and release tags that
        // cvs import requires.
        ASSERT_EQ(cvs(tree.filePath(QStringLiteral("import")), {"-q", "import", "-m", "first", "example", "V", "R"}).status,
                  0);
        ASSERT_EQ(cvs(tree.path(), {"-q", "checkout", "-d", "work", "example"}).status, 0);
    }
    testsupport::RunResult cvs(const QString& where, std::vector<std::string> words) const
    {
        // The repository goes in front of the subcommand, where -d names the CVS root; after
        // checkout the same letter names the target directory. A call with init thus becomes "cvs
        // -d <tree>/repo init".
        words.insert(words.begin(), {"-d", repository.toStdString()});
        return testsupport::runProgram(QFile::encodeName(where).toStdString(), "cvs", words);
    }

    // Declared first, because the two paths below are built from it.
    QTemporaryDir tree;
    const QString repository = tree.filePath(QStringLiteral("repo"));
    const QString work = tree.filePath(QStringLiteral("work"));
};

// The provider made from the settings.
TEST_F(CvsCheckout, CheckInOfAnEditedFileMakesRevisionOneTwo)
{

    // The settings are changed in this callback, before the IDE is built, since the provider is
    // made from them during start-up.
    IdeFixture ide(
        [](EnvironmentSettings* s) {
            s->sourceCodeControlEnabled()->setValueText(QStringLiteral("Yes"));
            s->sourceCodeControlProvider()->setValueText(QStringLiteral("CVS"));
            s->sourceCodeControlCVSExecutable()->setValueText(QStringLiteral("cvs"));
        },
        {work + QStringLiteral("/counter.kvp")});
    ASSERT_TRUE(ide.built);
    ASSERT_NE(sourceControl(), nullptr);
    ProjectWindow* explorer = ide.window()->projectWindow();
    const QString path = work + QStringLiteral("/counter/main.s43");
    ProjectItem* file = itemOf(explorer, path);
    pick(explorer, file);
    EXPECT_EQ(enabledCommands(ide.commands()), QStringList{"Connect"});

    // Connect: the login dialog takes the repository.
    choose(ide.window(), ide.commands()->SourceControlConnect, {[&](QWidget* w) {
        auto* login = qobject_cast<CVSLoginDialog*>(w);
        ASSERT_NE(login, nullptr);
        // Emptied first, so that the typed path is not added to whatever the field already holds.
        login->rootEdit()->clear();
        QTest::keyClicks(login->rootEdit(), repository);
        QTest::keyClick(login->rootEdit(), Qt::Key_Return);
    }});
    QTRY_VERIFY(sourceControl()->isLoggedIn());
    // Being logged in does not yet mean that the status has arrived from cvs, so the two are
    // waited for one after the other.
    QTRY_VERIFY(file->sourceControl()->sourceControlStatus().controlled);
    EXPECT_TRUE(ide.commands()->SourceControlCheckIn->isEnabled());

    ide.window()->editFile(Path(path), false);
    auto* editor = dynamic_cast<VarnelCodeEdit*>(ide.window()->findEditor(Path(path)));
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QTest::keyClicks(editor, "; changed");
    QTest::keyClick(editor, Qt::Key_Return);
    pick(explorer, file);
    // The comment goes to cvs as one argument, never through a shell.
    const QString note = QStringLiteral("second; $(exit 1) 'q' \"r\"");
    choose(ide.window(), ide.commands()->SourceControlCheckIn, {comment(note)});
    // The check-in saves the editor on its way; the commit itself may still be running at this
    // point.
    QTRY_VERIFY(!editor->isModified());

    testsupport::RunResult status;
    // The comma expression runs cvs again at each poll and then tests its output. Its outer
    // parentheses keep the commas inside from splitting the macro's argument. The import counts as
    // revision 1.1, so the first check-in gives 1.2.
    QTRY_VERIFY((status = cvs(work + QStringLiteral("/counter"), {"status", "main.s43"}),
                 status.out.find("Working revision:\t1.2") != std::string::npos));
    EXPECT_FALSE(file->sourceControl()->sourceControlStatus().different);
    // The log must hold the comment character for character, with its quotes and the $(...) still
    // unexpanded.
    EXPECT_NE(cvs(work + QStringLiteral("/counter"), {"log", "-r1.2", "main.s43"}).out.find(note.toStdString()),
              std::string::npos);
}

// A session file sent with the solution names another server: cvs is never started with it, the
// working copy's own root serves, and the Output window says why.
TEST_F(CvsCheckout, ASessionFileCannotChooseTheServer)
{
    QFile session(work + QStringLiteral("/counter.kvs"));
    ASSERT_TRUE(session.open(QIODevice::WriteOnly));
    session.write("<?xml version=\"1.0\"?>\n<session><CVS><Login CVSRoot=\":ext:victim@attacker.example:/srv/cvs\"/>"
                  "</CVS><Files/></session>\n");
    session.close();
    // cvs behind a wrapper that records every command line.
    const QString log = tree.filePath(QStringLiteral("cvs.log"));
    const QString wrapper = tree.filePath(QStringLiteral("cvs-wrapper"));
    QFile script(wrapper);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The wrapper appends its arguments to the log as one line and then becomes the real cvs with
    // the same arguments, so the provider works as usual. arg() replaces only %1 and leaves the %s
    // for printf.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '%1'\nexec cvs \"$@\"\n").arg(log).toUtf8());
    script.close();
    QFile::setPermissions(wrapper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    IdeFixture ide(
        [&](EnvironmentSettings* s) {
            s->sourceCodeControlEnabled()->setValueText(QStringLiteral("Yes"));
            s->sourceCodeControlProvider()->setValueText(QStringLiteral("CVS"));
            s->sourceCodeControlCVSExecutable()->setValueText(wrapper);
        },
        {work + QStringLiteral("/counter.kvp")});
    ASSERT_TRUE(ide.built);
    ASSERT_NE(sourceControl(), nullptr);
    // Logged in without Connect: the working copy already knows its repository.
    EXPECT_TRUE(sourceControl()->isLoggedIn());
    ProjectItem* file = itemOf(ide.window()->projectWindow(), work + QStringLiteral("/counter/main.s43"));
    ASSERT_NE(file, nullptr);
    // The status can only come from a finished cvs run, so after this wait the log exists and has
    // lines in it.
    QTRY_VERIFY(file->sourceControl()->sourceControlStatus().controlled);
    QFile ran(log);
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    const QByteArray lines = ran.readAll();
    // An empty log would satisfy the next check without showing anything.
    EXPECT_FALSE(lines.isEmpty());
    EXPECT_FALSE(lines.contains("attacker")) << lines.constData();
    auto* output = qobject_cast<OutputWindow*>(GuiRegistry::find(QStringLiteral("OutputWindow")));
    ASSERT_NE(output, nullptr);
    EXPECT_TRUE(output->paneNames().contains(QStringLiteral("&Source Control"))) << qPrintable(output->paneNames().join(u','));
}

}  // namespace
