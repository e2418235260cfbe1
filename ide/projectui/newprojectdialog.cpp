/*
 * Finds project templates in XML files, sorts them into a group tree and an icon list, and turns
 * the chosen one into a project when the dialog is accepted. loadTemplates() walks the files
 * through processNode() and readProject(), which end in addTemplate(); selecting a group runs
 * onGroupChanged(), which rebuilds the icons and iconMap, and refresh() then brings the fields and
 * the OK button into line. Changing the grouping discards the XML templates and reads the files
 * again, while templates registered by a caller are kept and added back. accept() settles the
 * target solution first, then lets the current template create the project in it.
 */
#include "ide/projectui/newprojectdialog.h"

#include "ide/options/treedialog.h"
#include "ide/projectui/newdomprojecttemplate.h"
#include "ide/projectui/projectitem.h"
#include "ide/projectui/projectuihost.h"
#include "ide/projectui/projectuiicons.h"
#include "ide/projectui/projectwindow.h"
#include "ide/projectui/templatedialogparts.h"

#include "core/qt/fileutil.h"
#include "core/qt/macroexpander.h"
#include "core/qt/xmlpp.h"
#include "core/settings/environment_settings.h"
#include "core/widgets/messagebox.h"
#include "project/projectelement.h"
#include "project/projectlimits.h"
#include "project/projectsystem.h"

#include <QBoxLayout>
#include <QDir>
#include <QDomDocument>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

// The function-local static is shared by every dialog. A change takes effect at the next
// loadTemplates(), so a dialog that is already open sees it only when its grouping changes.
QString& targetsOverride()
{
    static QString directory;
    return directory;
}

QString targetsDirectory()
{
    return targetsOverride().isEmpty() ? installDirectory() + QStringLiteral("/targets") : targetsOverride();
}

}  // namespace

// ---- NewProjectTemplate

NewProjectTemplate::NewProjectTemplate(QObject* parent, const QString& group, const QString& name, const QString& type,
                                       const QString& description, const QPixmap& icon)
    : QObject(parent), groupPath(group), templateName(name), type(type), text(description), picture(icon)
{
}

// Returns null without a project system or a solution. The base version relies on newProject() for
// the result and passes the template's type through unchanged.
ProjectElement* NewProjectTemplate::create(ProjectElement* solution, const QString& name, const QString& location)
{
    ProjectSystem* system = ProjectSystem::instance();
    if (!system || !solution)
        return nullptr;
    const QString type = projectType();
    if (type == QLatin1String("Executable") || type == QLatin1String("Library")) {
        // Executables and libraries need both configurations in the solution before the project is
        // made. Existing ones are left alone, so a second project adds none, and inheritance is
        // updated after each addition.
        for (const QString& configuration : {QStringLiteral("Debug"), QStringLiteral("Release")})
            if (!ProjectSystem::findConfiguration(solution, configuration)) {
                ProjectSystem::addConfiguration(solution, configuration);
                solution->updateInheritance();
            }
    }
    return system->newProject(solution, name, location, type);
}

// The name doubles as the project type. refresh() recognises this class by its cast and disables
// the choice between a new and the current solution.
NewEmptySolutionTemplate::NewEmptySolutionTemplate(QObject* parent, const QString& group, const QString& name,
                                                   const QString& description)
    : NewProjectTemplate(parent, group, name, name, description, projectui_icons::solutionTemplate())
{
}

// Null tells accept() that there is no project to add to the explorer, so the dialog just closes.
ProjectElement* NewEmptySolutionTemplate::create(ProjectElement*, const QString&, const QString&) { return nullptr; }

// Passing the view to the base constructor appends the item to it. The group pointer is borrowed
// from the tree, so a folder item must not be used after the tree is cleared. Folder items are
// never put in iconMap, which is how the rest of the dialog tells them from templates.
FolderItem::FolderItem(QListWidget* view, QTreeWidgetItem* group)
    : QListWidgetItem(QIcon(projectui_icons::templateFolder()), group->text(0), view), group(group)
{
    setFlags(flags() & ~Qt::ItemIsDragEnabled);
}

// ---- NewProjectDialog

void NewProjectDialog::setTargetsDirectory(const QString& directory) { targetsOverride() = directory; }

