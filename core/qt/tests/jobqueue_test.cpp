#include "core/qt/jobqueue.h"

#include "testsupport/qtprint.h"
#include "testsupport/xmlfixture.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "testsupport/recordinglog.h"

namespace {

using testsupport::RecordingLog;

class JobQueueTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "core_tests";
            static char* argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
    }
    JobQueueTest() : queue(nullptr, &log, false)
    {
        QObject::connect(&queue, &JobQueue::jobDone, [this](int s) { statuses << s; });
        QObject::connect(&queue, &JobQueue::allJobsDone, [this] { ++allDone; });
    }
    static QJob job(const QString& description, const QStringList& args, const QString& dir = QString())
    {
        QJob j;
        j.description = description;
        j.workingDirectory = dir;
        j.setArguments(args);
        return j;
    }
    void runToEnd()
    {
        QEventLoop loop;
        QObject::connect(&queue, &JobQueue::allJobsDone, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        queue.start();
        if (queue.isRunning())
            loop.exec();
    }

    RecordingLog log;
    JobQueue queue;
    QList<int> statuses;
    int allDone = 0;
};

TEST_F(JobQueueTest, EmptyQueueIsDoneAtOnce)
{
    queue.start();
    EXPECT_EQ(allDone, 1);
    EXPECT_TRUE(statuses.isEmpty());
}

TEST_F(JobQueueTest, FailuresDoNotStopTheQueue)
{
    queue.append(job("Bad ", {"/nonexistent/prog"}));
    queue.append(job("Copy ", {"cp", "/nonexistent/src", "/tmp/x"}));
    queue.append(job("Good ", {"/bin/sh", "-c", "echo out; echo err >&2; exit 4"}));
    queue.append(job("Signal ", {"/bin/sh", "-c", "kill -KILL $$"}));
    runToEnd();
    EXPECT_EQ(statuses, (QList<int>{1, 1, 4, 128 + 9}));
    EXPECT_EQ(allDone, 1);
    EXPECT_EQ(log.lines,
              (QStringList{"Bad Can't start process /nonexistent/progCopy Copy failedGood out", "err", "Signal "}));
}

TEST_F(JobQueueTest, EchoesCommandLinesAndCopies)
{
    FileTree t{{"a.txt", "data"}};
    QDir().mkdir(t.path("d"));
    queue.setShowCommandLines(true);
    queue.append(job("Copy", {"cp", t.path("a.txt"), t.path("d")}, t.dir.path()));
    queue.append(job("Run", {"sh", "-c", "pwd"}, t.path("d")));
    runToEnd();
    EXPECT_TRUE(QFile::exists(t.path("d/a.txt")));
    const QString canon = QDir(t.dir.path()).canonicalPath();
    EXPECT_EQ(log.lines, (QStringList{"Copycd " + canon, "cp " + t.path("a.txt") + " " + t.path("d"),
                                      "Runcd " + canon + "/d", "sh -c pwd", canon + "/d", ""}));
    EXPECT_EQ(statuses, (QList<int>{0, 0}));
}

TEST_F(JobQueueTest, LastLineWithoutLineEndAndStderrFirst)
{
    queue.append(job("", {"/bin/sh", "-c", "printf 'a\\nb'; printf 'e1\\ne2\\n' >&2"}));
    runToEnd();
    // Both streams end together; whatever order they arrive in, every line is there.
    EXPECT_EQ(log.lines.size(), 5);
    EXPECT_TRUE(log.lines.contains("a"));
    EXPECT_TRUE(log.lines.contains("b"));
    EXPECT_TRUE(log.lines.contains("e1"));
    EXPECT_TRUE(log.lines.indexOf("e1") < log.lines.indexOf("e2"));
}

TEST_F(JobQueueTest, AtTheEndPendingErrorOutputComesBeforeOutput)
{
    // Lines without a line end wait for the end of the job; there standard error is written first.
    for (int run = 0; run < 3; ++run) {
        log.lines = QStringList{QString()};
        queue.append(job("", {"/bin/sh", "-c", "printf 'o1\\no2'; printf 'e1\\ne2' >&2"}));
        runToEnd();
        ASSERT_EQ(log.lines.size(), 5) << log.lines.join('|').toStdString();
        EXPECT_LT(log.lines.indexOf("e2"), log.lines.indexOf("o2")) << log.lines.join('|').toStdString();
        EXPECT_LT(log.lines.indexOf("e1"), log.lines.indexOf("e2"));
        EXPECT_LT(log.lines.indexOf("o1"), log.lines.indexOf("o2"));
    }
}

TEST_F(JobQueueTest, EnvironmentAndStartWhileRunning)
{
    QJob j = job("", {"/bin/sh", "-c", "sleep 0.2; echo \"$KV_X\""});
    j.environment = QStringList{"KV_X=from job", "PATH=/usr/bin:/bin"};
    queue.append(j);
    queue.start();
    ASSERT_TRUE(queue.isRunning());
    queue.append(job("", {"/bin/sh", "-c", "echo second"}));
    queue.start();  // must neither start a second process nor lose the first
    runToEnd();
    EXPECT_EQ(log.lines, (QStringList{"from job", "second", ""}));
    EXPECT_EQ(statuses.size(), 2);
}

TEST_F(JobQueueTest, ClearLetsTheRunningJobFinishAndKillEndsIt)
{
    queue.append(job("", {"/bin/sh", "-c", "sleep 0.2; echo done"}));
    queue.append(job("never", {"/bin/true"}));
    queue.start();
    queue.clear();
    runToEnd();
    EXPECT_EQ(log.lines, (QStringList{"done", ""}));
    EXPECT_EQ(allDone, 1);

    queue.append(job("", {"/bin/sleep", "30"}));
    queue.append(job("never", {"/bin/true"}));
    queue.start();
    queue.kill();
    runToEnd();
    EXPECT_EQ(statuses.last(), 128 + 9);
    EXPECT_EQ(allDone, 2);
    EXPECT_FALSE(log.lines.join("").contains("never"));
}

TEST_F(JobQueueTest, LinesCrossReadsAndKillEndsWhatTheJobStarted)
{
    FileTree t{{"x", ""}};
    queue.append(job("", {"/bin/sh", "-c", "printf abc; sleep 0.1; printf 'def\\r\\nghi\\n'"}));
    runToEnd();
    EXPECT_EQ(log.lines, (QStringList{"abcdef", "ghi", ""}));

    const QString pidFile = t.path("grandchild");
    queue.append(job("", {"/bin/sh", "-c", "sleep 30 & echo $! > " + pidFile + "; wait"}));
    queue.start();
    for (int i = 0; i < 500 && QFile(pidFile).size() == 0; ++i)
        QThread::msleep(10);
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString grandchild = QString::fromLatin1(f.readAll()).trimmed();
    ASSERT_FALSE(grandchild.isEmpty());
    queue.kill();
    runToEnd();
    EXPECT_EQ(statuses.last(), 128 + 9);
    // Gone, or a zombie that init has yet to reap.
    bool gone = false;
    for (int i = 0; i < 100 && !gone; ++i) {
        QFile stat("/proc/" + grandchild + "/stat");
        gone = !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
        if (!gone)
            QThread::msleep(20);
    }
    EXPECT_TRUE(gone);
}

}  // namespace
