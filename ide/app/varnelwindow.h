#pragma once
// The IDE's main window: one per process, made by start-up. It owns the command table, the dock
// sites around the document area, the status-bar panes, the file types and the help browser, and it
// is what every other window of the IDE reaches through the main-window services
// (ide/frame/mainwindowservices.h), the help's host and the code editors' host. Its commands arrive
// through the command connector (ide/actions/commandconnector.h) and go where wiring.def says.
//
// Menus and tool bars are not built here: the GUI builder fills them from the layout file.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QMetaMethod>
#include <QPointer>
#include <QStringList>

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
#include "ide/help/helphost.h"
#include "project/filetypes/filetype.h"

class Actions;
class SourceControlItem;
class BinaryEdit;
class CodeEdit;
class DropdownAction;
struct DebugFrame;
class EnvironmentOptionsDialog;
class ESContext;
class FindFilesDialog;
class FindHost;
class FileDialog;
class HelpSystem;
class HelpView;
class HTMLEdit;
class MainFindHost;
class MainRegisterMapSource;
class MainProjectHost;
class MSP430ProjectSystem;
class BuildSystem;
class MainSymbolsHost;
class MainTargetHost;
class OutputWindow;
class PDFViewer;
class ProjectElement;
class ProjectItem;
class ProjectWindow;
class ProxyAction;
class QComboBox;
class QDialog;
class QFrame;
class QLabel;
class QMdiArea;
class QMenu;
class QMessageBox;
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
                     public SourceNavigatorHost {
    Q_OBJECT
    Q_PROPERTY(QString buildConfiguration READ buildConfiguration WRITE setBuildConfiguration)
    Q_PROPERTY(QString activeProject READ activeProject WRITE setActiveProject)
    Q_PROPERTY(QString fileDialogInitialDirectory MEMBER fileDialogInitialDirectory)
    Q_PROPERTY(QString fileDialogDefaultFilter MEMBER fileDialogDefaultFilter)
    Q_PROPERTY(QStringList debugSearchPath READ debugSearchPath WRITE setDebugSearchPath)
    Q_PROPERTY(QStringList debugSearchFileMap READ debugSearchFileMap WRITE setDebugSearchFileMap)

public:
    VarnelWindow();
    ~VarnelWindow() override;

    // The process's main window; null before it is made.
    static VarnelWindow* instance();

    Actions* commands() const { return table; }
    HelpSystem* helpSystem() const { return help; }
    void setHelpSystem(HelpSystem* system);
    void setBuildLog(QWidget* log) { buildLog = log; }
    QWidget* targetLog() const { return targetLogPane; }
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
    int workspace() const override { return workspaceMode; }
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
    void build(int number) override;

    // ---- FileTypeHandler
    bool view(FileType* type, const QString& path, bool flag) override;
    bool edit(FileType* type, const QString& path, bool flag) override;
    bool load(FileType* type, const QString& path, bool flag) override;
    bool run(FileType* type, const QString& path, bool flag) override;
    const FileTypeRegistry& fileTypes() const { return types; }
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
    // Whether a document is shown through the ASCII question (tests answer it).
    static int asciiQuestion(QWidget* parent, const QString& path);
    // The question asciiQuestion asks, not yet shown.
    static QMessageBox* makeAsciiQuestion(QWidget* parent, const QString& path);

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

    // ---- Help
    HelpView* helpWindow();
    HelpView* existingHelpWindow() const;
    QString currentURL() const { return currentUrl; }
    const QStringList& browserBackList() const { return backUrls; }
    int webBrowserTextSize() const { return textSize; }
    PDFViewer* pdfViewerFor(const QString& file);
    // The page a link was clicked on: installed help page, generated page or neither.
    bool currentPageIsGenerated() const { return pageGenerated; }

    // ---- Current document
    QString buildConfiguration() const;
    QString activeProject() const;
    QStringList debugSearchPath() const { return searchPath; }
    QStringList debugSearchFileMap() const { return searchFileMap; }
    int debugState() const { return state; }
    virtual void setDebugState(int newState);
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

    // ---- Layout, debug state and documents shared by the build and debug commands
    // Workspace 1 Editing, 2 Debug, 4 Full Screen; nothing when it is the current one.
    void switchWorkspace(int mode);
    // The end of a debug session: the layout goes back to where the session found it.
    void endDebugSession();
    // Once, after the solution of the command line is open.
    void restoreLayout();
    // Removes the execution line of every code editor.
    void clearExecutionMarkers();
    // Shows the call frame's position in the debug mode's view (source, interleaved, disassembly).
    void locateEditor(DebugFrame* frame);
    // The document window that has or last had the focus; with fallback, the main group's page.
    QWidget* activeWindow(bool fallback);

    // Menus built from the layout file for a context menu; shortcuts removed.
    QMenu* menuFromDefinition(const QString& name, QWidget* parent);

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
    void editorSaved(Edit* edit);
    void editorLinesChanged(int first, int count);
    void handleMessage(const QString& message);
    void activeProjectChanged(ProjectElement* project);
    bool loadSolution(const QString& path);
    void closeSolution();
    void openLastProject();
    bool saveSolution();
    // Refuses (telling the user under the caption) while a build, a debug session or a script runs, or
    // when the user cancels saving the solution; otherwise closes the solution and answers true.
    bool canExit(const QString& caption);
    void buildActiveProject();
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
    void setDebugSearchPath(const QStringList& paths) { searchPath = paths; }
    void setDebugSearchFileMap(const QStringList& map) { searchFileMap = map; }
    void showBuildLog();
    void setBuildErrorCounts(int errors, int warnings, int notes);
    void selectCallFrame(int index);
    void saveSettings();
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
    void toggleStatusBar();
    void hideStatusBar();
    void showStatusBar();
    // The Source Control menu's states from the explorer's current item and the provider.
    void updateSCActions();

    // ---- Commands of the build, debug, source-control, layout and solution work that follows;
    // until it lands they only say so on the status bar (varnelwindow_later.cpp).
    void addExistingFileToActiveProject();
    void addExistingFileToSelection();
    void addNewFileToActiveProject();
    void addNewFileToSelection();
    void addNewProjectToSolution();
    void addToSourceControl();
    void buildAndDebug();
    void buildAndRun();
    void buildInformationClicked();
    void cancelBuild();
    void cascade();
    void checkInTo();
    void checkOut();
    void configurationsClicked();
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
    void debugRestartClicked();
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
    void newFile();
    VarnelTabGroup* newHorizontalTabGroup();
    void newProject();
    void openSourceCodeControlSystem();
    void projectBuildOrder();
    void projectDependencies();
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
    void toolBatchBuildConfigurationsClicked();
    void toolMacrosClicked();
    void unInstallPackage();
    void undoCheckOut();
    void viewPackages();
    void windowNextClicked();
    void windowNextTabGroupClicked();
    void windowPrevClicked();
    void windowPrevTabGroupClicked();
    void windowWindowsClicked();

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

protected:
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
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
    // ---- document modes (varnelwindow_mdi.cpp)
    // Ctrl+Tab and Ctrl+Shift+Tab inside the workspace go to the window commands, not to QMdiArea.
    bool documentKeys(QObject* watched, QEvent* e);
    void setUpDocumentArea();
    void switchInterface(int style);
    VarnelTabGroup* makeDocumentGroup();
    void makeWorkspace();
    QWidget* documentWindow(bool fallback) const;
    void putInWorkspace(QWidget* window);
    // In the multiple-window mode, the workspace window holding `window` becomes the active one.
    void raiseInWorkspace(QWidget* window);
    // With the selector, as Ctrl+Tab does; else straight to the next or previous document.
    void stepWindow(int step, bool selector);
    void stepTabGroup(int step);
    // ---- source control (varnelwindow_scc.cpp)
    SourceControlItem* currentSourceControlItem() const;
    // What follows a successful operation: the explorer, the status window and the commands.
    void sourceControlRefresh();
    // Saves what goes to the repository: a file item's open editor, else the solution (unless
    // solutionOnly is set and the item is not the solution's).
    void saveForSourceControl(SourceControlItem* item, bool solutionOnly);
    void reloadAfterSourceControl(SourceControlItem* item);
    // When the solution file could not be saved: nothing (nullopt) unless it is under source
    // control; else whether it was checked out and then saved.
    std::optional<bool> checkOutSolutionToSave(const QString& path);
    void updateHistoryDisplay();
    void showHelpPage(const QString& url, bool addToHistory);
    bool showSourcePosition(const SourcePosition& position, bool centre);
    std::optional<SourcePosition> currentSourcePosition();
    QWidget* focusChainWith(const char* slot, QWidget* focus) const;
    void moveAccel(VarnelAction* from, VarnelAction* to);
    template <class Editor>
    Editor* openIn(const Path& path, bool addToRecent, Edit::ModState state, const QPixmap& icon);
    VarnelCodeEdit* createCodeEditor();
    HTMLEdit* createHTMLEditor();
    BinaryEdit* createBinaryEditor();
    void connectEditor(VarnelCodeEdit* editor);
    void createProjectSystems();
    QStringList solutionProjectNames() const;
    QStringList activeConfigurationNames();
    // The New File and New Project dialogs with the main window's own templates.
    void newFileFromTemplate(ProjectItem* item);
    void newProjectFromTemplate(ProjectElement* solution, bool emptySolution);
    void addExistingItems(ProjectItem* item);
    // Runs a project dialog modally; its result is not used.
    void runProjectDialog(QDialog* dialog);

    Actions* table = nullptr;
    FileTypeRegistry types;
    std::vector<std::unique_ptr<FileType>> ownedTypes;
    bool hidden = false;
    bool closing = false;
    bool displayEnabled = true;
    bool refreshing = false;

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

    QComboBox* historyCombo = nullptr;
    QComboBox* projectCombo = nullptr;
    QComboBox* configurationCombo = nullptr;
    QComboBox* callFrameCombo = nullptr;
    QComboBox* disassemblyCombo = nullptr;
    QList<QLabel*> panes;
    QTimer* statusTimer = nullptr;
    QDate clockDate;          // the day the clock's tool tip names
    bool targetBlink = false;  // the target pane shows the running icon

    HelpSystem* help = nullptr;
    QPointer<HelpView> helpView;
    QString currentUrl;
    QString shownUrl;
    QString highlightedLink;
    QStringList backUrls;     // most recent first
    QStringList forwardUrls;  // most recent last
    int textSize = 8;
    bool pageGenerated = false;

    int workspaceMode = 1;
    int state = 0;
    int solutionSaveRetry = 0;
    FileDialog* fileDialog = nullptr;
    std::unique_ptr<MainFindHost> finds;
    std::unique_ptr<MainTargetHost> targets;
    std::unique_ptr<MainSymbolsHost> symbols;
    std::unique_ptr<MainRegisterMapSource> registerMaps;
    SessionManager sessionRegistry;
    std::unique_ptr<MSP430ProjectSystem> projects;
    std::unique_ptr<BuildSystem> builds;
    std::unique_ptr<MainProjectHost> projectHost;
    QPointer<ProjectWindow> explorer;
    FindFilesDialog* findFiles = nullptr;
    QString fileDialogInitialDirectory;
    QString fileDialogDefaultFilter;
    QStringList searchPath;
    QStringList searchFileMap;
    QPointer<QWidget> buildLog;
    QPointer<QWidget> targetLogPane;
    bool errorBoxOpen = false;

    QPointer<VarnelTabGroup> documentGroup;
    QPointer<VarnelTabGroup> lastTabGroup;
    QMdiArea* documentArea = nullptr;  // cleared by the workspace as it goes
    bool switchingInterface = false;
    QSplitter* mainSplitter = nullptr;
    QSplitter* leftSplitter = nullptr;
    QSplitter* centreSplitter = nullptr;
    QSplitter* rightSplitter = nullptr;
    VarnelDockSite* sites[7] = {};
    QList<VarnelTabGroup*> tabGroups;
    QList<QPointer<QWidget>> toolWindows;
    QList<QPointer<QWidget>> documents;  // in activation order, most recent last

    DropdownAction* newFileDropdown = nullptr;
    DropdownAction* openFileDropdown = nullptr;
    DropdownAction* textSizeDropdown = nullptr;
    DropdownAction* windowListDropdown = nullptr;
    DropdownAction* pasteDropdown = nullptr;
    DropdownAction* debugDropdown = nullptr;

    VarnelStatusBar* status = nullptr;
    SourceHistory navigation;
    QPointer<QWidget> lastCode;  // a code editor; held as a widget, as it is while it goes
    int untitledText = 0;
    int untitledBinary = 0;

    QHash<int, ProxyAction*> proxies;
    struct Target {
        QPointer<QObject> receiver;
        QMetaMethod method;
    };
    QHash<int, Target> wired;
    QStringList refused;
};
