// The main window as start-up builds it, driven offscreen with real keys and mouse: its commands,
// documents, undo drop-down, recording, insert macros, help browser, recent files and the reload
// of files changed on disk.
#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QFile>
#include <QFileDevice>
#include <QLineEdit>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "ide/actions/commandconnector.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/mainhosts.h"
#include "ide/buildui/buildlog.h"
#include "ide/debugui/breakpointwindow.h"
#include "ide/debugui/callwindow.h"
#include "ide/debugui/memorywindow.h"
#include "ide/debugui/registerwindow.h"
#include "ide/debugui/watchwindow.h"
#include "ide/editors/binary/binaryedit.h"
#include "ide/editors/diffview/diffdocument.h"
#include "ide/editors/find/findcombobox.h"
#include "ide/editors/find/findfilesdialog.h"
#include "ide/editors/find/findwindow.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/frame/base/sessionobject.h"
#include "ide/frame/panes/tipoftheday.h"
#include "ide/options/propertyactions.h"
#include "ide/editors/navigator/sourcebrowserwindow.h"
#include "ide/frame/panes/bookmarkswindow.h"
#include "ide/frame/panes/clipboardring.h"
#include "ide/projectui/projectitem.h"
#include "ide/projectui/projectwindow.h"
#include "project/projectsystem.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/app/undowidget.h"
#include "ide/editors/codeedit/codeedittransaction.h"
#include "ide/frame/varnelstatusbar.h"
#include "ide/help/helpcontentswidget.h"
#include "ide/help/helpindexwindow.h"
#include "ide/help/helpview.h"
#include "ide/targetsui/symbolswindow.h"
#include "ide/targetsui/targetwindow.h"
#include "testsupport/guitest.h"
#include "testsupport/pdftools.h"

namespace {

using apptest::IdeFixture;

// Both a null from the registry and an object of another class come out as null, so a check for
// null in a test covers a missing name and a wrong window class at once. Calls that use the result
// without a check rely on an earlier test having proved the name and the class.
template <class T>
T* registered(const char* name)
{
    return qobject_cast<T*>(GuiRegistry::find(QString::fromLatin1(name)));
}

QString statusText(VarnelWindow* w)
{
    // The status bar holds text in two places: a message with a kind, and the plain message of
    // QStatusBar. The one with a kind wins, and the plain one is read only when the kind is None.
    // The cast is unchecked, so it relies on the main window having a VarnelStatusBar installed.
    auto* bar = static_cast<VarnelStatusBar*>(w->statusBar());
    return bar->messageKind() != VarnelStatusBar::None ? bar->messageText() : bar->currentMessage();
}

// Answers the next message box by the button with that text.
void answerBox(const QString& button)
{
    // The handler runs later, inside the modal loop of the box, when this function has long
    // returned. That is why the button text is captured by value, and why callers must arrange the
    // answer before the call that opens the box. The text is compared whole, with its mnemonic:
    // "&Yes" matches, "Yes" would not.
    guitest::whenModal([button](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w))
            for (QAbstractButton* b : box->buttons())
                if (b->text() == button) {
                    // The click ends the box, so the loop stops at the first match instead of
                    // touching more buttons of a dialog that is closing.
                    b->click();
                    return;
                }
    });
}

// Walks the table of dock windows and then the warnings collected while the window was built. A
// new row in that table is covered here without a change to the test.
TEST(MainWindowStart, EveryDockWindowAndNoLayoutWarning)
{
    // Created before the fixture, because the warnings of interest are written while the fixture
    // builds the main window.
    apptest::Warnings warnings;
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    for (const DockWindowRow& row : dockWindowRows()) {
        auto* w = registered<QWidget>(row.registryName);
        ASSERT_NE(w, nullptr) << row.registryName;
        // QWidget::window() gives the top-level ancestor, so equality with the main window shows
        // that the pane sits inside it and is not a window of its own.
        EXPECT_EQ(w->window(), ide.window()) << row.registryName;
        EXPECT_EQ(w->windowTitle(), QString::fromLatin1(row.caption)) << row.registryName;
    }
    // The layout places the product window's own commands too, which this plain window lacks.
    const QStringList productCommands{"DebugRaiseInterruptDropdown", "DebugEnableInterrupts", "DebugDisableInterrupts",
                                      "DebugCycleCounterReset",      "DebugCycleCounterPause", "DebugCycleCounterStart",
                                      "ShowDebugIOTerminal"};
    QStringList missing = warnings.matching(QStringLiteral("GUIBuilder::"));
    // Only a line that ends in the exact complaint about one of the listed commands is dropped.
    // Any other warning of the builder, even one about the same command, stays in the list and
    // fails the test.
    missing.removeIf([&](const QString& line) {
        for (const QString& name : productCommands)
            if (line.endsWith(QStringLiteral("action %1 isn't an action or doesn't exist.").arg(name)))
                return true;
        return false;
    });
    // Compared with an empty list rather than tested with isEmpty(), so that a failure prints the
    // offending lines themselves. The next two checks do the same.
    EXPECT_EQ(missing, QStringList());
    EXPECT_EQ(warnings.matching(QStringLiteral("layoutWindows:")), QStringList());
    EXPECT_EQ(ide.window()->wiringFailures(), QStringList());
    EXPECT_FALSE(ide.window()->menuBar()->actions().isEmpty());
    // Only the start is compared, because the name of the current document can follow, as in
    // "Kelvane for MSP430 - main.c *".
    EXPECT_TRUE(ide.window()->windowTitle().startsWith(QStringLiteral("Kelvane for MSP430")));
}

// What the splash shows each time it is drawn: its texts in order, and its strip's size.
class SplashWatch : public QObject {
public:
    // Installed on the application, the filter sees the events of every object, so it first
    // narrows them to paints of a Splash. It runs before the splash handles the event and reads
    // what is about to be drawn. Returning false lets the event go on, otherwise the splash would
    // not paint at all.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            if (auto* splash = qobject_cast<Splash*>(object)) {
                // A splash may be painted several times with one text, so a text is added only
                // when it differs from the last one noted: paints of A, A, B give A, B. Empty
                // texts are left out.
                if (!splash->statusText().isEmpty() && (texts.isEmpty() || texts.back() != splash->statusText()))
                    texts << splash->statusText();
                // Overwritten at each paint, so after start-up it holds the number of icons at the
                // last one.
                icons = int(splash->icons().size());
            }
        return false;
    }
    QStringList texts;
    int icons = 0;
};

// Builds the Ide by hand instead of through the fixture, as the splash has to be switched on and
// the watch installed before buildIde runs.
TEST(MainWindowStart, TheSplashShowsEveryStepInOrderAndGoesBeforeTheWindowShows)
{
    SplashWatch watch;
    qApp->installEventFilter(&watch);
    // The settings file and the installation are declared before the Ide. Locals are destroyed in
    // reverse order, so both outlive the window that uses them.
    guitest::SettingsFile settings;
    apptest::Installation installation;
    Ide ide;
    ide.makeWindow = apptest::makeBaseWindow;
    ide.showSplash = true;
    ASSERT_TRUE(buildIde(ide, {QStringLiteral("kelvane")}));
    // The watch has seen all it needs and is taken off the application before its results are
    // read. No later paint can then alter the texts or the icon count.
    qApp->removeEventFilter(&watch);
    const QStringList expected{
        "Creating Build Log...", "Creating Varnel Window...", "Creating Project Explorer Window...",
        "Creating Properties Window...", "Creating Terminal Emulator Window...", "Creating Favorites Window...",
        "Creating Clipboard Ring Window...", "Creating Windows Window...", "Creating Output Window...",
        "Creating Find And Replace Window...", "Creating JavaScript Console...", "Creating Symbols Window...",
        "Creating Breakpoint Window...", "Creating Locals Window...", "Creating Globals Window...",
        "Creating Autos Window...", "Creating Watch Windows...", "Creating Register Windows...",
        "Creating Source Navigator Window...", "Creating Threads Window...", "Creating Calls Window...",
        "Creating Memory Windows...", "Creating Trace Window...", "Creating Execution Count Window...",
        "Creating Tip Of The Day Window...", "Creating Bookmarks Window...", "Creating Source Code Status Window...",
        "Creating Help System...", "Creating Help Contents Window...", "Creating Help Index Window...",
        "Creating Help Search Window...", "Creating Script System...", "Creating Target Window...",
        "Loading GUI Configuration...", "Making Connections...", "Opening Last Solution...", "Restoring Layout...",
        "Starting Up..."};
    // The whole list is compared, so a step that is missing, added or moved fails the test. A new
    // start-up step needs its text at the matching place in the list above.
    EXPECT_EQ(watch.texts, expected);
    // Far more windows than the strip holds: it is full at the end.
    EXPECT_EQ(watch.icons, 17);
    // Gone once start-up is done: nothing refers to it afterwards.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<Splash*>(w), nullptr);
}

