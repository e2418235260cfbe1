// The main window's tool-window layout as start-up builds it, offscreen: workspaces with their
// visibilities and front tabs, the dock commands and their options, reversing, collapsing and
// sliding, full screen, the keys of the window, and the layout kept across a restart.
#include <QApplication>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "core/settings/environment_settings.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/appoption.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/frame/varneldocksite.h"
#include "ide/frame/varnelfloatingwindow.h"
#include "ide/frame/varneltabgroup.h"
#include "testsupport/guitest.h"

namespace {

using apptest::IdeFixture;

// The cast gives null for an object that is not a widget, and the tests use the result unchecked,
// so the name has to be one that is registered by the time the main window is built.
QWidget* tool(const char* name) { return qobject_cast<QWidget*>(GuiRegistry::find(QString::fromLatin1(name))); }

// Reads the stored option, not the screen; seen() covers the screen. With no entry for the window
// the result is an empty string, which matches neither Show nor Hide, so a comparison fails
// instead of following a null pointer.
QString visibility(QWidget* w, int mode)
{
    PropertyValue* v = EnvironmentSettings::instance()->dockVisibilities(mode).value(w);
    return v ? v->valueText() : QString();
}

// The option is keyed by the window's title, not by the registry name that tool() takes. A window
// without such an option gives an empty string.
QString dockSiteOption(QWidget* w)
{
    EnvironmentPropertyValue* v =
        EnvironmentSettings::instance()->findOption(QStringLiteral("Environment/Workspace/DockSites/") + w->windowTitle());
    return v ? v->valueText() : QString();
}

// The position 0-6 whose tab group holds the window, or -1.
int siteOf(VarnelWindow* window, QWidget* w)
{
    // Membership of the tab group counts, not visibility: in a collapsed frame a window that
    // cannot be seen still reports its site.
    for (int i = 0; i < 7; ++i)
        if (window->dockSite(i)->tabGroup()->tabIndexOf(w) >= 0)
            return i;
    return -1;
}

// Whether the user sees the window: its tab shown and everything up to the main window visible.
bool seen(VarnelWindow* window, QWidget* w) { return w->isVisibleTo(window) && window->isVisible(); }

// googletest makes a new fixture object for every test, so one test's docking and hiding does not
// carry over to the next through the window. The tests number the sites 0 TopLeft, 1 MiddleLeft, 2
// BottomLeft, 3 Bottom, 4 TopRight, 5 MiddleRight and 6 BottomRight, and the workspaces 1 for
// Editing, 2 for Debug and 4 for full screen.
class Layout : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the bodies can use window()
    // without asking whether the build succeeded.
    void SetUp() override { ASSERT_TRUE(ide.built); }
    VarnelWindow* window() const { return ide.window(); }
    IdeFixture ide;
};

// Goes from Editing to Debug and back, twice, and compares two things on the way: the visibility
// stored per workspace and what is on screen after the switch.
TEST_F(Layout, EachWorkspaceShowsTheWindowsItsOptionsShowAndKeepsWhatTheUserShowsInIt)
{
    QWidget* properties = tool("PropertiesWindow");
    QWidget* locals = tool("LocalsWindow");
    QWidget* watch = tool("Watch1Window");
    // The defaults: Properties in Editing only, Locals in Debug only.
    EXPECT_TRUE(seen(window(), properties));
    EXPECT_FALSE(seen(window(), locals));

    window()->switchWorkspace(EnvironmentSettings::DebugWorkspace);
    EXPECT_EQ(window()->workspace(), 2);
    EXPECT_FALSE(seen(window(), properties));
    EXPECT_TRUE(seen(window(), locals));
    // Showing a window writes to the current workspace's option alone: Watch becomes Show in 2
    // while its value for 1 stays Hide, and that Hide is what takes it off the screen on the
    // return to Editing.
    window()->showWindow(watch, true);
    EXPECT_EQ(visibility(watch, 2), QStringLiteral("Show"));
    EXPECT_EQ(visibility(watch, 1), QStringLiteral("Hide"));

    window()->switchWorkspace(EnvironmentSettings::EditingWorkspace);
    EXPECT_TRUE(seen(window(), properties));
    EXPECT_FALSE(seen(window(), locals));
    EXPECT_FALSE(seen(window(), watch));
    // The opposite change, made in Editing: the stored value has to follow a hide just as it
    // followed a show.
    window()->hideWindow(properties);
    EXPECT_EQ(visibility(properties, 1), QStringLiteral("Hide"));
    EXPECT_FALSE(seen(window(), properties));

    // Watch is here because of the Show recorded on the first visit, Locals because of its
    // default.
    window()->switchWorkspace(EnvironmentSettings::DebugWorkspace);
    EXPECT_TRUE(seen(window(), watch));
    EXPECT_TRUE(seen(window(), locals));
    // The current workspace again: nothing changes.
    window()->hideWindow(locals);
    window()->switchWorkspace(EnvironmentSettings::DebugWorkspace);
    EXPECT_FALSE(seen(window(), locals));
}

