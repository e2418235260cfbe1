// The main window's side of the layout file (quick links, menu bar, tool bars, the dock and status
// bar menus) and the state that follows the current document: title, status panes and commands;
// printing and the document tools.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPrinter>
#include <QToolButton>
#include <QWhatsThis>

#include "core/qt/identity.h"
#include "core/qt/textutil.h"
#include "ide/actions/actions.h"
#include "ide/actions/guiregistry.h"
#include "ide/debugui/breakpointwindow.h"
#include "ide/editors/binary/binaryedit.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/editors/diffview/diffdocument.h"
#include "ide/editors/find/findfilesdialog.h"
#include "ide/projectui/projectwindow.h"
#include "project/projectsystem.h"
#include "ide/app/debugsession.h"
#include "ide/app/varnelwindow.h"
#include "ide/app/appoption.h"
#include "ide/editors/codeedit/codeedittransaction.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/frame/varnelstatusbar.h"
#include "ide/frame/varneltoolbar.h"
#include "ide/help/helpsystem.h"
#include "ide/options/proxyaction.h"
#include "ide/print/pagesetupdialog.h"
#include "ide/print/printjob.h"

namespace {

// The main window's title: the product, the activity state, and what has the focus.
QString titleText(ActivityState state, bool autoStep, const QString& name)
{
    // The tag depends on both state and auto-step: Running with autoStep gives " [autostep]",
    // without it " [run]"; Stopped gives " [autostep]" or " [break]". A state not tested here adds
    // no tag.
    QString title = QString::fromLatin1(productName());
    if (state == ActivityState::Building)
        title += QStringLiteral(" [building]");
    else if (state == ActivityState::Running)
        title += autoStep ? QStringLiteral(" [autostep]") : QStringLiteral(" [run]");
    else if (state == ActivityState::Stopped)
        title += autoStep ? QStringLiteral(" [autostep]") : QStringLiteral(" [break]");
    // updateGUI looks for this exact separator to get the name back out of the window title,
    // skipping three characters. A different separator has to be changed there too.
    if (!name.isEmpty())
        title += QStringLiteral(" - ") + name;
    return title;
}

// Commands enabled from the current document's answer for their number, or, without a document,
// from a slot (and a property) of the focus chain.
struct DocumentCommand {
    // The action, looked up through table->action(), whose enabled state the row decides.
    ActionId command;
    // The number an Edit is asked about. updateGUI and updateEditInfo also pass 38 and 39 directly
    // to isCommandEnabled, so the Undo and Redo rows must stay in step with them.
    int number;
    // Slot signature looked for along the focus chain when there is no document; null where the
    // command has no such slot.
    const char* slot;
    // Property consulted together with the slot; null in the rows that need none.
    const char* property;
};

// updateGUI walks the whole table on every full pass and each row stands alone, so the order of
// rows carries no meaning. A row with only a number, such as EditIndent with 78, depends on a
// document; one with a slot, such as EditCopy, can also be served by another focused widget.
const DocumentCommand kDocumentCommands[] = {
    {ActionId::EditCut, 10, "cut()", nullptr},
    {ActionId::EditCutAppend, 11, nullptr, nullptr},
    {ActionId::EditCutLines, 12, nullptr, nullptr},
    {ActionId::EditCutLinesAppend, 13, nullptr, nullptr},
    {ActionId::EditCutMarked, 14, nullptr, nullptr},
    {ActionId::EditCutMarkedAppend, 15, nullptr, nullptr},
    {ActionId::EditCopy, 16, "copy()", nullptr},
    {ActionId::EditCopyAppend, 17, nullptr, nullptr},
    {ActionId::EditCopyLines, 18, nullptr, nullptr},
    {ActionId::EditCopyLinesAppend, 19, nullptr, nullptr},
    {ActionId::EditCopyMarked, 20, nullptr, nullptr},
    {ActionId::EditCopyMarkedAppend, 21, nullptr, nullptr},
    {ActionId::EditPaste, 29, "paste()", nullptr},
    {ActionId::EditPasteAll, 33, "pasteAll()", nullptr},
    {ActionId::EditExpandTemplate, 105, nullptr, nullptr},
    {ActionId::EditMatchDelimiter, 95, nullptr, nullptr},
    {ActionId::EditTabify, 80, nullptr, nullptr},
    {ActionId::EditUntabify, 81, nullptr, nullptr},
    {ActionId::EditUppercase, 82, nullptr, nullptr},
    {ActionId::EditLowercase, 83, nullptr, nullptr},
    {ActionId::EditSwitchcase, 84, nullptr, nullptr},
    {ActionId::EditAlignLeft, 85, nullptr, nullptr},
    {ActionId::EditAlignRight, 86, nullptr, nullptr},
    {ActionId::EditCenter, 87, nullptr, nullptr},
    {ActionId::EditComment, 63, nullptr, nullptr},
    {ActionId::EditUncomment, 64, nullptr, nullptr},
    {ActionId::EditSortAscending, 65, nullptr, nullptr},
    {ActionId::EditSortDescending, 66, nullptr, nullptr},
    {ActionId::EditTransposeLines, 103, nullptr, nullptr},
    {ActionId::EditTransposeWords, 104, nullptr, nullptr},
    {ActionId::EditIndent, 78, nullptr, nullptr},
    {ActionId::EditOutdent, 79, nullptr, nullptr},
    {ActionId::EditUndo, 38, nullptr, nullptr},
    {ActionId::EditRedo, 39, nullptr, nullptr},
    {ActionId::EditUndoAll, 40, nullptr, nullptr},
    {ActionId::EditRedoAll, 41, nullptr, nullptr},
    {ActionId::EditFind, 22, "find()", nullptr},
    {ActionId::EditFindNext, 23, "findNext()", nullptr},
    {ActionId::EditFindNextSelected, 24, "findNextSelected()", nullptr},
    {ActionId::EditFindPrev, 25, "findPrev()", nullptr},
    {ActionId::EditReplace, 26, "replace()", nullptr},
    {ActionId::EditFindNextFunction, 27, "findNextFunction()", nullptr},
    {ActionId::EditFindPrevFunction, 28, "findPrevFunction()", nullptr},
    {ActionId::FileSave, 2, "save()", nullptr},
    {ActionId::FileSaveAs, 3, "saveAs()", nullptr},
    {ActionId::FileSaveAndClose, 4, "saveAndClose()", nullptr},
    {ActionId::FilePrint, 5, "print()", nullptr},
    {ActionId::BookmarkToggle, 88, "bookmarkToggle()", nullptr},
    {ActionId::EditToggleVisibleWhitespace, 106, "viewWhitespace()", nullptr},
    {ActionId::EditToggleReadOnly, 111, "toggleReadOnly()", "isSaved"},
    {ActionId::ViewExpand, 107, "expand()", nullptr},
    {ActionId::ViewExpandAll, 108, "expandAll()", nullptr},
    {ActionId::ViewCollapse, 109, "collapse()", nullptr},
    {ActionId::ViewCollapseAll, 110, "collapseAll()", nullptr},
    {ActionId::ToolCheckSyntax, 112, "checkSyntax()", "canCheckSyntax"},
};

// Commands decided by the focus chain whether or not there is a document.
const std::pair<ActionId, const char*> kFocusCommands[] = {
    {ActionId::CompareRedo, "recompare()"},
    {ActionId::CompareNextDifference, "nextDifference()"},
    {ActionId::ComparePreviousDifference, "prevDifference()"},
    {ActionId::CompareSideBySide, "viewSideBySide()"},
    {ActionId::CompareAboveAndBelow, "viewAboveAndBelow()"},
    {ActionId::CompareSwapFiles, "swapFiles()"},
};

}  // namespace

