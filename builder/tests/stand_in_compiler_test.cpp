// teskbuild with a C compiler that is not part of this suite: a stand-in (which hands its sources to
// the assembler) found below the tool root of the environment options. A compiler that is killed
// half way fails the build and leaves no object behind.
#include "builder/tests/teskbuildtest.h"

#include "buildsystem/buildlimits.h"
#include "core/base/identity.h"

#include <QElapsedTimer>
#include <QThread>

#include <csignal>

namespace {

const char* const kStandIn = R"x(#!/bin/sh
# Stand-in for cmira: the test's C sources are assembly, handed to azmo without the compiler's options.
src=""; out=""
while [ $# -gt 0 ]; do
  case "$1" in
    -o) out="$2"; shift 2; continue ;;
    -O*|-ansi|-msd|-mmpy*|-mcpux|-D*|-I*|-J*|-g|-V|-w|-we) ;;
    *) src="$1" ;;
  esac
  shift
done
if grep -q CRASH "$src"; then
  echo "half an object" > "$out"
  kill -9 $$
fi
exec "$(dirname "$0")/azmo" "$src" -o "$out"
)x";

class StandInCompiler : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString root = dir.path() + "/tools";
        QDir().mkpath(root + "/bin");
        QFile script(root + "/bin/cmira");
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(kStandIn);
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        for (const char* tool : {"azmo", "lenko"})
            ASSERT_TRUE(QFile::link(binaryDir() + "/bin/" + tool, root + "/bin/" + tool));
        // The tool root is an environment option, kept in the user's settings.
        const QString ini = dir.path() + "/config/" + QString::fromUtf8(companyName()) + "/" +
                            QString::fromUtf8(productName()) + ".ini";
        QDir().mkpath(QFileInfo(ini).absolutePath());
        EnvironmentSettings settings(ini);
        settings.defineOptions(binaryDir());
        settings.buildToolChainRootDirectory()->setValueText(root);

        put("p/main.s43",
            " .text\n .PUBLIC start, done\n .EXTERN twice\nstart: MOV #0x400, SP\n MOV #21, R12\n"
            " CALL #twice\ndone: JMP done\n .vectors\n .KEEP\n .ORG 0x1E\n .DW start\n");
        put("p/util.c", " .text\n .PUBLIC twice\ntwice: ADD R12, R12\n RET\n");
        // The project places its sections itself, in place of the installation's memory map.
        put("s.kvp", R"x(<!DOCTYPE Kelvane_Project_File>
<solution Name="S" version="1">
  <configuration Name="Debug"/>
  <project Name="P">
    <configuration Name="Common" project_directory="p" linker_memory_map_file="" linker_section_placement_file="" linker_additional_options="-TCODE,CONST=4000-FFDF;-TINTVEC=FFE0;-TIDATA0,UDATA0=0200"/>
    <file Name="main.s43" file_name="main.s43"/>
    <file Name="util.c" file_name="util.c"/>
  </project>
</solution>
)x");
    }
    void put(const QString& name, const QByteArray& text)
    {
        const QString p = dir.path() + "/" + name;
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // The assembler below the tool root becomes the script.
    void replaceAssembler(const QByteArray& text)
    {
        QFile script(dir.path() + "/tools/bin/azmo");
        ASSERT_TRUE(script.remove());
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(text);
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Starts teskbuild on the solution (its tools see MARKS) and waits until the assembler has said
    // it started.
    void startUntilTheToolRuns(QProcess& p)
    {
        QFile::remove(dir.path() + "/started");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
        env.insert("MARKS", dir.path());
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(teskbuildPath(), {"-config", "Debug", "s.kvp"});
        ASSERT_TRUE(p.waitForStarted());
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(dir.path() + "/started") && waited.elapsed() < 20000)
            QThread::msleep(10);
        ASSERT_TRUE(QFileInfo::exists(dir.path() + "/started"));
    }
    TeskRun build(QStringList arguments)
    {
        return teskbuild(dir.path(), dir.path() + "/config",
                         arguments << "-config"
                                   << "Debug"
                                   << "s.kvp");
    }
    QTemporaryDir dir;
};

