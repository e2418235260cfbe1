#pragma once
// The "Project Dependencies" and "Batch Build" dialogs of the project menu. Each edits the open
// solution inside one edit of the project system: OK keeps the changes, Cancel (or closing the
// window) drops them.
//  - Project Dependencies: per project and configuration, which other projects it depends on and in
//    which order ("project_dependencies"); a project that would close a cycle is offered disabled.
//    Its "Build Order" page lists the projects as they build.
//  - Batch Build: per solution or project and configuration, the configurations a batch build
//    builds ("batch_build_configurations").
#include <QDialog>

#include "ide/projectui/projectdialogparts.h"
#include <QTreeWidgetItem>

class ProjectElement;
class QAction;
class QComboBox;
class QListWidget;
class QTabWidget;
class QTreeWidget;
class VarnelListView;

// A project the current one may depend on.
class DependencyCheckItem : public QTreeWidgetItem {
public:
    DependencyCheckItem(QTreeWidget* view, QTreeWidgetItem* after, const QString& text, ProjectElement* project,
                        bool checked, bool enabled);
    ProjectElement* project() const { return node; }

private:
    ProjectElement* node;
};

class ProjectDependenciesDialog : public QDialog {
    Q_OBJECT
public:
    ProjectDependenciesDialog(QWidget* parent, ProjectElement* element, bool showDependencies);

    VarnelListView* projectTree() const { return projects; }
    QTreeWidget* dependencyList() const { return dependencies; }
    QListWidget* buildOrderList() const { return order; }
    QComboBox* configurationBox() const { return configurations; }
    QTabWidget* pages() const { return tabs; }
    QAction* moveUpAction() const { return upAction; }
    QAction* moveDownAction() const { return downAction; }

public Q_SLOTS:
    void accept() override;
    void reject() override;

private Q_SLOTS:
    void refresh();
    void refreshBuildOrder();
    void dependencyChanged(QTreeWidgetItem* item);
    void currentChanged(QTreeWidgetItem* item);
    void moveUp();
    void moveDown();
    void dependencySelected(QTreeWidgetItem* item);

private:
    void move(int by);

    VarnelListView* projects = nullptr;
    QTabWidget* tabs = nullptr;
    QTreeWidget* dependencies = nullptr;
    QAction* upAction = nullptr;
    QAction* downAction = nullptr;
    QListWidget* order = nullptr;
    QComboBox* configurations = nullptr;
    ProjectElement* current = nullptr;
    QString configuration = QStringLiteral("Common");
    bool filling = false;
};

// A configuration, ticked or not; it knows whether the user changed its tick.
using BatchBuildCheckListItem = ChangeTrackingCheckItem;

class BatchBuildConfigurationsDialog : public QDialog {
    Q_OBJECT
public:
    explicit BatchBuildConfigurationsDialog(QWidget* parent);

    VarnelListView* projectTree() const { return projects; }
    VarnelListView* configurationList() const { return list; }
    QComboBox* configurationBox() const { return configurations; }

public Q_SLOTS:
    void accept() override;
    void reject() override;

private Q_SLOTS:
    void refresh();
    void currentChanged(QTreeWidgetItem* item);
    void batchBuildChanged(QTreeWidgetItem* item);

private:
    VarnelListView* projects = nullptr;
    VarnelListView* list = nullptr;
    QComboBox* configurations = nullptr;
    ProjectElement* current = nullptr;
    QString configuration = QStringLiteral("Common");
    bool filling = false;
};