// ---- The layout file

void VarnelWindow::loadGUIConfiguration()
{
    // The quick links menu is built and registered before the builder runs, so it is already in
    // the registry under its name when the menu bar and tool bars are populated.
    auto* quickLinks = new VarnelPopupMenu(this, "QuickLinksMenu");
    GuiRegistry::registerObject(quickLinks, QStringLiteral("QuickLinksMenu"));
    if (HelpSystem* help = helpSystem())
        for (const QuickLink& link : help->quickLinks()) {
            // Link names may carry a mnemonic mark: "&Home Page" becomes "Home Page" for the
            // status tip and the help text, while the action also receives the marked name. Every
            // ampersand goes, including one of a doubled pair.
            const QString text = QString(link.name).remove(QLatin1Char('&'));
            auto* action = new QuickLinkAction(link.url, text, QIcon(), link.name, QKeySequence(), this, nullptr);
            action->setStatusTip(QStringLiteral("Display the ") + text + QStringLiteral(" in the browser."));
            action->setWhatsThis(QStringLiteral("<b>") + text + QStringLiteral("</b><p>Display the ") + text +
                                 QStringLiteral(" in the browser."));
            // showURL is overloaded, so the version taking a single string has to be picked
            // explicitly.
            connect(action, &QuickLinkAction::urlSelected, this, qOverload<const QString&>(&VarnelWindow::showURL));
            quickLinks->addAction(action);
        }
    // Without a builder the menu bar and tool bars stay unpopulated, but the quick links menu
    // above is still registered.
    GUIBuilder* builder = guiBuilder();
    if (!builder)
        return;
    builder->populate(menuBar(), QStringLiteral("MainMenuBar"));
    for (const QString& name : builder->namesOf(QStringLiteral("definetoolbar"))) {
        // The bytes are held in a named local because the tool bar takes a raw pointer into them;
        // the buffer has to live at least until the constructor returns.
        const QByteArray objectName = name.toUtf8();
        auto* bar = new VarnelToolBar(this, objectName.constData());
        builder->populate(bar, name);
        addToolBar(Qt::TopToolBarArea, bar);
    }
}

