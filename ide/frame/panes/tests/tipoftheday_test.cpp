// The Tip of the Day over set dates (first run, same day, next day, stored indexes out of range), the
// wrap of next and previous past tip 0, the "Next tip" link, disabling tips; the splash strip and
// band; the about box with and without the installation's licence.
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTabWidget>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include "core/base/identity.h"
#include "core/settings/environment_settings.h"
#include "ide/frame/panes/tipoftheday.h"
#include "testsupport/fakemainwindow.h"
#include "testsupport/guitest.h"

namespace {

class Tips : public ::testing::Test {
protected:
    void SetUp() override
    {
        TipOfTheDay::setClock([this] { return day; });
    }
    void TearDown() override { TipOfTheDay::setClock(nullptr); }
    // A start-up on that date with a fresh pane, as the next run of the program.
    int startOn(const QDate& date)
    {
        day = date;
        TipOfTheDay pane(&main);
        pane.showStartupTip();
        return pane.currentTip();
    }
    QString stored(EnvironmentPropertyValue* v) const { return v->valueText(); }

    guitest::SettingsFile settings;
    FakeMainWindow main;
    QDate day{2026, 3, 1};
};

TEST_F(Tips, RotateOnceADayThroughTipsOneToFourteen)
{
    TipOfTheDay pane;
    ASSERT_EQ(pane.tipCount(), 15);
    EXPECT_TRUE(pane.tipList()[0].contains(QStringLiteral("<b>") + productName() + "</b>"));

    struct Case {
        QDate date;
        const char* index;  // stored before the run; null keeps what the last run left
        int shown;
    } cases[] = {
        {{2026, 3, 1}, nullptr, 0},   // the first run greets
        {{2026, 3, 1}, nullptr, 0},   // the same day again
        {{2026, 3, 2}, nullptr, 1},   // a new day, the next tip
        {{2026, 3, 2}, nullptr, 1},
        {{2026, 3, 9}, "13", 14},
        {{2026, 3, 10}, nullptr, 1},  // past the last, tip 1, not the greeting
        {{2026, 3, 11}, "-3", 1},     // a stored index below 0
        {{2026, 3, 12}, "200", 1},
        {{2026, 3, 12}, "-1", 1},     // the same day with -1 stored
    };
    for (const Case& c : cases) {
        if (c.index)
            settings->generalTipOfTheDayIndex()->setValueText(QLatin1String(c.index));
        EXPECT_EQ(startOn(c.date), c.shown) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(stored(settings->generalTipOfTheDayDate()), c.date.toString(Qt::ISODate));
        EXPECT_EQ(stored(settings->generalTipOfTheDayIndex()), QString::number(c.shown));
    }
    EXPECT_TRUE(main.calls.contains("showToolWindow Tip of the Day")) << "shown at start-up";
}

TEST_F(Tips, NextAndPreviousSkipTheGreeting)
{
    TipOfTheDay pane;
    pane.setTip(14);
    pane.nextTip();
    EXPECT_EQ(pane.currentTip(), 1);
    pane.prevTip();
    EXPECT_EQ(pane.currentTip(), 14);
    pane.setTip(0);
    pane.prevTip();
    EXPECT_EQ(pane.currentTip(), 14);
    pane.setTip(5);
    pane.prevTip();
    EXPECT_EQ(pane.currentTip(), 4);
    const QString html = pane.browser()->toHtml();
    EXPECT_TRUE(html.contains("Did you know...")) << html.toStdString();
    EXPECT_TRUE(html.contains("href=\"nextTip\""));

    // The link in the pane moves on as the action does, and navigates nowhere.
    pane.browser()->setSource(QUrl(QStringLiteral("nextTip")));
    EXPECT_EQ(pane.currentTip(), 5);
    EXPECT_TRUE(pane.browser()->toHtml().contains("href=\"nextTip\""));

    std::unique_ptr<QMenu> menu(pane.makeContextMenu());
    QStringList items;
    for (QAction* a : menu->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, (QStringList{"Ne&xt Tip", "Pre&vious Tip", "-", "Show &Tips at Startup", "&Permanently Disable Tips"}));
    menu->actions()[0]->trigger();
    EXPECT_EQ(pane.currentTip(), 6);
}

TEST_F(Tips, PermanentlyDisablingHidesThePaneInEveryWorkspace)
{
    TipOfTheDay pane(&main);
    settings->defineDockWindow(&pane, 3, true, true, true);
    pane.permanentlyDisableTips();
    EXPECT_EQ(stored(settings->generalTipOfTheDayShowAtStartup()), "No");
    // The visibilities are choices of "Hide" and "Show": the pane is hidden in each.
    for (int w : {1, 2, 4})
        EXPECT_EQ(settings->dockVisibilities(w).value(&pane)->valueText(), "Hide") << w;
    main.calls.clear();
    day = QDate(2026, 4, 1);
    pane.showStartupTip();
    EXPECT_FALSE(main.calls.contains("showToolWindow Tip of the Day"));
}

TEST(Splash, KeepsTheNewestSeventeenIconsAndItsBand)
{
    QPixmap picture(300, 180);
    picture.fill(QColor(0, 128, 0));
    QPixmap icons[20];
    auto* splash = new Splash(nullptr, picture, 0, QString(), false);
    for (QPixmap& icon : icons) {
        icon = QPixmap(16, 16);
        icon.fill(Qt::red);
        splash->addPixmap(&icon);
    }
    ASSERT_EQ(splash->icons().size(), 17);
    EXPECT_EQ(splash->icons().first(), &icons[3]);
    EXPECT_EQ(splash->icons().last(), &icons[19]);
    splash->message(QStringLiteral("Restoring Layout..."));
    EXPECT_EQ(splash->statusText(), "Restoring Layout...");
    const QImage shot = splash->grab().toImage();
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, 20), QColor(0, 128, 0)) << "the picture";
    EXPECT_EQ(shot.pixelColor(10, shot.height() - 3), QColor(Qt::black)) << "the band";
    EXPECT_EQ(shot.pixelColor(shot.width() - 19 + 5, shot.height() - 15), QColor(Qt::red)) << "the last icon";
    delete splash;
}

TEST(About, TheLicencePageNeedsTheInstallationsFile)
{
    guitest::SettingsFile settings;
    FakeMainWindow main;
    QTemporaryDir dir;
    main.installation = dir.path();
    {
        AboutDialog box(&main);
        EXPECT_EQ(box.objectName(), "about-dialog");
        EXPECT_EQ(box.windowTitle(), QStringLiteral("About ") + productName());
        EXPECT_FALSE(box.hasLicensePage());
        EXPECT_EQ(box.findChild<QTabWidget*>()->count(), 1);
    }
    ASSERT_TRUE(QDir(dir.path()).mkpath("html"));
    QFile f(dir.filePath("html/license.htm"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<p>You may use this <b>program</b>.</p>");
    f.close();
    AboutDialog box(&main);
    ASSERT_TRUE(box.hasLicensePage());
    auto* tabs = box.findChild<QTabWidget*>();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), "License");
    EXPECT_EQ(box.findChild<QTextEdit*>("license-view")->toPlainText(), "<p>You may use this <b>program</b>.</p>");
}

}  // namespace
