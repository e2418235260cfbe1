// What the source editors reach through the main window, as start-up builds it: their commands land
// in the real Breakpoints, watch, memory and Bookmarks windows, the Quick Watch dialog, the Source
// Navigator, the help viewer and the script system; the editor properties in the Properties
// window; sessions that bring the documents back in their editors; context help in dock windows.
#include <QComboBox>
#include <QDomDocument>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <memory>

#include "ide/projectui/projectwindow.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/debugui/breakpointitems.h"
#include "ide/debugui/breakpointwindow.h"
#include "ide/debugui/memorywindow.h"
#include "ide/debugui/watchwindow.h"
#include "ide/editors/binary/binaryedit.h"
#include "ide/editors/navigator/sourcebrowserwindow.h"
#include "ide/editors/source/sourceeditorhost.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/frame/panes/bookmarkswindow.h"
#include "ide/frame/panes/propertieswindow.h"
#include "ide/frame/sessionmanager.h"
#include "ide/frame/varnelstatusbar.h"
#include "ide/help/helpview.h"
#include "ide/options/propertylistitems.h"
#include "ide/options/propertylistview.h"
#include "testsupport/guitest.h"

namespace {

using apptest::IdeFixture;

template <class T>
T* registered(const char* name)
{
    return qobject_cast<T*>(GuiRegistry::find(QString::fromLatin1(name)));
}

const QByteArray kSource = "int counter;\n"
                           "\n"
                           "void start(void)\n"
                           "{\n"
                           "    counter = 1;\n"
                           "}\n";

// The fixture's source file open in its editor, the caret on the word at (line, column), from 0.
VarnelCodeEdit* openSource(IdeFixture& ide, const QString& name, int line, int column)
{
    const QString path = ide.file(name, kSource);
    auto* editor = dynamic_cast<VarnelCodeEdit*>(ide.window()->openTextFile(Path(path), false, Edit::Editable));
    if (editor) {
        editor->beginTransaction();
        editor->setCursorPosition({line, column});
        editor->endTransaction();
        editor->setFocus();
    }
    return editor;
}

// The breakpoint state the margin shows for a line, through the line's cached marker.
int shownState(VarnelCodeEdit* editor, int line)
{
    return editor->breakpointState(line, const_cast<QCodeLine*>(editor->document().at(line)));
}

QPoint marginPoint(const VarnelCodeEdit* editor, int line)
{
    return {editor->contentsRect().left() + 2,
            editor->contentsRect().top() + editor->lineHeight() * line + editor->lineHeight() / 2};
}

TEST(SourceHost, InstalledAtStartUpAndGoneWithTheWindow)
{
    {
        IdeFixture ide;
        ASSERT_TRUE(ide.built);
        ASSERT_NE(sourceEditorHost(), nullptr);
        EXPECT_EQ(int(sourceEditorHost()->debugState()), ide.window()->debugState());
        // No debug session: no line has code or an address.
        bool breakpoint = true;
        EXPECT_FALSE(sourceEditorHost()->isCodeLine(0, ide.scratchPath("a.c"), 1, &breakpoint));
        EXPECT_EQ(sourceEditorHost()->lineAddress(0, ide.scratchPath("a.c"), 1), -1);
        EXPECT_FALSE(sourceEditorHost()->isSolutionOpen());
        EXPECT_EQ(sourceEditorHost()->projectExplorer(), ide.window()->projectWindow()->sourceControlExplorer());
    }
    EXPECT_EQ(sourceEditorHost(), nullptr);
}

// A click in the margin sets a breakpoint in the Breakpoints window on that line (from 1) and the
// margin shows it; deleting it there clears the editor's cached marker, and Toggle Bookmark marks
// the line in the Bookmarks pane.
TEST(SourceHost, MarginBreakpointsAndBookmarksReachTheirWindows)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    VarnelCodeEdit* editor = openSource(ide, QStringLiteral("main.c"), 4, 4);
    ASSERT_NE(editor, nullptr);
    BreakpointWindow* breakpoints = BreakpointWindow::instance();
    ASSERT_NE(breakpoints, nullptr);
    const Path file(ide.scratchPath(QStringLiteral("main.c")));

    QTest::mouseClick(editor, Qt::LeftButton, {}, marginPoint(editor, 4));
    ASSERT_EQ(breakpoints->breakpoints().size(), 1);
    EXPECT_EQ(breakpoints->breakpoints().front()->line, 5);
    EXPECT_EQ(breakpoints->breakpoints().front()->file, file);
    EXPECT_EQ(shownState(editor, 4), 2);
    EXPECT_EQ(shownState(editor, 3), 1);

