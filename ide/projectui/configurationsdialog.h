#pragma once
// The "Project Configurations" and "Macros" dialogs of the project menu.
//  - Project Configurations adds and removes the build configurations of the open solution and of
//    the solutions linked into it at once; which configurations one inherits from, and whether it is
//    hidden from the build configuration list, are written when another item is chosen and on OK.
//  - Macros shows the system macros, edits the global macros (an environment option, written by
//    OK) and the project macros ("macros" of a solution or project in one configuration, inside one
//    edit of the project system that OK keeps and Cancel drops).
#include <QDialog>

#include "ide/projectui/projectdialogparts.h"

#include "ide/frame/base/varnellistview.h"

class ProjectElement;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTextEdit;

// A solution, or a configuration of one (shown with the configuration icon).
class ConfigurationListViewItem : public VarnelListViewItem {
public:
    ConfigurationListViewItem(QTreeWidget* view, QTreeWidgetItem* after, ProjectElement* solution);
    ConfigurationListViewItem(QTreeWidgetItem* parent, QTreeWidgetItem* after, ProjectElement* solution);
    ConfigurationListViewItem(QTreeWidgetItem* parent, QTreeWidgetItem* after, ProjectElement* configuration,
                              const QString& name);
    ProjectElement* element() const { return node; }
    bool isConfiguration() const { return configurationItem; }

private:
    ProjectElement* node;
    bool configurationItem = false;
};

// A configuration, ticked or not; it knows whether the user changed its tick.
using ProjectConfigurationsCheckListItem = ChangeTrackingCheckItem;

class ProjectConfigurationsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProjectConfigurationsDialog(QWidget* parent);

    VarnelListView* configurationTree() const { return tree; }
    VarnelListView* inheritsList() const { return inherits; }
    QCheckBox* hiddenBox() const { return hidden; }
    QPushButton* newButton() const { return add; }
    QPushButton* removeButton() const { return remove; }

public Q_SLOTS:
    void accept() override;

private Q_SLOTS:
    void currentChanged(QTreeWidgetItem* item);
    void addClicked();
    void deleteClicked();

private:
    void fillTree();
    void writePending();

    VarnelListView* tree = nullptr;
    VarnelListView* inherits = nullptr;
    QCheckBox* hidden = nullptr;
    QPushButton* add = nullptr;
    QPushButton* remove = nullptr;
    ProjectElement* configuration = nullptr;
    ProjectElement* solution = nullptr;
    bool filling = false;
};

class MacroDialog : public QDialog {
    Q_OBJECT
public:
    MacroDialog(QWidget* parent, ProjectElement* element);

    QTabWidget* pages() const { return tabs; }
    QTextEdit* systemText() const { return systemEdit; }
    QTextEdit* globalText() const { return globalEdit; }
    QTextEdit* projectText() const { return projectEdit; }
    VarnelListView* projectTree() const { return projects; }
    QComboBox* configurationBox() const { return configurations; }
    QLabel* description() const { return label; }

public Q_SLOTS:
    void accept() override;
    void reject() override;

protected Q_SLOTS:
    void tabChanged(int index);
    void configurationChanged();
    void projectTextChanged();
    void currentChanged(QTreeWidgetItem* item);

private:
    void writeProjectText();
    void loadProjectText();

    QTabWidget* tabs = nullptr;
    QTextEdit* systemEdit = nullptr;
    QTextEdit* globalEdit = nullptr;
    QTextEdit* projectEdit = nullptr;
    VarnelListView* projects = nullptr;
    QLabel* label = nullptr;
    QComboBox* configurations = nullptr;
    ProjectElement* current = nullptr;
    QString configuration;
    bool modified = false;
    bool solutionOpen = false;
};
