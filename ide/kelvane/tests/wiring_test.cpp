// What the product window's command wiring and documents do for the user: every command that is
// enabled reaches something, the dead ones are disabled; the Call Stack's Toggle Breakpoint, the
// bookmarks, the build-status pane, the caret's breakpoint, Save All, Find in Project Directory
// Files, the Output panes the help writes, the memory-map editor, the progress of a failed
// operation, the workspace options, the options dialog, File > Open's folder, the register
// headings, a binary image's disassembly address and the binary editor's undo.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <memory>

#include <gtest/gtest.h>

#include "core/qt/textlogsink.h"
#include "core/settings/environment_settings.h"
#include "ide/actions/actions.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/appoption.h"
#include "ide/debugui/breakpointwindow.h"
#include "ide/debugui/callwindow.h"
#include "ide/debugui/registerwindow.h"
#include "ide/editors/binary/binaryedit.h"
#include "ide/editors/find/findfilesdialog.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/frame/base/varnellistview.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/frame/outputwindow.h"
#include "ide/frame/progresslabel.h"
#include "ide/kelvane/tests/productwindowtest.h"
#include "ide/options/environmentoptionsdialog.h"
#include "ide/options/propertyactions.h"
#include "ide/options/smallwidgets.h"
#include "ide/projectui/memorymapedit.h"
#include "ide/projectui/projectitem.h"
#include "ide/projectui/projectwindow.h"
#include "project/projectsystem.h"
#include "testsupport/guitest.h"

namespace {

class WiringTest : public ProductWindowTest {
protected:
    QString mainSource() const { return dir.path() + QStringLiteral("/counter/main.s43"); }
    VarnelCodeEdit* openMain()
    {
        auto* editor = dynamic_cast<VarnelCodeEdit*>(window->openTextFile(Path(mainSource()), true, Edit::Editable));
        if (editor) {
            window->activateWindow();
            window->activateEditor(editor);
            editor->setFocus();
        }
        return editor;
    }
    // The caret to a 1-based line with the keys: a line up from the one below.
    static void caretTo(VarnelCodeEdit* editor, int line)
    {
        editor->setCursorPosition({line, 0});
        QTest::keyClick(editor, Qt::Key_Up);
    }
    OutputWindow* output() const { return qobject_cast<OutputWindow*>(GuiRegistry::find(QStringLiteral("OutputWindow"))); }
    Actions* c() const { return window->commands(); }
};

// Every command of the table that is enabled after start-up reaches something that carries it
// out; the commands no window serves are disabled, so that their keys are visibly dead.
TEST_F(WiringTest, EveryEnabledCommandReachesAReceiverAndTheUnservedOnesAreDisabled)
{
    QStringList unheard;
    for (int i = 0; i < kActionCount; ++i) {
        const auto id = static_cast<ActionId>(i);
        // Add To Favorites belongs to the window whose context menu offers it, which takes it over.
        if (id != ActionId::AddToFavorites && c()->action(id)->isEnabled() && !window->commandIsHeard(id))
            unheard << QString::fromLatin1(Actions::name(id));
    }
    EXPECT_EQ(unheard, QStringList());
    ProjectWindow* explorer = window->projectWindow();
    ASSERT_NE(explorer, nullptr);
    explorer->listView()->setCurrentItem(explorer->listView()->topLevelItem(0));
    std::unique_ptr<QMenu> menu(explorer->makeContextMenu(explorer->currentItem()));
    EXPECT_TRUE(window->commandIsHeard(ActionId::AddToFavorites)) << "once the explorer offers it";
    for (ActionId id : {ActionId::ProjectLoadAndInstall, ActionId::ViewExceptions, ActionId::ShowDiskExplorer,
                        ActionId::EditCutToNewDocument, ActionId::EditCopyToNewDocument, ActionId::ShowPropertyPages,
                        ActionId::SolutionImport, ActionId::ToolImportImage, ActionId::ShowBoardSimulatorWindow})
        EXPECT_FALSE(c()->action(id)->isEnabled()) << Actions::name(id);
    // A command with its own receivers counts; one that only the connector hears does not.
    EXPECT_TRUE(window->commandIsHeard(ActionId::ShowBookmarksWindow));
    EXPECT_TRUE(window->commandIsHeard(ActionId::DebugGo));
    EXPECT_FALSE(window->commandIsHeard(ActionId::ViewExceptions));
}

// The Call Stack's Toggle Breakpoint on the calling frame sets the breakpoint on that frame's
// line, though the list never takes the focus from the editor.
TEST_F(WiringTest, CallStackToggleBreakpointActsOnTheFrame)
{
    connectInTargetsWindow(sim);
    // In the library's subroutine, which the loop calls.
    BreakpointWindow* breakpoints = BreakpointWindow::instance();
    breakpoints->setBreakpoint(Path(), 0, QStringLiteral("triple"));
    VarnelCodeEdit* editor = openMain();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_F5);
    ASSERT_TRUE(stops());
    auto* calls = qobject_cast<CallWindow*>(GuiRegistry::find(QStringLiteral("CallsWindow")));
    ASSERT_NE(calls, nullptr);
    window->showWindow(calls, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls->list()->topLevelItemCount() >= 2; }, 3000));
    QTreeWidgetItem* caller = nullptr;
    for (int i = 0; i < calls->list()->topLevelItemCount(); ++i)
        if (calls->list()->topLevelItem(i)->text(1).contains(QStringLiteral("main.s43")))
            caller = calls->list()->topLevelItem(i);
    ASSERT_NE(caller, nullptr) << "the loop's frame";
    const int before = int(breakpoints->breakpoints().size());
    bool chosen = false;
    guitest::whenModal([&](QWidget* w) {
        auto* menu = qobject_cast<QMenu*>(w);
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            if (a->text() == c()->BreakpointToggle->text()) {
                chosen = true;
                a->trigger();
            }
        menu->close();
    });
    QMetaObject::invokeMethod(calls, "callContextMenuRequested", Q_ARG(QTreeWidgetItem*, caller),
                              Q_ARG(QPoint, calls->mapToGlobal(QPoint(20, 40))), Q_ARG(int, 0));
    EXPECT_TRUE(chosen);
    ASSERT_EQ(int(breakpoints->breakpoints().size()), before + 1);
    EXPECT_NE(breakpoints->findBreakpoint(Path(mainSource()), caller->text(2).toInt(), 0), nullptr)
        << "on the calling frame's line";
}

