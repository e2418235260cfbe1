// The console builder: its lines and indentation, and how it runs commands: built-in ones in
// process, programs as children, nothing with -show; every kind of failure fails the build and
// removes what the command was to make.
#include "testsupport/buildtest.h"

#include "builder/teskbuildbuilder.h"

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

TEST_F(ConsoleBuilder, EveryFailureFailsTheBuildAndRemovesTheOutputs)
{
    const struct {
        QStringList command;
        QString line;
    } cases[] = {
        {{"/bin/sh", "-c", "echo partial > out.kvo; exit 3"}, ""},
        {{"/bin/sh", "-c", "echo partial > out.kvo; kill -9 $$"}, ""},
        {{"/bin/sh", "-c", "echo partial > out.kvo; kill -SEGV $$"}, ""},
        {{path("no-such-tool"), "x"}, "can't execute command \"" + path("no-such-tool") + "\""},
        {{"cp", "missing.txt", "out.kvo"}, "cp failed"},
    };
    for (const auto& c : cases) {
        out.str("");
        builds->failed = false;
        put("out.kvo", "old");
        TeskBuildBuilder b(false, false, out);
        b.reset();
        b.setWorkingDirectory(dir.path());
        b.setOutputs({path("out.kvo")});
        b.setCommand(c.command);
        b.execute();
        EXPECT_TRUE(builds->failed) << c.command.join(' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(path("out.kvo"))) << c.command.join(' ').toStdString();
        EXPECT_EQ(text(), c.line.isEmpty() ? QString() : c.line + "\n");
    }
}

TEST_F(ConsoleBuilder, OnlyTheLastOutputsCount)
{
    put("first.kvo", "keep");
    put("second.kvo", "partial");
    TeskBuildBuilder b(false, false, out);
    b.setWorkingDirectory(dir.path());
    b.setOutputs({path("first.kvo")});
    b.setOutputs({path("second.kvo")});
    b.setCommand({"/bin/sh", "-c", "exit 1"});
    b.execute();
    EXPECT_TRUE(builds->failed);
    EXPECT_TRUE(QFileInfo::exists(path("first.kvo")));
    EXPECT_FALSE(QFileInfo::exists(path("second.kvo")));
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

}  // namespace
