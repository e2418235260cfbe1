// The explorer window: construction, filling the tree, loading and closing, the active project,
// refresh with the Properties window and the commands' states, the options and the session.
#include "ide/projectui/projectwindow.h"

#include "ide/projectui/projectitem.h"
#include "ide/projectui/projectuihost.h"
#include "ide/projectui/projectuiicons.h"

#include "buildsystem/buildsystem.h"
#include "core/qt/objectxml.h"
#include "core/settings/environment_settings.h"
#include "core/widgets/messagebox.h"
#include "ide/actions/actions.h"
#include "ide/actions/dropdownaction.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/options/propertylistitems.h"
#include "ide/frame/mainwindowservices.h"
#include "project/filetypes/filetype.h"
#include "project/projectsystem.h"
#include "project/solutionerrors.h"

#include <QApplication>
#include <QDomDocument>
#include <QFileInfo>
#include <QHeaderView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The window that instance() hands out. The first one constructed sets it and its destructor
// clears it; the pointer doesn't own the window.
ProjectWindow* theWindow = nullptr;

Actions* commandTable() { return Actions::instance(); }

EnvironmentSettings* settings() { return EnvironmentSettings::instance(); }

// Takes the getter of an option as a member pointer, so one function serves the different
// switches. Missing settings or a missing value read as off.
bool optionOn(EnvironmentPropertyValue* (EnvironmentSettings::*option)() const)
{
    EnvironmentSettings* s = settings();
    return s && (s->*option)() && (s->*option)()->boolValue();
}

// Stores the option and leaves the view alone; the tree and the toggles follow in
// settingChanged(). Without settings the call does nothing.
void setOption(EnvironmentPropertyValue* (EnvironmentSettings::*option)() const, bool on)
{
    if (EnvironmentSettings* s = settings())
        if (EnvironmentPropertyValue* v = (s->*option)())
            v->setValue(on);
}

// Builds a command whose short text serves as both icon text and tool tip, while menuText may
// carry an accelerator mark. The parent owns the action.
QAction* command(QObject* parent, const char* text, const QIcon& icon, const char* menuText, const char* name,
                 const char* statusTip, const char* whatsThis)
{
    auto* a = new QAction(icon, QString::fromLatin1(menuText), parent);
    a->setObjectName(QString::fromLatin1(name));
    a->setIconText(QString::fromLatin1(text));
    a->setToolTip(QString::fromLatin1(text));
    a->setStatusTip(QString::fromLatin1(statusTip));
    a->setWhatsThis(QString::fromLatin1(whatsThis));
    return a;
}

}  // namespace

ProjectWindow* ProjectWindow::instance() { return theWindow; }

// One map shared by the whole program and created on first use. Its keys are bare element
// pointers, so closeSolution() has to empty it once the elements are gone.
QMap<ProjectElement*, QStringList>& ProjectWindow::outputFilesByElement()
{
    static QMap<ProjectElement*, QStringList> files;
    return files;
}

// The order of the steps matters: buildActions() makes the toolbar and the toggles that the later
// lines use, and the list must exist before applyFont() and settingChanged() touch it.
ProjectWindow::ProjectWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("$ide_project_explorer"));
    setWindowTitle(QStringLiteral("Project Explorer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    buildActions();

    list = new ProjectListView(this, "project-list-view");
    list->setIndentation(list->indentation() + 3);
    list->setColumnCount(1);
    list->setHeaderLabels({QStringLiteral("Project Items")});
    list->header()->setStretchLastSection(true);
    list->header()->setSectionsClickable(true);
    list->setSorting(0, true);
    layout->addWidget(bar, 0);
    layout->addWidget(list, 100);
    // Focus given to the window or its toolbar ends up in the list, which is where refresh() looks
    // before it takes charge of the Edit commands.
    setFocusProxy(list);
    bar->setFocusProxy(list);

    connect(list, &ProjectListView::message, this, &ProjectWindow::message);
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { doubleClick(); });
    connect(list, &ProjectListView::returnPressed, this, [this] { open(); });
    // A change of the current row runs refresh(), so code that moves the selection gets the
    // properties and command states updated without asking.
    connect(list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { currentChanged(item); });
    connect(list, &ProjectListView::contextMenuRequested, this, &ProjectWindow::contextMenuRequested);
    connect(list, &ProjectListView::itemRenamed, this, &ProjectWindow::itemRenamed);
    // Expanding or collapsing repaints the row itself as well, since its own picture or text may
    // depend on that state.
    connect(list, &QTreeWidget::itemExpanded, list, [this](QTreeWidgetItem* i) { list->viewport()->update(list->visualItemRect(i)); });
    connect(list, &QTreeWidget::itemCollapsed, list, [this](QTreeWidgetItem* i) { list->viewport()->update(list->visualItemRect(i)); });
    // The commands belong to the shared action table. Without a table the window still works, but
    // these handlers aren't connected to a command.
    if (Actions* a = commandTable()) {
        connect(a->ProjectNewFolder, &VarnelAction::activated, this, &ProjectWindow::newFolderClicked);
        connect(a->ProjectMoveTop, &VarnelAction::activated, this, &ProjectWindow::moveTopClicked);
        connect(a->ProjectMoveBottom, &VarnelAction::activated, this, &ProjectWindow::moveBottomClicked);
        connect(a->ProjectMoveUp, &VarnelAction::activated, this, &ProjectWindow::moveUpClicked);
        connect(a->ProjectMoveDown, &VarnelAction::activated, this, &ProjectWindow::moveDownClicked);
        connect(a->ToolDisassemble, &VarnelAction::activated, this, &ProjectWindow::disassemble);
        connect(a->SolutionEditAsText, &VarnelAction::activated, this, &ProjectWindow::editProjectFileAsText);
    }
    if (EnvironmentSettings* s = settings())
        connect(s, &EnvironmentSettings::settingChanged, this, &ProjectWindow::settingChanged);

    applyFont();
    // The definition of the extra Configuration row that publishProperties() appends. The window
    // keeps this one object for its whole life, because valueChanged() recognises the row by
    // comparing pointers with it.
    configurationsDefinition = new PropertyClass(QStringLiteral("configurations"), 12, QStringList(),
                                                 QStringLiteral("(Information)"), QStringLiteral("Configuration"),
                                                 QStringLiteral("Selects the configuration the properties apply to."),
                                                 QString());
    // The toggles are already connected, so checking one here writes the value just read back into
    // the same option, which leaves it unchanged.
    sizesToggle->setChecked(optionOn(&EnvironmentSettings::projectExplorerShowSizes));
    dependenciesToggle->setChecked(optionOn(&EnvironmentSettings::projectExplorerShowDependencies));
    outputFilesToggle->setChecked(optionOn(&EnvironmentSettings::projectExplorerShowOutputFiles));
    // No setting has changed yet, so the handler is called by hand to give the list its one or
    // three columns.
    settingChanged(QStringLiteral("Project Explorer/Show Sizes"));
    if (!theWindow)
        theWindow = this;
}

