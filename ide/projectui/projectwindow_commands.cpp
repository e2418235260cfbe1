// The explorer's context menus and the commands that open, run, import, save and arrange nodes, and
// the operations it offers on project properties.
#include "ide/projectui/projectwindow.h"

#include "ide/projectui/projectitem.h"
#include "ide/projectui/projectuihost.h"
#include "ide/projectui/projectuiicons.h"

#include "buildsystem/buildsystem.h"
#include "core/qt/fileutil.h"
#include "core/settings/environment_settings.h"
#include "core/widgets/messagebox.h"
#include "ide/actions/actions.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/frame/mainwindowservices.h"
#include "ide/scc/core/sourcecontrol.h"
#include "project/buildproperties.h"
#include "project/filetypes/filetype.h"
#include "project/projectpropertyvalue.h"
#include "project/projectsystem.h"
#include "project/propertygroups.h"
#include "project/solutionerrors.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSet>
#include <QTimer>

namespace {

// Directories below an imported one: deeper trees (or loops of links) are not followed further.
constexpr int kMaxImportDirectoryDepth = 64;

// Null until the command table exists. contextMenuRequested() checks for that; the menu builders
// below use the result unchecked.
Actions* commandTable() { return Actions::instance(); }

QString solutionDirectoryOption()
{
    EnvironmentSettings* s = EnvironmentSettings::instance();
    return s && s->projectsSolutionDirectory() ? s->projectsSolutionDirectory()->valueText() : QString();
}

}  // namespace

// Empty for no item, which the "open as" commands below take as nothing to do.
QString ProjectWindow::fileOfItem(const ProjectItem* item) const { return item ? item->path() : QString(); }

// The base adds nothing and returns the same menu. An override may return a different one, such as
// a submenu, and fillContextMenu() then puts its remaining entries there.
QMenu* ProjectWindow::extendContextMenu(QMenu* menu, ProjectItem*, const QString&) { return menu; }

// ---- context menus

void ProjectWindow::addBatchMenu(QMenu* menu)
{
    Actions* a = commandTable();
    QMenu* batch = menu->addMenu(QStringLiteral("Batch"));
    batch->addAction(a->BatchBuildBuildSelection);
    batch->addAction(a->BatchBuildRebuildSelectionOnly);
    batch->addAction(a->BatchBuildCleanSelection);
    batch->addAction(a->BatchExportBuildSelection);
    removeMenuAccelerators(batch);
}

void ProjectWindow::addSourceControlMenu(QMenu* menu)
{
    // Without a provider, or before login, nothing is added, not even the separator that closes
    // the block. Check-out support is asked for twice only to keep the entries in their order.
    SourceCodeControlSystemInterface* provider = sourceControl();
    if (!provider || !provider->isLoggedIn())
        return;
    Actions* a = commandTable();
    QMenu* scc = menu->addMenu(QStringLiteral("Source Control"));
    scc->addAction(a->SourceControlGetLatest);
    if (provider->checkOutSupported())
        scc->addAction(a->SourceControlCheckOut);
    scc->addAction(a->SourceControlCheckIn);
    if (provider->checkOutSupported())
        scc->addAction(a->SourceControlUndoCheckOut);
    scc->addSeparator();
    scc->addAction(a->SourceControlAddToSourceControl);
    scc->addAction(a->SourceControlRemoveFromSourceControl);
    scc->addSeparator();
    scc->addAction(a->SourceControlShowDiffs);
    removeMenuAccelerators(scc);
    menu->addSeparator();
}