TEST_F(StandInCompiler, BuildsWithItAndFailsWhenItIsKilled)
{
    TeskRun r = build({"-echo"});
    ASSERT_EQ(r.status, 0) << show(r);
    EXPECT_TRUE(r.out.contains("    Compiling util.c\n    " + dir.path() + "/tools/bin/cmira -D__ORVANTA -D__TARGET_PROCESSOR=MSP430F449 -g -O-9 -Orl"))
        << show(r);
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/p/Debug/P.kvx"));

    put("p/util.c", " .text\n .PUBLIC twice\n; CRASH here\ntwice: ADD R12, R12\n RET\n");
    r = build({});
    EXPECT_EQ(r.status, 1) << show(r);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/p/Debug/util.kvo")) << "the killed compiler's half object stays";
    EXPECT_FALSE(r.out.contains("Linking")) << show(r);
    // The next build tries again: nothing was taken for built.
    r = build({"-verbose"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.contains("Debug/util.kvo does not exist.")) << show(r);
}

// SIGTERM or SIGINT to teskbuild alone (not to its process group, as a terminal would send it) while
// a tool runs: the tool and what it started stop too, nothing writes the object afterwards, and
// teskbuild ends by the signal. A tool that ignores the signal is killed after the grace time.
TEST_F(StandInCompiler, AStopSignalStopsTheRunningToolAndEndsByIt)
{
    replaceAssembler(R"x(#!/bin/sh
# A slow assembler: says it started, then writes its object after a while.
out=""
while [ $# -gt 0 ]; do [ "$1" = "-o" ] && out="$2"; shift; done
[ -f "$MARKS/stubborn" ] && trap '' TERM INT HUP
echo $$ > "$MARKS/started"
sleep 2
[ -f "$MARKS/stubborn" ] && sleep 20
echo object > "$out"
echo done > "$MARKS/finished"
)x");
    for (const int signal : {SIGTERM, SIGINT, 0}) {
        SCOPED_TRACE(signal);
        const bool stubborn = signal == 0;
        if (stubborn)
            put("stubborn", "");
        QProcess p;
        ASSERT_NO_FATAL_FAILURE(startUntilTheToolRuns(p));
        QElapsedTimer stopping;
        stopping.start();
        ASSERT_EQ(::kill(pid_t(p.processId()), stubborn ? SIGTERM : signal), 0);
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_LT(stopping.elapsed(), kToolStopGraceMilliseconds + 4000);
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(p.exitCode(), stubborn ? SIGTERM : signal);
        // Longer than the tool would have taken: it is gone, and wrote nothing.
        QThread::msleep(2500);
        EXPECT_FALSE(QFileInfo::exists(dir.path() + "/finished"));
        EXPECT_FALSE(QFileInfo::exists(dir.path() + "/p/Debug/main.kvo"));
        const pid_t tool = pid_t(readFile(dir.path() + "/started").trimmed().toInt());
        EXPECT_TRUE(tool > 0 && ::kill(tool, 0) != 0) << "the tool still runs";
    }
}

// Started with the stop signals blocked (as some supervisors start their jobs), teskbuild still
// takes a stop while a tool runs but cannot end by the signal: it stops the build and fails with 1,
// never reporting the stopped build as built.
TEST_F(StandInCompiler, AStoppedBuildThatCannotEndByTheSignalFails)
{
    ASSERT_NO_FATAL_FAILURE(replaceAssembler("#!/bin/sh\necho $$ > \"$MARKS/started\"\nsleep 5\necho done > \"$MARKS/finished\"\n"));
    QProcess p;
    p.setChildProcessModifier([] {
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGTERM);
        ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
    });
    ASSERT_NO_FATAL_FAILURE(startUntilTheToolRuns(p));
    ASSERT_EQ(::kill(pid_t(p.processId()), SIGTERM), 0);
    ASSERT_TRUE(p.waitForFinished(20000));
    const QByteArray out = p.readAllStandardOutput();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1) << out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/finished")) << "the tool was stopped";
    EXPECT_FALSE(out.contains("Linking")) << out.toStdString();
}

}  // namespace