// The property set is withdrawn first, because it was published with pointers to this window, its
// operations and configurationsDefinition, which are about to go.
ProjectWindow::~ProjectWindow()
{
    if (PropertiesPane* pane = propertiesPane())
        pane->removePropertySet(QStringLiteral("project-settings"));
    // Removed items are outside the tree, so the list's own destruction doesn't reach them. The
    // window owns both the item and its element and frees the element through the item, hence this
    // order.
    for (ProjectItem* item : std::as_const(removedItems)) {
        delete item->element();
        delete item;
    }
    delete clipboardElement;
    delete configurationsDefinition;
    // A second window that was never the instance must not clear the pointer of the first.
    if (theWindow == this)
        theWindow = nullptr;
}

// Runs before the list exists, so nothing in here may use it. The action table, the main window
// services and the host can each be absent, and the code then builds a smaller toolbar and menu.
void ProjectWindow::buildActions()
{
    Actions* a = commandTable();
    QWidget* main = mainWindowServices() ? mainWindowServices()->mainWindow() : nullptr;
    // With a main window the open and import commands become its children and are freed with it,
    // not with this widget. The connections at the end name this window as receiver, so Qt drops
    // them when it is destroyed.
    QObject* commandParent = main ? static_cast<QObject*>(main) : this;

    buildPopup = new VarnelPopupMenu(this, "project-build-popup");
    if (a) {
        const QList<QList<VarnelAction*>> groups = {
            {a->BuildCompile},
            {a->BuildBuildProject, a->BuildRebuildProject, a->BuildCleanProject},
            {a->BuildBuildSolution, a->BuildRebuildSolution, a->BuildCleanSolution},
            {a->BuildBatchBuildProject, a->BuildBatchRebuildProject, a->BuildBatchCleanProject},
            {a->BuildBatchBuildSolution, a->BuildBatchRebuildSolution, a->BuildBatchCleanSolution}};
        for (const QList<VarnelAction*>& group : groups) {
            // The separator goes before a group and not after it, so the menu neither starts nor
            // ends with one.
            if (!buildPopup->isEmpty())
                buildPopup->insertSeparator();
            for (VarnelAction* action : group)
                buildPopup->addAction(action);
        }
    }
    removeMenuAccelerators(buildPopup);
    buildDropdown = new DropdownAction(this, buildPopup, "");
    // The button borrows its text, picture and help from the Build Project command, copied once
    // here; later changes to that command don't reach it.
    if (a) {
        buildDropdown->setText(a->BuildBuildProject->text());
        buildDropdown->setIcon(a->BuildBuildProject->icon());
        buildDropdown->setToolTip(a->BuildBuildProject->toolTip());
        buildDropdown->setStatusTip(a->BuildBuildProject->statusTip());
        buildDropdown->setWhatsThis(a->BuildBuildProject->whatsThis());
    }
    // The host is looked up at the moment of the click, so it may be installed after the window
    // was built.
    connect(buildDropdown, &QAction::triggered, this, [] {
        if (ProjectUiHost* host = projectUiHost())
            host->buildActiveProject();
    });

    // The first field is a reference to the window's own pointer member, so assigning t.action in
    // the loop fills sizesToggle and the others. A new toggle needs a row here and a place in the
    // options popup below.
    struct Toggle {
        VarnelAction*& action;
        const char* text;
        const char* menuText;
        const char* name;
        const char* tip;
        void (ProjectWindow::*slot)(bool);
    } toggles[] = {
        {sortIndicatorToggle, "Show Sort Indicator", "Show Sort &Indicator", "ProjectExplorerShowSortIndicator",
         "Displays the sort indicator in the project explorer", &ProjectWindow::setSortIndicatorDisplay},
        {sizesToggle, "Show Code/Data Sizes", "Show &Code/Data Size", "ProjectExplorerShowSizes",
         "Displays the code size field in the project explorer", &ProjectWindow::setSizeDisplay},
        {dependenciesToggle, "Show Dependencies", "Show Dependencies", "ProjectExplorerShowDependencies",
         "Refreshes the file dependencies shown for a file after building", &ProjectWindow::setDependenciesDisplay},
        {outputFilesToggle, "Show Output Files", "Show &Output Files", "ProjectExplorerShowOutputFiles",
         "Refreshes the output files folder for each file after building", &ProjectWindow::setOutputFilesDisplay},
    };
    for (Toggle& t : toggles) {
        t.action = new VarnelAction(QString::fromLatin1(t.text), QString::fromLatin1(t.menuText), QKeySequence(), this,
                                    t.name, true);
        t.action->setStatusTip(QString::fromLatin1(t.tip));
        // Connected to toggled and not to triggered, so a check mark set from code reaches the
        // slot too. That is why settingChanged() blocks signals while it changes one.
        connect(t.action, &QAction::toggled, this, t.slot);
    }
    optionsPopup = new VarnelPopupMenu(this, "project-options-popup");
    optionsPopup->addAction(sizesToggle);
    optionsPopup->insertSeparator();
    optionsPopup->addAction(dependenciesToggle);
    optionsPopup->addAction(outputFilesToggle);
    optionsPopup->insertSeparator();
    optionsPopup->addAction(sortIndicatorToggle);
    optionsDropdown = new DropdownAction(this, optionsPopup, "project-option-dropdown", false, true);
    optionsDropdown->setText(QStringLiteral("Options"));
    optionsDropdown->setIcon(projectui_icons::options());
    optionsDropdown->setStatusTip(QStringLiteral("Options for the project explorer window"));

    bar = new QToolBar(QStringLiteral("Project Toolbar"), this);
    bar->setObjectName(QStringLiteral("project-tool-bar"));
    bar->setIconSize(QSize(16, 16));
    if (a) {
        bar->addAction(a->ProjectAddExistingItem);
        bar->addAction(a->ProjectAddNewFile);
        bar->addSeparator();
        bar->addAction(a->SolutionDelete);
        bar->addAction(a->ProjectNewFolder);
        bar->addSeparator();
    }
    // The two drop-downs are added with or without an action table; the shared commands around
    // them need the table.
    bar->addAction(buildDropdown);
    if (a)
        bar->addAction(a->ToolDisassemble);
    bar->addSeparator();
    bar->addAction(optionsDropdown);
    if (a)
        bar->addAction(a->ViewProperties);

    // The following commands aren't placed in the toolbar. They are created here and connected to
    // their handlers at the end.
    openBinary = command(commandParent, "Binary Editor", projectui_icons::binaryEditor(), "&Binary Editor",
                         "ProjectFileOpenBinary", "Opens with the binary editor.",
                         "<b>Open With Binary Editor</b><p>Opens an existing file for editing in the binary editor.");
    openText = command(commandParent, "Text Editor", projectui_icons::textEditor(), "&Text Editor", "ProjectFileOpenText",
                       "Opens with the text editor.",
                       "<b>Open With Text Editor</b><p>Opens an existing file for editing in the text editor.");
    openHtml = command(commandParent, "HTML Editor", projectui_icons::htmlEditor(), "&HTML Editor", "ProjectFileOpenHTML",
                       "Opens with the HTML editor.",
                       "<b>Open With HTML Editor</b><p>Opens an existing file for editing in the HTML editor.");
    openBrowser = command(commandParent, "Web Browser", projectui_icons::webBrowser(), "&Web Browser",
                          "ProjectFileOpenBrowser", "Opens with the web browser.",
                          "<b>Open With Web Browser</b><p>Opens an existing file for editing in the web browser.");
    importDirectoryAction = command(commandParent, "Import Directory", QIcon(), "Import Directory...", "ImportDirectory",
                                    "Import files from directories, creating folders",
                                    "<b>Import Directory</b><p>Import files from directories, creating folders.");
    buildInformationAction = command(
        commandParent, "Build Information", QIcon(), "Build Information...", "ShowBuildInformation",
        "Show build information for the selected project element.",
        "<b>Show Build Information</b><p>Show build information for the selected project element.");
    importAction = command(commandParent, "Import", QIcon(), "Import", "CopyFileToProject",
                           "Imports (copies) the file into the project directory.",
                           "<b>Import</b><p>Imports (copies) the file into the project directory.");
    saveSolutionAsAction = command(commandParent, "Save Solution As", QIcon(), "Save Solution As...", "SaveSolutionAs",
                                   "Saves the solution to a named file.",
                                   "<b>Save Solution As</b><p>Saves the solution to a named file.");
    connect(openBinary, &QAction::triggered, this, &ProjectWindow::openAsBinary);
    connect(openText, &QAction::triggered, this, &ProjectWindow::openAsText);
    connect(openHtml, &QAction::triggered, this, &ProjectWindow::openAsHTML);
    connect(openBrowser, &QAction::triggered, this, &ProjectWindow::openInWebBrowser);
    connect(importDirectoryAction, &QAction::triggered, this, &ProjectWindow::importDirectory);
    connect(buildInformationAction, &QAction::triggered, this, &ProjectWindow::showBuildInformation);
    connect(importAction, &QAction::triggered, this, &ProjectWindow::copyFileLocally);
    connect(saveSolutionAsAction, &QAction::triggered, this, &ProjectWindow::saveProjectFileAs);
}

