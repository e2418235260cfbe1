// Pictures of the frame in fixed states, for ./dev shots: the main window's docks, a floating
// window and a collapsed site, the window selector, the Windows list, the workspace dialog, the
// status bar's colours, the progress label, a popup menu, a coloured log and the Output window.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "ide/actions/actions.h"
#include "ide/frame/base/varnellistview.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/frame/outputwindow.h"
#include "ide/frame/progresslabel.h"
#include "ide/frame/textlogwidget.h"
#include "ide/frame/varneldockheader.h"
#include "ide/frame/varneldocksite.h"
#include "ide/frame/varnelfloatingwindow.h"
#include "ide/frame/varnelstatusbar.h"
#include "ide/frame/varnelstyle.h"
#include "ide/frame/varneltabgroup.h"
#include "ide/frame/varneltoolbar.h"
#include "ide/frame/windowselector.h"
#include "ide/frame/windowswindow.h"
#include "ide/frame/workspacedialog.h"
#include "testsupport/buildlogdouble.h"
#include "testsupport/fakemainwindow.h"
#include "testsupport/shots.h"

namespace {

const QString ESC = QString(QChar(0x1b));

// Sets the style for the whole application, which takes ownership of it. The cast keeps a style
// that is already in place, so each picture can call this first.
void ideStyle()
{
    if (!qobject_cast<VarnelStyle*>(QApplication::style()))
        QApplication::setStyle(new VarnelStyle);
}

// Source files for the documents, made once.
QString sourceFile(const QString& name)
{
    // Static, so the directory and its files outlive the call and are removed when the program
    // ends. Every name gets the same C text, init.s43 and flash.h included.
    static QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (!QFile::exists(path)) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write("#include <msp430.h>\n\nint main(void)\n{\n    WDTCTL = WDTPW | WDTHOLD;\n    P1DIR |= 0x01;\n"
                    "    for (;;) {\n        P1OUT ^= 0x01;\n        __delay_cycles(50000);\n    }\n}\n");
    }
    return path;
}

// A flat list that stands for a pane. All rows are top-level items, so the levels of a tree are
// shown by leading spaces in the text, as in "  Project 'blinky'".
QWidget* page(const QString& title, const QStringList& rows = {})
{
    auto* list = new VarnelListView;
    list->setWindowTitle(title);
    list->setHeaderLabels({title});
    list->header()->hide();
    list->setSorting(-1);
    for (const QString& r : rows)
        new VarnelListViewItem(list, QStringList{r});
    list->resize(220, 160);
    return list;
}

// The main window with its usual panes: the explorer and properties at the top left, the
// output below the documents, watches at the right, three documents.
FakeMainWindow* mainWindow()
{
    ideStyle();
    auto* main = new FakeMainWindow;
    // As the main window does: the table of commands first, for the panes' tool bars.
    Actions::setInstance(new Actions(main));
    main->setWindowTitle("Kelvane for MSP430 - blinky");
    // The order of the addToolWindow() calls matters: the pictures below pick panes from
    // toolWindows by index, with 0 the explorer, 1 the properties, 2 the watches and 3 the output.
    // A new pane goes after these.
    main->addToolWindow(page("Project Explorer", {"Solution 'blinky'", "  Project 'blinky'", "    main.c", "    init.s43"}),
                        MainWindowServices::TopLeft);
    main->addToolWindow(page("Properties", {"Build", "Compiler", "Linker"}), MainWindowServices::TopLeft, false);
    main->addToolWindow(page("Watch 1", {"counter = 12", "P1OUT = 0x01"}), MainWindowServices::TopRight);
    auto* log = new OutputLog;
    log->setWindowTitle("Output");
    log->appendLine("Building \"blinky\" in configuration \"Debug\"\n  Compiling main.c\n  Linking blinky.kvx\n"
                    "Build complete: 0 errors, 0 warnings\n");
    main->addToolWindow(log, MainWindowServices::Bottom);
    main->sites[MainWindowServices::TopLeft]->tabGroup()->showPage(main->toolWindows[1], false);
    for (const char* name : {"main.c", "init.s43", "flash.h"}) {
        Edit* e = main->openTextFile(Path(sourceFile(name)), false, Edit::Editable, QPixmap());
        (void)e;
    }
    main->statusBar()->showMessage("Ready");
    // The size and place are fixed because other pictures count on them when they position a
    // second window.
    main->resize(1000, 680);
    main->move(40, 40);
    return main;
}

}  // namespace

