#pragma once
// The SourceOffSite dialogs: the server dialog (server and port) that begins a login, and the
// project picker over the server's project tree, where projects can also be made and removed. The
// login dialog proper is the SourceSafe one (vssdialogs.h).
#include <QDialog>
#include <QString>

#include "ide/scc/core/prompts.h"

class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
struct SOSProject;
class SourceOffSiteInterface;
class VarnelLabel;
class VarnelListView;
class VarnelPopupMenu;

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

class SOSExplorer : public QDialog, public ProjectPicker {
    Q_OBJECT
public:
    // Fetches the server's project tree into the provider's cache and lists the cache's projects.
    explicit SOSExplorer(SourceOffSiteInterface* provider);

    QString selectedProject() const override { return selected; }
    void setPrompt(const QString& text) override;
    bool run() override { return exec() == QDialog::Accepted; }

    void addProjectItems(QTreeWidgetItem* parent, const SOSProject* project);
    static QString itemPath(const QTreeWidgetItem* item);
    VarnelListView* list() const { return projects; }
    VarnelLabel* promptLabel() const { return label; }
    VarnelPopupMenu* makeContextMenu(QTreeWidgetItem* item);

public Q_SLOTS:
    void accept() override;
    void contextMenuRequested(QTreeWidgetItem* item, const QPoint& position, int column);

private:
    SourceOffSiteInterface* provider;
    VarnelLabel* label;
    VarnelListView* projects;
    QString selected;
};
