// Pictures of the IDE as start-up builds it, the example solution in its explorer, for ./dev shots:
// the main window with a document and with a source opened from the explorer, the undo drop-down,
// the help browser, the question about a file that is not plain ASCII, the print preview, the
// recent-files menu, a register window, the status bar with all its panes, a debug session
// stopped at a breakpoint and the multiple-window mode's workspace.
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

#include "ide/editors/source/varnelcodeedit.h"
#include "ide/app/documentmanager.h"
#include "ide/app/lockkeys.h"
#include "ide/app/shots/freshide.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/app/testsupport/stoppedsession.h"
#include "ide/editors/find/findfilesdialog.h"
#include "ide/editors/find/findcombobox.h"
#include "ide/options/propertyactions.h"
#include "core/settings/environment_settings.h"
#include "ide/options/smallwidgets.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/frame/varnelstyle.h"
#include "ide/help/helpview.h"
#include "ide/print/printinterface.h"
#include "ide/print/printpreviewdialog.h"
#include "ide/projectui/projectitem.h"
#include "ide/projectui/projectuihost.h"
#include "ide/projectui/projectwindow.h"
#include "testsupport/shots.h"
#include "testsupport/xmlfixture.h"

namespace {

using apptest::IdeFixture;

const QByteArray kSource =
    "#include <msp430.h>\n"
    "\n"
    "// Blinks the LED on P1.0 from the watchdog's interval timer.\n"
    "static volatile unsigned int ticks;\n"
    "\n"
    "int main(void)\n"
    "{\n"
    "    WDTCTL = WDT_MDLY_32;\n"
    "    IE1 |= WDTIE;\n"
    "    P1DIR |= BIT0;\n"
    "    __bis_SR_register(LPM0_bits | GIE);\n"
    "    return 0;\n"
    "}\n"
    "\n"
    "#pragma vector = WDT_VECTOR\n"
    "__interrupt void watchdog(void)\n"
    "{\n"
    "    if (++ticks % 16 == 0)\n"
    "        P1OUT ^= BIT0;\n"
    "}\n";

}  // namespace

// One IDE at a time: the shot's window is the main window, which the run deletes after the picture;
// the rest of the IDE goes when the next shot starts. The last stays for the process's end, as its
// registry entries must not outlive the registry in the exit handlers. Shared by the shot files; a
// shot may make the window as a subclass.
apptest::IdeFixture& freshIde(std::function<VarnelWindow*()> makeWindow)
{
    static IdeFixture* current = nullptr;
    if (!qobject_cast<VarnelStyle*>(QApplication::style()))
        QApplication::setStyle(new VarnelStyle);
    delete current;
    current = new IdeFixture({}, {}, std::move(makeWindow));
    current->window()->resize(1240, 820);
    // The example solution in the explorer, its Counter project active.
    const QString solution = current->scratchPath(QStringLiteral("solution"));
    copyTree(QStringLiteral(KV_SOURCE_DIR "/examples/solution"), solution);
    if (current->window()->loadSolution(solution + QStringLiteral("/counter.kvp")))
        if (ProjectWindow* explorer = current->window()->projectWindow()) {
            explorer->setActiveProject(QStringLiteral("Counter"));
            current->window()->showWindow(explorer, false);
            // The selected node's properties, as View Properties shows them.
            if (PropertiesPane* pane = propertiesPane())
                pane->showPropertySet(QStringLiteral("project-settings"));
        }
    // The right column as wide as the explorer's names need.
    for (QSplitter* splitter : current->window()->findChildren<QSplitter*>())
        if (splitter->orientation() == Qt::Horizontal && splitter->count() == 3) {
            splitter->setSizes({0, 860, 380});
            break;
        }
    return *current;
}

namespace {

// The explorer's tree with the active project open and one of its sources in the editor.
void openFromExplorer(IdeFixture& ide)
{
    ProjectWindow* explorer = ide.window()->projectWindow();
    if (!explorer || !explorer->activeProjectItem())
        return;
    // The explorer starts hidden; the user shows it to open a file from it.
    ide.window()->showWindow(explorer, true);
    ProjectItem* active = explorer->activeProjectItem();
    active->setExpanded(true);
    ProjectItem* main = ProjectItem::findItemByNamePath(active, {"Counter", "Source Files", "main.s43"}, 0);
    if (!main)
        return;
    main->parent()->setExpanded(true);
    explorer->listView()->setCurrentItem(main);
    explorer->doubleClick();
    // Its properties, as View Properties shows them.
    if (PropertiesPane* pane = propertiesPane())
        pane->showPropertySet(QStringLiteral("project-settings"));
}

CodeEdit* openSource(IdeFixture& ide)
{
    const QString path = ide.file(QStringLiteral("blink.c"), kSource);
    auto* editor = dynamic_cast<CodeEdit*>(ide.window()->openFile(Path(path), true, Edit::Editable));
    if (editor) {
        ide.window()->focusEdit(editor);
        editor->setFocus();
    }
    return editor;
}

QToolButton* toolButtonOf(QWidget* window, QAction* action)
{
    for (QToolButton* b : window->findChildren<QToolButton*>())
        if (b->defaultAction() == action && b->isVisible())
            return b;
    return nullptr;
}

}  // namespace