KV_SHOT(host, "frame-host-docked")
{
    FakeMainWindow* main = mainWindow();
    main->sites[MainWindowServices::TopLeft]->setActive(true);
    return main;
}

KV_SHOT(floating, "frame-floating-window")
{
    FakeMainWindow* main = mainWindow();
    main->show();
    auto* watch = main->toolWindows[2].data();
    auto* window = new VarnelFloatingWindow(watch, main);
    // Qt::Tool keeps this a window of its own although it has a parent. setParent() with flags
    // hides the widget, so show() has to come after it.
    window->setParent(main, Qt::Tool | Qt::FramelessWindowHint);
    window->resize(260, 200);
    // The main window spans x from 40 to 1040, so 1060 leaves a gap of 20 pixels and the two do
    // not overlap.
    window->move(1060, 120);
    window->show();
    return main;
}

KV_SHOT(collapsed, "frame-collapsed-site")
{
    FakeMainWindow* main = mainWindow();
    // A pane in the other site at the right gives the collapsed one an open neighbour.
    main->addToolWindow(page("Breakpoints", {"main.c:8"}), MainWindowServices::BottomRight);
    main->sites[MainWindowServices::TopRight]->collapseDock();
    return main;
}

KV_SHOT(selector, "frame-window-selector")
{
    FakeMainWindow* main = mainWindow();
    main->show();
    auto* selector = new WindowSelector(main, "window-selector", 1);
    selector->show();
    return main;
}

KV_SHOT(windowsGrouped, "frame-windows-list-grouped")
{
    FakeMainWindow* main = mainWindow();
    auto* windows = new WindowsWindow;
    windows->resize(320, 260);
    main->addToolWindow(windows, MainWindowServices::TopRight);
    // Adds a document of another type to the three source files. It is a double that only carries
    // a path, so nothing is written to disk for it.
    main->addDocument(new frametest::EditDouble(Path("/work/blinky/blinky.map"), main));
    // Called last, so the list takes in the document added after the pane was docked.
    windows->refresh();
    return main;
}

KV_SHOT(windowsAlphabetic, "frame-windows-list-alphabetic")
{
    // Both settings go in before the pane is made and refreshed, so its list is built with them.
    EnvironmentSettings::instance()->windowsListGrouping()->setValue(1);
    EnvironmentSettings::instance()->windowsListShowSizes()->setValue(1);
    FakeMainWindow* main = mainWindow();
    auto* windows = new WindowsWindow;
    windows->setWindowTitle("Windows");
    main->addToolWindow(windows, MainWindowServices::TopRight);
    windows->refresh();
    return main;
}

KV_SHOT(workspace, "frame-workspace-dialog")
{
    FakeMainWindow* main = mainWindow();
    auto* build = new VarnelToolBar(main, "build-tool-bar");
    build->setWindowTitle("Build");
    build->addAction("Build");
    main->addToolBar(build);
    // The workspaces are given as names separated by commas. One bar belongs to both and the other
    // to "debug" alone, so the dialog has both cases to show.
    build->setWorkspaceVisibility("edit,debug");
    auto* debug = new VarnelToolBar(main, "debug-tool-bar");
    debug->setWindowTitle("Debug");
    debug->addAction("Go");
    main->addToolBar(debug);
    debug->setWorkspaceVisibility("debug");
    debug->hide();  // as the main window shows only the bars of the editing workspace
    EnvironmentSettings* s = EnvironmentSettings::instance();
    // By the order in mainWindow(), index 3 is the output and 1 the properties; these two get
    // values that differ from those of the other panes.
    for (int i = 0; i < main->toolWindows.size(); ++i)
        s->defineDockWindow(main->toolWindows[i], i == 3 ? 3 : 0, true, i != 1, false);
    main->show();
    auto* dialog = new WorkspaceDialog(main);
    // Centres a dialog of 630 by 480 on the main window. With that at (40, 40) and 1000 by 680,
    // the centre is (539, 379) and the dialog goes to (224, 139).
    dialog->move(main->geometry().center() - QPoint(315, 240));
    dialog->show();
    return main;
}