TEST_F(Layout, FrontTabsAreStoredPerWorkspaceAndRaisedAgainOnTheWayBack)
{
    QWidget* symbols = tool("SymbolsWindow");
    QWidget* breakpoints = tool("BreakpointsWindow");
    // Both windows live in this one group, so just one of them can be its visible page at a time.
    VarnelTabGroup* middleRight = window()->dockSite(5)->tabGroup();
    // The order matters: the window shown last ends up in front, here the Symbol Browser.
    window()->showWindow(breakpoints, true);
    window()->showWindow(symbols, true);
    ASSERT_EQ(middleRight->visiblePage(), symbols);

    // Leaving a workspace is what writes its front tabs, so the Editing list is read after the
    // switch to Debug and not before.
    window()->switchWorkspace(EnvironmentSettings::DebugWorkspace);
    const QStringList editing = option(OptionId::generalWorkspaceEditingFrontTabs)->stringListValue();
    // One entry per site, with the site number as index. The size is asserted because the lines
    // below index up to 6.
    ASSERT_EQ(editing.size(), 7);
    EXPECT_EQ(editing[5], QStringLiteral("Symbol Browser"));
    EXPECT_EQ(editing[6], QStringLiteral("Properties"));
    for (int i : {0, 1, 2})
        EXPECT_EQ(editing[i], QStringLiteral("<unset>")) << i;

    // Back in Editing both show again, and the one in front before is in front again, although
    // the visibilities were applied in another order.
    window()->switchWorkspace(EnvironmentSettings::EditingWorkspace);
    // Breakpoints lies behind the Symbol Browser, so seen() alone would be false for it; a shown
    // tab in the group is enough.
    EXPECT_TRUE(seen(window(), breakpoints) || middleRight->isTabShown(breakpoints));
    EXPECT_EQ(middleRight->visiblePage(), symbols);
    // The same round trip with the other window in front. Code that ignored the stored title and
    // let the order of the visibilities decide would raise the same page both times and fail one
    // of the two checks.
    window()->showWindow(breakpoints, true);
    window()->switchWorkspace(EnvironmentSettings::DebugWorkspace);
    window()->switchWorkspace(EnvironmentSettings::EditingWorkspace);
    EXPECT_EQ(middleRight->visiblePage(), breakpoints);
}

TEST_F(Layout, AShortOrUnknownFrontTabsListLeavesTheSitesItDoesNotNameAsTheyAre)
{
    QWidget* symbols = tool("SymbolsWindow");
    QWidget* breakpoints = tool("BreakpointsWindow");
    window()->showWindow(symbols, true);
    window()->showWindow(breakpoints, true);
    // The switch away stores the Editing list itself, so the handmade list has to be set after it
    // and before the return; set earlier, it would be overwritten.
    window()->switchWorkspace(EnvironmentSettings::DebugWorkspace);
    // Five names only: MiddleRight (5) has none and keeps the page last raised there.
    option(OptionId::generalWorkspaceEditingFrontTabs)
        ->setValue(QStringList{"<unset>", "No Such Window", "<unset>", "<unset>", "<unset>"});
    window()->switchWorkspace(EnvironmentSettings::EditingWorkspace);
    // The list ends at index 4, so site 5 has no entry and Breakpoints, the last page raised
    // there, stays in front.
    EXPECT_EQ(window()->dockSite(5)->tabGroup()->visiblePage(), breakpoints);
    // Site 6 lies beyond the end of the list as well, and its window still shows.
    EXPECT_TRUE(seen(window(), tool("PropertiesWindow")));
}

