// The product window offscreen on the example solution as the tool chain builds it, the simulator
// connected in the Targets window: F5 timed from the key to the breakpoint marker in the editor,
// once with a download on every start and once with load avoidance (the later starts download
// nothing); and a 60 KB download of the connected target (the simulator, and the USB adapter of
// type 1 over its loopback stand-in) with its progress signal connected to the main window's
// displayProgress and without, side by side.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QWizard>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/bench_scratch.h"
#include "bench/bench_timing.h"
#include "core/base/hexception.h"
#include "core/settings/environment_settings.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/debugui/breakpointwindow.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/kelvane/msp430kelvanewindow.h"
#include "ide/kelvane/testsupport/roadprogram.h"
#include "ide/projectui/newdomprojecttemplate.h"
#include "ide/projectui/newprojectdialog.h"
#include "ide/projectui/projectwindow.h"
#include "ide/kelvane/testsupport/simulatorconnection.h"
#include "objformat/loadfile/loadfile.h"
#include "targets/lintrel/lintreltarget.h"
#include "targets/standins/standinhardware.h"
#include "testsupport/guiapp.h"

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Turns the event loop until the condition holds; false after ten seconds.
template <class Condition>
bool spinUntil(Condition condition)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// One F5 from the editor to the marker on the breakpoint's line, in ms; negative when it never came.
// `started` gets the time until the key's command returned (the program running).
double f5ToMarker(MSP430KelvaneWindow* window, CodeEdit* editor, int breakLine, std::vector<double>* started)
{
    window->activateEditor(editor);
    editor->setFocus();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return -1;
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QElapsedTimer took;
    took.start();
    QTest::keyClick(focus, Qt::Key_F5);
    // The key's command returns once the program runs; the stop comes with a poll of the debugger.
    if (started)
        started->push_back(double(took.nsecsElapsed()) / 1e6);
    const bool stopped =
        spinUntil([&] { return window->debugState() == 3 && editor->highlightedLine() == breakLine - 1; });
    const double ms = double(took.nsecsElapsed()) / 1e6;
    window->debugStopClicked();
    return stopped ? ms : -1;
}

// The median of nine F5s to the marker after a first that warms up; negative when one failed.
double medianF5(MSP430KelvaneWindow* window, CodeEdit* editor, int breakLine, std::vector<double>* started)
{
    if (f5ToMarker(window, editor, breakLine, nullptr) < 0)
        return -1;
    std::vector<double> rounds;
    for (int round = 0; round < 9; ++round) {
        const double ms = f5ToMarker(window, editor, breakLine, started);
        if (ms < 0)
            return -1;
        rounds.push_back(ms);
    }
    return median(rounds);
}

// The first hour's road: a project made from the installation's "Executable" template by the New
// Project dialog, its main.s43 calling the file added to it, the simulator connected, a breakpoint
// on the added file's ADD.
class RoadBench {
public:
    explicit RoadBench(const QString& dir) : dir(dir) {}
    ~RoadBench()
    {
        NewDomProjectTemplate::setWizardRunner({});
        NewProjectDialog::setTargetsDirectory(QString());
    }