// The list takes the font of the setting, or the widget's own when there is none. The header is
// reset to the application font afterwards, so it doesn't take on the list's font.
void ProjectWindow::applyFont()
{
    QFont font = this->font();
    if (EnvironmentSettings* s = settings())
        if (EnvironmentPropertyValue* v = s->projectExplorerFont())
            font = v->fontValue(this->font());
    list->setFont(font);
    list->header()->setFont(QApplication::font());
}

// ---- the tree

ProjectItem* ProjectWindow::currentItem() const { return static_cast<ProjectItem*>(list->currentItem()); }

// Null has two causes: no row is current, or the current row has no element, as with a row that
// stands for a bare path.
ProjectElement* ProjectWindow::currentElement() const
{
    ProjectItem* item = currentItem();
    return item ? item->element() : nullptr;
}

ProjectElement* ProjectWindow::activeProjectElement() const { return activeItem ? activeItem->element() : nullptr; }

// Gives an empty string when no project is active or there is no project system.
QString ProjectWindow::activeProjectName() const
{
    ProjectSystem* ps = ProjectSystem::instance();
    return activeItem && ps ? ps->dependencyKeyName(activeItem->element()) : QString();
}

// The first top-level row, or null in an empty tree. Searches and session paths start from it.
ProjectItem* ProjectWindow::getTopProjectItem() const
{
    return list->topLevelItemCount() ? static_cast<ProjectItem*>(list->topLevelItem(0)) : nullptr;
}

