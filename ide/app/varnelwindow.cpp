/*
 * Builds the IDE's main window, takes it down again and answers small services that other windows
 * ask of it. The constructor publishes the window, then makes its parts in dependency order: the
 * debug session, the command table, the documents and project systems, and after them the menus,
 * combos and dialogs that use them. Named widgets go into GuiRegistry, where they are found again
 * by string. At run time eventFilter offers the application's events to the documents first and
 * then to the dock layout. The destructor deletes the children while the members they may call
 * still exist, and only then clears the service, register-map and help pointers.
 */
#include "ide/app/varnelwindow.h"
#include "ide/app/appoption.h"

#include <QCloseEvent>
#include <QApplication>
#include <QPushButton>
#include <QStackedWidget>
#include <QComboBox>
#include <QDebug>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/qt/escapedlist.h"
#include "core/base/hexception.h"
#include "core/qt/identity.h"
#include "core/settings/environment_settings.h"
#include "ide/actions/actions.h"
#include "ide/actions/dropdownaction.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/docklayout.h"
#include "ide/app/documentarea.h"
#include "ide/app/documentmanager.h"
#include "ide/app/debugcommands.h"
#include "ide/app/debugsession.h"
#include "ide/app/filefiltertable.h"
#include "ide/app/helpbrowser.h"
#include "ide/app/installdir.h"
#include "ide/app/mainhosts.h"
#include "ide/app/productsystems.h"
#include "ide/app/projecthost.h"
#include "ide/app/sourcelocator.h"
#include "ide/app/startup.h"
#include "ide/app/varnelapplication.h"
#include "buildsystem/buildsystem.h"
#include "debugger/symbolicdebugger.h"
#include "project/projectsystem.h"
#include "ide/editors/find/findfilesdialog.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/frame/outputwindow.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/debugui/memorywindow.h"
#include "ide/editors/binary/binaryedit.h"
#include "ide/frame/panes/favoriteswindow.h"
#include "ide/frame/varneldocksite.h"
#include "ide/frame/varnelfloatingwindow.h"
#include "ide/frame/varnelstatusbar.h"
#include "ide/frame/varneltabgroup.h"
#include "ide/options/filedialog.h"
#include "ide/options/proxyaction.h"
#include "objformat/loadfile/loadfile.h"
#include "script/scriptsystem.h"

namespace {

// Set as the constructor's first statement and cleared as the destructor's last, so it also points
// at a window that is only partly built or already closing. isClosing() tells the second case.
VarnelWindow* theWindow = nullptr;


}  // namespace

VarnelWindow* VarnelWindow::instance() { return theWindow; }

