/*
 * Connects the debug windows, find, target and symbol features and property sets to the main
 * window, by forwarding calls to it or by looking up a tool window and doing nothing when there is
 * none. MainDebugHost and MainObjectPropertyPane install themselves globally when built and
 * withdraw when destroyed. MainObjectPropertyPane tells PropertySetFollower who owns each set, and
 * the follower turns the Properties window to that set when focus enters its owner.
 * SearchResultsLog gives its callers group numbers in place of pointers to log items.
 */
#include "ide/app/mainhosts.h"

#include <QApplication>

#include <algorithm>

#include "buildsystem/buildsystem.h"
#include "buildsystem/diagnostics.h"
#include "buildsystem/standardbuildsystem.h"
#include "core/qt/macroexpander.h"
#include "core/qt/property.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/appoption.h"
#include "ide/app/debugsession.h"
#include "ide/app/varnelwindow.h"
#include "ide/buildui/buildlog.h"
#include "ide/debugui/breakpointwindow.h"
#include "ide/debugui/memorywindow.h"
#include "ide/debugui/watchwindow.h"
#include "ide/frame/outputwindow.h"
#include "ide/frame/panes/propertieswindow.h"
#include "ide/options/propertylistitems.h"
#include "ide/projectui/projectuihost.h"
#include "objformat/loadfile/loadfile.h"
#include "project/projectsystem.h"

namespace {

PropertiesWindow* propertiesWindow()
{
    return qobject_cast<PropertiesWindow*>(GuiRegistry::find(QStringLiteral("PropertiesWindow")));
}

bool within(QObject* owner, QWidget* focus)
{
    auto* widget = qobject_cast<QWidget*>(owner);
    // isAncestorOf is false for the widget itself, hence the separate comparison. A null owner, or
    // one that is not a widget, never holds the focus.
    return widget && focus && (focus == widget || widget->isAncestorOf(focus));
}

// Returns a reference to the pointer so that the constructor and destructor can assign through it.
PropertySetFollower*& theFollower()
{
    static PropertySetFollower* follower = nullptr;
    return follower;
}

}  // namespace

bool holdsFocus(QObject* owner) { return within(owner, QApplication::focusWidget()); }

PropertySetFollower::PropertySetFollower(QObject* parent) : QObject(parent)
{
    theFollower() = this;
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });
}

PropertySetFollower::~PropertySetFollower()
{
    // A follower built later has taken the place over and must keep it.
    if (theFollower() == this)
        theFollower() = nullptr;
}

PropertySetFollower* PropertySetFollower::instance() { return theFollower(); }

void PropertySetFollower::remember(const QString& set, QObject* owner) { owners.insert(set, owner); }

void PropertySetFollower::focusChanged(QWidget* now)
{
    PropertiesWindow* pane = propertiesWindow();
    // Focus moving into the Properties window must not change the set, or clicking a property to
    // edit it could swap the list under the user. The new widget is null when the application
    // loses the focus; the set on show then stays.
    if (!pane || !now || within(pane, now))
        return;
    // The first owner around the focus whose set the pane still has wins. Owners are not forgotten
    // when a set is removed, so hasPropertySet has to filter them out.
    for (auto it = owners.cbegin(); it != owners.cend(); ++it)
        if (within(it.value(), now) && pane->hasPropertySet(it.key())) {
            // Showing the current set again is skipped, but the search still ends here.
            if (pane->currentSet() != it.key())
                pane->showPropertySet(it.key());
            return;
        }
}

