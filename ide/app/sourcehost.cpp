/*
 * Answers the source editors' questions by passing each one to the main window, the debugger, the
 * script system or a tool window. Targets other than the main window are looked up anew on each
 * call and tested for null, so a missing one turns a command into a no-op and a query into false,
 * -1, null or an empty list. The main window pointer is kept for the object's whole life and used
 * untested. In the other direction, a signal from the breakpoint window makes the open editors
 * drop their cached markers.
 */
#include "ide/app/sourcehost.h"

#include "debugger/symbolicdebugger.h"
#include "ide/actions/guiregistry.h"
#include "ide/projectui/projectwindow.h"
#include "ide/app/debugsession.h"
#include "ide/app/varnelwindow.h"
#include "ide/debugui/breakpointwindow.h"
#include "ide/debugui/debugwindowhost.h"
#include "ide/debugui/memorywindow.h"
#include "ide/debugui/watchwindow.h"
#include "ide/editors/navigator/sourcebrowserwindow.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/frame/panes/bookmarkswindow.h"
#include "ide/help/helpview.h"
#include "project/projectsystem.h"
#include "script/scriptsystem.h"

namespace {

// Null both when nothing has that name and when the object found is not a T, so callers need just
// one test.
template <class T>
T* registered(const char* name)
{
    return qobject_cast<T*>(GuiRegistry::find(QString::fromLatin1(name)));
}

// Takes the common base of variables and methods, so one copy serves both. Other fields of the
// symbol keep what the caller put there.
void fill(const SourceBrowserObject& entry, SourceEditorHost::Symbol& symbol)
{
    symbol.definitionFile = entry.definitionFile;
    symbol.definitionLine = entry.definitionLine;
    symbol.declarationFile = entry.declarationFile;
    symbol.declarationLine = entry.declarationLine;
}

}  // namespace

SourceHost::SourceHost(VarnelWindow* window) : QObject(window), window(window)
{
    // The window announces a line's change before it makes it: dropping every cached marker lets
    // the repaint that follows ask again.
    if (BreakpointWindow* breakpoints = BreakpointWindow::instance())
        connect(breakpoints, &BreakpointWindow::sourceBreakpointStateChanged, this, &SourceHost::breakpointStateChanged);
    setSourceEditorHost(this);
}

SourceHost::~SourceHost()
{
    // Another host may have been installed since; clearing without this test would uninstall that
    // one.
    if (sourceEditorHost() == this)
        setSourceEditorHost(nullptr);
}

void SourceHost::breakpointStateChanged()
{
    // The signal does not say which line changed here, so every open editor is refreshed. update()
    // queues the repaint rather than painting at once; a direct repaint would ask for the state
    // before the change is made and cache the old marker again.
    for (VarnelCodeEdit* editor : window->codeEditors()) {
        editor->clearDebugMarkers();
        editor->update();
    }
}

// ---- the main window

ActivityState SourceHost::debugState() { return window->debugSession().state(); }

void SourceHost::previewText(const QString& text)
{
    window->previewText(text);
    // Focus moves to the help window, so the editor that asked loses the keyboard.
    window->focusWindow(window->helpWindow());
}

void SourceHost::navigateTo(const Path& file, int line, int column)
{
    // The editors count lines from 1, the source history from 0.
    window->navigateTo(file, qMax(0, line - 1), qMax(0, column));
}

void SourceHost::checkOut() { window->checkOut(); }

QList<DiagnosticData> SourceHost::buildDiagnostics() { return window->buildDiagnostics(); }

// Without a script system the text is dropped and the caller is not told.
void SourceHost::runScript(const QString& text, bool processEvents)
{
    if (ScriptSystem* scripts = ScriptSystem::current())
        scripts->run(text, processEvents);
}

// ---- the debugger

bool SourceHost::isCodeLine(int mode, const QString& file, int line, bool* breakpoint)
{
    SymbolicDebuggerInterface* debugger = hostDebugger();
    if (!debugger)
        return false;
    // Two answers come back: the return value says whether the line has code, and this pointer
    // whether a breakpoint is there. A code line without a breakpoint returns true and sets
    // *breakpoint to false.
    DebuggerBreakpoint* found = nullptr;
    if (!debugger->userBreakpointAtLine(SymbolicDebuggerInterface::debugMode(mode), QString(), file, line, &found))
        return false;
    // The flag is optional, and it is written only on success: after a false return it still holds
    // the caller's own value.
    if (breakpoint)
        *breakpoint = found != nullptr;
    return true;
}

int SourceHost::lineAddress(int mode, const QString& file, int line)
{
    SymbolicDebuggerInterface* debugger = hostDebugger();
    // Without a debugger the answer is -1, as 0 could be a real address.
    return debugger ? debugger->addressOfLine(SymbolicDebuggerInterface::debugMode(mode), QString(), file, line) : -1;
}