// Builds a new menu on each call and hands it to the caller. The parent deletes it eventually, so
// a caller with a long-lived parent either keeps the menu for reuse, as showDockMenu does, or
// deletes it after use, as showStatusBarMenu does. Without a builder the menu comes back
// unpopulated, not null.
QMenu* VarnelWindow::menuFromDefinition(const QString& name, QWidget* parent)
{
    auto* menu = new VarnelPopupMenu(parent);
    if (GUIBuilder* builder = guiBuilder())
        builder->populate(menu, name);
    // A context menu shows no keys: they belong to the commands, which keep them.
    removeMenuAccelerators(menu);
    return menu;
}

// The menu is made on first use and kept, so later calls show the same object. exec() blocks until
// the menu closes, and the result is true whether or not something was chosen.
bool VarnelWindow::showDockMenu(const QPoint& globalPos)
{
    if (!dockMenu)
        dockMenu = menuFromDefinition(QStringLiteral("ViewMenu"), this);
    dockMenu->exec(globalPos);
    return true;
}

void VarnelWindow::showStatusBarMenu(const QPoint& globalPos)
{
    // Built afresh each time and deleted once exec() returns. Without the delete, each call would
    // leave another child menu on the main window until the window itself is destroyed.
    QMenu* menu = menuFromDefinition(QStringLiteral("StatusBarMenu"), this);
    menu->exec(globalPos);
    delete menu;
}

// ---- The current document

