#include "ide/scc/vssdialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/widgets/messagebox.h"
#include "ide/frame/base/varnellistview.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/options/smallwidgets.h"
#include "ide/scc/core/visualsourcesafeinterface.h"
#include "ide/scc/core/vssautomation.h"

namespace {

const Qt::WindowFlags kDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

enum MenuEntry { NewProject = 0, RemoveProject = 1 };

}  // namespace

bool confirmProjectRemoval(QWidget* parent, const QString& path)
{
    VarnelMessageBox box(
        QStringLiteral("Remove From Source Control"),
        QStringLiteral("Are you sure you want to remove\n") + path + QStringLiteral("\nfrom Source Control?\n"),
        VarnelMessageBox::Information, VarnelMessageBox::Yes,
        int(VarnelMessageBox::No) | VarnelMessageBox::Default | VarnelMessageBox::Escape, 0, nullptr, parent);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == VarnelMessageBox::Yes;
}

VarnelPopupMenu* makeProjectMenu(QWidget* parent)
{
    auto* menu = new VarnelPopupMenu(parent);
    menu->addAction(QStringLiteral("New Project"))->setData(int(NewProject));
    menu->addAction(QStringLiteral("Remove Project"))->setData(int(RemoveProject));
    return menu;
}

// ---- login

VSSLoginDialog::VSSLoginDialog(QWidget* parent, const QString& user, const QString& password,
                               const QStringList& databases)
    : QDialog(parent, kDialogFlags)
{
    setWindowTitle(QStringLiteral("VSS Login"));
    setFocusPolicy(Qt::StrongFocus);
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(7, 7, 7, 7);
    columns->setSpacing(4);

    auto* left = new QVBoxLayout;
    auto* grid = new QGridLayout;
    auto row = [&](int at, const QString& text, QWidget* field) {
        auto* label = new QLabel(text, this);
        label->setBuddy(field);
        grid->addWidget(label, at, 0);
        grid->addWidget(field, at, 1);
    };
    userName = new QLineEdit(user, this);
    userName->setObjectName(QStringLiteral("VSSUserEdit"));
    passwordField = new QLineEdit(password, this);
    passwordField->setObjectName(QStringLiteral("VSSPasswordEdit"));
    passwordField->setEchoMode(QLineEdit::Password);
    database = new QComboBox(this);
    database->setObjectName(QStringLiteral("VSSDatabaseBox"));
    database->setEditable(false);
    database->addItems(databases);
    database->setMinimumWidth(database->fontMetrics().averageCharWidth() * 24);
    row(0, QStringLiteral("Username:"), userName);
    row(1, QStringLiteral("Password:"), passwordField);
    row(2, QStringLiteral("Databases:"), database);
    left->addLayout(grid);
    left->addSpacing(10);
    columns->addLayout(left);

    auto* right = new QVBoxLayout;
    login = new QPushButton(QStringLiteral("&Login"), this);
    login->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Cancel"), this);
    right->addWidget(login);
    right->addWidget(cancel);
    right->addStretch();
    columns->addLayout(right);

    connect(login, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    userName->setFocus();
}

// ---- picker

QString projectItemPath(const QTreeWidgetItem* item)
{
    if (!item)
        return QString();
    QString path = item->text(0);
    for (const QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        path = up->text(0) + QLatin1Char('/') + path;
    return path;
}

VSSExplorer::VSSExplorer(IVSSDatabase* database) : QDialog(nullptr, kDialogFlags), database(database)
{
    setWindowTitle(QStringLiteral("Select VSS project"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(7, 7, 7, 7);
    box->setSpacing(6);
    prompt = new VarnelLabel(this);
    prompt->setTextFormat(Qt::PlainText);
    box->addWidget(prompt);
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
    connect(ok, &QPushButton::clicked, this, &VSSExplorer::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(projects, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QTreeWidgetItem* item = projects->itemAt(at);
        contextMenuRequested(item, projects->viewport()->mapToGlobal(at), item ? projects->columnAt(at.x()) : -1);
    });
    resize(360, 320);

    std::unique_ptr<IVSSItem> top;
    if (database && database->VSSItem(QStringLiteral("$/"), false, top) >= 0 && top) {
        auto* item = new VarnelListViewItem(projects);
        item->setText(0, QStringLiteral("$"));
        addSubprojects(item, *top);
        item->setExpanded(true);
    }
}

void VSSExplorer::setPrompt(const QString& text) { prompt->setText(text); }

void VSSExplorer::addSubprojects(QTreeWidgetItem* parent, IVSSItem& project)
{
    std::unique_ptr<IVSSItems> children;
    long count = 0;
    if (project.Items(false, children) < 0 || !children || children->Count(count) < 0)
        return;
    QTreeWidgetItem* last = nullptr;
    for (long i = 1; i <= count; ++i) {
        std::unique_ptr<IVSSItem> child;
        int type = -1;
        QString name;
        if (children->Item(i, child) < 0 || !child || child->Type(type) < 0 || type != 0 || child->Name(name) < 0)
            continue;
        // In the order the server gives them.
        auto* item = new VarnelListViewItem(parent, last);
        item->setText(0, name);
        last = item;
        addSubprojects(item, *child);
    }
}

void VSSExplorer::accept()
{
    selected = projectItemPath(projects->selectedItems().value(0));
    QDialog::accept();
}

VarnelPopupMenu* VSSExplorer::makeContextMenu(QTreeWidgetItem* item) { return item ? makeProjectMenu(this) : nullptr; }

void VSSExplorer::contextMenuRequested(QTreeWidgetItem* item, const QPoint& position, int)
{
    const std::unique_ptr<VarnelPopupMenu> menu(makeContextMenu(item));
    if (!menu)
        return;
    QAction* chosen = menu->exec(position);
    if (!chosen)
        return;
    if (chosen->data().toInt() == NewProject)
        newProject(item);
    else
        removeProject(item);
}

void VSSExplorer::newProject(QTreeWidgetItem* item)
{
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("New Project"), QStringLiteral("Name:"),
                                               QLineEdit::Normal, QString(), &ok);
    if (!ok)
        return;
    const QString path = projectItemPath(item) + QLatin1Char('/');
    std::unique_ptr<IVSSItem> project;
    int result = database->VSSItem(path, false, project);
    if (result < 0 || !project) {
        VisualSourceSafeInterface::showAutomationError(result, QStringLiteral("getVSSItem"));
        return;
    }
    std::unique_ptr<IVSSItem> made;
    result = project->NewSubproject(path + name + QLatin1Char('/'), QStringLiteral("Created"), made);
    if (result < 0) {
        VisualSourceSafeInterface::showAutomationError(result, QStringLiteral("NewSubProject"));
        return;
    }
    auto* child = new VarnelListViewItem(item);
    child->setText(0, name);
    projects->setCurrentItem(child);
    child->setSelected(true);
    item->setExpanded(true);
}

void VSSExplorer::removeProject(QTreeWidgetItem* item)
{
    const QString path = projectItemPath(item) + QLatin1Char('/');
    std::unique_ptr<IVSSItem> project;
    int result = database->VSSItem(path, false, project);
    if (result < 0 || !project) {
        VisualSourceSafeInterface::showAutomationError(result, QStringLiteral("VSSGetItem"));
        return;
    }
    if (!confirmProjectRemoval(this, path))
        return;
    result = project->putDeleted(true);
    if (result < 0) {
        VisualSourceSafeInterface::showAutomationError(result, QStringLiteral("VSSPutDeleted"));
        return;
    }
    delete item;
}
