/*
 * Runs two modal dialogs over the loaded solution, one for its configurations and one for macros.
 * In both, what the user edits stays in the widgets until the selection moves or the dialog is
 * accepted, so each handler writes the old selection back before it takes the new one. The
 * configurations dialog works on the project system directly, and adding or removing takes effect
 * at once and rebuilds the tree. The macros dialog wraps its project changes in an edit that is
 * begun on opening, committed on accept and cancelled on reject, while global macros are stored on
 * accept alone.
 */
#include "ide/projectui/configurationsdialog.h"

#include "ide/projectui/projectdialogparts.h"
#include "ide/projectui/projectitem.h"
#include "ide/projectui/projectuiicons.h"

#include "core/base/identity.h"
#include "core/qt/escapedlist.h"
#include "core/qt/macroexpander.h"
#include "core/settings/environment_settings.h"
#include "project/projectelement.h"
#include "project/projectsystem.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidgetItemIterator>

#include <functional>

namespace {

// Dereferences the instance unchecked, so a project system must exist. The macros dialog can open
// without one: it tests instance() itself and gets here only once a solution is open.
ProjectSystem& projectSystem() { return *ProjectSystem::instance(); }

// Its presence is what counts: any value hides the configuration, and showing it again means
// removing the property.
const QString kHidden = QStringLiteral("hidden");

// Blank lines are dropped, so they can be typed between macros but are not stored.
QStringList lines(const QString& text) { return text.split(u'\n', Qt::SkipEmptyParts); }

}  // namespace

// ---- items

ConfigurationListViewItem::ConfigurationListViewItem(QTreeWidget* view, QTreeWidgetItem* after, ProjectElement* solution)
    : VarnelListViewItem(view, after), node(solution)
{
    setText(0, solution->name());
    setExpanded(true);
}

ConfigurationListViewItem::ConfigurationListViewItem(QTreeWidgetItem* parent, QTreeWidgetItem* after,
                                                     ProjectElement* solution)
    : VarnelListViewItem(parent, after), node(solution)
{
    setText(0, solution->name());
    setExpanded(true);
}

ConfigurationListViewItem::ConfigurationListViewItem(QTreeWidgetItem* parent, QTreeWidgetItem* after,
                                                     ProjectElement* configuration, const QString& name)
    : VarnelListViewItem(parent, after), node(configuration), configurationItem(true)
{
    // The text is the key the solution holds the configuration under, and removal passes it back
    // as the name. The parent row must be the owning solution's, because the dialog reads the
    // owner from there.
    setText(0, name);
    setIcon(0, projectui_icons::configuration());
    setExpanded(true);
}

// ---- Project Configurations

ProjectConfigurationsDialog::ProjectConfigurationsDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Project Configurations"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(4);
    tree = makeProjectTree(this);
    tree->setMinimumWidth(200);
    tree->setMaximumWidth(QWIDGETSIZE_MAX);
    inherits = makeProjectTree(this);
    inherits->setRootIsDecorated(false);
    inherits->setMinimumWidth(200);
    inherits->setMaximumWidth(QWIDGETSIZE_MAX);
    inherits->setSorting(0);
    layout->addLayout(labelledColumns(this, {{QStringLiteral("&Configurations:"), tree},
                                             {QStringLiteral("&Inherits:"), inherits}}));
    layout->addSpacing(5);
    auto* row = new QHBoxLayout;
    row->setSpacing(5);
    hidden = new QCheckBox(QStringLiteral("Don't display in build configuration list"), this);
    add = new QPushButton(QStringLiteral("&New"), this);
    remove = new QPushButton(QStringLiteral("&Remove"), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    row->addWidget(hidden);
    row->addStretch();
    row->addWidget(add);
    row->addWidget(remove);
    row->addSpacing(5);
    row->addWidget(ok);
    layout->addLayout(row);

    connect(ok, &QPushButton::clicked, this, &ProjectConfigurationsDialog::accept);
    connect(add, &QPushButton::clicked, this, &ProjectConfigurationsDialog::addClicked);
    connect(remove, &QPushButton::clicked, this, &ProjectConfigurationsDialog::deleteClicked);
    // Clearing and refilling the tree also moves the current item. Without the filling check those
    // signals would start a write-back in the middle of a rebuild, possibly to a configuration
    // that has just been removed.
    connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!filling)
            currentChanged(item);
    });
    fillTree();
}

