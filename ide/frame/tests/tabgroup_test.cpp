// Tab groups and dock sites: pages in and out, shown and hidden, the tab bar's hide modes, the
// close button's place, collapsing, and pages that leave by being deleted or moved.
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "ide/frame/varneldockheader.h"
#include "ide/frame/varneldocksite.h"
#include "ide/frame/varneltabgroup.h"
#include "testsupport/guitest.h"

namespace {

// The page has no parent yet; adding it to a group puts it under the group's page stack. A page
// that is taken out again with removePage() has to be deleted by the test. The window title serves
// as the tab's caption.
QWidget* page(const QString& caption)
{
    auto* w = new QWidget;
    w->setWindowTitle(caption);
    return w;
}

// Walks the tabs in index order and skips the hidden ones, so the result shows both which tabs are
// visible and in what order they stand.
QStringList shownCaptions(const VarnelTabGroup& g)
{
    QStringList out;
    for (int i = 0; i < g.count(); ++i)
        if (g.isTabShown(g.page(i)))
            out << g.page(i)->windowTitle();
    return out;
}

// Goes by way of the index, so that it can be checked against visiblePage(), which names the page
// directly.
QWidget* currentPage(const VarnelTabGroup& g) { return g.page(g.currentPageIndex()); }

// The group is on screen before a test body starts, since several tests compare real geometry or
// depend on which page is visible.
struct Group : ::testing::Test {
    void SetUp() override
    {
        group.resize(300, 200);
        group.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&group));
    }
    VarnelTabGroup group;
};

TEST_F(Group, TabHideModesDecideWhenTheBarAndCloseButtonShow)
{
    group.setCloseButton(true);
    // The close button needs a page to close, so an empty group has none even with its bar shown.
    // It does not simply follow the bar either: with one page under ShowTabsWhenSeveral the bar
    // goes and the button stays.
    const struct {
        int mode;
        int pages;
        bool bar;
        bool close;
    } cases[] = {
        {VarnelTabGroup::AlwaysShowTabs, 0, true, false},  {VarnelTabGroup::AlwaysShowTabs, 1, true, true},
        {VarnelTabGroup::NeverShowTabs, 2, false, false},  {VarnelTabGroup::ShowTabsWhenSeveral, 1, false, true},
        {VarnelTabGroup::ShowTabsWhenSeveral, 2, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", pages " << c.pages);
        // A new group for each row keeps pages and mode from carrying over into the next.
        VarnelTabGroup g;
        g.setCloseButton(true);
        g.setTabHideMode(VarnelTabGroup::TabHideMode(c.mode));
        for (int i = 0; i < c.pages; ++i)
            g.addTab(page(QString("p%1").arg(i)));
        g.resize(300, 200);
        g.show();
        // isHidden() tells whether the widget itself was hidden, whatever its parents do, so the
        // row need not wait for the window to be exposed.
        EXPECT_EQ(!g.tabBar()->isHidden(), c.bar);
        EXPECT_EQ(!g.closeButton()->isHidden(), c.close);
    }
    // An unknown mode leaves the bar as it was.
    group.addTab(page("a"));
    group.setTabHideMode(VarnelTabGroup::AlwaysShowTabs);
    group.setTabHideMode(VarnelTabGroup::TabHideMode(7));
    EXPECT_FALSE(group.tabBar()->isHidden());
}

TEST_F(Group, TheCloseButtonTakesNineteenPixelsOfTheBar)
{
    group.setTabHideMode(VarnelTabGroup::AlwaysShowTabs);
    QWidget* a = page("a");
    group.addTab(a);
    const int full = group.tabBar()->width();
    EXPECT_EQ(full, group.contentsRect().width());
    group.setCloseButton(true);
    // The bar gives up 19 pixels for a button 14 wide. With the group 300 wide the button starts
    // at 300 - 1 - 23 = 276 and covers 276 to 289.
    EXPECT_EQ(group.tabBar()->width(), full - 19);
    const QRect close = group.closeButton()->geometry();
    EXPECT_EQ(close.size(), QSize(14, 14));
    EXPECT_EQ(close.x(), group.width() - 1 - 23);
    group.setCloseButton(false);
    // Switching the button off makes closeButton() null, so a pointer to it must not be kept
    // across this call. The geometry above was copied by value.
    EXPECT_EQ(group.closeButton(), nullptr);
    EXPECT_EQ(group.tabBar()->width(), full);
    // At the bottom: the bar is the last row, the pages stand above it.
    group.setTabPosition(VarnelTabGroup::Bottom);
    const int th = group.tabBar()->height();
    EXPECT_EQ(group.tabBar()->y(), group.height() - 1 - th);
    // For a bar 24 high in the group of 200, the pages cover rows 0 to 173 and the bar rows 175 to
    // 198, which leaves one row between them and one below.
    EXPECT_EQ(group.pageStack()->geometry(), QRect(0, 0, 300, 200 - th - 2));
}

