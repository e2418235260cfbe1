/*
 * Connects the project windows to the main window by registering one object as four process-wide
 * services. Most requests are forwarded straight to the main window, while property sets go to the
 * Properties window, looked up by name at each call because it may be absent. The state kept here
 * is the lists this object must delete and the name of a set to show again. A list is deleted only
 * after the Properties window has been given another or told to drop the set.
 */
#include "ide/app/projecthost.h"

#include "core/qt/path.h"
#include "core/qt/property.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/debugsession.h"
#include "ide/app/mainhosts.h"
#include "ide/app/varnelwindow.h"
#include "ide/buildui/buildpropertiesdialog.h"
#include "ide/debugui/debugwindowhost.h"
#include "ide/debugui/memorywindow.h"
#include "ide/debugui/watchwindow.h"
#include "ide/frame/panes/propertieswindow.h"
#include "ide/scc/scshowstatuswindow.h"
#include "objformat/services/object_symbols.h"

MainProjectHost::MainProjectHost(VarnelWindow* window) : main(window)
{
    setProjectUiHost(this);
    setPropertiesPane(this);
    setDebugWindows(this);
    setBuildInformation(this);
}

// Clears only the registrations that still point here, so a host installed later keeps its place.
// Each set leaves the Properties window before its list is deleted, or the window would be left
// with a dangling pointer.
MainProjectHost::~MainProjectHost()
{
    if (projectUiHost() == this)
        setProjectUiHost(nullptr);
    if (propertiesPane() == this)
        setPropertiesPane(nullptr);
    if (debugWindows() == this)
        setDebugWindows(nullptr);
    if (buildInformation() == this)
        setBuildInformation(nullptr);
    PropertiesWindow* pane = properties();
    for (auto it = ownedLists.cbegin(); it != ownedLists.cend(); ++it) {
        if (pane)
            pane->removePropertySet(it.key());
        delete it.value();
    }
}

// ---- ProjectUiHost

QString MainProjectHost::buildConfiguration() const { return main->buildConfiguration(); }

bool MainProjectHost::holdsBuildCommands() const { return main->debugSession().isBusy(); }

void MainProjectHost::refreshDebugState() { main->refreshDebugState(); }

void MainProjectHost::updateDebugActions() { main->updateDebugActions(); }

void MainProjectHost::updateSourceControlActions() { main->updateSCActions(); }

void MainProjectHost::invalidateSourceControlStatus()
{
    if (auto* status = qobject_cast<SCShowStatusWindow*>(GuiRegistry::find(QStringLiteral("SCStatusWindow"))))
        status->invalidate();
}

FileType* MainProjectHost::fileType(const QString& path) { return main->fileTypeFor(path); }

std::unique_ptr<ObjectFileInterface> MainProjectHost::objectFileInterface(const QString& path)
{
    return makeObjectFileInterface(FilePath(path));
}

bool MainProjectHost::editFile(const QString& path, bool addToRecentFiles)
{
    // The outcome is found by looking for the editor afterwards: true means that the path has an
    // editor now, even if it was open before.
    main->editFile(Path(path), addToRecentFiles);
    return main->findEditor(Path(path)) != nullptr;
}

void MainProjectHost::runFile(const QString& path) { main->runFile(Path(path)); }

void MainProjectHost::showURL(const QString& address) { main->showURL(address); }

void MainProjectHost::addFavorite(const QString& title, const QString& path) { main->addFavorite(title, path); }

void MainProjectHost::buildActiveProject() { main->buildActiveProject(); }

bool MainProjectHost::saveSolution() { return main->saveSolution(); }

bool MainProjectHost::canExit(const QString& verb) { return main->canExit(verb); }

void MainProjectHost::setCurrentProject(const QString& solutionFile) { main->setCurrentProject(solutionFile); }

bool MainProjectHost::loadSolution(const QString& path) { return main->loadSolution(path); }

void MainProjectHost::viewPackages() { main->viewPackages(); }

// ---- PropertiesPane