// Bookmarks: a numbered bookmark, then Go To Bookmark from elsewhere in the file.
TEST_F(WiringTest, GoToBookmarkMovesTheCaretToTheBookmark)
{
    VarnelCodeEdit* editor = openMain();
    ASSERT_NE(editor, nullptr);
    caretTo(editor, 12);
    c()->BookmarkSet1->trigger();
    caretTo(editor, 3);
    ASSERT_EQ(editor->caretPosition().line, 2);
    c()->BookmarkGoTo1->trigger();
    EXPECT_EQ(editor->caretPosition().line, 11);
}

// A double click on the build-status pane shows the build log; the caret's line selects its
// breakpoint in the Breakpoints window.
TEST_F(WiringTest, TheBuildPaneShowsTheBuildLogAndTheCaretsBreakpointIsSelected)
{
    window->showTargetLog();
    ASSERT_FALSE(output()->isCurrentPane(QStringLiteral("&Build Log")));
    QTest::mouseDClick(window->statusPane(VarnelWindow::BuildPane), Qt::LeftButton);
    EXPECT_TRUE(output()->isCurrentPane(QStringLiteral("&Build Log")));
    EXPECT_TRUE(output()->isVisible());

    breakInTheLoop();
    BreakpointWindow* breakpoints = BreakpointWindow::instance();
    ASSERT_EQ(breakpoints->breakpoints().size(), 1);
    breakpoints->list()->setCurrentItem(nullptr);
    VarnelCodeEdit* editor = openMain();
    ASSERT_NE(editor, nullptr);
    caretTo(editor, kelvanetest::lineOf(mainSource(), "ADD     R12, &TOTAL"));
    EXPECT_EQ(breakpoints->list()->currentItem(), breakpoints->breakpoints().first());
}

