// The tab bar: layout and squeezing, the current tab, hiding and disabling, hit tests, mouse
// selection and dragging within a bar and onto another group's bar, and what it paints.
#include "ide/options/tabbar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "ide/options/options_limits.h"
#include "ide/options/testsupport/tabgroup_pages.h"
#include "testsupport/guitest.h"

namespace {

class TabBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(600, 100);
        group = new VarnelTabGroup(window.get());
        group->setGeometry(0, 0, 600, 100);
        bar = group->tabBar();
    }
    // Pages in the order given; returns the ids.
    QList<int> pages(const QStringList& captions)
    {
        QList<int> ids;
        for (const QString& c : captions) {
            addPage(group, c);
            ids << bar->tabAt(bar->count() - 1)->id;
        }
        return ids;
    }
    QList<int> widths() const
    {
        QList<int> w;
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabAt(i)->visible)
                w << bar->tabAt(i)->rect.width();
        return w;
    }
    void showWindow()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void send(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    }

    std::unique_ptr<QWidget> window;
    VarnelTabGroup* group = nullptr;
    VarnelTabBar* bar = nullptr;
};

TEST_F(TabBar, TabsThatFitKeepTheirSizeInOneRow)
{
    pages({"One", "Two", "Three"});
    bar->resize(600, 30);
    bar->layoutTabs();
    int x = 4;
    const int height = bar->tabAt(0)->rect.height();
    for (int i = 0; i < 3; ++i) {
        const VarnelTab* t = bar->tabAt(i);
        EXPECT_EQ(t->rect.left(), x);
        EXPECT_EQ(t->rect.top(), 0);
        EXPECT_EQ(t->rect.size(), QSize(bar->tabSizeHint(t).width(), height));
        x += t->rect.width();
    }
    // Without an icon a tab is its text + 17 wide and at least 21 high.
    const QFontMetrics fm(bar->font());
    EXPECT_EQ(bar->tabAt(0)->rect.width(), fm.horizontalAdvance(QStringLiteral("One")) + 17);
    EXPECT_EQ(height, qMax(16, fm.height()) + 5);
    EXPECT_EQ(bar->sizeHint(), QSize(x - 4, height));
    EXPECT_EQ(bar->minimumSizeHint(), QSize(75, height));
}

TEST_F(TabBar, SqueezeTakesFromTheWidestFirst)
{
    pages({"a", "a fairly long caption", "a caption that is even longer than that"});
    bar->resize(2000, 30);
    bar->layoutTabs();
    const QList<int> natural = widths();
    // The bar narrower than the row: the reference squeeze gives the widths to expect.
    for (int barWidth : {natural[0] + natural[1] + natural[2], natural[1] + natural[2], 150}) {
        QList<int> want = natural;
        int m = *std::max_element(want.begin(), want.end());
        int sum = want[0] + want[1] + want[2];
        while (4 + sum > barWidth - 4 && m > kMinimumTabWidth) {
            for (int& w : want)
                if (w >= m) {
                    --w;
                    --sum;
                }
            --m;
        }
        bar->resize(barWidth, 30);
        bar->layoutTabs();
        EXPECT_EQ(widths(), want) << "bar width " << barWidth;
        EXPECT_LE(4 + want[0] + want[1] + want[2], barWidth - 4);
        // The narrowest tab keeps its width until the others have come down to it.
        if (want[1] > natural[0]) {
            EXPECT_EQ(widths()[0], natural[0]);
        }
        int x = 4;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(bar->tabAt(i)->rect.left(), x);
            x += bar->tabAt(i)->rect.width();
        }
    }
}

TEST_F(TabBar, SqueezeStopsAtTheMinimumWidth)
{
    QStringList many;
    for (int i = 0; i < 200; ++i)
        many << QStringLiteral("Tab number %1").arg(i);
    pages(many);
    bar->resize(300, 30);
    bar->layoutTabs();
    for (int w : widths()) {
        EXPECT_GE(w, kMinimumTabWidth);
        EXPECT_GT(w, 0);
    }
    bar->resize(0, 30);
    bar->layoutTabs();
    for (int w : widths())
        EXPECT_EQ(w, kMinimumTabWidth);
}