// The dock commands take no window as argument; they act on the context window. It is set once
// through the tab's menu and has to survive all seven moves.
TEST_F(Layout, DockCommandsMoveTheContextWindowAndStoreItsSite)
{
    QWidget* symbols = tool("SymbolsWindow");
    window()->showWindow(symbols, true);
    ASSERT_EQ(siteOf(window(), symbols), 5);
    // The tab's context menu makes it the context window and names it in the Hide item.
    QTimer::singleShot(0, [] {
        // Queued before the menu is asked for, because a menu that runs its own event loop keeps
        // the call from returning. The timer fires inside that loop and closes the popup; with no
        // popup open it does nothing.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    window()->dockTabContextMenuRequested(symbols, QPoint(100, 100));
    EXPECT_EQ(window()->contextToolWindow(), symbols);
    EXPECT_EQ(window()->commands()->WindowDockHide->text(), QStringLiteral("&Hide Symbol Browser"));

    // MiddleRight comes last because the window starts there: the first command moves it from 5 to
    // 0 and the seventh from 6 back to 5, so each row is a real move.
    const struct {
        ActionId command;
        int site;
        const char* name;
    } cases[] = {{ActionId::WindowDockTopLeft, 0, "TopLeft"},         {ActionId::WindowDockMiddleLeft, 1, "MiddleLeft"},
                 {ActionId::WindowDockBottomLeft, 2, "BottomLeft"},   {ActionId::WindowDockBottom, 3, "Bottom"},
                 {ActionId::WindowDockTopRight, 4, "TopRight"},       {ActionId::WindowDockBottomRight, 6, "BottomRight"},
                 {ActionId::WindowDockMiddleRight, 5, "MiddleRight"}};
    for (const auto& c : cases) {
        // Activated through the lookup by id, which also ties each ActionId to the site its
        // command docks to.
        window()->commands()->action(c.command)->activate();
        EXPECT_EQ(siteOf(window(), symbols), c.site) << c.name;
        EXPECT_EQ(dockSiteOption(symbols), QLatin1String(c.name));
        EXPECT_TRUE(seen(window(), symbols)) << c.name;
        // Its only shown tab gone, the MiddleRight site hides.
        EXPECT_EQ(window()->dockSite(5)->isVisible(), c.site == 5) << c.name;
    }
    // The hide is recorded for workspace 1, as the window has stayed in Editing throughout.
    window()->commands()->WindowDockHide->activate();
    EXPECT_FALSE(seen(window(), symbols));
    EXPECT_EQ(visibility(symbols, 1), QStringLiteral("Hide"));
}

// Calls the main window's handlers directly with the site and the widget, so the recording is
// checked without dragging a tab.
TEST_F(Layout, DockedUndockedAndClosedFloatingWindowsAreRecordedInTheirOptions)
{
    QWidget* output = tool("OutputWindow");
    window()->undockedWidget(window()->dockSite(3), output);
    EXPECT_EQ(dockSiteOption(output), QStringLiteral("Floating"));
    window()->dockedWidget(window()->dockSite(1), output);
    EXPECT_EQ(dockSiteOption(output), QStringLiteral("MiddleLeft"));

    // Brings the stored visibility to Show first, so that the Hide after the floating window
    // closes can be told from a value that was there before.
    window()->showWindow(output, true);
    auto* floating = new VarnelFloatingWindow(output, window());
    floating->show();
    EXPECT_EQ(visibility(output, 1), QStringLiteral("Show"));
    window()->floatClosed(floating);
    EXPECT_EQ(visibility(output, 1), QStringLiteral("Hide"));
    // Docked again by a command, it leaves the empty frame behind.
    QPointer<VarnelFloatingWindow> frame = floating;
    // Docking takes the widget out of the floating frame. The frame then has nothing to hold and
    // is expected to delete itself.
    window()->dockWindow(output, 3, -1);
    window()->showWindow(output, true);
    EXPECT_EQ(siteOf(window(), output), 3);
    EXPECT_TRUE(seen(window(), output));
    // A deletion asked for with deleteLater waits for the event loop, and the test body does not
    // return to one here. Delivering the deferred deletes by hand lets the QPointer become null
    // before it is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
}

// The rule being checked: sites 0, 1 and 2 trade places with 4, 5 and 6, so 6 becomes 2 and 0
// becomes 4, while Bottom and Floating have no side and keep their values.
TEST_F(Layout, ReversingMirrorsTheSidesAndTheOptionsAndTwiceRestoresBoth)
{
    QWidget* properties = tool("PropertiesWindow");  // BottomRight
    QWidget* output = tool("OutputWindow");          // Bottom
    QWidget* symbols = tool("SymbolsWindow");        // MiddleRight, floated below
    // Puts a window on the left, so the options are mirrored in both directions and not just from
    // right to left.
    window()->dockWindow(tool("FindWindow"), 0, -1);  // TopLeft
    // A floating window belongs to no side, so neither reversal may turn its option into a site
    // name.
    window()->undockedWidget(window()->dockSite(5), symbols);
    // Reaches the main splitter as the Bottom site's grandparent, its columns being widgets 0 and
    // 2. This depends on how the frame nests its widgets, hence the assertion below.
    QSplitter* main = qobject_cast<QSplitter*>(window()->dockSite(3)->parentWidget()->parentWidget());
    ASSERT_NE(main, nullptr);
    QWidget* first = main->widget(0);
    QWidget* last = main->widget(2);
    // Taken relative to the main window and before anything moves, to be compared exactly after
    // the second reversal.
    const QPoint propertiesAt = properties->mapTo(window(), QPoint());

    window()->commands()->ReverseWorkspaceLayout->activate();
    // The whole side columns change places inside the splitter; they are the same widgets as
    // before.
    EXPECT_EQ(main->widget(0), last);
    EXPECT_EQ(main->widget(2), first);
    EXPECT_EQ(siteOf(window(), properties), 2);
    EXPECT_EQ(dockSiteOption(properties), QStringLiteral("BottomLeft"));
    EXPECT_EQ(dockSiteOption(tool("FindWindow")), QStringLiteral("TopRight"));
    EXPECT_EQ(dockSiteOption(output), QStringLiteral("Bottom"));
    EXPECT_EQ(dockSiteOption(symbols), QStringLiteral("Floating"));
    // Index and object name have to agree after a reversal, since the stored option uses the
    // site's name while the code addresses it by number.
    EXPECT_EQ(window()->dockSite(2)->objectName(), QStringLiteral("BottomLeft"));
    // Lets the events run that lay out the reordered splitter; coordinates read at once could
    // still be the old ones.
    QTest::qWait(20);
    EXPECT_LT(properties->mapTo(window(), QPoint()).x(), window()->width() / 2);
    // A dock command now means the site where it stands.
    window()->dockWindow(output, 6, -1);
    EXPECT_GT(window()->dockSite(6)->mapTo(window(), QPoint()).x(), window()->width() / 2);
    // Back to Bottom, so that the second reversal starts from the arrangement the first one left.
    window()->dockWindow(output, 3, -1);

    window()->commands()->ReverseWorkspaceLayout->activate();
    EXPECT_EQ(main->widget(0), first);
    EXPECT_EQ(siteOf(window(), properties), 6);
    EXPECT_EQ(dockSiteOption(properties), QStringLiteral("BottomRight"));
    EXPECT_EQ(dockSiteOption(tool("FindWindow")), QStringLiteral("TopLeft"));
    EXPECT_EQ(dockSiteOption(symbols), QStringLiteral("Floating"));
    QTest::qWait(20);
    EXPECT_EQ(properties->mapTo(window(), QPoint()), propertiesAt);
}

// Follows one frame from folding through sliding to unfolding. Site membership has to last through
// all of it, since that is how a window finds its place again.
TEST_F(Layout, CollapsingFoldsTheSidesIntoSlideBarsAndShowingASideWindowUnfolds)
{
    QWidget* properties = tool("PropertiesWindow");
    QWidget* symbols = tool("SymbolsWindow");
    QWidget* output = tool("OutputWindow");
    // Shows one window in a side site and one in Bottom, so that the fold can be seen to take the
    // first and spare the second.
    window()->showWindow(symbols, true);
    window()->showWindow(output, true);
    window()->commands()->WindowCollapse->activate();
    ASSERT_TRUE(window()->isCollapsed());
    for (int i : {0, 1, 2, 4, 5, 6})
        EXPECT_FALSE(window()->dockSite(i)->isVisible()) << i;
    EXPECT_TRUE(seen(window(), output));  // the Bottom site stays
    // The right bar: a button per shown page with an icon, the two sites' groups apart.
    QFrame* right = window()->slideBar(1);
    EXPECT_TRUE(right->isVisible());
    EXPECT_FALSE(window()->slideBar(0)->isVisible());
    QStringList tips;
    int lines = 0;
    // Sorts the bar's direct children into buttons and separators. A QToolButton is not a QFrame,
    // so no child could match both branches.
    for (QObject* child : right->children()) {
        if (auto* b = qobject_cast<QToolButton*>(child))
            tips << b->toolTip();
        else if (auto* f = qobject_cast<QFrame*>(child); f && f->frameShape() == QFrame::HLine)
            ++lines;
    }
    // Sorted because the comparison is about which windows have a button, not about their order in
    // the bar.
    tips.sort();
    EXPECT_EQ(tips, (QStringList{"Contents", "Properties", "Symbol Browser"}));
    // One horizontal line for each of the two sites' groups.
    EXPECT_EQ(lines, 2);

    // Sliding: after the delay the window stands out in the right column; leaving slides it back.
    window()->slideWindow(symbols);
    // slideWindow starts the delayed request; this carries it out at once, so the check does not
    // depend on timing. unslide and unslideNow pair up in the same way.
    window()->slideWindowNow();
    EXPECT_EQ(window()->slidOutWindow(), symbols);
    EXPECT_TRUE(seen(window(), symbols));
    // The window is visible while its own site stays hidden, so it is being shown somewhere other
    // than in that site.
    EXPECT_FALSE(window()->dockSite(5)->isVisible());
    window()->unslide();
    window()->unslideNow();
    EXPECT_EQ(window()->slidOutWindow(), nullptr);
    EXPECT_FALSE(seen(window(), symbols));
    // After sliding back the window has to be in its tab group again, or unfolding would leave it
    // out.
    EXPECT_EQ(siteOf(window(), symbols), 5);

    // Showing a side window outside a workspace switch unfolds the frame with every window in place.
    window()->showWindow(properties, true);
    EXPECT_FALSE(window()->isCollapsed());
    EXPECT_FALSE(right->isVisible());
    EXPECT_TRUE(seen(window(), properties));
    EXPECT_TRUE(seen(window(), symbols));
    EXPECT_EQ(siteOf(window(), symbols), 5);
}

// The switch shows Debug's windows, and showing a side window by itself unfolds the frame; within
// a switch it must not.
TEST_F(Layout, AWorkspaceSwitchWhileCollapsedStaysCollapsed)
{
    window()->toggleCollapse();
    window()->switchWorkspace(EnvironmentSettings::DebugWorkspace);
    EXPECT_TRUE(window()->isCollapsed());
    EXPECT_FALSE(window()->dockSite(5)->isVisible());
    QStringList tips;
    for (auto* b : window()->slideBar(1)->findChildren<QToolButton*>())
        tips << b->toolTip();
    // The bar follows the new workspace: the buttons of Editing's windows are gone and Locals
    // alone has one.
    EXPECT_EQ(tips, QStringList{"Locals"});
    window()->toggleCollapse();
    EXPECT_TRUE(seen(window(), tool("LocalsWindow")));
}

TEST_F(Layout, FullScreenSwitchesToItsWorkspaceAndBackToEditingOrDebug)
{
    QAction* full = window()->commands()->ViewFullScreen;
    // The debug state decides where leaving full screen leads: 0 returns to workspace 1 and 2 to
    // workspace 2. Both passes use the same window, so full screen also has to work a second time.
    for (int debugState : {0, 2}) {
        window()->setDebugState(debugState);
        full->trigger();
        EXPECT_TRUE(full->isChecked());
        EXPECT_EQ(window()->workspace(), 4);
        EXPECT_TRUE(window()->isFullScreen());
        EXPECT_FALSE(window()->statusBar()->isVisible());
        // Found by object name, because the item exists just while full screen lasts.
        QAction* exitItem = window()->menuBar()->findChild<QAction*>(QStringLiteral("exit-full-screen"));
        ASSERT_NE(exitItem, nullptr);
        EXPECT_TRUE(window()->menuBar()->actions().contains(exitItem));
        exitItem->trigger();
        EXPECT_FALSE(full->isChecked());
        EXPECT_FALSE(window()->isFullScreen());
        EXPECT_TRUE(window()->statusBar()->isVisible());
        EXPECT_EQ(window()->workspace(), debugState == 2 ? 2 : 1) << debugState;
        // The exit item takes part in its own removal: it is still being triggered when full
        // screen ends, so its deletion is deferred. It has to be delivered before the lookup can
        // find nothing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window()->menuBar()->findChild<QAction*>(QStringLiteral("exit-full-screen")), nullptr);
    }
    window()->setDebugState(0);
}

TEST_F(Layout, ToolBarsFollowTheWorkspacesTheirDefinitionsName)
{
    // Finds a toolbar by object name, and gives null for a name that no toolbar has.
    auto bar = [this](const char* name) { return window()->findChild<QToolBar*>(QString::fromLatin1(name)); };
    ASSERT_NE(bar("DebugToolBar"), nullptr);
    // The window starts in Editing, so its row comes last; placed first, the switch would change
    // nothing and the row would check just the start-up state.
    const struct {
        int mode;
        bool standard, build, debug, browser;
    } cases[] = {{2, true, false, true, true}, {4, false, false, false, true}, {1, true, true, false, true}};
    for (const auto& c : cases) {
        window()->switchWorkspace(c.mode);
        EXPECT_EQ(bar("StandardToolBar")->isVisible(), c.standard) << c.mode;
        EXPECT_EQ(bar("BuildToolBar")->isVisible(), c.build) << c.mode;
        EXPECT_EQ(bar("DebugToolBar")->isVisible(), c.debug) << c.mode;
        EXPECT_EQ(bar("BrowserToolBar")->isVisible(), c.browser) << c.mode;
    }
}

TEST_F(Layout, TheToolbarsMenuListsEachToolBarCheckedAsShownAndEndsWithCustomize)
{
    QMenu* menu = window()->findChild<QMenu*>(QStringLiteral("ToolbarMenu"));
    ASSERT_NE(menu, nullptr);
    // The menu's entries are brought up to date when it is about to show. Emitting the signal by
    // name does that without opening a popup, which would need closing.
    QMetaObject::invokeMethod(menu, "aboutToShow");
    QStringList items;
    QAction* build = nullptr;
    for (QAction* a : menu->actions()) {
        // Turns each entry into one string, a star for checked and a dash for a separator, so that
        // presence and state are compared together: "Standard*" is a shown bar, "Debug" a hidden
        // one.
        items << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isChecked() ? QStringLiteral("*") : QString()));
        if (a->text() == QLatin1String("Build"))
            build = a;
    }
    ASSERT_GE(items.size(), 3);
    EXPECT_TRUE(items.contains(QStringLiteral("Standard*")));
    EXPECT_TRUE(items.contains(QStringLiteral("Debug")));
    EXPECT_EQ(items.mid(items.size() - 2), (QStringList{"-", "Customi&ze..."}));
    ASSERT_NE(build, nullptr);
    // The Build bar is shown in Editing, so triggering its entry switches it off.
    build->trigger();
    EXPECT_FALSE(window()->findChild<QToolBar*>(QStringLiteral("BuildToolBar"))->isVisible());
    // The Windows command shows the windows list.
    window()->commands()->WindowWindows->activate();
    EXPECT_TRUE(seen(window(), tool("windowsWindow")));
}