// A null solution falls back to the project system's root, but the "new solution" button then
// starts checked; only a solution passed in preselects adding to it. The buttons get their first
// state before the signals are connected, so building the dialog does not trigger a regrouping.
NewProjectDialog::NewProjectDialog(QWidget* parent, ProjectElement* givenSolution)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setWindowTitle(QStringLiteral("New Project"));
    setModal(true);
    ProjectSystem* system = ProjectSystem::instance();
    solution = givenSolution ? givenSolution : (system ? system->root() : nullptr);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addSpacing(2);
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    auto* typesRow = new QHBoxLayout;
    auto* typesLabel = new QLabel(QStringLiteral("&Project Types:"), this);
    typesRow->addWidget(typesLabel);
    typesRow->addStretch();
    // The row's order on screen differs from the enum's, so each button is stored under its
    // Grouping value and not its position: the first tool, ByFamily, goes to buttons[1].
    // setGrouping() depends on this.
    const struct {
        Grouping which;
        QIcon icon;
        const char* tip;
    } tools[] = {{ByFamily, projectui_icons::groupByFamily(), "Group by Family"},
                 {ByDevice, projectui_icons::groupByDevice(), "Group by Device"},
                 {ByManufacturer, projectui_icons::groupByManufacturer(), "Group by Manufacturer"},
                 {Alphabetical, projectui_icons::listAlphabetically(), "List Alphabetically"}};
    for (const auto& t : tools) {
        auto* b = new QToolButton(this);
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setIcon(t.icon);
        b->setToolTip(QString::fromLatin1(t.tip));
        // Must agree with the initial value of mode, because loadTemplates() below groups by mode
        // and not by the buttons.
        b->setChecked(t.which == ByFamily);
        buttons[t.which] = b;
        typesRow->addWidget(b);
    }
    auto* templatesLabel = new QLabel(QStringLiteral("&Templates:"), this);
    tree = new TreeDialogListView(this);
    tree->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    tree->setMinimumWidth(260);
    tree->setHeaderLabels({QString()});
    tree->setHeaderHidden(true);
    tree->header()->setStretchLastSection(true);
    tree->setRootIsDecorated(true);
    tree->setAutoOpen(true);
    typesLabel->setBuddy(tree);
    icons = makeTemplateIcons(this);
    templatesLabel->setBuddy(icons);
    grid->addLayout(typesRow, 0, 0);
    grid->addWidget(templatesLabel, 0, 1);
    grid->addWidget(tree, 1, 0);
    grid->addWidget(icons, 1, 1);
    layout->addLayout(grid);
    description = addDescription(layout, this, 8);
    description->setMargin(2);
    description->setWordWrap(true);

    QGroupBox* choice = makeChoiceBox(this, QStringLiteral("&Create a new solution for the project"),
                                      QStringLiteral("&Add the project to the current solution"), newSolution,
                                      addToSolution);
    (givenSolution ? addToSolution : newSolution)->setChecked(true);
    layout->addWidget(choice);
    layout->addSpacing(8);

    QPushButton* browse = addNameLocationFields(layout, this, name, location);
    layout->addSpacing(8);
    ok = addLineAndOkCancel(layout, this, 6).ok;
    name->setFocus();

    connect(buttons[ByDevice], &QToolButton::toggled, this, &NewProjectDialog::deviceToggled);
    connect(buttons[ByFamily], &QToolButton::toggled, this, &NewProjectDialog::familyToggled);
    connect(buttons[ByManufacturer], &QToolButton::toggled, this, &NewProjectDialog::manufacturerToggled);
    connect(buttons[Alphabetical], &QToolButton::toggled, this, &NewProjectDialog::alphabeticToggled);
    connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* i) { onGroupChanged(i); });
    connect(icons, &QListWidget::currentItemChanged, this, &NewProjectDialog::refresh);
    connect(icons, &QListWidget::itemDoubleClicked, this, &NewProjectDialog::iconDoubleClicked);
    // textEdited fires for typing but not for setText(), so these flags mark only the user's own
    // input. Once one is set, refresh() stops filling that field with a default.
    connect(name, &QLineEdit::textEdited, this, [this] { nameEdited = true; });
    connect(location, &QLineEdit::textEdited, this, [this] { locationEdited = true; });
    connect(name, &QLineEdit::textChanged, this, &NewProjectDialog::refresh);
    connect(location, &QLineEdit::textChanged, this, &NewProjectDialog::refresh);
    connect(browse, &QPushButton::clicked, this, &NewProjectDialog::browseClicked);
    loadTemplates();
    refresh();
}