void VarnelWindow::updateGUI(QWidget* focus)
{
    // Nothing is touched while the window closes or while display updates are switched off, so
    // titles and commands keep their last state.
    if (closing || !displayEnabled)
        return;
    // A null argument means the application's current focus widget. That can be null as well, so
    // the code below has to cope with having no focus at all.
    if (!focus)
        focus = QApplication::focusWidget();
    if (QApplication::activePopupWidget() || qobject_cast<QMenuBar*>(focus) ||
        (focus && qobject_cast<QDialog*>(focus->window()))) {
        // A menu or a question holds the focus: the commands wait for it, but the title says the
        // activity state at once, with the name it had.
        const QString product = QString::fromLatin1(productName());
        // The search starts after the product name, so a dash inside that name is not taken for
        // the separator. With a product "P", the title "P [run] - a.cpp *" has its separator at 7,
        // and mid(10) gives "a.cpp *". Since the first match counts, a file name that itself
        // contains " - " is kept whole.
        const qsizetype dash = windowTitle().indexOf(QStringLiteral(" - "), product.size());
        const QString title = titleText(session->state(), table->DebugAutoStep->isChecked(),
                                        dash < 0 ? QString() : windowTitle().mid(dash + 3));
        if (windowTitle() != title)
            setWindowTitle(title);
        return;
    }

    // None while the focus is in the help browser.
    bool inBrowser = false;
    // The test is by class name, so this file needs no header for the browser widget. It climbs
    // through the parents because the focus may sit on a child of the browser.
    for (QWidget* w = focus; w; w = w->parentWidget())
        if (w->inherits("HTMLView"))
            inBrowser = true;
    // With the browser focused both lookups are skipped. The document then stays null, the
    // commands are decided by the focus chain, and the title takes its name from a widget.
    Edit* document = inBrowser ? nullptr : activeEdit();
    if (!document && !inBrowser)
        document = activeCodeEdit(true);

    // The read-only pane is shown by colour alone: normal for a read-only document, dimmed for a
    // writable one or for none.
    QLabel* readPane = statusPane(4);
    const QColor normal = palette().color(QPalette::WindowText);
    const QColor dimmed = palette().color(QPalette::Mid);
    QString name;
    if (document) {
        const QString path = document->fileName().nativePath();
        // For /src/lib/a.cpp, 2 shows the whole path and any value other than 1 or 2 shows a.cpp;
        // 1 passes the path through elidePath with 40.
        switch (option(OptionId::fileNameCaptionFormat)->intValue()) {
        case 1: name = elidePath(path, 40); break;
        case 2: name = path; break;
        default: name = QFileInfo(path).fileName(); break;
        }
        // Added after the path is shortened, so the mark is not cut off. It becomes part of the
        // name, which is how the early branch above carries it over while a menu is open.
        if (document->isModified())
            name += QStringLiteral(" *");
        setCaretText(QStringLiteral("  ") + document->positionText() + QLatin1Char(' '));
        setTextColour(readPane, document->isReadOnly() ? normal : dimmed);
    } else {
        // The nearest titled widget around the focus names the window. The walk stops at the main
        // window itself; otherwise its own title would be picked up and nested into the new one.
        // If nothing has a title, only the product and state are shown.
        for (QWidget* w = focus; w && w != this; w = w->parentWidget())
            if (!w->windowTitle().isEmpty()) {
                name = w->windowTitle();
                break;
            }
        setCaretText(QString());
        setTextColour(readPane, dimmed);
    }

    // The title is set only when it differs, which spares needless window updates, as this
    // function also runs at the end of each caret report for the active document.
    const QString title = titleText(session->state(), table->DebugAutoStep->isChecked(), name);
    if (windowTitle() != title)
        setWindowTitle(title);

    // The document may be null here; enableByFocus receives both it and the focus widget, so each
    // row can be decided from either.
    for (const DocumentCommand& c : kDocumentCommands)
        enableByFocus(table->action(c.command), document, c.number, c.slot, c.property, focus);
    for (const auto& [command, slot] : kFocusCommands)
        table->action(command)->setEnabled(focusChainWith(slot, focus) != nullptr);
    // True when a widget in the focus chain has the slot and does not refuse through the property.
    // A widget that does not declare the property counts as willing: one with del() but no
    // canDelete enables Delete, one whose canDelete is false disables it. indexOfProperty sees
    // declared properties only, so one merely set at run time is not consulted.
    auto byChain = [&](const char* slot, const char* property) {
        QWidget* w = focusChainWith(slot, focus);
        return w && (w->metaObject()->indexOfProperty(property) < 0 || w->property(property).toBool());
    };
    table->EditDelete->setEnabled(byChain("del()", "canDelete"));
    table->EditRemove->setEnabled(byChain("del()", "canDelete"));
    table->EditRename->setEnabled(byChain("rename()", "canRename"));

    // The arrangements are the workspace's; tab groups are the other modes'.
    table->WindowCascade->setEnabled(documentWorkspace() != nullptr);
    // The three arrangements need a workspace, while the new tab group needs its absence, so the
    // two sets are never enabled together.
    table->WindowTileHorizontally->setEnabled(documentWorkspace() != nullptr);
    table->WindowTileVertically->setEnabled(documentWorkspace() != nullptr);
    table->WindowNewHorizontalTabGroup->setEnabled(documentWorkspace() == nullptr);

    // The cast yields null both without a document and for a document that is not a code editor,
    // so the code-only commands below go off in either case.
    auto* code = dynamic_cast<CodeEdit*>(document);
    table->EditInsertFile->setEnabled(code && !code->isReadOnly());
    // Unlike its neighbours this also works outside code editors, for a focused widget that offers
    // selectAll().
    table->EditSelectAll->setEnabled(code || focusChainWith("selectAll()", focus));
    table->EditGoToLine->setEnabled(code != nullptr);
    // The clipboard may return no data object, hence the null test before hasText().
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    table->EditPasteAsNewDocument->setEnabled(clip && clip->hasText());
    table->FileClose->setEnabled(activeDocumentWindow() != nullptr);
    // The Save entries use the bare file name whatever the caption format is, and an empty
    // argument when there is no document.
    const QString fileName = document ? QFileInfo(document->fileName().nativePath()).fileName() : QString();
    for (VarnelAction* a : {table->FileSave, table->FileSaveAs, table->FileSaveAndClose})
        a->setMenuTextArgument(fileName);

    // All three must exist: the explorer, the project system and an open root. The order matters,
    // as root() is called only once instance() is known to be non-null. A true value also implies
    // a non-null explorer, which the two uses below rely on.
    const bool solution = explorer && ProjectSystem::instance() && ProjectSystem::instance()->root();
    for (VarnelAction* a : {table->ProjectAddNewProject, table->FileCloseSolution, table->ViewProperties,
                            table->ProjectAddLinkToSolution, table->ProjectAddNewFileToSelection,
                            table->ProjectAddExistingFileToSelection})
        a->setEnabled(solution);
    // As the explorer decides them when its selection changes.
    const bool hasActiveProject = solution && explorer->activeProjectItem();
    table->ProjectAddExistingItem->setEnabled(hasActiveProject);
    table->ProjectAddNewFile->setEnabled(hasActiveProject);
    table->ProjectNewFolder->setEnabled(solution && explorer->newFolderAvailable());

    // A code editor's history, else the active document's own answer (a binary editor's history).
    CodeEdit* active = activeCodeEdit(false);
    // Asked only when no code editor is active. The cast gives null for a window that is not an
    // Edit, and for no window, which leaves both buttons off.
    auto* other = active ? nullptr : dynamic_cast<Edit*>(activeDocumentWindow());
    // The conditional binds more loosely than &&, so this reads as the code editor's answer, or
    // else other being non-null and agreeing. updateEditInfo sets the same buttons and then calls
    // this function, so on a full pass the values set here are the ones that remain.
    undoButton->setEnabled(active ? active->canUndo() : other && other->isCommandEnabled(38));
    redoButton->setEnabled(active ? active->canRedo() : other && other->isCommandEnabled(39));
    updateSCActions();
}