    // Ctrl+click disables it; a plain click on a set breakpoint removes it.
    QTest::mouseClick(editor, Qt::LeftButton, Qt::ControlModifier, marginPoint(editor, 4));
    EXPECT_EQ(breakpoints->breakpointState(file, 5, 0), 3);
    EXPECT_EQ(shownState(editor, 4), 3);
    breakpoints->deleteAllBreakpoints();
    EXPECT_TRUE(breakpoints->breakpoints().isEmpty());
    EXPECT_EQ(shownState(editor, 4), 1);

    auto* bookmarks = registered<BookmarksWindow>("BookmarksWindow");
    ASSERT_NE(bookmarks, nullptr);
    editor->bookmarkToggle();
    EXPECT_EQ(bookmarks->bookmarkLines(file), QList<int>{4});
    EXPECT_TRUE(editor->document().flags(4) & CodeEdit::BookmarkFlag);
    editor->bookmarkToggle();
    EXPECT_TRUE(bookmarks->bookmarkLines(file).isEmpty());
    EXPECT_FALSE(editor->document().flags(4) & CodeEdit::BookmarkFlag);
}

// The word at the caret goes to Watch 1, to Memory 1 (shown) and to a Quick Watch dialog over the
// editor; an expression breakpoint is listed under it.
TEST(SourceHost, TheWordAtTheCaretReachesTheDebugWindows)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    VarnelCodeEdit* editor = openSource(ide, QStringLiteral("main.c"), 4, 6);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->selectedWord(), QStringLiteral("counter"));

    auto* watch = registered<WatchWindow>("Watch1Window");
    ASSERT_NE(watch, nullptr);
    editor->addToWatch();
    EXPECT_NE(watch->view()->itemOf(QStringLiteral("counter")), nullptr);
    editor->removeFromWatch();
    EXPECT_EQ(watch->view()->itemOf(QStringLiteral("counter")), nullptr);

    auto* memory = registered<MemoryWindow>("Memory1Window");
    ASSERT_NE(memory, nullptr);
    editor->locateMemory();
    EXPECT_EQ(memory->addressText(), QStringLiteral("&counter"));
    EXPECT_EQ(memory->sizeText(), QStringLiteral("sizeof(counter)"));
    EXPECT_TRUE(memory->isVisible());

    QString shown;
    QWidget* parent = nullptr;
    guitest::whenModal([&](QWidget* w) {
        if (auto* dialog = qobject_cast<QuickWatchDialog*>(w)) {
            shown = dialog->expressionEdit()->text();
            parent = dialog->parentWidget();
            dialog->reject();
        }
    });
    editor->quickWatch();
    EXPECT_EQ(shown, QStringLiteral("counter"));
    EXPECT_EQ(parent, editor);

    BreakpointWindow* breakpoints = BreakpointWindow::instance();
    editor->setExpressionBreakpoint();
    ASSERT_EQ(breakpoints->breakpoints().size(), 1);
    EXPECT_EQ(breakpoints->breakpoints().front()->breakType, BreakpointListItem::Expression);
    EXPECT_EQ(breakpoints->breakpoints().front()->expression, QStringLiteral("counter"));
    EXPECT_EQ(breakpoints->breakpoints().front()->line, 5);
}