    bool setUp()
    {
        QDir().mkpath(dir);
        ide = std::make_unique<apptest::IdeFixture>(
            [](EnvironmentSettings* s) {
                s->buildToolChainRootDirectory()->setValueText(QStringLiteral(KV_BINARY_DIR));
                s->textEditorConfirmModifiedFileReload()->setValueText(QStringLiteral("No"));
            },
            QStringList{}, [this] { return window = new MSP430KelvaneWindow; });
        if (!ide->built)
            return fail("the IDE was not built");
        NewProjectDialog::setTargetsDirectory(ide->installation.targets());
        NewDomProjectTemplate::setWizardRunner([](QWizard&) { return int(QDialog::Accepted); });
        {
            NewProjectDialog dialog(window, nullptr);
            dialog.setCurrentPage(QStringLiteral("(Other Projects)"), QStringLiteral("Executable"));
            for (const auto& [edit, text] : {std::pair{dialog.nameEdit(), QStringLiteral("Road")}, std::pair{dialog.locationEdit(), dir}}) {
                edit->selectAll();
                QTest::keyClicks(edit, text);
            }
            dialog.accept();
        }
        const QString main = dir + "/main.s43";
        const QString sum8 = dir + "/sum8.s43";
        if (!QFileInfo::exists(main))
            return fail("the template made no main.s43");
        apptest::writeFile(main, kelvanetest::mainWithCall(QString::fromUtf8(apptest::readFile(main))).toUtf8());
        apptest::writeFile(sum8, kelvanetest::sum8Lines(false).join(QLatin1Char('\n')).toUtf8() + '\n');
        ProjectWindow* explorer = window->projectWindow();
        if (!explorer->addFileItem(explorer->activeProjectItem(), sum8))
            return fail("sum8.s43 was not added");
        if (!kelvanetest::connectSimulator(QStringLiteral(KV_BINARY_DIR)))
            return fail("the simulator did not connect");
        if (!window->build(7))
            return fail("the road's project did not build");
        editor = dynamic_cast<CodeEdit*>(window->openFile(Path(sum8)));
        if (!editor)
            return fail("sum8.s43 did not open");
        BreakpointWindow::instance()->toggleBreakpoint(Path(sum8), kelvanetest::kSum8AddLine, 0);
        return true;
    }
    void f5()
    {
        std::vector<double> started;
        const double ms = medianF5(window, editor, kelvanetest::kSum8AddLine, &started);
        if (ms < 0) {
            std::printf("the road: a start never reached the breakpoint in sum8.s43\n");
            return;
        }
        reportFigure("F5 to the stop in the road's new file (median of 9)", ms, "ms", 100, true);
    }

private:
    bool fail(const char* what)
    {
        std::printf("the road: %s\n", what);
        return false;
    }
    QString dir;
    std::unique_ptr<apptest::IdeFixture> ide;
    MSP430KelvaneWindow* window = nullptr;
    CodeEdit* editor = nullptr;
};

class Bench {
public:
    explicit Bench(const QString& dir) : dir(dir) {}

    bool setUp()
    {
        std::string failure;
        ide = apptest::ideOnBuiltExample(dir + "/solution", [this] { return window = new MSP430KelvaneWindow; }, &failure);
        if (!ide) {
            std::printf("the IDE on the built example failed: %s\n", failure.c_str());
            return false;
        }
        sim = kelvanetest::connectSimulator(QStringLiteral(KV_BINARY_DIR));
        if (!sim) {
            std::printf("the simulator did not connect\n");
            return false;
        }
        QObject::connect(sim, &TargetInterface::beginGroup, window, [this](const QString& title, int) {
            downloads += title.startsWith(QLatin1String("Downloading "));
        });
        const QString main = dir + "/solution/counter/main.s43";
        editor = dynamic_cast<CodeEdit*>(window->openFile(Path(main)));
        const QList<QByteArray> lines = apptest::readFile(main).split('\n');
        for (int i = 0; i < lines.size() && !breakLine; ++i)
            if (lines[i].contains("ADD     R12, &TOTAL"))
                breakLine = i + 1;
        if (!editor || !breakLine) {
            std::printf("the example's main.s43 did not open, or its ADD line is gone\n");
            return false;
        }
        BreakpointWindow::instance()->toggleBreakpoint(Path(main), breakLine, 0);
        return true;
    }

    void f5(bool avoidance, const char* figure, double target)
    {
        EnvironmentSettings::instance()->option(OptionId::targetEnableLoadAvoidance)->setValueText(
            avoidance ? QStringLiteral("Yes") : QStringLiteral("No"));
        // The first start of each case downloads (and warms what a first start builds).
        if (f5ToMarker(window, editor, breakLine, nullptr) < 0) {
            std::printf("%s: the first start never reached the breakpoint\n", figure);
            return;
        }
        downloads = 0;
        started.clear();
        std::vector<double> rounds;
        for (int round = 0; round < 9; ++round) {
            const double ms = f5ToMarker(window, editor, breakLine, &started);
            if (ms < 0) {
                std::printf("%s: a start never reached the breakpoint\n", figure);
                return;
            }
            rounds.push_back(ms);
        }
        std::printf("F5 to the breakpoint marker, load avoidance %s: %d of 9 starts downloaded\n",
                    avoidance ? "on" : "off", downloads);
        if (avoidance && downloads)
            std::printf("  (the window downloads although load avoidance is on: the figure is of a download)\n");
        std::printf("  the start's own work until the program runs (median): %.3f ms\n", median(started));
        reportFigure(figure, median(rounds), "ms", target, true);
    }