// Slot form for signals from an editor. sender() is meaningful only while a signal is being
// delivered; called directly, or from an object that is not an Edit, the cast gives null and the
// caret text is cleared.
void VarnelWindow::updateEditInfo() { updateEditInfo(dynamic_cast<Edit*>(sender())); }

void VarnelWindow::updateEditInfo(Edit* edit)
{
    if (!edit) {
        setCaretText(QString());
        return;
    }
    // Reports from editors in the background are dropped, so they cannot overwrite the caret text
    // or the undo names of the active one. The cast to QWidget makes the two pointers comparable
    // as the same type.
    if (dynamic_cast<QWidget*>(edit) != activeDocumentWindow())
        return;
    setCaretText(QStringLiteral("  ") + edit->positionText() + QLatin1Char(' '));
    // The undo texts are the active document's: a code editor's (with the fallback), a binary
    // editor's, or another editor's answer without a step name.
    auto* binary = dynamic_cast<BinaryEdit*>(edit);
    // The editor that reports need not be the one used: the type of edit only decides that code
    // rules apply, and activeCodeEdit(true) supplies the editor whose history is read. If it
    // returns null, the last branch asks edit itself.
    CodeEdit* code = dynamic_cast<CodeEdit*>(edit) ? activeCodeEdit(true) : nullptr;
    bool canUndo = false, canRedo = false;
    QString undoName, redoName;
    if (code) {
        // The overwrite mode is read from the class, not from one editor, so it is the same for
        // all code editors. The pane is left alone when the report comes from another kind of
        // editor.
        setTextColour(statusPane(3), CodeEdit::isOverwrite() ? palette().color(QPalette::WindowText)
                                                             : palette().color(QPalette::Mid));
        canUndo = code->canUndo();
        canRedo = code->canRedo();
        // The first entry is the step that would be undone next. It is read only after canUndo,
        // because an empty list has no first entry; the redo line follows the same rule.
        undoName = canUndo ? code->undoList().first()->name() : QString();
        redoName = canRedo ? code->redoList().first()->name() : QString();
    } else if (binary) {
        canUndo = binary->canUndo();
        canRedo = binary->canRedo();
        undoName = binary->model().undoName();
        redoName = binary->model().redoName();
    } else {
        // Same numbers as the Undo and Redo rows of kDocumentCommands. No step name is available
        // here, so the texts below stay at plain "Undo" and "Redo".
        canUndo = edit->isCommandEnabled(38);
        canRedo = edit->isCommandEnabled(39);
    }
    const auto named = [](const QString& word, const QString& step) {
        // With a step "Typing" the menu reads "&Undo Typing" and the tool tip "Undo Typing"; an
        // empty step gives the word alone, without a trailing space.
        return step.isEmpty() ? word : word + QLatin1Char(' ') + step;
    };
    undoButton->setEnabled(canUndo);
    redoButton->setEnabled(canRedo);
    // Only the texts of the two actions are set here; their enabled state comes from
    // kDocumentCommands in the closing updateGUI call.
    table->EditUndo->setToolTip(canUndo ? named(QStringLiteral("Undo"), undoName) : QStringLiteral("Can't undo"));
    table->EditUndo->setMenuText(canUndo ? named(QStringLiteral("&Undo"), undoName) : QStringLiteral("Can't &Undo"));
    table->EditRedo->setToolTip(canRedo ? named(QStringLiteral("Redo"), redoName) : QStringLiteral("Can't redo"));
    table->EditRedo->setMenuText(canRedo ? named(QStringLiteral("&Redo"), redoName) : QStringLiteral("Can't &Redo"));
    // Copied from the actions, so these lines have to come after the tool tips above are set.
    undoButton->setToolTip(table->EditUndo->toolTip());
    redoButton->setToolTip(table->EditRedo->toolTip());
    // The Breakpoints window shows the breakpoint of the caret's line.
    if (auto* source = dynamic_cast<VarnelCodeEdit*>(code))
        if (BreakpointWindow* breakpoints = BreakpointWindow::instance())
            if (const int line = source->caretPosition().line; source->breakpointState(line, nullptr) > 1)
                breakpoints->locateBreakpoint(source->path(), line + 1, source->workspaceId());
    // Refreshes the title and the commands for the current focus, since an edit can change the
    // modified mark and what is available.
    updateGUI(nullptr);
}