TEST_F(TabBar, HidingChoosesTheNextShownTab)
{
    const QList<int> ids = pages({"A", "B", "C"});
    QSignalSpy selected(bar, &VarnelTabBar::selected);
    QSignalSpy last(bar, &VarnelTabBar::lastTabHidden);
    bar->setCurrentTab(ids[1]);
    selected.clear();
    bar->hideTab(ids[1]);  // the middle one: its right neighbour
    EXPECT_EQ(bar->currentTab(), ids[2]);
    EXPECT_TRUE(bar->tab(ids[1])->rect.isNull());
    bar->hideTab(ids[2]);  // the last shown on the right: the nearest on its left
    EXPECT_EQ(bar->currentTab(), ids[0]);
    EXPECT_EQ(selected.size(), 2);
    EXPECT_EQ(bar->visibleCount(), 1);
    EXPECT_EQ(bar->count(), 3);
    bar->hideTab(ids[0]);  // the only one shown
    EXPECT_EQ(last.size(), 1);
    EXPECT_EQ(bar->currentTab(), ids[0]);
    EXPECT_EQ(selected.size(), 2);
    // Making a hidden tab current shows it again.
    bar->setCurrentTab(ids[1]);
    EXPECT_TRUE(bar->isTabVisible(ids[1]));
    EXPECT_FALSE(bar->isTabVisible(ids[0]));
}

TEST_F(TabBar, CurrentTabAndUnknownIds)
{
    const QList<int> ids = pages({"A", "B"});
    // A new tab goes first in the stacking order: the first one added stays current.
    EXPECT_EQ(bar->currentTab(), ids[0]);
    QSignalSpy selected(bar, &VarnelTabBar::selected);
    bar->setCurrentTab(ids[0]);
    EXPECT_TRUE(selected.isEmpty());
    bar->setCurrentTab(ids[1]);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0][0].toInt(), ids[1]);
    bar->setCurrentTab(999);
    bar->hideTab(999);
    EXPECT_EQ(bar->currentTab(), ids[1]);
    EXPECT_EQ(bar->visibleCount(), 2);
    EXPECT_EQ(bar->indexOf(999), -1);
    EXPECT_EQ(bar->tab(999), nullptr);
    EXPECT_FALSE(bar->isTabVisible(999));
    EXPECT_EQ(selected.size(), 1);
}

TEST_F(TabBar, DisablingTheCurrentTabSelectsTheNearestEnabledOne)
{
    const QList<int> ids = pages({"Left", "Mid", "A much wider right tab"});
    bar->resize(600, 30);
    bar->layoutTabs();
    bar->setCurrentTab(ids[1]);
    QSignalSpy selected(bar, &VarnelTabBar::selected);
    bar->setTabEnabled(ids[0], false);  // not current: no new current tab
    EXPECT_TRUE(selected.isEmpty());
    bar->setTabEnabled(ids[0], true);
    bar->setTabEnabled(ids[1], false);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0][0].toInt(), ids[0]);  // its centre is nearer than the wide tab's
    EXPECT_EQ(bar->currentTab(), ids[0]);
    selected.clear();
    bar->setTabEnabled(ids[1], false);  // unchanged flag: nothing
    EXPECT_TRUE(selected.isEmpty());
}

TEST_F(TabBar, RemovingMakesTheLastShownTabCurrent)
{
    const QList<int> ids = pages({"A", "B", "C"});
    bar->setCurrentTab(ids[2]);
    bar->setCurrentTab(ids[1]);
    bar->removeTab(bar->tab(ids[1]));
    EXPECT_EQ(bar->count(), 2);
    EXPECT_EQ(bar->currentTab(), ids[2]);
    EXPECT_EQ(bar->tab(ids[1]), nullptr);
}

