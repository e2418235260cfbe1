/*
 * Starts the IDE and takes it down again. kelvaneMain sets up the application and its settings,
 * hands its argument to a running instance where that applies, and otherwise has buildIde make the
 * window and runs the event loop. buildIde works in a fixed order: layout file, splash, build log,
 * main window, dock windows, help, scripts, targets, actions, solution, layout, tip. One table of
 * dock windows drives both their creation and the public list of names, and later steps find what
 * earlier ones made by name in GuiRegistry. A file-wide pointer to the splash lets progress texts
 * come from anywhere while start-up runs.
 */
#include "ide/app/startup.h"
#include "ide/app/appoption.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QWindow>

#include <deque>

#include <cstdio>
#include <utility>

#include "core/base/hexception.h"
#include "core/qt/macroexpander.h"
#include "core/settings/environment_settings.h"
#include "core/widgets/messageboxes.h"
#include "ide/actions/actions.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/guibuilder.h"
#include "ide/app/helplinks.h"
#include "ide/app/idehosts.h"
#include "ide/app/installdir.h"
#include "ide/app/mainhosts.h"
#include "ide/app/messagelog.h"
#include "ide/app/schost.h"
#include "ide/app/sourcehost.h"
#include "ide/app/varnelapplication.h"
#include "ide/app/varnelwindow.h"
#include "ide/buildui/buildlog.h"
#include "ide/debugui/breakpointwindow.h"
#include "ide/debugui/callwindow.h"
#include "ide/debugui/debugscriptobjects.h"
#include "ide/debugui/memorywindow.h"
#include "ide/debugui/registerwindow.h"
#include "ide/debugui/threadswindow.h"
#include "ide/debugui/tracewindows.h"
#include "ide/debugui/watchwindow.h"
#include "ide/editors/find/codeeditfinddialog.h"
#include "ide/editors/find/findwindow.h"
#include "ide/editors/navigator/sourcebrowserwindow.h"
#include "ide/editors/source/sourceexpansioneditor.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/editors/text/colouriserregistry.h"
#include "ide/frame/base/sessionobject.h"
#include "ide/frame/outputwindow.h"
#include "ide/frame/panes/bookmarkswindow.h"
#include "ide/frame/panes/clipboardring.h"
#include "ide/frame/panes/consolewidget.h"
#include "ide/frame/panes/favoriteswindow.h"
#include "ide/frame/panes/javascriptconsole.h"
#include "ide/frame/panes/propertieswindow.h"
#include "ide/frame/panes/terminalemulator.h"
#include "ide/frame/panes/tipoftheday.h"
#include "ide/frame/varnelstyle.h"
#include "ide/frame/windowaction.h"
#include "ide/frame/windowswindow.h"
#include "ide/help/core/helplocations.h"
#include "ide/help/helpsystem.h"
#include "ide/product/kelvaneenvironmentsettings.h"
#include "ide/scc/scshowstatuswindow.h"
#include "ide/scc/sourcecontrolfactory.h"
#include "ide/script/varnelscriptsystem.h"
#include "ide/targetsui/symbolswindow.h"
#include "ide/targetsui/targetwindow.h"
#include "targets/builtinscript.h"