TEST_F(Layout, ThePointerOnTheSlidWindowKeepsItOutAndLeavingItSlidesItBack)
{
    QWidget* symbols = tool("SymbolsWindow");
    window()->showWindow(symbols, true);
    window()->toggleCollapse();
    window()->slideWindow(symbols);
    window()->slideWindowNow();
    ASSERT_EQ(window()->slidOutWindow(), symbols);
    // The timer is looked up to tell a pending slide back from a cancelled one while the window is
    // still out.
    QTimer* unslide = window()->findChild<QTimer*>(QStringLiteral("unslide-timer"));
    ASSERT_NE(unslide, nullptr);
    window()->unslide();
    EXPECT_TRUE(unslide->isActive());
    QEvent enter(QEvent::Enter);
    // Takes the first descendant, or the window itself if it has none: the pointer usually enters
    // a child widget, and that has to count as being on the slid window.
    QWidget* inside = symbols->findChildren<QWidget*>().value(0, symbols);
    // sendEvent delivers before it returns, so the timer can be checked on the next line.
    QCoreApplication::sendEvent(inside, &enter);
    EXPECT_FALSE(unslide->isActive());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(symbols, &leave);
    EXPECT_TRUE(unslide->isActive());
    // Here the timer has to expire by itself; unslideNow is not called. Two seconds is the upper
    // limit, not the delay.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window()->slidOutWindow() == nullptr; }, 2000));
    EXPECT_FALSE(seen(window(), symbols));
}

