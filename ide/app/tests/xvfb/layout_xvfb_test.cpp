// The main window's layout on a real X server: reversing twice puts every site back, a tool window
// dragged by its header with the real pointer to another site is there again when the kelvane
// program starts on the same settings, one dragged out floats with its option at "Floating", and
// full screen covers the screen and leaves by the menu bar's exit item.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>

#include "core/base/identity.h"
#include "core/settings/environment_settings.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/appoption.h"
#include "ide/app/testsupport/kelvaneprocess.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/frame/dockdrag.h"
#include "ide/frame/varneldockheader.h"
#include "ide/frame/varneldocksite.h"
#include "ide/frame/varnelfloatingwindow.h"
#include "ide/frame/varneltabgroup.h"
#include "testsupport/guitest.h"
#include "testsupport/xdotool.h"

namespace {

QWidget* tool(const char* name) { return qobject_cast<QWidget*>(GuiRegistry::find(QString::fromLatin1(name))); }
QPoint centreOf(QWidget* w) { return w->mapToGlobal(w->rect().center()); }

QString dockSiteOption(QWidget* w)
{
    EnvironmentPropertyValue* v =
        EnvironmentSettings::instance()->findOption(QStringLiteral("Environment/Workspace/DockSites/") + w->windowTitle());
    return v ? v->valueText() : QString();
}

class LayoutOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        KV_REQUIRE_XDOTOOL();
        ASSERT_TRUE(ide.built);
        window()->move(100, 80);
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
        QTest::qWait(100);
    }
    VarnelWindow* window() const { return ide.window(); }
    // Where every site stands in the window, with its pages.
    QStringList arrangement() const
    {
        QStringList out;
        for (int i = 0; i < 7; ++i) {
            VarnelDockSite* s = window()->dockSite(i);
            QStringList pages;
            for (int p = 0; p < s->tabGroup()->count(); ++p)
                pages << s->tabGroup()->page(p)->windowTitle();
            const QRect r(s->mapTo(window(), QPoint()), s->size());
            out << QStringLiteral("%1 %2 %3 [%4]")
                       .arg(s->objectName())
                       .arg(s->isVisible())
                       .arg(s->isVisible() ? QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()) : QString())
                       .arg(pages.join(QLatin1Char('|')));
        }
        return out;
    }

    apptest::IdeFixture ide;
};

TEST_F(LayoutOnX, ReversingTwicePutsEverySiteAndWindowBack)
{
    window()->showWindow(tool("OutputWindow"), true);
    window()->dockWindow(tool("SymbolsWindow"), 0, -1);
    window()->showWindow(tool("SymbolsWindow"), true);
    QTest::qWait(100);
    const QStringList before = arrangement();
    window()->commands()->ReverseWorkspaceLayout->activate();
    QTest::qWait(100);
    const QStringList reversed = arrangement();
    EXPECT_NE(reversed, before);
    // The Symbol Browser stands at the right now, at what is now TopRight.
    EXPECT_GT(centreOf(tool("SymbolsWindow")).x(), window()->geometry().center().x());
    EXPECT_EQ(dockSiteOption(tool("SymbolsWindow")), QStringLiteral("TopRight"));
    window()->commands()->ReverseWorkspaceLayout->activate();
    QTest::qWait(100);
    EXPECT_EQ(arrangement(), before);
}