// The order of the steps matters: each part uses raw pointers or references to parts made above
// it, and most members are null until their line has run. Move a step only after checking what it
// reads.
VarnelWindow::VarnelWindow(ProductSystems& product) : QMainWindow(nullptr)
{
    // Published first, so that everything made below can reach the main window.
    theWindow = this;
    setObjectName(QStringLiteral("varnel-window"));
    // The window's parts: the first children, so that they go last.
    browser = new HelpBrowser(this);
    // Signal to signal: the browser's text goes out again as the window's own message. showMessage
    // is connected to that only near the end of construction, so a text sent earlier does not
    // reach it.
    connect(browser, &HelpBrowser::message, this, &VarnelWindow::message);
    dock = new DockLayout(this, [this](QWidget* window) { focusToolWindow(window); });
    // Both hooks are global pointers to this window. The destructor takes them back, each only
    // while it still points here.
    setMainWindowServices(this);
    setHelpHost(this);
    // DebugCommands is given a reference to this object further down. The header declares session
    // before debug, and members are destroyed in reverse order, so the commands go before the
    // session they refer to. Keep that declaration order.
    session = std::make_unique<DebugSession>();
    // Before any debugger window: they bind to its session signals when they are made.
    new MainDebugHost(this);
    new MainObjectPropertyPane(this);
    new PropertySetFollower(this);
    // A memory window's "Export To Binary Editor": a new binary document holding the bytes.
    setMemoryExportHandler([this](const QByteArray& bytes) {
        // documents is still null when this handler is installed; it is read through the window
        // only when an export happens. When no binary document can be made, the bytes are dropped
        // without a message.
        if (BinaryEdit* editor = documents->newBinaryFile()) {
            // setData wants a pointer to an array it may change, and the handler's bytes are
            // const. The copy shares its data until one side writes to it.
            QByteArray copy(bytes);
            editor->setData(&copy);
        }
    });
    finds = std::make_unique<MainFindHost>(this);
    targets = std::make_unique<MainTargetHost>(this);
    symbols = std::make_unique<MainSymbolsHost>(this);
    registerMaps = std::make_unique<MainRegisterMapSource>(this);
    // The source is passed as a raw pointer while registerMaps keeps the ownership, so the
    // destructor has to withdraw it before the members are destroyed.
    setRegisterMapSource(registerMaps.get());

    // Must come before buildMenusAndCombos and the recording states below, which use the table's
    // actions without a check.
    table = new Actions(this);
    Actions::setInstance(table);
    documents = makeDocuments();
    createProjectSystems(product);
    debug = std::make_unique<DebugCommands>(*this, *session);
    debug->adoptDebugger(product.createDebugger());

    // The browser history and the window list: twenty numbered actions each, hidden until used.
    for (int n = 1; n <= 20; ++n) {
        // The names run from WebBrowserLink1 to WebBrowserLink20, with no leading zero.
        const QByteArray name = "WebBrowserLink" + QByteArray::number(n);
        auto* link = new VarnelAction(this, name.constData());
        link->setVisible(false);
        connect(link, &VarnelAction::activated, this, &VarnelWindow::webBrowserHistory);
    }
    auto* noLinks = new VarnelAction(QStringLiteral("(No History)"), QStringLiteral("(No History)"), QKeySequence(), this,
                                     "WebBrowserNoLinks");
    noLinks->setEnabled(false);
    noLinks->setVisible(false);
    for (int n = 1; n <= 20; ++n) {
        const QByteArray name = "ShowWindow" + QByteArray::number(n);
        auto* entry = new VarnelAction(this, name.constData(), true);
        entry->setVisible(false);
        // Names count from 1 and indexes from 0: ShowWindow1 carries index 0 and ShowWindow20
        // carries 19. All twenty share a slot that takes no argument, so the number has to travel
        // with the action.
        entry->setIndex(n - 1);
        connect(entry, &VarnelAction::activated, this, &VarnelWindow::selectEditorByIndex);
    }
    auto* noEditors = new VarnelAction(QStringLiteral("(No Open Editors)"), QStringLiteral("(No Open Editors)"),
                                       QKeySequence(), this, "WindowNoOpenEditors");
    noEditors->setEnabled(false);
    noEditors->setVisible(false);

    createInsertMacros();
    registerFileTypes();
    // Needs dock and documents, both made above. The menus and combos come next because the
    // connections that follow use them as senders, and a null sender would leave a connection
    // unmade.
    buildCentralArea();
    buildMenusAndCombos();
    // textActivated comes only from a choice by the user, also when the same entry is picked
    // again. Filling the combo or setting its entry from code does not emit
    // buildConfigurationChanged through this connection.
    connect(configurationCombo, &QComboBox::textActivated, this, &VarnelWindow::buildConfigurationChanged);
    connect(activeProjectMenu, &QMenu::aboutToShow, this, &VarnelWindow::activeProjectMenuAboutToShow);
    connect(buildConfigurationMenu, &QMenu::aboutToShow, this, &VarnelWindow::activeConfigurationMenuAboutToShow);
    buildStatusPanes();
    locator = std::make_unique<SourceLocator>(*this);
    // The locator is reached through the window when the signal comes, not captured itself. It is
    // a member, so it is still there while the destructor deletes the children.
    connect(this, &VarnelWindow::stoppingDebugger, this, [this] { locator->forgetSession(); });
    connect(callFrameCombo, qOverload<int>(&QComboBox::activated), this, &VarnelWindow::callFrameSelected);
    connect(disassemblyCombo, &QComboBox::textActivated, this,
            qOverload<const QString&>(&VarnelWindow::locateDisassembly));

    fileDialog = new FileDialog(this);
    fileDialog->addFilter(QStringLiteral("*.txt"), QStringLiteral("Text Files"));
    fileDialog->addFilter(QStringLiteral("*.xml"), QStringLiteral("XML Files"));
    fileDialog->addFilter(QStringLiteral("*.htm;*.html"), QStringLiteral("HTML Files"));
    fileDialog->addFilter(QStringLiteral("*.java"), QStringLiteral("Java Files"));
    fileDialog->addFilter(QStringLiteral("*.js"), QStringLiteral("Java Script Files"));
    // This product offers no C++: "C Files" is the default filter.
    fileDialog->addFilter(QStringLiteral("*.c;*.h"), QStringLiteral("C Files"));
    // The selection is made by pattern, so this text must stay the same as the pattern of the C
    // Files entry.
    fileDialog->setSelectedFilter(QStringLiteral("*.c;*.h"));
    const QString assembler = QString::fromLatin1(defaultAssemblerExtension());
    // The product's own extension comes first when it has one: with "src" the pattern is
    // "*.src;*.asm;*.s;*.inc". With an empty extension the prefix is left out, as it would
    // otherwise add the bare pattern "*.".
    fileDialog->addFilter(assembler.isEmpty() ? QStringLiteral("*.asm;*.s;*.inc")
                                              : QStringLiteral("*.") + assembler + QStringLiteral(";*.asm;*.s;*.inc"),
                          QStringLiteral("Assembly Code Files"));
    connect(this, &VarnelWindow::message, this, &VarnelWindow::showMessage);

    // The same size that webBrowserMediumTextSize sets.
    setWebBrowserTextSize(8);
    findFiles = new FindFilesDialog(finds.get(), this);
    connect(findFiles, &FindFilesDialog::message, this, &VarnelWindow::showMessage);

    // Recording: nothing to stop until something starts.
    table->MacroStartRecording->setEnabled(true);
    table->MacroPlayRecording->setEnabled(true);
    table->MacroPauseRecording->setEnabled(false);
    table->MacroStopRecording->setEnabled(false);
    table->MacroCancelRecording->setEnabled(false);
    table->SourceBrowserForward->setEnabled(false);
    table->SourceBrowserBack->setEnabled(false);

    Edit::setBackupFileDepth(option(OptionId::textEditorBackupFileDepth)->intValue());
    // A filter on the application object sees the events of every object in the GUI thread. It
    // goes in near the end because eventFilter uses documents and dock without a null check.
    qApp->installEventFilter(this);
    filtering = true;
    resize(1100, 760);
}

