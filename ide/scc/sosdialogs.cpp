/*
 * Builds the server dialog and fills the project picker from the provider's cached project tree.
 * Opening the picker queries the server once and then copies the cache into rows, parents before
 * children. Making or removing a project sends a request built from the row's path and then
 * changes the rows directly, without another query. Paths and names cross between QString and the
 * local 8-bit encoding at this boundary.
 */
#include "ide/scc/sosdialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include "core/widgets/dialogbuttons.h"
#include "ide/scc/core/soscache.h"
#include "ide/scc/core/soscommands.h"
#include "ide/scc/core/sourceoffsiteinterface.h"

namespace {

// With CustomizeWindowHint Qt adds no default decorations, so the title bar has just the title,
// system menu and close button named here.
const Qt::WindowFlags kDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

}  // namespace

SOSServerDialog::SOSServerDialog(QWidget* parent, const QString& serverText, const QString& portText)
    : QDialog(parent, kDialogFlags)
{
    setWindowTitle(QStringLiteral("Connect to server"));
    setFocusPolicy(Qt::StrongFocus);
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(7, 7, 7, 7);
    columns->setSpacing(4);
    auto* left = new QVBoxLayout;
    auto* grid = new QGridLayout;
    server = new QLineEdit(serverText, this);
    server->setObjectName(QStringLiteral("SOSServerEdit"));
    server->setMinimumWidth(server->fontMetrics().averageCharWidth() * 28);
    port = new QLineEdit(portText, this);
    port->setObjectName(QStringLiteral("SOSPortEdit"));
    auto* serverLabel = new QLabel(QStringLiteral("Server:"), this);
    serverLabel->setBuddy(server);
    auto* portLabel = new QLabel(QStringLiteral("Port:"), this);
    portLabel->setBuddy(port);
    grid->addWidget(serverLabel, 0, 0);
    grid->addWidget(server, 0, 1);
    grid->addWidget(portLabel, 1, 0);
    grid->addWidget(port, 1, 1);
    // The empty third row takes up spare height and keeps the two fields together at the top.
    grid->setRowStretch(2, 1);
    left->addLayout(grid);
    columns->addLayout(left);
    const OkCancelButtons buttons = addAcceptCancelColumn(columns, this, QStringLiteral("&Connect"));
    connectTo = buttons.ok;
    cancel = buttons.cancel;
    server->setFocus();
}

SOSExplorer::SOSExplorer(SourceOffSiteInterface* provider) : provider(provider)
{
    // Without a provider the picker stays empty, and the two commands below return before touching
    // anything.
    if (!provider)
        return;
    SOSRequest& request = provider->projectRequest("$/", 101);
    // Any result other than 201 is reported and leaves the list without even its "$" row.
    if (sosQuery(provider->connection(), provider->cacheRoot(), &request, 201, 0) != 201) {
        provider->showClientError(QStringLiteral("GetInfo"));
        return;
    }
    QTreeWidgetItem* top = addItem(nullptr, QStringLiteral("$"));
    // The root is read after the query, which may have filled it in. Its own name is not used: its
    // subprojects hang directly under "$", and a null root leaves that row alone.
    if (const SOSProject* root = *provider->cacheRoot())
        for (const auto& sub : root->subprojects)
            addProjectItems(top, sub.get());
    top->setExpanded(true);
}

void SOSExplorer::addProjectItems(QTreeWidgetItem* parent, const SOSProject* project)
{
    QTreeWidgetItem* item = addItem(parent, QString::fromLocal8Bit(project->name));
    for (const auto& sub : project->subprojects)
        addProjectItems(item, sub.get());
}

void SOSExplorer::removeProject(QTreeWidgetItem* item)
{
    const QString path = itemPath(item);
    if (!provider || !confirmRemoval(path))
        return;
    // Refusals are not shown: the cache changes only on success, so the next picker shows the truth.
    SOSRequest& request = provider->projectRequest(path.toLocal8Bit(), 0);
    sosDelete(provider->connection(), provider->cacheRoot(), &request);
    // Deleting a QTreeWidgetItem takes it out of the tree along with its child rows.
    delete item;
}

void SOSExplorer::newProject(QTreeWidgetItem* item)
{
    QString name;
    if (!provider || !askProjectName(name))
        return;
    // For the row "$/Blinky" and the name "Boot" the request's path is "$/Blinky/Boot/".
    SOSRequest& request =
        provider->projectRequest((itemPath(item) + QLatin1Char('/') + name + QLatin1Char('/')).toLocal8Bit(), 0);
    sosCreateProject(provider->connection(), provider->cacheRoot(), &request);
    addNewProject(item, name);
}
