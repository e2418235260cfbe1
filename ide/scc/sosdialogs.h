#pragma once
// The SourceOffSite dialogs: the server dialog (server and port) that begins a login, and the
// project picker over the server's project tree, where projects can also be made and removed. The
// login dialog proper is the SourceSafe one (vssdialogs.h).
#include <QDialog>
#include <QString>

#include "ide/scc/projectpickerdialog.h"

class QLineEdit;
class QPushButton;
struct SOSProject;
class SourceOffSiteInterface;

class SOSServerDialog : public QDialog {
    Q_OBJECT
public:
    SOSServerDialog(QWidget* parent, const QString& server, const QString& port);

    QLineEdit* serverEdit() const { return server; }
    QLineEdit* portEdit() const { return port; }
    QPushButton* connectButton() const { return connectTo; }

private:
    QLineEdit* server;
    QLineEdit* port;
    QPushButton* connectTo;
    QPushButton* cancel;
};

class SOSExplorer : public ProjectPickerDialog {
    Q_OBJECT
public:
    // Fetches the server's project tree into the provider's cache and lists the cache's projects.
    explicit SOSExplorer(SourceOffSiteInterface* provider);

    void addProjectItems(QTreeWidgetItem* parent, const SOSProject* project);
    static QString itemPath(const QTreeWidgetItem* item) { return projectItemPath(item); }

protected:
    void newProject(QTreeWidgetItem* item) override;
    void removeProject(QTreeWidgetItem* item) override;

private:
    SourceOffSiteInterface* provider;
};
