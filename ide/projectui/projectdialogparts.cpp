// Pieces the project dialogs share: the project tree, the configuration box and the bottom row.
#include "ide/projectui/projectdialogparts.h"

#include "core/widgets/dialogbuttons.h"
#include "ide/frame/base/varnellistview.h"
#include "ide/projectui/projectitem.h"

#include "project/projectelement.h"
#include "project/projectsystem.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

#include <functional>

VarnelListView* makeProjectTree(QWidget* parent)
{
    auto* view = new VarnelListView(parent);
    view->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    view->setHeaderLabels({QStringLiteral("Configuration")});
    view->setHeaderHidden(true);
    view->header()->setStretchLastSection(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSorting(-1);
    view->setFixedWidth(200);
    return view;
}

QComboBox* makeConfigurationBox(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setFixedWidth(130);
    box->setEditable(false);
    box->setDuplicatesEnabled(false);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

// The configuration names of the node's solution in the box, the current one chosen again.
void fillConfigurations(QComboBox* box, ProjectElement* node, const QString& current, bool hidden)
{
    box->clear();
    if (!node)
        return;
    box->addItems(ProjectSystem::instance()->configurationNames(ProjectSystem::solutionOf(node), true, hidden));
    if (!current.isEmpty() && box->findText(current) >= 0)
        box->setCurrentIndex(box->findText(current));
}

QHBoxLayout* bottomRow(QDialog* dialog, QComboBox* box)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(box);
    addOkCancel(row, dialog);
    return row;
}

void fillSolutionTree(VarnelListView* view, ProjectElement* solution)
{
    std::function<void(ProjectElement*, ProjectItem*)> add = [&](ProjectElement* node, ProjectItem* parent) {
        QTreeWidgetItem* after = parent ? (parent->childCount() ? parent->child(parent->childCount() - 1) : nullptr)
                                        : (view->topLevelItemCount() ? view->topLevelItem(view->topLevelItemCount() - 1)
                                                                     : nullptr);
        ProjectItem* item = parent ? new ProjectItem(parent, after, node) : new ProjectItem(view, after, node);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        if (node->kind != ProjectElement::Solution)
            return;
        for (ProjectElement* c = node->firstChild; c; c = c->nextSibling)
            if (c->kind == ProjectElement::Solution || c->kind == ProjectElement::Project)
                add(c, item);
    };
    if (solution)
        add(solution, nullptr);
}


ChangeTrackingCheckItem::ChangeTrackingCheckItem(QTreeWidget* view, const QString& name, bool checked)
    : QTreeWidgetItem(view)
{
    setText(0, name);
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    wasChanged = false;
}

void ChangeTrackingCheckItem::setData(int column, int role, const QVariant& value)
{
    if (role == Qt::CheckStateRole && data(column, role).isValid() && data(column, role) != value)
        wasChanged = true;
    QTreeWidgetItem::setData(column, role, value);
}

QHBoxLayout* labelledColumns(QWidget* parent, const QList<QPair<QString, QWidget*>>& columns)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    for (const auto& [text, view] : columns) {
        auto* column = new QVBoxLayout;
        column->setSpacing(4);
        auto* label = new QLabel(text, parent);
        label->setBuddy(view);
        column->addWidget(label);
        column->addWidget(view);
        row->addLayout(column);
    }
    return row;
}