MainDebugHost::MainDebugHost(VarnelWindow* window) : DebugWindowHost(window), window(window)
{
    // The session's and the window's notifications are passed on through this host, so that debug
    // windows need to know only DebugWindowHost. The host is the receiver of every connection,
    // which therefore ends with it.
    const DebugSession* session = &window->debugSession();
    connect(session, &DebugSession::stateChanged, this, &DebugWindowHost::debugStateChanged);
    connect(session, &DebugSession::stopLocated, this, &DebugWindowHost::stopLocated);
    connect(session, &DebugSession::frameChanged, this, &DebugWindowHost::callFrameChanged);
    connect(window, &VarnelWindow::startingDebugger, this, &DebugWindowHost::startingDebugger);
    connect(window, &VarnelWindow::stoppingDebugger, this, &DebugWindowHost::stoppingDebugger);
    connect(window, &VarnelWindow::invalidateDisplayWindows, this, &DebugWindowHost::invalidateDisplayWindows);
    connect(window, &VarnelWindow::invalidateMemoryWindows, this, &DebugWindowHost::invalidateMemoryWindows);
    connect(window, &VarnelWindow::fileLinesChanged, this, &DebugWindowHost::fileLinesChanged);
    // Installed last, when the connections above are in place.
    setDebugWindowHost(this);
}

MainDebugHost::~MainDebugHost()
{
    if (debugWindowHost() == this)
        setDebugWindowHost(nullptr);
}

ActivityState MainDebugHost::debugState() { return window->debugSession().state(); }

SymbolicDebuggerInterface* MainDebugHost::debugger() { return window->debugger(); }

DebugFrame* MainDebugHost::currentFrame() { return window->currentFrame(); }

int MainDebugHost::selectedFrameIndex() { return window->selectedFrameIndex(); }

void MainDebugHost::selectCallFrame(int index) { window->selectCallFrame(index); }

TargetInterface* MainDebugHost::targetInterface() { return window->targetInterface(); }

bool MainDebugHost::isTargetConnected() { return window->isTargetConnected(); }

int MainDebugHost::debugMode() { return window->debugMode(); }

void MainDebugHost::updateDebugState() { window->updateDebugState(); }

void MainDebugHost::updateEditor() { window->updateEditor(); }

void MainDebugHost::locateEditor(DebugFrame* frame) { window->locateEditor(frame); }

ProjectElement* MainDebugHost::activeProjectElement() { return window->activeProjectElement(); }

void MainDebugHost::locateTextEditor(const QString& file, int column, int line)
{
    // The order changes here: this host takes the column before the line, the window takes the
    // line first.
    window->locateTextEditor(file, line, column);
}

void MainDebugHost::addPropertySet(const QString& name, QWidget* owner, const QString& title, PropertyValueList* list,
                                   bool show)
{
    PropertiesPane* pane = propertiesPane();
    // The caller hands over the list, so without a pane to take it the list is deleted here.
    if (!pane) {
        delete list;
        return;
    }
    // The Properties window deletes a temporary list itself; any other the pane keeps and deletes.
    pane->addPropertySet(name, owner, title, list, show, list && !list->isTemporary(), nullptr);
}

void MainDebugHost::showPropertySet(const QString& name)
{
    if (PropertiesPane* pane = propertiesPane()) {
        pane->showPropertySet(name);
        window->focusWindow(pane->window());
    }
}

SearchResultsLog::SearchResultsLog(BuildLog* log) : QObject(log), log(log) {}

int SearchResultsLog::beginGroup(const QString& text, int flags)
{
    // The number returned is the item's index in groups: the third group begun gets 2. Entries are
    // not erased one by one, which keeps earlier numbers valid.
    groups.push_back(log->beginGroup(text, flags));
    return int(groups.size()) - 1;
}

void SearchResultsLog::endGroup() { log->endGroup(); }

void SearchResultsLog::cancelGroup()
{
    // The item is looked up before the log cancels it, while currentGroup still names it. Its
    // entry is set to null instead of being erased, so the other groups keep their numbers and
    // setPixmap ignores this one. The search runs from the end because the current group is
    // usually a recent one.
    if (BuildLogItem* gone = log->currentGroup()) {
        const auto it = std::find(groups.rbegin(), groups.rend(), gone);
        if (it != groups.rend())
            *it = nullptr;
    }
    log->cancelGroup();
}

