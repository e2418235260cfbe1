/*
 * Shows the target interfaces in a tree and lets the user connect, disconnect, reset, erase,
 * download to and verify them. The window talks to the hardware through its host: the host makes
 * the connection and reports the connected target, and the window asks again after each change
 * instead of keeping a copy. A table of actions is wired to the slots once in the constructor.
 * From then on targetSelectionChanged() decides which actions are enabled, and rebuildTargetMenu()
 * derives the Target menu from the tree. The tree is loaded from and saved to an XML definitions
 * file. The erase functions at the end are free functions that take the target and host as
 * arguments.
 */
#include "ide/targetsui/targetwindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>

#include "core/base/hexception.h"
#include "core/qt/fileutil.h"
#include "core/settings/environment_settings.h"
#include "core/widgets/messageboxes.h"
#include "ide/actions/varnelaction.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/targetsui/cnumber.h"
#include "ide/targetsui/targetwindowhost.h"
#include "objformat/loadfile/loadfile.h"
#include "objformat/services/kvax_loadfile.h"
#include "targets/targetfactory.h"
#include "targets/targetinterface.h"
#include "targets/targetmemory.h"

namespace {

// Title of the message boxes here, except the one for a failed save, which uses its own title.
const char* const kCaption = "Kelvane";

// One action of the window as constant data. The constructor makes a VarnelAction of each row and
// runs the texts through tr() there, since the table is built before a translation could apply.
struct ActionRow {
    // Becomes the action's object name, which action() searches for. A name changed here must also
    // change in the toolbar, the menus and targetSelectionChanged().
    const char* name;
    const char* text;
    const char* menuText;
    // Shortcut in QKeySequence text form: "Ctrl+T, C" means Ctrl+T and then C. Empty means no
    // shortcut, as for the "Selected" twin of a "Connected" action, so that two actions do not
    // claim the same keys.
    const char* keys;
    // SP_CustomBase serves as "no icon": the constructor then leaves the icon empty.
    QStyle::StandardPixmap image;
    const char* statusTip;
    const char* whatsThis;
    // Enabled state at creation. The constructor ends with targetSelectionChanged(), which sets it
    // anew for each row but "TargetProperties", so the value lasts only there.
    bool startsOn;
};

// In the window's order; "TargetProperties" goes to the tree, every other to its slot below.
const ActionRow kActions[] = {
    {"TargetProperties", "Properties", "&Properties", "", QStyle::SP_FileDialogDetailedView,
     "Displays the properties of the selected target interface.",
     "<b>Properties</b><p>Displays the properties of the selected target interface.", true},
    {"TargetConnectSelected", "Connect", "&Connect%1", "Ctrl+T, C", QStyle::SP_DialogYesButton,
     "Connects to the selected target interface.", "<b>Connect</b><p>Connects to the selected target interface.",
     true},
    {"TargetDisconnectSelected", "Disconnect", "&Disconnect%1", "", QStyle::SP_DialogNoButton,
     "Disconnects from the selected target interface.",
     "<b>Disconnect</b><p>Disconnects from the selected target interface.", true},
    {"TargetDisconnectConnected", "Disconnect", "&Disconnect%1", "Ctrl+T, D", QStyle::SP_DialogNoButton,
     "Disconnects the connected target interface.",
     "<b>Disconnect</b><p>Disconnects the connected target interface.", false},
    {"TargetReconnectSelected", "Reconnect", "R&econnect%1", "", QStyle::SP_BrowserReload,
     "Reconnects to the selected target interface.",
     "<b>Reconnect</b><p>Reconnects to the selected target interface.", false},
    {"TargetReconnectConnected", "Reconnect", "R&econnect%1", "Ctrl+T, E", QStyle::SP_BrowserReload,
     "Reconnects to the connected target interface.",
     "<b>Reconnect</b><p>Reconnects to the connected target interface.", false},
    {"TargetResetSelected", "Reset", "&Reset%1", "", QStyle::SP_MediaSkipBackward,
     "Resets the selected target interface.", "<b>Reset</b><p>Resets the selected target interface.", false},
    {"TargetResetConnected", "Reset", "&Reset%1", "Ctrl+T, S", QStyle::SP_MediaSkipBackward,
     "Resets the connected target interface.", "<b>Reset</b><p>Resets the connected target interface.", false},
    {"EraseAllConnected", "Erase All", "&Erase All", "", QStyle::SP_CustomBase,
     "Erase all non-volatile memory through the connected target interface.",
     "<b>Erase All</b><p>Erase all non-volatile memory through the connected target interface.", false},
    {"EraseMemoryRangeConnected", "Erase Range", "E&rase Range...", "", QStyle::SP_CustomBase,
     "Erase range of non-volatile memory through the connected target interface.",
     "<b>Erase Memory Range</b><p>Erase range of non-volatile memory through the connected target interface.",
     false},
};

using Slot = void (TargetWindow::*)();

// Accepts null, so callers can pass the selected or the host's target without checking it first.
bool connectedTarget(TargetInterface* t) { return t && t->isConnected(); }

// Runs the work and then the end, also when the work throws.
void thenEnd(const std::function<void()>& work, const std::function<void()>& end)
{
    // The end runs exactly once on either path: in the handler when the work throws, or after the
    // try block when it returns. It stands outside the try so that an exception from the end
    // itself does not run it a second time.
    try {
        work();
    } catch (...) {
        end();
        // Rethrows the same exception, so the caller still learns of the failure after the
        // cleanup.
        throw;
    }
    end();
}

}  // namespace