TEST_F(TabBar, HitTestAndCaptionChanges)
{
    const QList<int> ids = pages({"A", "B"});
    bar->resize(600, 30);
    bar->layoutTabs();
    const QPoint inB = bar->tab(ids[1])->rect.center();
    EXPECT_EQ(bar->selectTab(inB), bar->tab(ids[1]));
    EXPECT_EQ(bar->selectTab(QPoint(590, 5)), nullptr);
    // Two rectangles that both hold the point (never after a layout): none.
    bar->tab(ids[0])->rect = bar->tab(ids[1])->rect;
    EXPECT_EQ(bar->selectTab(inB), nullptr);
    const int before = bar->tab(ids[0])->rect.width();
    bar->tab(ids[1])->widget->setWindowTitle(QStringLiteral("B with a longer caption"));
    EXPECT_GT(bar->tab(ids[1])->rect.width(), before);
    EXPECT_EQ(bar->tab(ids[1])->rect.left(), bar->tab(ids[0])->rect.right() + 1);
}

TEST_F(TabBar, MouseSelectsAndRightClickAsksForTheMenu)
{
    const QList<int> ids = pages({"A", "B"});
    showWindow();
    const QPoint inB = bar->tab(ids[1])->rect.center();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, inB);
    EXPECT_EQ(bar->currentTab(), ids[1]);
    QStringList order;
    QObject::connect(bar, qOverload<int, const QPoint&>(&VarnelTabBar::contextMenuRequested), bar,
            [&](int id, const QPoint&) { order << QStringLiteral("id %1").arg(id); });
    QObject::connect(bar, qOverload<QWidget*, const QPoint&>(&VarnelTabBar::contextMenuRequested), bar,
            [&](QWidget* page, const QPoint& at) {
                order << page->windowTitle();
                EXPECT_EQ(at, bar->mapToGlobal(bar->tab(ids[0])->rect.center()));
            });
    QTest::mouseClick(bar, Qt::RightButton, Qt::NoModifier, bar->tab(ids[0])->rect.center());
    EXPECT_EQ(order, (QStringList{QStringLiteral("id %1").arg(ids[0]), "A"}));
    EXPECT_EQ(bar->currentTab(), ids[0]);
    // A disabled tab cannot be clicked.
    bar->setTabEnabled(ids[1], false);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, inB);
    EXPECT_EQ(bar->currentTab(), ids[0]);
}