// Null is ignored. Outside loadTemplates() the template is also remembered as a caller's, once, so
// that it survives a change of grouping; the loading flag keeps the XML templates out of that
// list.
void NewProjectDialog::addTemplate(NewProjectTemplate* projectTemplate)
{
    if (!projectTemplate)
        return;
    tree->addPath(projectTemplate->group());
    list.append(projectTemplate);
    if (!loading && !callerTemplates.contains(projectTemplate))
        callerTemplates.append(projectTemplate);
}

// The item count starts at zero here and runs on across all the files read, so the limit in
// processNode() covers the whole load and not one file.
void NewProjectDialog::loadTemplates()
{
    loading = true;
    items = 0;
    const QString directory = targetsDirectory();
    XmlPP single;
    // A readable "project_templates.xml" is used alone. Only when it fails to load are the
    // subdirectories read, one level deep and in name order; a file there that fails to load is
    // skipped and the others still count.
    if (single.loadFile(directory + QStringLiteral("/project_templates.xml"), QString(), true)) {
        processNode(single.document(), 0);
    } else {
        const QStringList subdirectories = QDir(directory).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& sub : subdirectories) {
            const QDir d(directory + u'/' + sub);
            for (const QString& file : d.entryList({QStringLiteral("*.xml"), QStringLiteral("*.XML")}, QDir::Files,
                                                   QDir::Name | QDir::IgnoreCase)) {
                XmlPP reader;
                if (reader.loadFile(d.filePath(file), QString(), true))
                    processNode(reader.document(), 0);
            }
        }
    }
    loading = false;
}

// Visits the node and its following siblings, descending through documents and through elements it
// does not know, so projects may sit at any level up to the depth limit. The children of a project
// are not searched for further templates. A subtree that is too deep is skipped while the levels
// above go on.
void NewProjectDialog::processNode(const QDomNode& first, int depth)
{
    if (depth > kMaxTemplateDepth)
        return;
    for (QDomNode n = first; !n.isNull(); n = n.nextSibling()) {
        // The counter stays past the limit after this return, so each calling level stops at its
        // next sibling too.
        if (++items > kMaxTemplateItems)
            return;  // hostile template data: what lies beyond is not offered
        const QDomElement e = n.toElement();
        if (!e.isNull() && e.tagName() == QLatin1String("project")) {
            readProject(e);
        } else if (!e.isNull() && e.tagName() == QLatin1String("configuration")) {
            // Entries lacking a name or a value are dropped. The map keeps one set per
            // configuration name: a later one replaces an earlier one, which also lets a reload
            // run without clearing the map.
            ConfigurationEntries entries;
            for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
                const QString key = c.attribute(QStringLiteral("name"));
                const QString value = c.attribute(QStringLiteral("value"));
                if (!key.isEmpty() && !value.isEmpty())
                    entries.append({key, value});
            }
            configurations.insert(e.attribute(QStringLiteral("name")), entries);
        } else if (n.isDocument() || n.isElement()) {
            processNode(n.firstChild(), depth + 1);
        }
    }
}