// Adds the element, the siblings after it and their descendants. Each new row is placed after the
// one made before it, which keeps the element order: for siblings A, a configuration and B, B is
// placed after A. Returns the last row made on this level, or null if there was none.
ProjectItem* ProjectWindow::addElementItems(ProjectElement* element, ProjectItem* parent)
{
    ProjectItem* made = nullptr;
    for (ProjectElement* e = element; e; e = e->nextSibling) {
        // Configurations have no row, and their children are skipped with them.
        if (e->kind == ProjectElement::Configuration)
            continue;
        made = makeItem(parent, made, e);
        addElementItems(e->firstChild, made);
    }
    return made;
}

// Adds one element with its descendants but not its siblings, unlike addElementItems(), and puts
// it after the last row of the parent or of the top level. The element must not be null.
ProjectItem* ProjectWindow::addElementItem(ProjectElement* element, ProjectItem* parent)
{
    QTreeWidgetItem* last = parent ? (parent->childCount() ? parent->child(parent->childCount() - 1) : nullptr)
                                   : (list->topLevelItemCount() ? list->topLevelItem(list->topLevelItemCount() - 1) : nullptr);
    ProjectItem* made = makeItem(parent, last, element);
    addElementItems(element->firstChild, made);
    return made;
}

// Rows made through here are entered in itemIndex, which lets findItem() skip the tree walk. A row
// created another way is still found, but by the slower search.
ProjectItem* ProjectWindow::makeItem(ProjectItem* parent, QTreeWidgetItem* after, ProjectElement* element)
{
    ProjectItem* item = parent ? new ProjectItem(parent, after, element) : new ProjectItem(list, after, element);
    itemIndex.insert(element, item);
    return item;
}

void ProjectWindow::addElementTree(ProjectElement* element)
{
    addElementItems(element, nullptr);
    refresh();
}

// Searches depth first from the start row through its descendants and then its later siblings;
// earlier siblings and the parent aren't visited. A null element is turned away at once, since it
// would otherwise match the first row that has no element.
ProjectItem* ProjectWindow::findNode(ProjectElement* element, QTreeWidgetItem* start) const
{
    if (!element)
        return nullptr;
    for (QTreeWidgetItem* i = start; i;) {
        auto* item = static_cast<ProjectItem*>(i);
        if (item->element() == element)
            return item;
        if (i->childCount())
            if (ProjectItem* found = findNode(element, i->child(0)))
                return found;
        QTreeWidgetItem* parent = i->parent();
        // Asking for an index past the last row gives null, which ends the loop.
        const int next = (parent ? parent->indexOfChild(i) : list->indexOfTopLevelItem(i)) + 1;
        i = parent ? parent->child(next) : list->topLevelItem(next);
    }
    return nullptr;
}

