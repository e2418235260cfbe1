#include "core/base/childprocess.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "testsupport/childprocess.h"
#include "testsupport/testdir.h"

namespace {

using Clock = std::chrono::steady_clock;
using testsupport::slurpFile;
using testsupport::TestDir;

ChildOptions captured()
{
    ChildOptions o;
    o.output = o.error = ChildOptions::Capture;
    return o;
}

ChildResult sh(const std::string& script, ChildOptions options = captured())
{
    return runChild({"/bin/sh", "-c", script}, options);
}

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Whether the process is gone (or only a zombie nobody has reaped yet).
bool gone(pid_t pid)
{
    for (int i = 0; i < 100; ++i) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t paren = text.rfind(')');
        if (text.empty() || (paren != std::string::npos && text.compare(paren + 2, 1, "Z") == 0))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(ChildProcess, StatusesAndStartFailures)
{
    struct Case {
        std::vector<std::string> words;
        std::string workingDirectory;
        int status;
        int startError;
        int endSignal;
    };
    const Case cases[] = {
        {{"/bin/sh", "-c", "exit 3"}, "", 3, 0, 0},
        {{"/bin/sh", "-c", "exit 0"}, "", 0, 0, 0},
        {{"/bin/sh", "-c", "kill -TERM $$"}, "", 128 + SIGTERM, 0, SIGTERM},
        {{"/bin/sh", "-c", "kill -KILL $$"}, "", 128 + SIGKILL, 0, SIGKILL},
        {{"sh", "-c", "exit 7"}, "", 7, 0, 0},  // found along PATH
        {{"/bin/sh", "-c", "exit 137"}, "", 137, 0, 0},  // the status of a signal, but an exit
        {{"/nonexistent/program"}, "", ChildProcess::kNotStarted, ENOENT, 0},
        {{"no-such-program-kv"}, "", ChildProcess::kNotStarted, ENOENT, 0},
        {{"/bin/sh", "-c", "exit 0"}, "/nonexistent/dir", ChildProcess::kNotStarted, ENOENT, 0},
        {{}, "", ChildProcess::kNotStarted, ENOENT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.empty() ? "" : c.words.back());
        ChildOptions o;
        o.workingDirectory = c.workingDirectory;
        const ChildResult r = runChild(c.words, o);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.startError, c.startError);
        ChildProcess child;
        if (child.start(c.words, o)) {
            EXPECT_EQ(child.wait(), c.status);
        }
        EXPECT_EQ(child.endSignal(), c.endSignal);
    }
}

TEST(ChildProcess, WordsArriveWholeInTheWorkingDirectoryWithTheEnvironmentGiven)
{
    TestDir dir;
    ChildOptions o = captured();
    o.workingDirectory = dir.path;
    ChildResult r = runChild({"/bin/sh", "-c", "printf '%s|' \"$@\"; pwd", "sh", "a b", "$HOME;x", "", "'q'"}, o);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "a b|$HOME;x||'q'|" + std::filesystem::canonical(dir.path).string() + "\n");

    o = captured();
    o.environment = std::vector<std::string>{"KV_ONLY=one two"};
    r = runChild({"/usr/bin/env"}, o);
    EXPECT_EQ(r.output, "KV_ONLY=one two\n");
}

TEST(ChildProcess, StreamsGoWhereTheyAreSent)
{
    TestDir dir;
    // Standard input is /dev/null unless input is fed.
    EXPECT_EQ(sh("readlink /proc/$$/fd/0").output, "/dev/null\n");

    ChildResult r = sh("echo out; echo err >&2");
    EXPECT_EQ(r.output, "out\n");
    EXPECT_EQ(r.error, "err\n");

    ChildOptions o = captured();
    o.error = ChildOptions::ToOutput;
    r = sh("echo 1; echo 2 >&2; echo 3", o);
    EXPECT_EQ(r.output, "1\n2\n3\n");
    EXPECT_EQ(r.error, "");

    o.output = ChildOptions::ToFile;
    o.outputFile = dir("out.txt");
    o.error = ChildOptions::Null;
    std::ofstream(dir("out.txt")) << "old text that is longer";
    r = sh("echo file; echo gone >&2", o);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(slurpFile(dir("out.txt")), "file\n");

    o.outputFile = dir("no/such/dir/out.txt");
    r = sh("echo never", o);
    EXPECT_EQ(r.status, ChildProcess::kNotStarted);
    EXPECT_EQ(r.startError, ENOENT);
}

