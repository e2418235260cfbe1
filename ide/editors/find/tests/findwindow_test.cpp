// The Find and Replace window as a user meets it: the mode buttons and which commands each mode
// shows, the look-in scopes and the folder row, the shortcut menus of the two combo boxes, the
// commands run in the active editor, and Find All and Bookmark All over each scope, with grep as
// the oracle of which lines match.
#include "ide/editors/find/findwindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "ide/editors/codeedit/codeeditservices.h"
#include "ide/editors/find/findcombobox.h"
#include "ide/editors/find/tests/findfixture.h"
#include "ide/editors/find/testsupport/finddoubles.h"
#include "ide/options/propertyactions.h"
#include "project/projectelement.h"
#include "project/standardprojectsystem.h"
#include "testsupport/fakemainwindow.h"
#include "testsupport/guitest.h"

namespace {

using findtest::Hits;

// Records the bookmarks it is given as "file:line:column:number", with the file's name alone so
// that the temporary folder does not show in the expected values.
class BookmarksDouble : public CodeEditBookmarks {
public:
    QStringList added;
    void addBookmark(const Path& path, int line, int column, int number) override
    {
        added << QStringLiteral("%1:%2:%3:%4").arg(QFileInfo(path.nativePath()).fileName()).arg(line).arg(column).arg(number);
    }
};

// Drives a shown window by its buttons, combo boxes and the shared settings, then reads what it
// did from doubles: the host keeps the logs and shown panes, the main window its calls and
// documents. A test usually picks the mode first, then the look-in scope, then the texts, since
// mode and scope change each other. Find All results are compared with grep's or with lists worked
// out from the source tree.
class Window : public ::testing::Test {
protected:
    Window() { window.show(); }
    // The bookmarks are set through a static call and would outlast the test, while the double is
    // a local of the test's body.
    ~Window() override { CodeEdit::setBookmarks(nullptr); }