namespace {

using Site = MainWindowServices::DockPosition;

// One dock window that createDockWindows makes: its names, where it docks, and how to make it. The
// table's initialisers are positional, so a field added or moved here shifts the meaning of every
// row.
struct DockRow {
    DockWindowRow names;
    Site site;
    // Written as 0 or 1 in the table and handed to addDockWindow in this order. Properties is the
    // one row with editing set, Locals the one with debug; no row sets fullScreen.
    bool editing, debug, fullScreen;
    // Called once per row by createDockWindows with the main window; the result is used without a
    // null check, so it must return a widget.
    std::function<QWidget*(VarnelWindow*)> make;
};

// Gives the maker for a window class whose constructor needs nothing but the main window. Classes
// that take a host, a number or other arguments have a lambda of their own in the table.
template <class W>
std::function<QWidget*(VarnelWindow*)> made()
{
    return [](VarnelWindow* w) { return new W(w); };
}


// The dock windows in the order they are made, which is also the order of dockWindowRows. The
// registry names must match those in kDockExtras, or a window is made without its splash text and
// session state.
const std::vector<DockRow>& rows()
{
    // Built on the first call and shared afterwards, so the reference handed out stays valid for
    // the rest of the program.
    static const std::vector<DockRow> table = [] {
        std::vector<DockRow> r = {
            {{"Project Explorer", "ShowProjectExplorer", "ProjectWindow"}, Site::TopRight, 0, 0, 0,
             [](VarnelWindow* w) { return w->createProjectWindow(); }},
            {{"Properties", "ShowPropertiesWindow", "PropertiesWindow"}, Site::BottomRight, 1, 0, 0, made<PropertiesWindow>()},
            {{"Terminal Emulator", "ShowTerminalEmulatorWindow", "TerminalEmulatorWindow"}, Site::Bottom, 0, 0, 0,
             made<TerminalEmulatorWindow>()},
            {{"Favorites", "ShowFavoritesWindow", "favoritesWindow"}, Site::BottomRight, 0, 0, 0, made<FavoritesWindow>()},
            {{"Clipboard Ring", "ShowClipboardRingWindow", "clipboardRingWindow"}, Site::MiddleRight, 0, 0, 0,
             made<ClipboardRingWindow>()},
            {{"Windows", "WindowWindows", "windowsWindow"}, Site::MiddleRight, 0, 0, 0, made<WindowsWindow>()},
            {{"Output", "ShowOutputWindow", "OutputWindow"}, Site::Bottom, 0, 0, 0, made<OutputWindow>()},
            {{"Find And Replace", "ShowFindWindow", "FindWindow"}, Site::TopRight, 0, 0, 0, [](VarnelWindow* w) { return new FindWindow(w->findHost(), w); }},
            {{"JavaScript Console", "ShowJavaScriptConsoleWindow", "JavaScriptConsoleWindow"}, Site::Bottom, 0, 0, 0,
             made<JavaScriptConsoleWindow>()},
            {{"Symbol Browser", "ShowSymbolsWindow", "SymbolsWindow"}, Site::MiddleRight, 0, 0, 0,
             [](VarnelWindow* w) { return new SymbolsWindow(w->symbolsHost(), w); }},
            {{"Breakpoints", "ShowBreakpointsWindow", "BreakpointsWindow"}, Site::MiddleRight, 0, 0, 0,
             made<BreakpointWindow>()},
            {{"Locals", "ShowLocalsWindow", "LocalsWindow"}, Site::MiddleRight, 0, 1, 0, made<LocalsWindow>()},
            {{"Globals", "ShowGlobalsWindow", "GlobalsWindow"}, Site::MiddleRight, 0, 0, 0, made<GlobalsWindow>()},
            {{"Autos", "ShowAutosWindow", "AutosWindow"}, Site::Bottom, 0, 0, 0, made<AutosWindow>()},
        };
        // Three parallel arrays: the same index must mean the same window in each. Index 0 gives
        // the caption "Watch 1", the command ShowWatch1Window and the registry name Watch1Window.
        // The register and memory families below work alike.
        static const char* const watch[] = {"Watch 1", "Watch 2", "Watch 3", "Watch 4"};
        static const char* const watchCommand[] = {"ShowWatch1Window", "ShowWatch2Window", "ShowWatch3Window", "ShowWatch4Window"};
        static const char* const watchName[] = {"Watch1Window", "Watch2Window", "Watch3Window", "Watch4Window"};
        // The four rows stay together and in number order, because the splash text of a family
        // hangs on its first member and must come before the others are made.
        for (int i = 0; i < 4; ++i)
            r.push_back({{watch[i], watchCommand[i], watchName[i]}, Site::Bottom, 0, 0, 0,
                         [](VarnelWindow* w) { return new WatchWindow(w, nullptr, true); }});
        static const char* const reg[] = {"Registers 1", "Registers 2", "Registers 3", "Registers 4"};
        static const char* const regCommand[] = {"ShowRegister1Window", "ShowRegister2Window", "ShowRegister3Window",
                                                 "ShowRegister4Window"};
        static const char* const regName[] = {"Register1Window", "Register2Window", "Register3Window", "Register4Window"};
        for (int i = 0; i < 4; ++i)
            r.push_back({{reg[i], regCommand[i], regName[i]}, Site::MiddleRight, 0, 0, 0, made<RegisterWindow>()});
        r.push_back({{"Source Navigator", "ShowSourceNavigator", "SourceNavigator"}, Site::MiddleRight, 0, 0, 0,
                     [](VarnelWindow* w) { return new SourceBrowserWindow(w, w); }});
        r.push_back({{"Threads", "ShowThreadsWindow", "ThreadsWindow"}, Site::MiddleRight, 0, 0, 0, made<ThreadsWindow>()});
        r.push_back({{"Call Stack", "ShowCallsWindow", "CallsWindow"}, Site::MiddleRight, 0, 0, 0, made<CallWindow>()});
        static const char* const memory[] = {"Memory 1", "Memory 2", "Memory 3", "Memory 4"};
        static const char* const memoryCommand[] = {"ShowMemory1Window", "ShowMemory2Window", "ShowMemory3Window",
                                                    "ShowMemory4Window"};
        static const char* const memoryName[] = {"Memory1Window", "Memory2Window", "Memory3Window", "Memory4Window"};
        // Captioned with their command's text (the caption here is its fallback).
        for (int i = 0; i < 4; ++i)
            r.push_back({{memory[i], memoryCommand[i], memoryName[i]}, Site::Bottom, 0, 0, 0,
                         [i](VarnelWindow* w) { return new MemoryWindow(w, i + 1); }});
        r.push_back({{"Execution Trace", "ShowExecutionTraceWindow", "ExecutionTraceWindow"}, Site::Bottom, 0, 0, 0,
                     made<TraceWindow>()});
        r.push_back({{"Execution Counts", "ShowExecutionCountsWindow", "ExecutionCountsWindow"}, Site::Bottom, 0, 0, 0,
                     made<ExecutionCountWindow>()});
        r.push_back({{"Tip of the Day", "HelpTipOfTheDay", "TipOfTheDayWindow"}, Site::Bottom, 0, 0, 0, made<TipOfTheDay>()});
        r.push_back({{"Bookmarks", "ShowBookmarksWindow", "BookmarksWindow"}, Site::MiddleRight, 0, 0, 0,
                     made<BookmarksWindow>()});
        r.push_back({{"Source Control Status", "SourceControlShowStatus", "SCStatusWindow"}, Site::Bottom, 0, 0, 0,
                     made<SCShowStatusWindow>()});
        return r;
    }();
    return table;
}

// How long start-up waits for the window system to show the splash before it goes on.
constexpr qint64 kSplashMapMs = 200;

// What start-up does beside making each dock window of the table above, by registry name: the
// splash text shown before it is made (none: its family's text came before the first of the four)
// and the element under which it keeps its state in the session file (none: it keeps none).
const struct {
    const char* registryName;
    const char* splash;
    const char* session;
} kDockExtras[] = {
    {"ProjectWindow", "Creating Project Explorer Window...", "Project"},
    {"PropertiesWindow", "Creating Properties Window...", nullptr},
    {"TerminalEmulatorWindow", "Creating Terminal Emulator Window...", nullptr},
    {"favoritesWindow", "Creating Favorites Window...", nullptr},
    {"clipboardRingWindow", "Creating Clipboard Ring Window...", nullptr},
    {"windowsWindow", "Creating Windows Window...", nullptr},
    {"OutputWindow", "Creating Output Window...", nullptr},
    {"FindWindow", "Creating Find And Replace Window...", nullptr},
    {"JavaScriptConsoleWindow", "Creating JavaScript Console...", nullptr},
    {"SymbolsWindow", "Creating Symbols Window...", nullptr},
    {"BreakpointsWindow", "Creating Breakpoint Window...", "Breakpoints"},
    {"LocalsWindow", "Creating Locals Window...", nullptr},
    {"GlobalsWindow", "Creating Globals Window...", nullptr},
    {"AutosWindow", "Creating Autos Window...", "Autos"},
    {"Watch1Window", "Creating Watch Windows...", "Watch1"},
    {"Watch2Window", nullptr, "Watch2"},
    {"Watch3Window", nullptr, "Watch3"},
    {"Watch4Window", nullptr, "Watch4"},
    {"Register1Window", "Creating Register Windows...", "Register1"},
    {"Register2Window", nullptr, "Register2"},
    {"Register3Window", nullptr, "Register3"},
    {"Register4Window", nullptr, "Register4"},
    {"SourceNavigator", "Creating Source Navigator Window...", "SourceNavigatorWindow"},
    {"ThreadsWindow", "Creating Threads Window...", nullptr},
    {"CallsWindow", "Creating Calls Window...", nullptr},
    {"Memory1Window", "Creating Memory Windows...", "Memory1"},
    {"Memory2Window", nullptr, "Memory2"},
    {"Memory3Window", nullptr, "Memory3"},
    {"Memory4Window", nullptr, "Memory4"},
    {"ExecutionTraceWindow", "Creating Trace Window...", "TraceWindow"},
    {"ExecutionCountsWindow", "Creating Execution Count Window...", "ExecutionCountWindow"},
    {"TipOfTheDayWindow", "Creating Tip Of The Day Window...", nullptr},
    {"BookmarksWindow", "Creating Bookmarks Window...", "Bookmarks"},
    {"SCStatusWindow", "Creating Source Code Status Window...", nullptr},
};

// What dockExtras found for one window; a null member means that there is no text to show or no
// state to keep.
struct DockExtras {
    const char* splash = nullptr;
    const char* session = nullptr;
};

// Looks a window up by its exact, case-sensitive registry name. A name that is not listed gives
// two nulls, so that window is still made, just silently and without a session element.
DockExtras dockExtras(const char* registryName)
{
    for (const auto& e : kDockExtras)
        if (qstrcmp(e.registryName, registryName) == 0)
            return {e.splash, e.session};
    return {};
}

// The splash while start-up runs (none in a build without one), with the icons of its strip.
struct StartupSplash {
    std::unique_ptr<Splash> screen;
    // The splash is given the address of each pixmap, so these must not move as more are added. A
    // deque keeps its elements in place on push_back; a vector would reallocate and leave the
    // earlier addresses dangling.
    std::deque<QPixmap> icons;
};
// Points at buildIde's local StartupSplash while that function runs with a splash, and is null
// otherwise. Code that uses it has to test it first.
StartupSplash* theSplash = nullptr;

// Adds a 16 by 16 picture of the icon to the splash's strip. Without a splash, or with a null
// icon, it does nothing, so callers need not check either.
void splashIcon(const QIcon& icon)
{
    if (!theSplash || icon.isNull())
        return;
    theSplash->icons.push_back(icon.pixmap(16, 16));
    theSplash->screen->addPixmap(&theSplash->icons.back());
}

// Makes, names and registers the windows of the table, one row at a time. It needs the commands to
// be in GuiRegistry already, which is why the builder gets its host before this runs, and it must
// run before the steps of buildIde that look the windows up by name.
void createDockWindows(VarnelWindow* window)
{
    for (const DockRow& row : rows()) {
        const DockExtras extras = dockExtras(row.names.registryName);
        // Shown before the window is made, so the text names the work in progress. Watch 2 to 4
        // have no text, and the splash keeps "Creating Watch Windows..." until Register 1 is
        // reached.
        if (extras.splash)
            startupSplashMessage(QString::fromLatin1(extras.splash));
        QWidget* w = row.make(window);
        // Null when nothing is registered under that name or when it is not an action. The window
        // is then still made and docked, but gets no icon and no command that brings it forward.
        auto* command = qobject_cast<QAction*>(GuiRegistry::find(QString::fromLatin1(row.names.command)));
        QString caption = QString::fromLatin1(row.names.caption);
        // Of the registry names in the table only Memory1Window to Memory4Window begin this way,
        // so the prefix test picks out that family.
        if (command && QString::fromLatin1(row.names.registryName).startsWith(QLatin1String("Memory")))
            caption = command->iconText();
        w->setWindowTitle(caption);
        setObjectNameKeepingHelp(w, QString::fromLatin1(row.names.registryName));
        // The source-control status window gets no icon; its command only focuses it.
        if (command && qstrcmp(row.names.command, "SourceControlShowStatus") != 0)
            w->setWindowIcon(command->icon());
        window->addDockWindow(w, row.site, row.editing, row.debug, row.fullScreen);
        // The code editors reach the bookmarks and the clipboard ring through these.
        if (auto* bookmarks = qobject_cast<BookmarksWindow*>(w))
            CodeEdit::setBookmarks(bookmarks);
        if (auto* ring = qobject_cast<ClipboardRingWindow*>(w))
            CodeEdit::setClipboardRing(ring);
        GuiRegistry::registerObject(w, QString::fromLatin1(row.names.registryName));
        // Both conditions are needed: the table has to name a session element and the widget has
        // to implement SessionObject. The cast is dynamic_cast because SessionObject is asked for
        // as a second base, beside QWidget. This happens before buildIde opens a solution.
        if (extras.session)
            if (auto* part = dynamic_cast<SessionObject*>(w))
                window->sessions().registerObject(QString::fromLatin1(extras.session), part);
        // The strip shows the first of each family; the status window has no icon.
        if (extras.splash && !w->windowIcon().isNull())
            splashIcon(w->windowIcon());
        // Watches added from the editors go to Watch 1 until another watch window takes them.
        if (qstrcmp(row.names.registryName, "Watch1Window") == 0)
            WatchWindow::setCurrentWatchWindow(qobject_cast<WatchWindow*>(w));
        // And Locate Memory goes to Memory 1 until another memory window updates.
        if (qstrcmp(row.names.registryName, "Memory1Window") == 0)
            setCurrentMemoryWindow(qobject_cast<MemoryWindow*>(w));
        // The WindowAction ties the command to this one window; it is also the receiver of the
        // connection, so the connection ends when it is destroyed.
        if (command) {
            auto* focus = new WindowAction(window, w);
            QObject::connect(command, &QAction::triggered, focus, &WindowAction::focus);
        }
    }
}


}  // namespace