KV_SHOT(mainWindowWithDocument, "app-main-window-document")
{
    IdeFixture& ide = freshIde();
    openSource(ide);
    return ide.window();
}

KV_SHOT(mainWindowWithExplorer, "app-main-window-explorer")
{
    IdeFixture& ide = freshIde();
    openFromExplorer(ide);
    return ide.window();
}

KV_SHOT(undoDropDown, "app-undo-dropdown")
{
    IdeFixture& ide = freshIde();
    CodeEdit* editor = openSource(ide);
    if (editor) {
        editor->documentEnd();
        for (const char* line : {"int first;", "int second;", "int third;", "int fourth;"}) {
            QTest::keyClick(editor, Qt::Key_Return);
            QTest::keyClicks(editor, QString::fromLatin1(line));
            editor->insertAtCaret(QString());
        }
    }
    VarnelWindow* window = ide.window();
    QTimer::singleShot(150, window, [window] {
        QMenu* menu = window->undoDropdownMenu();
        QToolButton* button = toolButtonOf(window, window->commands()->EditUndo);
        const QPoint at = button ? button->mapToGlobal(QPoint(0, button->height())) : window->mapToGlobal(QPoint(200, 80));
        menu->popup(at);
    });
    return window;
}

KV_SHOT(helpBrowser, "app-help-browser")
{
    IdeFixture& ide = freshIde();
    ide.window()->showURL(ide.installation.html() + QStringLiteral("/code-edit.htm"), true, true);
    return ide.window();
}

KV_SHOT(notPlainQuestion, "app-not-plain-ascii-question")
{
    IdeFixture& ide = freshIde();
    openSource(ide);
    const QString path = ide.file(QStringLiteral("notes-latin1.txt"), "caf\xe9\n");
    VarnelWindow* window = ide.window();
    QTimer::singleShot(150, window, [window, path] {
        QMessageBox* box = DocumentManager::makeAsciiQuestion(window, path);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
    });
    return window;
}

KV_SHOT(printPreview, "app-print-preview")
{
    IdeFixture& ide = freshIde();
    CodeEdit* editor = openSource(ide);
    VarnelWindow* window = ide.window();
    auto* target = dynamic_cast<PrintInterface*>(editor);
    QTimer::singleShot(150, window, [window, target] {
        if (!target)
            return;
        auto* preview = new PrintPreviewDialog(target, window);
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->resize(700, 760);
        preview->show();
    });
    return window;
}

KV_SHOT(recentFilesMenu, "app-recent-files-menu")
{
    IdeFixture& ide = freshIde();
    for (const char* name : {"board.h", "uart.c", "blink.c"})
        ide.window()->addRecentFile(ide.file(QString::fromLatin1(name), "int x;\n"));
    VarnelWindow* window = ide.window();
    QTimer::singleShot(150, window, [window] {
        // The menu that holds the recent files: File, opened from the menu bar.
        QMenu* recent = window->recentFilesMenu();
        QMenu* file = nullptr;
        for (QObject* o : recent->menuAction()->associatedObjects())
            if (auto* m = qobject_cast<QMenu*>(o))
                file = m;
        if (!file)
            return;
        file->popup(window->mapToGlobal(QPoint(0, window->menuBar()->height())));
        QTimer::singleShot(100, file, [file, recent] {
            file->setActiveAction(recent->menuAction());
            recent->popup(file->mapToGlobal(file->actionGeometry(recent->menuAction()).topRight()));
        });
    });
    return window;
}

// The Registers 1 window docked in the main window as its command shows it: without a debug session
// its list is empty and its groups button disabled, its tool bar of formats and sorts there.
KV_SHOT(registersWindow, "app-registers-window")
{
    IdeFixture& ide = freshIde();
    openSource(ide);
    ide.commands()->ShowRegister1Window->trigger();
    return ide.window();
}