TEST(MainWindowStart, TheTipShownAtStartUpIsTheOneStoredAfterItWrapped)
{
    // Past the last tip on a new day: tip 1 shows, and is what the next day moves on from.
    IdeFixture ide([](EnvironmentSettings* s) {
        // The stored date is yesterday, which makes this start the first one of a new day and so
        // one that moves on to the next tip.
        s->generalTipOfTheDayDate()->setValueText(QDate::currentDate().addDays(-1).toString(Qt::ISODate));
        s->generalTipOfTheDayIndex()->setValueText(QStringLiteral("99"));
    });
    ASSERT_TRUE(ide.built);
    auto* tips = registered<TipOfTheDay>("TipOfTheDayWindow");
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->currentTip(), 1);
    // The index stored is that of the tip shown after the wrap, 1, and not 100, the stored 99 plus
    // one. The date stored with it is today's, so a second start on the same day finds the tip
    // already shown.
    EXPECT_EQ(EnvironmentSettings::instance()->generalTipOfTheDayIndex()->valueText(), QStringLiteral("1"));
    EXPECT_EQ(EnvironmentSettings::instance()->generalTipOfTheDayDate()->valueText(),
              QDate::currentDate().toString(Qt::ISODate));
}

// Every window of the session table registers under its element; what they hold comes back in
// the next main window from the session file, the memory window's radix and width with it.
TEST(MainWindowStart, TheSessionWindowsKeepTheirStateUnderTheirElements)
{
    // The keys are element names in the session file, the values the names in the GUI registry.
    // They don't follow from each other by a rule: "Project" belongs to "ProjectWindow", but
    // "SourceNavigatorWindow" to "SourceNavigator".
    const QMap<QString, QString> elements{
        {"Project", "ProjectWindow"},         {"Breakpoints", "BreakpointsWindow"},
        {"Autos", "AutosWindow"},             {"Watch1", "Watch1Window"},
        {"Watch2", "Watch2Window"},           {"Watch3", "Watch3Window"},
        {"Watch4", "Watch4Window"},           {"Register1", "Register1Window"},
        {"Register2", "Register2Window"},     {"Register3", "Register3Window"},
        {"Register4", "Register4Window"},     {"SourceNavigatorWindow", "SourceNavigator"},
        {"Memory1", "Memory1Window"},         {"Memory2", "Memory2Window"},
        {"Memory3", "Memory3Window"},         {"Memory4", "Memory4Window"},
        {"TraceWindow", "ExecutionTraceWindow"}, {"ExecutionCountWindow", "ExecutionCountsWindow"},
        {"Bookmarks", "BookmarksWindow"}};
    QTemporaryDir dir;
    const QString sessionFile = dir.filePath(QStringLiteral("demo.kvs"));
    const QString source = dir.filePath(QStringLiteral("sum8.s43"));
    apptest::writeFile(source, "; one\n; two\n; three\n");
    {
        // The first main window lives only in this block. It is gone before the second is built,
        // so what the second one shows after loading can't be the state of the first.
        IdeFixture ide;
        ASSERT_TRUE(ide.built);
        const QMap<QString, SessionObject*>& registry = ide.window()->sessions().objects();
        // SessionObject is reached by a dynamic_cast across from the widget, and the comparison is
        // by pointer: the object under the element has to be the very window that is registered,
        // not another of the same class.
        for (auto it = elements.cbegin(); it != elements.cend(); ++it)
            EXPECT_EQ(registry.value(it.key()), dynamic_cast<SessionObject*>(registered<QWidget>(it.value().toLatin1().constData())))
                << it.key().toStdString();
        // The counterpart of the table above: these windows keep nothing in the session, so none
        // of the registered session objects may be one of them.
        for (const char* none : {"PropertiesWindow", "LocalsWindow", "GlobalsWindow", "ThreadsWindow", "CallsWindow"})
            for (SessionObject* o : registry)
                EXPECT_NE(o, dynamic_cast<SessionObject*>(registered<QWidget>(none))) << none;
        // One value goes into each of four kinds of window, each different from the others, so
        // that state loaded into the wrong window shows up below.
        registered<MemoryWindow>("Memory1Window")->setAddressText(QStringLiteral("0x0200"));
        registered<WatchWindow>("Watch1Window")->addWatch(QStringLiteral("SUM"));
        BreakpointWindow::instance()->setBreakpoint(Path(source), 2, 0, 2);
        registered<BookmarksWindow>("BookmarksWindow")->addBookmark(Path(source), 3, 0, 0);
        ASSERT_TRUE(ide.window()->sessions().save(sessionFile));
    }
    IdeFixture again;
    ASSERT_TRUE(again.built);
    auto* memory = registered<MemoryWindow>("Memory1Window");
    // Checked before the load so that the checks after it mean something: a radix action that was
    // already on would pass without anything having come from the file.
    EXPECT_FALSE(memory->radixAction(16)->isChecked()) << "no radix before the session";
    ASSERT_TRUE(again.window()->sessions().load(sessionFile));
    EXPECT_EQ(memory->addressText(), QStringLiteral("0x0200"));
    // The action is looked up by the radix the window reports, so the test doesn't fix the value.
    // It only demands that the menu and the state agree once the session is loaded; the next line
    // does the same for the width.
    EXPECT_TRUE(memory->radixAction(memory->radix())->isChecked());
    EXPECT_TRUE(memory->widthAction(memory->dataSize())->isChecked());
    auto* watches = registered<WatchWindow>("Watch1Window")->view();
    // At least one row, not exactly one, since the view may hold rows besides the saved watch. The
    // ASSERT guards the access to the first row that follows.
    ASSERT_GE(watches->topLevelItemCount(), 1);
    EXPECT_EQ(watches->topLevelItem(0)->text(0), QStringLiteral("SUM"));
    const QList<BreakpointListItem*> breakpoints = BreakpointWindow::instance()->breakpoints();
    ASSERT_EQ(breakpoints.size(), 1);
    EXPECT_EQ(breakpoints.front()->line, 2);
    EXPECT_EQ(registered<BookmarksWindow>("BookmarksWindow")->bookmarkLines(Path(source)), QList<int>{3});
}

TEST(MainWindowStart, HelpAboutShowsTheAboutBoxModally)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    QString shown;
    // The command shows the box modally and returns only when it is closed, so the timer has to be
    // queued first. It fires inside the nested event loop, when the box is the active modal
    // widget.
    QTimer::singleShot(0, [&shown] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* about = qobject_cast<AboutDialog*>(modal)) {
            shown = about->windowTitle();
            about->reject();
        } else if (auto* other = qobject_cast<QDialog*>(modal)) {
            // Any other dialog is closed too, so a wrong one makes the test fail on the empty
            // title instead of leaving it stuck in the modal loop.
            other->reject();
        }
    });
    ide.commands()->HelpAbout->activate();
    EXPECT_FALSE(shown.isEmpty());
}

// The actions for the page history and for the list of open windows exist from the start, twenty
// of each, and only become visible when there is something to show in them. Until then a disabled
// placeholder stands in each menu.
TEST(MainWindowStart, HistoryAndWindowListActionsStartHidden)
{
    IdeFixture ide;
    for (int n = 1; n <= 20; ++n) {
        // Both names carry the number from 1 to 20, without a leading zero. They are looked up by
        // QString because registered() takes a Latin-1 literal.
        for (const QString& name : {QStringLiteral("WebBrowserLink%1").arg(n), QStringLiteral("ShowWindow%1").arg(n)}) {
            auto* a = qobject_cast<QAction*>(GuiRegistry::find(name));
            ASSERT_NE(a, nullptr) << name.toStdString();
            EXPECT_FALSE(a->isVisible()) << name.toStdString();
        }
    }
    EXPECT_FALSE(registered<QAction>("WebBrowserNoLinks")->isEnabled());
    EXPECT_FALSE(registered<QAction>("WindowNoOpenEditors")->isEnabled());
    // Recording can be started but not stopped, and there is nowhere to go back to, because no
    // macro is running and no source position has been visited.
    EXPECT_TRUE(ide.commands()->MacroStartRecording->isEnabled());
    EXPECT_FALSE(ide.commands()->MacroStopRecording->isEnabled());
    EXPECT_FALSE(ide.commands()->SourceBrowserBack->isEnabled());
}

// A context menu built from the layout file shows no keys, while its commands keep theirs.
TEST(MainWindowStart, ContextMenusShowNoKeysAndTheCommandsKeepThem)
{
    IdeFixture ide;
    for (const char* name : {"ViewMenu", "WebBrowserContextMenu"}) {
        // The menu is owned here although it is built for the main window. It is destroyed before
        // the fixture, at the end of each round, and a QObject that is deleted takes itself off
        // its parent, so it isn't deleted twice.
        std::unique_ptr<QMenu> menu(ide.window()->menuFromDefinition(QString::fromLatin1(name), ide.window()));
        // Counts the items whose command does have keys. Without it the loop would also pass if no
        // command had any shortcut, and then it would prove nothing about the menu hiding them.
        int keyed = 0;
        for (QAction* item : menu->actions()) {
            EXPECT_TRUE(item->shortcut().isEmpty()) << name << " " << item->text().toStdString();
            auto* command = qobject_cast<QAction*>(GuiRegistry::find(item->objectName()));
            // An entry that is the command itself is not counted, since only a separate item can
            // hide the keys while the command keeps them.
            if (command && command != item && !command->shortcut().isEmpty())
                ++keyed;
        }
        EXPECT_GT(keyed, 0) << name;
    }
    // Chosen in the context menu, the command runs.
    std::unique_ptr<QMenu> menu(ide.window()->menuFromDefinition(QStringLiteral("WebBrowserContextMenu"), ide.window()));
    QAction* printItem = nullptr;
    for (QAction* item : menu->actions())
        if (item->objectName() == QLatin1String("FilePrint"))
            printItem = item;
    // The entry has to exist and to be an object apart from the command. Only then do the next
    // checks show that state passes from the command to the entry and a choice from the entry to
    // the command.
    ASSERT_NE(printItem, nullptr);
    ASSERT_NE(printItem, ide.commands()->FilePrint);
    ide.commands()->FilePrint->setEnabled(false);
    EXPECT_FALSE(printItem->isEnabled());
    ide.commands()->FilePrint->setEnabled(true);
    // The spy listens to the command and not to the entry, so a count of one means that choosing
    // the entry ran the command, and ran it only once.
    QSignalSpy runs(ide.commands()->FilePrint, &QAction::triggered);
    // The print dialog of the help page it brings up is cancelled.
    guitest::whenModal([](QWidget* w) {
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
    });
    // This call opens the modal print dialog and comes back only when that is closed, which is why
    // the handler above is arranged first.
    printItem->trigger();
    EXPECT_EQ(runs.size(), 1);
}