// The index is trusted once the row still names the same element. A row that has been taken out of
// the tree but kept has no tree widget, so it counts as not found. Without a usable entry the
// whole tree is searched.
ProjectItem* ProjectWindow::findItem(ProjectElement* element) const
{
    ProjectItem* item = itemIndex.value(element);
    if (item && item->element() == element)
        return item->treeWidget() == list ? item : nullptr;
    return findNode(element, getTopProjectItem());
}

ProjectItem* ProjectWindow::selectNode(ProjectElement* element)
{
    ProjectItem* item = findItem(element);
    if (item) {
        // Making the row current triggers refresh() through the list's signal if the selection
        // really moves.
        list->setCurrentItem(item);
        list->scrollToItem(item);
    }
    return item;
}

// Returns false when there is no project system or the file fails to load; the user is told about
// a load failure and no rows are added. Nothing here clears the tree, so an earlier solution has
// to be closed first.
bool ProjectWindow::loadSolution(const QString& path)
{
    ProjectSystem* ps = ProjectSystem::instance();
    if (!ps)
        return false;
    try {
        ps->openSolution(path);
    } catch (const SolutionLoadError& e) {
        reportLoadError(e);
        return false;
    }
    // Sorting is off while the rows go in, so that each can be placed after its predecessor;
    // switching it on again orders the finished tree.
    list->setSorting(-1);
    addElementItems(ps->root(), nullptr);
    list->setSorting(0, true);
    if (ProjectItem* top = getTopProjectItem())
        top->setExpanded(true);
    // A configuration chosen for an earlier solution may not exist in this one. The reset comes
    // before refresh(), which publishes the properties with it.
    propertiesConfiguration = QStringLiteral("Common");
    refresh();
    return true;
}

void ProjectWindow::reportLoadError(const SolutionLoadError& e)
{
    // A parse error has a place in the file, so after the message the file is opened there. Other
    // failures show the file name and the message.
    if (e.parseError) {
        VarnelMessageBox::warning(window(), QStringLiteral("Project load failed"),
                                  QStringLiteral("bad XML file - ") + e.message,
                                  int(VarnelMessageBox::Ok) | VarnelMessageBox::Default | VarnelMessageBox::Escape);
        if (MainWindowServices* main = mainWindowServices()) {
            Edit* editor = main->openTextFile(Path(e.fileName), true, Edit::Editable, QPixmap());
            // The cast also gives null for a null editor, so a file that didn't open is simply
            // passed over.
            if (auto* code = dynamic_cast<CodeEdit*>(editor)) {
                code->beginTransaction();
                code->clearSelection();
                code->gotoPosition(qMax(0, e.column - 1), qMax(0, e.line - 1));
                code->endTransaction();
            }
        }
    } else {
        VarnelMessageBox::warning(window(), QStringLiteral("Project load failed"), e.fileName + QStringLiteral(" - ") + e.message,
                                  int(VarnelMessageBox::Ok) | VarnelMessageBox::Default | VarnelMessageBox::Escape);
    }
}

// Leaves the window empty but usable for another loadSolution(). Properties go first, then the
// rows, then the elements they refer to, and last what the window itself owns.
void ProjectWindow::closeSolution()
{
    if (PropertiesPane* pane = propertiesPane())
        pane->removePropertySet(QStringLiteral("project-settings"));
    // The items go first: a shown tree reads their elements while it lets them go.
    list->clear();
    // The index and activeItem point to rows that clear() has just deleted, so both must be reset
    // before anything looks them up.
    itemIndex.clear();
    activeItem = nullptr;
    if (ProjectSystem* ps = ProjectSystem::instance())
        ps->closeSolution();
    // These items were taken out of the tree earlier, so clear() didn't free them, and their
    // elements are freed here with them.
    for (ProjectItem* item : std::as_const(removedItems)) {
        delete item->element();
        delete item;
    }
    removedItems.clear();
    undoStack.clear();
    redoStack.clear();
    delete clipboardElement;
    // The window lives on, so the pointer must be null: canPaste() reads it, and the destructor
    // deletes it again.
    clipboardElement = nullptr;
    outputFilesByElement().clear();
}

// ---- the active project

void ProjectWindow::setActiveItem(ProjectItem* item)
{
    // The old row is made plain while activeItem still points to it. It must therefore still
    // exist, or activeItem must already be null.
    if (activeItem)
        activeItem->setBold(false);
    // Set before the selection moves, because the refresh() that the move triggers enables the Add
    // commands by this pointer.
    activeItem = item;
    if (item) {
        item->setBold(true);
        list->setCurrentItem(item);
        list->scrollToItem(item);
    }
    // Listeners hear of the change after the rows are up to date, and get null when there is no
    // active project any more.
    emit activeProjectChanged(item ? item->element() : nullptr);
}