TEST_F(Layout, EscapeInAnEditorAndAltZeroHideAndShowTheBottomSite)
{
    VarnelDockSite* bottom = window()->dockSite(3);
    window()->activateWindow();
    // Qt dispatches window shortcuts in the active window, so key presses sent earlier could go
    // unheard.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    QWidget* output = tool("OutputWindow");
    auto* editor = dynamic_cast<QWidget*>(window()->newUntitledEditor(QStringLiteral("Untitled%1.txt")));
    ASSERT_NE(editor, nullptr);
    // Alt+0 toggles the Bottom site from an editor and shows it from a tool window too; Escape
    // hides it from an editor alone.
    const struct {
        bool inEditor;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool shownBefore, shownAfter;
    } cases[] = {
        {true, Qt::Key_Escape, Qt::NoModifier, true, false},
        {true, Qt::Key_0, Qt::AltModifier, true, false},
        {true, Qt::Key_0, Qt::AltModifier, false, true},
        {false, Qt::Key_0, Qt::AltModifier, false, true},
        // Outside an editor Escape goes to the document and leaves the site.
        {false, Qt::Key_Escape, Qt::NoModifier, true, true},
    };
    // The site is put into its starting state before every key press, so no row depends on how the
    // one before it ended.
    for (const auto& c : cases) {
        if (c.shownBefore)
            window()->showWindow(output, true);
        else
            bottom->hide();
        QWidget* focus = c.inEditor ? editor : tool("PropertiesWindow");
        focus->setFocus();
        QTest::keyClick(focus, c.key, c.mods);
        EXPECT_EQ(bottom->isVisible(), c.shownAfter) << c.inEditor << " " << c.key << " " << int(c.mods);
    }
    // The last row presses Escape in Properties, so focus found in the editor now shows that
    // Escape moved it there. The focus may rest on a child of the editor, hence the second test.
    EXPECT_TRUE(editor->hasFocus() || editor->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(Layout, FocusInADockSiteMakesItsWindowTheContextAndFrontOfTheWindowList)
{
    QWidget* symbols = tool("SymbolsWindow");
    QWidget* output = tool("OutputWindow");
    window()->focusWindow(output);
    window()->focusWindow(symbols);
    // Lets pending focus events arrive before the context window is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(window()->contextToolWindow(), symbols);
    EXPECT_TRUE(window()->commands()->WindowDockHide->isEnabled());
    EXPECT_EQ(window()->commands()->WindowDockHide->text(), QStringLiteral("&Hide Symbol Browser"));
    // Most recently focused first: Output was focused, then Symbols, which gives Symbols at 0 and
    // Output at 1. Properties is listed because it is visible, though the test has not focused it.
    const QList<QWidget*> recent = window()->visibleToolWindows();
    ASSERT_GE(recent.size(), 3);
    EXPECT_EQ(recent[0], symbols);
    EXPECT_EQ(recent[1], output);
    EXPECT_TRUE(recent.contains(tool("PropertiesWindow")));
    EXPECT_FALSE(recent.contains(tool("LocalsWindow")));

    auto* editor = dynamic_cast<QWidget*>(window()->newUntitledEditor(QStringLiteral("Untitled%1.txt")));
    // A document takes the focus, so no tool window is the context and the Hide command has
    // nothing to act on.
    editor->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(window()->contextToolWindow(), nullptr);
    EXPECT_FALSE(window()->commands()->WindowDockHide->isEnabled());
    window()->hideWindow(symbols);
    EXPECT_FALSE(window()->visibleToolWindows().contains(symbols));
}

TEST_F(Layout, TheKeypadCutsAndCopiesLinesOnlyWhenItsOptionIsOn)
{
    auto* editor = dynamic_cast<VarnelCodeEdit*>(window()->newUntitledEditor(QStringLiteral("Untitled%1.txt")));
    ASSERT_NE(editor, nullptr);
    window()->pasteText(QStringLiteral("one\ntwo\n"));
    // The editor may hand its focus to an inner widget; the keys have to go to the one that really
    // has it.
    QWidget* target = editor->focusWidget() ? editor->focusWidget() : editor;
    int cuts = 0;
    // Counts activations of the commands, so the result does not depend on what the clipboard or
    // the text looks like afterwards.
    QObject::connect(window()->commands()->EditCutLines, &VarnelAction::activated, [&] { ++cuts; });
    int copies = 0;
    QObject::connect(window()->commands()->EditCopyLinesAppend, &VarnelAction::activated, [&] { ++copies; });
    QTest::keyClick(target, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(cuts, 0);
    option(OptionId::textEditorNumericKeypadEnabled)->setValueText(QStringLiteral("Yes"));
    QTest::keyClick(target, Qt::Key_Minus, Qt::KeypadModifier);
    QTest::keyClick(target, Qt::Key_Plus, Qt::KeypadModifier | Qt::ShiftModifier);
    QTest::keyClick(target, Qt::Key_Minus);  // the main keyboard's minus is a character
    // One keypad minus came before the option was on and one after it, and the main keyboard's
    // minus does not count, which leaves one cut. Shift with the keypad's plus gives the one copy.
    EXPECT_EQ(cuts, 1);
    EXPECT_EQ(copies, 1);
}

TEST_F(Layout, SavedSettingsNameTheStateGeometryAndToolBars)
{
    window()->setGeometry(QRect(60, 70, 900, 640));
    // Lets the new geometry reach the window before it is saved.
    QCoreApplication::processEvents();
    window()->saveSettings();
    EXPECT_EQ(option(OptionId::mainWindowState)->valueText(), QStringLiteral("Normal"));
    EXPECT_EQ(option(OptionId::mainWindowGeometry)->rectValue(), window()->geometry());
    // The option holds the toolbar state as base64 text. restoreState returns false for data it
    // cannot recognise, so success shows that the text decodes to a usable state.
    EXPECT_TRUE(window()->restoreState(QByteArray::fromBase64(option(OptionId::mainWindowToolbarState)->valueText().toLatin1())));
    window()->commands()->ViewFullScreen->trigger();
    window()->saveSettings();
    EXPECT_EQ(option(OptionId::mainWindowState)->valueText(), QStringLiteral("Fulled"));
    // Full screen leaves the normal geometry as it was.
    EXPECT_EQ(option(OptionId::mainWindowGeometry)->rectValue(), QRect(60, 70, 900, 640));
    window()->exitFullScreenMode();
}

TEST_F(Layout, TheDefaultLayoutResetsTheSplittersAndPlacesTheWindowsOfTheFirstLayout)
{
    // A value of its own, so that the reset to an empty text is a visible change.
    option(OptionId::mainWindowLeftSplitter)->setValueText(QStringLiteral("10,20,30"));
    QWidget* explorer = tool("ProjectWindow");
    // Moves the project window away from its place in the first layout; the command has to bring
    // it back to site 4.
    window()->dockWindow(explorer, 3, -1);
    window()->commands()->DefaultWorkspaceLayout->activate();
    EXPECT_EQ(option(OptionId::mainWindowLeftSplitter)->valueText(), QString());
    EXPECT_EQ(siteOf(window(), explorer), 4);
    EXPECT_EQ(dockSiteOption(explorer), QStringLiteral("TopRight"));
}

TEST_F(Layout, TheEndOfADebugSessionReturnsToEditingInSourceMode)
{
    // Created before the session ends, because a spy records just the emissions that follow it.
    QSignalSpy stopping(window(), &VarnelWindow::stoppingDebugger);
    window()->setDebugState(2);
    window()->switchWorkspace(EnvironmentSettings::DebugWorkspace);
    // Moves away from source mode and from Editing first, so that each state checked after the end
    // of the session is one the call has to restore.
    window()->commands()->DebugSourceMode->setChecked(false);
    window()->commands()->DebugAssemblyMode->setChecked(true);
    auto* source = dynamic_cast<VarnelCodeEdit*>(window()->newUntitledEditor(QStringLiteral("Untitled%1.txt")));
    ASSERT_NE(source, nullptr);
    window()->endDebugSession();
    EXPECT_EQ(stopping.count(), 1);
    EXPECT_EQ(window()->debugState(), 0);
    EXPECT_EQ(window()->workspace(), 1);
    EXPECT_TRUE(window()->commands()->DebugSourceMode->isChecked());
    EXPECT_FALSE(window()->commands()->DebugAssemblyMode->isChecked());
    EXPECT_FALSE(window()->commands()->DebugInterleavedMode->isChecked());
    // The user's own editors stay.
    EXPECT_TRUE(window()->codeEditors().contains(source));
    EXPECT_TRUE(seen(window(), tool("PropertiesWindow")));
}

// The layout of one run is there in the next: a second IDE on the same settings.
TEST(LayoutRestart, SitesVisibilitiesFrontTabsSplittersAndGeometryComeBack)
{
    // Declared outside both blocks, so the two runs share one settings file.
    guitest::SettingsFile settings;
    apptest::Installation installation;
    QList<int> mainSizes;
    {
        Ide ide;
        ide.makeWindow = apptest::makeBaseWindow;
        ASSERT_TRUE(buildIde(ide, {QStringLiteral("kelvane")}));
        VarnelWindow* w = ide.window.data();
        // A QRect made from two corners includes both: 699 - 50 + 1 by 489 - 50 + 1 gives 650 by
        // 440, cut down to the screen if that is smaller. Just the size is compared, as the
        // position may be changed when the window is placed.
        EXPECT_EQ(w->geometry().size(), QRect(QPoint(50, 50), QPoint(699, 489)).intersected(QGuiApplication::primaryScreen()->availableVirtualGeometry()).size());
        w->showNormal();
        w->setGeometry(QRect(40, 30, 760, 520));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        w->dockWindow(tool("SymbolsWindow"), 1, -1);
        w->showWindow(tool("SymbolsWindow"), true);
        // The clipboard ring is shown before and after Breakpoints, which leaves both tabs shown
        // and the ring in front. The second run checks the two facts separately.
        w->showWindow(tool("clipboardRingWindow"), true);
        w->showWindow(tool("BreakpointsWindow"), true);
        w->showWindow(tool("clipboardRingWindow"), true);
        w->hideWindow(tool("PropertiesWindow"));
        QCoreApplication::processEvents();
        mainSizes = qobject_cast<QSplitter*>(w->dockSite(3)->parentWidget()->parentWidget())->sizes();
        // Closing is what saves the layout here, as saveSettings is not called. A refused close
        // would leave the second run nothing to restore, hence the assertion.
        ASSERT_TRUE(w->close());
    }
    EXPECT_EQ(option(OptionId::mainWindowState)->valueText(), QStringLiteral("Normal"));
    EXPECT_FALSE(option(OptionId::mainWindowMainSplitter)->valueText().isEmpty());
    {
        // A new process reads the same file with settings of its own.
        EnvironmentSettings again(settings.fileName());
        again.defineOptions(QStringLiteral("/usr/lib/kelvane"));
        // Installed before the IDE is built, since the build reads its options through the
        // instance.
        EnvironmentSettings::setInstance(&again);
        Ide ide;
        ide.makeWindow = apptest::makeBaseWindow;
        ASSERT_TRUE(buildIde(ide, {QStringLiteral("kelvane")}));
        VarnelWindow* w = ide.window.data();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        EXPECT_EQ(w->geometry(), QRect(40, 30, 760, 520));
        EXPECT_EQ(siteOf(w, tool("SymbolsWindow")), 1);
        EXPECT_TRUE(seen(w, tool("SymbolsWindow")));
        EXPECT_FALSE(seen(w, tool("PropertiesWindow")));
        EXPECT_EQ(w->dockSite(5)->tabGroup()->visiblePage(), tool("clipboardRingWindow"));
        EXPECT_TRUE(w->dockSite(5)->tabGroup()->isTabShown(tool("BreakpointsWindow")));
        EXPECT_EQ(qobject_cast<QSplitter*>(w->dockSite(3)->parentWidget()->parentWidget())->sizes(), mainSizes);
    }
    // The object installed above was local to the block, so the settings made at the top become
    // the instance again.
    EnvironmentSettings::setInstance(settings.get());
}

}  // namespace
