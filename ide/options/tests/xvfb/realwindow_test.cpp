// What only a real window shows: a tab dragged with the mouse onto another group's bar, a swatch
// clicked in the colour popup, Alt+H choosing a shortcut pane. The pointer and keys come from
// xdotool on the X server that ./dev test starts.
#include <QTest>
#include <QVBoxLayout>

#include "ide/options/colorwidgets.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/options/shortcutbar.h"
#include "ide/options/testsupport/tabgroup_pages.h"
#include "testsupport/guitest.h"
#include "testsupport/xdotool.h"

namespace {

using xdotool::moveTo;

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        KV_REQUIRE_XDOTOOL();
    }
    void showAt(QWidget* w, const QPoint& where)
    {
        w->move(where);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        w->activateWindow();
        QTest::qWait(100);
    }
};

TEST_F(RealWindow, ATabDraggedOntoAnotherBarMovesItsPage)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new VarnelTabGroup(&window);
    auto* second = new VarnelTabGroup(&window);
    first->setTabHideMode(VarnelTabGroup::AlwaysShowTabs);
    second->setTabHideMode(VarnelTabGroup::AlwaysShowTabs);
    layout->addWidget(first);
    layout->addWidget(second);
    QWidget* dragged = addPage(first, QStringLiteral("Output"));
    addPage(first, QStringLiteral("Watch"));
    addPage(second, QStringLiteral("Locals"));
    addPage(second, QStringLiteral("Registers"));
    window.resize(400, 200);
    showAt(&window, QPoint(50, 50));
    const QPoint from = first->tabBar()->mapToGlobal(first->tabBar()->tabAt(0)->rect.center());
    const QPoint to = second->tabBar()->mapToGlobal(second->tabBar()->tabAt(1)->rect.center());
    // Pressed on the tab, a few pixels along it, then straight onto the other bar's tab: a drag
    // that crosses ground with no tab under it ends the hold and hides the page.
    ASSERT_TRUE(moveTo(from));
    ASSERT_TRUE(xdotool::press());
    ASSERT_TRUE(moveTo(from + QPoint(3, 0)));
    ASSERT_TRUE(moveTo(to));
    ASSERT_TRUE(moveTo(to + QPoint(2, 0)));
    ASSERT_TRUE(xdotool::release());
    ASSERT_TRUE(guitest::waitFor([&] { return captions(second) == (QStringList{"Locals", "Output", "Registers"}); }));
    EXPECT_EQ(captions(first), QStringList{"Watch"});
    EXPECT_EQ(second->tabIndexOf(dragged), 1);
    EXPECT_EQ(second->tabBar()->tab(second->tabBar()->currentTab())->widget, dragged);
}

TEST_F(RealWindow, AClickedSwatchSetsTheColourButton)
{
    QWidget window;
    auto* button = new ColorPushButton(QColor(), &window);
    button->move(20, 20);
    window.resize(300, 300);
    showAt(&window, QPoint(100, 100));
    ASSERT_TRUE(moveTo(button->mapToGlobal(button->rect().center())));
    ASSERT_TRUE(xdotool::click());
    ASSERT_TRUE(guitest::waitFor([&] { return button->popup()->isVisible(); }));
    StaticColorToolButton* teal = button->grid()->swatches()[12];
    ASSERT_EQ(teal->color(), QColor(0, 128, 128));
    ASSERT_TRUE(moveTo(teal->mapToGlobal(teal->rect().center())));
    ASSERT_TRUE(xdotool::click());
    ASSERT_TRUE(guitest::waitFor([&] { return !button->popup()->isVisible(); }));
    EXPECT_EQ(button->color(), QColor(0, 128, 128));
    EXPECT_TRUE(teal->isChecked());
    EXPECT_FALSE(button->automaticButton()->isChecked());
}

TEST_F(RealWindow, AltAndTheCaptionsKeyChooseTheShortcutPane)
{
    QTqShortcutBar bar;
    auto* favourites = new QTqShortcutPane(&bar);
    favourites->setCaption(QStringLiteral("&Favorites"));
    auto* help = new QTqShortcutPane(&bar);
    help->setCaption(QStringLiteral("&Help"));
    bar.resize(220, 300);
    showAt(&bar, QPoint(200, 200));
    ASSERT_TRUE(guitest::waitFor([&] { return bar.isActiveWindow(); }));
    EXPECT_EQ(bar.currentPane(), favourites);
    ASSERT_TRUE(xdotool::key(QStringLiteral("alt+h")));
    ASSERT_TRUE(guitest::waitFor([&] { return bar.currentPane() == help; }));
    EXPECT_TRUE(help->container()->isVisible());
    EXPECT_FALSE(favourites->container()->isVisible());
}

}  // namespace
