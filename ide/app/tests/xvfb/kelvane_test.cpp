// The kelvane program of the build tree as a user starts it on a real X server: its main window
// with every dock window, File > Exit by keys, one instance per user and display, and the box
// of a missing layout file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <unistd.h>

#include "core/base/identity.h"
#include "core/settings/environment_settings.h"
#include "ide/app/startup.h"
#include "ide/app/testsupport/kelvaneprocess.h"
#include "testsupport/guitest.h"

namespace {

using namespace kelvanetest;

const QString kProgram = QStringLiteral(KV_BINARY_DIR "/bin/kelvane");
const QString kMainWindow = QStringLiteral("^Kelvane for MSP430( |$)");

class KelvaneProgram : public RealWindowTest {
protected:
    // The one main window once it shows and the IDE says it runs.
    QString mainWindow(Kelvane& ide)
    {
        QStringList windows;
        const bool up = waitFor([&] {
            windows = windowsNamed(kMainWindow);
            return !ide.running() || (windows.size() == 1 && home.logCount(QStringLiteral("info: kelvane: running")) >= 1);
        }, 30000);
        EXPECT_TRUE(up && ide.running()) << home.logText().toStdString();
        return windows.value(0);
    }

    // File > Exit with the keys in the window, as a user leaves.
    static void leaveByKeys(const QString& window)
    {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("alt+f")});
        QThread::msleep(300);
        xdotool({QStringLiteral("key"), QStringLiteral("x")});
    }
    // The exit status after File > Exit.
    static std::optional<int> exitByKeys(Kelvane& ide, const QString& window)
    {
        leaveByKeys(window);
        return ide.wait(15000);
    }

    Home home;
};

TEST_F(KelvaneProgram, ShowsItsMainWindowWithEveryDockWindowAndLeavesByFileExit)
{
    Kelvane ide(home, kProgram, {}, home.path(QStringLiteral("work")));
    const QString window = mainWindow(ide);
    ASSERT_FALSE(window.isEmpty());

    QStringList expected;
    for (const DockWindowRow& row : dockWindowRows())
        expected << QString::fromLatin1(row.caption);
    QStringList docked;
    for (const QString& line : home.logText().split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("info: kelvane: dock windows: ")))
            docked = line.mid(int(qstrlen("info: kelvane: dock windows: "))).split(QLatin1Char('|'));
    // Memory windows take their command's text; the rest keep their row's caption.
    for (QString& caption : docked)
        caption.remove(QLatin1Char('&'));
    EXPECT_EQ(docked.size(), expected.size());
    for (const QString& caption : expected) {
        if (!caption.startsWith(QLatin1String("Memory"))) {
            EXPECT_TRUE(docked.contains(caption)) << caption.toStdString();
        }
    }
    // The shipped layout file builds without a word from the GUI builder.
    EXPECT_FALSE(home.logText().contains(QLatin1String("GUIBuilder"))) << home.logText().toStdString();
    EXPECT_FALSE(home.logText().contains(QLatin1String("layoutWindows"))) << home.logText().toStdString();

    EXPECT_EQ(exitByKeys(ide, window), 0);
    EXPECT_TRUE(windowsNamed(kMainWindow).isEmpty());
}

TEST_F(KelvaneProgram, ASecondStartHandsItsSolutionToTheFirstAsAnAbsolutePathAndEnds)
{
    Kelvane first(home, kProgram, {}, home.path(QStringLiteral("work")));
    const QString window = mainWindow(first);
    ASSERT_FALSE(window.isEmpty());

    const QString elsewhere = home.path(QStringLiteral("work/elsewhere"));
    QDir().mkpath(elsewhere + QStringLiteral("/sub"));
    // A solution that loads, so that the first IDE asks nothing.
    QFile solution(elsewhere + QStringLiteral("/sub/a.kvp"));
    ASSERT_TRUE(solution.open(QIODevice::WriteOnly));
    solution.write("<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"A\" version=\"1\"/>\n");
    solution.close();
    Kelvane second(home, kProgram, {QStringLiteral("sub/a.kvp")}, elsewhere);
    EXPECT_EQ(second.wait(6000), 0);
    const QString received = QStringLiteral("info: kelvane: message received: ") + elsewhere + QStringLiteral("/sub/a.kvp");
    EXPECT_TRUE(waitFor([&] { return home.logCount(received) == 1; }, 5000)) << home.logText().toStdString();
    EXPECT_EQ(windowsNamed(kMainWindow).size(), 1);
    EXPECT_EQ(exitByKeys(first, window), 0);
}

TEST_F(KelvaneProgram, WithMultipleInstancesPermittedASecondIdeStarts)
{
    {
        // The user's settings file, where the IDE reads it.
        EnvironmentSettings settings(home.path(QStringLiteral("config/")) + QString::fromLatin1(companyName()) +
                                     QLatin1Char('/') + QString::fromLatin1(productName()) + QStringLiteral(".ini"));
        settings.defineOptions(QStringLiteral(KV_BINARY_DIR));
        settings.option(OptionId::permitMultipleVarnelInstances)->setValueText(QStringLiteral("Yes"));
    }
    Kelvane first(home, kProgram, {}, home.path(QStringLiteral("work")));
    ASSERT_FALSE(mainWindow(first).isEmpty());
    Kelvane second(home, kProgram, {}, home.path(QStringLiteral("work")));
    EXPECT_TRUE(waitFor([&] { return !second.running() || windowsNamed(kMainWindow).size() == 2; }, 30000));
    EXPECT_TRUE(second.running());
    const QStringList windows = windowsNamed(kMainWindow);
    ASSERT_EQ(windows.size(), 2);
    // Either window may be either process's: leave each by keys, then both end well.
    leaveByKeys(windows.at(0));
    EXPECT_TRUE(waitFor([&] { return windowsNamed(kMainWindow).size() == 1; }, 15000));
    const QStringList left = windowsNamed(kMainWindow);
    ASSERT_EQ(left.size(), 1);
    leaveByKeys(left.at(0));
    EXPECT_EQ(first.wait(15000), 0);
    EXPECT_EQ(second.wait(15000), 0);
}

TEST_F(KelvaneProgram, WithoutItsLayoutFileItSaysSoAndEndsWithStatusOne)
{
    // An installation with the program and its help but no bin/varnel.xml.
    const QString installation = home.path(QStringLiteral("installation"));
    QDir().mkpath(installation + QStringLiteral("/bin"));
    const QString program = installation + QStringLiteral("/bin/kelvane");
    if (::link(QFile::encodeName(kProgram).constData(), QFile::encodeName(program).constData()) != 0) {
        ASSERT_TRUE(QFile::copy(kProgram, program));
    }
    Kelvane ide(home, program, {}, home.path(QStringLiteral("work")));
    QStringList boxes;
    ASSERT_TRUE(waitFor([&] {
        boxes = windowsNamed(QStringLiteral("^Critical$"));
        return !boxes.isEmpty() || !ide.running();
    }, 30000));
    ASSERT_EQ(boxes.size(), 1) << home.logText().toStdString();
    EXPECT_TRUE(windowsNamed(kMainWindow).isEmpty());
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), boxes.at(0)});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_EQ(ide.wait(15000), 1);
}

}  // namespace