// Save All writes the changed solution and its session; Find in Project Directory Files starts
// in the project's folder; the help's log pane appears in the Output window.
TEST_F(WiringTest, SaveAllFindInTheProjectsFolderAndTheHelpsOutputPane)
{
    const QString solution = dir.path() + QStringLiteral("/counter.kvp");
    const QString session = dir.path() + QStringLiteral("/counter.kvs");
    QFile::remove(session);
    ProjectElement* project = window->activeProjectElement();
    ASSERT_NE(project, nullptr);
    ProjectSystem::setConfigurationValue(project, QStringLiteral("external_start_address"), QStringLiteral("Common"),
                                         QStringLiteral("0x4321"));
    c()->FileSaveAll->trigger();
    EXPECT_TRUE(apptest::readFile(solution).contains("0x4321"));
    EXPECT_TRUE(QFileInfo::exists(session));

    c()->ToolFindInProjectDirectoryFiles->trigger();
    FindFilesDialog* find = window->findFilesDialog();
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(QDir(find->folderCombo()->currentText()), QDir(dir.path() + QStringLiteral("/counter")));
    find->close();

    TextLogSink* pane = window->outputPane(QStringLiteral("&PDF Conversion"));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(window->outputPane(QStringLiteral("&PDF Conversion")), pane) << "made once";
    pane->appendLine(QStringLiteral("Convert manual.pdf\n"));
    EXPECT_TRUE(output()->isCurrentPane(QStringLiteral("&PDF Conversion")));
    EXPECT_TRUE(output()->isVisible());

    const struct {
        const char* name;
        const char* longText;
    } combos[] = {{"BuildActiveProjectComboBox", "Selects the active project."},
                  {"BuildConfigurationComboBox", "Selects the configuration used to build projects."}};
    for (const auto& combo : combos)
        EXPECT_EQ(qobject_cast<QWidget*>(GuiRegistry::find(QLatin1String(combo.name)))->statusTip(),
                  QLatin1String(combo.longText));
}

// The memory-map editor tells the window of its edits and its new name.
TEST_F(WiringTest, TheMemoryMapEditorEnablesUndoAndRenamesTheWindowAfterSaveAs)
{
    window->editFile(Path(dir.path() + QStringLiteral("/memory.xml")));
    auto* map = qobject_cast<MemoryMapEdit*>(window->activeDocumentWindow());
    ASSERT_NE(map, nullptr);
    map->setFocus();
    ASSERT_GT(map->topLevelItem(0)->childCount(), 0);
    map->setCurrentItem(map->topLevelItem(0)->child(0));
    EXPECT_FALSE(c()->EditUndo->isEnabled());
    map->del();
    EXPECT_TRUE(c()->EditUndo->isEnabled());
    EXPECT_TRUE(qobject_cast<QToolButton*>(GuiRegistry::find(QStringLiteral("EditUndoMultiple")))->isEnabled());

    const QString copy = dir.path() + QStringLiteral("/board.xml");
    MemoryMapEdit::setFileNameAsker([copy](QWidget*, const QString&, bool) { return copy; });
    map->saveAs();
    MemoryMapEdit::setFileNameAsker(nullptr);
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("board.xml"))) << window->windowTitle().toStdString();
}

// A failed operation takes its progress label with it; a workspace option shows its window at
// once; the options dialog opens on a page; File > Open starts in the solution's folder.
TEST_F(WiringTest, ProgressWorkspaceOptionsAndTheDialogsStartingPlaces)
{
    window->displayProgress(1, 10, "Downloading", "bytes");
    ASSERT_NE(window->statusBar()->findChild<ProgressLabel*>(), nullptr);
    option(OptionId::errorDisplayMode)->setValueText(QStringLiteral("0"));
    guitest::whenModal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    window->displayError(QStringLiteral("Download failed"));
    QTest::qWait(10);
    EXPECT_EQ(window->statusBar()->findChild<ProgressLabel*>(), nullptr);

    auto* bookmarks = qobject_cast<QWidget*>(GuiRegistry::find(QStringLiteral("BookmarksWindow")));
    PropertyValue* shown =
        EnvironmentSettings::instance()->dockVisibilities(EnvironmentSettings::EditingWorkspace).value(bookmarks);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->definition()->key(), QStringLiteral("Environment/Workspace/Editing/DockVisibilities/Bookmarks"));
    ASSERT_FALSE(bookmarks->isVisible());
    shown->setValueText(QStringLiteral("Show"));
    EXPECT_TRUE(bookmarks->isVisible());
    shown->setValueText(QStringLiteral("Hide"));
    EXPECT_FALSE(bookmarks->isVisible());

    bool paged = false;
    guitest::whenModal([&](QWidget* w) {
        if (auto* d = qobject_cast<EnvironmentOptionsDialog*>(w)) {
            paged = d->pageTree()->currentItem() != nullptr;
            d->reject();
        }
    });
    c()->ToolOptions->trigger();
    EXPECT_TRUE(paged);

    QString started;
    guitest::whenModal([&](QWidget* w) {
        if (auto* d = qobject_cast<QFileDialog*>(w)) {
            started = d->directory().absolutePath();
            d->reject();
        }
    });
    c()->FileOpenFile->trigger();
    EXPECT_EQ(QDir(started), QDir(dir.path()));
}

