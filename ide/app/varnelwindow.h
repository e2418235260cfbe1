#pragma once
// The IDE's main window: one per process, made by start-up. It is the face of its parts (the dock
// layout, ide/app/docklayout.h; the documents, ide/app/documentmanager.h; the help browser,
// ide/app/helpbrowser.h) and what every other window of the IDE reaches through the main-window
// services (ide/frame/mainwindowservices.h), the help's host and the code editors' host. It owns the
// command table and the status-bar panes. Its commands arrive through the command connector
// (ide/actions/commandconnector.h) and go where wiring.def says.
//
// Menus and tool bars are not built here: the GUI builder fills them from the layout file.
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QMetaMethod>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

#include "core/qt/path.h"
#include "ide/actions/commandconnector.h"
#include "ide/app/guibuilder.h"
#include "ide/app/sourcehistory.h"
#include "ide/editors/navigator/sourcenavigatorhost.h"
#include "ide/editors/codeedit/edit.h"
#include "ide/editors/codeedit/macrocommands.h"
#include "ide/frame/mainwindowservices.h"
#include "ide/frame/sessionmanager.h"
#include "ide/buildui/buildlog.h"
#include "ide/frame/base/activitystate.h"
#include "ide/help/helphost.h"
#include "project/filetypes/filetype.h"

class Actions;
class SourceControlItem;
class BinaryEdit;
class CodeEdit;
class DockLayout;
class DropdownAction;
class DebugCommands;
struct DebugFrame;
class DebugSession;
class DocumentManager;
class EnvironmentOptionsDialog;
class ESContext;
class FindFilesDialog;
class OutputLog;
class FindHost;
class FileDialog;
class HelpBrowser;
class HelpSystem;
class HelpView;
class LoadFileInterface;
class MainFindHost;
class MainRegisterMapSource;
class MainProjectHost;
class ProductSystems;
class ProjectSystem;
class SourceLocator;
class SymbolicDebuggerInterface;
class TargetInterface;
class TargetIOServer;
class ConsoleWidget;
class BuildSystem;
class MainSymbolsHost;
class MainTargetHost;
class OutputWindow;
class PDFViewer;
class ProjectElement;
class ProjectItem;
class ProgressLabel;
class ProjectWindow;
class ProxyAction;
class QComboBox;
class QDialog;
class QFrame;
class QLabel;
class QMdiArea;
class QMenu;
class QPrinter;
class QSplitter;
class QTimer;
class QToolButton;
class QVBoxLayout;
class VarnelAction;
class VarnelCodeEdit;
class VarnelDockSite;
class VarnelStatusBar;
class VarnelTabGroup;