// ---- the breakpoint, watch, memory and quick-watch windows

int SourceHost::breakpointState(const Path& file, int line, int mode)
{
    BreakpointWindow* breakpoints = BreakpointWindow::instance();
    // -1 means that there is no window to ask, which is distinct from the states 1 to 3 used by
    // setBreakpoint.
    return breakpoints ? breakpoints->breakpointState(file, line, mode) : -1;
}

void SourceHost::setBreakpoint(const Path& file, int line, int mode, int action)
{
    // The editor's actions are the window's states: 1 none (the row goes), 2 enabled, 3 disabled.
    if (BreakpointWindow* breakpoints = BreakpointWindow::instance())
        breakpoints->setBreakpoint(file, line, mode, action);
}

void SourceHost::setExpressionBreakpoint(const Path& file, int line, const QString& expression)
{
    if (BreakpointWindow* breakpoints = BreakpointWindow::instance())
        breakpoints->setBreakpoint(file, line, expression);
}

void SourceHost::addWatch(const QString& file, int line, const QString& expression)
{
    // Goes to the current watch window only; with none, the expression is not kept for later.
    if (WatchWindow* watch = WatchWindow::currentWatchWindow())
        watch->addWatchAt(file, line, expression);
}

void SourceHost::removeWatch(const QString& file, int line, const QString& expression)
{
    if (WatchWindow* watch = WatchWindow::currentWatchWindow())
        watch->removeWatch(file, line, expression);
}

void SourceHost::showWatchWindow()
{
    if (WatchWindow* watch = WatchWindow::currentWatchWindow())
        window->showWindow(watch, true);
}

void SourceHost::locateMemory(const QString& address, const QString& size)
{
    // The current memory window is preferred; the one registered as Memory1Window is the fallback
    // when none is current.
    MemoryLocateTarget* memory = currentMemoryWindow();
    if (!memory)
        memory = registered<MemoryWindow>("Memory1Window");
    if (!memory)
        return;
    memory->locateExpression(address, size);
    window->showWindow(memory->memoryWindow(), true);
}

void SourceHost::quickWatch(QWidget* parent, const QString& file, int line, const QString& expression)
{
    // The dialog is modal and lives on the stack: exec() returns once it is closed, so the
    // editor's call waits until then. A null parent puts it over the main window.
    QuickWatchDialog dialog(parent ? parent : window, file, line);
    dialog.setExpression(expression);
    dialog.exec();
}

// ---- the bookmarks pane

void SourceHost::addBookmark(const Path& file, int line, int column, int number)
{
    if (auto* bookmarks = registered<BookmarksWindow>("BookmarksWindow"))
        bookmarks->addBookmark(file, line, column, number);
}

void SourceHost::removeBookmark(const Path& file, int line)
{
    if (auto* bookmarks = registered<BookmarksWindow>("BookmarksWindow"))
        bookmarks->removeBookmark(file, line);
}

QList<int> SourceHost::bookmarkLines(const Path& file)
{
    auto* bookmarks = registered<BookmarksWindow>("BookmarksWindow");
    // An empty list can mean either no bookmarks in the file or no bookmarks pane.
    return bookmarks ? bookmarks->bookmarkLines(file) : QList<int>();
}

// ---- the source navigator

bool SourceHost::findSymbol(const QString& name, Symbol& symbol)
{
    auto* navigator = registered<SourceBrowserWindow>("SourceNavigator");
    if (!navigator)
        return false;
    const SourceBrowserContainer* root = navigator->container();
    // Variables are searched first, so a variable hides a method of the same name.
    if (const SourceBrowserVariable* variable = root->findVariable(name)) {
        fill(*variable, symbol);
        return true;
    }
    const std::vector<SourceBrowserMethod*>& methods = root->methodsWithName(name);
    if (methods.empty())
        return false;
    // Of several methods sharing the name, the first in the list is taken, without comparing
    // parameters.
    fill(*methods.front(), symbol);
    return true;
}

// ---- the project explorer

ProjectWindow* SourceHost::explorer() const { return registered<ProjectWindow>("ProjectWindow"); }

SourceControlExplorer* SourceHost::projectExplorer()
{
    ProjectWindow* projects = explorer();
    return projects ? projects->sourceControlExplorer() : nullptr;
}

bool SourceHost::isSolutionOpen()
{
    ProjectSystem* projects = ProjectSystem::instance();
    // A loaded project tree is not enough: the project window must be registered too.
    return explorer() && projects && projects->root();
}

// The build system has no search of include paths yet, so nothing is found.
QString SourceHost::findIncludeFile(const QString&, bool) { return QString(); }
