// Pictures of the panes in fixed states, for ./dev shots: the Properties window grouped and
// alphabetic with its description, both favourites panes, the tip pane, the splash with its icon
// strip, both about pages, the bookmarks list, the keyboard map, the console's history menu, the
// clipboard ring with three fragments, the terminal on a pty with its control-character menu and
// the debug I/O terminal with pending input.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <pty.h>
#include <unistd.h>

#include "ide/actions/guiregistry.h"
#include "ide/actions/varnelaction.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/frame/panes/bookmarkswindow.h"
#include "ide/frame/panes/clipboardring.h"
#include "ide/frame/panes/consolewidget.h"
#include "ide/frame/panes/favoriteswindow.h"
#include "ide/frame/panes/javascriptconsole.h"
#include "ide/frame/panes/keyboardmapdialog.h"
#include "ide/frame/panes/propertieswindow.h"
#include "ide/frame/panes/targetioserverwindow.h"
#include "ide/frame/panes/terminalemulator.h"
#include "ide/frame/panes/tipoftheday.h"
#include "ide/frame/varnelstyle.h"
#include "ide/options/propertylistview.h"
#include "ide/options/shortcutbar.h"
#include "ide/options/testsupport/property_fixture.h"
#include "testsupport/fakemainwindow.h"
#include "testsupport/shots.h"