// Turns a class name into a tree object. The property view gets this function as its object
// factory and newTarget() calls it directly. Folders are made here because they are not target
// interfaces; other names go to the target factory. The result can be null, which newTarget()
// checks.
QObject* createTargetTreeObject(const QByteArray& className, QObject* parent)
{
    if (className == "ObjectTreeFolder")
        return new ObjectTreeFolder(parent);
    return MSP430TargetInterfaceFactory::instance()->createTargetInterface(className.constData(), parent);
}

// ---- TargetPropertyView

TargetPropertyView::TargetPropertyView(TargetWindow* window)
    : VarnelObjectPropertyView(QStringLiteral("target-window-properties"), createTargetTreeObject, "ObjectTreeObject",
                               window),
      window(window)
{
    setColumnCount(1);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    header()->setStretchLastSection(true);
}

// Called with the object the menu is for, or null when there is none. The window's entries go in
// first, so the general ones of the base class follow them.
void TargetPropertyView::addContextMenuItems(QMenu* menu, QObject* object)
{
    window->addContextMenuItems(menu, object);
    VarnelObjectPropertyView::addContextMenuItems(menu, object);
}

// Refuses while the target is connected, because the host still works with that object. Returning
// false reports that nothing was deleted; other objects take the base class's path.
bool TargetPropertyView::deleteObject(QObject* object)
{
    auto* target = qobject_cast<TargetInterface*>(object);
    if (target && target->isConnected()) {
        showMessageBox(this, QMessageBox::Warning, QString::fromLatin1(kCaption),
                       tr("Cannot delete a target interface while connected"), QMessageBox::Ok);
        return false;
    }
    return VarnelObjectPropertyView::deleteObject(object);
}

// ---- TargetWindow