// Works out the tree path or paths for one project element and adds a template for each. A "/" in
// the path separates tree levels, and onGroupChanged() later matches templates by this exact
// string.
void NewProjectDialog::readProject(const QDomElement& e)
{
    const QString templateName = e.attribute(QStringLiteral("name"));
    const QString type = e.attribute(QStringLiteral("type"));
    const QString text = e.attribute(QStringLiteral("description"));
    auto make = [&](const QString& group) {
        addTemplate(new NewDomProjectTemplate(this, group, templateName, type, text, projectui_icons::projectTemplate(), e));
    };
    const QString caption = e.attribute(QStringLiteral("caption"));
    if (!caption.isEmpty()) {
        // A caption overrides the grouping mode: "A/B;C" gives two templates from the same
        // element, one under "A/B" and one under "C". Empty parts are skipped.
        for (const QString& group : caption.split(u';', Qt::SkipEmptyParts))
            make(group);
        return;
    }
    // Either processor name stands in for the other. With neither there is nothing to group by,
    // and the element yields no template.
    QString generic = e.attribute(QStringLiteral("cpu_generic_name"));
    QString cpu = e.attribute(QStringLiteral("cpu_name"));
    if (generic.isEmpty())
        generic = cpu;
    if (cpu.isEmpty())
        cpu = generic;
    if (cpu.isEmpty())
        return;
    const QString cpuMaker = e.attribute(QStringLiteral("cpu_manufacturer"));
    const QString board = e.attribute(QStringLiteral("board_name"));
    QString boardMaker;
    // A board without its own manufacturer takes the processor's.
    if (!board.isEmpty()) {
        boardMaker = e.attribute(QStringLiteral("board_manufacturer"));
        if (boardMaker.isEmpty())
            boardMaker = cpuMaker;
    }
    const QString generic_board = QStringLiteral("Generic ") + cpu + QStringLiteral(" Board");
    const QString boardText = boardMaker + u' ' + board;
    QString group;
    // Take processor maker "M", processor "C12" and generic name "C1". Without a board the paths
    // are "M C12/Generic C12 Board" by device, "M C1/Generic C12 Board" by family, "M/Generic C12
    // Board" by manufacturer and "M Generic C12 Board" in the flat list. With board "K" from maker
    // "B" they are "M C12/B K", "M C1/B K", "B/K" and "B K".
    switch (mode) {
    case ByDevice:
        group = cpuMaker + u' ' + cpu + u'/' + (board.isEmpty() ? generic_board : boardText);
        break;
    case ByFamily:
        group = cpuMaker + u' ' + generic + u'/' + (board.isEmpty() ? generic_board : boardText);
        break;
    case ByManufacturer:
        group = board.isEmpty() ? cpuMaker + u'/' + generic_board : boardMaker + u'/' + board;
        break;
    default:
        group = board.isEmpty() ? cpuMaker + u' ' + generic_board : boardText;
        break;
    }
    make(group);
}

// Rebuilds everything that depends on the grouping. The other buttons are unchecked with their
// signals blocked, and mode is set before loadTemplates() because readProject() builds the paths
// from it.
void NewProjectDialog::setGrouping(int newMode)
{
    mode = newMode;
    for (int i = 0; i < 4; ++i)
        if (i != newMode) {
            const QSignalBlocker block(buttons[i]);
            buttons[i]->setChecked(false);
        }
    {
        // Unblocked, clearing the tree could run onGroupChanged() while list still holds the old
        // templates.
        const QSignalBlocker block(tree);
        tree->clear();
    }
    // Emptied before the old templates are released, so that currentTemplate() cannot return one
    // of them.
    iconMap.clear();
    icons->clear();
    hasTemplates = false;
    // The XML templates are the dialog's children: the old ones go with the list.
    for (NewProjectTemplate* t : std::as_const(list))
        if (!callerTemplates.contains(t))
            t->deleteLater();
    list.clear();
    loadTemplates();
    // addTemplate() finds these already in callerTemplates and does not append them again, so the
    // list does not change while this loop walks it. They do go back into list and the tree.
    for (NewProjectTemplate* t : std::as_const(callerTemplates))
        addTemplate(t);
    refresh();
}

// The four toggle handlers act only on being switched on; a button going off starts no reload.
void NewProjectDialog::deviceToggled(bool on)
{
    if (on)
        setGrouping(ByDevice);
}

void NewProjectDialog::familyToggled(bool on)
{
    if (on)
        setGrouping(ByFamily);
}

void NewProjectDialog::manufacturerToggled(bool on)
{
    if (on)
        setGrouping(ByManufacturer);
}

void NewProjectDialog::alphabeticToggled(bool on)
{
    if (on)
        setGrouping(Alphabetical);
}