PropertiesWindow* MainProjectHost::properties() const
{
    return qobject_cast<PropertiesWindow*>(GuiRegistry::find(QStringLiteral("PropertiesWindow")));
}

// Passing the list already kept under the name changes nothing, as the comparison below prevents
// it from being deleted while in use. A null list drops the entry and deletes what it held.
void MainProjectHost::own(const QString& name, PropertyValueList* list)
{
    PropertyValueList* old = ownedLists.value(name);
    if (list)
        ownedLists.insert(name, list);
    else
        ownedLists.remove(name);
    if (old != list)
        delete old;
}

void MainProjectHost::addPropertySet(const QString& name, QObject* owner, const QString& title, PropertyValueList* list,
                                     bool showNow, bool ownsList, PropertyOperations* operations)
{
    PropertiesWindow* pane = properties();
    // With no window to hold the set, a list handed over with ownership is deleted at once; a list
    // without it stays the caller's.
    if (!pane) {
        own(name, nullptr);
        if (ownsList)
            delete list;
        return;
    }
    // Remembered even when the set is not shown now, so that a later move of the focus into the
    // owner can bring it up.
    if (PropertySetFollower* follower = PropertySetFollower::instance())
        follower->remember(name, owner);
    // A set that was shown when its window took it away (the explorer between two solutions) is
    // shown again when the window brings it back.
    const bool again = reshow == name;
    if (again)
        reshow.clear();
    // Any of three reasons shows the set: the caller asks, it was on show when it was removed, or
    // its owner holds the focus.
    pane->addPropertySet(name, owner, title, list, showNow || again || holdsFocus(owner), operations);
    // The window now holds the new list, so the one it replaced may go.
    own(name, ownsList ? list : nullptr);
}

// Unlike addPropertySet, this always takes ownership of the list, so the caller must not delete it
// or pass one that it keeps elsewhere.
void MainProjectHost::updatePropertySet(const QString& name, PropertyValueList* list, PropertyOperations* operations)
{
    PropertiesWindow* pane = properties();
    if (!pane) {
        own(name, nullptr);
        delete list;
        return;
    }
    pane->updatePropertySet(name, list, operations);
    own(name, list);
}

void MainProjectHost::removePropertySet(const QString& name)
{
    if (PropertiesWindow* pane = properties()) {
        // The current set has to be read before the removal. Only one name is remembered, so
        // removing another set while it is shown replaces it; removing a hidden set leaves it
        // alone.
        if (pane->currentSet() == name)
            reshow = name;
        pane->removePropertySet(name);
    }
    own(name, nullptr);
}

void MainProjectHost::showPropertySet(const QString& name)
{
    if (PropertiesWindow* pane = properties())
        pane->showPropertySet(name);
}

QWidget* MainProjectHost::window() { return properties(); }

// ---- DebugWindows

void MainProjectHost::addWatch(const QString& name, const QString& expression)
{
    WatchWindow* watch = WatchWindow::currentWatchWindow();
    // Without a current Watch window the request is dropped.
    if (!watch)
        return;
    watch->addWatch(name, expression);
    main->showWindow(watch, true);
}

void MainProjectHost::showMemory(quint32 address, quint32 size)
{
    // As every "Locate Memory" does: the texts go into the window, which reads them when it can.
    MemoryLocateTarget* target = currentMemoryWindow();
    if (!target)
        target = qobject_cast<MemoryWindow*>(GuiRegistry::find(QStringLiteral("Memory1Window")));
    if (!target)
        return;
    // The address is written in hexadecimal and the size in decimal: 0x2A0 and 16 become "0x2a0"
    // and "16".
    target->locateExpression(QStringLiteral("0x") + QString::number(address, 16), QString::number(size));
    main->showWindow(target->memoryWindow(), true);
}

// ---- BuildInformation

void MainProjectHost::show(QWidget* parent, ProjectElement* node, const QString& configuration)
{
    // A null parent falls back to the main window.
    BuildInformationDialogs().show(parent ? parent : main, node, configuration);
}