// The children are deleted here by hand because Qt would otherwise do it in the base class
// destructor, after this class's members are gone. A closing editor or tool window could then call
// into a destroyed DocumentManager or DebugSession.
VarnelWindow::~VarnelWindow()
{
    // The event filter does nothing from here on.
    closing = true;
    qApp->removeEventFilter(this);
    setMemoryExportHandler(nullptr);
    // The windows, menus and actions go while the whole window still exists: what they announce
    // on their way out reaches a main window that can still hear it.
    const QList<QAction*> own = actions();
    for (QAction* a : own)
        removeAction(a);
    // These are static settings of CodeEdit, not of one editor. They are cleared before the loop
    // below, so that editors destroyed there no longer get a bookmark store or clipboard ring from
    // the class.
    CodeEdit::setBookmarks(nullptr);
    CodeEdit::setClipboardRing(nullptr);
    // The last child goes first, so the browser and the dock layout, made early, outlive the
    // windows that use them. The list is read anew on each turn because deleting one child may
    // remove others with it.
    while (!children().isEmpty())
        delete children().constLast();
    // Each global is cleared only while it still refers to this window or its register maps, so a
    // replacement installed by other code stays in place.
    if (mainWindowServices() == this)
        setMainWindowServices(nullptr);
    if (registerMapSource() == registerMaps.get())
        setRegisterMapSource(nullptr);
    if (helpHost() == this)
        setHelpHost(nullptr);
    if (theWindow == this)
        theWindow = nullptr;
}