TargetWindow::TargetWindow(TargetWindowHost* host, QWidget* mainWindow)
    : QWidget(mainWindow), host(host), mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("$ide_targets_window"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    // With a main window the actions belong to it and not to this widget, so the destructor has to
    // delete them itself. Without one they are children of this window.
    QObject* actionParent = mainWindow ? static_cast<QObject*>(mainWindow) : this;
    // Runs parallel to kActions: entry i is the slot of row i, and null at index 0 sends
    // "TargetProperties" to the tree. Adding, removing or moving a row needs the same change here,
    // since the loop below runs over the size of kActions.
    static const Slot slots[] = {nullptr,
                                 &TargetWindow::connectSelectedTargetInterface,
                                 &TargetWindow::disconnectSelectedTargetInterface,
                                 &TargetWindow::disconnectConnectedTargetInterface,
                                 &TargetWindow::reconnectSelectedTargetInterface,
                                 &TargetWindow::reconnectConnectedTargetInterface,
                                 &TargetWindow::resetSelectedTargetInterface,
                                 &TargetWindow::resetConnectedTargetInterface,
                                 &TargetWindow::eraseAllConnectedTargetInterface,
                                 &TargetWindow::eraseRangeConnectedTargetInterface};
    // Must exist before the loop, which connects the "TargetProperties" action to it.
    tree = new TargetPropertyView(this);
    for (std::size_t i = 0; i < std::size(kActions); ++i) {
        const ActionRow& r = kActions[i];
        QIcon icon;
        if (r.image != QStyle::SP_CustomBase)
            icon = style()->standardIcon(r.image);
        auto* a = new VarnelAction(tr(r.text), icon, tr(r.menuText), QKeySequence(QString::fromLatin1(r.keys)),
                                   actionParent, r.name);
        a->setStatusTip(tr(r.statusTip));
        a->setWhatsThis(tr(r.whatsThis));
        a->setEnabled(r.startsOn);
        if (slots[i])
            connect(a, &VarnelAction::activated, this, slots[i]);
        else
            connect(a, &VarnelAction::activated, tree, &VarnelObjectPropertyView::properties);
        actions.append(a);
    }

    toolbar = new QToolBar(tr("Target Toolbar"), this);
    toolbar->setObjectName(QStringLiteral("target-toolbar"));
    toolbar->setMovable(false);
    toolbar->layout()->setSpacing(0);
    toolbar->layout()->setContentsMargins(1, 1, 1, 1);
    toolbar->setIconSize(QSize(16, 16));
    // The toolbar carries the "Connected" variants for disconnect, reconnect and reset, so these
    // buttons work on the live target whatever is selected in the tree. Connect and Properties
    // need a selection.
    toolbar->addAction(action("TargetConnectSelected"));
    toolbar->addAction(action("TargetDisconnectConnected"));
    toolbar->addAction(action("TargetReconnectConnected"));
    toolbar->addSeparator();
    toolbar->addAction(action("TargetResetConnected"));
    toolbar->addSeparator();
    toolbar->addAction(action("TargetProperties"));
    layout->addWidget(toolbar, 0);

    connect(tree, &QTreeWidget::itemSelectionChanged, this, &TargetWindow::targetSelectionChanged);
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this] { connectSelectedTargetInterface(); });
    layout->addWidget(tree, 100);
    // Focus given to the window or its toolbar lands on the tree, where the keyboard selects
    // targets.
    setFocusProxy(tree);
    toolbar->setFocusProxy(tree);

    QWidget* menuParent = this;
    // In a QMainWindow the menu becomes a child of the menu bar and appears there; with another
    // parent, or none, it hangs on this window and is reached through targetMenu().
    if (auto* main = qobject_cast<QMainWindow*>(mainWindow))
        menuParent = main->menuBar();
    menu = new VarnelPopupMenu(menuParent, "TargetMenu");
    menu->setTitle(tr("T&arget"));
    if (auto* main = qobject_cast<QMainWindow*>(mainWindow))
        main->menuBar()->addMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, &TargetWindow::targetMenuAboutToShow);
    // The items follow the tree between two showings too: their keys work while the menu is shut.
    const auto due = [this] {
        // Gathers a burst of model changes into one rebuild. Loading 20 targets can emit many
        // rowsInserted signals, but the first sets the flag and the rest return here until the
        // timer has fired.
        if (rebuildDue)
            return;
        rebuildDue = true;
        // A zero timer fires from the event loop, after the code that changed the tree has
        // returned, so the menu is not rebuilt in the middle of a model change. With this window
        // as context, the call is dropped if the window dies first.
        QTimer::singleShot(0, this, [this] {
            rebuildDue = false;
            // A menu that is open is left alone, so its items are not deleted under the user's
            // pointer. The next showing rebuilds it through aboutToShow.
            if (menu && !menu->isVisible())
                rebuildTargetMenu();
        });
    };
    connect(tree->model(), &QAbstractItemModel::rowsInserted, this, due);
    connect(tree->model(), &QAbstractItemModel::rowsRemoved, this, due);
    connect(tree->model(), &QAbstractItemModel::dataChanged, this, due);

    // These come last: the actions, the tree and the menu must all exist before the two calls use
    // them.
    targetSelectionChanged();
    rebuildTargetMenu();
}

TargetWindow::~TargetWindow()
{
    // Deleting the tree can emit selection and row signals. They are cut first, so they do not
    // reach the slots of a window that is being destroyed.
    disconnect(tree, nullptr, this, nullptr);
    delete tree;
    // The actions live on the main window: they go with this window.
    for (const QPointer<VarnelAction>& a : actions)
        delete a.data();
    delete menu.data();
}