// Builds the menu for the item's kind from the small helpers below. They take the menu as a
// parameter because extend() can change which menu the later entries go into.
void ProjectWindow::fillContextMenu(VarnelPopupMenu* menu, ProjectItem* item)
{
    Actions* a = commandTable();
    const QString configuration = activeConfiguration();
    BuildSystem* builds = BuildSystem::instance();
    ProjectElement* element = item->element();
    auto extend = [&](QMenu* m) {
        // Adds a separator only when the extension did something. With 8 entries before and 10
        // after, one follows; with 8 and 8 in the same menu none does, so no double separator
        // appears. A different menu returned counts as a change.
        const int before = m->actions().size();
        QMenu* next = extendContextMenu(m, item, configuration);
        if (next->actions().size() != before || next != m)
            next->addSeparator();
        return next;
    };
    auto favourites = [&](QMenu* m) {
        // The action is shared by all menus and outlives them, so each menu built would add
        // another connection: after three menus, one click would add the favourite three times.
        // The null receiver drops every connection to this signal, including any made elsewhere.
        QObject::disconnect(a->AddToFavorites, &VarnelAction::activated, nullptr, nullptr);
        connect(a->AddToFavorites, &VarnelAction::activated, this, &ProjectWindow::addToFavorites);
        m->addAction(a->AddToFavorites);
        m->addSeparator();
    };
    auto openOrEdit = [&](QMenu* m) {
        FileType* type = item->fileType();
        if (!type)
            return;
        // "Open" appears when the type can be edited and editing is its default action, "Edit"
        // when it can be edited but something else is the default. A type that cannot be edited
        // gets neither.
        if ((type->defaultActions() & FileType::Edit) && (type->flags() & FileType::Edit))
            connect(m->addAction(projectui_icons::openFile(), QStringLiteral("&Open")), &QAction::triggered, this,
                    &ProjectWindow::open);
        else if (type->flags() & FileType::Edit)
            connect(m->addAction(QStringLiteral("&Edit")), &QAction::triggered, this, &ProjectWindow::edit);
    };
    auto openWith = [&](QMenu* m, const QString& title) {
        // These actions belong to the window and are reused: QMenu does not take ownership of an
        // action passed to it, so deleting the menu leaves them alive. Actions made from a text,
        // as in openOrEdit, belong to the menu and go with it.
        QMenu* with = m->addMenu(title);
        with->addAction(openBinary);
        with->addAction(openText);
        with->addAction(openHtml);
        with->addSeparator();
        with->addAction(openBrowser);
    };
    auto fileManager = [&](QMenu* m) {
        connect(m->addAction(projectui_icons::fileManager(), QStringLiteral("Open in File Mana&ger")), &QAction::triggered,
                this, &ProjectWindow::openInExplorer);
    };
    auto edits = [&](QMenu* m, bool rename) {
        m->addAction(a->EditCut);
        m->addAction(a->EditCopy);
        m->addAction(a->EditPaste);
        m->addAction(a->EditRemove);
        if (rename)
            m->addAction(a->EditRename);
        m->addSeparator();
    };
    auto adds = [&](QMenu* m) {
        m->addAction(a->ProjectAddNewFileToSelection);
        m->addAction(a->ProjectAddExistingFileToSelection);
        m->addAction(a->ProjectNewFolder);
        m->addSeparator();
    };
    // From here on `m` is where the next entry goes. It starts as the menu itself and follows
    // whatever extend() returns.
    QMenu* m = menu;
    switch (item->kind()) {
    case ProjectItem::SolutionKind:
        m->addAction(a->BuildBuildSelection);
        m->addAction(a->BuildRebuildSelection);
        m->addAction(a->BuildCleanSelection);
        m->addAction(a->ExportBuildSelection);
        addBatchMenu(m);
        m->addSeparator();
        m = extend(m);
        m->addAction(a->ProjectAddNewProject);
        m->addAction(a->ProjectAddLinkToSolution);
        m->addSeparator();
        favourites(m);
        m->addAction(a->EditPaste);
        // Only a solution linked into another can be taken out of the tree, so the outermost one
        // gets no remove entry.
        if (item->isLinkedSolution())
            m->addAction(a->EditRemove);
        m->addAction(a->EditRename);
        m->addSeparator();
        addSourceControlMenu(m);
        m->addAction(a->SolutionEditAsText);
        m->addAction(saveSolutionAsAction);
        m->addSeparator();
        m->addAction(buildInformationAction);
        m->addAction(a->ViewProperties);
        break;
    case ProjectItem::ProjectKind:
        a->ToolDisassemble->setMenuTextArgument(QString());
        m->addAction(a->BuildBuildSelection);
        m->addAction(a->BuildRebuildSelection);
        m->addAction(a->BuildCleanSelection);
        m->addAction(a->ExportBuildSelection);
        addBatchMenu(m);
        // The "only" commands leave the dependencies out, so they are offered just when the
        // project names some in the active configuration.
        if (ProjectSystem* ps = ProjectSystem::instance();
            ps && !ProjectSystem::propertyValue(element, ps->elementProperty(ProjectSystem::ProjectDependencies),
                                                configuration)
                       .isEmpty()) {
            m->addSeparator();
            m->addAction(a->BuildBuildSelectionOnly);
            m->addAction(a->BuildRebuildSelectionOnly);
            m->addAction(a->BuildCleanSelectionOnly);
            m->addAction(a->ExportBuildSelectionOnly);
        }
        if (a->ToolDisassemble->isEnabled()) {
            m->addSeparator();
            m->addAction(a->ToolDisassemble);
        }
        m->addSeparator();
        m->addAction(a->ProjectSetActiveProject);
        // Debugging needs something to run: a project that does not give an executable in the
        // active configuration has no such submenu.
        if (builds && builds->isExecutable(element, configuration)) {
            QMenu* debug = m->addMenu(QStringLiteral("Debug"));
            debug->addAction(a->DebugStart);
            debug->addAction(a->DebugReset);
            debug->addAction(a->DebugExecute);
            debug->addAction(a->DebugAttach);
            debug->addAction(a->DebugVerify);
            removeMenuAccelerators(debug);
        }
        m->addSeparator();
        m = extend(m);
        adds(m);
        edits(m, true);
        m->addAction(a->ToolFindInProjectDirectoryFiles);
        m->addSeparator();
        m->addAction(buildInformationAction);
        m->addAction(a->ViewProperties);
        break;
    case ProjectItem::FolderKind:
        adds(m);
        edits(m, true);
        m->addAction(a->ViewProperties);
        break;
    case ProjectItem::FileKind: {
        openOrEdit(m);
        openWith(m, QStringLiteral("Open Wit&h"));
        if (item->fileType() && (item->fileType()->flags() & FileType::Run))
            connect(m->addAction(QStringLiteral("Run")), &QAction::triggered, this, &ProjectWindow::run);
        fileManager(m);
        m->addSeparator();
        if (builds && builds->isBuildableFile(element, configuration)) {
            // Made the first time a buildable file gets a menu, then reused for later files. The
            // connection is made here once, so a toggle runs excludeFromBuild() once.
            if (!excludeAction) {
                const QString description = buildProperty(BuildProperty::build_exclude_from_build)->description();
                excludeAction = new QAction(QStringLiteral("Exclude From Build"), this);
                excludeAction->setObjectName(QStringLiteral("ProjectExcludeFromBuild"));
                excludeAction->setCheckable(true);
                excludeAction->setStatusTip(description);
                excludeAction->setWhatsThis(QStringLiteral("<b>Exclude From Build</b><p>") + description);
                connect(excludeAction, &QAction::toggled, this, &ProjectWindow::excludeFromBuild);
            }
            m->addAction(a->BuildCompile);
            m->addSeparator();
            m->addAction(a->ExportBuildSelectionOnly);
            {
                // Setting the check mark would emit toggled(), and excludeFromBuild() would then
                // write the property and refresh just because a menu was opened. The inner block
                // ends the blocking before the user can click.
                const QSignalBlocker block(excludeAction);
                // The mark means excluded, hence the negation: a file that takes part in the build
                // is shown unchecked.
                excludeAction->setChecked(!builds->isIncludedInBuild(element, configuration));
            }
            m->addAction(excludeAction);
            if (a->ToolDisassemble->isEnabled())
                m->addAction(a->ToolDisassemble);
            m->addSeparator();
        }
        m = extend(m);
        edits(m, false);
        // Compares with the project directory itself, where copyFileLocally() puts its copy. With
        // the project in /p, /p/a.c gets no import entry, while /p/src/a.c and /other/a.c do.
        if (element->fileInfo().absolutePath() != element->projectDirectory()) {
            m->addAction(importAction);
            m->addSeparator();
        }
        favourites(m);
        addSourceControlMenu(m);
        m->addAction(buildInformationAction);
        m->addAction(a->ViewProperties);
        break;
    }
    // An output item is made from a path alone, so this case must not use `element`, unlike the
    // cases above.
    case ProjectItem::OutputKind:
        openOrEdit(m);
        openWith(m, QStringLiteral("Open &With"));
        fileManager(m);
        if (a->ToolDisassemble->isEnabled()) {
            m->addSeparator();
            m->addAction(a->ToolDisassemble);
        }
        break;
    // Other kinds, such as an "Output Files" folder, get no entries. The menu stays empty and
    // contextMenuRequested() does not show it.
    default: break;
    }
}