// The landed navigator sits in its dock over the main window, which answers what it asks.
TEST(MainWindowStart, TheSourceNavigatorAsksTheMainWindow)
{
    IdeFixture ide;
    auto* navigator = registered<SourceBrowserWindow>("SourceNavigator");
    ASSERT_NE(navigator, nullptr);
    EXPECT_EQ(navigator->window(), ide.window());
    // No solution is loaded, so the window has no active project element to hand to the navigator;
    // null is the proper answer here.
    EXPECT_EQ(ide.window()->activeProjectElement(), nullptr);
    // The log comes back as two pointers, the widget to be shown and the interface to write to.
    // Both have to be set, and the widget has to carry the object name asked for.
    const SourceNavigatorHost::OutputLog log = ide.window()->makeBuildLog(ide.window(), QStringLiteral("navigator-log"));
    ASSERT_NE(log.widget, nullptr);
    ASSERT_NE(log.log, nullptr);
    EXPECT_EQ(log.widget->objectName(), QStringLiteral("navigator-log"));
    delete log.widget;
}

TEST(MainWindowStart, StatusBarFollowsItsOption)
{
    // Both fixtures stay alive until the end of the test, so everything about the first window is
    // checked before the second is built with the option off.
    IdeFixture shown;
    EXPECT_TRUE(shown.window()->statusBar()->isVisible());
    EXPECT_TRUE(shown.commands()->ToggleStatusBar->isChecked());
    IdeFixture hidden([](EnvironmentSettings* s) { s->option(OptionId::statusBar)->setValueText(QStringLiteral("No")); });
    EXPECT_FALSE(hidden.window()->statusBar()->isVisible());
    EXPECT_FALSE(hidden.commands()->ToggleStatusBar->isChecked());
}

TEST(MainWindowStart, NoLayoutFileBuildsNothing)
{
    guitest::SettingsFile settings;
    apptest::Installation installation;
    // The layout file has to go between the creation of the installation and the build, which is
    // why the fixture, doing both in one step, isn't used here.
    QFile::remove(installation.bin() + QStringLiteral("/varnel.xml"));
    Ide ide;
    ide.makeWindow = apptest::makeBaseWindow;
    EXPECT_FALSE(buildIde(ide, {QStringLiteral("kelvane")}));
    // A failed build has to leave no half-built main window behind in the Ide, not just return
    // false.
    EXPECT_EQ(ide.window.data(), nullptr);
}

TEST(MainWindowStart, TheDebuggerAndFindWindowsAreTheRealOnes)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    // The registered window and the singleton have to be one object. Otherwise breakpoints set
    // through instance() would not appear in the docked window.
    EXPECT_EQ(registered<BreakpointWindow>("BreakpointsWindow"), BreakpointWindow::instance());
    EXPECT_NE(registered<CallWindow>("CallsWindow"), nullptr);
    EXPECT_NE(registered<LocalsWindow>("LocalsWindow"), nullptr);
    EXPECT_NE(registered<GlobalsWindow>("GlobalsWindow"), nullptr);
    EXPECT_NE(registered<AutosWindow>("AutosWindow"), nullptr);
    EXPECT_NE(registered<FindWindow>("FindWindow"), nullptr);
    for (const char* name : {"Watch1Window", "Watch2Window", "Watch3Window", "Watch4Window"})
        EXPECT_NE(registered<WatchWindow>(name), nullptr) << name;
    // Before the user has touched any of the four watch windows, the first one counts as the
    // current one.
    EXPECT_EQ(WatchWindow::currentWatchWindow(), registered<WatchWindow>("Watch1Window"));
    EXPECT_EQ(registered<BreakpointWindow>("BreakpointsWindow")->window(), ide.window());
}

// Without a debug session the target windows show, keep what the user types and offer nothing
// that needs a connected target or an active project.
TEST(MainWindowStart, TheTargetSymbolAndMemoryWindowsAreTheRealOnesWithoutASession)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    auto* targets = registered<TargetWindow>("TargetsWindow");
    ASSERT_NE(targets, nullptr);
    EXPECT_EQ(targets->window(), ide.window());
    for (const char* name : {"TargetConnectSelected", "TargetDisconnectConnected", "TargetResetConnected",
                             "EraseAllConnected"})
        EXPECT_FALSE(targets->action(name)->isEnabled()) << name;
    // Called past the disabled action, to show that the connect itself does nothing harmful when
    // no target is selected: there is still no target interface afterwards.
    targets->runConnectSelected();
    EXPECT_EQ(ide.window()->targetHost()->targetInterface(), nullptr);
    // One Target menu, the layout's; a first start without a definition file says nothing.
    int targetMenus = 0;
    // The comparison is a bool added to the count. The ampersand of the mnemonic is removed from a
    // copy of the text, so "&Target" counts as "Target" and the menu itself stays as it is.
    for (QAction* menu : ide.window()->menuBar()->actions())
        targetMenus += menu->text().remove(QLatin1Char('&')).trimmed() == QLatin1String("Target");
    EXPECT_EQ(targetMenus, 1);
    EXPECT_FALSE(statusText(ide.window()).contains(QLatin1String("targets.xml"))) << statusText(ide.window()).toStdString();

    auto* symbols = registered<SymbolsWindow>("SymbolsWindow");
    ASSERT_NE(symbols, nullptr);
    ide.window()->showWindow(symbols, true);
    symbols->update();
    // With no session and no project there are no symbols, so an explicit update of the visible
    // window has to leave the list empty.
    EXPECT_EQ(symbols->list()->topLevelItemCount(), 0);

    for (int n = 1; n <= 4; ++n) {
        auto* memory = registered<MemoryWindow>(QStringLiteral("Memory%1Window").arg(n).toLatin1().constData());
        ASSERT_NE(memory, nullptr) << n;
        EXPECT_EQ(memory->number(), n);
        // The title carries a mnemonic, perhaps in the middle of the word or before the number, so
        // it is removed before the comparison.
        EXPECT_TRUE(memory->windowTitle().remove(QLatin1Char('&')).startsWith(QLatin1String("Memory"))) << n;
    }
    auto* memory = registered<MemoryWindow>("Memory1Window");
    ide.window()->showWindow(memory, true);
    // Typed as a user would: a click to take the focus, the characters, then Return to enter the
    // value. Setting the text directly would skip the handling of the keys.
    QTest::mouseClick(memory->addressEdit(), Qt::LeftButton);
    QTest::keyClicks(memory->addressEdit(), QStringLiteral("0x200"));
    QTest::keyClick(memory->addressEdit(), Qt::Key_Return);
    QTest::mouseClick(memory->sizeEdit(), Qt::LeftButton);
    QTest::keyClicks(memory->sizeEdit(), QStringLiteral("16"));
    QTest::keyClick(memory->sizeEdit(), Qt::Key_Return);
    // The text comes back just as it was typed: "0x200" is not widened to "0x0200", and the size
    // stays "16" although nothing could be read from a target.
    EXPECT_EQ(memory->addressText(), QStringLiteral("0x200"));
    EXPECT_EQ(memory->sizeText(), QStringLiteral("16"));
}