// Shows the contents of one group: its own templates first, then its subgroups as folders. A null
// item leaves the view empty. Signals of the icon view are blocked throughout, so refresh() runs
// once, at the end, when iconMap and hasTemplates are complete.
void NewProjectDialog::onGroupChanged(QTreeWidgetItem* item)
{
    if (item) {
        // Collapsing the top level and then opening the item and its ancestors leaves only the
        // current branch open.
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            tree->topLevelItem(i)->setExpanded(false);
        for (QTreeWidgetItem* a = item; a; a = a->parent())
            a->setExpanded(true);
    }
    iconMap.clear();
    {
        const QSignalBlocker block(icons);
        icons->clear();
    }
    hasTemplates = false;
    if (item) {
        const QString path = TreeDialogListView::path(item);
        for (NewProjectTemplate* t : std::as_const(list)) {
            // Only templates directly in this group are listed. A group holding nothing but
            // subgroups therefore leaves hasTemplates false and OK disabled.
            if (t->group() != path)
                continue;
            auto* icon = new QListWidgetItem(QIcon(t->icon()), t->name());
            icon->setFlags(icon->flags() & ~Qt::ItemIsDragEnabled);
            {
                const QSignalBlocker block(icons);
                icons->addItem(icon);
            }
            iconMap.insert(icon, t);
            hasTemplates = true;
        }
        const QSignalBlocker block(icons);
        for (int c = 0; c < item->childCount(); ++c)
            new FolderItem(icons, item->child(c));
    }
    if (icons->count()) {
        const QSignalBlocker block(icons);
        // Templates come before folders, so row 0 is a template whenever the group has one.
        icons->setCurrentRow(0);
    }
    if (item)
        tree->scrollToItem(item);
    tree->setIcons();
    refresh();
}

// Opens a folder; a double click on a template does nothing here. The cast is sound because every
// item outside iconMap is a FolderItem.
void NewProjectDialog::iconDoubleClicked(QListWidgetItem* item)
{
    if (iconMap.contains(item) || !item)
        return;
    // Later: the new group's icons replace this one, which must outlive its own signal.
    const QString path = TreeDialogListView::path(static_cast<FolderItem*>(item)->groupItem());
    // The path is captured and not the tree item, so the queued call does not depend on that item
    // still existing.
    QMetaObject::invokeMethod(this, [this, path] { tree->selectPath(path); }, Qt::QueuedConnection);
}

// Selects a template by group path and exact name. Without a match, the first icon becomes
// current.
void NewProjectDialog::setCurrentPage(const QString& group, const QString& templateName)
{
    tree->selectPath(group);
    onGroupChanged(tree->currentItem());  // also when it was current already: templates came since
    for (int i = 0; i < icons->count(); ++i) {
        // Folders are not in iconMap and give null here.
        NewProjectTemplate* t = iconMap.value(icons->item(i));
        if (t && t->name() == templateName) {
            icons->setCurrentRow(i);
            return;
        }
    }
    if (icons->count())
        icons->setCurrentRow(0);
}

// Null for a folder and also when nothing is current, since a missing key yields a null pointer.
NewProjectTemplate* NewProjectDialog::currentTemplate() const { return iconMap.value(icons->currentItem()); }