void ProjectWindow::contextMenuRequested(QTreeWidgetItem* treeItem, const QPoint& point, int)
{
    auto* item = static_cast<ProjectItem*>(treeItem);
    if (!item || !commandTable())
        return;
    // The item must become current before the menu runs, since the commands act on currentItem()
    // and not on the item that was clicked.
    list->setCurrentItem(item);
    VarnelPopupMenu* menu = makeContextMenu(item);
    shownMenu = menu;
    if (!menu->isEmpty())
        menu->exec(point);
    // exec() returns once the menu has closed, so it can be deleted here. shownMenu is a QPointer
    // and turns null by itself.
    delete menu;
}

VarnelPopupMenu* ProjectWindow::makeContextMenu(ProjectItem* item)
{
    auto* menu = new VarnelPopupMenu(this, "project-context-menu");
    fillContextMenu(menu, item);
    // Comes after the filling so that entries a product layer put into this menu are covered too.
    removeMenuAccelerators(menu);
    return menu;
}

// ---- opening

void ProjectWindow::open()
{
    ProjectItem* item = currentItem();
    MainWindowServices* main = mainWindowServices();
    // Unlike the "open as" commands, which accept any item with a path, this one takes only file
    // and output items.
    if (!item || !main || (item->kind() != ProjectItem::FileKind && item->kind() != ProjectItem::OutputKind) ||
        item->path().isEmpty())
        return;
    main->openFile(Path(item->path()), true, Edit::Editable);
}