    // Texts of the visible buttons in command order. isVisibleTo() asks whether a button would
    // show if the window did, so the answer does not depend on the screen.
    QStringList shownCommands() const
    {
        QStringList out;
        for (int i = 0; i < 6; ++i)
            if (window.commandButton(i)->isVisibleTo(&window))
                out << window.commandButton(i)->text();
        return out;
    }
    // Returns a list and not one number, so that two checked buttons, or none, would show up in a
    // comparison.
    QList<int> checkedModes() const
    {
        QList<int> out;
        for (int m = 0; m < 4; ++m)
            if (window.modeButton(m)->isChecked())
                out << m;
        return out;
    }
    void clickMode(int mode) { QTest::mouseClick(window.modeButton(mode), Qt::LeftButton); }
    // Qt emits activated only when a user picks an item, not for setCurrentIndex(), so the signal
    // is sent by hand.
    void chooseLookIn(int item)
    {
        window.lookInCombo()->setCurrentIndex(item);
        Q_EMIT window.lookInCombo()->activated(item);
    }
    // Typed key by key, as a user would, so that the signals of editing are sent too; an empty
    // text just leaves the field cleared.
    void type(const QString& text)
    {
        QLineEdit* edit = window.findCombo()->comboBox()->lineEdit();
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    void options(bool matchCase, bool word, bool regExp)
    {
        settings->textEditorFindMatchCase()->setValue(matchCase);
        settings->textEditorFindMatchWholeWord()->setValue(word);
        settings->textEditorFindUseRegExp()->setValue(regExp);
    }
    // Find All over the tree's folder and sub-folders, the hits relative to it.
    Hits findAllInTree(const QString& text, const QString& types)
    {
        clickMode(FindWindow::FindInFilesMode);
        chooseLookIn(FindWindow::FolderAndSubfolders);
        window.folderCombo()->setEditText(tree.root());
        window.fileTypesCombo()->setEditText(types);
        type(text);
        // Emptied so that the last log can only come from this search; when none is made, the
        // result is an empty list.
        host.logs.clear();
        window.commandButton(1)->click();
        Hits hits;
        if (host.logs.isEmpty())
            return hits;
        for (const auto& [file, line] : host.logs.last()->results)
            hits << qMakePair(tree.relative(file), line);
        // Sorted by file and line to match the order of the grep oracle.
        std::sort(hits.begin(), hits.end());
        return hits;
    }

    guitest::SettingsFile settings;
    FakeMainWindow main;
    findtest::HostDouble host;
    // Declared after the settings, main window and host, so those exist while it is built and
    // until it is gone.
    FindWindow window{&host, nullptr};
    findtest::SourceTree tree;
};

TEST_F(Window, ModesAreExclusiveAndShowTheirCommands)
{
    EXPECT_EQ(checkedModes(), QList<int>{0});
    EXPECT_EQ(window.lookInCombo()->currentText(), "Current Document");
    EXPECT_EQ(shownCommands(), (QStringList{"Find Next", "Bookmark All"}));
    clickMode(FindWindow::FindMode);  // clicking the mode that is on leaves it on
    EXPECT_EQ(checkedModes(), QList<int>{0});
    struct Case {
        int mode;
        QStringList commands;
        bool replaceRow;
    } cases[] = {
        {FindWindow::ReplaceInFilesMode, {"Replace All"}, true},
        {FindWindow::ReplaceMode, {"Find Next", "Replace", "Replace All"}, true},
        {FindWindow::FindInFilesMode, {"Find All", "Bookmark All"}, false},
        {FindWindow::FindMode, {"Find Next", "Bookmark All"}, false},
    };
    // The rows are ordered so that each click leaves the mode before it, starting from Find; the
    // replace row is seen both appearing and disappearing.
    for (const Case& c : cases) {
        clickMode(c.mode);
        EXPECT_EQ(checkedModes(), QList<int>{c.mode});
        EXPECT_EQ(window.mode(), c.mode);
        EXPECT_EQ(shownCommands(), c.commands) << c.mode;
        EXPECT_EQ(window.replaceRow()->isVisibleTo(&window), c.replaceRow) << c.mode;
    }
}

TEST_F(Window, LookInEntersAndLeavesTheFileModesAndRemembersTheScope)
{
    clickMode(FindWindow::FindInFilesMode);
    EXPECT_EQ(window.lookInCombo()->currentText(), "Current Project");  // the first time
    EXPECT_FALSE(window.folderRow()->isVisibleTo(&window));
    clickMode(FindWindow::FindMode);
    // Choosing a scope wider than the current document from Find mode switches the mode by itself.
    chooseLookIn(FindWindow::FolderAndSubfolders);
    EXPECT_EQ(window.mode(), FindWindow::FindInFilesMode);
    EXPECT_TRUE(window.folderRow()->isVisibleTo(&window));
    chooseLookIn(FindWindow::CurrentDocument);
    EXPECT_EQ(window.mode(), FindWindow::FindMode);
    EXPECT_FALSE(window.folderRow()->isVisibleTo(&window));
    // The folder scope chosen earlier comes back, although Current Document was selected in
    // between: only the wider scopes are remembered.
    clickMode(FindWindow::FindInFilesMode);
    EXPECT_EQ(window.lookInCombo()->currentText(), "Folder And Sub-folders");
    // From Replace, a wider scope gives Replace In Files, and back.
    clickMode(FindWindow::ReplaceMode);
    // The partner mode depends on where the user was: Find pairs with Find In Files, Replace with
    // Replace In Files.
    chooseLookIn(FindWindow::SingleFolder);
    EXPECT_EQ(window.mode(), FindWindow::ReplaceInFilesMode);
    chooseLookIn(FindWindow::CurrentDocument);
    EXPECT_EQ(window.mode(), FindWindow::ReplaceMode);
}

TEST_F(Window, AnEmptyFindTextDisablesTheSearches)
{
    type(QString());
    // Find Next, Find All and Bookmark All. Find All is hidden in this mode, but its enabled state
    // must be right when the mode changes.
    for (int c : {0, 1, 4})
        EXPECT_FALSE(window.commandButton(c)->isEnabled()) << c;
    type("x");
    for (int c : {0, 1, 4})
        EXPECT_TRUE(window.commandButton(c)->isEnabled()) << c;
}

TEST_F(Window, TheFileTypesListTheMainWindowsFilters)
{
    EXPECT_EQ(window.fileTypesCombo()->itemText(0), "C Source Files (*.c)");
    EXPECT_EQ(window.fileTypesCombo()->itemText(3), "Source Files (*.c *.cpp *.s43 *.asm)");
}

// The shortcut menu of a combo box: the entries it lists and what choosing one inserts.
class Shortcuts : public Window {
protected:
    // Opens the combo's menu and chooses the entry; the menu's entries (separators as "-").
    QStringList choose(FindComboBox* combo, const QString& entry)
    {
        QStringList listed;
        // Armed before the click because the open menu holds up the click until it closes.
        guitest::whenModal([&](QWidget* w) {
            auto* menu = qobject_cast<QMenu*>(w);
            ASSERT_NE(menu, nullptr);
            QAction* chosen = nullptr;
            for (QAction* a : menu->actions()) {
                listed << (a->isSeparator() ? QStringLiteral("-") : a->text());
                if (a->text() == entry)
                    chosen = a;
            }
            if (chosen)
                chosen->trigger();
            // Closes the menu even when the entry was not found; otherwise the click below would
            // not return.
            menu->close();
        });
        QTest::mouseClick(combo->shortcutButton(), Qt::LeftButton);
        return listed;
    }
};

TEST_F(Shortcuts, InsertAtTheCursorAndStepBackIntoTheBrackets)
{
    // The shortcut buttons are disabled while regular expressions are off, so the menus could not
    // be opened.
    settings->textEditorFindUseRegExp()->setValue(true);
    FindComboBox* find = window.findCombo();
    QLineEdit* edit = find->comboBox()->lineEdit();
    // The cursor lands where the user types next. In "a{,}" position 3 lies after the comma, for
    // an upper limit, and position 2 before it, for a lower one; "\d" needs nothing more, so the
    // cursor stays at the end.
    struct Case {
        const char* entry;
        const char* text;
        int cursor;
    } cases[] = {
        {"At Most n Matches", "a{,}", 3},
        {"At Least n Matches", "a{,}", 2},
        {"Character in Range", "a[]", 2},
        {"Digit Character", "a\\d", 3},
    };
    for (const Case& c : cases) {
        type("a");
        const QStringList listed = choose(find, QLatin1String(c.entry));
        EXPECT_EQ(edit->text(), QLatin1String(c.text)) << c.entry;
        EXPECT_EQ(edit->cursorPosition(), c.cursor) << c.entry;
        // 22 entries and three separators.
        EXPECT_EQ(listed.size(), 25);
        EXPECT_EQ(listed.count("-"), 3);
    }
    // A selection is replaced.
    type("abc");
    // Selects only the "b", which the inserted dot then replaces.
    edit->setSelection(1, 1);
    choose(find, "Any Character");
    EXPECT_EQ(edit->text(), "a.c");
    const QStringList replace = choose(window.replaceCombo(), "Captured Text 2");
    EXPECT_EQ(replace.first(), "Entire Match");
    EXPECT_FALSE(replace.contains("-"));
    EXPECT_EQ(window.replaceCombo()->currentText(), "\\2");
}

TEST_F(Shortcuts, TheButtonsFollowTheRegularExpressionSettingWhereverItChanges)
{
    settings->textEditorFindUseRegExp()->setValue(false);
    EXPECT_FALSE(window.findCombo()->shortcutButton()->isEnabled());
    EXPECT_FALSE(window.replaceCombo()->shortcutButton()->isEnabled());
    // Ticked in another window's check box.
    PropertyCheckBox elsewhere(settings->textEditorFindUseRegExp(), "Regular expression");
    elsewhere.click();
    EXPECT_TRUE(window.findCombo()->shortcutButton()->isEnabled());
    EXPECT_TRUE(window.replaceCombo()->shortcutButton()->isEnabled());
}

// ---- commands in the active editor

TEST_F(Window, FindNextAndReplaceRunInTheActiveEditor)
{
    auto* editor = new frametest::SourceEditDouble(SessionEditor::TextEditor, 0, &main);
    editor->setText("one two one");
    editor->setCaption("doc.c");
    // One column into the first "one", so a forward search has to pass it and find the match at
    // column 8.
    editor->setCursorPosition({0, 1});
    main.addDocument(editor);
    options(true, false, false);
    type("one");
    window.replaceCombo()->setCurrentText("1");
    // Drops the calls made while the document was added, so that the activation checked below
    // comes from the button.
    main.calls.clear();
    window.commandButton(0)->click();  // Find Next
    EXPECT_EQ(editor->selectedText(), "one");
    EXPECT_EQ(editor->selectionRange().first().column, 8);  // the next one after the caret
    EXPECT_TRUE(main.calls.contains("activateEditor doc.c"));
    EXPECT_EQ(settings->textEditorFindHistory()->stringListValue().value(0), "one");
    // Find Next stores the replacement text as well, though it does not use it.
    EXPECT_EQ(settings->textEditorReplaceHistory()->stringListValue().value(0), "1");
    clickMode(FindWindow::ReplaceMode);
    window.commandButton(3)->click();  // Replace All
    // Both matches change, including the one before the selection that Find Next left.
    EXPECT_EQ(editor->text(), "1 two 1");
}

TEST_F(Window, WithoutAnEditorTheEditorCommandsDoNothing)
{
    type("one");
    main.calls.clear();
    window.commandButton(0)->click();
    EXPECT_TRUE(main.calls.isEmpty());
}

// ---- Find All and Bookmark All

TEST_F(Window, FindAllListsGroupsPerFileThenFindComplete)
{
    options(true, false, false);
    findAllInTree("alphabet", "*.c;*.h");
    ASSERT_EQ(host.logs.size(), 1);
    findtest::LogDouble* log = host.logs.first();
    const QString title = QStringLiteral("Find all 'alphabet', Case Sensitive Matching, Folder And Sub-folders, '*.c;*.h'");
    const QString file = tree.path("main.c");
    EXPECT_EQ(log->lines(), (QStringList{title, "  * " + file, "    " + file + ":3: /* alphabet alpha_x xalpha */",
                                         "Find complete"}));
    EXPECT_EQ(log->flagsOf(title), 0x100);
    EXPECT_EQ(log->flagsOf(file + ":3: /* alphabet alpha_x xalpha */"), 0x400);
    EXPECT_EQ(log->kinds, QList<int>{1});
    EXPECT_EQ(log->scrolledToTop, 1);
    // The title doubles as the name of the pane, so searches with different texts or options get
    // different names.
    EXPECT_TRUE(main.outputLogs.contains(title));
    EXPECT_TRUE(host.shownPanes.contains(title));
    EXPECT_FALSE(window.isSearching());
    // Stop Find shows only during a search; the normal buttons are back once it ends.
    EXPECT_EQ(shownCommands(), (QStringList{"Find All", "Bookmark All"}));
}

// The window's results over the tree are grep's, option by option.
TEST_F(Window, FindAllInAFolderTreeFindsWhatGrepFinds)
{
    struct Case {
        const char* text;
        bool matchCase, word, regExp;
        const char* types;
        QStringList grep;
    } cases[] = {
        {"alpha", true, false, false, "*.*", {"-F"}},
        {"alpha", false, false, false, "*.*", {"-F", "-i"}},
        {"alpha", true, true, false, "*.*", {"-F", "-w"}},
        {"ALPHA", false, true, false, "*.*", {"-F", "-w", "-i"}},
        {"alp[h]a\\d", true, false, true, "*.*", {"-P"}},
        {"^alpha", false, false, true, "*.*", {"-P", "-i"}},
        {"alpha", true, false, false, "*.c;*.h", {"-F", "--include=*.c", "--include=*.h"}},
        {"caf", true, false, false, "*.c *.txt", {"-F", "--include=*.c", "--include=*.txt"}},
    };
    for (const Case& c : cases) {
        options(c.matchCase, c.word, c.regExp);
        // Run with the same text as the window, so a row states only the grep options that
        // correspond to its settings.
        const Hits expected = tree.grep(c.grep, QLatin1String(c.text));
        ASSERT_FALSE(expected.isEmpty()) << c.text;
        EXPECT_EQ(findAllInTree(QLatin1String(c.text), QLatin1String(c.types)), expected) << c.text << " " << c.types;
    }
}

TEST_F(Window, AStopAfterTheFirstOfFiveFilesKeepsItsResults)
{
    QTemporaryDir five;
    for (int i = 1; i <= 5; ++i)
        tree.write(QStringLiteral("five/f%1.c").arg(i), "stop here\n");
    clickMode(FindWindow::FindInFilesMode);
    chooseLookIn(FindWindow::SingleFolder);
    window.folderCombo()->setEditText(tree.path("five"));
    window.fileTypesCombo()->setEditText("*.c");
    type("stop");
    // Stop is pressed as the first file's group closes.
    host.onMakeLog = [&](findtest::LogDouble* log) {
        log->onEndGroup = [&, log] {
            log->onEndGroup = nullptr;
            EXPECT_TRUE(window.commandButton(5)->isVisibleTo(&window));
            window.commandButton(5)->click();
        };
    };
    window.commandButton(1)->click();
    ASSERT_EQ(host.logs.size(), 1);
    const QString first = tree.path("five/f1.c");
    // The stop takes effect between files: the group of f1.c is whole, f2.c to f5.c are absent,
    // and the closing line is still written.
    EXPECT_EQ(host.logs.first()->lines(),
              (QStringList{"Find all 'stop', Single Folder Only, '*.c'", "  * " + first, "    " + first + ":1: stop here",
                           "Find complete"}));
    EXPECT_FALSE(window.isSearching());
}

// The solution's scopes: the files of the solution or of the active project, in tree order, and
// nothing at all without a solution.
TEST_F(Window, SolutionScopesSearchTheirFileElements)
{
    clickMode(FindWindow::FindInFilesMode);
    type("alpha");
    options(true, true, false);
    chooseLookIn(FindWindow::EntireSolution);
    window.commandButton(1)->click();
    // The host has no solution yet, so the search ends before a log or pane is made.
    EXPECT_TRUE(host.logs.isEmpty());
    EXPECT_TRUE(main.outputLogs.isEmpty());
    EXPECT_TRUE(host.shownPanes.isEmpty());

    MSP430ProjectSystem projects;
    ProjectElement* root = projects.newSolution("S", tree.root());
    ProjectElement* first = projects.newProject(root, "One", tree.root(), "Executable");
    ProjectElement* second = projects.newProject(root, "Two", tree.root(), "Executable");
    // Added before main.c on purpose: in sorted order main.c would come first, so the results can
    // tell tree order from name order.
    projects.addFileByFilter(first, tree.path("sub/crlf.h"));
    projects.addFileByFilter(first, tree.path("main.c"));
    projects.addFileByFilter(second, tree.path("Readme"));
    host.solutionRoot = root;
    host.project = first;
    // Left unsorted, since the order of the files is part of what is checked.
    auto files = [&] {
        QStringList out;
        for (const auto& [file, line] : host.logs.last()->results)
            out << QStringLiteral("%1:%2").arg(tree.relative(file)).arg(line);
        return out;
    };
    window.commandButton(1)->click();
    // Readme is found although the file types read "*.c": the pattern does not limit the files of
    // a solution.
    EXPECT_EQ(files(), (QStringList{"sub/crlf.h:2", "main.c:1", "main.c:4", "Readme:1"}));
    chooseLookIn(FindWindow::CurrentProject);
    window.commandButton(1)->click();
    // Readme belongs to the second project and drops out.
    EXPECT_EQ(files(), (QStringList{"sub/crlf.h:2", "main.c:1", "main.c:4"}));
    host.project = nullptr;  // no active project: a title and nothing found
    window.commandButton(1)->click();
    EXPECT_EQ(host.logs.last()->lines(),
              (QStringList{"Find all 'alpha', Case Sensitive Matching, Whole Word Matching, Current Project, 'C Source Files (*.c)'",
                           "Find complete"}));
}

// Open documents are searched as their editors hold them, and Bookmark All marks their lines.
TEST_F(Window, OpenDocumentsAreSearchedInTheirEditors)
{
    BookmarksDouble bookmarks;
    CodeEdit::setBookmarks(&bookmarks);
    auto* editor = new frametest::SourceEditDouble(SessionEditor::TextEditor, 0, &main);
    ASSERT_TRUE(editor->load(Path(tree.path("sub/crlf.h"))));
    main.addDocument(editor);
    editor->setText("unsaved alpha\nalpha\nALPHA alpha");
    auto* other = new frametest::SourceEditDouble(SessionEditor::TextEditor, 0, &main);
    ASSERT_TRUE(other->load(Path(tree.path("Readme"))));
    main.addDocument(other);
    options(true, false, false);
    type("alpha");
    clickMode(FindWindow::FindInFilesMode);
    chooseLookIn(FindWindow::AllOpenDocuments);
    window.commandButton(1)->click();
    EXPECT_EQ(host.logs.last()->results,
              (QList<QPair<QString, int>>{{tree.path("sub/crlf.h"), 1}, {tree.path("sub/crlf.h"), 2},
                                          {tree.path("sub/crlf.h"), 3}, {tree.path("Readme"), 1}}));
    // A folder search takes an open file from its editor too.
    chooseLookIn(FindWindow::SingleFolder);
    window.folderCombo()->setEditText(tree.path("sub"));
    window.fileTypesCombo()->setEditText("*.h");
    window.commandButton(1)->click();
    // Three hits again, where the file on disk would give one.
    EXPECT_EQ(host.logs.last()->results.size(), 3);
    // In Find mode Bookmark All marks the active document's lines, and writes no log.
    const int logs = host.logs.size();
    clickMode(FindWindow::FindMode);
    // Two documents are open, and Bookmark All in Find mode works on the active one only.
    main.setActive(editor);
    window.commandButton(4)->click();
    // Bookmark lines count from 0 while the log's lines count from 1, so these are the same three
    // lines as above.
    EXPECT_EQ(bookmarks.added, (QStringList{"crlf.h:0:-1:0", "crlf.h:1:-1:0", "crlf.h:2:-1:0"}));
    EXPECT_EQ(host.logs.size(), logs);
}

}  // namespace
