#include "ide/projectui/projectdependenciesdialog.h"

#include "ide/frame/base/varnellistview.h"
#include "ide/projectui/projectdialogparts.h"
#include "ide/projectui/projectitem.h"
#include "ide/projectui/projectuiicons.h"

#include "project/projectelement.h"
#include "project/projectsystem.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidgetItemIterator>

#include <functional>

namespace {

ProjectSystem& projectSystem() { return *ProjectSystem::instance(); }

ProjectElement* elementOf(QTreeWidgetItem* item) { return item ? static_cast<ProjectItem*>(item)->element() : nullptr; }

}  // namespace

// ---- Project Dependencies

DependencyCheckItem::DependencyCheckItem(QTreeWidget* view, QTreeWidgetItem* after, const QString& text,
                                         ProjectElement* project, bool checked, bool enabled)
    : QTreeWidgetItem(view, after), node(project)
{
    setText(0, text);
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    if (enabled)
        f |= Qt::ItemIsEnabled;
    setFlags(f);
    setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

ProjectDependenciesDialog::ProjectDependenciesDialog(QWidget* parent, ProjectElement* element, bool showDependencies)
    : QDialog(parent), current(element)
{
    setWindowTitle(QStringLiteral("Project Dependencies"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    layout->addLayout(top);

    auto* left = new QVBoxLayout;
    left->setContentsMargins(5, 5, 5, 5);
    left->setSpacing(4);
    auto* projectsLabel = new QLabel(QStringLiteral("&Projects:"), this);
    projects = makeProjectTree(this);
    projectsLabel->setBuddy(projects);
    left->addWidget(projectsLabel);
    left->addWidget(projects);
    top->addLayout(left);

    tabs = new QTabWidget(this);
    tabs->setFocusPolicy(Qt::StrongFocus);
    top->addWidget(tabs);

    auto* dependsPage = new QWidget(tabs);
    auto* dependsLayout = new QVBoxLayout(dependsPage);
    dependsLayout->setContentsMargins(5, 5, 5, 5);
    dependsLayout->setSpacing(4);
    auto* row = new QHBoxLayout;
    auto* dependsLabel = new QLabel(QStringLiteral("&Depends on:"), dependsPage);
    row->addWidget(dependsLabel);
    row->addStretch();
    auto* bar = new QToolBar(QStringLiteral("Project Dependencies Toolbar"), dependsPage);
    bar->setObjectName(QStringLiteral("project-dependencies-toolbar"));
    bar->setMovable(false);
    bar->setStyleSheet(QStringLiteral("QToolBar { border: 0px; background: palette(button); }"));
    bar->layout()->setContentsMargins(1, 1, 1, 1);
    bar->layout()->setSpacing(0);
    auto action = [&](const QIcon& icon, const QString& text, const QString& menuText, const char* name,
                      const QString& tip) {
        auto* a = new QAction(icon, menuText, this);
        a->setIconText(text);
        a->setToolTip(text);
        a->setObjectName(QLatin1String(name));
        a->setStatusTip(tip);
        a->setWhatsThis(QStringLiteral("<b>") + text + QStringLiteral("</b><p>") + tip);
        a->setEnabled(false);
        bar->addAction(a);
        return a;
    };
    downAction = action(projectui_icons::moveDown(), QStringLiteral("Move Down"), QStringLiteral("Move &Down"),
                        "project-dependencies-move-down", QStringLiteral("Move dependency down one."));
    upAction = action(projectui_icons::moveUp(), QStringLiteral("Move Up"), QStringLiteral("Move &Up"),
                      "project-dependencies-move-up", QStringLiteral("Move dependency up one."));
    row->addWidget(bar);
    dependsLayout->addLayout(row);
    dependencies = new QTreeWidget(dependsPage);
    dependencies->setHeaderLabels({QStringLiteral("Project")});
    dependencies->setHeaderHidden(true);
    dependencies->setRootIsDecorated(false);
    dependencies->setSortingEnabled(false);
    dependencies->header()->setStretchLastSection(true);
    dependsLabel->setBuddy(dependencies);
    dependsLayout->addWidget(dependencies);
    tabs->addTab(dependsPage, QStringLiteral("Dependencies"));

    auto* orderPage = new QWidget(tabs);
    auto* orderLayout = new QVBoxLayout(orderPage);
    orderLayout->setContentsMargins(5, 5, 5, 5);
    orderLayout->setSpacing(4);
    orderLayout->addWidget(new QLabel(QStringLiteral("Projects build in this order:"), orderPage));
    order = new QListWidget(orderPage);
    orderLayout->addWidget(order);
    orderLayout->addWidget(new QLabel(QStringLiteral("Use the dependencies tab to change the build order."), orderPage));
    tabs->addTab(orderPage, QStringLiteral("Build Order"));

    configurations = makeConfigurationBox(this);
    layout->addLayout(bottomRow(this, configurations));

    connect(projects, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { currentChanged(item); });
    connect(configurations, &QComboBox::textActivated, this, [this] { refresh(); });
    connect(tabs, &QTabWidget::currentChanged, this, [this] { refreshBuildOrder(); });
    // A click writes the list even when no tick changed (a stored name of no project drops out);
    // a tick changed by the keyboard writes it too.
    connect(dependencies, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { dependencyChanged(item); });
    connect(dependencies, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (!filling)
            dependencyChanged(item);
    });
    connect(dependencies, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { dependencySelected(item); });
    connect(downAction, &QAction::triggered, this, &ProjectDependenciesDialog::moveDown);
    connect(upAction, &QAction::triggered, this, &ProjectDependenciesDialog::moveUp);

    ProjectElement* given = element;
    fillSolutionTree(projects, projectSystem().root());
    projects->expandAll();
    tabs->setCurrentIndex(showDependencies ? 0 : 1);
    ProjectItem* start = nullptr;
    for (QTreeWidgetItemIterator it(projects); *it && !start; ++it)
        if (elementOf(*it) == given)
            start = static_cast<ProjectItem*>(*it);
    if (start) {
        projects->scrollToItem(start);
        projects->setCurrentItem(start);
    } else {
        current = given;
        refresh();
    }
    projectSystem().beginEdit();
}

void ProjectDependenciesDialog::currentChanged(QTreeWidgetItem* item)
{
    if (!item)
        return;
    current = elementOf(item);
    fillConfigurations(configurations, current, configuration, false);
    refresh();
}

void ProjectDependenciesDialog::refresh()
{
    filling = true;
    dependencies->clear();
    upAction->setEnabled(false);
    downAction->setEnabled(false);
    if (current && current->kind != ProjectElement::Solution) {
        if (!configurations->currentText().isEmpty())
            configuration = configurations->currentText();
        ProjectSystem& ps = projectSystem();
        const PropertyClass* definition = ps.elementProperty(ProjectSystem::ProjectDependencies);
        QStringList listed;
        QTreeWidgetItem* last = nullptr;
        for (const QString& name :
             ProjectSystem::localPropertyValue(current, definition, configuration).split(u';', Qt::SkipEmptyParts))
            if (ProjectElement* project = ps.findProject(current, name); project && !listed.contains(name)) {
                last = new DependencyCheckItem(dependencies, last, name, project, true, true);
                listed << name;
            }
        const QMap<QString, ProjectElement*> index = ps.projectIndex(ps.root());
        for (auto it = index.cbegin(); it != index.cend(); ++it) {
            if (it.value() == current)
                continue;
            if (ps.dependencyClosure(it.value(), configuration).contains(current))
                last = new DependencyCheckItem(dependencies, last, it.key() + QStringLiteral(" (would cause cycle)"),
                                               it.value(), false, false);
            else if (!listed.contains(it.key()))
                last = new DependencyCheckItem(dependencies, last, it.key(), it.value(), false, true);
        }
    }
    filling = false;
    refreshBuildOrder();
}

void ProjectDependenciesDialog::refreshBuildOrder()
{
    order->clear();
    if (!current)
        return;
    for (ProjectElement* project : projectSystem().buildOrder(current, configuration))
        order->addItem(project->name());
}

void ProjectDependenciesDialog::dependencyChanged(QTreeWidgetItem* item)
{
    if (!current || current->kind == ProjectElement::Solution)
        return;
    QStringList names;
    for (int i = 0; i < dependencies->topLevelItemCount(); ++i) {
        auto* d = static_cast<DependencyCheckItem*>(dependencies->topLevelItem(i));
        if (d->checkState(0) == Qt::Checked)
            names << projectSystem().dependencyKeyName(d->project());
    }
    const PropertyClass* definition = projectSystem().elementProperty(ProjectSystem::ProjectDependencies);
    const QString value = names.join(u';');
    if (value != ProjectSystem::propertyValue(current, definition, configuration))
        ProjectSystem::setPropertyValue(current, definition, configuration, value);
    dependencySelected(item);
    refreshBuildOrder();
}

void ProjectDependenciesDialog::dependencySelected(QTreeWidgetItem* item)
{
    const bool checked = item && item->checkState(0) == Qt::Checked;
    const int at = item ? dependencies->indexOfTopLevelItem(item) : -1;
    upAction->setEnabled(checked && at > 0);
    downAction->setEnabled(checked && at >= 0 && at + 1 < dependencies->topLevelItemCount());
}

void ProjectDependenciesDialog::moveUp() { move(-1); }

void ProjectDependenciesDialog::moveDown() { move(1); }

void ProjectDependenciesDialog::move(int by)
{
    QTreeWidgetItem* item = dependencies->currentItem();
    if (!item)
        return;
    const int at = dependencies->indexOfTopLevelItem(item);
    const int to = at + by;
    if (to < 0 || to >= dependencies->topLevelItemCount())
        return;
    filling = true;
    dependencies->takeTopLevelItem(at);
    dependencies->insertTopLevelItem(to, item);
    filling = false;
    dependencies->setCurrentItem(item);
    dependencyChanged(item);
}

void ProjectDependenciesDialog::accept()
{
    projectSystem().commitEdit();
    QDialog::accept();
}

void ProjectDependenciesDialog::reject()
{
    projectSystem().cancelEdit();
    QDialog::reject();
}

// ---- Batch Build

BatchBuildConfigurationsDialog::BatchBuildConfigurationsDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setWindowTitle(QStringLiteral("Batch Build"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(4);
    projects = makeProjectTree(this);
    list = makeProjectTree(this);
    list->setRootIsDecorated(false);
    layout->addLayout(labelledColumns(this, {{QStringLiteral("&Projects:"), projects},
                                             {QStringLiteral("&Configurations:"), list}}));
    layout->addSpacing(5);
    configurations = makeConfigurationBox(this);
    layout->addLayout(bottomRow(this, configurations));

    connect(projects, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { currentChanged(item); });
    connect(list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (!filling)
            batchBuildChanged(item);
    });
    connect(configurations, &QComboBox::textActivated, this, [this] { refresh(); });

    fillSolutionTree(projects, projectSystem().root());
    if (QTreeWidgetItem* top = projects->topLevelItem(0)) {
        top->setExpanded(true);
        projects->setCurrentItem(top);
    }
    projectSystem().beginEdit();
}

void BatchBuildConfigurationsDialog::currentChanged(QTreeWidgetItem* item)
{
    if (!item)
        return;
    current = elementOf(item);
    fillConfigurations(configurations, current, configuration, true);
    refresh();
}

void BatchBuildConfigurationsDialog::refresh()
{
    filling = true;
    list->clear();
    if (!configurations->currentText().isEmpty())
        configuration = configurations->currentText();
    if (current) {
        ProjectSystem& ps = projectSystem();
        const QStringList chosen = ps.batchBuildConfigurationNames(current, configuration);
        for (const QString& name : ps.configurationNames(ProjectSystem::solutionOf(current), false, false))
            new BatchBuildCheckListItem(list, name, chosen.contains(name));
    }
    filling = false;
}

void BatchBuildConfigurationsDialog::batchBuildChanged(QTreeWidgetItem*)
{
    if (!current)
        return;
    QStringList names;
    bool changed = false;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        auto* item = static_cast<BatchBuildCheckListItem*>(list->topLevelItem(i));
        changed = changed || item->changed();
        if (item->checkState(0) == Qt::Checked)
            names << item->text(0);
    }
    if (changed)
        projectSystem().setBatchBuildConfigurations(current, configuration, names);
}

void BatchBuildConfigurationsDialog::accept()
{
    projectSystem().commitEdit();
    QDialog::accept();
}

void BatchBuildConfigurationsDialog::reject()
{
    projectSystem().cancelEdit();
    QDialog::reject();
}