void ProjectWindow::doubleClick()
{
    ProjectItem* item = currentItem();
    if (!item)
        return;
    if (item->kind() == ProjectItem::FileKind || item->kind() == ProjectItem::OutputKind) {
        item->setExpanded(!item->isExpanded());
        // The item is already current, so open() finds it through currentItem().
        open();
    } else if (item->kind() == ProjectItem::ProjectKind) {
        // A double click on a project also makes it the active project. Solutions and folders are
        // left alone here.
        item->setExpanded(!item->isExpanded());
        setActiveItem(item);
    }
}

void ProjectWindow::edit()
{
    ProjectItem* item = currentItem();
    if (item && item->isFile())
        if (ProjectUiHost* host = projectUiHost())
            host->editFile(item->path(), true);
}

void ProjectWindow::run()
{
    ProjectItem* item = currentItem();
    if (item && item->isFile())
        if (ProjectUiHost* host = projectUiHost())
            host->runFile(item->path());
}

void ProjectWindow::runScript() { run(); }

void ProjectWindow::openAsText()
{
    // There is no test of the item's kind: whatever has a path can be opened this way. The same
    // holds for the binary, HTML and browser commands.
    const QString file = fileOfItem(currentItem());
    if (MainWindowServices* main = mainWindowServices(); main && !file.isEmpty())
        main->openTextFile(Path(file), true, Edit::Editable, QPixmap());
}