Ide::Ide() = default;

// Takes things down in the reverse of their dependence: the hosts made on the window, then the
// source-control provider, then the window itself. The script system and the builder are members
// and go after this body, so they still exist while the window is being destroyed.
Ide::~Ide()
{
    hosts.reset();
    // The provider is registered with the window's sessions: it goes first.
    if (window)
        destroySourceControlInterface(window->sessions());
    // The pointer is null when start-up failed before a window was made or when the window has
    // already gone; deleting null does nothing.
    delete window.data();
}

// The names of the dock windows, without their makers, for code that only has to find them.
// kelvaneMain goes through it to log which are docked.
const std::vector<DockWindowRow>& dockWindowRows()
{
    static const std::vector<DockWindowRow> names = [] {
        std::vector<DockWindowRow> out;
        for (const DockRow& row : rows())
            out.push_back(row.names);
        // The target window is not in rows() because buildIde makes it itself, later and with its
        // own steps for loading the definitions. Its names are repeated there as literals and must
        // stay equal to these.
        out.push_back({"Targets", "ShowTargetsWindow", "TargetsWindow"});
        return out;
    }();
    return names;
}

// Chooses the tip by whether the day has changed since the last start. With index 4 stored, a
// start on the same day gives 4 again and a start on another day gives 5. The result can lie past
// the last tip; it is not wrapped here.
int tipOfTheDay(const QString& storedDate, int storedIndex, const QString& today)
{
    // Null means that no date was ever stored, and the first tip is shown whatever the index says.
    // An empty but non-null text would not be caught here, so buildIde turns an empty setting into
    // a null string.
    if (storedDate.isNull())
        return 0;
    return storedDate == today ? storedIndex : storedIndex + 1;
}

