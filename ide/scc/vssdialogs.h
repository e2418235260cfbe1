#pragma once
// The SourceSafe dialogs: the login dialog (user name, password, database), which the SourceOffSite
// provider uses too, and the project picker over the database's project tree, where projects can
// also be made and removed.
#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

#include "ide/scc/core/prompts.h"

class IVSSDatabase;
class IVSSItem;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class VarnelLabel;
class VarnelListView;
class VarnelPopupMenu;

class VSSLoginDialog : public QDialog {
    Q_OBJECT
public:
    VSSLoginDialog(QWidget* parent, const QString& user, const QString& password, const QStringList& databases);

    QComboBox* databaseBox() const { return database; }
    QLineEdit* userEdit() const { return userName; }
    QLineEdit* passwordEdit() const { return passwordField; }
    QPushButton* loginButton() const { return login; }

private:
    QComboBox* database;
    QLineEdit* userName;
    QLineEdit* passwordField;
    QPushButton* login;
    QPushButton* cancel;
};

// The SourceSafe path of a picker's list item: the top item is "$", its child Firmware "$/Firmware";
// no item gives an empty text.
QString projectItemPath(const QTreeWidgetItem* item);
// What both pickers share: the removal question ("&No" the default and the Escape button), and the
// item menu with "New Project" (0) and "Remove Project" (1).
bool confirmProjectRemoval(QWidget* parent, const QString& path);
VarnelPopupMenu* makeProjectMenu(QWidget* parent);

class VSSExplorer : public QDialog, public ProjectPicker {
    Q_OBJECT
public:
    // Reads the whole project tree at once: one Items read per project.
    explicit VSSExplorer(IVSSDatabase* database);

    QString selectedProject() const override { return selected; }
    void setPrompt(const QString& text) override;
    bool run() override { return exec() == QDialog::Accepted; }

    VarnelListView* list() const { return projects; }
    VarnelLabel* promptLabel() const { return prompt; }
    // The item's menu ("New Project", "Remove Project"); null for no item.
    VarnelPopupMenu* makeContextMenu(QTreeWidgetItem* item);

public Q_SLOTS:
    void accept() override;
    void contextMenuRequested(QTreeWidgetItem* item, const QPoint& position, int column);

private:
    void addSubprojects(QTreeWidgetItem* parent, IVSSItem& project);
    void newProject(QTreeWidgetItem* item);
    void removeProject(QTreeWidgetItem* item);

    IVSSDatabase* database;
    VarnelLabel* prompt;
    VarnelListView* projects;
    QString selected;
};