void VarnelWindow::buildCentralArea()
{
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->addSpacing(2);
    // The document area is set up through a callback because it goes into the centre column, which
    // belongs to the dock layout and is asked for when the callback runs.
    column->addLayout(dock->build(central, [this] { documents->area().setUp(dock->centreColumn()); }));
    setCentralWidget(central);
    for (int i = 0; i < 7; ++i) {
        VarnelDockSite* site = dock->site(i);
        // The seven sites, 0 to 6, get this filter directly as well. It stays on them after the
        // destructor has taken the application's filter away, which is one reason why eventFilter
        // tests closing.
        site->installEventFilter(this);
        connect(site, &VarnelDockSite::tabHidden, this, &VarnelWindow::hideWindow);
        connect(site, &VarnelDockSite::tabContextMenuRequested, this, &VarnelWindow::dockTabContextMenuRequested);
    }
}

// Makes the menus, drop-downs, buttons and combos without placing them on a menu bar or tool bar.
// The helpers give an object the same name in the registry as in Qt, and code that looks it up
// uses that string, so a renamed object needs its lookups changed too.
void VarnelWindow::buildMenusAndCombos()
{
    auto namedMenu = [this](const char* name, const QString& caption) {
        auto* menu = new VarnelPopupMenu(this, name);
        menu->setTitle(caption);
        GuiRegistry::registerObject(menu, QString::fromLatin1(name));
        return menu;
    };
    logMenu = namedMenu("LogMenu", QStringLiteral("&Logs"));
    // The menus with an aboutToShow connection are handled each time they open, so their slots can
    // follow the current state instead of what was true at construction.
    connect(logMenu, &QMenu::aboutToShow, this, &VarnelWindow::logMenuAboutToShow);
    toolbarMenu = namedMenu("ToolbarMenu", QStringLiteral("Tool&bars"));
    connect(toolbarMenu, &QMenu::aboutToShow, this, &VarnelWindow::toolbarMenuAboutToShow);

    // statusMessage and clearStatus use this pointer without a check, so neither may be called
    // before this line has run.
    status = new VarnelStatusBar(this, "varnel-window-status-bar");
    setStatusBar(status);
    GuiRegistry::registerObject(status, QStringLiteral("varnel-window-status-bar"));
    connect(status, &VarnelStatusBar::contextMenuRequested, this, &VarnelWindow::showStatusBarMenu);

    recentFiles = namedMenu("RecentFilesMenu", QStringLiteral("Recent F&iles"));
    connect(recentFiles, &QMenu::aboutToShow, this, &VarnelWindow::recentFilesMenuAboutToShow);
    recentProjects = namedMenu("RecentProjectsMenu", QStringLiteral("Recent Pro&jects"));
    connect(recentProjects, &QMenu::aboutToShow, this, &VarnelWindow::recentProjectsMenuAboutToShow);
    // Has no name and no registry entry: it is reached only as the popup of the Open drop-down
    // below.
    auto* openAs = new VarnelPopupMenu(this);
    openAs->addAction(table->FileOpenAsText);
    openAs->addAction(table->FileOpenAsBinary);
    openAs->addAction(table->FileOpenAsHTML);

    auto dropdown = [this](const QString& text, const QString& menuText, const char* name, const QString& tip,
                           QMenu* popup = nullptr) {
        auto* d = new DropdownAction(text, QIcon(), menuText, QKeySequence(), this, popup, name);
        d->setStatusTip(tip);
        GuiRegistry::registerObject(d, QString::fromLatin1(name));
        return d;
    };
    newFileDropdown = dropdown(QStringLiteral("New"), QStringLiteral("New..."), "FileNewFileDropdown",
                               QStringLiteral("Creates a new file from a template."));
    connect(newFileDropdown, &QAction::triggered, this, &VarnelWindow::addNewFileToActiveProject);
    pasteDropdown = dropdown(QStringLiteral("Paste"), QStringLiteral("Paste"), "EditPasteDropdown",
                             QStringLiteral("Pastes the clipboard into the document."));
    // The slot is named as text, so the compiler does not check it. A changed signature has to be
    // changed here too, and likewise in "undo()" and "redo()" below.
    auto* pasteProxy = new ProxyAction(this, "paste()");
    connect(pasteDropdown, &QAction::triggered, pasteProxy, &ProxyAction::activated);
    debugDropdown = dropdown(QStringLiteral("Breakpoints"), QStringLiteral("Breakpoints"), "DebugDropdown",
                             QStringLiteral("Displays the Breakpoints window."));
    debugDropdown->setWhatsThis(QStringLiteral("<b>Breakpoints</b><p>Displays the <b>Breakpoints</b> window."));
    connect(debugDropdown, &QAction::triggered, this, [] {
        // The window is looked up at each click, so it need not exist yet while the menus are
        // built. With nothing registered under the name, or something that is no widget, the click
        // does nothing.
        if (auto* w = qobject_cast<QWidget*>(GuiRegistry::find(QStringLiteral("BreakpointsWindow"))))
            theWindow->focusToolWindow(w);
    });
    openFileDropdown = dropdown(QStringLiteral("Open"), QStringLiteral("Open..."), "FileOpenFileDropdown",
                                QStringLiteral("Opens an existing file."), openAs);
    connect(openFileDropdown, &QAction::triggered, this, &VarnelWindow::fileOpenFileClicked);
    textSizeDropdown = dropdown(QStringLiteral("Increase Text Size"), QStringLiteral("Increase Text Size"),
                                "WebBrowserTextSizeDropdown", QStringLiteral("Increases the size of the text in the browser."));
    textSizeDropdown->setWhatsThis(
        QStringLiteral("<b>Increase&nbsp;Text&nbsp;Size</b><p>Increases the size of the text in the browser."));
    connect(textSizeDropdown, &QAction::triggered, this, &VarnelWindow::webBrowserIncreaseTextSize);

    undoMenu = namedMenu("UndoMenu", QString());
    redoMenu = namedMenu("RedoMenu", QString());
    connect(undoMenu, &QMenu::aboutToShow, this, &VarnelWindow::undoMenuAboutToShow);
    connect(redoMenu, &QMenu::aboutToShow, this, &VarnelWindow::redoMenuAboutToShow);
    auto undoRedoButton = [this](const char* name, const QString& label, QMenu* menu, const char* slot) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoRaise(true);
        b->setText(label);
        b->setMenu(menu);
        // Splits the button: a click on its face emits clicked and runs the single undo or redo,
        // while the arrow opens the menu.
        b->setPopupMode(QToolButton::MenuButtonPopup);
        // An explicitly hidden child stays hidden when its parent is shown. Without this the
        // button would appear in the window's corner before a tool bar takes it. The combos below
        // are hidden for the same reason.
        b->hide();
        auto* forward = new ProxyAction(this, slot);
        connect(b, &QToolButton::clicked, forward, &ProxyAction::activated);
        GuiRegistry::registerObject(b, QString::fromLatin1(name));
        return b;
    };
    undoButton = undoRedoButton("EditUndoMultiple", QStringLiteral("Undo"), undoMenu, "undo()");
    redoButton = undoRedoButton("EditRedoMultiple", QStringLiteral("Redo"), redoMenu, "redo()");

    windowsMenu = namedMenu("WindowsMenu", QStringLiteral("&Windows"));
    windowListDropdown = dropdown(QStringLiteral("Windows"), QStringLiteral("&Windows"), "WindowListDropdown", QString(),
                                  windowsMenu);
    connect(windowListDropdown, &QAction::triggered, this, &VarnelWindow::windowWindowsClicked);
    // No member keeps this drop-down and its trigger is not connected here; the registry name is
    // the way to reach it.
    dropdown(QStringLiteral("Varnel Windows"), QStringLiteral("Varnel Windows"), "VarnelWindowDropdown", QString());
    activeProjectMenu = namedMenu("ActiveProjectMenu", QString());
    buildConfigurationMenu = namedMenu("BuildConfigurationMenu", QString());

    // The tool tip over the combo, its long text in the status bar.
    auto combo = [this](const char* name, bool editable, int width, bool fixed, const QString& tip,
                        const QString& longText, const QString& whatsThis) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(editable);
        c->setView(new QListView(c));
        // Only the call-frame combo passes false: its 220 is a minimum and it may grow with the
        // room it gets. The others keep their width whatever they list.
        if (fixed)
            c->setFixedWidth(width);
        else
            c->setMinimumWidth(width);
        c->setToolTip(tip);
        c->setStatusTip(longText);
        c->setWhatsThis(whatsThis);
        GuiRegistry::registerObject(c, QString::fromLatin1(name));
        return c;
    };
    projectCombo = combo("BuildActiveProjectComboBox", false, 100, true, QStringLiteral("Select Active Project"),
                         QStringLiteral("Selects the active project."), QString());
    // Without keyboard focus the combo leaves the focus in the editor, so commands that follow the
    // focus keep their target after a choice. The disassembly combo has no such line because the
    // user types into it.
    projectCombo->setFocusPolicy(Qt::NoFocus);
    projectCombo->setMaxVisibleItems(25);
    projectCombo->hide();
    configurationCombo = combo("BuildConfigurationComboBox", false, 100, true, QStringLiteral("Select Active Configuration"),
                               QStringLiteral("Selects the configuration used to build projects."),
                               QStringLiteral("<b>Configuration</b><p>Selects the configuration used to build projects."));
    configurationCombo->setFocusPolicy(Qt::NoFocus);
    configurationCombo->hide();
    callFrameCombo = combo("DebugCallFrameComboBox", false, 220, false, QString(), QString(), QString());
    callFrameCombo->setFocusPolicy(Qt::NoFocus);
    callFrameCombo->hide();
    disassemblyCombo = combo("DebugDisassemblyLocateComboBox", true, 100, true, QStringLiteral("Locate Disassembly"),
                             QStringLiteral("Locates the disassembly tab to the given address."),
                             QStringLiteral("<b>Locate Disassembly</b><p>Locates the disassembly tab to the given address."));
    // An address typed and confirmed with Return becomes the first entry, so the list doubles as a
    // history with the latest new address on top.
    disassemblyCombo->setInsertPolicy(QComboBox::InsertAtTop);
    disassemblyCombo->hide();
    QComboBox* historyCombo = combo("WebBrowserHistoryComboBox", false, 220, true, QStringLiteral("Browser History"),
                                    QStringLiteral("Shows the last URL visited and the browser history."),
                                    QStringLiteral("<b>Browser History</b><p>Shows the last URL visited and the browser history."));
    historyCombo->setFocusPolicy(Qt::NoFocus);
    historyCombo->setInsertPolicy(QComboBox::NoInsert);
    connect(historyCombo, &QComboBox::textActivated, this, qOverload<const QString&>(&VarnelWindow::showURL));
    browser->setHistoryCombo(historyCombo);

    table->DebugSourceMode->setChecked(true);
    // The casts give the braced list one element type; the loop cannot deduce it from pointers to
    // different action classes. These commands start disabled, as there is nothing yet to undo,
    // redo or stop.
    for (QAction* a : {static_cast<QAction*>(table->JavaScriptStopScript), static_cast<QAction*>(table->EditUndo),
                       static_cast<QAction*>(table->EditRedo), static_cast<QAction*>(table->EditUndoAll),
                       static_cast<QAction*>(table->EditRedoAll)})
        a->setEnabled(false);
    undoButton->setEnabled(false);
    redoButton->setEnabled(false);
}

