// The kelvane program of the build tree against a careless or hostile home on a real X server: a
// FIFO or an oversized file where its settings and target definitions are, two starts in the same
// instant, and a stop signal while Build Solution runs a tool.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/base/identity.h"
#include "core/settings/environment_settings.h"
#include "ide/app/testsupport/kelvaneprocess.h"
#include "testsupport/xmlfixture.h"

namespace {

using namespace kelvanetest;

const QString kProgram = QStringLiteral(KV_BINARY_DIR "/bin/kelvane");
const QString kMainWindow = kMainWindowPattern;

QString settingsFolder(const Home& home)
{
    return home.path(QStringLiteral("config/")) + QString::fromLatin1(companyName());
}

QString settingsFile(const Home& home)
{
    return settingsFolder(home) + QLatin1Char('/') + QString::fromLatin1(productName()) + QStringLiteral(".ini");
}

// Whether the process runs (a zombie no longer does).
bool runs(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && close + 2 < text.size() && text[close + 2] != 'Z';
}

class HostileHome : public RealWindowTest {
protected:
    // The main window once the IDE runs, answering with Return every box that comes first; the
    // number of boxes answered in `boxes`.
    static QString mainWindowAfterBoxes(Kelvane& ide, const Home& home, int* boxes = nullptr)
    {
        QString window;
        int answered = 0;
        const bool up = waitFor([&] {
            for (const QString& box : windowsNamed(QStringLiteral("^Kelvane$"))) {
                xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
                xdotool({QStringLiteral("key"), QStringLiteral("Return")});
                ++answered;
            }
            window = windowsNamed(kMainWindow).value(0);
            return !ide.running() || (!window.isEmpty() && home.logCount(QStringLiteral("info: kelvane: running")) >= 1);
        }, 30000);
        EXPECT_TRUE(up && ide.running()) << home.logText().toStdString();
        if (boxes)
            *boxes = answered;
        return window;
    }

    static std::optional<int> exitByKeys(Kelvane& ide, const QString& window)
    {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("alt+f")});
        QThread::msleep(300);
        xdotool({QStringLiteral("key"), QStringLiteral("x")});
        return ide.wait(15000);
    }
};