void ProjectWindow::setActiveProject()
{
    // The current row is used whatever its kind; the first project in the tree stands in when no
    // row is current. An empty tree leaves things as they were.
    ProjectItem* item = currentItem();
    if (!item)
        item = ProjectItem::findFirstProject(list);
    if (!item)
        return;
    setActiveItem(item);
    item->setExpanded(true);
}

void ProjectWindow::setActiveProject(const QString& name)
{
    ProjectSystem* ps = ProjectSystem::instance();
    // An empty or unknown name isn't an error: control falls through to the first child of the top
    // row. If that has no children either, the active project stays as it was.
    if (!name.isEmpty() && ps && ps->root())
        if (ProjectItem* item = findItem(ps->findProject(ps->root(), name))) {
            setActiveItem(item);
            return;
        }
    ProjectItem* top = getTopProjectItem();
    if (top && top->childCount())
        setActiveItem(static_cast<ProjectItem*>(top->child(0)));
}

// An element without a row in the tree leaves the active project unchanged.
void ProjectWindow::setActiveProject(ProjectElement* element)
{
    if (ProjectItem* item = findItem(element))
        setActiveItem(item);
}

// Keeps the active project valid after rows were removed. If the active row has left the tree, the
// first remaining project takes over, or none. The old item is still read here, so it must not
// have been deleted, just taken out. Unlike setActiveItem(), this doesn't move the selection.
void ProjectWindow::keepActiveItem()
{
    if (activeItem && activeItem->treeWidget() == list)
        return;
    activeItem = nullptr;
    ProjectItem* first = ProjectItem::findFirstProject(list);
    if (first) {
        first->setBold(true);
        activeItem = first;
    }
    emit activeProjectChanged(first ? first->element() : nullptr);
}

// ---- refresh

QString ProjectWindow::activeConfiguration() const
{
    // Without a host, or when it names no configuration, "Common" stands in, so callers get a
    // usable name in either case.
    ProjectUiHost* host = projectUiHost();
    const QString name = host ? host->buildConfiguration() : QString();
    return name.isEmpty() ? QStringLiteral("Common") : name;
}

// Shows the item's properties plus a row for choosing the configuration. The flag decides between
// updating the set already shown and adding one under the item's own title. The item must not be
// null.
void ProjectWindow::publishProperties(ProjectItem* item, bool replace)
{
    PropertiesPane* pane = propertiesPane();
    ProjectSystem* ps = ProjectSystem::instance();
    if (!pane || !ps)
        return;
    PropertyValueList* properties = itemProperties(item, propertiesConfiguration);
    if (!properties)
        return;
    // The one definition is shared by successive items, so its choices are renewed for the element
    // about to be shown.
    configurationsDefinition->setChoices(ps->configurationNames(item->element(), true, true));
    auto* configuration = new SimplePropertyValue(configurationsDefinition, propertiesConfiguration);
    configuration->setReadOnly(false);
    properties->append(configuration);
    if (replace)
        pane->updatePropertySet(QStringLiteral("project-settings"), properties, &operations);
    else
        pane->addPropertySet(QStringLiteral("project-settings"), this, item->text(0) + QStringLiteral(" Properties"),
                             properties, false, true, &operations);
}

// Brings the Properties window and the command states in line with the current row. It runs when
// the selection moves, after loading and after a session is restored; code that changes the tree
// without moving the selection has to call it.
void ProjectWindow::refresh()
{
    ProjectItem* item = currentItem();
    ProjectElement* element = item ? item->element() : nullptr;
    const QString configuration = activeConfiguration();
    // Passed to the item class as a whole, not to one item, and done before properties and
    // commands are worked out.
    ProjectItem::setActiveConfiguration(configuration);
    if (PropertiesPane* pane = propertiesPane()) {
        if (item)
            publishProperties(item, false);
        else
            pane->removePropertySet(QStringLiteral("project-settings"));
    }
    Actions* a = commandTable();
    if (!a)
        return;
    const QWidget* focus = QApplication::focusWidget();
    // The Edit commands are shared with the other windows, so they are set just when the focus is
    // in this one. Otherwise a refresh in the background would switch off Copy for an editor in
    // use.
    if (focus && (focus == list || isAncestorOf(focus))) {
        a->EditCut->setEnabled(canCut());
        a->EditCopy->setEnabled(canCopy());
        a->EditDelete->setEnabled(canDelete());
        a->EditPaste->setEnabled(canPaste());
        a->EditRename->setEnabled(canRename());
        a->EditUndo->setEnabled(canUndo());
        a->EditRedo->setEnabled(canRedo());
    }
    // These commands act on the explorer wherever the focus is, so they stay outside the focus
    // test.
    a->SolutionDelete->setEnabled(canCut());
    a->ProjectNewFolder->setEnabled(newFolderAvailable());
    a->ProjectAddExistingItem->setEnabled(activeItem != nullptr);
    a->ProjectAddNewFile->setEnabled(activeItem != nullptr);
    ProjectUiHost* host = projectUiHost();
    BuildSystem* builds = BuildSystem::instance();
    // While the host holds the build commands, their state is left alone. Otherwise Compile is on
    // for a file that the active configuration builds, and its menu text names that file; in other
    // cases the name is cleared.
    if (!host || !host->holdsBuildCommands()) {
        const bool compile = element && element->kind == ProjectElement::File && builds &&
                             builds->isIncludedInBuild(element, configuration);
        a->BuildCompile->setMenuTextArgument(compile ? element->name() : QString());
        a->BuildCompile->setEnabled(compile);
    }
    const QString target = disassemblyTarget();
    FileType* type = host && !target.isEmpty() ? host->fileType(target) : nullptr;
    // Needs a file type that can be disassembled and a readable file on disk, so the command stays
    // off for an output that hasn't been built yet.
    a->ToolDisassemble->setEnabled(type && (type->flags() & FileType::Disassemble) && QFileInfo(target).isReadable());
    if (host) {
        host->updateDebugActions();
        host->updateSourceControlActions();
        host->invalidateSourceControlStatus();
    }
    if (item)
        list->viewport()->update(list->visualItemRect(item));
}