// Linear search by object name, null when the name is unknown. The list holds guarded pointers, so
// an action already deleted with the main window is skipped.
VarnelAction* TargetWindow::action(const char* name) const
{
    for (VarnelAction* a : actions)
        if (a && a->objectName() == QLatin1String(name))
            return a;
    return nullptr;
}

// The default path applies unless the settings exist, contain the option and hold a text that is
// not empty. Without a host the path comes back with its $(VarnelDir) macro unexpanded.
QString TargetWindow::targetDefinitionFilePath(TargetWindowHost* host)
{
    QString path = QStringLiteral("$(VarnelDir)/targets/targets.xml");
    if (EnvironmentSettings* s = EnvironmentSettings::instance())
        if (EnvironmentPropertyValue* v = s->findOption(QStringLiteral("Target/Definition File Path")))
            if (const QString text = v->valueText(); !text.isEmpty())
                path = text;
    return host ? host->expandPath(path) : path;
}

QString TargetWindow::defaultTargetDefinitionFilePath(TargetWindowHost* host)
{
    const QString path = QStringLiteral("$(VarnelDir)/targets/defaultTargets.xml");
    return host ? host->expandPath(path) : path;
}

// Null when nothing is current and also when the current object is a folder, so the slots can test
// this one result.
TargetInterface* TargetWindow::selectedTarget() const { return qobject_cast<TargetInterface*>(tree->currentObject()); }

void TargetWindow::load() { load(targetDefinitionFilePath(host)); }
void TargetWindow::save(bool onlyIfModified) { save(targetDefinitionFilePath(host), onlyIfModified); }

void TargetWindow::load(const QString& path)
{
    // Replacing the tree deletes its target objects, so the connection is given up before that.
    host->connectTargetInterface(nullptr, true);
    targetSelectionChanged();
    // If the host still reports a target, the disconnect did not happen, and the tree has to stay
    // because the host is using one of its objects.
    if (host->targetInterface())
        return;
    // A file that cannot be read leaves the old tree, unmodified, so that exit never writes an empty
    // tree over the user's file.
    tree->replace(path, QString::fromLatin1(kDocType));
    // Filling the tree is not an edit by the user. Without this, a later save(true) would write
    // the file although nothing was changed.
    tree->setModified(false);
    if (tree->topLevelItemCount() > 0)
        tree->topLevelItem(0)->setExpanded(true);
}

// Loops until the file is written or the user gives up. Each retry starts from the top, so the
// modified state and the type of the existing file are looked at again, as either may have changed
// while the message box was open.
void TargetWindow::save(const QString& path, bool onlyIfModified)
{
    for (;;) {
        if (onlyIfModified && !tree->isModified())
            return;
        // Guards an XML file of another kind, for instance when the path option points to the
        // wrong document. An empty type name or the window's own type passes without a question;
        // No is the default button.
        const QString existing = xmlDocTypeName(path);
        if (!existing.isEmpty() && existing != QLatin1String(kDocType) &&
            showMessageBox(this, QMessageBox::Warning, QString::fromLatin1(kCaption),
                           tr("This operation will overwrite an .xml file of type ") + existing +
                               tr(" with a target definition file.<p>Are you sure you want to continue?"),
                           QMessageBox::No | QMessageBox::Yes, QMessageBox::No) != QMessageBox::Yes)
            return;
        try {
            tree->save(path, QString::fromLatin1(kDocType));
            // Reached only when the write did not throw. After Ignore the tree stays modified, so
            // a later save(true) tries again.
            tree->setModified(false);
            return;
        } catch (const HException& e) {
            if (showMessageBox(this, QMessageBox::Warning, tr("Cannot write target definition file"),
                               QString::fromStdString(e.message) + QStringLiteral("."),
                               QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Retry) != QMessageBox::Retry)
                return;
        }
    }
}

void TargetWindow::refresh()
{
    tree->refresh();
    targetSelectionChanged();
}

void TargetWindow::ensureTargetInterfaceVisible(TargetInterface* target)
{
    if (target)
        tree->ensureObjectVisible(target);
}

void TargetWindow::connectSelectedTargetInterface()
{
    if (TargetInterface* t = selectedTarget()) {
        host->connectTargetInterface(t, true);
        targetSelectionChanged();
    }
}

void TargetWindow::disconnectSelectedTargetInterface()
{
    TargetInterface* t = selectedTarget();
    if (t && t->isConnected()) {
        host->connectTargetInterface(nullptr, true);
        targetSelectionChanged();
    }
}