// Brings the defaults, the description and the enabled states into line with the current icon.
// Both fields signal this slot on textChanged, so they are blocked here to keep setText() from
// calling it again.
void NewProjectDialog::refresh()
{
    const QSignalBlocker blockName(name);
    const QSignalBlocker blockLocation(location);
    if (!locationEdited) {
        // The solution's own directory comes first; the configured projects directory is used only
        // when there is no solution or its directory is empty.
        if (solution && !ProjectSystem::solutionDirectory(solution).isEmpty()) {
            location->setText(QFileInfo(ProjectSystem::solutionDirectory(solution)).absoluteFilePath());
        } else if (EnvironmentSettings* s = EnvironmentSettings::instance()) {
            if (s->projectsSolutionDirectory())
                location->setText(s->projectsSolutionDirectory()->valueText());
        }
    }
    description->clear();
    NewProjectTemplate* t = currentTemplate();
    if (t) {
        description->setText(t->description());
        // The choice of solution makes sense only with a solution at hand and a template that
        // makes a project. With a folder current, neither branch runs and the buttons stay as they
        // were.
        const bool choice = solution && !qobject_cast<NewEmptySolutionTemplate*>(t);
        newSolution->setEnabled(choice);
        addToSolution->setEnabled(choice);
    } else if (!icons->currentItem()) {
        newSolution->setEnabled(solution != nullptr);
        addToSolution->setEnabled(solution != nullptr);
    }
    // Proposes the first free name: "C++ Library" becomes "Cpp_Library", then "Cpp_Library_1", or
    // "Cpp_Library_2" if the solution already has the first. Without a solution, number 1 is taken
    // at once.
    if (!nameEdited && t) {
        QString stem = t->name();
        stem.replace(u' ', u'_').replace(u'+', u'p');
        ProjectSystem* system = ProjectSystem::instance();
        for (int i = 1;; ++i) {
            const QString candidate = QStringLiteral("%1_%2").arg(stem).arg(i);
            if (!solution || !system || !system->findProject(solution, candidate)) {
                name->setText(candidate);
                break;
            }
        }
    }
    // validate() takes its arguments by non-const reference and may change them, so it gets a copy
    // of the text. The name field must have a validator by the time this runs.
    QString text = name->text();
    int pos = 0;
    ok->setEnabled(hasTemplates && name->validator()->validate(text, pos) == QValidator::Acceptable);
}

void NewProjectDialog::browseClicked()
{
    const QString chosen =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Project Location"), location->text(),
                                          QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (!chosen.isEmpty() && chosen != location->text()) {
        {
            // Unblocked, textChanged would run refresh() before locationEdited is set, and the
            // default would overwrite the chosen directory.
            const QSignalBlocker block(location);
            location->setText(chosen);
        }
        locationEdited = true;
        refresh();
    }
}

// The lookup hands out pointers into the configurations map, valid only until the map changes, and
// null for an unknown name.
void NewProjectDialog::applyConfiguration(ProjectElement* target, ProjectElement* project,
                                          const QString& configurationName)
{
    applyNamedConfiguration(target, project, configurationName, [this](const QString& key) {
        const auto it = configurations.constFind(key);
        return it == configurations.constEnd() ? nullptr : &it.value();
    });
}

// Without a current icon or a name the dialog closes and makes nothing. Otherwise the target
// solution is settled first, then the name is checked in it, and only then is the project created.
void NewProjectDialog::accept()
{
    const QString projectName = name->text().trimmed();
    if (!icons->currentItem() || projectName.isEmpty()) {
        QDialog::accept();
        return;
    }
    const QString where = MacroExpander::expand(macroExpander.macros(), location->text());
    ProjectSystem* system = ProjectSystem::instance();
    ProjectUiHost* host = projectUiHost();
    ProjectWindow* explorer = ProjectWindow::instance();
    ProjectElement* target = solution;
    if (newSolution->isChecked() || !solution) {
        // The host is asked before anything is closed, so a refusal leaves the open solution
        // untouched; the dialog closes all the same.
        if (host && !host->canExit(QStringLiteral("Close"))) {
            QDialog::accept();
            return;
        }
        if (explorer)
            explorer->closeSolution();
        target = system ? system->newSolution(projectName, where) : nullptr;
        if (!target) {
            QDialog::accept();
            return;
        }
        // The member must follow the new solution, because the earlier one has been closed and
        // refresh() looks up names through this pointer.
        solution = target;
        if (explorer)
            explorer->addElementTree(target);
        if (host) {
            host->setCurrentProject(target->path().nativePath());
            host->refreshDebugState();
        }
    }
    // The dialog stays open here so that another name can be entered.
    if (system->findProject(target, projectName)) {
        VarnelMessageBox::warning(this, QStringLiteral("Failure"), QStringLiteral("Project name already in use"),
                                  int(VarnelMessageBox::Ok) | VarnelMessageBox::Default | VarnelMessageBox::Escape);
        return;
    }
    hide();
    // The explorer entry is added only for a project that was really made, and selected only if
    // the explorer returned an item for it.
    if (NewProjectTemplate* t = currentTemplate())
        if (ProjectElement* made = t->create(target, projectName, where))
            if (explorer)
                if (ProjectItem* item = explorer->addProjectElement(made))
                    explorer->listView()->setCurrentItem(item);
    QDialog::accept();
}