// A row without an element stands for a file and gives its own path. For other rows the build
// system names the output under the active configuration. Empty means there is nothing to
// disassemble.
QString ProjectWindow::disassemblyTarget() const
{
    ProjectItem* item = currentItem();
    if (!item)
        return QString();
    if (!item->element())
        return item->path();
    BuildSystem* builds = BuildSystem::instance();
    return builds ? builds->outputFile(item->element(), activeConfiguration(), true) : QString();
}

void ProjectWindow::currentChanged(QTreeWidgetItem*) { refresh(); }

// Handles an edit in the Properties window. If the edited row is the Configuration row, the choice
// is remembered and the properties are shown again for it. This affects what is displayed, not
// what is built: activeConfiguration() still asks the host.
void ProjectWindow::valueChanged(PropertyListViewItem* row)
{
    ProjectItem* item = currentItem();
    if (!item)
        return;
    if (row)
        if (PropertyValue* value = row->propertyValue())
            if (value->definition() == configurationsDefinition)
                propertiesConfiguration = value->valueText();
    // Updates the set in place, as the pane is already showing it when one of its values changes.
    publishProperties(item, true);
}

// ---- the enable rules

bool ProjectWindow::newFolderAvailable() const
{
    ProjectItem* item = currentItem();
    return item && (item->kind() == ProjectItem::ProjectKind || item->kind() == ProjectItem::FolderKind);
}

bool ProjectWindow::newClassAvailable() const
{
    ProjectItem* item = currentItem();
    return item && item->kind() == ProjectItem::ProjectKind;
}

bool ProjectWindow::newPackageAvailable() const
{
    ProjectItem* item = currentItem();
    return item && item->kind() == ProjectItem::SolutionKind;
}

bool ProjectWindow::canUndo() const { return !undoStack.isEmpty(); }
bool ProjectWindow::canRedo() const { return !redoStack.isEmpty(); }

// Projects, folders and files can be cut, and so can a linked solution, though not the solution
// that holds it. Copy, delete and the toolbar's delete command follow the same rule.
bool ProjectWindow::canCut() const
{
    ProjectItem* item = currentItem();
    if (!item)
        return false;
    const int k = item->kind();
    return k == ProjectItem::ProjectKind || k == ProjectItem::FolderKind || k == ProjectItem::FileKind ||
           item->isLinkedSolution();
}

bool ProjectWindow::canCopy() const { return canCut(); }
bool ProjectWindow::canDelete() const { return canCut(); }

bool ProjectWindow::canPaste() const
{
    ProjectItem* item = currentItem();
    if (!item || !clipboardElement)
        return false;
    // The clipboard's kind must suit the target: a project goes into a solution, a folder or file
    // into a project or folder. With a file row current nothing can be pasted, not even another
    // file.
    const int clip = clipboardElement->kind;
    if (item->kind() == ProjectItem::SolutionKind)
        return clip == ProjectElement::Project;
    if (item->kind() == ProjectItem::ProjectKind || item->kind() == ProjectItem::FolderKind)
        return clip == ProjectElement::Folder || clip == ProjectElement::File;
    return false;
}

bool ProjectWindow::canRename() const
{
    ProjectItem* item = currentItem();
    // Relies on the order of the kinds: everything up to FolderKind can be renamed. saveSession()
    // uses the same limit, so a kind inserted before it changes both.
    return item && item->kind() <= ProjectItem::FolderKind;
}

// ---- options

void ProjectWindow::setSortIndicatorDisplay(bool on) { setOption(&EnvironmentSettings::projectExplorerShowSortIndicator, on); }
void ProjectWindow::setSizeDisplay(bool on) { setOption(&EnvironmentSettings::projectExplorerShowSizes, on); }
void ProjectWindow::setOutputFilesDisplay(bool on) { setOption(&EnvironmentSettings::projectExplorerShowOutputFiles, on); }
void ProjectWindow::setDependenciesDisplay(bool on) { setOption(&EnvironmentSettings::projectExplorerShowDependencies, on); }

