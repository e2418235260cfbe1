/*
 * Runs real programs, mostly short /bin/sh scripts, through CvsRunner and checks the result it
 * hands back: exit status, raw output, split lines and the timeout flag. No cvs program is needed,
 * since the runner takes a word list and starts what the first word names. Outcomes that are not a
 * plain exit are covered too: a signal, a program that does not start and a run stopped for
 * silence. Both timeout tests set a 400 ms limit; one stays silent past it, the other keeps
 * writing within it.
 */
#include "ide/scc/core/cvsrunner.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <csignal>

#include "ide/scc/core/tests/cvsfixture.h"

namespace {

QStringList sh(const char* script) { return {QStringLiteral("/bin/sh"), QStringLiteral("-c"), QString::fromLatin1(script)}; }

TEST(CvsRunner, OutputBytesLinesAndStatus)
{
    CvsRunner runner;
    const CvsRunResult r = runner.run(sh("printf 'one\\r\\ntwo\\n\\nlast\\r'; printf 'err1\\nerr2' >&2; exit 3"), QString());
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.output, QByteArray("one\r\ntwo\n\nlast\r"));
    // A "\r" goes with its line end only.
    EXPECT_EQ(r.outputLines, (QStringList{"one", "two", "", "last\r"}));
    EXPECT_EQ(r.errorLines, (QStringList{"err1", "err2"}));
    EXPECT_FALSE(r.timedOut);

    // A signal is a failure; a program that cannot start is told apart.
    EXPECT_EQ(runner.run(sh("kill -TERM $$"), QString()).status, 128 + SIGTERM);
    EXPECT_EQ(runner.run({QStringLiteral("/nonexistent/cvs")}, QString()).status, CvsRunner::kNotStarted);
    EXPECT_EQ(runner.run({QString()}, QString()).status, CvsRunner::kNotStarted);
}

TEST(CvsRunner, InputWorkingDirectoryAndNoShell)
{
    QTemporaryDir dir;
    CvsRunner runner;
    // Standard input is /dev/null: a reader ends at once.
    const CvsRunResult none = runner.run(sh("cat; pwd"), dir.path());
    EXPECT_EQ(none.outputLines, QStringList{dir.path()});
    const QByteArray yes("y\n");
    EXPECT_EQ(runner.run(sh("read a; echo \"[$a]\""), QString(), &yes).outputLines, QStringList{"[y]"});
    // Arguments are words, never shell text.
    const CvsRunResult words = runner.run({QStringLiteral("/bin/echo"), QStringLiteral("$(id) ;x"), QStringLiteral("`y`")}, QString());
    EXPECT_EQ(words.outputLines, QStringList{"$(id) ;x `y`"});
}

TEST(CvsRunner, SilenceStopsTheRunWithEverythingItStarted)
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    CvsRunner runner;
    runner.setInactivityTimeout(400);
    QElapsedTimer clock;
    clock.start();
    // The shell puts sleep in the background and saves its process id, so the test can later ask
    // about a process the runner did not start itself. The wait keeps the shell alive and silent.
    const CvsRunResult r = runner.run(
        {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
         QStringLiteral("echo started; sleep 60 & echo $! > '%1'; wait").arg(pidFile)},
        QString());
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.status, CvsRunner::kStopped);
    EXPECT_EQ(r.outputLines, QStringList{"started"});
    EXPECT_EQ(r.errorLines.last(), QStringLiteral("cvs wrote nothing for 0.4 seconds and was stopped"));
    const pid_t grandchild = scctest::readBytes(pidFile).trimmed().toInt();
    ASSERT_GT(grandchild, 0);
    QElapsedTimer gone;
    gone.start();
    // Signal 0 sends nothing and just asks whether the process exists. A killed process stays
    // visible until it is reaped, hence the grace of 3 seconds.
    while (::kill(grandchild, 0) == 0 && gone.elapsed() < 3000)
        ::usleep(20000);
    EXPECT_NE(::kill(grandchild, 0), 0);
}

TEST(CvsRunner, OutputKeepsALongRunGoing)
{
    CvsRunner runner;
    // Gaps of 0.2 seconds stay under the limit, though ten of them add up to five times it. The
    // numbers go to standard error, so output there must restart the wait too.
    runner.setInactivityTimeout(400);
    // Two seconds in all, never quiet for long: it runs to its end.
    const CvsRunResult r = runner.run(sh("for i in 1 2 3 4 5 6 7 8 9 10; do echo $i >&2; sleep 0.2; done; echo done"),
                                      QString());
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.outputLines, QStringList{"done"});
    EXPECT_EQ(r.errorLines.size(), 10);
}

}  // namespace