// The four register windows are the real ones, docked under their names and registered in the
// session under theirs; without a debug session they offer no groups and no project gives them a
// memory map. What the session file keeps of them comes back in the next main window.
TEST(MainWindowStart, TheRegisterWindowsAreTheRealOnesAndKeepTheirSession)
{
    QTemporaryDir dir;
    const QString sessionFile = dir.filePath(QStringLiteral("demo.kvs"));
    // Looks the window up anew at each call. Both main windows of this test register their panes
    // under the same names, so a pointer kept from the first block would be dangling after it.
    const auto window = [](int n) {
        return registered<RegisterWindow>(QStringLiteral("Register%1Window").arg(n).toLatin1().constData());
    };
    {
        IdeFixture ide;
        ASSERT_TRUE(ide.built);
        for (int n = 1; n <= 4; ++n) {
            RegisterWindow* w = window(n);
            ASSERT_NE(w, nullptr) << n;
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Registers %1").arg(n));
            // One window has two names: "Register2Window" in the GUI registry and "Register2" in
            // the session.
            EXPECT_EQ(ide.window()->sessions().objects().value(QStringLiteral("Register%1").arg(n)), w) << n;
        }
        ide.commands()->ShowRegister2Window->trigger();
        RegisterWindow* second = window(2);
        EXPECT_TRUE(second->isVisible());
        // An update without a debug session has to come back quietly, leaving the window not
        // loaded and its groups button disabled.
        second->update();
        EXPECT_FALSE(second->isLoaded());
        EXPECT_FALSE(second->groupsButton()->isEnabled());
        QString map;
        // The source exists as long as the main window does, even without a project. It then
        // answers false, so callers have to cope with a source that has no map as well as with no
        // source at all.
        ASSERT_NE(registerMapSource(), nullptr);
        EXPECT_FALSE(registerMapSource()->memoryMapFile(&map));

        // Only the second window is given state. Its two group lists differ, so a load that mixed
        // up the visible and the open groups would be caught.
        second->setVisibleGroups({QStringLiteral("CPU Registers"), QStringLiteral("Stack")});
        second->setOpenGroups({QStringLiteral("Stack")});
        second->setBinaryDisplays({QStringLiteral("@R5")});
        ASSERT_TRUE(ide.window()->sessions().save(sessionFile));
    }
    // The block above has ended and destroyed the first main window. The source is reached through
    // a global function, so leaving it set would leave a pointer to something that no longer
    // exists.
    EXPECT_EQ(registerMapSource(), nullptr) << "the main window took its source away";
    IdeFixture again;
    ASSERT_TRUE(again.built);
    ASSERT_TRUE(again.window()->sessions().load(sessionFile));
    EXPECT_EQ(window(2)->visibleGroups(), (QStringList{QStringLiteral("CPU Registers"), QStringLiteral("Stack")}));
    EXPECT_EQ(window(2)->openGroups(), QStringList{QStringLiteral("Stack")});
    EXPECT_EQ(window(2)->binaryDisplays(), QStringList{QStringLiteral("@R5")});
    // The first window was left alone before the save and has to be empty after the load: each
    // window reads its own element, and nothing is shared among the four.
    EXPECT_TRUE(window(1)->visibleGroups().isEmpty());
    EXPECT_TRUE(window(1)->binaryDisplays().isEmpty());
}

// Picks one command for each kind of receiver, the clipboard ring, the main window, the focus
// widget and the breakpoints window, and checks the effect at the far end rather than the
// connection itself.
TEST(MainWindowWiring, RowsReachTheirReceivers)
{
    IdeFixture ide;
    Actions* table = ide.commands();
    auto* bookmarks = registered<BookmarksWindow>("BookmarksWindow");
    auto* ring = registered<ClipboardRingWindow>("clipboardRingWindow");
    ASSERT_NE(bookmarks, nullptr);
    ASSERT_NE(ring, nullptr);
    ring->addClipboardItem(QStringLiteral("kept text"));
    // The ring has to hold something first, otherwise finding it empty after the command would
    // prove nothing.
    ASSERT_EQ(ring->fragments().size(), 1);
    table->EditClearClipboardRing->activate();
    EXPECT_TRUE(ring->fragments().isEmpty());

    // A main-window row, and a row forwarded to the focus widget.
    table->FileNewBlankFile->activate();
    auto* editor = qobject_cast<VarnelCodeEdit*>(ide.window()->activeCodeEdit(false));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("copied text"));
    editor->selectAll();
    // Copy goes to whichever widget has the focus, so without this line the command would not
    // reach the editor.
    editor->setFocus();
    // Emptied first, so the text found afterwards can only come from the copy.
    QApplication::clipboard()->clear();
    table->EditCopy->activate();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("copied text"));

    // A row to the Breakpoints window: the previous breakpoint opens its file at its line.
    const QString source = ide.file(QStringLiteral("loop.c"), QByteArray("int i;\n").repeated(12));
    BreakpointWindow* breakpoints = BreakpointWindow::instance();
    ASSERT_NE(breakpoints, nullptr);
    breakpoints->setBreakpoint(Path(source), 5, 0, 2);
    breakpoints->setBreakpoint(Path(source), 9, 0, 2);
    table->BreakpointGoToPrev->activate();
    auto* located = qobject_cast<VarnelCodeEdit*>(ide.window()->activeCodeEdit(false));
    ASSERT_NE(located, nullptr);
    EXPECT_EQ(located->fileName(), Path(source));
    EXPECT_EQ(located->caretPosition().line, 4);

    // Links between the panes: inserted lines move the breakpoints and bookmarks below them, not
    // those above.
    bookmarks->addBookmark(Path(source), 2, 0, 0);
    bookmarks->addBookmark(Path(source), 9, 0, 0);
    Q_EMIT ide.window()->fileLinesChanged(Path(source), 7, 2);
    EXPECT_EQ(bookmarks->bookmarkLines(Path(source)), (QList<int>{2, 11}));
    QList<int> lines;
    for (BreakpointListItem* b : breakpoints->breakpoints())
        lines << b->line;
    // Sorted because the test is about the lines, not about the order in which the window lists
    // its breakpoints.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (QList<int>{5, 11}));
}

TEST(Documents, ACSourceOpensInTheSourceEditorInItsColours)
{
    IdeFixture ide;
    const QByteArray text = "int count; /* the number of ticks */\n#define TICKS 10\n";
    // The same text as plain text and as C: only the C source has coloured words.
    auto saturated = [&](const QString& name) {
        // Checked with EXPECT and an explicit return, since the ASSERT macros return without a
        // value and can't be used in a lambda that returns an int.
        auto* editor = dynamic_cast<VarnelCodeEdit*>(ide.window()->openFile(Path(ide.file(name, text)), true, Edit::Editable));
        EXPECT_NE(editor, nullptr) << name.toStdString();
        if (!editor)
            return -1;
        // Both editors get the same size, so the two pictures cover the same area and their pixel
        // counts can be compared.
        editor->resize(500, 120);
        const QImage shot = editor->grab().toImage();
        // Counts the pixels that are strongly coloured and not too dark. Black text, white paper
        // and the grey edges of the letters have little or no saturation and drop out, which
        // leaves the coloured words.
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (QColor(shot.pixel(x, y)).hsvSaturation() > 120 && QColor(shot.pixel(x, y)).value() > 60)
                    ++n;
        return n;
    };
    const int plain = saturated(QStringLiteral("notes.txt"));
    const int c = saturated(QStringLiteral("ticks.c"));
    // The picture of the plain text may hold some coloured pixels of its own, so the C source has
    // to beat it by a margin: with 30 in the plain one, at least 81 are needed. Both counts are
    // printed on failure.
    EXPECT_GT(c, plain + 50) << "plain " << plain << ", C " << c;
}

TEST(Tools, FindInFilesListsEachMatchInAnOutputPane)
{
    IdeFixture ide;
    // The searched folder gets two C files, of which only a.c holds the word. The file that
    // supplies the word has another extension, so the "*.c" filter keeps it out of the results
    // too.
    const QString folder = ide.scratchPath(QStringLiteral("src"));
    apptest::writeFile(folder + QStringLiteral("/a.c"), "int x;\nint needle;\n");
    apptest::writeFile(folder + QStringLiteral("/b.c"), "int y;\n");
    // The word at the caret of the active editor is what the dialog looks for.
    ASSERT_NE(ide.window()->openFile(Path(ide.file(QStringLiteral("word.txt"), "needle\n")), true, Edit::Editable), nullptr);
    ide.commands()->ToolFindInFiles->activate();
    FindFilesDialog* dialog = ide.window()->findFilesDialog();
    ASSERT_TRUE(dialog->isVisible());
    // The word came from the editor's caret without being typed or selected, and the dialog fills
    // it in when it opens.
    EXPECT_EQ(dialog->findCombo()->currentText(), QStringLiteral("needle"));
    dialog->setFolder(folder);
    dialog->typesCombo()->setEditText(QStringLiteral("*.c"));
    QTest::mouseClick(dialog->findButton(), Qt::LeftButton);
    // The search goes on after the click has returned, so the test lets events run until it has
    // finished before it looks at the results.
    QTRY_VERIFY(!dialog->isSearching());

    // The results are lines of a build log: the file's group with the search icon, the match under
    // it counted, and no trace of the file without one.
    const QList<BuildLog*> logs = ide.window()->findChildren<BuildLog*>(QStringLiteral("search-results-log"));
    ASSERT_EQ(logs.size(), 1);
    BuildLog* log = logs.first();
    EXPECT_TRUE(log->isVisible());
    BuildLogItem* result = nullptr;
    // A result is recognised by the path in its diagnostic; the other lines of the log, such as
    // the group of the file, have none. The loop notes a second result as a failure and also
    // checks each line for the name of the file without a match.
    for (BuildLogItem* item : log->items()) {
        EXPECT_FALSE(item->text(0).contains(QStringLiteral("b.c"))) << item->text(0).toStdString();
        if (!item->diagnostic().path.isEmpty()) {
            EXPECT_EQ(result, nullptr) << "a second result";
            result = item;
        }
    }
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->diagnostic().path, Path(folder + QStringLiteral("/a.c")));
    // The diagnostic counts lines from 1: the word stands on the second line of a.c. The editor's
    // caret further down shows the same line as 1.
    EXPECT_EQ(result->diagnostic().line, 2);
    EXPECT_EQ(result->text(0), QStringLiteral("int needle;"));
    auto* fileGroup = static_cast<BuildLogItem*>(result->parent());
    ASSERT_NE(fileGroup, nullptr);
    EXPECT_FALSE(fileGroup->ownIcon().isNull());
    EXPECT_EQ(fileGroup->occurrenceCount(), 1);

    // A double click on the result (a click, then the second press) opens the file at its line.
    VarnelListView* list = log->listView();
    // The position of an item is only of use for a click when the item lies inside the viewport,
    // so the list is scrolled before the rectangle is taken.
    list->scrollToItem(result);
    const QPoint at = list->visualItemRect(result).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    auto* editor = dynamic_cast<VarnelCodeEdit*>(ide.window()->activeDocumentWindow());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->fileName(), Path(folder + QStringLiteral("/a.c")));
    EXPECT_EQ(editor->caretPosition().line, 1);  // counted from 0
}