// Leaves no row selected and the buttons off until the user picks one. The handler is held back
// meanwhile, so callers must null configuration themselves before calling this.
void ProjectConfigurationsDialog::fillTree()
{
    filling = true;
    tree->clear();
    std::function<void(ProjectElement*, QTreeWidgetItem*)> addSolution = [&](ProjectElement* s, QTreeWidgetItem* parent) {
        // The last child is passed as the item to insert after, which keeps the rows in the order
        // they are added.
        QTreeWidgetItem* item =
            parent ? new ConfigurationListViewItem(parent, parent->childCount() ? parent->child(parent->childCount() - 1) : nullptr, s)
                   : new ConfigurationListViewItem(tree, nullptr, s);
        // Common gets no row, so it can't be selected, hidden or removed here.
        for (auto it = s->configurations.cbegin(); it != s->configurations.cend(); ++it)
            if (it.key() != QLatin1String("Common"))
                new ConfigurationListViewItem(item, item->childCount() ? item->child(item->childCount() - 1) : nullptr,
                                              it.value(), it.key());
        // Looks through folders but hangs what it finds on the solution's own row: if solution A
        // has a folder F holding solution B, B appears directly under A. Other kinds of node are
        // passed over.
        std::function<void(ProjectElement*)> linked = [&](ProjectElement* node) {
            for (ProjectElement* c = node->firstChild; c; c = c->nextSibling)
                if (c->kind == ProjectElement::Solution)
                    addSolution(c, item);
                else if (c->kind == ProjectElement::Folder)
                    linked(c);  // a linked solution may sit in a solution folder
        };
        linked(s);
    };
    if (ProjectElement* root = projectSystem().root())
        addSolution(root, nullptr);
    tree->expandAll();
    tree->setCurrentItem(nullptr);
    tree->clearSelection();
    add->setEnabled(false);
    remove->setEnabled(false);
    hidden->setEnabled(false);
    filling = false;
}

void ProjectConfigurationsDialog::writePending()
{
    // configuration is null while a solution row or nothing is selected, and then there is nothing
    // to store.
    if (!configuration || !solution)
        return;
    QStringList names;
    bool changed = false;
    for (int i = 0; i < inherits->topLevelItemCount(); ++i) {
        auto* item = static_cast<ProjectConfigurationsCheckListItem*>(inherits->topLevelItem(i));
        // One toggled row is enough to write, but the names of all checked rows are gathered
        // because the list is stored whole. Without this test, merely visiting a configuration
        // could rewrite its list in the order of the rows.
        changed = changed || item->changed();
        if (item->checkState(0) == Qt::Checked)
            names << item->text(0);
    }
    if (changed)
        ProjectSystem::setInheritedConfigurations(solution, configuration->name(), names);
    // Touches the property only when the box and the element disagree, so an existing value is not
    // overwritten.
    if (hidden->isChecked() && !configuration->hasProperty(kHidden))
        configuration->setProperty(kHidden, QStringLiteral("Yes"));
    else if (!hidden->isChecked() && configuration->hasProperty(kHidden))
        configuration->removeProperty(kHidden);
}

void ProjectConfigurationsDialog::currentChanged(QTreeWidgetItem* treeItem)
{
    // Has to come first: it reads the rows of inherits and the old configuration, and both are
    // replaced below.
    writePending();
    inherits->clear();
    auto* item = static_cast<ConfigurationListViewItem*>(treeItem);
    configuration = nullptr;
    if (!item)
        return;
    if (item->isConfiguration()) {
        add->setEnabled(false);
        remove->setEnabled(true);
        hidden->setEnabled(true);
        configuration = item->element();
        // Configuration rows are created only under a solution row, so the parent is there and
        // holds the solution.
        solution = static_cast<ConfigurationListViewItem*>(item->parent())->element();
        hidden->setChecked(configuration->hasProperty(kHidden));
        const QString own = configuration->name();
        const QStringList inherited = ProjectSystem::inheritedConfigurations(solution, own);
        // Its own name is left out, so a configuration can't be made to inherit itself.
        for (const QString& name : projectSystem().configurationNames(solution, false, true))
            if (name != own)
                new ProjectConfigurationsCheckListItem(inherits, name, inherited.contains(name));
    } else {
        add->setEnabled(true);
        remove->setEnabled(false);
        hidden->setEnabled(false);
        // Doesn't unhide anything: configuration is already null, so the next write-back returns
        // early.
        hidden->setChecked(false);
        solution = item->element();
    }
}