void SearchResultsLog::addResult(const DiagnosticData& result, int flags) { log->addResult(result, flags); }
void SearchResultsLog::addSuccess(const QString& text, int flags) { log->addSuccess(text, flags); }
void SearchResultsLog::addError(const QString& text, int flags) { log->addError(text, flags); }

void SearchResultsLog::setPixmap(int group, const QPixmap& pixmap)
{
    if (group < 0 || group >= int(groups.size()) || !groups[group])
        return;
    // The file's group was opened just before its first result: it is near the end when it lives.
    const std::vector<BuildLogItem*>& live = log->items();
    // The log may have dropped the item meanwhile. Only the pointer is compared, so the item is
    // not touched unless the log still lists it.
    if (std::find(live.rbegin(), live.rend(), groups[group]) != live.rend())
        log->setPixmap(groups[group], pixmap);
}

void SearchResultsLog::scrollToTop() { log->scrollToTop(); }

void SearchResultsLog::clear()
{
    // Numbering starts again at 0, so group numbers handed out before this must not be used
    // afterwards.
    groups.clear();
    log->clear();
}

FindHost::ResultsLog MainFindHost::makeResultsLog(QWidget* parent)
{
    auto* log = new BuildLog(parent, "search-results-log");
    // The results object is a child of the log, so deleting the log deletes both.
    return {log, new SearchResultsLog(log)};
}

void MainFindHost::showOutputPane(const QString& title)
{
    if (auto* output = qobject_cast<OutputWindow*>(GuiRegistry::find(QStringLiteral("OutputWindow")))) {
        output->showPane(title);
        window->showToolWindow(output, true);
    }
}

ProjectElement* MainFindHost::solution()
{
    ProjectSystem* projects = ProjectSystem::instance();
    return projects ? projects->root() : nullptr;
}

ProjectElement* MainFindHost::activeProject() { return window->activeProjectElement(); }

TargetInterface* MainTargetHost::targetInterface() { return window->targetInterface(); }

void MainTargetHost::connectTargetInterface(TargetInterface* target, bool ask)
{
    window->connectTargetInterface(target, ask);
}

std::unique_ptr<LoadFileInterface> MainTargetHost::loadFile(const QString& path, const QString& typeKey)
{
    return window->targetLoadFile(path, typeKey);
}

void MainTargetHost::download(TargetInterface* target, LoadFileInterface* file, const QString& fileName)
{
    // Messages of an earlier download go before the log is brought to the front.
    if (auto* log = qobject_cast<BuildLog*>(window->targetLog()))
        log->clear();
    if (option(OptionId::showTargetLogOnLoad)->boolValue())
        window->showTargetLog();
    // The target holds another program from now on, or part of one.
    window->invalidateLoadDependencyChecking();
    // A download that fails may already have written part of the program, so the memory windows
    // are invalidated on both paths. The exception then goes on to the caller.
    try {
        window->downloadProgram(target, file, fileName);
    } catch (...) {
        Q_EMIT window->invalidateMemoryWindows();
        throw;
    }
    Q_EMIT window->invalidateMemoryWindows();
}

bool MainTargetHost::verify(TargetInterface* target, LoadFileInterface* file, const QString& fileName, bool show)
{
    return window->verifyProgram(target, file, fileName, show);
}

void MainTargetHost::invalidateMemoryWindows() { Q_EMIT window->invalidateMemoryWindows(); }

QString MainTargetHost::expandPath(const QString& path)
{
    return MacroExpander::expand(macroExpander.globalMacros(true), path);
}

QString MainSymbolsHost::activeProjectType()
{
    ProjectElement* project = window->activeProjectElement();
    return project ? ProjectSystem::projectType(project) : QString();
}

QString MainSymbolsHost::activeProjectOutputFile()
{
    ProjectElement* project = window->activeProjectElement();
    BuildSystem* builds = BuildSystem::instance();
    // Without an active project or a build system the answer is an empty string.
    return project && builds ? builds->outputFile(project, window->buildConfiguration(), true) : QString();
}