void ProjectWindow::openAsBinary()
{
    const QString file = fileOfItem(currentItem());
    if (MainWindowServices* main = mainWindowServices(); main && !file.isEmpty())
        main->openBinaryFile(Path(file), true, Edit::Editable);
}

void ProjectWindow::openAsHTML()
{
    const QString file = fileOfItem(currentItem());
    if (MainWindowServices* main = mainWindowServices(); main && !file.isEmpty())
        main->openHTMLFile(Path(file), true, Edit::Editable, QPixmap());
}

void ProjectWindow::openInWebBrowser()
{
    const QString file = fileOfItem(currentItem());
    if (ProjectUiHost* host = projectUiHost(); host && !file.isEmpty())
        host->showURL(file);
}

void ProjectWindow::openInExplorer()
{
    const QString file = fileOfItem(currentItem());
    // Opens the directory that holds the file, not the file: /p/src/a.c opens /p/src.
    if (!file.isEmpty())
        desktopOpener()->openDirectory(QFileInfo(file).absolutePath());
}

void ProjectWindow::disassemble()
{
    const QString target = disassemblyTarget();
    MainWindowServices* main = mainWindowServices();
    ProjectUiHost* host = projectUiHost();
    if (target.isEmpty() || !host)
        return;
    // A target that already has an editor is brought to the front instead of being disassembled
    // again. The main window is needed only for this; without it the file type still does its
    // work.
    if (Edit* open = main ? main->findEditor(Path(target)) : nullptr) {
        main->activateEditor(open);
        return;
    }
    if (FileType* type = host->fileType(target))
        type->disassemble(target, false);
}

void ProjectWindow::preprocess() { (void)currentItem(); }

void ProjectWindow::viewJavadoc()
{
    ProjectItem* item = currentItem();
    ProjectUiHost* host = projectUiHost();
    if (!item || !item->element() || !host)
        return;
    QString address;
    if (item->isFile()) {
        const QFileInfo info(item->path());
        // The page is expected beside the source under the same base name. completeBaseName()
        // drops only the last suffix, so a.b.java leads to a.b.html. Whether the page exists is
        // not checked.
        address = info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(".html");
    } else if (item->isSolution()) {
        // A solution leads to the index page in its own directory. For the remaining kinds the
        // address stays empty and nothing is shown.
        address = ProjectSystem::solutionDirectory(item->element()) + QStringLiteral("/index-all.html");
    }
    if (!address.isEmpty())
        host->showURL(address);
}

void ProjectWindow::addToFavorites()
{
    ProjectItem* item = currentItem();
    ProjectUiHost* host = projectUiHost();
    if (!item || !host)
        return;
    if (item->isFile())
        host->addFavorite(QFileInfo(item->path()).fileName(), item->path());
    else if (item->isSolution())
        if (ProjectSystem* ps = ProjectSystem::instance())
            host->addFavorite(QFileInfo(ps->solutionFilePath()).fileName(), ps->solutionFilePath());
}

void ProjectWindow::showBuildInformation()
{
    if (BuildInformation* dialogs = buildInformation())
        dialogs->show(this, currentElement(), activeConfiguration());
}

void ProjectWindow::excludeFromBuild(bool on)
{
    ProjectElement* element = currentElement();
    if (!element)
        return;
    // The value is written for the active configuration only; other configurations keep theirs.
    // Unchecking stores "No" rather than removing the value.
    ProjectSystem::setPropertyValue(element, buildProperty(BuildProperty::build_exclude_from_build),
                                    activeConfiguration(), on ? QStringLiteral("Yes") : QStringLiteral("No"));
    refresh();
}

// ---- importing