void TargetWindow::disconnectConnectedTargetInterface()
{
    host->connectTargetInterface(nullptr, true);
    targetSelectionChanged();
}

void TargetWindow::reconnectSelectedTargetInterface() { connectSelectedTargetInterface(); }

// Hands the host the target it already has. Nothing happens without a connected target, so the
// selected one is not connected by mistake.
void TargetWindow::reconnectConnectedTargetInterface()
{
    if (TargetInterface* t = host->targetInterface()) {
        host->connectTargetInterface(t, true);
        targetSelectionChanged();
    }
}

void TargetWindow::resetTargetInterface(TargetInterface* target)
{
    if (connectedTarget(target))
        target->reset(false);
}

void TargetWindow::resetConnectedTargetInterface() { resetTargetInterface(host->targetInterface()); }
// Its action is enabled only while the selected target reports itself connected; the reset then
// goes to the host's current target.
void TargetWindow::resetSelectedTargetInterface() { resetConnectedTargetInterface(); }

void TargetWindow::eraseAllConnectedTargetInterface()
{
    if (TargetInterface* t = host->targetInterface())
        eraseAllMemory(this, t, host);
}

void TargetWindow::eraseRangeConnectedTargetInterface()
{
    if (TargetInterface* t = host->targetInterface())
        eraseMemoryRange(this, t, host);
}

// Brings the enabled states in line with the selection and the connection. The slots here call it
// after each connect or disconnect, and it also runs on selection changes and before the menu
// shows. Example: A is connected and can reset, and B is selected. Then s is false and c is true,
// so Connect is on for B, the "Selected" disconnect and reset are off, and the "Connected" ones
// are on with A's name.
void TargetWindow::targetSelectionChanged()
{
    TargetInterface* selected = selectedTarget();
    TargetInterface* connected = host->targetInterface();
    const bool s = connectedTarget(selected);
    const bool c = connectedTarget(connected);
    const QString name = connected ? connected->objectName() : QString();
    // The name must be one from kActions, because the action found is used directly. Leaving out
    // the argument clears the one set before.
    auto set = [this](const char* n, bool on, const QString& argument = QString()) {
        VarnelAction* a = action(n);
        a->setEnabled(on);
        a->setMenuTextArgument(argument);
    };
    set("TargetConnectSelected", selected && !s);
    set("TargetDisconnectSelected", s);
    set("TargetDisconnectConnected", c, name);
    set("TargetReconnectSelected", s);
    set("TargetReconnectConnected", c, name);
    set("TargetResetSelected", s && (selected->capabilities() & TargetInterface::CanReset));
    set("TargetResetConnected", c && (connected->capabilities() & TargetInterface::CanReset), name);
    set("EraseAllConnected",
        s && (selected->capabilities() & (TargetInterface::CanEraseRange | TargetInterface::CanEraseAll)));
    set("EraseMemoryRangeConnected", s && (selected->capabilities() & TargetInterface::CanEraseRange));
}

QMenu* TargetWindow::targetMenu() const { return menu; }

// Adds one checkable item for a target. The counter doubles as the target's position in
// connectTargets: both start at zero in rebuildTargetMenu() and grow together here, so index and
// list entry match.
void TargetWindow::addConnectItem(QMenu* into, TargetInterface* target, const QString& text, const QKeySequence& keys,
                                  int& counter)
{
    QAction* a = into->addAction(text);
    a->setShortcut(keys);
    a->setCheckable(true);
    a->setChecked(target->isConnected());
    a->setData(counter);
    // The lambda needs the value of this moment; the counter is a reference that keeps growing.
    const int index = counter;
    connect(a, &QAction::triggered, this, [this, index] { connectTargetInterfaceByIndex(index); });
    connectTargets.append(target);
    ++counter;
}

