// The IDE's builder on the example solution: the same outputs as teskbuild (and the same dump of the
// executable), up to date the second time, a source error located from the log, and with stand-in
// tools: Stop during a tool that sleeps, a tool that crashes, the order and shape of a tool's lines.
// By hand: lines in the log while the tool runs and the IDE answers keys, much on both streams,
// Stop of a tool that ignores it, and every kind of failure said alike by both builders.
#include "ide/buildui/build_limits.h"
#include "ide/buildui/buildlog.h"
#include "ide/buildui/varnelwindowbuilder.h"
#include "ide/projectui/testsupport/explorerfixture.h"

#include <QClipboard>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <signal.h>

#include <sstream>

#include "builder/teskbuildbuilder.h"
#include "core/base/childprocess.h"
#include "buildsystem/buildlimits.h"
#include "testsupport/xmlfixture.h"

namespace projectuitest {
namespace {

class LocatingHost : public BuildLogHost {
public:
    void locateOutputLogResult(const DiagnosticData& d) override { located << d; }
    void setBuildErrorCounts(int e, int w, int n) override { counts = {e, w, n}; }
    QList<DiagnosticData> located;
    QList<int> counts;
};

QString dumpOf(const QString& directory, const QString& file)
{
    const auto run = testsupport::runProgram(directory.toStdString(), (binaryDir() + "/bin/dumpa").toStdString(),
                                             {file.toStdString()});
    EXPECT_EQ(run.status, 0) << run.err;
    return QString::fromStdString(run.out);
}

class IdeBuild : public ExplorerFixture {
protected:
    void SetUp() override
    {
        ExplorerFixture::SetUp();
        makeExplorer();
        log = std::make_unique<BuildLog>();
        log->setDiagnosticParser(new KVAXDiagnosticParser);
        log->setHost(&host);
    }
    void TearDown() override
    {
        log.reset();
        ExplorerFixture::TearDown();
    }
    // A build of the solution as the main window's Build Solution frames it: a timed, bold group
    // and the outcome line. The build's result.
    int buildSolution(int flags = BuildSystem::BuildQuiet)
    {
        log->clear();
        log->beginGroup("Build solution", BuildLog::Timed | BuildLog::Bold);
        VarnelWindowBuilder builder(log.get(), explorer.get(), &world->main);
        const int result = builds->build(projects->root(), "Debug", &builder, flags, false, false);
        log->endGroup();
        EXPECT_TRUE(builder.groups().isEmpty());
        static const char* const outcomes[] = {"Build up to date", "Build complete", "Build failed", "Build terminated"};
        if (result >= 2)
            log->addError(outcomes[result], 0x2900);
        else
            log->addSuccess(outcomes[result], 0x2100);
        return result;
    }
    BuildLogItem* topGroup() const { return static_cast<BuildLogItem*>(log->listView()->topLevelItem(0)); }
    QString outcome() const
    {
        QTreeWidget* view = log->listView();
        return view->topLevelItem(view->topLevelItemCount() - 1)->text(0);
    }