void ProjectWindow::copyFileLocally()
{
    // Copies the file into the project directory under its own name and makes the element name the
    // copy. The element is changed last, after the destination is known to exist, so each early
    // return leaves the project as it was.
    ProjectItem* item = currentItem();
    ProjectSystem* ps = ProjectSystem::instance();
    if (!item || !item->isFile() || !ps)
        return;
    ProjectElement* element = item->element();
    const QString source = item->path();
    const QString destination = ps->projectDirectoryOf(element) + u'/' + QFileInfo(source).fileName();
    if (QFileInfo(source).isReadable()) {
        // The question comes up when the user declines the write or the copy fails; only "Yes"
        // goes on, with the local file that is already there. An unreadable source skips both copy
        // and question, and the check for the destination below decides.
        if (!(confirmFileWrite(destination, QIODevice::WriteOnly) && copyFile(source, destination)) &&
            VarnelMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Warning"),
                                      QStringLiteral("Do you wish to import the existing local file?"),
                                      int(VarnelMessageBox::Yes),
                                      int(VarnelMessageBox::No) | VarnelMessageBox::Default | VarnelMessageBox::Escape) !=
                VarnelMessageBox::Yes)
            return;
    }
    // The element names the copy only when there is one: else it would point at nothing.
    if (!QFileInfo(destination).isFile()) {
        VarnelMessageBox::warning(window(), QStringLiteral("Import"),
                                  QStringLiteral("%1 was not imported: %2 does not exist.").arg(source, destination),
                                  int(VarnelMessageBox::Ok) | VarnelMessageBox::Default | VarnelMessageBox::Escape);
        return;
    }
    ps->storeFilePath(element, destination);
    item->setElement(element);
    refresh();
}

// Adds only project elements, no tree items; importDirectory() makes those afterwards. The caller
// has checked that a project system exists.
void ProjectWindow::importDirectoryTree(ProjectElement* parent, const QString& directory, int depth)
{
    ProjectSystem* ps = ProjectSystem::instance();
    // The chosen directory has depth 0, so levels up to 64 are taken in. At 65 the call returns
    // before addFolder(), which leaves no empty folder behind.
    if (depth > kMaxImportDirectoryDepth)
        return;
    ProjectElement* folder = ps->addFolder(parent, QFileInfo(directory).fileName(), QString());
    // Hidden and system entries are included, but "." and ".." must stay out or the walk would
    // enter itself and its parent. Sorting by name without regard to case gives the elements a
    // steady order.
    const QFileInfoList entries =
        QDir(directory).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                      QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        // isDir() is also true for a link to a directory, so links are followed. A link back to a
        // parent would recurse without end but for the depth limit.
        if (entry.isDir())
            importDirectoryTree(folder, entry.absoluteFilePath(), depth + 1);
        else
            ps->addFileByFilter(folder, entry.absoluteFilePath());
    }
}

void ProjectWindow::importDirectory()
{
    ProjectItem* item = currentItem();
    ProjectSystem* ps = ProjectSystem::instance();
    if (!item || !item->element() || !ps)
        return;
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Import Directory"),
                                                             ps->projectDirectoryOf(item->element()),
                                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (!chosen.isEmpty()) {
        // The canonical path resolves links, so choosing a link gives the folder the name of the
        // real directory.
        importDirectoryTree(item->element(), QFileInfo(chosen).canonicalFilePath(), 0);
        // Every element below the item that has no item yet gets one.
        std::function<void(ProjectItem*)> sync = [&](ProjectItem* at) {
            // Maps the elements that already have an item here. Children without an element are
            // left out, as they have no counterpart in the solution.
            QHash<ProjectElement*, ProjectItem*> shown;
            for (int i = 0; i < at->childCount(); ++i)
                if (auto* c = static_cast<ProjectItem*>(at->child(i)); c->element())
                    shown.insert(c->element(), c);
            for (ProjectElement* e = at->element()->firstChild; e; e = e->nextSibling) {
                if (e->kind == ProjectElement::Configuration)
                    continue;
                // An element already shown may have gained children deeper down, so it is searched
                // further. A new one needs no recursion, since addElementItem() brings its whole
                // subtree; calling it for a shown element would list that element twice.
                if (ProjectItem* c = shown.value(e))
                    sync(c);
                else
                    addElementItem(e, at);
            }
        };
        sync(item);
    }
    refresh();
}