// ---- Services

QStringList VarnelWindow::fileFilters(int mask) const { return FileFilterTable::filters(mask); }
QString VarnelWindow::filterNameFor(const QString& extension) const { return FileFilterTable::filterNameFor(extension); }

QString VarnelWindow::installationDirectory() const { return ideInstallationDirectory(); }

void VarnelWindow::registerObject(QObject* object, const QString& name) { GuiRegistry::registerObject(object, name); }

// A kind without a case of its own, PlainMessage included, is shown as an ordinary message.
void VarnelWindow::statusMessage(int kind, const QString& text)
{
    switch (kind) {
    case ErrorMessage: status->error(text); break;
    case WarningMessage: status->warning(text); break;
    case NoteMessage: status->note(text); break;
    case FindMessage: status->find(text); break;
    default: status->showMessage(text); break;
    }
}

void VarnelWindow::clearStatus() { status->clearMessage(); }

void VarnelWindow::clearCallFrames() { callFrameCombo->clear(); }

std::unique_ptr<LoadFileInterface> VarnelWindow::targetLoadFile(const QString&, const QString&) { return nullptr; }

void VarnelWindow::addFavorite(const QString& title, const QString& url)
{
    // Does nothing when no favorites window is registered: the cast of a null result is null.
    if (auto* favourites = qobject_cast<FavoritesWindow*>(GuiRegistry::find(QStringLiteral("favoritesWindow"))))
        favourites->addFavorite(title, url);
}