void ProjectConfigurationsDialog::addClicked()
{
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("Add Configuration"),
                                               QStringLiteral("Configuration Name:"), QLineEdit::Normal, QString(), &ok);
    if (!ok || name.isEmpty() || !solution)
        return;
    ProjectSystem::addConfiguration(solution, name);
    configuration = nullptr;
    fillTree();
}

void ProjectConfigurationsDialog::deleteClicked()
{
    // Asks the tree for its current row and takes the owner from the parent, since the same name
    // may occur in several linked solutions.
    auto* item = static_cast<ConfigurationListViewItem*>(tree->currentItem());
    if (!item || !item->isConfiguration())
        return;
    ProjectElement* owner = static_cast<ConfigurationListViewItem*>(item->parent())->element();
    ProjectSystem::removeConfiguration(owner, item->text(0));
    // The element may be gone after the removal. Nulling the pointer keeps the next selection
    // change from writing to it.
    configuration = nullptr;
    inherits->clear();
    fillTree();
}

void ProjectConfigurationsDialog::accept()
{
    // The configuration still selected has had no selection change to store its edits.
    writePending();
    QDialog::accept();
}

// ---- Macros

MacroDialog::MacroDialog(QWidget* parent, ProjectElement* element) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Macros"));
    setModal(true);
    setFixedSize(500, 300);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(6);
    tabs = new QTabWidget(this);
    tabs->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(tabs);

    systemEdit = new QTextEdit(tabs);
    systemEdit->setReadOnly(true);
    systemEdit->setAcceptRichText(false);
    systemEdit->setPlainText(MacroExpander::toDefinitions(macroExpander.macros()).join(u'\n'));
    tabs->addTab(systemEdit, QStringLiteral("System"));
    globalEdit = new QTextEdit(tabs);
    globalEdit->setAcceptRichText(false);
    if (EnvironmentSettings* s = EnvironmentSettings::instance())
        globalEdit->setPlainText(s->globalMacros()->stringListValue().join(u'\n'));
    tabs->addTab(globalEdit, QStringLiteral("Global"));

    ProjectSystem* ps = ProjectSystem::instance();
    // Decided once for the life of the dialog, so that the edit begun below is matched by exactly
    // one commit or cancel, and by none when no solution was open.
    solutionOpen = ps && ps->root();
    auto* projectPage = new QWidget(tabs);
    auto* projectRow = new QHBoxLayout(projectPage);
    projectRow->setContentsMargins(4, 4, 4, 4);
    auto* left = new QVBoxLayout;
    left->setContentsMargins(5, 5, 5, 5);
    left->setSpacing(4);
    auto* projectsLabel = new QLabel(QStringLiteral("&Projects:"), projectPage);
    projects = makeProjectTree(projectPage);
    projectsLabel->setBuddy(projects);
    left->addWidget(projectsLabel);
    left->addWidget(projects);
    projectRow->addLayout(left);
    projectEdit = new QTextEdit(projectPage);
    projectEdit->setAcceptRichText(false);
    projectRow->addWidget(projectEdit);
    if (solutionOpen)
        tabs->addTab(projectPage, QStringLiteral("Project"));
    else
        projectPage->hide();

    label = new QLabel(this);
    label->setFixedHeight(40);
    label->setTextFormat(Qt::RichText);
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    label->setScaledContents(false);
    label->setWordWrap(true);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    layout->addWidget(label);
    configurations = makeConfigurationBox(this);
    configurations->setFixedWidth(QWIDGETSIZE_MAX);
    // setFixedWidth() sets the minimum as well as the maximum, so the minimum has to be brought
    // down again afterwards. The box may then be anything from 130 pixels up.
    configurations->setMinimumWidth(130);
    auto* bottom = bottomRow(this, configurations);
    layout->addLayout(bottom);
    // Plain Return starts a new line in the text fields, so the default button gets Ctrl+Return.
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->isDefault())
            b->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));

    connect(tabs, &QTabWidget::currentChanged, this, &MacroDialog::tabChanged);
    // activated comes only from the user's choice, not from code. Refilling the box in
    // currentChanged() therefore doesn't end up in configurationChanged().
    connect(configurations, qOverload<int>(&QComboBox::activated), this, [this] { configurationChanged(); });
    connect(projectEdit, &QTextEdit::textChanged, this, &MacroDialog::projectTextChanged);
    connect(projects, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { currentChanged(item); });

    // The tabs were added before the signal was connected, so the first page is set up by hand.
    tabChanged(tabs->currentIndex());
    if (solutionOpen) {
        fillSolutionTree(projects, ps->root());
        projects->expandAll();
        // Selecting the match runs currentChanged(), which fills the configuration box and loads
        // the text. If no row holds the element, nothing is selected and nothing can be written
        // until the user picks a project.
        for (QTreeWidgetItemIterator it(projects); *it; ++it)
            if (static_cast<ProjectItem*>(*it)->element() == element) {
                projects->scrollToItem(*it);
                projects->setCurrentItem(*it);
            }
        ps->beginEdit();
    }
}

