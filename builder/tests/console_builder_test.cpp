// The console builder: its lines and indentation, and how it runs commands: built-in ones in
// process, programs as children, nothing with -show; every kind of failure fails the build and
// removes what the command wrote of what it was to make.
#include "testsupport/buildtest.h"

#include "builder/teskbuildbuilder.h"
#include "buildsystem/buildlimits.h"

#include <QElapsedTimer>
#include <QThread>

#include <csignal>
#include <unistd.h>

#include <sstream>

namespace {

class ConsoleBuilder : public BuildFixture {
protected:
    QString text() const { return QString::fromStdString(out.str()); }
    std::ostringstream out;
};

TEST_F(ConsoleBuilder, LinesFollowTheGroups)
{
    TeskBuildBuilder b(false, false, out);
    b.endGroup(nullptr);  // none open: nothing changes
    b.message("top");
    b.beginGroup(nullptr, "Building \u201CApp\u201D in configuration \u201CDebug\u201D", true);
    b.success("'Debug/a.kvo' is up to date");
    b.beginGroup(nullptr, "Assembling\ta.s43 \u00e9t\u00e9", false);
    b.error("bad\nline");
    b.endGroup(nullptr);
    b.note("Remove /x");
    b.endGroup(nullptr);
    b.endGroup(nullptr);
    b.message("after");
    EXPECT_EQ(text(),
              "top\n"
              "  Building App in configuration Debug\n"
              "  'Debug/a.kvo' is up to date\n"
              "    Assemblinga.s43 t\n"
              "    badline\n"
              "  Remove /x\n"
              "after\n");
}

TEST_F(ConsoleBuilder, RunsProgramsAndBuiltInCommands)
{
    TeskBuildBuilder b(true, false, out);
    b.reset();
    b.setWorkingDirectory(dir.path());
    b.setOutputs({path("made/by/sh.txt")});
    EXPECT_TRUE(QFileInfo(path("made/by")).isDir());  // outputs get their directories
    b.setCommand({"/bin/sh", "-c", "echo ran > made/by/sh.txt"});
    b.execute();
    EXPECT_FALSE(builds->failed);
    EXPECT_EQ(readFile(path("made/by/sh.txt")), "ran\n");
    put("src.txt", "x");
    b.setCommand({"cp", "src.txt", "copy.txt"});
    b.execute();
    EXPECT_EQ(readFile(path("copy.txt")), "x");
    EXPECT_EQ(text(), "/bin/sh -c echo ran > made/by/sh.txt\ncp src.txt copy.txt\n");
}

TEST_F(ConsoleBuilder, ShowRunsNothing)
{
    TeskBuildBuilder b(false, true, out);
    b.setWorkingDirectory(dir.path());
    b.setCommand({"/bin/sh", "-c", "touch ran"});
    b.execute();
    put("src.txt", "x");
    b.setCommand({"cp", "src.txt", "copy.txt"});
    b.execute();
    EXPECT_FALSE(QFileInfo::exists(path("ran")));
    EXPECT_FALSE(QFileInfo::exists(path("copy.txt")));
    EXPECT_EQ(text(), "/bin/sh -c touch ran\ncp src.txt copy.txt\n");
}

// The tools write a whole file or none; other commands may leave half a file. Of the outputs, what
// the failing command wrote goes, and what it left as it was stays.
TEST_F(ConsoleBuilder, EveryFailureFailsTheBuildAndRemovesWhatTheCommandWrote)
{
    const struct {
        QStringList command;
        QString line;
        bool wrote;
    } cases[] = {
        {{"/bin/sh", "-c", "echo partial > out.kvo; exit 3"}, "", true},
        {{"/bin/sh", "-c", "echo partial > out.kvo; kill -9 $$"}, "", true},
        {{"/bin/sh", "-c", "echo partial > out.kvo; kill -SEGV $$"}, "", true},
        {{"/bin/sh", "-c", "rm out.kvo; echo new > made.tmp; mv made.tmp out.kvo; exit 1"}, "", true},
        {{"/bin/sh", "-c", "exit 1"}, "", false},
        {{path("no-such-tool"), "x"}, "can't execute command \"" + path("no-such-tool") + "\"", false},
        {{"cp", "missing.txt", "out.kvo"}, "cp failed", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.join(' ').toStdString());
        out.str("");
        builds->failed = false;
        put("out.kvo", "old");
        TeskBuildBuilder b(false, false, out);
        b.reset();
        b.setWorkingDirectory(dir.path());
        b.setOutputs({path("out.kvo")});
        b.setCommand(c.command);
        b.execute();
        EXPECT_TRUE(builds->failed);
        if (c.wrote)
            EXPECT_FALSE(QFileInfo::exists(path("out.kvo")));
        else
            EXPECT_EQ(readFile(path("out.kvo")), "old");
        EXPECT_EQ(text(), c.line.isEmpty() ? QString() : c.line + "\n");
    }
    // A command that made an output it did not have before, and failed: the new file goes.
    builds->failed = false;
    TeskBuildBuilder b(false, false, out);
    b.setWorkingDirectory(dir.path());
    b.setOutputs({path("new.kvo")});
    b.setCommand({"/bin/sh", "-c", "echo half > new.kvo; exit 1"});
    b.execute();
    EXPECT_TRUE(builds->failed);
    EXPECT_FALSE(QFileInfo::exists(path("new.kvo")));
}

TEST_F(ConsoleBuilder, OnlyTheLastOutputsCount)
{
    put("first.kvo", "keep");
    TeskBuildBuilder b(false, false, out);
    b.setWorkingDirectory(dir.path());
    b.setOutputs({path("first.kvo")});
    b.setOutputs({path("second.kvo")});
    b.setCommand({"/bin/sh", "-c", "echo partial > first.kvo; echo partial > second.kvo; exit 1"});
    b.execute();
    EXPECT_TRUE(builds->failed);
    EXPECT_EQ(readFile(path("first.kvo")), "partial\n");
    EXPECT_FALSE(QFileInfo::exists(path("second.kvo")));
}

// A command that fails after writing over an input of the build (here an external build named
// another project's source as its output): the input stays as the command left it, never removed.
TEST_F(ConsoleBuilder, AFailingCommandNeverRemovesAnInputOfTheBuild)
{
    put("app/a.s43", " .text\n");
    QDir().mkpath(path("ext"));
    open(R"x(<solution Name="S" version="1">
  <configuration Name="Debug"/>
  <project Name="Ext">
    <configuration Name="Common" project_type="Externally Built Executable" project_directory="ext"
       external_build_file_name="../app/a.s43" external_build_command="echo damaged &gt; ../app/a.s43; exit 1"/>
  </project>
  <project Name="App">
    <configuration Name="Common" project_directory="app"/>
    <file Name="a.s43" file_name="a.s43"/>
  </project>
</solution>)x");
    TeskBuildBuilder b(false, false, out);
    EXPECT_EQ(builds->build(project("Ext"), "Debug", &b, 0, true, false), BuildSystem::BuildFailed);
    EXPECT_EQ(readFile(path("app/a.s43")), "damaged\n");
}

// A post-build command or a change of permissions runs after the step that made the output and
// names no outputs of its own: when it fails, the output it did not make stays.
TEST_F(ConsoleBuilder, ACommandAfterTheStepKeepsTheStepsOutputs)
{
    put("app.kvx", "linked");
    TeskBuildBuilder b(false, false, out);
    b.setWorkingDirectory(dir.path());
    b.setOutputs({path("app.kvx")});
    b.setCommand({"/bin/sh", "-c", "true"});
    b.execute();
    b.setCommand({"/bin/sh", "-c", "exit 2"});
    b.execute();
    EXPECT_TRUE(builds->failed);
    EXPECT_TRUE(QFileInfo::exists(path("app.kvx")));
}

// A stop signal that comes after the program started and before the wait began is taken inside the
// wait: a program that ignores it is killed after the grace time, not waited for until it ends.
TEST_F(ConsoleBuilder, AStopSignalBeforeTheWaitStillStopsTheProgram)
{
    const QString ready = path("ready");
    const QStringList stubborn{"/bin/sh", "-c", "trap '' TERM INT HUP; echo $$ > \"$0\"; exec sleep 30", ready};
    QElapsedTimer stopping;
    const ToolRun run = runBuildTool(stubborn, dir.path(), [&] {
        QElapsedTimer waited;
        waited.start();
        while (readFile(ready).isEmpty() && waited.elapsed() < 20000)
            QThread::msleep(10);
        stopping.start();
        ::kill(::getpid(), SIGTERM);
    });
    EXPECT_LT(stopping.elapsed(), kToolStopGraceMilliseconds + 4000);
    EXPECT_EQ(run.status, 128 + SIGKILL);
    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(TeskBuildBuilder::stoppedBy(), SIGTERM);
    const pid_t tool = pid_t(readFile(ready).trimmed().toInt());
    EXPECT_TRUE(tool > 0 && ::kill(tool, 0) != 0) << "the program still runs";
    // The signal was taken: it is not left pending for a later moment.
    sigset_t pending;
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGTERM));
}

}  // namespace