void VarnelWindow::splashMessage(const QString& text) { startupSplashMessage(text); }

FindHost* VarnelWindow::findHost() const { return finds.get(); }

void VarnelWindow::runScript(const QString& text)
{
    // Without a current script system the text is dropped and the caller is not told.
    if (ScriptSystem* scripts = ScriptSystem::current())
        scripts->run(text, true);
}

// The combo itself holds the current configuration; with no entry selected the answer is an empty
// string.
QString VarnelWindow::buildConfiguration() const { return configurationCombo->currentText(); }

void VarnelWindow::handleMessage(const QString& message)
{
    qInfo().noquote() << QStringLiteral("kelvane: message received: ") + message;
    // A message such as "demo.kvp" is taken as the path of a solution to open. Any other text only
    // brings the window to the front, and the result of loadSolution is not used.
    if (QFileInfo(message).completeSuffix() == QLatin1String("kvp"))
        loadSolution(message);
    raise();
    activateWindow();
}

void VarnelWindow::hideEvent(QHideEvent* e)
{
    // Set before the base class runs, so that code called from there already sees isHiding() as
    // true. Showing the window does not reset it; changeEvent does, once the window is active
    // again.
    hidden = true;
    QMainWindow::hideEvent(e);
}

void VarnelWindow::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        hidden = false;
        // Checked once the activation has settled, so that a question box of its own never nests.
        QTimer::singleShot(0, this, &VarnelWindow::refreshEditors);
    }
}

bool VarnelWindow::eventFilter(QObject* watched, QEvent* e)
{
    // Every event of the application passes here: those it has no part in leave at once.
    switch (e->type()) {
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn: break;
    default: return false;
    }
    // Needed although the destructor removes the application's filter: the dock sites still send
    // their events here while they are being deleted, when the documents and the layout may be
    // partly gone.
    if (closing)
        return false;
    // Only the multiple-window mode has a workspace, so in the other modes the documents are not
    // asked. A key they take ends here and reaches neither the dock layout nor its receiver.
    if (documentWorkspace() && documents->area().documentKeys(watched, e))
        return true;
    // The dock layout only watches, as its call gives no answer that is used. Whether the event is
    // swallowed is decided by layoutEventFilter alone.
    dock->watchEvent(watched, e);
    return layoutEventFilter(watched, e);
}

QMenu* VarnelWindow::createPopupMenu()
{
    // QMainWindow asks for this menu on a context click over its tool bars and would pop up what
    // it gets. The window shows its own dock menu at the pointer instead, and the null result
    // keeps Qt from opening a second one.
    showDockMenu(QCursor::pos());
    return nullptr;
}
