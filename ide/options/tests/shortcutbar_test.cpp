// The shortcut bar's panes and containers, and the link labels.
#include "ide/options/shortcutbar.h"

#include <QContextMenuEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "testsupport/guitest.h"

namespace {

TEST(ShortcutBar, TheFirstPaneIsCurrentAndPanesSwitchByClick)
{
    QTqShortcutBar bar;
    auto* favourites = new QTqShortcutPane(&bar);
    favourites->setCaption(QStringLiteral("&Favorites"));
    auto* help = new QTqShortcutPane(&bar);
    help->setCaption(QStringLiteral("&Help"));
    bar.resize(200, 300);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    EXPECT_EQ(bar.currentPane(), favourites);
    EXPECT_TRUE(favourites->container()->isVisible());
    EXPECT_FALSE(help->container()->isVisible());
    EXPECT_EQ(favourites->height(), 20);
    QTest::mouseClick(help, Qt::LeftButton);
    EXPECT_EQ(bar.currentPane(), help);
    EXPECT_TRUE(help->container()->isVisible());
    EXPECT_FALSE(favourites->container()->isVisible());
    EXPECT_EQ(bar.setCurrentPane(help), help);  // already current
}

TEST(ShortcutBar, AFullContainerScrolls)
{
    QTqShortcutBar bar;
    auto* pane = new QTqShortcutPane(&bar);
    QTqShortcutActionContainer* c = pane->container();
    bar.resize(200, 140);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    for (int i = 0; i < 3; ++i) {
        auto* l = new PixmapLabel;
        l->setText(QStringLiteral("Link %1").arg(i));
        c->addWidget(l);
    }
    EXPECT_FALSE(c->scrollDownButton()->isVisible());  // everything fits
    QMetaObject::invokeMethod(c, "scrollDown");
    EXPECT_TRUE(c->widgets().first()->isVisible());
    for (int i = 3; i < 20; ++i) {
        auto* l = new PixmapLabel;
        l->setText(QStringLiteral("Link %1").arg(i));
        c->addWidget(l);
    }
    EXPECT_TRUE(c->scrollDownButton()->isVisible());
    EXPECT_FALSE(c->scrollUpButton()->isVisible());
    EXPECT_EQ(c->scrollDownButton()->geometry(), QRect(c->width() - 22, c->height() - 22, 16, 16));
    c->scrollDownButton()->click();
    EXPECT_FALSE(c->widgets().first()->isVisible());
    EXPECT_TRUE(c->scrollUpButton()->isVisible());
    EXPECT_EQ(c->scrollUpButton()->geometry(), QRect(c->width() - 22, 6, 16, 16));
    EXPECT_EQ(c->widgets()[1]->y(), 2 * c->margin());
    c->scrollUpButton()->click();
    EXPECT_TRUE(c->widgets().first()->isVisible());
    delete c->widgets().last();
    EXPECT_EQ(c->widgets().size(), 19);
}

TEST(PixmapLabel, LinksAnnounceThemselves)
{
    PixmapLabel label;
    label.setText(QStringLiteral("Tutorial"));
    QPixmap pm(16, 16);
    pm.fill(Qt::red);
    label.setPixmap(pm);
    const QFontMetrics fm(label.font());
    EXPECT_EQ(label.sizeHint(), QSize(fm.horizontalAdvance(QStringLiteral("Tutorial")) + 16 + 4 + 4,
                                      qMax(fm.lineSpacing(), 16)));
    QSignalSpy clicked(&label, &PixmapLabel::linkClicked);
    QSignalSpy menu(&label, &PixmapLabel::contextMenuRequested);
    QTest::mouseClick(&label, Qt::LeftButton);  // an empty link still announces
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_TRUE(clicked[0][0].toString().isEmpty());
    label.setLink(QStringLiteral("help:tutorial"));
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(clicked[1][0].toString(), QStringLiteral("help:tutorial"));
    QTest::mouseClick(&label, Qt::RightButton);
    EXPECT_EQ(clicked.size(), 2);
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(40, 50));
    QApplication::sendEvent(&label, &e);
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(menu[0][0].toPoint(), QPoint(40, 50));
    label.resize(label.sizeHint());
    const QImage image = guitest::grabImage(&label);
    EXPECT_EQ(guitest::pixelAt(image, 2 + 8, 8), QColor(Qt::red).name());
    EXPECT_GT(guitest::countColor(image, label.palette().color(QPalette::Link)), 0);
}

}  // namespace