namespace {

// Installs the application-wide style once. Shots that run in the same process call this again,
// and the cast finds the VarnelStyle already in place, so the widgets that exist are not restyled.
// QApplication takes ownership of the style.
void ideStyle()
{
    if (!qobject_cast<VarnelStyle*>(QApplication::style()))
        QApplication::setStyle(new VarnelStyle);
}

// A top-level window that owns the pane and whatever the shot made for it.
QWidget* framed(QWidget* pane, const char* title, QSize size)
{
    auto* owner = new QWidget;
    owner->setWindowTitle(QLatin1String(title));
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    // The pane becomes a child of owner, so deleting the returned window deletes the pane as well.
    // The window is returned hidden; a shot that needs it on screen earlier calls show() itself.
    pane->setParent(owner);
    layout->addWidget(pane);
    owner->resize(size);
    owner->move(60, 60);
    return owner;
}

QWidget* properties(bool grouped)
{
    ideStyle();
    auto* fixture = new PropertyFixture;
    // The order of these calls matches neither view: Communications Settings comes up in two
    // separate places, and by name the five would run Backscroll Buffer Lines, Baud Rate, Local
    // Echo, Parity, Port. The grouped and the alphabetic picture therefore both differ from plain
    // insertion order.
    fixture->add(PropertyClass::Text, "Communications Settings", "Port", "/dev/ttyUSB0");
    fixture->add(PropertyClass::Text, "Communications Settings", "Baud Rate", "9600");
    fixture->add(PropertyClass::Boolean, "Connection Settings", "Local Echo", "No");
    fixture->add(PropertyClass::Text, "Terminal Settings", "Backscroll Buffer Lines", "500");
    fixture->add(PropertyClass::Text, "Communications Settings", "Parity", "None");
    auto* window = new PropertiesWindow;
    // The set has no owner object, so there is nobody to relay edits to. The window gets a plain
    // pointer to a list that the fixture owns, which is why the fixture must outlive the window.
    window->addPropertySet("terminal-emulator-properties", nullptr, "Terminal Emulator Properties",
                           fixture->list.get(), true);
    window->showDetails(true);
    if (!grouped)
        window->sortAlphabetic();
    QWidget* owner = framed(window, "Properties", QSize(300, 380));
    // A QWidget deletes its children before QObject emits destroyed, so the Properties window is
    // already gone when the fixture and its list are deleted. Deleting the fixture any earlier
    // would leave the window with a dangling list.
    QObject::connect(owner, &QObject::destroyed, [fixture] { delete fixture; });
    owner->show();
    QTreeWidget* grid = window->grid();
    // Selects the Baud Rate row so that the description area has a property to describe. A
    // top-level row with children stands for a category and only its first child is looked at; a
    // row without children is tested itself. Baud Rate is therefore found in the grouped grid only
    // while it comes first in its category.
    for (int i = 0; i < grid->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = grid->topLevelItem(i);
        QTreeWidgetItem* pick = row->childCount() ? row->child(0) : row;
        if (pick->text(0) == QLatin1String("Baud Rate")) {
            grid->setCurrentItem(pick);
            break;
        }
    }
    return owner;
}

KV_SHOT(propertiesGrouped, "panes-properties-grouped") { return properties(true); }
KV_SHOT(propertiesAlphabetic, "panes-properties-alphabetic") { return properties(false); }

// Both pictures add the same four favourites, two HTML pages and two other files, and differ only
// in the pane that is made current at the end.
QWidget* favorites(bool web)
{
    ideStyle();
    auto* main = new FakeMainWindow;
    auto* pane = new FavoritesWindow(main);
    pane->addFavorite("Device Manual", "/usr/share/doc/msp430/manual.html");
    pane->addFavorite("Errata", "/usr/share/doc/msp430/errata.htm");
    pane->addFavorite("blinky.c", "/home/me/blinky/blinky.c");
    pane->addFavorite("Linker Script", "/home/me/blinky/lnk.xcl");
    pane->shortcutBar()->setCurrentPane(web ? pane->webLinksPane() : pane->otherFilesPane());
    QWidget* owner = framed(pane, "Favorites", QSize(220, 300));
    // The pane was built with main, so main goes only after owner has deleted the pane.
    QObject::connect(owner, &QObject::destroyed, [main] { delete main; });
    return owner;
}

KV_SHOT(favoritesWeb, "panes-favorites-web-links") { return favorites(true); }
KV_SHOT(favoritesOther, "panes-favorites-other-files") { return favorites(false); }

KV_SHOT(tip, "panes-tip-of-the-day")
{
    ideStyle();
    auto* tip = new TipOfTheDay;
    // A fixed tip number keeps the picture the same from run to run.
    tip->setTip(4);
    return framed(tip, "Tip of the Day", QSize(520, 90));
}

KV_SHOT(splash, "panes-splash")
{
    // The splash is handed the addresses of these pixmaps and outlives this function, so they are
    // static. The array size, the list of names and the loop bound all have to stay at 20
    // together.
    static QPixmap icons[20];
    const char* names[] = {"properties", "terminal", "tip", "favorite", "html", "open", "next", "previous",
                           "break",      "stop",     "remove", "delete", "new-file", "new-text", "connect", "about",
                           "breakpoints", "dock",    "print-preview", "search-file"};
    auto* splash = new Splash(nullptr, productPicture(), 0, QString(), true);
    for (int i = 0; i < 20; ++i) {
        icons[i] = QIcon(QStringLiteral(":/actions/") + QLatin1String(names[i]) + QStringLiteral(".png")).pixmap(16, 16);
        splash->addPixmap(&icons[i]);
    }
    splash->message("Restoring Layout...");
    // Closing the splash must not delete it, since the caller still holds the returned pointer.
    splash->setAttribute(Qt::WA_DeleteOnClose, false);
    return splash;
}

QWidget* about(bool licence)
{
    ideStyle();
    // One directory serves both about shots and lasts until the program exits, so the licence file
    // stays on disk for as long as a dialog may want it. The html folder has to exist before the
    // file can be opened for writing.
    static QTemporaryDir dir;
    QDir(dir.path()).mkpath("html");
    QFile f(dir.filePath("html/license.htm"));
    if (f.open(QIODevice::WriteOnly))
        f.write("SOFTWARE LICENCE\n\nYou may install and use this program on any number of computers\n"
                "for developing software for the devices it supports.\n\nThe program is provided as is.\n");
    // Closing flushes the buffered text to disk before the dialog is created.
    f.close();
    auto* main = new FakeMainWindow;
    main->installation = dir.path();
    auto* box = new AboutDialog(main);
    if (licence)
        box->findChild<QTabWidget*>()->setCurrentIndex(1);
    box->move(80, 60);
    box->show();
    // The signal comes from inside the dialog's destructor. deleteLater puts the deletion of main
    // off until control is back in the event loop, when that destructor has finished.
    QObject::connect(box, &QObject::destroyed, [main] { main->deleteLater(); });
    return box;
}

KV_SHOT(aboutPage, "panes-about") { return about(false); }
KV_SHOT(aboutLicence, "panes-about-license") { return about(true); }

KV_SHOT(bookmarks, "panes-bookmarks")
{
    ideStyle();
    auto* main = new FakeMainWindow;
    auto* pane = new BookmarksWindow;
    // Four bookmarks in three files: main.c has two, so the list also shows a repeated file name.
    pane->addBookmark(Path("/home/me/blinky/main.c"), 11, 4, -1);
    pane->addBookmark(Path("/home/me/blinky/main.c"), 41, 0, -3);
    pane->addBookmark(Path("/home/me/blinky/timer.c"), 7, 0, 0);
    pane->addBookmark(Path("/home/me/blinky/uart.s43"), 120, 2, 0);
    QWidget* owner = framed(pane, "Bookmarks", QSize(460, 200));
    QObject::connect(owner, &QObject::destroyed, [main] { delete main; });
    return owner;
}

KV_SHOT(keyboardMap, "panes-keyboard-map")
{
    ideStyle();
    auto* main = new QWidget;
    QList<QAction*> actions;
    struct Row {
        const char* name;
        const char* keys;
        const char* global;
        const char* tip;
    } rows[] = {
        {"EditCopy", "Ctrl+C", "Ctrl+Ins", "Copies the selection to the clipboard."},
        {"EditFind", "Ctrl+F", "", "Finds text in the active document."},
        {"EditToggleBookmark", "Ctrl+F2", "", "Sets or clears a bookmark."},
        {"BuildBuild", "F7", "", "Builds the active project."},
        {"DebugGo", "F5", "", "Runs the program."},
        {"DebugStepInto", "F11", "", "Steps into the next statement."},
        {"FileSave", "Ctrl+S", "", "Saves the active document."},
        {"ViewFullScreen", "", "", "Shows the editors on the whole screen."},
    };
    for (const Row& r : rows) {
        auto* a = new VarnelAction(QLatin1String(r.name), QLatin1String(r.name), QKeySequence(QLatin1String(r.keys)),
                                   QKeySequence(QLatin1String(r.global)), main, r.name);
        a->setStatusTip(QLatin1String(r.tip));
        actions << a;
    }
    auto* dialog = new KeyboardMapDialog(actions, main);
    // A non-modal dialog leaves the shot program free to go on and take the picture.
    dialog->setModal(false);
    dialog->move(60, 60);
    dialog->show();
    QObject::connect(dialog, &QObject::destroyed, [main] { main->deleteLater(); });
    return dialog;
}

KV_SHOT(consoleHistory, "panes-console-history-menu")
{
    ideStyle();
    auto* pane = new JavaScriptConsoleWindow;
    QWidget* owner = framed(pane, "JavaScript Console", QSize(460, 260));
    owner->show();
    // Each line is entered with a real Return key press, so it takes the console's normal input
    // path and lands in the history that the menu lists.
    for (const char* line : {"var n = 6 * 7", "n + 1", "'blinky'.toUpperCase()"}) {
        pane->console()->setInputString(QLatin1String(line));
        QTest::keyClick(pane->console(), Qt::Key_Return);
    }
    auto* menu = new VarnelPopupMenu(owner);
    pane->console()->addHistoryMenu(menu);
    // popup() returns at once, where exec() would wait for the user. The history submenu is opened
    // by hand at the same height, one menu width to the right: with a menu 120 pixels wide it
    // starts at x = 180.
    menu->popup(owner->mapToGlobal(QPoint(60, 80)));
    if (QAction* history = menu->actions().value(0)) {
        menu->setActiveAction(history);
        if (history->menu())
            history->menu()->popup(owner->mapToGlobal(QPoint(60 + menu->sizeHint().width(), 80)));
    }
    return owner;
}

KV_SHOT(ring, "panes-clipboard-ring")
{
    ideStyle();
    auto* ring = new ClipboardRingWindow;
    ring->addClipboardItem("P1DIR |= 0x01;\nP1OUT ^= 0x01;");
    ring->addClipboardItem("for (;;) {\n    __delay_cycles(50000);\n}");
    ring->addClipboardItem("WDTCTL = WDTPW | WDTHOLD;");
    return framed(ring, "Clipboard Ring", QSize(240, 300));
}

KV_SHOT(terminal, "panes-terminal-control-menu")
{
    ideStyle();
    // The pty pair is opened once and kept for the life of the process; the test on master stops a
    // second call from opening another.
    static int master = -1, slave = -1;
    char name[128] = {};
    if (master < 0)
        (void)openpty(&master, &slave, name, nullptr, nullptr);
    auto* properties = new PropertiesWindow;
    // The registration has to come before the terminal window is created, because that window's
    // constructor looks the Properties window up by this name to add its property set.
    GuiRegistry::registerObject(properties, "PropertiesWindow");
    auto* window = new TerminalEmulatorWindow;
    QWidget* owner = framed(window, "Terminal Emulator", QSize(520, 300));
    // The terminal window's destructor still removes its set from the Properties window, so
    // properties may be deleted only after owner has destroyed the terminal window.
    QObject::connect(owner, &QObject::destroyed, [properties] { delete properties; });
    owner->show();
    // The option is looked up after the window exists, since the window's constructor defines it
    // when it is missing. A name such as /dev/pts/3 contains a slash, so devicePath() passes it on
    // unchanged.
    if (EnvironmentPropertyValue* port = EnvironmentSettings::instance()->findOption("Terminal Emulator/Communications/Port"))
        port->setValueText(QString::fromLatin1(ttyname(slave)));
    window->connectPort();
    const char text[] = "MSP430 monitor 1.2\r\nready\r\n> help\r\ncommands: r, w, g, s\r\n> ";
    (void)::write(master, text, sizeof text - 1);
    QTest::qWait(300);
    window->sendMenu()->popup(owner->mapToGlobal(QPoint(60, 60)));
    return owner;
}

KV_SHOT(debugTerminal, "panes-debug-io-terminal")
{
    ideStyle();
    auto* window = new TargetIOServerWindow;
    window->terminal()->appendOutput("blinky started\nEnter the delay: ");
    // This leaves 250 as a completed line and 12 as an unfinished one. The next output finds 6
    // characters pending (3 + 2 and the line feed between them), takes them off the log and puts
    // them back after its own text.
    window->terminal()->typeText("250\n12");
    window->terminal()->appendOutput("tick\ntock\n");
    return framed(window, "Debug I/O Terminal", QSize(420, 200));
}

}  // namespace

KV_SHOTS_MAIN()
