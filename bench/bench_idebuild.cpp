// The IDE's builder and build log: a stand-in tool printing 100,000 lines (one in ten a diagnostic)
// into a shown log, timed from the start of the step to the last line in the log, with the longest
// time the GUI went without processing events meanwhile; and an up-to-date build of the example
// solution through the IDE's builder and through Build Solution of the main window, each side by
// side with teskbuild's (a new process each round).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/bench_child.h"
#include "bench/bench_scratch.h"
#include "bench/bench_timing.h"
#include "buildsystem/msp430buildsystem.h"
#include "core/settings/environment_settings.h"
#include "ide/app/testsupport/appfixture.h"
#include "core/qt/fileutil.h"
#include "core/qt/macroexpander.h"
#include "ide/buildui/buildlog.h"
#include "ide/buildui/varnelwindowbuilder.h"
#include "project/standardprojectsystem.h"
#include "testsupport/guiapp.h"
#include "testsupport/xmlfixture.h"

namespace {

constexpr int kLines = 100000;

void toolOutputIntoTheLog(const QString& dir)
{
    QByteArray text;
    for (int i = 0; i < kLines; ++i)
        text += i % 10 == 0 ? "src/file" + QByteArray::number(i % 97) + ".s43(" + QByteArray::number(i + 1) +
                                  "): error: operand out of range\n"
                            : "  line " + QByteArray::number(i) + " of what the tool prints\n";
    const QString file = dir + "/output.txt";
    if (writeWholeFile(file, text) != FileWrite::Written)
        return;

    std::vector<double> rounds, gaps;
    for (int round = 0; round < 3; ++round) {
        QWidget window;
        window.resize(800, 600);
        auto* log = new BuildLog(&window);
        log->setDiagnosticParser(new KVAXDiagnosticParser);
        log->resize(800, 600);
        window.show();
        QApplication::processEvents();
        log->beginGroup("Build", BuildLog::Bold | BuildLog::Timed);
        // How long the event loop went without a turn while the lines came in.
        QElapsedTimer sinceTick;
        qint64 longest = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceTick.restart());
        });
        tick.start(1);
        sinceTick.start();
        VarnelWindowBuilder builder(log, nullptr, &window);
        builder.setWorkingDirectory(dir);
        builder.setCommand({"/bin/cat", file});
        QElapsedTimer took;
        took.start();
        builder.execute();
        log->endGroup();
        QApplication::processEvents();
        rounds.push_back(double(took.elapsed()));
        tick.stop();
        gaps.push_back(double(longest));
        if (log->items().size() != std::size_t(kLines + 1))
            std::printf("  the log holds %zu items, not %d\n", log->items().size(), kLines + 1);
    }
    std::sort(rounds.begin(), rounds.end());
    std::sort(gaps.begin(), gaps.end());
    std::printf("tool of 100,000 lines (10%% diagnostics), the cat's own run included:\n");
    reportFigure("  in the shown log after the tool ends (median of 3)", rounds[1], "ms", 3000, true);
    reportFigure("  longest time without an event pass meanwhile (median)", gaps[1], "ms", 100, true);
}

// Nine rounds of one up-to-date build of ours and one of teskbuild's (a new process), the medians
// side by side and their ratio.
void sideBySide(const char* what, const char* figure, const std::vector<std::string>& teskbuild,
                const std::function<bool()>& upToDateBuild)
{
    std::vector<double> ours, theirs;
    for (int round = 0; round < 9; ++round) {
        QElapsedTimer took;
        took.start();
        const bool upToDate = upToDateBuild();
        ours.push_back(double(took.nsecsElapsed()) / 1e6);
        const ChildFigures t = runChild(teskbuild, true);
        if (!upToDate || !t.ok) {
            std::printf("%s: a build was not up to date (IDE %d, teskbuild %d)\n", what, upToDate, t.ok);
            return;
        }
        theirs.push_back(t.seconds * 1000);
    }
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    const double ratio = ours[ours.size() / 2] / theirs[theirs.size() / 2];
    std::printf("%s (median of 9): %.2f ms, teskbuild %.2f ms\n", what, ours[ours.size() / 2], theirs[theirs.size() / 2]);
    reportFigure(figure, ratio, "x", 1.2, true);
}

void upToDateExample(const QString& dir)
{
    const std::string bin = benchBinDirectory();
    const QString installation = QDir::cleanPath(QString::fromStdString(bin) + "/..");
    copyTree(QStringLiteral(KV_SOURCE_DIR) + "/examples/solution", dir + "/solution");
    const QString solution = dir + "/solution/counter.kvp";
    const std::vector<std::string> teskbuild = {bin + "/teskbuild", "-config", "Debug", solution.toStdString()};
    if (!runChild(teskbuild, true).ok) {
        std::printf("up-to-date example: teskbuild's first build failed\n");
        return;
    }

    guitest::SettingsFile settings;
    macroExpander.setMacro("VarnelDir", installation);
    MSP430ProjectSystem projects;
    ProjectSystem::setInstance(&projects);
    MSP430BuildSystem builds(QStringList{"hex", "srec"});
    projects.openSolution(solution);
    QWidget window;
    BuildLog log(&window);
    log.setDiagnosticParser(new KVAXDiagnosticParser);
    window.show();

    sideBySide("up-to-date build of the example through the IDE builder", "  IDE builder against teskbuild", teskbuild, [&] {
        log.clear();
        log.beginGroup("Build solution", BuildLog::Bold | BuildLog::Timed);
        VarnelWindowBuilder builder(&log, nullptr, &window);
        const int result = builds.build(projects.root(), "Debug", &builder, BuildSystem::BuildQuiet, false, false);
        log.endGroup();
        log.addSuccess(result == BuildSystem::BuildUpToDate ? "Build up to date" : "Build complete", 0x2100);
        return result == BuildSystem::BuildUpToDate;
    });
    ProjectSystem::setInstance(nullptr);
}

// The same up-to-date build as the user starts it: Build Solution of the IDE's main window, with
// its saving, log frame, outcome line and editor checks.
void upToDateFromTheMainWindow(const QString& dir)
{
    const std::string bin = benchBinDirectory();
    const QString installation = QDir::cleanPath(QString::fromStdString(bin) + "/..");
    copyTree(QStringLiteral(KV_SOURCE_DIR) + "/examples/solution", dir + "/window");
    const QString solution = dir + "/window/counter.kvp";
    const std::vector<std::string> teskbuild = {bin + "/teskbuild", "-config", "Debug", solution.toStdString()};
    apptest::IdeFixture ide([&](EnvironmentSettings* s) { s->buildToolChainRootDirectory()->setValueText(installation); });
    if (!ide.built || !ide.window()->loadSolution(solution) || !ide.window()->build(0)) {
        std::printf("up-to-date example from the main window: the first build failed\n");
        return;
    }
    sideBySide("up-to-date Build Solution of the main window", "  main window against teskbuild", teskbuild,
               [&] { return ide.window()->build(0); });
}

}  // namespace

int main()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QApplication> app(guitest::makeApplication("bench_idebuild"));
    PrivateDirectory& scratch = benchScratch("bench_idebuild");
    const QString dir = QFile::decodeName(scratch.path().c_str());
    qputenv("XDG_CONFIG_HOME", (dir + "/config").toUtf8());
    toolOutputIntoTheLog(dir);
    upToDateExample(dir);
    upToDateFromTheMainWindow(dir);
    return 0;
}
