#include "ide/frame/workspacedialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/settings/environment_settings.h"
#include "ide/frame/base/varnellistview.h"
#include "ide/frame/mainwindowservices.h"
#include "ide/options/acceptors.h"
#include "ide/options/optionpages.h"

WorkspaceDialog::WorkspaceDialog(QWidget* parent)
    : QDialog(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("workspace-dialog"));
    setModal(true);
    setWindowTitle(tr("Workspace Settings"));
    setFixedSize(630, 480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(8);
    layout->addSpacing(4);
    list = new VarnelListView(this);
    list->setRootIsDecorated(true);
    list->setColumnCount(1);
    list->setHeaderLabels({QString()});
    list->header()->hide();
    list->header()->setStretchLastSection(true);
    list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    list->setSorting(0, true);
    layout->addWidget(list, 1);
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    row->addStretch();
    auto* ok = new QPushButton(tr("&OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &WorkspaceDialog::accept);
    row->addWidget(ok);
    layout->addLayout(row);

    MainWindowServices* main = mainWindowServices();
    const int current = main ? main->workspace() : EnvironmentSettings::EditingWorkspace;
    items = fillWorkspaceTree(list, current);
}

void WorkspaceDialog::accept()
{
    for (PropertyAcceptorInterface* a : items)
        a->accept();
    QDialog::accept();
}