// Can be called at any time: without a splash the text is dropped.
void startupSplashMessage(const QString& text)
{
    if (theSplash)
        theSplash->screen->message(text);
}

// Makes the whole IDE into the given object, but does not show the window. It returns false when
// there is no window maker or the layout file does not load, both before any window exists. Later
// trouble with settings or target definitions is reported to the user and start-up goes on; an
// exception it does not catch passes to the caller.
bool buildIde(Ide& ide, const QStringList& arguments)
{
    if (!ide.makeWindow)
        return false;
    const QString installation = ideInstallationDirectory();
    ide.builder = std::make_unique<GUIBuilder>();
    // The registered pointer does not own the builder; ide does, so ide has to outlive the use of
    // it.
    setGuiBuilder(ide.builder.get());
    if (!ide.builder->load(installation + QStringLiteral("/bin/varnel.xml")))
        return false;

    // The splash from here to the end of start-up, when this start shows one; it goes however
    // start-up ends.
    StartupSplash splash;
    // Declared after the splash, so it is destroyed first: the pointer is cleared before the
    // object it points to goes away, on a normal return as well as on an exception.
    struct SplashScope {
        ~SplashScope() { theSplash = nullptr; }
    } splashScope;
    if (ide.showSplash) {
        splash.screen = std::make_unique<Splash>(nullptr, productPicture(), 1000, QString(), true);
        theSplash = &splash;
        // Shown at once: the texts are drawn as they come only once the window system shows it.
        QElapsedTimer mapping;
        mapping.start();
        const QWindow* handle = splash.screen->windowHandle();
        // Ends as soon as the window is exposed, or after 200 ms when the window system is slow,
        // so that start-up cannot hang here. User input is left in the queue, since there is no
        // main window to take it yet. Without a native handle the wait is skipped.
        while (handle && !handle->isExposed() && mapping.elapsed() < kSplashMapMs)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    startupSplashMessage(QStringLiteral("Creating Build Log..."));
    // Made without a parent because the main window does not exist yet; once it does, the log
    // becomes its child below.
    auto* buildLog = new BuildLog(nullptr);
    buildLog->setDiagnosticParser(new KVAXDiagnosticParser);
    ide.buildLog = buildLog;
    startupSplashMessage(QStringLiteral("Creating Varnel Window..."));
    VarnelWindow* window = ide.makeWindow();
    ide.window = window;
    VarnelCodeEdit::editorProperties();
    CodeEditFindDialog::install();
    // The code-template page edits expansions in a source editor.
    installSourceExpansionEditor();
    // The source editors colour their files by extension from these (once a process).
    if (!colouriserRegistry().colouriserForExtension(QStringLiteral("c")))
        registerStandardColourisers(colouriserRegistry());
    ide.builder->setHost(window);
    window->setBuildLog(ide.buildLog);
    // From here on the window owns the log and deletes it with itself. Qt::Widget makes it an
    // embedded child instead of a window of its own.
    ide.buildLog->setParent(window, Qt::Widget);
    ide.buildLog->hide();

    createDockWindows(window);
    new SourceHost(window);
    if (auto* properties = qobject_cast<PropertiesWindow*>(GuiRegistry::find(QStringLiteral("PropertiesWindow")))) {
        properties->addPropertySet(QStringLiteral("global-editor-properties"), nullptr, QStringLiteral("Editor Properties"),
                                   VarnelCodeEdit::editorProperties(), false);
        properties->addPropertySet(QStringLiteral("environment-properties"), nullptr,
                                   QStringLiteral("Environment Properties"), EnvironmentSettings::instance()->options(),
                                   false);
    }

    startupSplashMessage(QStringLiteral("Creating Help System..."));
    // Registered and given to the window before initialize runs, so that code reached from there
    // can already find it.
    auto* help = new HelpSystem(window, window, HelpLocations::forInstallation(installation));
    ide.help = help;
    GuiRegistry::registerObject(help, QStringLiteral("HelpSystem"));
    window->setHelpSystem(help);
    help->initialize();

    startupSplashMessage(QStringLiteral("Creating Script System..."));
    ide.scripts = std::make_unique<VarnelScriptSystem>();
    ScriptSystem::setCurrent(ide.scripts.get());
    GuiRegistry::registerObject(ide.scripts.get(), QStringLiteral("ScriptSystem"));
    // The IDE's script contexts (its script runs and the JavaScript console's) get the debugger's
    // objects, and what scripts echo goes to the console.
    const auto installClasses = [w = QPointer<VarnelWindow>(window)](ESContext* context) {
        // The installers can be kept and called for as long as scripts run, so they hold a guarded
        // pointer; once the window is gone they do nothing.
        if (w)
            w->installScriptClasses(context);
    };
    ide.scripts->addObjectInstaller(installClasses);
    JavaScriptConsoleWindow::setScriptObjectInstaller(installClasses);
    if (auto* console = qobject_cast<JavaScriptConsoleWindow*>(GuiRegistry::find(QStringLiteral("JavaScriptConsoleWindow"))))
        BuiltinScript::setEchoSink([console = QPointer<JavaScriptConsoleWindow>(console)](const QString& line) {
            // The sink is global and may outlast the console, hence the same guard. Echoed lines
            // come without a line end, which is added here.
            if (console)
                console->console()->appendLine(line + QLatin1Char('\n'));
        });

    // The target paths name the installation; nobody else sets it in this program.
    if (!macroExpander.macros().contains(QStringLiteral("VarnelDir")))
        macroExpander.setMacro(QStringLiteral("VarnelDir"), installation);
    startupSplashMessage(QStringLiteral("Creating Target Window..."));
    auto* targets = new TargetWindow(window->targetHost(), window);
    // The layout file places the window's Target menu in the menu bar.
    window->menuBar()->removeAction(targets->targetMenu()->menuAction());
    // A settings file the IDE would not read: the user hears why before the defaults take over.
    if (const QString refused = EnvironmentSettings::instance()->storeRefusal(); !refused.isEmpty())
        window->displayError(refused);
    GuiRegistry::registerObject(targets->targetMenu(), QStringLiteral("TargetMenu"));
    // The user's own definitions start as a copy of the installation's.
    if (auto* product = qobject_cast<KelvaneEnvironmentSettings*>(EnvironmentSettings::instance())) {
        QString reason;
        // The IDE can go on without the user's copy, so a failure is shown with its reason and
        // start-up continues.
        if (!product->seedTargetDefinitionFile(&reason))
            window->displayError(QStringLiteral("Cannot create the target definition file \"%1\": %2")
                                     .arg(product->userTargetDefinitionFile(), reason));
    }
    // Only an HException is handled here, so a bad definition file costs the user its targets but
    // not the IDE. Other exceptions end start-up in kelvaneMain.
    try {
        // A first start has no definition file yet: the window starts empty, without an error.
        if (QFileInfo::exists(TargetWindow::targetDefinitionFilePath(window->targetHost())))
            targets->load();
    } catch (const HException& e) {
        // An exception without a text is passed over instead of showing an empty error box.
        if (!e.message.empty())
            window->displayError(QString::fromStdString(e.message));
    }
    // From here the target window gets by hand what createDockWindows does for the rows of the
    // table: icon, focus command, title, object name, docking and registration.
    if (auto* command = window->commands()->ShowTargetsWindow) {
        targets->setWindowIcon(command->icon());
        auto* focus = new WindowAction(window, targets);
        QObject::connect(command, &QAction::triggered, focus, &WindowAction::focus);
    }
    splashIcon(targets->windowIcon());
    targets->setWindowTitle(QStringLiteral("Targets"));
    setObjectNameKeepingHelp(targets, QStringLiteral("TargetsWindow"));
    window->addDockWindow(targets, MainWindowServices::MiddleRight, false, false, false);
    GuiRegistry::registerObject(targets, QStringLiteral("TargetsWindow"));

    ide.hosts = std::make_unique<IdeHosts>(window);
    startSourceControl(window);

    startupSplashMessage(QStringLiteral("Loading GUI Configuration..."));
    window->loadGUIConfiguration();
    startupSplashMessage(QStringLiteral("Making Connections..."));
    // Comes after the dock windows, the hosts and the GUI configuration are in place, so the
    // objects the actions lead to exist when they are connected.
    window->connectActions();
    QObject::connect(EnvironmentSettings::instance(), &EnvironmentSettings::settingChanged, window,
                     &VarnelWindow::settingChanged);
    window->updateColorScheme();
    window->webBrowserHome();

    // The first argument is the program, so a solution path is the second. completeSuffix takes
    // everything after the first dot of the file name: demo.kvp passes, while demo.old.kvp has the
    // suffix old.kvp and is not opened here. Without a match the startup option decides whether
    // the last solution opens.
    if (arguments.size() >= 2 && completeExtension(arguments.at(1)) == QLatin1String("kvp") &&
        QFileInfo(arguments.at(1)).completeSuffix() == QLatin1String("kvp")) {
        startupSplashMessage(QStringLiteral("Opening Solution..."));
        window->loadSolution(QFileInfo(arguments.at(1)).absoluteFilePath());
    } else if (option(OptionId::startupAction)->boolValue()) {
        startupSplashMessage(QStringLiteral("Opening Last Solution..."));
        window->openLastProject();
    }

    startupSplashMessage(QStringLiteral("Restoring Layout..."));
    // The layout can only place windows that exist, so this stays after the last addDockWindow.
    window->restoreLayout();

    const QString today = QDate::currentDate().toString(Qt::ISODate);
    EnvironmentPropertyValue* date = option(OptionId::generalTipOfTheDayDate);
    const QString stored = date->valueText();
    // The date is read before today's is stored below. In the other order the two would always be
    // equal and the tip would not move on from one day to the next.
    const int tip = tipOfTheDay(stored.isEmpty() ? QString() : stored, option(OptionId::generalTipOfTheDayIndex)->intValue(), today);
    if (auto* tips = qobject_cast<TipOfTheDay*>(GuiRegistry::find(QStringLiteral("TipOfTheDayWindow")))) {
        // setTip keeps the number it shows, wrapped past the last tip.
        tips->setTip(tip);
        if (option(OptionId::generalTipOfTheDayShowAtStartup)->boolValue())
            window->showWindow(tips, true);
    }
    date->setValueText(today);
    startupSplashMessage(QStringLiteral("Starting Up..."));
    window->helpSyncContents();
    return true;
}

// The program's whole run, given by its caller the way to make the main window. It returns 0 after
// a successful hand-over, 1 when the hand-over or start-up fails, and otherwise the event loop's
// result.
int kelvaneMain(int argc, char** argv, std::function<VarnelWindow*()> makeWindow)
{
    installMessageLog();
    VarnelApplication app(argc, argv);
    // A local that the global instance pointer refers to. It is declared before the Ide and so
    // destroyed after it, which keeps the settings valid while the window is taken down.
    KelvaneEnvironmentSettings settings;
    EnvironmentSettings::setInstance(&settings);
    settings.defineOptions(ideInstallationDirectory());

    // Needs the options to be defined already. When several instances are permitted, the check for
    // a running one is skipped and this start goes on by itself.
    if (!settings.option(OptionId::permitMultipleVarnelInstances)->boolValue() && app.isRunning()) {
        // Without an argument the message is empty, and it is sent all the same.
        QString message = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
        // The running IDE has another working directory: a relative solution path goes as an absolute one.
        if (QFileInfo(message).completeSuffix() == QLatin1String("kvp"))
            message = QFileInfo(message).absoluteFilePath();
        // The running IDE may still be starting: the hand-over waits for it to listen and answer.
        if (app.sendMessage(message, kInstanceHandOverMs))
            return 0;
        // The wait is kept in milliseconds and divided down to whole seconds for the text. The
        // message is added only when there is one, so a start without arguments does not end in a
        // bare colon.
        const QByteArray text = (QStringLiteral("kelvane: could not hand over to the running IDE within %1 seconds")
                                     .arg(kInstanceHandOverMs / 1000) +
                                 (message.isEmpty() ? QString() : QStringLiteral(": ") + message))
                                    .toLocal8Bit();
        std::fprintf(stderr, "%s\n", text.constData());
        qCritical("%s", text.constData());
        return 1;
    }
    // Messages that come while the IDE is still being made wait for its window.
    QStringList early;
    // Null until the window is ready for messages, which is what sends them into the early list.
    // As a QPointer it also becomes null if the window is destroyed.
    QPointer<VarnelWindow> receiver;
    // The lambda refers to these two locals, so it may only run while this function does. Messages
    // can arrive well before exec, because both the splash wait and the settling loop below
    // process events.
    QObject::connect(&app, &QtSingleApplication::messageReceived, &app, [&early, &receiver](const QString& message) {
        if (receiver)
            receiver->handleMessage(message);
        else
            early << message;
    });
    app.initialize(false);

    // Looks at the program name as it was started, folders included: a copy or link with "nostyle"
    // in its path runs with the default style. QApplication takes ownership of the new one.
    if (!QString::fromLocal8Bit(argv[0]).contains(QLatin1String("nostyle")))
        QApplication::setStyle(new VarnelStyle);

    // Declared after the application and the settings, so that it is destroyed before them on
    // every way out, the early return included.
    Ide ide;
    ide.makeWindow = std::move(makeWindow);
    ide.showSplash = true;
    int status = 0;
    try {
        if (!buildIde(ide, QCoreApplication::arguments())) {
            showMessageBox(nullptr, QMessageBox::Critical, QStringLiteral("Critical"),
                           QStringLiteral("Can't find 'varnel.xml' user interface configuration file."));
            return 1;
        }
        ide.window->show();
        QElapsedTimer settle;
        settle.start();
        // Handles events for 100 ms so that showing and laying out the window can finish before
        // the focus is set. Each pass gets only the time that is left: after 30 ms it is at most
        // 70.
        while (settle.elapsed() < 100)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100 - int(settle.elapsed()));
        if (CodeEdit* editor = ide.window->activeCodeEdit(true))
            ide.window->focusEdit(editor);
        QStringList docked;
        // A window counts as docked when its top-level window is the main one; a floating dock
        // window has another and is left out. Names that find no widget are passed over.
        for (const DockWindowRow& row : dockWindowRows())
            if (auto* w = qobject_cast<QWidget*>(GuiRegistry::find(QString::fromLatin1(row.registryName))))
                if (w->window() == ide.window.data())
                    docked << w->windowTitle();
        qInfo().noquote() << QStringLiteral("kelvane: dock windows: ") + docked.join(QLatin1Char('|'));
        qInfo().noquote() << QStringLiteral("kelvane: running");
        receiver = ide.window;
        // The receiver is set first and the list is emptied by the exchange, so a message that
        // arrives while an earlier one is handled goes straight to the window and does not change
        // the list being walked. The window is tested each time because handling a message might
        // have closed it.
        for (const QString& message : std::exchange(early, QStringList()))
            if (receiver)
                receiver->handleMessage(message);
        status = app.exec();
        receiver = nullptr;
    } catch (...) {
        // Start-up itself failed: nothing to go on with.
        showMessageBox(nullptr, QMessageBox::Critical, QStringLiteral("Unrecoverable failure"),
                       QStringLiteral("Internal error detected"));
        status = 1;
    }
    return status;
}