TEST_F(Group, PagesShowHideAndBecomeCurrent)
{
    QSignalSpy changed(&group, &VarnelTabGroup::currentChanged);
    QSignalSpy last(&group, &VarnelTabGroup::lastTabHidden);
    QWidget* a = page("a");
    QWidget* b = page("b");
    QWidget* c = page("c");
    VarnelTab* ta = group.addTab(a);
    EXPECT_EQ(group.addTab(a), ta);  // already there: the same tab, nothing added
    EXPECT_EQ(group.count(), 1);
    // Position -1 appends, and false adds the tab hidden. Putting c at 1 then pushes b from 1 to
    // 2, so the order is a, c, b with b out of sight.
    group.insertTab(b, -1, false);
    group.insertTab(c, 1, true);
    EXPECT_EQ(shownCaptions(group), (QStringList{"a", "c"}));
    EXPECT_EQ(group.tabIndexOf(c), 1);
    EXPECT_EQ(group.tabIndexOf(b), 2);

    // Adding the tabs may have announced a current page, so the spy is emptied before counting
    // starts.
    changed.clear();
    group.showPage(b, false);  // shown again, the current page stays
    EXPECT_TRUE(group.isTabShown(b));
    EXPECT_EQ(group.visiblePage(), a);
    EXPECT_EQ(changed.count(), 0);

    group.showPage(c, true);
    EXPECT_EQ(group.visiblePage(), c);
    EXPECT_EQ(currentPage(group), c);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.takeFirst().at(0).value<QWidget*>(), c);

    // In the order a, c, b, hiding c at 1 finds b at 2. Hiding b then finds nothing further right
    // and goes back to a at 0.
    group.hidePage(c);  // the next shown tab to the right becomes current
    EXPECT_EQ(group.visiblePage(), b);
    group.hidePage(b);  // none to the right: the nearest to the left
    EXPECT_EQ(group.visiblePage(), a);
    // Two tabs have been hidden so far, but one was still shown each time. The signal is due when
    // the last shown tab goes.
    EXPECT_EQ(last.count(), 0);
    group.hidePage(a);
    EXPECT_EQ(last.count(), 1);
    EXPECT_TRUE(shownCaptions(group).isEmpty());
    // With every tab hidden, a page shown without raising becomes the current one, alone.
    group.showPage(b, false);
    EXPECT_EQ(shownCaptions(group), QStringList{"b"});
    EXPECT_EQ(group.visiblePage(), b);

    // This overload finds the page by its caption.
    group.showPage("c", true);
    EXPECT_EQ(group.visiblePage(), c);
    // The index counts hidden tabs too: a stands at 0 and was hidden above, yet it becomes the
    // visible page.
    group.setCurrentPage(0);
    EXPECT_EQ(group.visiblePage(), a);
    EXPECT_EQ(group.property("currentPage").toInt(), 0);
    EXPECT_EQ(group.property("count").toInt(), 3);
}

TEST_F(Group, APageThatLeavesLosesItsTab)
{
    QSignalSpy closed(&group, &VarnelTabGroup::childClosed);
    QSignalSpy last(&group, &VarnelTabGroup::lastTabHidden);
    QWidget* a = page("a");
    QWidget* b = page("b");
    group.addTab(a);
    group.addTab(b);
    group.showPage(b, true);
    delete b;  // the current page, deleted: known by its address alone by then
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(group.count(), 1);
    EXPECT_EQ(group.visiblePage(), a);
    EXPECT_EQ(last.count(), 0);

    VarnelTabGroup other;
    // Adding a to the second group moves it under that group's stack. The first group has to
    // notice the loss by itself, and as a was its last page, lastTabHidden follows childClosed.
    other.addTab(a);  // moved: its tab leaves this group
    EXPECT_EQ(group.count(), 0);
    EXPECT_EQ(closed.count(), 2);
    EXPECT_EQ(last.count(), 1);
    EXPECT_EQ(other.tabIndexOf(a), 0);
    EXPECT_EQ(a->parentWidget(), other.pageStack());

    // removePage() takes the page out of the stack without deleting it, so the test still holds a
    // live widget and deletes it below.
    other.removePage(a);
    EXPECT_EQ(other.count(), 0);
    EXPECT_EQ(other.pageStack()->indexOf(a), -1);
    delete a;  // no longer a page: nothing more to hear
    EXPECT_EQ(closed.count(), 2);
}