    LocatingHost host;
    std::unique_ptr<BuildLog> log;
};

TEST_F(IdeBuild, BuildsWhatTeskbuildBuildsAndIsUpToDateTheSecondTime)
{
    ASSERT_TRUE(explorer->loadSolution(copyExample()));
    EXPECT_EQ(buildSolution(), BuildSystem::BuildDone);
    EXPECT_EQ(outcome(), "Build complete");
    const QString top = topGroup()->text(0);
    EXPECT_TRUE(top.startsWith("Build solution \u2014 ")) << top.toStdString();
    EXPECT_TRUE(top.endsWith(" ms") || top.endsWith(" seconds")) << top.toStdString();
    EXPECT_EQ(topGroup()->errorCount(), 0);
    ASSERT_EQ(topGroup()->childCount(), 2);
    EXPECT_EQ(topGroup()->child(0)->text(0), "Building \u201cMathLib\u201d in configuration \u201cDebug\u201d");
    EXPECT_TRUE(static_cast<BuildLogItem*>(topGroup()->child(0))->isBold());
    EXPECT_FALSE(topGroup()->child(0)->isExpanded());
    EXPECT_EQ(topGroup()->child(0)->child(0)->text(0), "Assembling triple.s43");
    // The explorer lists what each step made.
    EXPECT_TRUE(dumpTree(explorer->listView()).contains("Counter.kvx")) << dumpTree(explorer->listView()).toStdString();

    QTemporaryDir other;
    copyTree(sourceDir() + "/examples/solution", other.path());
    const auto run = testsupport::runProgram(other.path().toStdString(), (binaryDir() + "/bin/teskbuild").toStdString(),
                                             {"-config", "Debug", "counter.kvp"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(filesBelow(work()), filesBelow(other.path()));
    EXPECT_EQ(dumpOf(work() + "/counter", "Debug/Counter.kvx"), dumpOf(other.path() + "/counter", "Debug/Counter.kvx"));

    EXPECT_EQ(buildSolution(), BuildSystem::BuildUpToDate);
    EXPECT_EQ(outcome(), "Build up to date");
}

TEST_F(IdeBuild, ASourceErrorFailsTheBuildAndLeadsToItsLine)
{
    ASSERT_TRUE(explorer->loadSolution(copyExample()));
    const QString main = work() + "/counter/main.s43";
    QByteArray text = readFile(main);
    // An unknown mnemonic in the line after "DEC R5".
    const qsizetype at = text.indexOf("        DEC     R5\n");
    ASSERT_GT(at, 0);
    const int line = int(text.left(at).count('\n')) + 2;
    text.insert(at + qsizetype(strlen("        DEC     R5\n")), "        FROB    R5\n");
    writeFile(main, text);
    EXPECT_EQ(buildSolution(), BuildSystem::BuildFailed);
    EXPECT_EQ(outcome(), "Build failed");
    log->copyAll();
    EXPECT_EQ(topGroup()->errorCount(), 1) << QApplication::clipboard()->text().toStdString();
    EXPECT_EQ(host.counts, (QList<int>{1, 0, 0}));
    EXPECT_FALSE(QFileInfo::exists(work() + "/counter/Debug/main.kvo"));
    EXPECT_FALSE(QFileInfo::exists(work() + "/counter/Debug/Counter.kvx"));
    log->locateNext();
    ASSERT_EQ(host.located.size(), 1);
    // Where the assembler ran, not where the IDE runs.
    EXPECT_EQ(host.located[0].path.nativePath(), work() + "/counter/main.s43");
    EXPECT_EQ(host.located[0].line, line);
    EXPECT_EQ(host.located[0].kind, DiagnosticData::Error);
}

// One step's commands by hand: what fails loses only what it wrote itself.
TEST_F(IdeBuild, AFailingCommandRemovesOnlyWhatItWrote)
{
    const QString d = dir.path();
    writeFile(d + "/kept.txt", "old\n");
    settings->buildShowCommandLines()->setValue(true);
    VarnelWindowBuilder builder(log.get(), nullptr, &world->main);
    log->beginGroup("step", 0);
    builder.reset();
    builder.setWorkingDirectory(d);
    builder.setOutputs({d + "/first.txt"});
    builder.setCommand({"/bin/sh", "-c", "echo one > first.txt"});
    builder.execute();
    EXPECT_FALSE(builds->failed);
    // Two lists before one command: the second counts.
    builder.setOutputs({d + "/first.txt"});
    builder.setOutputs({d + "/second.txt", d + "/kept.txt", d + "/sub dir/none.txt"});
    EXPECT_TRUE(QFileInfo(d + "/sub dir").isDir());  // each output's directory is made
    builder.setCommand({"/bin/sh", "-c", "echo partial > second.txt; exit 3"});
    builder.execute();
    EXPECT_TRUE(builds->failed);
    EXPECT_TRUE(QFileInfo::exists(d + "/first.txt"));
    EXPECT_FALSE(QFileInfo::exists(d + "/second.txt"));
    EXPECT_EQ(readFile(d + "/kept.txt"), "old\n");  // not written by the command
    builds->failed = false;
    builder.setCommand({d + "/no such tool", "x"});
    builder.execute();
    EXPECT_TRUE(builds->failed);
    log->endGroup();
    QStringList lines;
    for (int i = 0; i < topGroup()->childCount(); ++i)
        lines << topGroup()->child(i)->text(0);
    // Echoed as given, without quotes.
    EXPECT_EQ(lines, (QStringList{"/bin/sh -c echo one > first.txt", "/bin/sh -c echo partial > second.txt; exit 3",
                                  d + "/no such tool x", "Can't start process " + d + "/no such tool"}));
    EXPECT_EQ(topGroup()->errorCount(), 1);
}

// Commands run by hand in one open group of the log, with an eye on the GUI meanwhile.
class ToolStep : public IdeBuild {
protected:
    void SetUp() override
    {
        IdeBuild::SetUp();
        world->main.show();
        log->beginGroup("step", 0);
    }
    QStringList lines() const
    {
        QStringList out;
        for (int i = 0; i < topGroup()->childCount(); ++i)
            out << topGroup()->child(i)->text(0);
        return out;
    }
    // Runs the command; `tick` is called every 5 ms meanwhile. The longest the event loop went
    // without a turn, in milliseconds.
    qint64 run(const QStringList& command, const std::function<void()>& tick = {})
    {
        VarnelWindowBuilder builder(log.get(), nullptr, &world->main);
        builder.reset();
        builder.setWorkingDirectory(dir.path());
        builder.setOutputs({dir.path() + "/out.kvo"});
        builder.setCommand(command);
        QElapsedTimer since;
        qint64 longest = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            longest = std::max(longest, since.restart());
            if (tick)
                tick();
        });
        // A tool that hangs is killed, and the test fails on what it finds.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            VarnelWindowBuilder::cancelBuild();
            if (ChildProcess* tool = VarnelWindowBuilder::currentProcess())
                tool->signal(SIGKILL);
        });
        guard.start(60000);
        timer.start(5);
        since.start();
        builder.execute();
        return std::max(longest, since.elapsed());
    }
};