// Makes a submenu for a folder and calls itself for folders inside it. Passing the counter by
// reference keeps the numbering continuous across all levels, which
// connectTargetInterfaceByIndex() relies on. The submenu is a child of the menu it goes into, so
// deleting the outermost one takes the nested ones with it.
void TargetWindow::addFolderConnectItems(ObjectTreeItem* folder, QMenu* into, int& counter)
{
    auto* sub = new VarnelPopupMenu(into);
    sub->setTitle(folder->text(0));
    for (int i = 0; i < folder->childCount(); ++i) {
        auto* item = static_cast<ObjectTreeItem*>(folder->child(i));
        QObject* o = item->object();
        if (auto* t = qobject_cast<TargetInterface*>(o))
            addConnectItem(sub, t, tr("Connect %1").arg(t->objectName()), QKeySequence(), counter);
        else if (o && o->inherits("ObjectTreeFolder"))
            addFolderConnectItems(item, sub, counter);
    }
    into->addMenu(sub);
}

void TargetWindow::targetMenuAboutToShow()
{
    targetSelectionChanged();
    rebuildTargetMenu();
}

// Works in four steps: set aside the entries of others, remove the own items of the last build,
// add new ones from the tree, and put the others back at the end. ownItems records what this
// function added and is the only thing that tells the two kinds apart.
void TargetWindow::rebuildTargetMenu()
{
    if (!menu)
        return;
    // What others put into the menu (the layout file's entries, the product's) follows the window's
    // own part and outlives its rebuilds.
    QList<QAction*> others;
    for (QAction* a : menu->actions())
        if (!ownItems.contains(a))
            others << a;
    for (const QPointer<QAction>& a : std::as_const(ownItems)) {
        if (!a)
            continue;
        // Removing an action from a menu does not delete it; ownership is settled just below by
        // the parent. Connect items and separators were created by the menu and are its children,
        // while shared actions have another parent and survive.
        menu->removeAction(a);
        // The submenus and items of the last showing go; the main window's actions stay its own.
        if (QMenu* sub = a->menu(); sub && sub->parent() == menu)
            sub->deleteLater();
        else if (a->parent() == menu)
            delete a.data();
    }
    ownItems.clear();
    for (QAction* a : std::as_const(others))
        menu->removeAction(a);
    connectTargets.clear();
    int counter = 0;
    bool added = false;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        auto* item = static_cast<ObjectTreeItem*>(tree->topLevelItem(i));
        QObject* o = item->object();
        if (auto* t = qobject_cast<TargetInterface*>(o)) {
            // The first nine numbers get a digit as mnemonic and as shortcut. Targets inside
            // folders use up numbers too: after a folder with two targets the counter is 2, so the
            // next top-level target becomes "&3 Connect ..." with "Ctrl+T, 3".
            if (counter < 9)
                addConnectItem(menu, t, tr("&%1 Connect %2").arg(counter + 1).arg(t->objectName()),
                               QKeySequence(QStringLiteral("Ctrl+T, %1").arg(counter + 1)), counter);
            else
                addConnectItem(menu, t, tr("Connect %1").arg(t->objectName()), QKeySequence(), counter);
            added = true;
        } else if (o && o->inherits("ObjectTreeFolder")) {
            addFolderConnectItems(item, menu, counter);
            added = true;
        }
    }
    if (added)
        menu->addSeparator();
    menu->addAction(action("TargetDisconnectConnected"));
    menu->addAction(action("TargetReconnectConnected"));
    menu->addSeparator();
    menu->addAction(action("TargetResetConnected"));
    menu->addSeparator();
    // These two actions are made elsewhere and looked up by name among the main window's direct
    // children. One that is not there is simply left out.
    if (mainWindow)
        for (const char* name : {"TargetShowLog", "ShowTargetsWindow"})
            if (auto* a = mainWindow->findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly))
                menu->addAction(a);
    // Taken before the others are added back. One line later their entries would count as the
    // window's own and be removed at the next rebuild.
    for (QAction* a : menu->actions())
        ownItems << a;
    menu->addActions(others);
}

void TargetWindow::connectTargetInterfaceByIndex(int index)
{
    // Guards an index from a menu item against a list that has since been rebuilt, and an entry
    // that has become null.
    if (index < 0 || index >= connectTargets.size() || !connectTargets[index])
        return;
    host->connectTargetInterface(connectTargets[index], true);
    targetSelectionChanged();
}