// The status bar with every pane on, as a stopped debug session over a built program leaves it, Caps
// Lock on; the panes' texts are what the target, build and cycle-counter commands write.
KV_SHOT(statusBarAllPanes, "app-status-bar-all-panes")
{
    IdeFixture& ide = freshIde();
    openSource(ide);
    lockkeys::setReader([] { return std::optional<unsigned>(lockkeys::CapsLock); });
    for (OptionId id : {OptionId::generalStatusBarShowCapsLock, OptionId::generalStatusBarShowNumLock,
                        OptionId::generalStatusBarShowScrollLock, OptionId::generalStatusBarShowTime})
        EnvironmentSettings::instance()->option(id)->setValue(true);
    VarnelWindow* window = ide.window();
    auto pane = [window](int index) { return static_cast<TextIconLabel*>(window->statusPane(index)); };
    pane(VarnelWindow::TargetPane)->setText(0, QStringLiteral("MSP430 Simulator "));
    pane(VarnelWindow::CycleCounterPane)->setText(0, QStringLiteral("1,024 cycles "));
    pane(VarnelWindow::CycleCounterPane)->show();
    pane(VarnelWindow::BuildPane)->setText(0, QStringLiteral(" Built OK "));
    QTest::keyClick(window, Qt::Key_Shift);
    window->statusMessage(MainWindowServices::NoteMessage, QStringLiteral("Stopped at breakpoint"));
    return window;
}

// The main window stopped in the simulator: frame 0's source with its execution line, the call
// stack in its window; then the same frame in the interleaved view.
namespace {

apptest::StoppedSession* stoppedIn(IdeFixture& ide, bool interleaved)
{
    // The session outlives its shot's window, which the run deletes; the next shot ends it, and
    // the last stays for the process's end.
    static apptest::StoppedSession* session = nullptr;
    delete session;
    // The example solution has a main.s43 of its own, which would stand for the program's.
    ide.window()->closeSolution();
    session = new apptest::StoppedSession(ide.window());
    if (!session->failure.isEmpty())
        return nullptr;
    ide.commands()->DebugInterleavedMode->setChecked(interleaved);
    ide.commands()->DebugSourceMode->setChecked(!interleaved);
    ide.window()->showWindow(apptest::StoppedSession::calls(), false);
    ide.window()->selectCallFrame(0);
    return session;
}

}  // namespace

KV_SHOT(debugSourceFrame, "app-debug-source-frame")
{
    IdeFixture& ide = freshIde();
    stoppedIn(ide, false);
    return ide.window();
}

KV_SHOT(debugInterleavedFrame, "app-debug-interleaved-frame")
{
    IdeFixture& ide = freshIde();
    stoppedIn(ide, true);
    return ide.window();
}

// Build Solution with an unknown mnemonic in Counter's main.s43: the build log with MathLib's group
// built and Counter's with the error, the outcome line, the error in the build pane and its line
// open in the editor.
KV_SHOT(buildLogWithErrors, "app-build-log-errors")
{
    IdeFixture& ide = freshIde();
    EnvironmentSettings::instance()->buildToolChainRootDirectory()->setValueText(QStringLiteral(KV_BINARY_DIR));
    const QString main = ide.scratchPath(QStringLiteral("solution/counter/main.s43"));
    QByteArray text = apptest::readFile(main);
    text.replace("        DEC     R5\n", "        DEC     R5\n        FROB    R5\n");
    apptest::writeFile(main, text);
    ide.window()->build(0);
    return ide.window();
}

// Find in Files over the example solution: each file with a match under the search, the search icon
// on its group, its lines under it.
KV_SHOT(findInFilesResults, "app-find-in-files-results")
{
    IdeFixture& ide = freshIde();
    openFromExplorer(ide);
    ide.commands()->ToolFindInFiles->activate();
    FindFilesDialog* dialog = ide.window()->findFilesDialog();
    dialog->findCombo()->setCurrentText(QStringLiteral("R5"));
    dialog->setFolder(ide.scratchPath(QStringLiteral("solution")));
    dialog->typesCombo()->setEditText(QStringLiteral("*.s43"));
    QTest::mouseClick(dialog->findButton(), Qt::LeftButton);
    (void)QTest::qWaitFor([dialog] { return !dialog->isSearching(); }, 5000);
    dialog->hide();
    return ide.window();
}

// The multiple-window mode: the explorer's source, a second document and the start page cascaded in
// the workspace, the source in front.
KV_SHOT(multipleDocumentWorkspace, "app-mdi-workspace")
{
    IdeFixture& ide = freshIde();
    openFromExplorer(ide);
    CodeEdit* source = openSource(ide);
    ide.window()->multipleDocumentInterface();
    if (source)
        ide.window()->focusEdit(source);
    return ide.window();
}

KV_SHOTS_MAIN()