TEST(ChildProcess, InputIsFedWhileOutputIsCollected)
{
    // Far more than a pipe holds, both ways at once: a parent that fed first and read after would
    // never end.
    std::string input;
    for (int i = 0; input.size() < (3u << 20); ++i)
        input += std::to_string(i) + "\n";
    ChildOptions o = captured();
    o.input = input;
    ChildResult r = runChild({"cat"}, o);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.output == input) << r.output.size() << " of " << input.size();

    // A child that reads none of it ends the input without a SIGPIPE for us.
    r = sh("head -c 3", o);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "0\n1");
    r = sh("exit 5", o);
    EXPECT_EQ(r.status, 5);
}

TEST(ChildProcess, TheChildStartsWithNoSignalBlocked)
{
    sigset_t term, old;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &term, &old), 0);
    const ChildResult r = runChild({"grep", "SigBlk", "/proc/self/status"}, captured());
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    EXPECT_EQ(r.output, "SigBlk:\t0000000000000000\n");
}

TEST(ChildProcess, AGrandchildHoldingThePipesDoesNotKeepTheWaitGoing)
{
    const auto start = Clock::now();
    const ChildResult r = sh("sleep 3 & echo started");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "started\n");
    EXPECT_LT(secondsSince(start), 2.0);
}

TEST(ChildProcess, StopEndsTheWholeGroupAndKillsWhatOutlastsTheGrace)
{
    TestDir dir;
    ChildOptions o;
    o.ownProcessGroup = true;
    ChildProcess child;
    ASSERT_TRUE(child.start({"/bin/sh", "-c", "sleep 30 & echo $! > " + dir("grandchild") + "; wait"}, o));
    while (slurpFile(dir("grandchild")).empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const pid_t grandchild = (pid_t)std::stol(slurpFile(dir("grandchild")));
    EXPECT_FALSE(child.waitFor(50).has_value());
    EXPECT_TRUE(child.running());
    EXPECT_EQ(child.stop(SIGTERM, 2000), 128 + SIGTERM);
    EXPECT_FALSE(child.running());
    EXPECT_TRUE(gone(grandchild));

    // One that ignores the polite signal is killed once the grace is over.
    ASSERT_TRUE(child.start({"/bin/sh", "-c", "trap '' TERM; while :; do sleep 1; done"}, o));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto start = Clock::now();
    EXPECT_EQ(child.stop(SIGTERM, 200), 128 + SIGKILL);
    EXPECT_LT(secondsSince(start), 3.0);
}

TEST(ChildProcess, ADestroyedChildProcessLeavesNothingRunning)
{
    pid_t pid = -1;
    const auto start = Clock::now();
    {
        ChildProcess child;
        ASSERT_TRUE(child.start({"sleep", "30"}));
        pid = child.pid();
        EXPECT_FALSE(child.ended());
    }
    EXPECT_LT(secondsSince(start), 3.0);
    EXPECT_TRUE(gone(pid));
}

TEST(ChildProcess, ACallerMayWatchTheCapturedStreamsItself)
{
    ChildProcess child;
    ChildOptions o = captured();
    ASSERT_TRUE(child.start({"/bin/sh", "-c", "echo first; sleep 0.2; echo second"}, o));
    ASSERT_GE(child.descriptor(ChildProcess::Output), 0);
    std::string seen;
    while (seen.find("first\n") == std::string::npos)
        ASSERT_TRUE(child.readSome(ChildProcess::Output, seen));
    EXPECT_EQ(seen, "first\n");
    EXPECT_FALSE(child.ended());
    EXPECT_TRUE(child.readSome(ChildProcess::Output, seen, 10));
    EXPECT_EQ(seen, "first\n");
    EXPECT_EQ(child.wait(), 0);
    EXPECT_EQ(seen + child.output(), "first\nsecond\n");
    EXPECT_GT(child.usage().ru_maxrss, 0);
    EXPECT_EQ(child.descriptor(ChildProcess::Output), -1);
}

// A child that writes without pause: a bounded read returns with what it took, the rest stays.
TEST(ChildProcess, ABoundedReadTakesNoMoreThanItsBound)
{
    ChildProcess child;
    ASSERT_TRUE(child.start({"yes"}, captured()));
    std::string seen;
    for (const std::size_t most : {std::size_t(1), std::size_t(5000), std::size_t(65536)}) {
        seen.clear();
        while (seen.size() < most)
            ASSERT_TRUE(child.readAvailable(ChildProcess::Output, seen, most - seen.size()));
        EXPECT_EQ(seen.size(), most);
    }
    EXPECT_EQ(seen.find_first_not_of("y\n"), std::string::npos);
    EXPECT_EQ(child.stop(SIGTERM, 1000), 128 + SIGTERM);
}

}  // namespace