// Each line is in the log while the tool still runs, and the IDE takes keys meanwhile: the tool goes
// on only once the test has seen its first line and typed.
TEST_F(ToolStep, LinesReachTheLogWhileTheToolRunsAndTheIdeTakesKeys)
{
    QLineEdit edit(&world->main);
    edit.show();
    const QString go = dir.path() + "/go";
    bool typed = false;
    run({"/bin/sh", "-c", "echo first; i=0; while [ ! -e go ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done; "
                          "[ -e go ] && echo second"},
        [&] {
            if (typed || !lines().contains("first"))
                return;
            QTest::keyClicks(&edit, "abc");
            typed = edit.text() == "abc";
            writeFile(go, "");
        });
    EXPECT_TRUE(typed);
    EXPECT_EQ(lines(), (QStringList{"first", "second"}));
    EXPECT_FALSE(builds->failed);
}

// A tool that writes megabytes to both streams at once neither stops on a full pipe nor loses or
// reorders a line of either, and the GUI has its turns meanwhile.
TEST_F(ToolStep, MuchOnBothStreamsComesWholeWhileTheGuiGoesOn)
{
    constexpr int kEach = 30000;  // lines of 95 bytes: over the bytes a stream may hold waiting
    const QString count = QString::number(kEach);
    const qint64 gap = run({"/bin/sh", "-c",
                            "seq -f 'err %090.0f' 1 " + count + " >&2 & seq -f 'out %090.0f' 1 " + count + "; wait"});
    EXPECT_FALSE(builds->failed);
    QStringList errors, output;
    for (const QString& line : lines())
        (line.startsWith("err ") ? errors : output) << line;
    ASSERT_EQ(errors.size(), kEach);
    ASSERT_EQ(output.size(), kEach);
    for (int i = 0; i < kEach; ++i) {
        ASSERT_EQ(errors[i].mid(4).toInt(), i + 1) << i;
        ASSERT_EQ(output[i].mid(4).toInt(), i + 1) << i;
    }
    EXPECT_LT(gap, 1500);
}