TEST_F(LayoutOnX, AWindowDraggedOutFloatsAndOneDraggedToASiteIsThereAfterARestart)
{
    QWidget* properties = tool("PropertiesWindow");
    QWidget* output = tool("OutputWindow");
    window()->showWindow(output, true);
    QTest::qWait(100);
    VarnelDockSite* from = window()->dockSite(6);
    VarnelDockSite* bottom = window()->dockSite(3);
    ASSERT_TRUE(from->isVisible());
    ASSERT_TRUE(bottom->isVisible());

    // Out beyond the right edge: a floating window of its own.
    const QPoint start = centreOf(from->header());
    const QPoint outside(window()->frameGeometry().right() + 150, window()->frameGeometry().top() + 200);
    ASSERT_TRUE(xdotool::moveTo(start));
    ASSERT_TRUE(xdotool::press());
    ASSERT_TRUE(xdotool::dragTo(start, outside));
    ASSERT_TRUE(xdotool::release());
    ASSERT_TRUE(guitest::waitFor([&] { return qobject_cast<VarnelFloatingWindow*>(properties->window()); }));
    EXPECT_TRUE(properties->window()->isVisible());
    EXPECT_EQ(dockSiteOption(properties), QStringLiteral("Floating"));

    // From there onto the Bottom site.
    auto* floating = qobject_cast<VarnelFloatingWindow*>(properties->window());
    const QPoint grab = centreOf(floating->header());
    ASSERT_TRUE(xdotool::moveTo(grab));
    ASSERT_TRUE(xdotool::press());
    ASSERT_TRUE(xdotool::dragTo(grab, centreOf(bottom->tabGroup())));
    ASSERT_TRUE(xdotool::release());
    ASSERT_TRUE(guitest::waitFor([&] { return bottom->tabGroup()->tabIndexOf(properties) >= 0; }));
    EXPECT_FALSE(dockDragActive());
    EXPECT_EQ(dockSiteOption(properties), QStringLiteral("Bottom"));
    window()->showWindow(properties, true);
    // The tip of the day would take the front of the Bottom site at the next start.
    option(OptionId::generalTipOfTheDayShowAtStartup)->setValueText(QStringLiteral("No"));
    ASSERT_TRUE(window()->close());

    // The kelvane program on those settings: at its exit it names the page in front of each site,
    // and the Properties window is in front at the Bottom site.
    kelvanetest::Home home;
    const QString ini = home.path(QStringLiteral("config/") + QString::fromLatin1(companyName()) + QLatin1Char('/') +
                                  QString::fromLatin1(productName()) + QStringLiteral(".ini"));
    QDir().mkpath(QFileInfo(ini).absolutePath());
    ASSERT_TRUE(QFile::copy(ide.settings.fileName(), ini));
    kelvanetest::Kelvane program(home, QStringLiteral(KV_BINARY_DIR "/bin/kelvane"), {}, home.path(QStringLiteral("work")));
    QStringList windows;
    ASSERT_TRUE(kelvanetest::waitFor([&] {
        windows = kelvanetest::windowsNamed(QStringLiteral("^Kelvane for MSP430( |$)"));
        return !program.running() || (windows.size() == 1 && home.logCount(QStringLiteral("info: kelvane: running")) >= 1);
    }, 30000)) << home.logText().toStdString();
    ASSERT_TRUE(program.running()) << home.logText().toStdString();
    kelvanetest::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windows.value(0)});
    kelvanetest::xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("alt+f")});
    QThread::msleep(300);
    kelvanetest::xdotool({QStringLiteral("key"), QStringLiteral("x")});
    ASSERT_EQ(program.wait(15000), 0) << home.logText().toStdString();

    EnvironmentSettings stored(ini);
    stored.defineOptions(QStringLiteral("/usr/lib/kelvane"));
    const QStringList front = stored.option(OptionId::generalWorkspaceEditingFrontTabs)->stringListValue();
    ASSERT_EQ(front.size(), 7) << front.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(front[3], QStringLiteral("Properties"));
    EXPECT_EQ(front[6], QStringLiteral("<unset>"));
}

// Full screen is the window manager's to grant: one runs for this test, started and ended here.
using kelvanetest::WindowManager;

TEST_F(LayoutOnX, FullScreenCoversTheScreenAndTheMenuBarsExitItemLeavesIt)
{
    WindowManager manager;
    ASSERT_TRUE(manager.up) << "openbox did not start";
    QTest::qWait(300);
    window()->activateWindow();
    QTest::qWait(200);
    const QSize normal = window()->size();
    const QRect screen = window()->screen()->geometry();
    window()->commands()->ViewFullScreen->trigger();
    ASSERT_TRUE(guitest::waitFor([&] { return window()->geometry() == screen; }, 5000)) << window()->width();
    const auto state = WindowManager::xprop({QStringLiteral("-id"), QString::number(window()->winId()), QStringLiteral("_NET_WM_STATE")});
    EXPECT_TRUE(state && state->contains(QLatin1String("_NET_WM_STATE_FULLSCREEN"))) << state.value_or(QString()).toStdString();
    EXPECT_EQ(window()->workspace(), 4);
    EXPECT_FALSE(window()->statusBar()->isVisible());
    QAction* exitItem = window()->menuBar()->findChild<QAction*>(QStringLiteral("exit-full-screen"));
    ASSERT_NE(exitItem, nullptr);
    const QRect item = window()->menuBar()->actionGeometry(exitItem);
    ASSERT_FALSE(item.isEmpty());
    ASSERT_TRUE(xdotool::click(window()->menuBar()->mapToGlobal(item.center())));
    ASSERT_TRUE(guitest::waitFor([&] { return !window()->isFullScreen() && window()->size() == normal; }, 5000))
        << window()->width() << "x" << window()->height();
    EXPECT_EQ(window()->workspace(), 1);
    EXPECT_TRUE(window()->statusBar()->isVisible());
    EXPECT_FALSE(window()->commands()->ViewFullScreen->isChecked());
}

}  // namespace