namespace {

// The pictures of the status bar differ only in the method that posts the text, so it comes in as
// a member pointer. A further kind of message needs only a method with the same signature.
QWidget* statusBar(void (VarnelStatusBar::*post)(const QString&), const QString& text)
{
    ideStyle();
    auto* owner = new QWidget;
    owner->setWindowTitle("Status bar");
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new VarnelStatusBar(owner);
    // Permanent widgets keep their place at the right end while a message is shown, so the picture
    // has both.
    bar->addPermanentWidget(new QLabel("Ln 12, Col 5"));
    bar->addPermanentWidget(new QLabel("INS"));
    layout->addWidget(bar);
    (bar->*post)(text);
    // The height is asked for after the labels and the message are in, so that it fits them.
    owner->resize(560, bar->sizeHint().height());
    return owner;
}

}  // namespace

KV_SHOT(statusError, "frame-statusbar-error")
{
    return statusBar(&VarnelStatusBar::error, "main.c(12): error: undeclared identifier 'counter'");
}
KV_SHOT(statusWarning, "frame-statusbar-warning")
{
    return statusBar(&VarnelStatusBar::warning, "main.c(7): warning: unused variable 'i'");
}
KV_SHOT(statusNote, "frame-statusbar-note") { return statusBar(&VarnelStatusBar::note, "Build started"); }
KV_SHOT(statusFind, "frame-statusbar-find") { return statusBar(&VarnelStatusBar::find, "3 occurrences found"); }

KV_SHOT(progress, "frame-progress-label")
{
    ideStyle();
    auto* label = new ProgressLabel;
    label->setWindowTitle("Progress");
    label->setTotalSteps(14);
    label->setProgress(7);
    label->setText("Downloading blinky.kvx: 2048 of 4096 bytes");
    // At 420 pixels the bar is 140 wide and holds 20 blocks; 7 of 14 steps fill 10 of them. The
    // text starts at x = 145 and is elided if it needs more than the remaining 275 pixels.
    label->resize(420, 22);
    return label;
}

KV_SHOT(popup, "frame-popup-menu")
{
    ideStyle();
    auto* owner = new QWidget;
    owner->setWindowTitle("Popup");
    owner->resize(420, 320);
    owner->move(100, 100);
    // Shown before the menu opens, because mapToGlobal() below needs the owner at its place on the
    // screen.
    owner->show();
    auto* menu = new VarnelPopupMenu(owner);
    // The part after the tab is drawn in the column of the shortcuts; it is text only and binds no
    // key.
    menu->addAction(QIcon(":/actions/cut.png"), "Cu&t\tCtrl+X");
    menu->addAction(QIcon(":/actions/copy.png"), "&Copy\tCtrl+C");
    menu->addAction(QIcon(":/actions/paste.png"), "&Paste\tCtrl+V")->setEnabled(false);
    menu->insertSeparator();
    // One checked entry without an icon and one with, so that both ways of drawing the mark are in
    // the picture.
    QAction* wrap = menu->addAction("&Word Wrap");
    wrap->setCheckable(true);
    wrap->setChecked(true);
    QAction* numbers = menu->addAction(QIcon(":/actions/numbering.png"), "Line &Numbers");
    numbers->setCheckable(true);
    numbers->setChecked(true);
    // addMenu() does not take ownership of a submenu, so the parent given here is what deletes it.
    auto* recent = new QMenu("&Recent Files", menu);
    recent->addAction("main.c");
    recent->addAction("init.s43");
    menu->addMenu(recent);
    menu->insertSeparator();
    menu->addAction("&Properties...");
    // popup() returns at once, where exec() would wait for a choice, so the function can go on to
    // set the active entry and return.
    menu->popup(owner->mapToGlobal(QPoint(40, 30)));
    // Entry 1, counted from 0, is "Copy"; it is drawn as if the mouse were over it.
    menu->setActiveAction(menu->actions().value(1));
    return owner;
}

