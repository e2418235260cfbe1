/*
 * Runs the dialog in which the user picks a repository project from a tree, and leaves the server
 * work to the derived pickers. A right click goes from the list to contextMenuRequested(), which
 * builds the menu, waits for a choice and calls the derived newProject() or removeProject().
 * accept() turns the selected row into the path that selectedProject() returns after the dialog
 * has closed.
 */
#include "ide/scc/projectpickerdialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "core/widgets/dialogbuttons.h"
#include "core/widgets/messagebox.h"
#include "ide/frame/base/varnellistview.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/options/smallwidgets.h"

namespace {

enum MenuEntry { NewProject = 0, RemoveProject = 1 };

}  // namespace

QString projectItemPath(const QTreeWidgetItem* item)
{
    if (!item)
        return QString();
    QString path = item->text(0);
    // Climbs to the top row, putting each parent's name in front: for Boot under Firmware under $
    // the path grows from Boot to Firmware/Boot to $/Firmware/Boot.
    for (const QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        path = up->text(0) + QLatin1Char('/') + path;
    return path;
}

ProjectPickerDialog::ProjectPickerDialog()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Select VSS project"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(7, 7, 7, 7);
    box->setSpacing(6);
    prompt = new VarnelLabel(this);
    prompt->setTextFormat(Qt::PlainText);
    box->addWidget(prompt);
    projects = new VarnelListView(this);
    projects->setColumnCount(1);
    projects->setHeaderLabels({QStringLiteral("Options")});
    projects->header()->hide();
    projects->setContextMenuPolicy(Qt::CustomContextMenu);
    box->addWidget(projects);
    auto* buttons = new QHBoxLayout;
    addOkCancel(buttons, this);
    box->addLayout(buttons);
    // The position is in viewport coordinates, as itemAt() and columnAt() expect; the menu needs
    // the global one.
    connect(projects, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QTreeWidgetItem* item = projects->itemAt(at);
        contextMenuRequested(item, projects->viewport()->mapToGlobal(at), item ? projects->columnAt(at.x()) : -1);
    });
    resize(360, 320);
}

void ProjectPickerDialog::setPrompt(const QString& text) { prompt->setText(text); }

void ProjectPickerDialog::accept()
{
    // With no row selected, value(0) is null, so an empty path replaces that of an earlier accept.
    selected = projectItemPath(projects->selectedItems().value(0));
    QDialog::accept();
}

VarnelPopupMenu* ProjectPickerDialog::makeContextMenu(QTreeWidgetItem* item)
{
    if (!item)
        return nullptr;
    // The caller deletes the menu; otherwise it stays until the dialog, its parent, goes.
    auto* menu = new VarnelPopupMenu(this);
    menu->addAction(QStringLiteral("New Project"))->setData(int(NewProject));
    menu->addAction(QStringLiteral("Remove Project"))->setData(int(RemoveProject));
    return menu;
}

void ProjectPickerDialog::contextMenuRequested(QTreeWidgetItem* item, const QPoint& position, int)
{
    const std::unique_ptr<VarnelPopupMenu> menu(makeContextMenu(item));
    if (!menu)
        return;
    QAction* chosen = menu->exec(position);
    if (!chosen)
        return;
    if (chosen->data().toInt() == NewProject)
        newProject(item);
    else
        removeProject(item);
}

bool ProjectPickerDialog::askProjectName(QString& name)
{
    bool ok = false;
    name = QInputDialog::getText(this, QStringLiteral("New Project"), QStringLiteral("Name:"), QLineEdit::Normal,
                                 QString(), &ok);
    // OK on an empty line returns true with an empty name.
    return ok;
}

bool ProjectPickerDialog::confirmRemoval(const QString& path)
{
    VarnelMessageBox box(
        QStringLiteral("Remove From Source Control"),
        QStringLiteral("Are you sure you want to remove\n") + path + QStringLiteral("\nfrom Source Control?\n"),
        VarnelMessageBox::Information, VarnelMessageBox::Yes,
        int(VarnelMessageBox::No) | VarnelMessageBox::Default | VarnelMessageBox::Escape, 0, nullptr, this);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == VarnelMessageBox::Yes;
}

QTreeWidgetItem* ProjectPickerDialog::addItem(QTreeWidgetItem* parent, const QString& name)
{
    // For a parent without children the index is -1 and child() gives null, so no row precedes the
    // new one.
    QTreeWidgetItem* item = parent ? new VarnelListViewItem(parent, parent->child(parent->childCount() - 1))
                                   : new VarnelListViewItem(projects);
    item->setText(0, name);
    return item;
}

void ProjectPickerDialog::addNewProject(QTreeWidgetItem* item, const QString& name)
{
    // item must not be null: addItem() would take that as a top row, but setExpanded() below
    // dereferences it.
    QTreeWidgetItem* child = addItem(item, name);
    projects->setCurrentItem(child);
    child->setSelected(true);
    item->setExpanded(true);
}