// Builds three cases: a target gets the connection, erase and file commands, no object gets the
// commands that create or restore, and a folder gets nothing from here.
void TargetWindow::addContextMenuItems(QMenu* into, QObject* object)
{
    if (auto* t = qobject_cast<TargetInterface*>(object)) {
        into->addAction(action("TargetConnectSelected"));
        into->addAction(action("TargetDisconnectSelected"));
        into->addAction(action("TargetReconnectSelected"));
        into->addSeparator();
        into->addAction(action("TargetResetSelected"));
        into->addSeparator();
        into->addAction(action("EraseAllConnected"));
        into->addAction(action("EraseMemoryRangeConnected"));
        const auto& rows = KVAXLoadFileFactory::instance().rows();
        if (!rows.empty()) {
            into->addSeparator();
            QMenu* download = into->addMenu(tr("&Download File"));
            QMenu* verify = into->addMenu(tr("&Verify File"));
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const QString description = QString::fromStdString(rows[i].displayName);
                // The lambdas keep the row number and not a reference to the row; askLoadFile()
                // checks it against the table again when the command runs.
                const int index = static_cast<int>(i);
                download->addAction(tr("Download ") + description + tr(" File"), this,
                                    [this, index] { downloadLoadFile(index); });
                verify->addAction(tr("Verify ") + description + tr(" File"), this,
                                  [this, index] { verifyLoadFile(index); });
            }
            download->setEnabled(t->isConnected());
            verify->setEnabled(t->isConnected());
        }
    }
    if (!object) {
        if (!into->actions().isEmpty())
            into->addSeparator();
        const auto& entries = MSP430TargetInterfaceFactory::instance()->entries();
        if (!entries.empty()) {
            QMenu* sub = into->addMenu(tr("&New Target Interface"));
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const int index = static_cast<int>(i);
                sub->addAction(QString::fromLatin1(entries[i].displayName), this, [this, index] { newTarget(index); });
            }
        }
        into->addAction(tr("New &Folder"), this, &TargetWindow::newFolder);
        // Restoring is offered only when the file with the defaults exists.
        if (QFileInfo::exists(defaultTargetDefinitionFilePath(host))) {
            into->addSeparator();
            into->addAction(tr("Re&store Default Targets"), this, &TargetWindow::restoreDefaultTargets);
        }
    }
}

// Returns an empty string for an index out of range, for no connected target and when the user
// cancels, so callers test one value. The type key is written only once the first two checks have
// passed.
QString TargetWindow::askLoadFile(int index, const char* what, QString* typeKey)
{
    const auto& rows = KVAXLoadFileFactory::instance().rows();
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size() || !connectedTarget(host->targetInterface()))
        return QString();
    *typeKey = QString::fromStdString(rows[index].key);
    // Lists the pattern as given and in upper case, for file systems that tell the two apart. A
    // key "Hex" with the filter "*.hex" would give "Hex (*.hex *.HEX)".
    const QString filter = *typeKey + QStringLiteral(" (") + QString::fromStdString(rows[index].filter) +
                           QStringLiteral(" ") + QString::fromStdString(rows[index].filter).toUpper() +
                           QStringLiteral(")");
    return QFileDialog::getOpenFileName(this, tr("Select ") + *typeKey + tr(what), QString(), filter);
}

void TargetWindow::downloadLoadFile(int index)
{
    QString key;
    const QString file = askLoadFile(index, " file to download", &key);
    if (file.isEmpty())
        return;
    TargetInterface* target = host->targetInterface();
    // The file first: a load address the user does not give leaves the target running as it was.
    std::unique_ptr<LoadFileInterface> loadFile = host->loadFile(file, key);
    if (!loadFile)
        return;
    // The order matters: reset the target, write the program, then let it run. An exception from
    // the download skips go(), so a partly written program is not started from here.
    target->reset(true);
    host->download(target, loadFile.get(), file);
    target->go();
}

void TargetWindow::verifyLoadFile(int index)
{
    QString key;
    const QString file = askLoadFile(index, " file to verify", &key);
    if (file.isEmpty())
        return;
    std::unique_ptr<LoadFileInterface> loadFile = host->loadFile(file, key);
    if (loadFile)
        host->verify(host->targetInterface(), loadFile.get(), file, true);
}

void TargetWindow::newTarget(int index)
{
    const auto& entries = MSP430TargetInterfaceFactory::instance()->entries();
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size())
        return;
    // Created without a parent, so it belongs to this function until the tree accepts it. When
    // addObject() returns false it is deleted here.
    QObject* o = createTargetTreeObject(QByteArray(entries[index].className), nullptr);
    if (o && !tree->addObject(o))
        delete o;
}

