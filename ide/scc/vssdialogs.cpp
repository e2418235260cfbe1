/*
 * Lays out the login dialog and drives the project tree of the explorer from the automation
 * database. The explorer reads the whole tree once when it is made; after that, adding and
 * removing a project change the database first and the tree only on success, so the two stay in
 * step. A negative result from an automation call means failure throughout.
 */
#include "ide/scc/vssdialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <memory>

#include "core/widgets/dialogbuttons.h"
#include "ide/scc/core/visualsourcesafeinterface.h"
#include "ide/scc/core/vssautomation.h"

namespace {

// CustomizeWindowHint turns off the default title bar buttons, so only those named here are asked
// for.
const Qt::WindowFlags kDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

}  // namespace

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
    // Room for about 24 average characters, so an empty or short list does not shrink the box.
    database->setMinimumWidth(database->fontMetrics().averageCharWidth() * 24);
    row(0, QStringLiteral("Username:"), userName);
    row(1, QStringLiteral("Password:"), passwordField);
    row(2, QStringLiteral("Databases:"), database);
    left->addLayout(grid);
    left->addSpacing(10);
    columns->addLayout(left);

    const OkCancelButtons buttons = addAcceptCancelColumn(columns, this, QStringLiteral("&Login"));
    login = buttons.ok;
    cancel = buttons.cancel;
    userName->setFocus();
}

// ---- picker

VSSExplorer::VSSExplorer(IVSSDatabase* database) : database(database)
{
    std::unique_ptr<IVSSItem> top;
    // Without a database or a readable root the tree just stays empty; no message is shown here.
    if (database && database->VSSItem(QStringLiteral("$/"), false, top) >= 0 && top) {
        QTreeWidgetItem* item = addItem(nullptr, QStringLiteral("$"));
        addSubprojects(item, *top);
        item->setExpanded(true);
    }
}

// Walks the projects depth first, adding each node before going down into it. If the listing
// fails, the parent is simply left without children.
void VSSExplorer::addSubprojects(QTreeWidgetItem* parent, IVSSItem& project)
{
    std::unique_ptr<IVSSItems> children;
    long count = 0;
    if (project.Items(false, children) < 0 || !children || children->Count(count) < 0)
        return;
    // The automation collections count from 1, so the last index is the count itself.
    for (long i = 1; i <= count; ++i) {
        std::unique_ptr<IVSSItem> child;
        int type = -1;
        QString name;
        // Type 0 is a project. Files and children that cannot be read are passed over without
        // ending the loop.
        if (children->Item(i, child) < 0 || !child || child->Type(type) < 0 || type != 0 || child->Name(name) < 0)
            continue;
        addSubprojects(addItem(parent, name), *child);
    }
}

void VSSExplorer::newProject(QTreeWidgetItem* item)
{
    QString name;
    if (!askProjectName(name))
        return;
    const QString path = projectItemPath(item) + QLatin1Char('/');
    std::unique_ptr<IVSSItem> project;
    int result = database->VSSItem(path, false, project);
    // A call that reports success but gives no item is treated as a failure too.
    if (result < 0 || !project) {
        VisualSourceSafeInterface::showAutomationError(result, QStringLiteral("getVSSItem"));
        return;
    }
    std::unique_ptr<IVSSItem> made;
    // Passes the full spec with a trailing slash, such as "$/app/new/", not the bare name.
    result = project->NewSubproject(path + name + QLatin1Char('/'), QStringLiteral("Created"), made);
    if (result < 0) {
        VisualSourceSafeInterface::showAutomationError(result, QStringLiteral("NewSubProject"));
        return;
    }
    addNewProject(item, name);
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
    // Asked only once the project has been found, so nobody confirms a removal that could not
    // begin.
    if (!confirmRemoval(path))
        return;
    result = project->putDeleted(true);
    if (result < 0) {
        VisualSourceSafeInterface::showAutomationError(result, QStringLiteral("VSSPutDeleted"));
        return;
    }
    // Deleting a tree item also takes it out of the tree and destroys its children, so the pointer
    // must not be used afterwards.
    delete item;
}