void MacroDialog::tabChanged(int index)
{
    // Goes by the tab's text, as the Project tab is added only when a solution is open.
    const QString page = tabs->tabText(index);
    if (page == QLatin1String("Global")) {
        label->setText(QStringLiteral("<b>Global&nbsp;Macros</b> are stored in the environment and shared across all "
                                      "solutions and projects. Typically you would set up paths to library or "
                                      "external items here."));
        configurations->setEnabled(false);
    } else if (page == QLatin1String("Project")) {
        configurations->setEnabled(true);
    } else if (page == QLatin1String("System")) {
        label->setText(QStringLiteral("<b>System&nbsp;Macros</b> are defined by ") + QString::fromUtf8(productShortName()) +
                       QStringLiteral(", are read-only, and are used to relay information from the environment, such "
                                      "as paths to common directories."));
        configurations->setEnabled(false);
    } else {
        label->clear();
    }
}

void MacroDialog::projectTextChanged() { modified = true; }

void MacroDialog::writeProjectText()
{
    // Text that was only looked at is not written, so browsing the projects doesn't give them a
    // macros property.
    if (!modified || !current || configuration.isEmpty())
        return;
    ProjectSystem::setPropertyValue(current, projectSystem().elementProperty(ProjectSystem::Macros), configuration,
                                    joinEscapedList(lines(projectEdit->toPlainText())));
    modified = false;
}

void MacroDialog::loadProjectText()
{
    const QString value =
        current ? ProjectSystem::localPropertyValue(current, projectSystem().elementProperty(ProjectSystem::Macros),
                                                    configuration)
                : QString();
    projectEdit->setPlainText(splitEscapedList(value).join(u'\n'));
    // setPlainText() emits textChanged, which has just set the flag; it must be cleared after the
    // text is loaded, not before.
    modified = false;
}

void MacroDialog::currentChanged(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // Stores under the old current and configuration, so it must run before either changes.
    writeProjectText();
    current = static_cast<ProjectItem*>(item)->element();
    configurations->clear();
    configurations->addItems(projectSystem().configurationNames(ProjectSystem::solutionOf(current), true, true));
    // configuration outlives the refill, so the choice carries over: with Release chosen, the next
    // project shows Release if its solution has it. Otherwise, and on the first selection, the
    // box's own current entry is taken.
    const int at = configurations->findText(configuration);
    if (!configuration.isEmpty() && at >= 0)
        configurations->setCurrentIndex(at);
    else
        configuration = configurations->currentText();
    loadProjectText();
    label->setText(QStringLiteral("<b>Project&nbsp;Macros</b> are stored in the project file as project properties."));
}

void MacroDialog::configurationChanged()
{
    // The box already shows the new name while configuration still holds the old one, so the text
    // goes to the configuration it was typed for.
    writeProjectText();
    configuration = configurations->currentText();
    loadProjectText();
}

void MacroDialog::accept()
{
    if (solutionOpen) {
        // Before the commit, so that the last text typed belongs to the same edit.
        writeProjectText();
        projectSystem().commitEdit();
    }
    if (EnvironmentSettings* s = EnvironmentSettings::instance())
        s->globalMacros()->setValue(lines(globalEdit->toPlainText()));
    QDialog::accept();
}

void MacroDialog::reject()
{
    // Also takes back the texts already written while switching between projects and
    // configurations. Global macros need no undoing, as they haven't been stored yet.
    if (solutionOpen)
        projectSystem().cancelEdit();
    QDialog::reject();
}
