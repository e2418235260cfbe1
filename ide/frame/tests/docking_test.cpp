// Dock headers, floating windows and the dock drag, driven with mouse events as the headers get
// them (the real pointer, under Xvfb, is in xvfb/docking_test.cpp).
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "ide/frame/dockdrag.h"
#include "ide/frame/varneldockheader.h"
#include "ide/frame/varneldocksite.h"
#include "ide/frame/varnelfloatingwindow.h"
#include "ide/frame/varneltabgroup.h"
#include "testsupport/fakemainwindow.h"
#include "testsupport/guitest.h"

namespace {

using Zone = VarnelFloatingWindow::Zone;

// A header lying across asks only for a height and an upright one for a width, each from the
// font's line spacing, so the expected sizes hold with whatever font is installed. Dropping the
// border saves 2 pixels. In the 200-pixel header the 13-pixel close button starts at 184 and
// leaves 3 pixels free at the right, while the upright header has it at the top.
TEST(DockHeader, SizeCloseButtonAndTitle)
{
    VarnelDockHeader across(false);
    VarnelDockHeader upright(true);
    const int line = across.fontMetrics().lineSpacing();
    EXPECT_EQ(across.minimumSizeHint(), QSize(-1, line + 4));
    EXPECT_EQ(upright.minimumSizeHint(), QSize(line + 4, 1));
    across.setBorderless(true);
    EXPECT_EQ(across.minimumSizeHint(), QSize(-1, line + 2));
    across.resize(200, line + 2);
    across.show();
    EXPECT_EQ(across.closeButton()->geometry(), QRect(184, 1, 13, 13));
    upright.resize(line + 4, 200);
    upright.show();
    EXPECT_EQ(upright.closeButton()->geometry(), QRect(2, 2, 13, 13));

    // The upright title reads from the bottom up: its ink lies in the lower part.
    upright.setWindowTitle("Out");
    const QImage image = guitest::grabImage(&upright);
    const QColor ink = upright.palette().color(QPalette::Text);
    // Of the 200 rows the upper 150 must hold no text colour and the lower 50 some. A title
    // starting at the top, below the close button, would fail both checks.
    EXPECT_EQ(guitest::countColor(image, ink, QRect(0, 0, line + 4, 150)), 0);
    EXPECT_GT(guitest::countColor(image, ink, QRect(0, 150, line + 4, 50)), 0);
}

TEST(DockHeader, ATitleThatDoesNotFitIsShortenedOrLeftOut)
{
    VarnelDockHeader header(false);
    header.setWindowTitle("A rather long caption of a tool window");
    const QColor ink = header.palette().color(QPalette::WindowText);
    // At 400 and 120 pixels at least part of the caption is painted. At 22 only a strip of 5
    // pixels is examined beside the button, and it must be empty: the title is left out, not
    // clipped.
    const struct {
        int width;
        bool ink;
    } cases[] = {{400, true}, {120, true}, {22, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        header.resize(c.width, header.minimumSizeHint().height());
        header.show();
        const QImage image = guitest::grabImage(&header);
        // Left of the close button only.
        const int n = guitest::countColor(image, ink, QRect(0, 0, std::max(c.width - 17, 1), image.height()));
        EXPECT_EQ(n > 0, c.ink);
    }
}

TEST(FloatingWindow, BorderZonesAndTheSmallestSize)
{
    const QSize s(200, 100);
    // In this 200 by 100 window x 2 still belongs to the left border and 3 does not; on the far
    // sides the border starts at 198 and 98. Along a border the corner zones reach up to 19 from
    // the near end and begin again past 80 or 180, so (2, 20) is Left but (2, 19) is TopLeft.
    const struct {
        QPoint at;
        Zone zone;
    } zones[] = {
        {{0, 0}, Zone::TopLeft},     {{2, 19}, Zone::TopLeft},     {{2, 20}, Zone::Left},
        {{2, 80}, Zone::Left},       {{2, 81}, Zone::BottomLeft},  {{19, 2}, Zone::TopLeft},
        {{20, 2}, Zone::Top},        {{180, 2}, Zone::Top},        {{181, 2}, Zone::TopRight},
        {{198, 50}, Zone::Right},    {{197, 50}, Zone::Inside},    {{198, 19}, Zone::TopRight},
        {{198, 81}, Zone::BottomRight}, {{100, 98}, Zone::Bottom}, {{100, 97}, Zone::Inside},
        {{19, 98}, Zone::BottomLeft}, {{181, 98}, Zone::BottomRight}, {{3, 3}, Zone::Inside},
    };
    for (const auto& z : zones)
        EXPECT_EQ(VarnelFloatingWindow::zoneAt(z.at, s), z.zone) << z.at.x() << "," << z.at.y();

    const QRect pressed(100, 100, 300, 200);  // right edge 399, bottom edge 299
    // The delta is applied to the rectangle at the press, and only the edges named by the zone
    // move. BottomLeft by (10, 10) takes the left edge to 110 and the bottom to 309, giving 290 by
    // 210. At the limit the dragged left edge stops at 399 - 100 = 299. As QRect's right edge is
    // left + width - 1, that makes a width of 101, and likewise a height of 71 from the top.
    const struct {
        Zone zone;
        QPoint delta;
        QRect result;
    } moves[] = {
        {Zone::Left, {500, 0}, QRect(299, 100, 101, 200)},      // 101 from the left edge
        {Zone::Left, {-20, 0}, QRect(80, 100, 320, 200)},
        {Zone::Right, {-500, 0}, QRect(100, 100, 100, 200)},     // 100 from the right edge
        {Zone::Top, {0, 500}, QRect(100, 229, 300, 71)},         // 71 from the top edge
        {Zone::Bottom, {0, -500}, QRect(100, 100, 300, 70)},     // 70 from the bottom edge
        {Zone::BottomLeft, {10, 10}, QRect(110, 100, 290, 210)},
        {Zone::TopRight, {10, 10}, QRect(100, 110, 310, 190)},
        {Zone::Inside, {10, 10}, pressed},
    };
    for (const auto& m : moves)
        EXPECT_EQ(VarnelFloatingWindow::resized(pressed, m.zone, m.delta), m.result) << int(m.zone);
}

TEST(FloatingWindow, ClosingHidesAndTheWindowFollowsItsPage)
{
    QWidget* page = FakeMainWindow::makePage("Watch 1");
    // The QPointer becomes null if the window is destroyed, which is what lets the test tell a
    // hidden window from a deleted one.
    QPointer<VarnelFloatingWindow> window = new VarnelFloatingWindow(page);
    QSignalSpy closed(window.data(), &VarnelFloatingWindow::floatClosed);
    EXPECT_EQ(window->header()->windowTitle(), "Watch 1");
    EXPECT_EQ(window->page(), page);
    window->show();
    QTest::mouseClick(window->header()->closeButton(), Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(window->isVisible());
    // Runs any deletion that closing might have scheduled. Without this call a pending deleteLater
    // would go unnoticed and the next check would prove nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull());  // only hidden
    // The click left the window hidden, so it is shown again to give the page's own hide and show
    // something to act on.
    window->show();
    page->hide();  // the page hidden or shown takes its window with it
    EXPECT_FALSE(window->isVisible());
    page->show();
    EXPECT_TRUE(window->isVisible());
    page->setWindowTitle("Watch 2");
    EXPECT_EQ(window->header()->windowTitle(), "Watch 2");
    delete window;
}

// The main window with two tool windows in "TopLeft" and one in "Bottom".
class Drag : public ::testing::Test {
protected:
    void SetUp() override
    {
        main.move(100, 100);
        main.addToolWindow(explorer, MainWindowServices::TopLeft);
        main.addToolWindow(properties, MainWindowServices::TopLeft);
        main.addToolWindow(output, MainWindowServices::Bottom);
        // TopLeft holds two pages, and the drags take the visible one, so the explorer is brought
        // to the front first.
        main.sites[MainWindowServices::TopLeft]->tabGroup()->showPage(explorer, true);
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        // Lets the layout settle, because the tests compute screen positions from the widgets'
        // geometry.
        QCoreApplication::processEvents();
        // Drops the calls recorded during the set-up, so that the announcements hold only what the
        // drag causes.
        main.calls.clear();
    }
    // Indexed by the values of MainWindowServices: in these tests 0 is TopLeft, 3 is Bottom and 4
    // is TopRight.
    VarnelDockSite* site(int i) { return main.sites[i]; }
    VarnelDockHeader* header(int i) { return site(i)->header(); }
    QPoint centreOf(QWidget* w) { return w->mapToGlobal(w->rect().center()); }
    // Takes a global point because a drag crosses several widgets, and maps it to the receiver at
    // the moment of sending, as the receiver may have moved since. On a release no button counts
    // as held, as in Qt's own events.
    void send(QWidget* to, QEvent::Type type, const QPoint& global)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, to->mapFromGlobal(global), global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(to, &e);
    }
    void press(QWidget* h, const QPoint& g) { send(h, QEvent::MouseButtonPress, g); }
    void move(QWidget* h, const QPoint& g) { send(h, QEvent::MouseMove, g); }
    void release(QWidget* h, const QPoint& g) { send(h, QEvent::MouseButtonRelease, g); }
    // "undockedWidget" contains "dockedWidget" too, so this one test keeps both kinds, in the
    // order in which they were made.
    QStringList announcements()
    {
        QStringList out;
        for (const QString& c : main.calls)
            if (c.contains("dockedWidget"))
                out << c;
        return out;
    }

    guitest::SettingsFile settings;
    FakeMainWindow main;
    QWidget* explorer = FakeMainWindow::makePage("Project Explorer");
    QWidget* properties = FakeMainWindow::makePage("Properties");
    QWidget* output = FakeMainWindow::makePage("Output");
};

// A press takes hold of the docked page (mode 2) and the release ends the drag (mode 0). Even with
// no move between them the undocked and docked pair is announced, so listeners must expect a page
// to come back to the site it left.
TEST_F(Drag, AClickLeavesThePageAndAnnouncesItDockedAgain)
{
    const QPoint at = centreOf(header(0));
    press(header(0), at);
    EXPECT_TRUE(dockDragActive());
    EXPECT_EQ(dockDragMode(), 2);
    release(header(0), at);
    EXPECT_FALSE(dockDragActive());
    EXPECT_EQ(dockDragMode(), 0);
    EXPECT_EQ(announcements(),
              (QStringList{"undockedWidget TopLeft Project Explorer", "dockedWidget TopLeft Project Explorer"}));
    EXPECT_EQ(site(0)->tabGroup()->visiblePage(), explorer);
}

TEST_F(Drag, APageMovesBetweenSitesFloatsAndDocksAtTheLeftEdge)
{
    press(header(0), centreOf(header(0)));
    // The page changes its parent during the move itself, not at the release. TopLeft then falls
    // back to its remaining page.
    move(header(0), centreOf(site(3)->tabGroup()));
    EXPECT_EQ(explorer->parentWidget(), site(3)->tabGroup()->pageStack());
    EXPECT_EQ(site(3)->tabGroup()->visiblePage(), explorer);
    EXPECT_EQ(site(0)->tabGroup()->visiblePage(), properties);  // the other page stays
    // Over the main window's documents: no site, so the page floats.
    const QPoint documents = centreOf(main.editorGroup);
    // From here the events go to the header that now carries the page: Bottom's, then the floating
    // window's, then TopRight's. The drag's state is shared between headers, so it goes on across
    // them.
    move(site(3)->header(), documents);
    VarnelFloatingWindow* floating = dockDragFloatingWindow();
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(dockDragMode(), 1);
    EXPECT_EQ(floating->page(), explorer);
    EXPECT_TRUE(floating->isWindow());
    EXPECT_TRUE(floating->isVisible());
    // Within 50 pixels of the right edge, over the documents: it docks into TopRight.
    const QPoint edge(main.frameGeometry().left() + main.width() - 50, main.frameGeometry().top() + 40);
    // Makes sure the point lies over the documents and not over a site. Otherwise the docking
    // could come from the site under the pointer and not from the closeness to the edge.
    ASSERT_EQ(main.childAt(main.mapFromGlobal(edge))->parentWidget(), main.editorGroup);
    QPointer<VarnelFloatingWindow> gone = floating;
    move(floating->header(), edge);
    QCoreApplication::processEvents();  // the site shown takes its place
    EXPECT_EQ(dockDragMode(), 2);
    EXPECT_TRUE(site(4)->isVisible());
    EXPECT_EQ(site(4)->tabGroup()->visiblePage(), explorer);
    release(header(4), edge);
    // The emptied floating window is removed by a deferred deletion, which has to be run
    // explicitly before the QPointer can be seen to be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    // Leaving the Bottom site for a floating window is announced too: its dock position is
    // "Floating" until it docks again.
    EXPECT_EQ(announcements(), (QStringList{"undockedWidget TopLeft Project Explorer",
                                            "dockedWidget Bottom Project Explorer",
                                            "undockedWidget Bottom Project Explorer",
                                            "dockedWidget TopRight Project Explorer"}));
    EXPECT_TRUE(main.calls.contains("showToolWindow Project Explorer raised"));
}

TEST_F(Drag, TheOnlyPageLeavingHidesItsSiteAndADragOnAFloatingHeaderDocksIt)
{
    press(header(3), centreOf(header(3)));
    move(header(3), centreOf(main.editorGroup));
    // Output was Bottom's only page, so the site has nothing left to show and hides as soon as the
    // page floats.
    EXPECT_FALSE(site(3)->isVisible());
    VarnelFloatingWindow* floating = dockDragFloatingWindow();
    ASSERT_NE(floating, nullptr);
    // The release is sent to the header first pressed although its site is now hidden. It ends the
    // drag and leaves the page floating.
    release(header(3), centreOf(main.editorGroup));
    const QPoint out = centreOf(floating->header());
    EXPECT_TRUE(floating->isVisible());  // stays where the drag left it
    // A new drag on the floating window's own header, onto a site: the window it was pressed in
    // goes after the event returns.
    QPointer<VarnelFloatingWindow> window = floating;
    press(floating->header(), out);
    // A press on a floating window's header starts in mode 1, where a press on a docked page's
    // header gives 2.
    EXPECT_EQ(dockDragMode(), 1);
    move(floating->header(), centreOf(site(0)->tabGroup()));
    // The window still exists here but is hidden. Its header is the receiver of the move that
    // docked the page, so deleting it at once would destroy an object still handling its event.
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(site(0)->tabGroup()->visiblePage(), output);
    // The drag goes on in the header of the site that took the page, and the small move within the
    // same site must not undock it again.
    move(header(0), centreOf(site(0)->tabGroup()) + QPoint(3, 3));
    release(header(0), centreOf(site(0)->tabGroup()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(announcements().last(), "dockedWidget TopLeft Output");
}

TEST_F(Drag, APageDeletedDuringTheDragIsLetGo)
{
    press(header(0), centreOf(header(0)));
    // Deletes the page while the drag holds it. The drag must forget it, so the following move
    // finds no page and makes no window, and the release still brings the drag to its end.
    delete explorer;
    EXPECT_EQ(dockDragPage(), nullptr);
    move(header(0), centreOf(main.editorGroup));  // nothing left to float
    EXPECT_EQ(dockDragFloatingWindow(), nullptr);
    release(header(0), centreOf(main.editorGroup));
    EXPECT_FALSE(dockDragActive());
}

}  // namespace