// ---- Printing and the document tools

namespace {

// The focused widget goes first, so a printable pane is preferred to the document behind it.
// Otherwise the active document window is used if it can print; null means there is nothing to
// print.
PrintInterface* printTargetOf(VarnelWindow* window)
{
    if (PrintInterface* target = findPrintTarget(QApplication::focusWidget()))
        return target;
    return dynamic_cast<PrintInterface*>(window->activeDocumentWindow());
}

}  // namespace

void VarnelWindow::print() { printTo(nullptr); }

bool VarnelWindow::printTo(QPrinter* printer)
{
    // False without a target, otherwise whatever runPrintCommand reports. Its texts are passed on
    // through the window's message signal. print() comes through here with a null printer and
    // ignores the result.
    PrintInterface* target = printTargetOf(this);
    return target && runPrintCommand(target, this, EnvironmentSettings::instance(),
                                     [this](const QString& text) { Q_EMIT message(text); }, printer);
}

void VarnelWindow::printPreview()
{
    if (PrintInterface* target = printTargetOf(this))
        runPrintPreview(target, this);
}

void VarnelWindow::pageSetup()
{
    // The settings are loaded, copied into the dialog, and copied back only if it is accepted;
    // cancelling stores nothing. The same object is stored again, so anything in it that the
    // dialog does not edit keeps its loaded value. A new field has to be added to both the set and
    // the read-back lists.
    PageSetup setup = PageSetup::fromSettings(EnvironmentSettings::instance());
    PageSetupDialog dialog(this, nullptr, true);
    dialog.setLeftMargin(setup.leftMargin);
    dialog.setRightMargin(setup.rightMargin);
    dialog.setTopMargin(setup.topMargin);
    dialog.setBottomMargin(setup.bottomMargin);
    dialog.setOrientation(setup.orientation);
    dialog.setPageSize(setup.pageSize);
    if (dialog.exec() != QDialog::Accepted)
        return;
    setup.leftMargin = dialog.leftMargin();
    setup.rightMargin = dialog.rightMargin();
    setup.topMargin = dialog.topMargin();
    setup.bottomMargin = dialog.bottomMargin();
    setup.orientation = dialog.orientation();
    setup.pageSize = dialog.pageSize();
    setup.store(EnvironmentSettings::instance());
}