// A FIFO never blocks the start, and a settings file too large to read is not read: the user is told,
// the IDE starts from the defaults, and the file is as it was when the IDE has gone.
TEST_F(HostileHome, AFifoOrAHugeFileInPlaceOfItsFilesNeitherBlocksNorIsTouched)
{
    struct Case {
        const char* name;
        std::function<QString(const Home&)> file;
        bool fifo;
    };
    const Case cases[] = {
        {"targets.xml a FIFO", [](const Home& h) { return settingsFolder(h) + QStringLiteral("/targets.xml"); }, true},
        {"settings a FIFO", settingsFile, true},
        {"settings of 600 MB", settingsFile, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Home home;
        QDir().mkpath(settingsFolder(home));
        const QString file = c.file(home);
        const QByteArray name = QFile::encodeName(file);
        if (c.fifo) {
            ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
        } else {
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::ftruncate(fd, 600LL * 1024 * 1024), 0);
            ::close(fd);
        }
        struct stat before {};
        ASSERT_EQ(::stat(name.constData(), &before), 0);

        Kelvane ide(home, kProgram, {}, home.path(QStringLiteral("work")));
        int boxes = 0;
        const QString window = mainWindowAfterBoxes(ide, home, &boxes);
        ASSERT_FALSE(window.isEmpty());
        EXPECT_EQ(boxes, 1) << "the user is told once";
        EXPECT_EQ(exitByKeys(ide, window), 0);

        struct stat after {};
        ASSERT_EQ(::stat(name.constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
}

// Started in the same instant with one home: one IDE shows, and the other hands its solution over
// (it is received) and ends with status 0, every time.
TEST_F(HostileHome, TwoStartsInTheSameInstantHandOverTheSolution)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Home home;
        const QString work = home.path(QStringLiteral("work"));
        for (const char* name : {"a.kvp", "b.kvp"}) {
            QFile solution(work + QLatin1Char('/') + QLatin1String(name));
            ASSERT_TRUE(solution.open(QIODevice::WriteOnly));
            solution.write("<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"S\" version=\"1\"/>\n");
        }
        Kelvane a(home, kProgram, {QStringLiteral("a.kvp")}, work);
        Kelvane b(home, kProgram, {QStringLiteral("b.kvp")}, work);
        // A process's end is seen only by waiting for it.
        ASSERT_TRUE(waitFor([&] { return a.wait(50).has_value() || b.wait(50).has_value(); }, 90000))
            << home.logText().toStdString();
        Kelvane& loser = a.wait(0).has_value() ? a : b;
        Kelvane& winner = &loser == &a ? b : a;
        EXPECT_EQ(loser.wait(0), 0);
        EXPECT_FALSE(winner.wait(0).has_value()) << "one IDE runs";
        const QString handed = work + (&loser == &a ? QStringLiteral("/a.kvp") : QStringLiteral("/b.kvp"));
        EXPECT_TRUE(waitFor([&] { return home.logCount(QStringLiteral("info: kelvane: message received: ") + handed) == 1; },
                            30000))
            << home.logText().toStdString();
        const QString window = mainWindowAfterBoxes(winner, home);
        ASSERT_FALSE(window.isEmpty());
        EXPECT_EQ(windowsNamed(kMainWindow).size(), 1);
        EXPECT_EQ(exitByKeys(winner, window), 0);
    }
}

// A stop signal to the IDE while Build Solution runs a tool stops the tool's process group too.
TEST_F(HostileHome, AStopSignalDuringABuildStopsTheTool)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        Home home;
        const QString work = home.path(QStringLiteral("work"));
        copyTree(QStringLiteral(KV_SOURCE_DIR "/examples/solution"), work);
        // An assembler that says who it is, then waits; what it starts goes with its group.
        const QString tools = home.path(QStringLiteral("tools"));
        QDir().mkpath(tools + QStringLiteral("/bin"));
        const QString marks = home.path(QStringLiteral("marks"));
        QDir().mkpath(marks);
        QFile azmo(tools + QStringLiteral("/bin/azmo"));
        ASSERT_TRUE(azmo.open(QIODevice::WriteOnly));
        azmo.write(QStringLiteral("#!/bin/sh\necho $$ > '%1/azmo.pid.new' && mv '%1/azmo.pid.new' '%1/azmo.pid'\n"
                                  "exec sleep 60\n")
                       .arg(marks)
                       .toUtf8());
        azmo.close();
        QFile::setPermissions(azmo.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        {
            EnvironmentSettings settings(settingsFile(home));
            settings.defineOptions(QStringLiteral(KV_BINARY_DIR));
            settings.buildToolChainRootDirectory()->setValueText(tools);
        }

        Kelvane ide(home, kProgram, {QStringLiteral("counter.kvp")}, work);
        const QString window = mainWindowAfterBoxes(ide, home);
        ASSERT_FALSE(window.isEmpty());
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("shift+F7")});
        QFile pidFile(marks + QStringLiteral("/azmo.pid"));
        ASSERT_TRUE(waitFor([&] { return pidFile.exists(); }, 30000)) << home.logText().toStdString();
        ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
        const pid_t tool = pid_t(pidFile.readAll().trimmed().toInt());
        ASSERT_GT(tool, 0);
        ASSERT_EQ(::kill(pid_t(ide.process.processId()), signal), 0);
        EXPECT_TRUE(ide.wait(15000).has_value()) << "the IDE ends";
        const bool gone = waitFor([&] { return !runs(tool); }, 10000);
        EXPECT_TRUE(gone) << "the tool runs on";
        if (!gone)
            ::kill(tool, SIGKILL);
    }
}

}  // namespace