class VarnelWindow : public QMainWindow,
                     public FileTypeHandler,
                     public MainWindowServices,
                     public CommandHandler,
                     public LayoutHost,
                     public HelpHost,
                     public CodeEditHost,
                     public SourceNavigatorHost,
                     public BuildLogHost {
    Q_OBJECT
    // A session writes the configuration first, then the project, which takes it when it has it.
    Q_PROPERTY(QString buildConfiguration READ buildConfiguration WRITE setPendingBuildConfiguration)
    Q_PROPERTY(QString activeProject READ activeProject WRITE writeActiveProject)
    Q_PROPERTY(QString fileDialogInitialDirectory READ dialogInitialDirectory WRITE setDialogInitialDirectory)
    Q_PROPERTY(QString fileDialogDefaultFilter READ dialogDefaultFilter WRITE setDialogDefaultFilter)
    Q_PROPERTY(QStringList debugSearchPath READ debugSearchPath WRITE setDebugSearchPath)
    Q_PROPERTY(QStringList debugSearchFileMap READ debugSearchFileMap WRITE setDebugSearchFileMap)

public:
    // The product's project system, build system and debugger come from its factory, asked once here.
    explicit VarnelWindow(ProductSystems& product);
    ~VarnelWindow() override;
    using QMainWindow::setVisible;

    // The process's main window; null before it is made.
    static VarnelWindow* instance();

    Actions* commands() const { return table; }
    HelpSystem* helpSystem() const;
    void setHelpSystem(HelpSystem* system);
    // The IDE's build log; the window becomes its host.
    void setBuildLog(QWidget* log);
    QWidget* targetLog() const { return targetLogPane; }
    // A line in the Output window's "Source Control" pane (made on first use), noted on the status bar.
    void noteSourceControl(const QString& text);
    // What the find windows ask of the main window.
    FindHost* findHost() const;
    MainTargetHost* targetHost() const { return targets.get(); }
    MainSymbolsHost* symbolsHost() const { return symbols.get(); }
    FindFilesDialog* findFilesDialog() const { return findFiles; }
    // The panes that keep state in the session file beside the solution, by element name.
    SessionManager& sessions() { return sessionRegistry; }

    // ---- Construction helpers start-up calls
    // Called once after the GUI configuration is loaded: every row of wiring.def and the links
    // between the panes. The rows a receiver refused are in wiringFailures().
    virtual void connectActions();
    QStringList wiringFailures() const { return refused; }
    // Whether a command of the table reaches something that carries it out: a row of wiring.def,
    // the build or a setting it toggles, or a connection of its own besides the command connector
    // and the menus that show it.
    bool commandIsHeard(ActionId command) const;
    // The quick-links menu, the menu bar and the tool bars from the layout file.
    void loadGUIConfiguration();
    virtual QWidget* createProjectWindow();
    // The Project Explorer, once made.
    ProjectWindow* projectWindow() const;
    virtual void addDockWindow(QWidget* window, int site, bool editing, bool debug, bool fullScreen);

    // ---- LayoutHost
    void dockWindow(QWidget* window, int site, int index) override;
    void runScript(const QString& text) override;

    // ---- MainWindowServices
    QWidget* mainWindow() override { return this; }
    const char* sessionStopClass() const override { return "VarnelWindow"; }
    VarnelDockSite* dockSite(int index) override;
    void showToolWindow(QWidget* window, bool raise) override;
    void focusToolWindow(QWidget* window) override;
    void slideToolWindow(QWidget* window) override;
    void floatClosed(VarnelFloatingWindow* window) override;
    int workspace() const override;
    EnvironmentSettings::WindowOptions& workspaceSettings() override;
    bool isHiding() const override { return hidden; }
    QList<QWidget*> visibleToolWindows() override;
    QList<QWidget*> editorWidgets() override;
    QList<Edit*> openEditors() override;
    Edit* activeEdit() override;
    CodeEdit* activeCodeEdit(bool fallback) override;
    void activateEditor(Edit* edit) override;
    Edit* findEditor(const Path& path) override;
    Edit* openFile(const Path& path, bool addToRecentFiles, Edit::ModState state) override;
    Edit* openTextFile(const Path& path, bool addToRecentFiles, Edit::ModState state, const QPixmap& icon) override;
    Edit* openHTMLFile(const Path& path, bool addToRecentFiles, Edit::ModState state, const QPixmap& icon) override;
    Edit* openBinaryFile(const Path& path, bool addToRecentFiles, Edit::ModState state) override;
    Edit* newUntitledEditor(const QString& namePattern) override;
    QStringList fileFilters(int mask) const override;
    QString filterNameFor(const QString& extension) const override;
    QPixmap fileTypeIcon(const QString& path) const override;
    QString installationDirectory() const override;
    void registerObject(QObject* object, const QString& name) override;
    void statusMessage(int kind, const QString& text) override;
    void addOutputLogWithStatus(QWidget* log, const QString& title) override;
    void clearCallFrames() override;

    // ---- HelpHost
    void dockToolWindow(QWidget* window, int site, bool editing, bool debug, bool fullScreen) override;
    void showToolWindow(QWidget* window) override { focusToolWindow(window); }
    void statusMessage(const QString& text) override { statusMessage(PlainMessage, text); }
    void clearStatus() override;
    TextLogSink* outputPane(const QString& name) override;
    void addFavorite(const QString& title, const QString& url) override;
    void splashMessage(const QString& text) override;

    // ---- CodeEditHost
    CodeEdit* focusedCodeEdit() const override;
    CodeEdit* activeCodeEdit() const override;

    // ---- CommandHandler
    void activated(ActionId command) override;
    void toggled(ActionId command, bool on) override;
    // One of the 27 build kinds (0 Build Solution .. 26 Export Selection Only); whether the build
    // succeeded or was up to date (clean and export: true; an unknown kind: false).
    bool build(int number) override;

    // ---- FileTypeHandler
    bool view(FileType* type, const QString& path, bool flag) override;
    bool edit(FileType* type, const QString& path, bool flag) override;
    bool load(FileType* type, const QString& path, bool flag) override;
    bool run(FileType* type, const QString& path, bool flag) override;
    const FileTypeRegistry& fileTypes() const;
    FileType* fileTypeFor(const QString& path) const;

    // ---- Documents
    QList<VarnelCodeEdit*> codeEditors() const;
    VarnelCodeEdit* findCodeEditor(const Path& path, int workspaceId) const;
    QWidget* activeDocumentWindow() const;
    BinaryEdit* activeBinaryEdit() const;
    Edit* openTextFileChecked(const Path& path);
    QStringList getOpenFileNames(const QString& startDirectory, const QString& fileName, const QString& caption);
    bool closeUntitledEditors();
    void newBinaryFile();
    QWidget* mainDocumentGroup() const;

    // ---- Document interface modes, tab groups and the window list (varnelwindow_mdi.cpp)
    // None in the multiple-window mode; else the document tab group that holds the focus, and with
    // fallback the last active one while it exists, else the main one.
    VarnelTabGroup* activeTabGroup(bool fallback) const;
    // The multiple-window mode's workspace; none in the other modes.
    QMdiArea* documentWorkspace() const;
    // For updateGUI: with an editor, by its answer for the operation; else by the first object of
    // the focus chain (from `focus`, else the focus widget) that has the slot, and then by the
    // property when it has that; disabled with neither.
    void enableByFocus(QAction* action, Edit* editor, int operation, const char* slot, const char* property,
                       QWidget* focus = nullptr);

    // ---- Recent files
    void addRecentFile(const QString& path);
    void addRecentProject(const QString& path);
    void pruneRecentLists();
    QMenu* recentFilesMenu() const { return recentFiles; }
    QMenu* undoDropdownMenu() const { return undoMenu; }
    QMenu* redoDropdownMenu() const { return redoMenu; }

    // ---- Source navigation (the navigator's host)
    void navigateTo(const Path& path, int line, int column) override;
    // The explorer's active project, or none.
    ProjectElement* activeProjectElement() override;
    QString buildConfiguration() override;
    OutputLog makeBuildLog(QWidget* parent, const QString& name) override;
    const SourceHistory& sourceHistory() const { return navigation; }

    // ---- Help (the help browser, helpbrowser.h)
    HelpView* helpWindow();
    HelpView* existingHelpWindow() const;
    QString currentURL() const;
    const QStringList& browserBackList() const;
    int webBrowserTextSize() const;
    PDFViewer* pdfViewerFor(const QString& file);
    // The page a link was clicked on: installed help page, generated page or neither.
    bool currentPageIsGenerated() const;

    // ---- Current document
    QString buildConfiguration() const;
    QString activeProject() const;
    QStringList debugSearchPath() const;
    // From-path, to-path, ... in the map's order; an empty to-path marks an ignored file.
    QStringList debugSearchFileMap() const;

    // ---- Locating sources (the source locator, ide/app/sourcelocator.h)
    FilePath locateSourceFile(const FilePath& debugPath);
    FilePath findSourceFile(const FilePath& debugPath);
    QString sourceLine(const FilePath& debugPath, int n);
    // Forgets the cached source lines; every build calls it.
    void resetSourceLineCache();
    // The file the user picks in the window's file dialog, in the directory, the name preset; empty
    // when cancelled.
    QString chooseExistingFile(const QString& directory, const QString& name, const QString& caption);

    // ---- The debug session (ide/app/debugsession.h) and its commands (ide/app/debugcommands.h)
    DebugSession& debugSession() const { return *session; }
    int selectedFrameIndex() const;
    // The selected frame while the target runs or is stopped, else none.
    DebugFrame* currentFrame() const;
    // The state as scripts and tests number it: 0 idle, 1 building, 2 running, 3 stopped.
    int debugState() const;
    // The state applied to the whole window (the product layer extends it); the same state again
    // re-applies it.
    virtual void setDebugState(int newState);
    void setDebugState(ActivityState newState) { setDebugState(int(newState)); }
    // A code view the debug session made, connected as the window's code editors are and shown.
    void addCodeView(VarnelCodeEdit* view);
    // Set while the window is being destroyed.
    bool isClosing() const { return closing; }
    // The call-frame combo of the debug tool bar: its texts, outermost first, and the current one.
    void showCallFrames(const QStringList& frames, int current);
    void enableDisplay(bool on) { displayEnabled = on; }
    // The status bar's permanent panes, left to right.
    enum StatusPaneIndex {
        TargetPane, CycleCounterPane, BuildPane, InsertPane, ReadOnlyPane, CaretPane,
        CapsLockPane, NumLockPane, ScrollLockPane, ClockPane
    };
    QLabel* statusPane(int index) const;
    // The print command on a given printer (null: one of its own); whether something was printed.
    bool printTo(QPrinter* printer);

    // ---- The product layer: targets, download and the debug session. The base window has no
    // target: it connects nothing, starts nothing and lets every build go.
    // Whether a build may start; during a debug session the product layer may offer to stop it.
    virtual bool confirmStopDebugging() { return true; }
    // Extra text for the end-of-build message of a project.
    virtual QString buildSummary(ProjectElement*) { return {}; }
    // Starts debugging the project (reset and download as asked); whether it started.
    virtual bool startDebugging(ProjectElement*, bool /*reset*/, bool /*download*/) { return false; }
    // Runs the project without the debugger; verifies the target against the built program.
    virtual bool executeProject(ProjectElement*) { return false; }
    virtual bool verifyProject(ProjectElement*) { return false; }
    // The Targets window's load file of a path and type key, without a project (for a type that
    // holds no addresses the product layer asks the load address); the base window loads nothing.
    virtual std::unique_ptr<LoadFileInterface> targetLoadFile(const QString& path, const QString& typeKey);
    // Downloads inside one memory access, verifying when the target and the option allow it; and
    // whether the target holds the load file. The base window has no target to give them.
    virtual void downloadProgram(TargetInterface*, LoadFileInterface*, const QString&) {}
    virtual bool verifyProgram(TargetInterface*, LoadFileInterface*, const QString&, bool) { return false; }
    // The connected target, or none; the debugger and its windows reach it here.
    virtual TargetInterface* targetInterface() { return nullptr; }
    // The server of the running program's debug I/O, or none (the base window has none).
    virtual TargetIOServer* debugIOServer() { return nullptr; }
    // The Targets window's connect and disconnect (none: disconnect); the base window connects
    // nothing and says so.
    virtual void connectTargetInterface(TargetInterface* target, bool promptOnError);
    virtual void invalidateLoadDependencyChecking() {}
    // What the connected target (or, before a start connects it, the remembered one) can do. The
    // base window has none connected or remembered, and claims every capability.
    virtual bool isTargetConnected() { return false; }
    virtual bool hasAutoConnectTarget() { return false; }
    virtual bool targetCanDebug() { return true; }
    virtual bool targetCanAttach() { return true; }
    virtual bool targetCanRun() { return true; }
    virtual bool targetCanLoad() { return true; }
    virtual bool targetCanAccessMemory() { return true; }
    virtual bool targetCanReset() { return true; }
    virtual bool targetCanVerify() { return true; }
    // Called by the product layer's start once the target is connected and the program loaded:
    // the session runs, with the breakpoints (and the initial one) set.
    void debuggingStarted();
    // Into every new script context: the window's object, then the debugger's.
    virtual void installScriptClasses(ESContext* context);
    // Empties the call-frame combo and the call stack window's list.
    virtual void clearCallStackDisplay();
    // setDebugState with the stored state.
    void refreshDebugState() { setDebugState(debugState()); }

    // ---- The debug session
    // The one debugger of the process.
    SymbolicDebuggerInterface* debugger() const;
    // 0 source, 1 interleaved, 2 assembly.
    int debugMode() const;
    bool isAutoStepping() const;
    // The "Debug Messages" pane, once the first message came.
    ConsoleWidget* debugMessages() const;

    // ---- Layout, debug state and documents shared by the build and debug commands
    // Workspace 1 Editing, 2 Debug, 4 Full Screen; nothing when it is the current one.
    void switchWorkspace(int mode);
    // The end of a debug session: the layout goes back to where the session found it.
    void endDebugSession();
    // Once, after the solution of the command line is open.
    void restoreLayout();
    // The side dock sites stand folded into the slide bars.
    bool isCollapsed() const;
    // The tool window slid out of a slide bar, or none.
    QWidget* slidOutWindow() const;
    // The tool window the dock commands act on, or none.
    QWidget* contextToolWindow() const;
    // The left (0) or right (1) slide bar.
    QFrame* slideBar(int side) const;
    // Removes the execution line of every code editor.
    void clearExecutionMarkers();
    // Shows the call frame's position in the debug mode's view (source, interleaved, disassembly).
    void locateEditor(DebugFrame* frame);
    // The document window that has or last had the focus; with fallback, the main group's page.
    QWidget* activeWindow(bool fallback);

    // Menus built from the layout file for a context menu; shortcuts removed.
    QMenu* menuFromDefinition(const QString& name, QWidget* parent);

    // ---- Build commands (varnelwindow_build.cpp)
    // "999 ms", "1.2 s": a duration rounded to a tenth of a second from one second on.
    static QString formatElapsed(int milliseconds);
    // "2,048 bytes/sec": the steps per second, 0 when no time passed.
    static QString formatRate(int steps, int milliseconds, const QString& unit);
    // The counts the build status pane shows: errors, warnings, notes.
    QList<int> buildErrorCounts() const { return {errorCount, warningCount, noteCount}; }
    // The diagnostics of the build log's lines, in their order.
    QList<DiagnosticData> buildDiagnostics() const;
    // The properties' writers: the configuration the next written project takes when it has it,
    // and that project made the active one.
    void setPendingBuildConfiguration(const QString& name) { pendingConfiguration = name; }
    void writeActiveProject(const QString& name);

Q_SIGNALS:
    void buildConfigurationChanged(const QString& configuration);
    void message(const QString& text);
    void invalidateDisplayWindows();
    void invalidateMemoryWindows();
    void startingDebugger();
    void stoppingDebugger();
    void fileLinesChanged(const Path& path, int first, int count);
    void fileSaved(const Path& path);

public Q_SLOTS:
    // ---- Documents (opening, saving, closing)
    Edit* openFile(const Path& path) { return openFile(path, true, Edit::Editable); }
    Edit* openTextFile(const Path& path, bool addToRecent, Edit::ModState state)
    {
        return openTextFile(path, addToRecent, state, QPixmap());
    }
    void editFile(const Path& path, bool addToRecent = true);
    bool runFile(const Path& path);
    void showMessage(const QString& text);
    void showError(const QString& text);
    void showWarning(const QString& text);
    void showNote(const QString& text);
    void displayError(const QString& text);
    bool saveAll();
    void fileSaveAllClicked();
    void fileSaveAllAndExit();
    void saveAs();
    void fileCloseClicked();
    void windowCloseAllClicked();
    void closeAllUneditedWindows();
    void closeOtherWindows();
    void refreshEditors();
    void setCurrentProject(QString path);
    void exit();
    void newBlankFile();
    void pasteNewDocument();
    bool pasteText(const QString& text);
    void fileOpenFileClicked();
    void fileOpenBinaryFileClicked();
    void fileOpenHTMLFileClicked();
    void fileOpenTextFileClicked();
    void locateTextEditor(const QString& path, int line, int column);
    void editorDestroyed(QObject* window);
    void updateEditor();
    void selectEditorByIndex();
    void addWindow(QWidget* window);
    void focusEdit(Edit* edit);
    void focusWindow(QWidget* window);
    void showWindow(QWidget* window) { showWindow(window, true); }
    void showWindow(QWidget* window, bool focus);
    void hideWindow(QWidget* window);
    void editorFocused();
    void editorRenamed(Edit* edit);
    virtual void editorSaved(Edit* edit);
    void editorLinesChanged(int first, int count);
    void handleMessage(const QString& message);
    void activeProjectChanged(ProjectElement* project);
    bool loadSolution(const QString& path);
    void closeSolution();
    void openLastProject();
    bool saveSolution();
    // Writes the open solution's session file, offering Retry, Ignore (false) and Cancel (throws
    // VarnelCancelException) while it cannot; true when written or when no solution is open.
    bool saveSession();
    void recentProjectsMenuAboutToShow();
    void recentProjectSelected(int index);
    // Refuses (telling the user under the caption) while a build, a debug session or a script runs, or
    // when the user cancels saving the solution; otherwise closes the solution and answers true.
    virtual bool canExit(const QString& caption);
    // The product layer may replace the project commands and Build Active Project.
    virtual bool buildActiveProject();
    // Asks whether to save a changed solution: false when the user cancels or the save fails.
    bool solutionChangesSaved();
    // The two menus of the combos: the solution's projects and the active project's configurations.
    void activeProjectMenuAboutToShow();
    void activeConfigurationMenuAboutToShow();
    void activeProjectSelected(int index);
    void activeConfigurationSelected(int index);

    // ---- Undo drop-downs, recording, insert macros
    void undoMenuAboutToShow();
    void redoMenuAboutToShow();
    void undoMultiple(int n);
    void redoMultiple(int n);
    void startRecording();
    void pauseRecording(bool on);
    void stopRecording();
    void cancelRecording();
    void playRecording();
    void insertMacroActivated();
    void insertCastMacroActivated();

    // ---- Recent files
    void recentFilesMenuAboutToShow();
    void recentFileSelected(int index);
    void clearRecentFilesList();
    void clearRecentProjectsList();

    // ---- Source navigation
    void sourceNavigateBack();
    void sourceNavigateForward();
    void sourceDropBookmark();

    // ---- Help and browser
    void showURL(const QString& url);
    void showURL(const QString& url, bool addToHistory) { showURL(url, addToHistory, true); }
    void showURL(const QString& url, bool addToHistory, bool showWindow);
    void showHelpURL(const QString& url, const QStringList& words);
    void helpWindowDestroyed();
    void linkHighlighted(const QString& url);
    void webBrowserOpenExternal();
    void webBrowserContextMenuRequested(const QPoint& globalPos);
    void webBrowserBack();
    void webBrowserForward();
    void webBrowserHome();
    void webBrowserHistory();
    void viewWebBrowser();
    void helpSyncContents();
    void helpReload();
    void setWebBrowserTextSize(int size);
    void webBrowserIncreaseTextSize();
    void webBrowserDecreaseTextSize();
    void webBrowserSmallestTextSize() { setWebBrowserTextSize(6); }
    void webBrowserSmallerTextSize() { setWebBrowserTextSize(7); }
    void webBrowserMediumTextSize() { setWebBrowserTextSize(8); }
    void webBrowserLargerTextSize() { setWebBrowserTextSize(10); }
    void webBrowserLargestTextSize() { setWebBrowserTextSize(12); }
    void showPDFPage(const QString& file, int page);
    void showPDFDest(const QString& file, const QString& destination);
    void helpHelpClicked();
    void helpAboutClicked();
    void externalBrowserShowURL(const QString& url) override;
    void sendMail(const QString& to, const QString& subject, const QString& body);
    void previewText(const QString& html);

    // ---- Current document, printing, tools
    void updateGUI() { updateGUI(nullptr); }
    void updateGUI(QWidget* focus);
    void updateEditInfo();
    void updateEditInfo(Edit* edit);
    void print();
    void printPreview();
    void pageSetup();
    void findInFiles();
    void findInProjectDirectoryFiles();
    void searchForFile();
    void replaceInFiles();
    void toolDiffClicked();
    void viewEditorProperties();
    void clearClipboard();
    void whatsThis();
    void keyboardMapClicked();
    void toolOptionsClicked();
    void toolConfigureClicked();

    // ---- Layout-file menus
    virtual void showStatusBarMenu(const QPoint& globalPos);
    bool showDockMenu(const QPoint& globalPos);
    void logMenuAboutToShow();
    void toolbarMenuAboutToShow();
    void defaultLayout();

    // ---- Properties
    void setBuildConfiguration(const QString& configuration);
    void setActiveProject(const QString& name);
    void setDebugSearchPath(const QStringList& paths);
    void setDebugSearchFileMap(const QStringList& map);
    // The file dialog's start directory and the description of its chosen filter, kept in the session.
    QString dialogInitialDirectory() const { return fileDialogInitialDirectory; }
    void setDialogInitialDirectory(const QString& directory);
    QString dialogDefaultFilter() const;
    void setDialogDefaultFilter(const QString& description);
    void showBuildLog();
    void setBuildErrorCounts(int errors, int warnings, int notes) override;
    void locateOutputLogResult(const DiagnosticData& diagnostic) override;
    void clearAndShowBuildLog();
    // Progress of a long target operation in the status bar; a text starts a new operation.
    void displayProgress(int step, int total, const char* text, const char* unit);
    void selectCallFrame(int index);
    // Item i of the call-frame combo, which lists the outermost frame first.
    void callFrameSelected(int item);
    void locateDisassembly(unsigned address);
    // "0x" hexadecimal, a leading 0 octal, else decimal.
    void locateDisassembly(const QString& address);
    void debugEditSearchPaths();
    virtual void saveSettings();
    void showTargetLog();
    void debugModeChanged();
    void interfaceChanged();
    void multipleDocumentInterface();
    void tabbedDocumentInterface();
    void singleDocumentInterface();
    void editTabContextMenuRequested(QWidget* page, const QPoint& globalPos);
    void refreshWindowActions();
    void viewFullScreenToggled(bool on);
    void debugAutoStepToggled(bool on);
    // ---- Debug state and the debugger's reports (varnelwindow_debug.cpp)
    void updateDebugActions();
    void updateDebugState();
    void checkDebugDisplays();
    void breakpointHit();
    void packageLoaded(const char* name);
    void exceptionThrown(const char* error, const char* address, bool& stop);
    void packageDeleted(const char* name);
    void debugMessage(const char* text);
    void newBreakpoint();
    void resetCard();
    void showAPDULog();
    void emit_invalidateDisplayWindows() { Q_EMIT invalidateDisplayWindows(); }
    void emit_invalidateMemoryWindows() { Q_EMIT invalidateMemoryWindows(); }
    void dataTipRequested(CodeEdit* edit, int line, const QString& word);
    void marginTipRequested(CodeEdit* edit, int line);
    void toggleStatusBar();
    void hideStatusBar();
    void showStatusBar();
    // The Source Control menu's states from the explorer's current item and the provider.
    void updateSCActions();

    virtual void addExistingFileToActiveProject();
    virtual void addExistingFileToSelection();
    virtual void addNewFileToActiveProject();
    virtual void addNewFileToSelection();
    virtual void addNewProjectToSolution();
    void addToSourceControl();
    void buildAndDebug();
    void buildAndRun();
    virtual void buildInformationClicked();
    void cancelBuild();
    void cascade();
    void checkInTo();
    void checkOut();
    virtual void configurationsClicked();
    void customize();
    void debugAttachActiveClicked();
    void debugAttachSelectedClicked();
    void debugBreakClicked();
    void debugExecuteActiveClicked();
    void debugExecuteSelectedClicked();
    void debugFrameDownClicked();
    void debugFrameUpClicked();
    void debugGoClicked();
    void debugResetActiveClicked();
    void debugResetSelectedClicked();
    // The product window restarts on its target.
    virtual void debugRestartClicked();
    void debugRunToClicked();
    void debugSetNextStatementClicked();
    void debugShowNextClicked();
    void debugStartActiveClicked();
    void debugStartSelectedClicked();
    void debugStepIntoClicked();
    void debugStepOutClicked();
    void debugStepOverClicked();
    virtual void debugStopClicked();
    void debugToggleModeClicked();
    void debugVerifyActiveClicked();
    void debugVerifySelectedClicked();
    void dockBottom();
    void dockBottomLeft();
    void dockBottomRight();
    void dockHide();
    void dockMiddleLeft();
    void dockMiddleRight();
    void dockTopLeft();
    void dockTopRight();
    void downloadPackages();
    void fileOpenSolutionClicked();
    void getLatest();
    void installPackage();
    void locateToAddress();
    void newBlankSolution();
    virtual void newFile();
    VarnelTabGroup* newHorizontalTabGroup();
    virtual void newProject();
    void openSourceCodeControlSystem();
    virtual void projectBuildOrder();
    virtual void projectDependencies();
    void refreshSourceControlStatus();
    void removeFromSourceControl();
    void reverseLayout();
    void showDifferences();
    void tileHorizontally();
    void tileVertically();
    void toggleBuildStatusDisplay();
    void toggleCapsLockStatusDisplay();
    void toggleCaretPositionStatusDisplay();
    void toggleCollapse();
    void toggleInsertOverwriteStatusDisplay();
    void toggleNumLockStatusDisplay();
    void toggleReadOnlyStatusDisplay();
    void toggleScrollLockStatusDisplay();
    void toggleStatusBarFramePanes();
    void toggleStatusBarSizeGrip();
    void toggleTargetDeviceStatusDisplay();
    void toggleTimeDisplay();
    virtual void toolBatchBuildConfigurationsClicked();
    virtual void toolMacrosClicked();
    void unInstallPackage();
    void undoCheckOut();
    void viewPackages();
    void windowNextClicked();
    void windowNextTabGroupClicked();
    void windowPrevClicked();
    void windowPrevTabGroupClicked();
    void windowWindowsClicked();

    // ---- Layout, docking and workspaces (varnelwindow_layout.cpp)
    void dockTabContextMenuRequested(QWidget* page, const QPoint& globalPos);
    void dockedWidget(VarnelDockSite* site, QWidget* window);
    void undockedWidget(VarnelDockSite* site, QWidget* window);
    void setVisible(QWidget* window, bool on);
    void slideWindow(QWidget* window);
    void slideWindowNow();
    void unslide();
    void unslideNow();
    void exitFullScreenMode() { viewFullScreenToggled(false); }
    // Shows and hides every tool window as the current workspace wants it.
    void updateWindowVisibilities();

    // ---- Messages, logs, options and the script object (varnelwindow_messages.cpp)
    // Adds the log as an Output pane under the title; its locate requests and messages come here.
    void addOutputLog(QWidget* log, const QString& title);
    // Puts the "Varnel" object into a new script context.
    virtual void installScriptObjects(ESContext* context);
    // Whether an error box of displayError is open.
    bool errorBoxShown() const { return errorBoxOpen; }

public Q_SLOTS:
    void appendTargetLog(const QString& text);
    void logWindowSelected(int id);
    virtual void settingChanged(const QString& key);
    void updateColorScheme();
    void viewEnvironmentOptionsDialog(const QString& page);

protected:
    // The environment options dialog the option commands run; the caller deletes it.
    virtual EnvironmentOptionsDialog* createEnvironmentOptionsDialog();
    // A product layer's createProjectWindow makes its own explorer the window's.
    void setProjectWindow(ProjectWindow* window);
    // A product layer's file kind under its key (an extension or an XML document type), owned here.
    void registerFileType(const QString& key, std::unique_ptr<FileType> type);

protected:
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    QMenu* createPopupMenu() override;

private:
    void endRecording(bool keep);
    void registerFileTypes();
    void buildCentralArea();
    void buildMenusAndCombos();
    void buildStatusPanes();
    void statusBarSettingChanged(const QString& key);
    void statusBarTick();
    void updateLockKeys();
    void setCaretText(const QString& text);
    // Only when it differs, so that a pane is not repainted for nothing.
    static void setTextColour(QLabel* label, const QColor& colour);
    void createInsertMacros();
    void resolveWiring();
    void linkPanes();
    bool invokeRow(ActionId command, bool hasArgument, bool on);
    void updateNavigationActions();
    // ---- documents (varnelwindow_mdi.cpp)
    // What the documents ask of the window.
    class DocumentsHost;
    std::unique_ptr<DocumentManager> makeDocuments();
    // ---- source control (varnelwindow_scc.cpp)
    SourceControlItem* currentSourceControlItem() const;
    // What follows a successful operation: the explorer, the status window and the commands.
    void sourceControlRefresh();
    // A closed solution leaves the provider logged out and the status window empty.
    void logOutSourceControl();
    // Saves what goes to the repository: a file item's open editor, else the solution (unless
    // solutionOnly is set and the item is not the solution's).
    void saveForSourceControl(SourceControlItem* item, bool solutionOnly);
    void reloadAfterSourceControl(SourceControlItem* item);
    // When the solution file could not be saved: nothing (nullopt) unless it is under source
    // control; else whether it was checked out and then saved.
    std::optional<bool> checkOutSolutionToSave(const QString& path);
    bool showSourcePosition(const SourcePosition& position, bool centre);
    std::optional<SourcePosition> currentSourcePosition();
    QWidget* focusChainWith(const char* slot, QWidget* focus) const;
    // An editor's help on the word at its caret: the index's best topic for it, else the editor's page.
    void helpOnWord(const QWidget* editor, const QString& word);
    void moveAccel(VarnelAction* from, VarnelAction* to);
    void connectEditor(VarnelCodeEdit* editor);
    void createProjectSystems(ProductSystems& product);
    // The debug side of setDebugState: the build pane and commands, and the target pane.
    void showBuildState();
    void showTargetState();
    QStringList solutionProjectNames() const;
    QStringList activeConfigurationNames();
    // The New File and New Project dialogs with the main window's own templates.
    void newFileFromTemplate(ProjectItem* item);
    void newProjectFromTemplate(ProjectElement* solution, bool emptySolution);
    void addExistingItems(ProjectItem* item);
    // Restores the session file, if there is one; one that cannot be restored is reported, and the
    // solution stays open.
    void restoreSession(const QString& sessionPath);
    // canExit("Close"), a cancel in it counted as a refusal.
    bool closeChecksAgree();
    // ---- build commands (varnelwindow_build.cpp)
    bool buildNode(const QString& title, ProjectElement* node, bool batch, bool cleanFirst, bool force,
                   bool dependencies);
    void cleanNode(ProjectElement* node, bool batch, bool dependencies);
    void exportBuild(ProjectElement* node, bool batch);
    BuildLog* ideBuildLog() const;
    // Runs a project dialog modally; its result is not used.
    void runProjectDialog(QDialog* dialog);

    // ---- layout (varnelwindow_layout.cpp; the dock layout's state is in docklayout.h)
    bool layoutEventFilter(QObject* watched, QEvent* e);

    Actions* table = nullptr;
    bool hidden = false;
    bool closing = false;
    // The application's events pass the window's filter (from the end of construction on).
    bool filtering = false;
    bool displayEnabled = true;

    QToolButton* undoButton = nullptr;
    QToolButton* redoButton = nullptr;
    QMenu* logMenu = nullptr;
    QMenu* toolbarMenu = nullptr;
    QMenu* recentFiles = nullptr;
    QMenu* recentProjects = nullptr;
    QMenu* undoMenu = nullptr;
    QMenu* redoMenu = nullptr;
    QMenu* activeProjectMenu = nullptr;
    QMenu* buildConfigurationMenu = nullptr;
    QMenu* windowsMenu = nullptr;
    QMenu* dockMenu = nullptr;

    QComboBox* projectCombo = nullptr;
    QComboBox* configurationCombo = nullptr;
    QComboBox* callFrameCombo = nullptr;
    QComboBox* disassemblyCombo = nullptr;
    QList<QLabel*> panes;
    QTimer* statusTimer = nullptr;
    QDate clockDate;          // the day the clock's tool tip names
    bool targetBlink = false;  // the target pane shows the running lamp

    HelpBrowser* browser = nullptr;  // a child object, made first and deleted last

    std::unique_ptr<DebugSession> session;
    std::unique_ptr<DebugCommands> debug;
    std::unique_ptr<SourceLocator> locator;
    int solutionSaveRetry = 0;
    FileDialog* fileDialog = nullptr;
    std::unique_ptr<MainFindHost> finds;
    std::unique_ptr<MainTargetHost> targets;
    std::unique_ptr<MainSymbolsHost> symbols;
    std::unique_ptr<MainRegisterMapSource> registerMaps;
    SessionManager sessionRegistry;
    std::unique_ptr<ProjectSystem> projects;
    std::unique_ptr<BuildSystem> builds;
    std::unique_ptr<MainProjectHost> projectHost;
    QPointer<ProjectWindow> explorer;
    FindFilesDialog* findFiles = nullptr;
    QString fileDialogInitialDirectory;
    bool solutionLoading = false;
    QPointer<QWidget> buildLog;
    QString pendingConfiguration;
    int errorCount = 0;
    int warningCount = 0;
    int noteCount = 0;
    QPointer<ProgressLabel> progress;
    QString progressOperation;
    QString progressUnit;
    QElapsedTimer progressClock;
    // When the label was last drawn: reports in between only move its bar.
    QElapsedTimer progressRefresh;
    QPointer<QWidget> targetLogPane;
    QPointer<::OutputLog> sourceControlLogPane;
    bool errorBoxOpen = false;

    DockLayout* dock = nullptr;  // a child object, made first and deleted last
    std::unique_ptr<DocumentManager> documents;
    QRect normalGeometryRect{QPoint(0, 0), QPoint(-1, -1)};
    QPointer<QAction> exitFullScreenItem;

    DropdownAction* newFileDropdown = nullptr;
    DropdownAction* openFileDropdown = nullptr;
    DropdownAction* textSizeDropdown = nullptr;
    DropdownAction* windowListDropdown = nullptr;
    DropdownAction* pasteDropdown = nullptr;
    DropdownAction* debugDropdown = nullptr;

    VarnelStatusBar* status = nullptr;
    SourceHistory navigation;

    QHash<int, ProxyAction*> proxies;
    struct Target {
        QPointer<QObject> receiver;
        QMetaMethod method;
    };
    QHash<int, Target> wired;
    QStringList refused;
};
