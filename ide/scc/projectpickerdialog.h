#pragma once
// What the SourceSafe and SourceOffSite project pickers share: the dialog with its prompt, the
// project list (one column, header hidden), "OK" and "Cancel", the item menu with "New Project"
// and "Remove Project", and the selected path of the last accept. Each picker fills the list from
// its server and carries the menu's two entries out there.
#include <QDialog>
#include <QString>

#include "ide/scc/core/prompts.h"

class QTreeWidgetItem;
class VarnelLabel;
class VarnelListView;
class VarnelPopupMenu;

// The repository path of a list item: the top item is "$", its child Firmware "$/Firmware"; no
// item gives an empty text.
QString projectItemPath(const QTreeWidgetItem* item);

class ProjectPickerDialog : public QDialog, public ProjectPicker {
    Q_OBJECT
public:
    QString selectedProject() const override { return selected; }
    void setPrompt(const QString& text) override;
    bool run() override { return exec() == QDialog::Accepted; }

    VarnelListView* list() const { return projects; }
    VarnelLabel* promptLabel() const { return prompt; }
    // The item's menu; null for no item.
    VarnelPopupMenu* makeContextMenu(QTreeWidgetItem* item);

public Q_SLOTS:
    void accept() override;
    void contextMenuRequested(QTreeWidgetItem* item, const QPoint& position, int column);

protected:
    ProjectPickerDialog();
    // The menu's entries on the item; each asks its own questions and changes the list on success.
    virtual void newProject(QTreeWidgetItem* item) = 0;
    virtual void removeProject(QTreeWidgetItem* item) = 0;
    // The new project's name; false when cancelled.
    bool askProjectName(QString& name);
    // "Are you sure you want to remove ...": "&No" is the default and the Escape button.
    bool confirmRemoval(const QString& path);
    // A list item after the parent's last child (the server's order); the top item without parent.
    QTreeWidgetItem* addItem(QTreeWidgetItem* parent, const QString& name);
    // The item made by "New Project": under the item, selected, the item opened.
    void addNewProject(QTreeWidgetItem* item, const QString& name);

private:
    VarnelLabel* prompt;
    VarnelListView* projects;
    QString selected;
};