void ProjectWindow::importSolution()
{
    ProjectItem* item = currentItem();
    ProjectSystem* ps = ProjectSystem::instance();
    if (!item || !item->element() || !ps)
        return;
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Insert Link To Existing Solution"),
                                                      solutionDirectoryOption(),
                                                      QStringLiteral("Solution Files (*.kvp)"), nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    if (file.isEmpty())
        return;
    // The link goes below the solution that the current item belongs to, whichever node in it is
    // selected.
    ProjectElement* solution = ProjectSystem::solutionOf(item->element());
    try {
        // If loading throws, the lines that add the tree item are skipped and the error is
        // reported; the refresh below runs in either case.
        ProjectElement* linked = ps->importSolution(solution, file);
        if (ProjectItem* solutionItem = findItem(solution)) {
            addElementItem(linked, solutionItem);
            solutionItem->updateText();
        }
    } catch (const SolutionLoadError& e) {
        reportLoadError(e);
    }
    refresh();
}

// ---- the solution file

void ProjectWindow::saveProjectFileAs()
{
    ProjectSystem* ps = ProjectSystem::instance();
    ProjectElement* element = currentElement();
    if (!ps || !ps->root())
        return;
    // With nothing selected the root stands in, so the command also works without a current node.
    ProjectElement* solution = ProjectSystem::fileSolutionOf(element ? element : ps->root());
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Save Solution As"),
                                                      solution->fileInfo().absolutePath(),
                                                      QStringLiteral("Solution Files (*.kvp)"), nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    if (file.isEmpty())
        return;
    try {
        ps->saveProjectFileAs(solution, file);
    } catch (const SolutionSaveError& e) {
        // The error names a path or only a node. The node's own path is used when the path is
        // empty, and the message has an empty name when both are missing.
        emit message(QStringLiteral("Can't open %1 for writing")
                         .arg(e.path.isEmpty() && e.node ? e.node->path().nativePath() : e.path));
    }
    refresh();
}

void ProjectWindow::editProjectFileAsText()
{
    ProjectUiHost* host = projectUiHost();
    MainWindowServices* main = mainWindowServices();
    ProjectSystem* ps = ProjectSystem::instance();
    ProjectElement* element = currentElement();
    // The solution is saved first so that the text opened is its present state; when saving
    // returns false, no editor opens. The save stands last in the condition, so nothing is written
    // unless everything else needed is there.
    if (!host || !main || !ps || !ps->root() || !host->saveSolution())
        return;
    ProjectElement* solution = ProjectSystem::fileSolutionOf(element ? element : ps->root());
    main->openTextFile(Path(solution->fileInfo().absoluteFilePath()), true, Edit::Editable, QPixmap());
}

// ---- moving items in the tree (the solution keeps its order); the arrangement stays, so the tree
// is no longer sorted afterwards

namespace {

// The index counts places after the item has been taken out. In [A, B, C], moving A to 1 leaves
// [B, C] and gives [B, A, C].
void moveTo(QTreeWidgetItem* item, int index)
{
    // Parent, view and open state are read before the removal: an item taken out no longer knows
    // its tree and loses its expansion, so the state is put back afterwards and the item made
    // current again.
    QTreeWidgetItem* parent = item->parent();
    QTreeWidget* view = item->treeWidget();
    const bool open = item->isExpanded();
    if (parent) {
        parent->removeChild(item);
        parent->insertChild(index, item);
    } else {
        view->takeTopLevelItem(view->indexOfTopLevelItem(item));
        view->insertTopLevelItem(index, item);
    }
    item->setExpanded(open);
    view->setCurrentItem(item);
}

// Top-level items have no parent item, so their position comes from the tree itself. siblings()
// makes the same distinction, and its count includes the item.
int indexOf(QTreeWidgetItem* item)
{
    return item->parent() ? item->parent()->indexOfChild(item) : item->treeWidget()->indexOfTopLevelItem(item);
}

int siblings(QTreeWidgetItem* item)
{
    return item->parent() ? item->parent()->childCount() : item->treeWidget()->topLevelItemCount();
}

}  // namespace