TEST_F(Group, TheCloseButtonDeletesThePageShown)
{
    // A QPointer turns null when its widget is destroyed, which lets the test ask whether a page
    // still exists without touching freed memory.
    QPointer<QWidget> a = page("a");
    QPointer<QWidget> b = page("b");
    group.setCloseButton(true);
    group.addTab(a);
    group.addTab(b);
    group.showPage(a, true);
    QTest::mouseClick(group.closeButton(), Qt::LeftButton);
    // A page released with deleteLater() lives until its event is handled. This handles those
    // events now, without running the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(a.isNull());
    EXPECT_EQ(group.count(), 1);
    EXPECT_EQ(group.visiblePage(), b.data());
    group.hide();
    QTest::mouseClick(group.closeButton(), Qt::LeftButton);  // not visible: nothing
    // Any deletion asked for by the second click would be carried out here, so b being alive
    // afterwards shows that none was.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(b.isNull());
}

// Tests start with both tabs shown, a in front and b behind it. The tabs go in hidden and are
// shown one by one, so that the second does not take the front.
struct Site : ::testing::Test {
    void SetUp() override
    {
        site.resize(240, 300);
        site.insertTab(a, -1, false);
        site.insertTab(b, -1, false);
        site.tabGroup()->showPage(a, true);
        site.tabGroup()->showPage(b, false);
        site.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&site));
    }
    VarnelDockSite site{Qt::Vertical};
    QWidget* a = page("Project Explorer");
    QWidget* b = page("Properties");
};

TEST_F(Site, HidingTabsHidesTheBarThenTheSite)
{
    QSignalSpy hidden(&site, &VarnelDockSite::tabHidden);
    EXPECT_FALSE(site.tabGroup()->tabBar()->isHidden());
    EXPECT_EQ(site.header()->windowTitle(), "Project Explorer");
    // Without an argument the visible page is hidden and tabHidden is emitted; with a page given,
    // as for b below, the signal stays silent.
    site.hideTab();  // the page shown, announced
    ASSERT_EQ(hidden.count(), 1);
    EXPECT_EQ(hidden.takeFirst().at(0).value<QWidget*>(), a);
    // The bar goes by the number of tabs shown, not by the pages held: a is still in the group,
    // hidden.
    EXPECT_TRUE(site.tabGroup()->tabBar()->isHidden());  // one tab left
    EXPECT_EQ(site.tabGroup()->visiblePage(), b);
    EXPECT_EQ(site.header()->windowTitle(), "Properties");
    EXPECT_TRUE(site.isVisible());
    site.hideTab(b);  // not announced; the last tab: the site hides
    EXPECT_EQ(hidden.count(), 0);
    EXPECT_FALSE(site.isVisible());
    site.hideAllTabs();  // nothing shown: returns at once
    EXPECT_EQ(hidden.count(), 0);

    site.tabGroup()->showPage(a, true);
    site.tabGroup()->showPage(b, false);
    site.show();
    site.hideAllTabs();
    // One signal for each of the two tabs, unlike the silent hideTab(b) above.
    EXPECT_EQ(hidden.count(), 2);
    EXPECT_FALSE(site.isVisible());
}

TEST_F(Site, CollapsedOnlyTheHeaderRemains)
{
    site.collapseDock();
    EXPECT_TRUE(site.isCollapsed());
    EXPECT_EQ(site.maximumHeight(), site.header()->minimumSizeHint().height());
    // Collapsing hides the whole group, so there is no visible page left to take next. The call
    // must end on that, and the site stays visible because its header is still in use.
    site.hideAllTabs();  // the group is hidden: no page shows, nothing loops
    EXPECT_TRUE(site.isVisible());
    site.expandDock();
    EXPECT_FALSE(site.isCollapsed());
    // QWIDGETSIZE_MAX is Qt's default and means no limit, so expanding lifts the clamp to the
    // header's height set by collapsing.
    EXPECT_EQ(site.maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_EQ(site.minimumSizeHint(), site.header()->minimumSizeHint());
}

TEST_F(Site, TheHeaderClosesAndAsksForTheMenuOfThePageShown)
{
    QSignalSpy menu(&site, &VarnelDockSite::tabContextMenuRequested);
    // The event carries a position in the widget and one on the screen. The signal must pass on
    // the screen position, (105, 205), which is the one QMenu::popup() takes.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(105, 205));
    QApplication::sendEvent(site.header(), &event);
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu.at(0).at(0).value<QWidget*>(), a);
    EXPECT_EQ(menu.at(0).at(1).toPoint(), QPoint(105, 205));
    // Closing from the header takes away the tab of the visible page, and b comes forward in its
    // place.
    QTest::mouseClick(site.header()->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(site.tabGroup()->isTabShown(a));
    EXPECT_EQ(site.tabGroup()->visiblePage(), b);
}

}  // namespace
