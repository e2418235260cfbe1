// Build Solution by its key in the kelvane program on a real X server: the title says it builds
// meanwhile, the program's log has the timed group and the outcome, the outputs are teskbuild's,
// and a second build is up to date.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QGuiApplication>
#include <QProcess>

#include "ide/app/testsupport/kelvaneprocess.h"
#include "testsupport/guitest.h"
#include "testsupport/xmlfixture.h"

namespace {

using namespace kelvanetest;

const QString kProgram = QStringLiteral(KV_BINARY_DIR "/bin/kelvane");
// The title must end right after "MSP430" or go on with a space, so the window is still found when
// text such as " [building]" follows.
const QString kMainWindow = QStringLiteral("^Kelvane for MSP430( |$)");

// Puts the exit code, a colon and the merged stdout and stderr into one string, so a single
// comparison covers status and text. A run that exits with 0 and prints "ok" gives "0:ok"; exit
// code 10 gives "10:", which does not pass a check for the prefix "0:".
QString runIn(const QString& directory, const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.setWorkingDirectory(directory);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    p.waitForFinished(60000);
    return QString::number(p.exitCode()) + QLatin1Char(':') + QString::fromLocal8Bit(p.readAll());
}

TEST(KelvaneBuild, BuildSolutionByItsKeyMakesWhatTeskbuildMakes)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the xcb platform";
    ASSERT_TRUE(xdotool({QStringLiteral("version")})) << "xdotool is not installed";
    // The window is later found by title alone, so one left from before could be taken for this
    // test's and get its keys.
    ASSERT_TRUE(windowsNamed(kMainWindow).isEmpty()) << "an IDE window is left from before";
    Home home;
    const QString work = home.path(QStringLiteral("work"));
    copyTree(QStringLiteral(KV_SOURCE_DIR "/examples/solution"), work);
    // A second copy built by teskbuild is the reference; separate folders keep either build from
    // finding the other's outputs.
    QTemporaryDir other;
    copyTree(QStringLiteral(KV_SOURCE_DIR "/examples/solution"), other.path());
    ASSERT_TRUE(runIn(other.path(), QStringLiteral(KV_BINARY_DIR "/bin/teskbuild"),
                      {QStringLiteral("-config"), QStringLiteral("Debug"), QStringLiteral("counter.kvp")})
                    .startsWith(QLatin1String("0:")));

    Kelvane ide(home, kProgram, {QStringLiteral("counter.kvp")}, work);
    QString window;
    // The wait also ends when the IDE exits, so an early end does not use up the 30 seconds; the
    // check after it tells the two cases apart.
    ASSERT_TRUE(waitFor([&] {
        window = windowsNamed(kMainWindow).value(0);
        return !ide.running() || (!window.isEmpty() && home.logCount(QStringLiteral("info: kelvane: running")) >= 1);
    }, 30000)) << home.logText().toStdString();
    ASSERT_TRUE(ide.running()) << home.logText().toStdString();

    // The focus call waits until the window has the focus, since the key goes to whichever window
    // holds it.
    auto buildByKey = [&] {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("shift+F7")});
    };
    // Every title the window takes, as the X server hears of it.
    QProcess titles;
    // With -spy, xprop prints the current title and then a line for each change, so it has to
    // start before the build key is sent.
    titles.start(QStringLiteral("xprop"), {QStringLiteral("-spy"), QStringLiteral("-id"), window, QStringLiteral("_NET_WM_NAME")});
    ASSERT_TRUE(titles.waitForStarted());
    const QString complete = QStringLiteral("info: kelvane: build: Build complete");
    buildByKey();
    ASSERT_TRUE(waitFor([&] { return home.logCount(complete) == 1; }, 30000)) << home.logText().toStdString();
    // Leaves xprop time to print the title that follows the build before it is stopped.
    QThread::msleep(300);
    titles.terminate();
    titles.waitForFinished();
    const QStringList seen = QString::fromUtf8(titles.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The checks below read the last two lines. With the titles plain, building, plain, the size
    // is 3, index 1 is the building one and the last is plain again.
    ASSERT_GE(seen.size(), 2);
    EXPECT_TRUE(seen.at(seen.size() - 2).contains(QStringLiteral(" [building]"))) << seen.join('\n').toStdString();
    EXPECT_FALSE(seen.last().contains(QStringLiteral("[building]"))) << seen.join('\n').toStdString();
    EXPECT_TRUE(home.logText().contains(QStringLiteral("info: kelvane: build: Build solution \u2014 "))) << home.logText().toStdString();

    // The solution file the IDE saved before building aside, the same files and the same program.
    EXPECT_EQ(filesBelow(work + "/counter"), filesBelow(other.path() + "/counter"));
    EXPECT_EQ(filesBelow(work + "/mathlib"), filesBelow(other.path() + "/mathlib"));
    const QString dumpa = QStringLiteral(KV_BINARY_DIR "/bin/dumpa");
    // Both runs name the program by the same relative path from their own folder, so a path echoed
    // in the dump cannot make them differ.
    EXPECT_EQ(runIn(work + "/counter", dumpa, {QStringLiteral("Debug/Counter.kvx")}),
              runIn(other.path() + "/counter", dumpa, {QStringLiteral("Debug/Counter.kvx")}));

    // Nothing was edited since the first build, whose outputs are still in place.
    buildByKey();
    EXPECT_TRUE(waitFor([&] { return home.logCount(QStringLiteral("info: kelvane: build: Build up to date")) == 1; }, 30000))
        << home.logText().toStdString();
}

}  // namespace