// A cancelled group takes no icon, nor does one of a log cleared since.
TEST(Tools, SearchResultsTakeIconsOnlyOnLiveGroups)
{
    IdeFixture ide;
    // The host is used directly, without the find window, so that group numbers can be passed in
    // that a real search would not produce.
    MainFindHost host(ide.window());
    const FindHost::ResultsLog made = host.makeResultsLog(ide.window());
    // The host hands out one log in two forms. Groups are written through the results interface,
    // and what arrived is read back from the build log widget.
    auto* log = qobject_cast<BuildLog*>(made.widget);
    ASSERT_NE(log, nullptr);
    QPixmap icon(16, 16);
    icon.fill(Qt::red);
    FindResultsLog* results = made.log;
    const int kept = results->beginGroup(QStringLiteral("kept.c"), 0);
    results->endGroup();
    // The number of a group stays in the caller's hands after the group is cancelled, so a late
    // icon for it is to be expected and has to be ignored.
    const int dropped = results->beginGroup(QStringLiteral("dropped.c"), 0);
    results->cancelGroup();
    results->setPixmap(dropped, icon);
    // A number that was not handed out, and on the next line a negative one, have to be ignored as
    // well, without reaching past the ends of any table.
    results->setPixmap(kept + 99, icon);
    results->setPixmap(-1, icon);
    ASSERT_EQ(log->items().size(), 1u);
    EXPECT_TRUE(log->items().front()->ownIcon().isNull());
    // The same call with a live group does set the icon. This shows that the empty icon above was
    // due to the numbers and not to icons failing altogether.
    results->setPixmap(kept, icon);
    EXPECT_FALSE(log->items().front()->ownIcon().isNull());
    results->clear();
    // The number was valid before the log was cleared. Its item is gone now, so the call has to do
    // nothing instead of using a stale pointer.
    results->setPixmap(kept, icon);
    EXPECT_TRUE(log->items().empty());
    delete log;
}

TEST(Tools, NewFileComparisonOpensTheComparisonDocument)
{
    IdeFixture ide;
    ide.window()->toolDiffClicked();
    auto* comparison = qobject_cast<DiffDocument*>(ide.window()->activeDocumentWindow());
    ASSERT_NE(comparison, nullptr);
    EXPECT_EQ(comparison->windowTitle(), QStringLiteral("File Comparison"));
    EXPECT_TRUE(comparison->isVisible());
    // The document belongs to no one who would delete it on closing, so it has to carry the
    // attribute that makes Qt do so.
    EXPECT_TRUE(comparison->testAttribute(Qt::WA_DeleteOnClose));
}

TEST(Documents, UntitledNamesCountPerKind)
{
    IdeFixture ide;
    VarnelWindow* w = ide.window();
    w->newBlankFile();
    EXPECT_EQ(w->activeEdit()->fileName().nativePath(), QStringLiteral("File1.txt"));
    // The active edit is handed out as an Edit, so the cast leads to its widget side, and deleting
    // that takes the document away without any question about saving.
    auto* first = dynamic_cast<QWidget*>(w->activeEdit());
    delete first;
    // The number goes on to 2 although File1.txt is closed: a name is not used again for a later
    // document.
    w->newBlankFile();
    EXPECT_EQ(w->activeEdit()->fileName().nativePath(), QStringLiteral("File2.txt"));
    // Binary files have a count of their own, so this one starts at 1 although two text files came
    // before it.
    w->newBinaryFile();
    EXPECT_EQ(w->activeEdit()->fileName().nativePath(), QStringLiteral("Binary1.bin"));
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(" - Binary1.bin")));
}

TEST(Documents, TypeByLastExtensionCaseFoldedAndTheAsciiQuestion)
{
    IdeFixture ide;
    VarnelWindow* w = ide.window();
    // The name is in capitals throughout, so the type can only be found if the extension is
    // compared without regard to case.
    const QString mainC = ide.file(QStringLiteral("MAIN.C"), "int main(void) { return 0; }\n");
    ASSERT_NE(w->fileTypeFor(mainC), nullptr);
    EXPECT_EQ(w->fileTypeFor(mainC)->name(), QStringLiteral("C source file"));
    EXPECT_NE(dynamic_cast<VarnelCodeEdit*>(w->openFile(Path(mainC), true, Edit::Editable)), nullptr);

    // Of "tar" and "bin" only the last extension decides. The file opens as binary even though its
    // content is plain text, so the type goes before the content.
    const QString archive = ide.file(QStringLiteral("archive.tar.bin"), "plain words");
    EXPECT_NE(dynamic_cast<BinaryEdit*>(w->openFile(Path(archive), true, Edit::Editable)), nullptr);

    // No type: plain text opens without a question (UTF-8 too); a lone 0xE9 asks.
    const QString utf8 = ide.file(QStringLiteral("notes.cpp"), "caf\xc3\xa9\n");
    EXPECT_NE(dynamic_cast<VarnelCodeEdit*>(w->openFile(Path(utf8), true, Edit::Editable)), nullptr);
    // The byte 0xE9 followed by a line end is not valid UTF-8, while the two bytes of the file
    // before it are. That is the difference between asking and opening at once.
    const QString latin1 = ide.file(QStringLiteral("notes.dat"), "caf\xe9\n");
    QString asked;
    // Does more than answerBox: it also keeps the text of the question, so that the wording and
    // the file name can be checked after Cancel.
    guitest::whenModal([&asked](QWidget* box) {
        asked = static_cast<QMessageBox*>(box)->text();
        for (QAbstractButton* b : static_cast<QMessageBox*>(box)->buttons())
            if (b->text() == QLatin1String("&Cancel"))
                b->click();
    });
    // Cancel opens nothing and gives null, so callers have to expect null from openFile even for a
    // file that exists.
    EXPECT_EQ(w->openFile(Path(latin1), true, Edit::Editable), nullptr);
    EXPECT_EQ(asked, QStringLiteral("The file ") + latin1 +
                         QStringLiteral(" does not appear to be plain ASCII.  How would you like to open this file?"));
    // Cancelling is not remembered. The same file asks again, and this time the answer opens it as
    // text.
    answerBox(QStringLiteral("As &Text"));
    EXPECT_NE(dynamic_cast<VarnelCodeEdit*>(w->openFile(Path(latin1), true, Edit::Editable)), nullptr);

    // A file open as binary is not opened as text beside it.
    answerBox(QStringLiteral("OK"));
    // The archive is still open as binary from above. The request ends in a message box and null,
    // since two editors of different kinds on one file could overwrite each other's changes.
    EXPECT_EQ(w->openTextFile(Path(archive), true, Edit::Editable, QPixmap()), nullptr);
}

TEST(Documents, ASolutionFileLoadsTheSolutionAndOpensNoEditor)
{
    IdeFixture ide;
    const QString solution = ide.file(QStringLiteral("demo.kvp"), apptest::kEmptySolution);
    // Null is the result of a success here: the solution has been loaded, but there is no editor
    // to return. The checks below tell it from a failure.
    EXPECT_EQ(ide.window()->openFile(Path(solution), true, Edit::Editable), nullptr);
    EXPECT_EQ(ProjectSystem::instance()->solutionFilePath(), solution);
    EXPECT_EQ(ide.window()->projectWindow()->getTopProjectItem()->text(0), QStringLiteral("Solution 'Demo'"));
    // The solution just loaded stands first in the list of recent projects.
    EXPECT_EQ(EnvironmentSettings::instance()->option(OptionId::recentProjects)->stringListValue().value(0), solution);
}

TEST(Documents, HandedOverMessagesOpenOnlySolutions)
{
    IdeFixture ide;
    // Near misses of a plain solution name: one with two dots and one in capitals, both with valid
    // content, so it is the name alone that rules them out. The loop adds an empty message and a
    // source file.
    const QString twoDots = ide.file(QStringLiteral("a.b.kvp"), apptest::kEmptySolution);
    const QString capitals = ide.file(QStringLiteral("A.KVP"), apptest::kEmptySolution);
    const QString solution = ide.file(QStringLiteral("a.kvp"), apptest::kEmptySolution);
    for (const QString& m : {twoDots, capitals, QString(), QStringLiteral("/x/main.c")})
        ide.window()->handleMessage(m);
    // Checked before the one good message is sent, since any of the four loading a solution would
    // be hidden by it afterwards.
    EXPECT_EQ(ProjectSystem::instance()->root(), nullptr);
    ide.window()->handleMessage(solution);
    EXPECT_EQ(ProjectSystem::instance()->solutionFilePath(), solution);
}