// Stop during a step: the tool ignores the request and keeps writing; its lines stop at once, the
// GUI goes on through the grace time, and then the tool and what it started are killed. The step
// has failed, the build stops, and what the tool wrote is gone.
TEST_F(ToolStep, StopEndsAToolThatIgnoresItAfterTheGraceTime)
{
    const QString started = dir.path() + "/started";
    QElapsedTimer sinceStop;
    qsizetype linesAtStop = -1;
    const qint64 gap =
        run({"/bin/sh", "-c",
             "trap '' TERM; echo partial > out.kvo; (trap '' TERM; exec sleep 60) & echo $! > started; "
             "while :; do echo tick; sleep 0.02; done"},
            [&] {
                if (sinceStop.isValid() || readFile(started).isEmpty() || lines().size() < 3)
                    return;
                VarnelWindowBuilder::cancelBuild();
                linesAtStop = lines().size();
                sinceStop.start();
                EXPECT_NE(VarnelWindowBuilder::currentProcess(), nullptr);
            });
    ASSERT_TRUE(sinceStop.isValid());
    EXPECT_GE(sinceStop.elapsed(), kToolStopGraceMilliseconds - 500);
    EXPECT_LT(sinceStop.elapsed(), kToolStopGraceMilliseconds + 4000);
    EXPECT_LT(gap, 1000);
    EXPECT_EQ(lines().size(), linesAtStop);
    EXPECT_TRUE(builds->failed);
    EXPECT_TRUE(builds->stopRequested);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/out.kvo"));
    EXPECT_EQ(VarnelWindowBuilder::currentProcess(), nullptr);
    const pid_t grandchild = pid_t(readFile(started).trimmed().toInt());
    ASSERT_GT(grandchild, 0);
    QElapsedTimer waited;
    waited.start();
    while (::kill(grandchild, 0) == 0 && waited.elapsed() < 5000)
        QTest::qWait(20);
    EXPECT_NE(::kill(grandchild, 0), 0) << "what the tool started runs on";
}