KV_SHOT(log, "frame-text-log")
{
    ideStyle();
    auto* log = new TextLogWidget;
    log->setWindowTitle("Log");
    // A reset keeps the colours (only bold and underline go): each line sets its own.
    const QString off = ESC + "[0;30m";
    log->appendLine("$ grep --color=always -n main src/*.c\n");
    // The colours of grep: magenta (35) for the file, green (32) for the line number, bold red
    // (1;31) for the match.
    log->appendLine(ESC + "[35msrc/main.c" + off + ":" + ESC + "[32m3" + off + ":int " + ESC + "[1;31mmain" + off +
                    "(void)\n");
    log->appendLine(ESC + "[35msrc/loop.c" + off + ":" + ESC + "[32m14" + off + ":    " + ESC + "[1;31mmain" + off +
                    "_loop();\n");
    // The last sequence also sets the background back to white (47): a reset keeps the colours,
    // and off sets only the text colour.
    log->appendLine(ESC + "[1mBold" + off + "\t" + ESC + "[4munderlined" + off + "\t" + ESC + "[44;37m white on blue " +
                    ESC + "[0;30;47m\n");
    log->appendLine(ESC + "[30mblack " + ESC + "[31mred " + ESC + "[32mgreen " + ESC + "[33myellow " + ESC +
                    "[34mblue " + ESC + "[35mmagenta " + ESC + "[36mcyan" + off + "\n");
    // Bold is switched on once, before "black", and holds through the following colour changes
    // until off ends it; the line above has the same colours without it.
    log->appendLine(ESC + "[1;30mblack " + ESC + "[31mred " + ESC + "[32mgreen " + ESC + "[33myellow " + ESC +
                    "[34mblue " + ESC + "[35mmagenta " + ESC + "[36mcyan" + off + "\n");
    log->appendLine("Done.");
    log->setSelection(QPoint(1, 0), QPoint(2, 20));
    log->resize(560, 220);
    // Shown here already, since activateWindow() works on a visible window.
    log->show();
    // The selection shows while the log has the focus.
    log->activateWindow();
    log->setFocus();
    return log;
}

KV_SHOT(output, "frame-output-window")
{
    ideStyle();
    auto* owner = new QWidget;
    owner->setWindowTitle("Output");
    // The table of commands comes before the output window, as it comes before the panes in
    // mainWindow(); without a main window here, the owner is its parent.
    Actions::setInstance(new Actions(owner));
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* window = new OutputWindow(owner);
    layout->addWidget(window);
    auto* build = new frametest::BuildLogDouble;
    build->showFlat();
    build->flat->appendLine("Building \"blinky\" in configuration \"Debug\"\n  Compiling main.c\n"
                            "  main.c(7): warning: unused variable 'i'\n  Linking blinky.kvx\n"
                            "Build complete: 0 errors, 1 warning\n");
    window->addPane("&Build Log", build);
    auto* target = new OutputLog;
    target->appendLine("Connecting to the simulator\nDownloading blinky.kvx\n");
    window->addPane("&Target Log", target);
    window->addPane("F&ind in Files 1", new OutputLog);
    // The pane was added as "&Build Log" but is named without the mnemonic mark here. The call
    // follows the last addPane(), so this pane is in front whatever adding the others did.
    window->showPane("Build Log");
    owner->resize(600, 220);
    return owner;
}

KV_SHOTS_MAIN()
