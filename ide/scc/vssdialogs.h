#pragma once
// The SourceSafe dialogs: the login dialog (user name, password, database), which the SourceOffSite
// provider uses too, and the project picker over the database's project tree, where projects can
// also be made and removed.
#include <QDialog>
#include <QString>
#include <QStringList>

#include "ide/scc/projectpickerdialog.h"

class IVSSDatabase;
class IVSSItem;
class QComboBox;
class QLineEdit;
class QPushButton;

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

class VSSExplorer : public ProjectPickerDialog {
    Q_OBJECT
public:
    // Reads the whole project tree at once: one Items read per project.
    explicit VSSExplorer(IVSSDatabase* database);

protected:
    void newProject(QTreeWidgetItem* item) override;
    void removeProject(QTreeWidgetItem* item) override;

private:
    void addSubprojects(QTreeWidgetItem* parent, IVSSItem& project);

    IVSSDatabase* database;
};