void MainSymbolsHost::navigateTo(const QString& file, int line, int column) { window->locateTextEditor(file, line, column); }

void MainSymbolsHost::addWatch(const QString& file, int line, const QString& expression)
{
    // With no current watch window the expression is dropped.
    if (WatchWindow* watch = WatchWindow::currentWatchWindow())
        watch->addWatchAt(file, line, expression);
}

void MainSymbolsHost::setExpressionBreakpoint(const QString& file, int line, const QString& expression)
{
    if (BreakpointWindow* breakpoints = BreakpointWindow::instance())
        breakpoints->setBreakpoint(Path(file), line, expression);
}

void MainSymbolsHost::locateMemory(unsigned address, unsigned size)
{
    MemoryLocateTarget* target = currentMemoryWindow();
    auto* memory = target ? qobject_cast<MemoryWindow*>(target->memoryWindow()) : nullptr;
    if (!memory)
        return;
    // A size of 0 asks for the size the memory window already has. Base 0 lets its text be decimal
    // or hexadecimal: "0x40" gives 64 and "32" gives 32. Text that does not parse, or that gives
    // 0, falls back to 16.
    if (size == 0) {
        bool ok = false;
        const unsigned shown = memory->sizeText().trimmed().toUInt(&ok, 0);
        size = ok && shown ? shown : 16;
    }
    memory->setAddressAndSize(address, size);
    window->showWindow(memory, true);
}

void MainSymbolsHost::locateDisassembly(unsigned address) { window->locateDisassembly(address); }

bool MainRegisterMapSource::memoryMapFile(QString* path)
{
    ProjectElement* project = window->activeProjectElement();
    StandardBuildSystem* builds = StandardBuildSystem::instance();
    // The order matters: path is dereferenced only once there is a project and a build system, and
    // is left alone otherwise.
    return project && builds && builds->needsMemoryMap(project, window->buildConfiguration(), *path);
}

void MainTargetHost::invalidateLoadDependencyChecking() { window->invalidateLoadDependencyChecking(); }

MainObjectPropertyPane::MainObjectPropertyPane(VarnelWindow* window) : ObjectPropertyPane(window), window(window)
{
    setObjectPropertyPane(this);
}

MainObjectPropertyPane::~MainObjectPropertyPane()
{
    if (objectPropertyPane() == this)
        setObjectPropertyPane(nullptr);
}

void MainObjectPropertyPane::addPropertySet(const QString& name, QWidget* owner, const QString& title,
                                            PropertyValueList* list, bool show)
{
    // Remembered before the pane is looked up, so the owner is known even while there is no
    // Properties window.
    if (PropertySetFollower* follower = PropertySetFollower::instance())
        follower->remember(name, owner);
    // The follower acts only when the focus changes. A set added while its owner already has the
    // focus would be missed, so holdsFocus shows it at once.
    if (PropertiesWindow* pane = propertiesWindow())
        pane->addPropertySet(name, this, title, list, show || holdsFocus(owner));
}

void MainObjectPropertyPane::removePropertySet(const QString& name)
{
    if (PropertiesWindow* pane = propertiesWindow())
        pane->removePropertySet(name);
}

void MainObjectPropertyPane::redrawPropertySet(const QString& name)
{
    // A set that is not on show needs no redraw.
    if (PropertiesWindow* pane = propertiesWindow(); pane && pane->currentSet() == name)
        pane->redrawProperties();
}

void MainObjectPropertyPane::showPropertySet(const QString& name)
{
    if (PropertiesWindow* pane = propertiesWindow()) {
        // The set is chosen before the focus moves. The follower ignores focus inside the
        // Properties window, so the choice stands.
        pane->showPropertySet(name);
        window->focusWindow(pane);
    }
}

void MainObjectPropertyPane::valueChanged(PropertyListViewItem* row)
{
    // The name is overloaded: this method takes the list row, while the signal carries the row's
    // property value. Rows without a value emit nothing.
    if (row && row->propertyValue())
        Q_EMIT valueChanged(row->propertyValue());
}