// Both builders carry a command out by the one rule: each kind of failure fails the build, removes
// what the command wrote, and is said in each builder's own words.
TEST_F(ToolStep, BothBuildersFailAlikeAndSayItInTheirOwnWords)
{
    const QString d = dir.path();
    writeFile(d + "/plain.txt", "not a program\n");
    QDir().mkpath(d + "/folder");
    struct Case {
        QStringList command;
        QString directory;  // empty: the test's
        bool fails;
        bool wrote;
        QString ide;      // the IDE's error line, if any
        QString console;  // teskbuild's line, if any
    };
    const Case cases[] = {
        {{"/bin/sh", "-c", "echo whole > out.kvo"}, "", false, true, "", ""},
        {{"/bin/sh", "-c", "echo partial > out.kvo; exit 3"}, "", true, true, "", ""},
        {{"/bin/sh", "-c", "echo partial > out.kvo; exit 137"}, "", true, true, "", ""},
        {{"/bin/sh", "-c", "echo partial > out.kvo; kill -KILL $$"}, "", true, true,
         "/bin/sh was ended by signal 9", ""},
        {{"/bin/sh", "-c", "echo partial > out.kvo; kill -SEGV $$"}, "", true, true,
         "/bin/sh was ended by signal 11", ""},
        {{d + "/no such tool", "x"}, "", true, false, "Can't start process " + d + "/no such tool",
         "can't execute command \"" + d + "/no such tool\""},
        {{d + "/plain.txt"}, "", true, false, "Can't start process " + d + "/plain.txt",
         "can't execute command \"" + d + "/plain.txt\""},
        {{d + "/folder"}, "", true, false, "Can't start process " + d + "/folder",
         "can't execute command \"" + d + "/folder\""},
        {{"/bin/sh", "-c", "true"}, d + "/no such folder", true, false, "Can't start process /bin/sh",
         "can't execute command \"/bin/sh\""},
        {{"cp", "missing.txt", "out.kvo"}, "", true, false, "cp failed", "cp failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.join(' ').toStdString());
        for (const bool console : {false, true}) {
            SCOPED_TRACE(console ? "teskbuild" : "IDE");
            writeFile(d + "/out.kvo", "old");
            builds->failed = false;
            log->clear();
            log->beginGroup("step", 0);
            std::ostringstream printed;
            TeskBuildBuilder teskbuild(false, false, printed);
            VarnelWindowBuilder ide(log.get(), nullptr, &world->main);
            Builder& builder = console ? static_cast<Builder&>(teskbuild) : ide;
            builder.reset();
            builder.setWorkingDirectory(c.directory.isEmpty() ? d : c.directory);
            builder.setOutputs({d + "/out.kvo"});
            builder.setCommand(c.command);
            builder.execute();
            log->endGroup();
            EXPECT_EQ(builds->failed, c.fails);
            if (c.wrote)
                EXPECT_EQ(QFileInfo::exists(d + "/out.kvo"), !c.fails);
            else
                EXPECT_EQ(readFile(d + "/out.kvo"), "old");
            const QString said = console ? c.console : c.ide;
            if (console)
                EXPECT_EQ(QString::fromStdString(printed.str()), said.isEmpty() ? QString() : said + "\n");
            else
                EXPECT_EQ(lines(), said.isEmpty() ? QStringList() : QStringList{said});
        }
    }
}

// Tools that stand in for the assembler: what they do is chosen by KV_STANDIN.
class StandInBuild : public IdeBuild {
protected:
    void SetUp() override
    {
        writeStandInAssembler(tools.path() + "/bin");
        IdeBuild::SetUp();
    }
    void TearDown() override
    {
        IdeBuild::TearDown();
        qunsetenv("KV_STANDIN");
    }
    QString varnelDir() const override { return tools.path(); }
    // The lines of the first step's group (MathLib's triple.s43).
    QStringList stepLines() const
    {
        QStringList out;
        QTreeWidgetItem* step = topGroup()->child(0)->child(0);
        for (int i = 0; i < step->childCount(); ++i)
            out << step->child(i)->text(0);
        return out;
    }
    QString object() const { return work() + "/mathlib/Debug/triple.kvo"; }

    QTemporaryDir tools;
};

TEST_F(StandInBuild, StopEndsTheToolAndRemovesWhatItWrote)
{
    ASSERT_TRUE(explorer->loadSolution(copyExample()));
    qputenv("KV_STANDIN", "sleep");
    QTimer::singleShot(400, [] { VarnelWindowBuilder::cancelBuild(); });
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(buildSolution(), BuildSystem::BuildStopped);
    EXPECT_LT(took.elapsed(), kToolStopGraceMilliseconds);
    EXPECT_EQ(outcome(), "Build terminated");
    EXPECT_FALSE(QFileInfo::exists(object()));
    EXPECT_EQ(VarnelWindowBuilder::currentProcess(), nullptr);
    // Nothing after the stopped step ran.
    EXPECT_EQ(topGroup()->child(0)->childCount(), 1);
}

TEST_F(StandInBuild, ACrashedToolFailsAndLeavesNoPartialObject)
{
    ASSERT_TRUE(explorer->loadSolution(copyExample()));
    qputenv("KV_STANDIN", "crash");
    EXPECT_EQ(buildSolution(), BuildSystem::BuildFailed);
    EXPECT_FALSE(QFileInfo::exists(object()));
    EXPECT_TRUE(stepLines().last().endsWith("azmo was ended by signal 11")) << stepLines().join("|").toStdString();
    // The next build does not take a partial object for up to date: it runs the tool again.
    EXPECT_EQ(buildSolution(), BuildSystem::BuildFailed);
    EXPECT_EQ(outcome(), "Build failed");
}

TEST_F(StandInBuild, ToolLinesComeErrorsFirstWithoutCarriageReturnsAndCutAt64KiB)
{
    ASSERT_TRUE(explorer->loadSolution(copyExample()));
    qputenv("KV_STANDIN", "lines");
    settings->buildShowCommandLines()->setValue(true);
    buildSolution();
    QStringList lines = stepLines();
    ASSERT_GE(lines.size(), 1);
    // The command line echoed without quotes first.
    EXPECT_TRUE(lines.takeFirst().endsWith("triple.s43 -o Debug/triple.kvo -D__ORVANTA_MSP430"));
    // Each stream's lines in their order (how the two interleave depends on when they arrive); what
    // is cut at 64 KiB goes on as a line of its own, and the last line without an end is kept.
    // A line the parser takes names its file and line.
    const QStringList errors = {"err one", "x.s43, line 2: e", "err three", "no end"};
    const QStringList output = {"out one", "out two", QString(kMaxToolLineBytes, u'y'),
                                QString(70000 - kMaxToolLineBytes, u'y')};
    QStringList fromErrors, fromOutput;
    for (const QString& line : lines)
        (errors.contains(line) ? fromErrors : fromOutput) << line;
    EXPECT_EQ(fromErrors, errors);
    EXPECT_EQ(fromOutput, output);
    EXPECT_EQ(lines.first(), "err one");
    EXPECT_TRUE(QFileInfo::exists(object()));
}

TEST_F(StandInBuild, ToolsInheritTheEnvironmentWithNothingOnStandardInput)
{
    ASSERT_TRUE(explorer->loadSolution(copyExample()));
    qputenv("KV_STANDIN", "env");
    qputenv("KV_MARK", "inherited value");
    buildSolution();
    qunsetenv("KV_MARK");
    EXPECT_TRUE(readFile(object()).contains("KV_MARK=inherited value\n"));
}

}  // namespace
}  // namespace projectuitest