void VarnelWindow::findInFiles()
{
    // Comes first, so open changes are dealt with before a search can be started from the dialog.
    saveAll();
    // The word at hand becomes the search text. Without a code editor the dialog keeps the text it
    // had.
    if (CodeEdit* code = activeCodeEdit(true))
        findFiles->setFindText(code->selectedWord());
    findFiles->show();
    // show() does nothing for a dialog that is already visible, so it is also raised and activated
    // to come out from behind other windows.
    findFiles->raise();
    findFiles->activateWindow();
}

void VarnelWindow::findInProjectDirectoryFiles()
{
    // The folder of the explorer's current project, else of the active one.
    ProjectElement* node = explorer ? explorer->currentElement() : nullptr;
    // The explorer's element may be a file or folder, so its owning project is looked up. With no
    // explorer, no current element or no owning project, the active project is used.
    ProjectElement* project = node ? ProjectSystem::projectOf(node) : nullptr;
    if (!project)
        project = activeProjectElement();
    // Set before the dialog opens. If no project is found at all, the dialog still opens, with the
    // folder it had before.
    if (project)
        findFiles->setFolder(ProjectSystem::projectDirectory(project));
    findInFiles();
}
void VarnelWindow::searchForFile() { findInFiles(); }
void VarnelWindow::replaceInFiles() { findInFiles(); }

void VarnelWindow::toolDiffClicked()
{
    // Starts without files to compare. The window destroys itself on closing, so no pointer to it
    // is kept here, and its connections end with it.
    auto* comparison = new DiffDocument(this, nullptr, {});
    comparison->setAttribute(Qt::WA_DeleteOnClose);
    comparison->setWindowIcon(table->NewFileComparison->icon());
    comparison->setWindowTitle(QStringLiteral("File Comparison"));
    connect(comparison, &DiffDocument::message, this, &VarnelWindow::showMessage);
    connect(comparison, &DiffDocument::note, this, &VarnelWindow::showNote);
    // Comes after the connections, so a message or note sent while the window is being added still
    // reaches the main window.
    addWindow(comparison);
}

// Empties the system clipboard, including content put there by other programs.
void VarnelWindow::clearClipboard() { QApplication::clipboard()->clear(); }

// The next click then shows the clicked item's help text, such as the one given to the quick links
// in loadGUIConfiguration.
void VarnelWindow::whatsThis() { QWhatsThis::enterWhatsThisMode(); }