// Go To Definition and Declaration find the word in the navigator's table (a variable first, else
// the first method of that name), show the place and leave the old one in the back history.
TEST(SourceHost, GoToDefinitionAndDeclarationThroughTheNavigator)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    const QString other = ide.file(QStringLiteral("other.c"), kSource + kSource);
    auto* navigator = registered<SourceBrowserWindow>("SourceNavigator");
    ASSERT_NE(navigator, nullptr);
    auto variable = std::make_shared<SourceBrowserVariable>();
    variable->entryName = QStringLiteral("counter");
    variable->definitionFile = other;
    variable->definitionLine = 7;
    navigator->container()->addObject(variable);
    auto method = std::make_shared<SourceBrowserMethod>();
    method->entryName = QStringLiteral("start");
    method->declarationFile = other;
    method->declarationLine = 8;
    navigator->container()->addObject(method);

    struct Case {
        int line, column;
        bool definition;
        int expectedLine;
    };
    for (const Case& c : {Case{4, 6, true, 7}, Case{2, 6, false, 8}}) {
        ide.window()->windowCloseAllClicked();
        VarnelCodeEdit* editor = openSource(ide, QStringLiteral("main.c"), c.line, c.column);
        ASSERT_NE(editor, nullptr);
        c.definition ? editor->goToDefinition() : editor->goToDeclaration();
        auto* shown = dynamic_cast<CodeEdit*>(ide.window()->activeCodeEdit(false));
        ASSERT_NE(shown, nullptr) << c.expectedLine;
        EXPECT_EQ(shown->fileName(), Path(other)) << c.expectedLine;
        EXPECT_EQ(shown->caretPosition().line, c.expectedLine);
        ASSERT_TRUE(ide.window()->sourceHistory().canGoBack());
        EXPECT_EQ(ide.window()->sourceHistory().backPositions().front().line, c.line);
    }

    // A word the navigator does not know says so and goes nowhere.
    VarnelCodeEdit* editor = openSource(ide, QStringLiteral("main.c"), 2, 0);
    ASSERT_EQ(editor->selectedWord(), QStringLiteral("void"));
    editor->goToDefinition();
    auto* bar = static_cast<VarnelStatusBar*>(ide.window()->statusBar());
    EXPECT_EQ(bar->messageText(), QStringLiteral("Definition of 'void' not found"));
    EXPECT_EQ(ide.window()->activeCodeEdit(false), editor);
}

// An include file without a solution is found beside the source and shown at its start.
TEST(SourceHost, IncludeFilesOpenBesideTheSource)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    ide.file(QStringLiteral("board.h"), "#define LED 1\n");
    const QString path = ide.file(QStringLiteral("led.c"), "#include \"board.h\"\nint x;\n");
    auto* editor = dynamic_cast<VarnelCodeEdit*>(ide.window()->openTextFile(Path(path), false, Edit::Editable));
    ASSERT_NE(editor, nullptr);
    editor->includeFilesMenuAboutToShow();
    editor->openIncludeFile(0);
    CodeEdit* shown = ide.window()->activeCodeEdit(false);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->fileName(), Path(ide.scratchPath(QStringLiteral("board.h"))));
    EXPECT_EQ(shown->caretPosition().line, 0);
}

// Preview shows the document in the help viewer under "Preview"; Run Script hands the whole text
// to the script system.
TEST(SourceHost, PreviewAndScriptRun)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    const QString page = ide.file(QStringLiteral("page.htm"), "<html><body><p>Hello preview</p></body></html>");
    auto* html = dynamic_cast<VarnelCodeEdit*>(ide.window()->openHTMLFile(Path(page), false, Edit::Editable, {}));
    ASSERT_NE(html, nullptr);
    html->preview();
    HelpView* view = ide.window()->existingHelpWindow();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Preview"));
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->view()->toPlainText().contains(QLatin1String("Hello preview")));

    // The script system tells what a run threw in a box.
    const QString script = ide.file(QStringLiteral("blink.js"), "throw new Error('from the editor');\n");
    auto* editor = dynamic_cast<VarnelCodeEdit*>(ide.window()->openTextFile(Path(script), false, Edit::Editable));
    ASSERT_NE(editor, nullptr);
    QString told;
    guitest::whenModal([&told](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            told = box->text();
            box->reject();
        }
    });
    editor->runScript();
    EXPECT_TRUE(told.contains(QLatin1String("from the editor"))) << told.toStdString();
}

// The Properties window lists the editor properties from start-up; a value changed in its grid
// reaches an open editor.
TEST(EditorProperties, ListedAtStartUpAndAChangeReachesAnOpenEditor)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    auto* properties = registered<PropertiesWindow>("PropertiesWindow");
    ASSERT_NE(properties, nullptr);
    ASSERT_TRUE(properties->hasPropertySet(QStringLiteral("global-editor-properties")));
    EXPECT_GE(properties->selector()->findText(QStringLiteral("Editor Properties")), 0);

    VarnelCodeEdit* editor = openSource(ide, QStringLiteral("main.c"), 0, 0);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->editOptions().hScrollBarShown);
    ide.window()->showWindow(properties, true);
    properties->selectPropertySet(QStringLiteral("Editor Properties"));
    EXPECT_EQ(properties->currentSet(), QStringLiteral("global-editor-properties"));
    PropertyListViewItem* row = nullptr;
    for (QTreeWidgetItemIterator it(properties->grid()); *it; ++it)
        if (auto* r = dynamic_cast<PropertyListViewItem*>(*it); r && r->text(0).trimmed() == QLatin1String("Horizontal Scroll Bar"))
            row = r;
    ASSERT_NE(row, nullptr);
    properties->grid()->setCurrentItem(row);
    ASSERT_NE(row->comboBox(), nullptr);
    row->comboBox()->setCurrentIndex(row->comboBox()->findText(QStringLiteral("Hide")));
    row->setValue();
    EXPECT_FALSE(editor->editOptions().hScrollBarShown);
}