void TargetWindow::newFolder()
{
    auto* folder = new ObjectTreeFolder(nullptr);
    folder->setObjectName(tr("New Folder"));
    if (!tree->addObject(folder))
        delete folder;
}

void TargetWindow::restoreDefaultTargets()
{
    if (showMessageBox(this, QMessageBox::Warning, QString::fromLatin1(kCaption),
                       tr("Are you sure you want to overwrite the existing targets with the default set of "
                          "targets?"),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
        return;
    // Drops the selection before load() replaces the objects it refers to.
    tree->clearSelection();
    load(defaultTargetDefinitionFilePath(host));
    // Passes false because load() has just marked the tree unmodified; with true the save would
    // return at once and the user's file would keep the old targets.
    save(targetDefinitionFilePath(host), false);
}

// ---- erasing

void eraseAllMemory(QWidget* parent, TargetInterface* target, TargetWindowHost* host)
{
    if (!target)
        return;
    // "Target/Confirm Erase All" off: the user chose to erase without the question.
    EnvironmentSettings* settings = EnvironmentSettings::instance();
    EnvironmentPropertyValue* confirm = settings ? settings->targetConfirmEraseAll() : nullptr;
    // With the option off, the first half is true and the message box is never opened. If the
    // settings or the option are missing, the question is asked.
    if ((confirm && !confirm->boolValue()) ||
        showMessageBox(parent, QMessageBox::Warning, QString::fromLatin1(kCaption),
                       QObject::tr("Are you sure you want to erase all non-volatile memory?"),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes) {
        // endOperation() must follow each beginOperation(), so it is passed as the end and runs
        // even if the erase throws. A target without a memory interface just opens and closes the
        // operation.
        target->beginOperation();
        thenEnd(
            [target] {
                if (TargetMemoryInterface* m = target->memory())
                    m->eraseAll();
            },
            [target] { target->endOperation(); });
    }
    host->invalidateMemoryWindows();
    host->invalidateLoadDependencyChecking();
}

void eraseMemoryRange(QWidget* parent, TargetInterface* target, TargetWindowHost* host)
{
    if (!target)
        return;
    // Both dialogs and the checks come before the target is touched, so cancelling either one or
    // typing a bad value leaves it as it was.
    bool ok = false;
    const QString startText = QInputDialog::getText(parent, QObject::tr("Specify Range Start Address"),
                                                    QObject::tr("Enter start address:"), QLineEdit::Normal,
                                                    QString(), &ok);
    if (!ok)
        return;
    const QString lengthText = QInputDialog::getText(parent, QObject::tr("Specify Range Length"),
                                                     QObject::tr("Enter length of range in bytes:"),
                                                     QLineEdit::Normal, QString(), &ok);
    if (!ok)
        return;
    // A typo must not erase from address 0.
    uint32_t start = 0, length = 0;
    // Collects the first problem found, in the order start, length, zero length, so that a single
    // message box serves the three cases.
    QString refusal;
    if (!parseCNumber(startText, &start))
        refusal = QObject::tr("The start address '%1' is not a number.").arg(startText.trimmed());
    else if (!parseCNumber(lengthText, &length))
        refusal = QObject::tr("The length '%1' is not a number.").arg(lengthText.trimmed());
    else if (length == 0)
        refusal = QObject::tr("The length of the range must not be 0.");
    if (!refusal.isEmpty()) {
        showMessageBox(parent, QMessageBox::Warning, QString::fromLatin1(kCaption), refusal, QMessageBox::Ok);
        return;
    }
    target->beginOperation();
    // Two nested pairs: endErase() runs first and endOperation() after it, also when erase()
    // throws. Without a memory interface the inner pair is skipped, but the return leaves only the
    // lambda, so the operation is still ended.
    thenEnd(
        [&] {
            TargetMemoryInterface* m = target->memory();
            if (!m)
                return;
            m->beginErase();
            thenEnd(
                [&] {
                    // Receive the range that erase() reports back; this function does not use
                    // them.
                    uint32_t erasedStart = 0, erasedLength = 0;
                    m->erase(start, length, &erasedStart, &erasedLength);
                },
                [m] { m->endErase(); });
        },
        [target] { target->endOperation(); });
    // The contents shown in memory windows and the record of what is loaded no longer match the
    // target after an erase, so the host is told to drop both.
    host->invalidateMemoryWindows();
    host->invalidateLoadDependencyChecking();
}