// In a stop: the register headings read as headings, not as disabled rows.
TEST_F(WiringTest, TheRegisterGroupHeadingIsNotDrawnDisabled)
{
    connectInTargetsWindow(sim);
    breakInTheLoop();
    auto* registers = qobject_cast<RegisterWindow*>(GuiRegistry::find(QStringLiteral("Register1Window")));
    ASSERT_NE(registers, nullptr);
    window->activateWindow();
    QTest::keyClick(window, Qt::Key_F5);
    ASSERT_TRUE(stops());
    window->showWindow(registers, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return registers->view()->topLevelItemCount() > 0; }, 3000));
    QTreeWidgetItem* heading = registers->view()->topLevelItem(0);
    EXPECT_EQ(heading->text(0), QStringLiteral("CPU Registers"));
    const QColor mid = registers->view()->palette().color(QPalette::Mid);
    EXPECT_NE(heading->data(0, Qt::ForegroundRole).value<QBrush>().color(), mid);
    EXPECT_TRUE(heading->font(0).bold());
}

// A binary image without addresses disassembles where its project loads it.
TEST_F(WiringTest, ABinaryImageDisassemblesAtTheProjectsLoadAddress)
{
    const QString image = dir.path() + QStringLiteral("/image.bin");
    apptest::writeFile(image, QByteArray("\xff\x3f", 2));  // JMP $: its target is its own address
    ProjectElement* project = window->activeProjectElement();
    ProjectSystem::setConfigurationValue(project, QStringLiteral("external_load_address"), QStringLiteral("Common"),
                                         QStringLiteral("0x1100"));
    FileType* type = window->fileTypeFor(image);
    ASSERT_NE(type, nullptr);
    ASSERT_TRUE(type->disassemble(image, false));
    auto* view = dynamic_cast<CodeEdit*>(window->activeDocumentWindow());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->text().contains(QStringLiteral("1100"))) << view->text().left(200).toStdString();
}

// The binary editor: a byte typed, the Edit menu's undo text and states, Ctrl+Z.
TEST_F(WiringTest, TheBinaryEditorsUndoFollowsItsHistoryAndCtrlZUndoes)
{
    const QString image = dir.path() + QStringLiteral("/bytes.dat");
    apptest::writeFile(image, QByteArray("\x11\x22\x33", 3));
    auto* editor = dynamic_cast<BinaryEdit*>(window->openBinaryFile(Path(image), true, Edit::Editable));
    ASSERT_NE(editor, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    editor->setFocus();
    auto* undoButton = qobject_cast<QToolButton*>(GuiRegistry::find(QStringLiteral("EditUndoMultiple")));
    ASSERT_NE(undoButton, nullptr);
    EXPECT_EQ(c()->EditUndo->text(), QStringLiteral("Can't &Undo"));
    EXPECT_FALSE(c()->EditRedo->isEnabled());

    QTest::keyClicks(editor, "7");
    EXPECT_EQ(editor->model().buffer().bytes().at(0), char(0x71));
    EXPECT_EQ(c()->EditUndo->text(), QStringLiteral("&Undo Typing"));
    EXPECT_TRUE(c()->EditUndo->isEnabled());
    EXPECT_EQ(c()->EditRedo->text(), QStringLiteral("Can't &Redo"));
    EXPECT_FALSE(c()->EditRedo->isEnabled());
    EXPECT_TRUE(undoButton->isEnabled());

    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->model().buffer().bytes().at(0), char(0x11));
    EXPECT_EQ(c()->EditRedo->text(), QStringLiteral("&Redo Typing"));
    EXPECT_TRUE(c()->EditRedo->isEnabled());
}

}  // namespace