TEST_F(TabBar, DraggingMovesATabOnePlaceAtATime)
{
    const QList<int> ids = pages({"A", "B", "C"});
    showWindow();
    send(bar, QEvent::MouseButtonPress, bar->tab(ids[0])->rect.center(), Qt::LeftButton, Qt::LeftButton);
    send(bar, QEvent::MouseMove, bar->tab(ids[1])->rect.center(), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(captions(group), (QStringList{"B", "A", "C"}));
    send(bar, QEvent::MouseMove, bar->tab(ids[2])->rect.center(), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(captions(group), (QStringList{"B", "C", "A"}));
    // Moves without the left button alone are not drags.
    send(bar, QEvent::MouseMove, bar->tab(ids[1])->rect.center(), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(captions(group), (QStringList{"B", "C", "A"}));
    send(bar, QEvent::MouseButtonRelease, bar->tab(ids[0])->rect.center(), Qt::LeftButton, Qt::NoButton);
    send(bar, QEvent::MouseMove, bar->tab(ids[1])->rect.center(), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(captions(group), (QStringList{"B", "C", "A"}));  // the hold has ended
}

TEST_F(TabBar, DraggingOntoAnotherGroupMovesThePage)
{
    pages({"A", "B"});
    auto* other = new VarnelTabGroup(window.get());
    other->setGeometry(0, 50, 600, 50);
    addPage(other, QStringLiteral("X"));
    addPage(other, QStringLiteral("Y"));
    showWindow();
    QWidget* pageA = bar->tabAt(0)->widget;
    send(bar, QEvent::MouseButtonPress, bar->tabAt(0)->rect.center(), Qt::LeftButton, Qt::LeftButton);
    const QPoint overY = other->tabBar()->mapTo(window.get(), other->tabBar()->tabAt(1)->rect.center());
    send(bar, QEvent::MouseMove, bar->mapFrom(window.get(), overY), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(captions(group), QStringList{"B"});
    EXPECT_EQ(captions(other), (QStringList{"X", "A", "Y"}));
    EXPECT_EQ(other->tabIndexOf(pageA), 1);
    EXPECT_EQ(other->tabBar()->tab(other->tabBar()->currentTab())->widget, pageA);
    // Further over the target, the adopted tab moves within its new bar.
    const QPoint overX = other->tabBar()->mapTo(window.get(), other->tabBar()->tabAt(0)->rect.center());
    send(bar, QEvent::MouseMove, bar->mapFrom(window.get(), overX), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(captions(other), (QStringList{"A", "X", "Y"}));
    // Out of every bar: the page is hidden and the hold ends.
    send(bar, QEvent::MouseMove, QPoint(590, 45), Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(pageA->isVisibleTo(window.get()));
    EXPECT_EQ(other->count(), 3);  // adopted once
    EXPECT_EQ(pageA->parentWidget(), other->pageStack());
}

TEST_F(TabBar, PaintsTheCurrentTabRaised)
{
    const QList<int> ids = pages({"Current", "Other"});
    bar->resize(300, 30);
    bar->layoutTabs();
    bar->resize(300, bar->sizeHint().height());
    const QImage image = guitest::grabImage(bar);
    const QPalette& pal = bar->palette();
    const QRect current = bar->tab(ids[0])->rect, other = bar->tab(ids[1])->rect;
    EXPECT_EQ(guitest::pixelAt(image, current.left() + 3, current.bottom() - 2), pal.color(QPalette::Button).name());
    EXPECT_EQ(guitest::pixelAt(image, current.left(), current.top() + 5), pal.color(QPalette::Light).name());
    EXPECT_EQ(guitest::pixelAt(image, current.right(), current.top() + 5), pal.color(QPalette::Shadow).name());
    EXPECT_EQ(guitest::pixelAt(image, other.left() + 3, other.top() + 3), pal.color(QPalette::Midlight).name());
    EXPECT_EQ(guitest::pixelAt(image, other.right(), other.center().y()), pal.color(QPalette::Dark).name());
    EXPECT_EQ(guitest::pixelAt(image, 295, image.height() - 1), pal.color(QPalette::Light).name());
    // The other tab's label is drawn in Dark; squeezed too narrow for any text it shows none.
    auto darkLabelPixels = [&](const QImage& img, const QRect& r) {
        return guitest::countColor(img, pal.color(QPalette::Dark), r.adjusted(1, 1, -2, -1));
    };
    EXPECT_GT(darkLabelPixels(image, other), 0);
    QStringList many;
    for (int i = 0; i < 40; ++i)
        many << QStringLiteral("Caption %1").arg(i);
    pages(many);
    bar->resize(300, bar->height());
    bar->layoutTabs();
    const QImage squeezed = guitest::grabImage(bar);
    const QRect narrow = bar->tab(ids[1])->rect;
    EXPECT_EQ(narrow.width(), kMinimumTabWidth);
    EXPECT_EQ(darkLabelPixels(squeezed, narrow), 0);
}

TEST_F(TabBar, BottomPositionAndBoldCurrentTab)
{
    const QList<int> ids = pages({"Current", "Other"});
    bar->resize(300, 30);
    const int plain = bar->tabSizeHint(bar->tab(ids[0])).width();
    bar->setBoldCurrentTab(true);
    EXPECT_TRUE(bar->boldCurrentTab());
    EXPECT_GT(bar->tabSizeHint(bar->tab(ids[0])).width(), plain);
    EXPECT_EQ(bar->tabSizeHint(bar->tab(ids[1])).width(),
              QFontMetrics(bar->font()).horizontalAdvance(QStringLiteral("Other")) + 17);
    bar->setTabPosition(VarnelTabBar::Bottom);
    bar->layoutTabs();
    bar->resize(300, bar->sizeHint().height());
    const QImage image = guitest::grabImage(bar);
    EXPECT_EQ(guitest::pixelAt(image, 295, 0), bar->palette().color(QPalette::Text).name());
    const QRect other = bar->tab(ids[1])->rect;
    EXPECT_EQ(guitest::pixelAt(image, other.left() + 3, other.top()), bar->palette().color(QPalette::Shadow).name());
}

}  // namespace