void ProjectWindow::moveTopClicked()
{
    ProjectItem* item = currentItem();
    if (!item || !item->parent())
        return;
    // Sorting goes off before the move, here and in the other move commands; a sorted tree would
    // put the item back in its sorted place.
    list->setSorting(-1);
    moveTo(item, 0);
}

void ProjectWindow::moveBottomClicked()
{
    ProjectItem* item = currentItem();
    if (!item)
        return;
    list->setSorting(-1);
    // With 4 siblings the index is 3. Once the item is out, 3 remain, and inserting at 3 puts it
    // at the end.
    moveTo(item, siblings(item) - 1);
    currentChanged(item);
}

void ProjectWindow::moveUpClicked()
{
    ProjectItem* item = currentItem();
    if (!item || !item->parent() || indexOf(item) == 0)
        return;
    list->setSorting(-1);
    // Read after sorting has been switched off, so that it is the position in the arrangement the
    // move works on.
    const int index = indexOf(item);
    moveTo(item, index - 1);
    if (index >= 2)
        currentChanged(item);
}

void ProjectWindow::moveDownClicked()
{
    ProjectItem* item = currentItem();
    // The last sibling has nowhere to go, and a single item is both first and last. Stopping here
    // also leaves the sorting as it was.
    if (!item || indexOf(item) >= siblings(item) - 1)
        return;
    list->setSorting(-1);
    moveTo(item, indexOf(item) + 1);
    currentChanged(item);
}

// ---- property operations

QStringList ProjectPropertyOperations::entries(PropertyValue* value)
{
    auto* project = dynamic_cast<ProjectPropertyValue*>(value);
    if (!project)
        return {};
    QStringList out;
    // A value that is already inherited has nothing of its own to give up, so the entry would have
    // no effect.
    if (!project->isInherited())
        out << QStringLiteral("Use &Inherited Value");
    // Only properties that hold a file name can be opened. The definition may be null and is
    // tested first.
    if (value->definition() && value->definition()->type() == PropertyClass::FileName)
        out << QStringLiteral("&Open");
    return out;
}

void ProjectPropertyOperations::perform(PropertyValue* value, const QString& entry)
{
    auto* project = dynamic_cast<ProjectPropertyValue*>(value);
    if (!project)
        return;
    ProjectElement* element = project->element();
    // The entry is recognised by its text, so the strings here must equal those in entries()
    // exactly, with the "&". A text changed in one place only would make the entry do nothing.
    if (entry == QLatin1String("Use &Inherited Value")) {
        // A group value drops its settings through its own method. For a single value, removing
        // what is stored for this configuration lets the inherited one show through.
        if (auto* group = dynamic_cast<PropertyValueGroupValue*>(value))
            group->useInheritedValue();
        else
            ProjectSystem::removePropertyValue(element, value->definition(), project->configuration());
        // The grid shows the inherited value once the list is made again, after its menu has gone.
        if (window)
            QTimer::singleShot(0, window, [w = QPointer<ProjectWindow>(window)] {
                if (w)
                    w->refresh();
            });
    } else if (entry == QLatin1String("&Open")) {
        BuildSystem* builds = BuildSystem::instance();
        MainWindowServices* main = mainWindowServices();
        if (!builds || !main)
            return;
        // Macros are expanded before the test for a relative path, since a value that begins with
        // a macro may turn out absolute. What is still relative counts from the project directory:
        // "out/app.map" in /p opens /p/out/app.map.
        QString file = builds->expandNodeMacros(element, value->valueText(), project->configuration());
        if (QFileInfo(file).isRelative())
            file = ProjectSystem::instance()->projectDirectoryOf(element) + u'/' + file;
        main->openFile(Path(file), true, Edit::Editable);
    }
}