TEST(Keys, CtrlQCtrlICastsTheSelection)
{
    IdeFixture ide;
    ide.window()->newBlankFile();
    auto* editor = qobject_cast<CodeEdit*>(ide.window()->activeCodeEdit(false));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("x"));
    editor->selectAll();
    editor->setFocus();
    // The shortcut has two strokes, Ctrl+Q and then Ctrl+I. The first changes nothing in the text
    // by itself but waits for the second.
    QTest::keyClick(editor, Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_I, Qt::ControlModifier);
    // The selected x is kept and put in brackets of its own, so a cast of a longer expression
    // applies to the whole of it.
    EXPECT_EQ(editor->text(), QStringLiteral("(int)(x)"));
    // A declaration inserts its word and a blank; no editor at all does nothing.
    editor->clearSelection();
    QTest::keyClick(editor, Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_K, Qt::ControlModifier);
    // With nothing selected the word goes in at the caret, which the cast before has left at the
    // end of the text.
    EXPECT_EQ(editor->text(), QStringLiteral("(int)(x)const "));
}

TEST(Keys, CtrlShiftRStartsAndStopsRecordingAndPlayReplays)
{
    IdeFixture ide;
    ide.window()->newBlankFile();
    auto* editor = qobject_cast<CodeEdit*>(ide.window()->activeCodeEdit(false));
    editor->setFocus();
    // One key does both jobs: the shortcut moves from the start command to the stop command while
    // a macro is recorded, and back again when it ends. Two enabled commands with the same keys
    // would be ambiguous to Qt, and neither would run.
    QTest::keyClick(editor, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    // The state is static, shared by all editors: 1 while recording, 0 when idle.
    EXPECT_EQ(CodeEdit::macroState(), 1);
    EXPECT_FALSE(ide.commands()->MacroStartRecording->isEnabled());
    EXPECT_TRUE(ide.commands()->MacroStopRecording->isEnabled());
    EXPECT_EQ(ide.commands()->MacroStopRecording->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+R")));
    QTest::keyClicks(editor, QStringLiteral("ab"));
    QTest::keyClick(editor, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(CodeEdit::macroState(), 0);
    EXPECT_TRUE(ide.commands()->MacroStartRecording->isEnabled());
    EXPECT_EQ(ide.commands()->MacroStartRecording->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+R")));
    QTest::keyClick(editor, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    // The typed "ab" stays and the replay adds a second one. The strokes that started and stopped
    // the recording are not part of the macro.
    EXPECT_EQ(editor->text(), QStringLiteral("abab"));
}

TEST(Keys, RecordingStartsOnlyInAnEditor)
{
    IdeFixture ide;
    auto* output = registered<QWidget>("OutputWindow");
    // The focus goes to a pane that is no editor, which is the only thing that keeps the start
    // command from recording.
    ide.window()->focusToolWindow(output);
    ide.commands()->MacroStartRecording->activate();
    // Nothing has started, and the commands agree with that: start is still offered, and there is
    // no recording to cancel.
    EXPECT_EQ(CodeEdit::macroState(), 0);
    EXPECT_TRUE(ide.commands()->MacroStartRecording->isEnabled());
    EXPECT_FALSE(ide.commands()->MacroCancelRecording->isEnabled());
}

TEST(UndoDropDown, TheThirdRowUndoesThreeSteps)
{
    IdeFixture ide;
    ide.window()->newBlankFile();
    auto* editor = qobject_cast<CodeEdit*>(ide.window()->activeCodeEdit(false));
    editor->setFocus();
    for (const char* word : {"one", "two", "three", "four"}) {
        QTest::keyClicks(editor, QString::fromLatin1(word));
        QTest::keyClick(editor, Qt::Key_Return);
        editor->insertAtCaret(QString());
    }
    // At least four steps, as a round may leave more than one. The test needs the third row to
    // exist and a fourth below it that stays unselected.
    ASSERT_GE(editor->undoList().size(), 4);
    const QString before = editor->text();
    QMenu* menu = ide.window()->undoDropdownMenu();
    // The menu fills its list when it is about to show. Sending the signal does that without
    // popping the menu up, which would start to grab the mouse.
    QMetaObject::invokeMethod(menu, "aboutToShow");
    auto* list = menu->findChild<QUndoWidget*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->listBox()->count(), editor->undoList().size());
    list->resize(200, 300);
    list->show();
    QListWidget* box = list->listBox();
    const QPoint third = box->visualItemRect(box->item(2)).center();
    QTest::mouseMove(box->viewport(), third);
    // The move is also sent straight to the viewport, so the hover doesn't depend on how the
    // platform handles the cursor without a screen.
    QMouseEvent move(QEvent::MouseMove, third, box->viewport()->mapToGlobal(third), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &move);
    // Pointing at a row marks it and all rows above it, as steps can only be undone from the
    // newest back. Index 2 is the third row, hence three actions, and the fourth stays unmarked.
    EXPECT_EQ(list->captionLabel()->text(), QStringLiteral("Undo 3 Actions"));
    EXPECT_TRUE(box->item(2)->isSelected());
    EXPECT_FALSE(box->item(3)->isSelected());
    // The release is what carries out the choice; there is no press before it, just as when a menu
    // is opened and dragged over.
    QTest::mouseRelease(box->viewport(), Qt::LeftButton, Qt::NoModifier, third);
    // Three steps back: the edits of the last lines are undone, the first ones stay.
    EXPECT_NE(editor->text(), before);
    // The redo list counts what was undone: three entries mean that neither the hover nor the
    // release undid a step too many or too few.
    EXPECT_EQ(editor->redoList().size(), 3);
}

TEST(Help, ContextHelpOpensTheTopicOfTheFocusChain)
{
    IdeFixture ide;
    // The page has to exist in the installation for the first case to use it. The second panel has
    // no such file, which is what sends it to the page of the windows.
    apptest::writeFile(ide.installation.html() + QStringLiteral("/editor_window.htm"), "<html><body>page</body></html>");
    // A panel with a page of its own, one without (its section on the page of the windows), and a
    // widget that names no topic at all (the page of the windows).
    const struct {
        const char* panel;
        const char* shown;
    } cases[] = {{"$editor_window", "/editor_window.htm#find"},
                 {"$ide_nowhere_window", "/ide_windows.htm#ide_nowhere_window"},
                 {"plain-panel", "/ide_windows.htm"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        auto* panel = new QWidget;
        panel->setObjectName(QLatin1String(c.panel));
        panel->setWindowTitle(QStringLiteral("Panel"));
        auto* find = new QWidget(panel);
        find->setObjectName(QStringLiteral("#find"));
        auto* field = new QLineEdit(find);
        ide.window()->addWindow(panel);
        // The field itself names no topic. The search goes up from it through "#find" to the
        // panel: with "$editor_window" the two give page and section, "/editor_window.htm#find".
        // Without a page for the panel, the "#find" is dropped and the panel's own name becomes
        // the section.
        field->setFocus();
        QTest::keyClick(field, Qt::Key_F1);
        EXPECT_EQ(ide.window()->currentURL(), ide.installation.html() + QLatin1String(c.shown));
        ASSERT_NE(ide.window()->existingHelpWindow(), nullptr);
    }
}

// F1 in the code editor looks the word at the caret up in the help's index: a word of the guide
// shows its best page, any other word the guide's page of the editor.
TEST(Help, F1InTheEditorShowsTheIndexTopicOfTheWordOrTheEditorsPage)
{
    IdeFixture ide;
    const QString source = ide.file(QStringLiteral("periph.js"), "x = peekMultUint32(0);\nzqxwv();\n");
    auto* editor = dynamic_cast<VarnelCodeEdit*>(ide.window()->openFile(Path(source)));
    ASSERT_NE(editor, nullptr);
    auto* index = registered<HelpIndexWindow>("HelpIndexWindow");
    ASSERT_NE(index, nullptr);
    // Both positions lie inside their word, not at its start: column 6 of the first line is in
    // peekMultUint32, which begins at column 4. The second word is made up so that no index can
    // hold it.
    const struct {
        int line, column;
        const char* word;
        const char* shown;
    } cases[] = {{0, 6, "peekmultuint32", "/peripherals.htm"}, {1, 2, "zqxwv", "/code-edit.htm"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        // F1 brings up the help window, so before each case the editor has to become the active
        // document again and take the focus back.
        ide.window()->activateEditor(editor);
        editor->setFocus();
        editor->setCursorPosition({c.line, c.column});
        QTest::keyClick(editor, Qt::Key_F1);
        // The field is compared in lower case, so either spelling of the word in it is accepted.
        EXPECT_EQ(index->keywordField()->text().toLower(), QLatin1String(c.word));
        EXPECT_EQ(ide.window()->currentURL(), ide.installation.html() + QLatin1String(c.shown));
        ASSERT_NE(ide.window()->existingHelpWindow(), nullptr);
    }
    EXPECT_TRUE(ide.window()->existingHelpWindow()->view()->toPlainText().contains(QStringLiteral("The code editor")));
}

// A double click on a topic of the guide shows its page in the help view; the external browser is
// not started.
TEST(Help, DoubleClickingAContentsTopicShowsItInTheHelpView)
{
    IdeFixture ide;
    const QString script = ide.file(QStringLiteral("browser.sh"), "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.txt\"\n");
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EnvironmentSettings::instance()->option(OptionId::externalWebBrowser)->setValueText(script);
    auto* contents = registered<HelpContentsWidget>("HelpContentsWindow");
    ASSERT_NE(contents, nullptr);
    ide.window()->showToolWindow(contents, true);
    HelpContentsList* list = contents->list();
    const auto found = list->findItems(QStringLiteral("Getting Started"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    list->scrollToItem(found.first());
    // The list lays out its items only when events run, so until then the rectangle is empty and a
    // click at its centre would miss the topic.
    ASSERT_TRUE(guitest::waitFor([&] { return list->visualItemRect(found.first()).height() > 0; }));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    EXPECT_EQ(ide.window()->currentURL(), ide.installation.html() + QStringLiteral("/getting_started.htm"));
    ASSERT_NE(ide.window()->existingHelpWindow(), nullptr);
    // A process started by mistake needs a moment to write its file. Looking at once would find no
    // file in either case.
    QTest::qWait(300);
    EXPECT_FALSE(QFileInfo::exists(script + QStringLiteral(".txt"))) << "the external browser was started";
}

// The warning of an external browser that cannot be started names the place of its option. The
// option's text is the program: it is never split into words.
TEST(Help, TheExternalBrowsersWarningNamesWhereItsOptionIs)
{
    IdeFixture ide;
    const QString script = ide.file(QStringLiteral("browser.sh"), "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.txt\"\n");
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // No program, one that doesn't exist, and a command with an argument. If the last were split
    // at the blank, sh would run the script and leave its file; taken as one name it can't be
    // started.
    const struct {
        QString option;
        const char* warning;
    } cases[] = {{QString(), "<p>No external web browser command line specified.</p>"},
                 {QStringLiteral("/nonexistent/browser"), "<p>Cannot start external web browser.</p>"},
                 {QStringLiteral("sh ") + script, "<p>Cannot start external web browser.</p>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option.toStdString());
        EnvironmentSettings::instance()->option(OptionId::externalWebBrowser)->setValueText(c.option);
        QString shown;
        // The box is shown from inside the call below, so its answer is arranged first. The text
        // is kept because the box is gone when the call returns.
        guitest::whenModal([&](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                shown = box->text();
                box->accept();
            }
        });
        ide.window()->externalBrowserShowURL(QStringLiteral("http://example.invalid/"));
        EXPECT_TRUE(shown.startsWith(QLatin1String(c.warning))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("<b>Environment | Behavior</b> page of <b>Tools | Options</b>")))
            << shown.toStdString();
        EXPECT_FALSE(QFileInfo::exists(script + QStringLiteral(".txt")));
    }
}

// The browser the option names gets the page as its one argument, a local file as a file URL.
TEST(Help, TheExternalBrowserGetsThePageAsItsOneArgument)
{
    IdeFixture ide;
    // printf repeats its format for each argument, so the script writes the number of arguments
    // and then each one, all ended by a bar. One argument gives "1|page|", and a page split at a
    // blank would give a higher number.
    const QString script =
        ide.file(QStringLiteral("browser.sh"), "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"$0.txt\"\n");
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    PropertyValue* browser = EnvironmentSettings::instance()->option(OptionId::externalWebBrowser);
    const QString page = ide.file(QStringLiteral("a page.htm"), "<html><body>page</body></html>");
    // The first address has a blank and a "$(d)" in it, which a shell would split and expand; it
    // has to arrive unchanged. The second is a plain path with a blank, which arrives as a file
    // URL.
    const struct {
        QString url, argument;
    } cases[] = {{QStringLiteral("http://example.invalid/a b?c=$(d)"), QStringLiteral("http://example.invalid/a b?c=$(d)")},
                 {page, QUrl::fromLocalFile(page).toString()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        // The output of the round before has to go, or the wait below would be satisfied by it at
        // once.
        QFile::remove(script + QStringLiteral(".txt"));
        browser->setValueText(script);
        ide.window()->externalBrowserShowURL(c.url);
        // Waits for content and not just for the file, as the shell creates the file before printf
        // writes to it. A new QFileInfo is made at each try, so no remembered size is used.
        ASSERT_TRUE(guitest::waitFor([&] { return QFileInfo(script + QStringLiteral(".txt")).size() > 0; }));
        QFile args(script + QStringLiteral(".txt"));
        ASSERT_TRUE(args.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(args.readAll()), QStringLiteral("1|") + c.argument + u'|');
    }
}

TEST(Help, HistoryListsTheTwentyMostRecent)
{
    IdeFixture ide;
    VarnelWindow* w = ide.window();
    QStringList pages;
    for (int i = 0; i < 25; ++i)
        pages << ide.file(QStringLiteral("page%1.htm").arg(i), "<html><body>page</body></html>");
    for (const QString& p : pages)
        w->showURL(p);
    EXPECT_EQ(w->currentURL(), pages.last());
    for (int n = 1; n <= 20; ++n) {
        auto* link = qobject_cast<QAction*>(GuiRegistry::find(QStringLiteral("WebBrowserLink%1").arg(n)));
        EXPECT_TRUE(link->isVisible()) << n;
        // The list holds the pages before the current one, newest first. With 25 pages the current
        // one is index 24, link 1 shows index 23 and link 20 shows index 4, so the four oldest
        // have dropped out.
        EXPECT_EQ(link->text(), pages.at(24 - n)) << n;
    }
    EXPECT_FALSE(registered<QAction>("WebBrowserNoLinks")->isVisible());
    // The same page again is neither reloaded nor recorded; Back and Forward walk the lists.
    const int loads = w->existingHelpWindow()->loads();
    w->showURL(pages.last(), true, true);
    // The count of loads has not moved, so asking for the page that is already shown costs
    // nothing. Nothing was added to the history either, as Back goes straight to the page before
    // it.
    EXPECT_EQ(w->existingHelpWindow()->loads(), loads);
    w->webBrowserBack();
    EXPECT_EQ(w->currentURL(), pages.at(23));
    EXPECT_TRUE(ide.commands()->WebBrowserForward->isEnabled());
    w->webBrowserForward();
    EXPECT_EQ(w->currentURL(), pages.last());
}

TEST(Help, TextSizesWrapAndCheckTheirCommand)
{
    IdeFixture ide;
    VarnelWindow* w = ide.window();
    EXPECT_TRUE(ide.commands()->WebBrowserMediumTextSize->isChecked());
    // Starts at the largest size. One step up from 12 wraps round to 6, the smallest, and one step
    // down from there wraps back to 12. The command of the new size is checked each time it
    // changes.
    w->setWebBrowserTextSize(12);
    w->webBrowserIncreaseTextSize();
    EXPECT_EQ(w->webBrowserTextSize(), 6);
    EXPECT_TRUE(ide.commands()->WebBrowserSmallestTextSize->isChecked());
    w->webBrowserDecreaseTextSize();
    EXPECT_EQ(w->webBrowserTextSize(), 12);
}

TEST(Help, CommandLinksActOnlyOnInstalledAndGeneratedPages)
{
    IdeFixture ide;
    VarnelWindow* w = ide.window();
    // Everything that a copy needs is made ready, with the text selected, the view focused and the
    // clipboard empty, before the link is followed. An empty result then means that the command
    // was not run, and not that there was nothing to copy.
    auto copyLinkOn = [&](const QString& page) {
        w->showURL(page);
        HelpView* view = w->existingHelpWindow();
        view->view()->selectAll();
        view->view()->setFocus();
        QApplication::clipboard()->clear();
        Q_EMIT view->linkClicked(QStringLiteral("action://Edit/Copy"));
        return QApplication::clipboard()->text();
    };
    EXPECT_TRUE(copyLinkOn(ide.installation.html() + QStringLiteral("/index.htm")).contains(QStringLiteral("Kelvane")));
    const QString outside = ide.file(QStringLiteral("x.htm"), "<html><body>outside words</body></html>");
    // A null QString equals an empty one, so this asks for a clipboard that is still as empty as
    // before the link.
    EXPECT_EQ(copyLinkOn(outside), QString());
    // The refused link is not dropped in silence: its address appears on the status bar.
    EXPECT_TRUE(statusText(w).contains(QStringLiteral("action://Edit/Copy")));
    // A plain link on an outside page is still followed.
    const QString other = ide.file(QStringLiteral("other.htm"), "<html><body>other</body></html>");
    Q_EMIT w->existingHelpWindow()->linkClicked(other);
    EXPECT_EQ(w->currentURL(), other);
}

TEST(Help, TheInstalledPackagesPage)
{
    IdeFixture ide;
    // This address is no file; the page is made when it is asked for. The window has to remember
    // that, as generated pages may use command links and outside pages may not.
    ide.window()->showURL(QStringLiteral("dynamic://packages/"));
    HelpView* view = ide.window()->existingHelpWindow();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->view()->toPlainText().contains(QStringLiteral("Installed Packages")));
    EXPECT_TRUE(ide.window()->currentPageIsGenerated());
}

TEST(RecentFiles, CutToTheMaximumAndPrunedWhenTheMenuOpens)
{
    // The limit is set before the window is built, small enough that six files go over it by two.
    IdeFixture ide([](EnvironmentSettings* s) { s->option(OptionId::maxRecentFiles)->setValueText(QStringLiteral("4")); });
    VarnelWindow* w = ide.window();
    QStringList files;
    for (int i = 0; i < 6; ++i)
        files << ide.file(QStringLiteral("f%1.txt").arg(i), "text\n");
    for (const QString& f : files)
        w->openFile(Path(f), true, Edit::Editable);
    EnvironmentPropertyValue* recent = EnvironmentSettings::instance()->option(OptionId::recentFiles);
    // Newest first: of the files 0 to 5 the last four opened remain, and 1 and 0 have dropped off
    // the end.
    EXPECT_EQ(recent->stringListValue(), (QStringList{files[5], files[4], files[3], files[2]}));
    QFile::remove(files[4]);
    // Opening the menu is what checks the files on disk, and a file that has gone leaves the
    // stored list as well. The signal stands in for the real opening.
    QMetaObject::invokeMethod(w->recentFilesMenu(), "aboutToShow");
    QStringList texts;
    for (QAction* a : w->recentFilesMenu()->actions())
        texts << a->text();
    // Only the first three entries are compared, as the menu goes on with other commands. The
    // numbers run on without a gap: files[3] moves up to 2 after files[4] has been deleted.
    EXPECT_EQ(texts.mid(0, 3), (QStringList{QStringLiteral("&1 ") + files[5], QStringLiteral("&2 ") + files[3],
                                            QStringLiteral("&3 ") + files[2]}));
    EXPECT_EQ(recent->stringListValue().size(), 3);
    answerBox(QStringLiteral("&Yes"));
    w->clearRecentFilesList();
    QMetaObject::invokeMethod(w->recentFilesMenu(), "aboutToShow");
    EXPECT_EQ(w->recentFilesMenu()->actions().value(0)->text(), QStringLiteral("(No Files)"));
}

TEST(Reload, AChangedFileAsksOnceAndAgainOnlyAfterTheNextChange)
{
    IdeFixture ide;
    VarnelWindow* w = ide.window();
    const QString path = ide.file(QStringLiteral("watched.c"), "int a;\n");
    Edit* edit = w->openFile(Path(path), true, Edit::Editable);
    ASSERT_NE(edit, nullptr);
    // Sets the time of the file from the time the editor holds, so each change is certain to be
    // seen without waiting for the clock to move on.
    auto touch = [&](int seconds) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(edit->lastModified.addSecs(seconds), QFileDevice::FileModificationTime);
    };
    int asked = 0;
    // Counts the questions as well as answering them with No. It looks for the button by its text
    // in whatever dialog appears, so it doesn't depend on the class of that dialog.
    auto answerNo = [&asked] {
        guitest::whenModal(
            [&asked](QWidget* d) {
                ++asked;
                for (auto* b : d->findChildren<QPushButton*>())
                    if (b->text().contains(QLatin1String("No")))
                        b->click();
            },
            nullptr, 500);
    };
    touch(10);
    answerNo();
    w->refreshEditors();
    EXPECT_EQ(asked, 1);
    // No question is expected this time, but the answer is arranged all the same. One that came by
    // mistake would be counted and closed instead of blocking the test.
    answerNo();
    w->refreshEditors();
    EXPECT_EQ(asked, 1);
    // The file gets a still later time than the one refused, so this is a new change and asks
    // again.
    touch(20);
    answerNo();
    w->refreshEditors();
    EXPECT_EQ(asked, 2);
    // With the question switched off an unmodified document reloads without asking.
    EnvironmentSettings::instance()->option(OptionId::textEditorConfirmModifiedFileReload)->setValueText(QStringLiteral("No"));
    apptest::writeFile(path, "int b;\n");
    // The time is set after the content, because writing the file gives it the current time.
    touch(30);
    answerNo();
    w->refreshEditors();
    EXPECT_EQ(asked, 2);
    // The document was not modified, so its text could be replaced without loss. The count above
    // has stayed at 2, which shows that it happened without a question.
    EXPECT_EQ(static_cast<CodeEdit*>(dynamic_cast<VarnelCodeEdit*>(edit))->text(), QStringLiteral("int b;\n"));
}

TEST(SourceNavigation, BackAndForwardBetweenFiles)
{
    IdeFixture ide;
    VarnelWindow* w = ide.window();
    const QString a = ide.file(QStringLiteral("a.c"), "a0\na1\na2\n");
    const QString b = ide.file(QStringLiteral("b.c"), "b0\nb1\n");
    w->openFile(Path(a), true, Edit::Editable);
    // Going to another file records the place that was left, which is what turns Back on. Nothing
    // lies ahead yet, so Forward stays off.
    w->navigateTo(Path(b), 1, 0);
    EXPECT_EQ(w->activeEdit()->fileName().nativePath(), b);
    EXPECT_TRUE(ide.commands()->SourceBrowserBack->isEnabled());
    EXPECT_FALSE(ide.commands()->SourceBrowserForward->isEnabled());
    w->sourceNavigateBack();
    EXPECT_EQ(w->activeEdit()->fileName().nativePath(), a);
    EXPECT_TRUE(ide.commands()->SourceBrowserForward->isEnabled());
    w->sourceNavigateForward();
    EXPECT_EQ(w->activeEdit()->fileName().nativePath(), b);
    w->sourceDropBookmark();
    // After the mark is dropped at the current place, that place is the newest one and there is
    // nothing to go forward to.
    EXPECT_FALSE(ide.commands()->SourceBrowserForward->isEnabled());
}

TEST(CurrentDocument, TitleAndSaveTexts)
{
    IdeFixture ide;
    VarnelWindow* w = ide.window();
    const QString path = ide.file(QStringLiteral("main.c"), "int x;\n");
    auto* editor = dynamic_cast<CodeEdit*>(w->openFile(Path(path), true, Edit::Editable));
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("y"));
    // Title and command texts are brought up to date here instead of waiting for the window to do
    // it in its own time.
    w->updateGUI();
    // The typed letter has modified the document, hence the star. The text of the save command
    // names the file but takes no star.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Kelvane for MSP430 - main.c *"));
    EXPECT_EQ(ide.commands()->FileSave->text(), QStringLiteral("&Save main.c"));
    w->setDebugState(1);
    // The state goes between the product and the document name. It is set back to 0 below, so the
    // checks that follow see an idle window.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Kelvane for MSP430 [building] - main.c *"));
    w->setDebugState(0);
    // Tabbed documents: nothing to cascade, a new tab group possible.
    EXPECT_FALSE(ide.commands()->WindowCascade->isEnabled());
    EXPECT_TRUE(ide.commands()->WindowNewHorizontalTabGroup->isEnabled());
}

TEST(CurrentDocument, NothingToUndoSaysSo)
{
    IdeFixture ide;
    ide.window()->newBlankFile();
    // The texts of the undo command are set from the document passed in. A new blank file has no
    // steps, and the command then says so, with a mnemonic in the menu and without one in the tool
    // tip.
    ide.window()->updateEditInfo(ide.window()->activeEdit());
    EXPECT_EQ(ide.commands()->EditUndo->text(), QStringLiteral("Can't &Undo"));
    EXPECT_EQ(ide.commands()->EditUndo->toolTip(), QStringLiteral("Can't undo"));
}

}  // namespace

namespace {

TEST(Printing, TheFocusedDocumentOnItsPageWithinTheMargins)
{
    // The checks read the printed file with outside tools. Where those are not installed, the test
    // is reported as skipped and not as failed.
    if (!pdftools::available())
        GTEST_SKIP() << "poppler-utils";
    IdeFixture ide;
    const QString path = ide.file(QStringLiteral("print.c"), "int printed_first;\nint second;\n");
    auto* editor = dynamic_cast<CodeEdit*>(ide.window()->openFile(Path(path), true, Edit::Editable));
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    for (int orientation : {0, 1}) {
        EnvironmentSettings::instance()->option(OptionId::printingOrientation)->setValueText(
            orientation ? QStringLiteral("Landscape") : QStringLiteral("Portrait"));
        const QString pdf = ide.scratchPath(QStringLiteral("out%1.pdf").arg(orientation));
        // Each round gets a new printer, so the page set up for portrait can't carry over to
        // landscape. The orientation has to come from the option.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        guitest::whenModal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
        ASSERT_TRUE(ide.window()->printTo(&printer));
        // A4 in points, with the sides exchanged for landscape. One entry in the list also means
        // that the two short lines took a single page.
        EXPECT_EQ(pdftools::pageSizes(pdf), QStringList{orientation ? QStringLiteral("842 x 595") : QStringLiteral("595 x 842")});
        const QList<QRectF> words = pdftools::wordBoxes(pdf);
        // The file has to contain words that can be read out, and not just a picture of them. The
        // ASSERT also guards the calls of first() below.
        ASSERT_FALSE(words.isEmpty());
        // 25 / 25.4 * 72 is about 70.9 points. With the half point allowed for rounding, the first
        // word has to start at 70.4 or more from the left and from the top.
        const double margin = 25 / 25.4 * 72;  // 25 mm in points
        EXPECT_GE(words.first().left(), margin - 0.5);
        EXPECT_GE(words.first().top(), margin - 0.5);
    }
}

}  // namespace
