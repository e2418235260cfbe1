#include "ide/scc/sosdialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ide/frame/base/varnellistview.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/options/smallwidgets.h"
#include "ide/scc/core/soscache.h"
#include "ide/scc/core/soscommands.h"
#include "ide/scc/core/sourceoffsiteinterface.h"
#include "ide/scc/vssdialogs.h"

namespace {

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
    grid->setRowStretch(2, 1);
    left->addLayout(grid);
    columns->addLayout(left);
    auto* right = new QVBoxLayout;
    connectTo = new QPushButton(QStringLiteral("&Connect"), this);
    connectTo->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Cancel"), this);
    right->addWidget(connectTo);
    right->addWidget(cancel);
    right->addStretch();
    columns->addLayout(right);
    connect(connectTo, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    server->setFocus();
}

SOSExplorer::SOSExplorer(SourceOffSiteInterface* provider) : QDialog(nullptr, kDialogFlags), provider(provider)
{
    setWindowTitle(QStringLiteral("Select VSS project"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(7, 7, 7, 7);
    box->setSpacing(6);
    label = new VarnelLabel(this);
    label->setTextFormat(Qt::PlainText);
    box->addWidget(label);
    projects = new VarnelListView(this);
    projects->setColumnCount(1);
    projects->setHeaderLabels({QStringLiteral("Options")});
    projects->header()->hide();
    projects->setContextMenuPolicy(Qt::CustomContextMenu);
    box->addWidget(projects);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    box->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &SOSExplorer::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(projects, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QTreeWidgetItem* item = projects->itemAt(at);
        contextMenuRequested(item, projects->viewport()->mapToGlobal(at), item ? projects->columnAt(at.x()) : -1);
    });
    resize(360, 320);

    if (!provider)
        return;
    SOSRequest& request = provider->projectRequest("$/", 101);
    if (sosQuery(provider->connection(), provider->cacheRoot(), &request, 201, 0) != 201) {
        provider->showClientError(QStringLiteral("GetInfo"));
        return;
    }
    auto* top = new VarnelListViewItem(projects);
    top->setText(0, QStringLiteral("$"));
    if (const SOSProject* root = *provider->cacheRoot())
        for (const auto& sub : root->subprojects)
            addProjectItems(top, sub.get());
    top->setExpanded(true);
}

void SOSExplorer::setPrompt(const QString& text) { label->setText(text); }

void SOSExplorer::addProjectItems(QTreeWidgetItem* parent, const SOSProject* project)
{
    // After the last child so far: the cache's order.
    auto* item = new VarnelListViewItem(parent, parent->child(parent->childCount() - 1));
    item->setText(0, QString::fromLocal8Bit(project->name));
    for (const auto& sub : project->subprojects)
        addProjectItems(item, sub.get());
}

QString SOSExplorer::itemPath(const QTreeWidgetItem* item) { return projectItemPath(item); }

void SOSExplorer::accept()
{
    selected = itemPath(projects->selectedItems().value(0));
    QDialog::accept();
}

VarnelPopupMenu* SOSExplorer::makeContextMenu(QTreeWidgetItem* item) { return item ? makeProjectMenu(this) : nullptr; }

void SOSExplorer::contextMenuRequested(QTreeWidgetItem* item, const QPoint& position, int)
{
    const std::unique_ptr<VarnelPopupMenu> menu(makeContextMenu(item));
    if (!menu || !provider)
        return;
    QAction* chosen = menu->exec(position);
    if (!chosen)
        return;
    const QString path = itemPath(item);
    if (chosen->data().toInt() == 1) {
        if (!confirmProjectRemoval(this, path))
            return;
        SOSRequest& request = provider->projectRequest(path.toLocal8Bit(), 0);
        sosDelete(provider->connection(), provider->cacheRoot(), &request);
        delete item;
        return;
    }
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("New Project"), QStringLiteral("Name:"),
                                               QLineEdit::Normal, QString(), &ok);
    if (!ok)
        return;
    SOSRequest& request =
        provider->projectRequest((path + QLatin1Char('/') + name + QLatin1Char('/')).toLocal8Bit(), 0);
    sosCreateProject(provider->connection(), provider->cacheRoot(), &request);
    auto* child = new VarnelListViewItem(item, item->child(item->childCount() - 1));
    child->setText(0, name);
    projects->setCurrentItem(child);
    child->setSelected(true);
    item->setExpanded(true);
}