// A session records the open documents with their editors; a new main window restores a source
// file at its caret with the path the debugger knows it by, a binary file, and a text file opened
// as binary in the binary editor.
TEST(Sessions, SourceAndBinaryDocumentsComeBackWhereTheyWere)
{
    QTemporaryDir kept;
    const QString session = kept.filePath(QStringLiteral("blinky.kvs"));
    const QString source = kept.filePath(QStringLiteral("main.s43"));
    const QString binary = kept.filePath(QStringLiteral("image.bin"));
    const QString table = kept.filePath(QStringLiteral("table.txt"));
    QByteArray lines;
    for (int i = 0; i < 60; ++i)
        lines += "        mov.w   #" + QByteArray::number(i) + ", r15\n";
    apptest::writeFile(source, lines);
    apptest::writeFile(binary, QByteArray("\x01\x02\x03\x04", 4));
    apptest::writeFile(table, "plain text\n");
    {
        IdeFixture ide;
        ASSERT_TRUE(ide.built);
        auto* editor = dynamic_cast<VarnelCodeEdit*>(ide.window()->openFile(Path(source), false, Edit::Editable));
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(dynamic_cast<BinaryEdit*>(ide.window()->openFile(Path(binary), false, Edit::Editable)), nullptr);
        ASSERT_NE(ide.window()->openBinaryFile(Path(table), false, Edit::Editable), nullptr);
        ide.window()->focusEdit(editor);
        editor->beginTransaction();
        editor->setCursorPosition({41, 8});
        editor->endTransaction();
        // The debugger knows this file by another path.
        editor->setPath(Path(kept.filePath(QStringLiteral("build/main.s43"))));
        SessionManager manager;
        ASSERT_TRUE(manager.save(session));
    }
    QDomDocument saved;
    ASSERT_TRUE(saved.setContent(apptest::readFile(session)));
    const QDomNodeList records = saved.documentElement().namedItem(QStringLiteral("Files")).childNodes();
    ASSERT_EQ(records.size(), 3);

    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    SessionManager manager;
    ASSERT_TRUE(manager.load(session));
    auto* editor = dynamic_cast<VarnelCodeEdit*>(ide.window()->findEditor(Path(source)));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->caretPosition().line, 41);
    EXPECT_EQ(editor->caretPosition().column, 8);
    EXPECT_EQ(editor->path(), Path(kept.filePath(QStringLiteral("build/main.s43"))));
    EXPECT_EQ(ide.window()->activeCodeEdit(false), editor);
    EXPECT_NE(dynamic_cast<BinaryEdit*>(ide.window()->findEditor(Path(binary))), nullptr);
    EXPECT_NE(dynamic_cast<BinaryEdit*>(ide.window()->findEditor(Path(table))), nullptr);
}

// F1 in a dock window finds the window's own help though its object name is its dock name, by
// which the registry still finds it: the guide has no page of that name, so its section on the
// page of the windows.
TEST(ContextHelp, DockWindowsKeepTheirHelpPages)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    auto* breakpoints = registered<BreakpointWindow>("BreakpointsWindow");
    auto* memory = registered<MemoryWindow>("Memory2Window");
    ASSERT_NE(breakpoints, nullptr);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(breakpoints->objectName(), QStringLiteral("BreakpointsWindow"));
    struct Case {
        QWidget* window;
        QWidget* focus;
        const char* page;
    };
    for (const Case& c : {Case{breakpoints, breakpoints->list(), "/ide_windows.htm#ide_breakpoint_window"},
                          Case{memory, memory->addressEdit(), "/ide_windows.htm#ide_memory_window"}}) {
        ide.window()->showWindow(c.window, true);
        c.focus->setFocus();
        // A page that cannot be shown asks in a box: answered, so that a wrong page fails the test.
        guitest::whenModal([](QWidget* w) { w->close(); }, nullptr, 1000);
        QTest::keyClick(c.focus, Qt::Key_F1);
        EXPECT_EQ(ide.window()->currentURL(), ide.installation.html() + QString::fromLatin1(c.page)) << c.page;
    }
}

}  // namespace