    // Rounds of the same 60 KB download (0x1000-0xFFFF) by the connected target, with and without
    // its progress signal reaching the window, alternating.
    // A download that takes no time to speak of (the simulator's) is held to the milliseconds that
    // progress adds, a real one to its share.
    void progressCost(TargetInterface* target, const char* name, int rounds, double addedMsTarget = 0)
    {
        constexpr uint32_t kStart = 0x1000, kBytes = 0x10000 - kStart;
        const std::string image = (dir + "/image.bin").toStdString();
        writeBenchImage(image, kBytes);
        BinaryLoadFile file(image);
        file.setLoadAddress(kStart);
        if (window->targetInterface() != target)
            window->connectTargetInterface(target, false);
        if (window->targetInterface() != target) {
            std::printf("60 KB download of %s: the target did not connect\n", name);
            return;
        }
        std::vector<double> with, without;
        int signals = 0;
        QObject counter;
        QObject::connect(target, &TargetInterface::progress, &counter, [&signals] { ++signals; });
        try {
            for (int round = 0; round < rounds; ++round)
                for (bool connected : {true, false}) {
                    if (!connected)
                        QObject::disconnect(target, &TargetInterface::progress, window, &VarnelWindow::displayProgress);
                    QElapsedTimer took;
                    took.start();
                    target->download(&file, "image.bin", false);
                    (connected ? with : without).push_back(double(took.nsecsElapsed()) / 1e6);
                    if (!connected)
                        QObject::connect(target, &TargetInterface::progress, window, &VarnelWindow::displayProgress);
                }
        } catch (const HException& e) {
            std::printf("60 KB download of %s: %s\n", name, e.message.c_str());
            return;
        }
        std::printf("60 KB download of %s (median of %d): %.3f ms with progress to the window, %.3f ms without; "
                    "%d progress signals a download\n",
                    name, rounds, median(with), median(without), signals / (2 * rounds));
        if (addedMsTarget > 0)
            reportFigure("  progress reporting's time added to the download", median(with) - median(without), "ms",
                         addedMsTarget, true);
        else
            reportFigure("  progress reporting's share of the download", (median(with) / median(without) - 1) * 100,
                         "%", 10, true);
    }

    MSP430Monitor* simulator() const { return sim; }
    void disconnectTarget() { window->connectTargetInterface(nullptr, false); }

private:
    QString dir;
    std::unique_ptr<apptest::IdeFixture> ide;
    MSP430KelvaneWindow* window = nullptr;
    MSP430Monitor* sim = nullptr;
    CodeEdit* editor = nullptr;
    int breakLine = 0;
    int downloads = 0;
    std::vector<double> started;
};

}  // namespace

int main()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QApplication> app(guitest::makeApplication("bench_kelvane"));
    PrivateDirectory& scratch = benchScratch("bench_kelvane");
    const QString dir = QFile::decodeName(scratch.path().c_str());
    qputenv("XDG_CONFIG_HOME", (dir + "/config").toUtf8());
    {
        RoadBench road(dir + "/road");
        if (road.setUp())
            road.f5();
    }
    Bench bench(dir);
    if (!bench.setUp())
        return 1;
    bench.f5(false, "F5 to the breakpoint marker with a download (median of 9)", 250);
    bench.f5(true, "F5 to the breakpoint marker with load avoidance (median of 9)", 100);
    // The simulator's download is a copy in memory; the USB adapter of type 1 over its loopback
    // stand-in takes as long as a flash download does.
    bench.progressCost(bench.simulator(), "the simulator", 15, 2);
    {
        StandInBoard board;
        LoopbackBackend usb;
        usb.add(1, QStringLiteral("BENCH"), board);
        MSP430USBLintrelTargetInterface lintrel;
        lintrel.setObjectName(QStringLiteral("USB type 1"));
        lintrel.pause = [](int) {};
        lintrel.setUsbBackend(&usb);
        bench.progressCost(&lintrel, "USB type 1 (loopback stand-in)", 7);
        bench.disconnectTarget();
    }
    return 0;
}