// The one place where the view follows its options, whether the change came from a toggle here or
// from elsewhere. Keys it doesn't know are ignored.
void ProjectWindow::settingChanged(const QString& key)
{
    auto follow = [](VarnelAction* toggle, bool on) {
        // Without the block, setChecked() would emit toggled, and the toggle's slot would write
        // the option again from inside its own change notice.
        const QSignalBlocker block(toggle);
        toggle->setChecked(on);
    };
    ProjectSystem* ps = ProjectSystem::instance();
    ProjectElement* root = ps ? ps->root() : nullptr;
    if (key == QLatin1String("Project Explorer/Font")) {
        applyFont();
    } else if (key == QLatin1String("Project Explorer/Show Sort Indicator")) {
        const bool on = optionOn(&EnvironmentSettings::projectExplorerShowSortIndicator);
        follow(sortIndicatorToggle, on);
        list->header()->setSortIndicatorShown(on);
    } else if (key == QLatin1String("Project Explorer/Show Sizes")) {
        const bool on = optionOn(&EnvironmentSettings::projectExplorerShowSizes);
        follow(sizesToggle, on);
        if (on) {
            // The extra columns must exist before their alignment and resize modes are set, since
            // the header has no sections 1 and 2 until then.
            list->setColumnCount(3);
            list->setHeaderLabels({QStringLiteral("Project Items"), QStringLiteral("Code"), QStringLiteral("Data")});
            list->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
            list->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
            // The last column would otherwise take the spare width; the item column is to have it,
            // with the two numbers as narrow as their contents.
            list->header()->setStretchLastSection(false);
            list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
            list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
            list->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
            // The new columns need figures, which are brought up to date from the root down.
            // Without a loaded solution there is nothing to update.
            if (root)
                updateBuildInformation(root);
        } else {
            list->setColumnCount(1);
            // With a single column the last section is the item column, so it fills the window
            // again.
            list->header()->setStretchLastSection(true);
        }
    } else if (key == QLatin1String("Project Explorer/Show Dependencies")) {
        follow(dependenciesToggle, optionOn(&EnvironmentSettings::projectExplorerShowDependencies));
        if (root)
            updateBuildInformation(root);
    } else if (key == QLatin1String("Project Explorer/Show Output Files")) {
        follow(outputFilesToggle, optionOn(&EnvironmentSettings::projectExplorerShowOutputFiles));
        if (root)
            updateBuildInformation(root);
    }
}

// ---- session

void ProjectWindow::saveSession(QDomDocument& document, QDomElement& element)
{
    // A std::function, because the lambda calls itself. It writes one entry per expanded row, with
    // the names from the top joined by semicolons, such as "Demo;App;Source".
    std::function<void(QTreeWidgetItem*, const QString&)> walk = [&](QTreeWidgetItem* i, const QString& prefix) {
        auto* item = static_cast<ProjectItem*>(i);
        // Stops at a collapsed row, so an expanded folder inside a collapsed project isn't
        // recorded. Kinds after FolderKind are left out too.
        if (item->kind() > ProjectItem::FolderKind || !item->isExpanded())
            return;
        const QString path = prefix.isEmpty() ? item->name() : prefix + u';' + item->name();
        ProjectSessionItem object(path);
        QDomElement written;
        writeObjectProperties(document, element, &object, written);
        for (int c = 0; c < i->childCount(); ++c)
            walk(i->child(c), path);
    };
    for (int t = 0; t < list->topLevelItemCount(); ++t)
        walk(list->topLevelItem(t), QString());
}

void ProjectWindow::loadSession(QDomDocument&, QDomElement& element)
{
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        ProjectSessionItem object;
        // An entry that can't be read is skipped, and the remaining ones are still applied.
        if (!readObjectProperties(e, &object, ObjectSource::OwnFile, nullptr, EmptyAttribute::Ignored))
            continue;
        const QStringList names = object.path.split(u';', Qt::SkipEmptyParts);
        if (names.isEmpty())
            continue;
        // Rows are found by name, so an entry whose project or folder was renamed or removed since
        // then finds nothing and is dropped without a message.
        if (ProjectItem* item = ProjectItem::findItemByNamePath(getTopProjectItem(), names, 0))
            item->setExpanded(true);
    }
    refresh();
}

// ---- source control

SourceControlItem* ProjectWindow::SccExplorer::currentItem()
{
    // Null when no row is current; otherwise whatever the row's item supplies for source control.
    ProjectItem* item = window->currentItem();
    return item ? item->sourceControl() : nullptr;
}

// The leading :: calls the free function of the same name; without it the method would call itself
// without end. The whole viewport is repainted, since a recursive update can change rows other
// than the given one.
void ProjectWindow::SccExplorer::updateSourceControlStatus(SourceControlItem* item, bool recursive, bool projectsOnly)
{
    ::updateSourceControlStatus(item, recursive, projectsOnly);
    window->list->viewport()->update();
}
