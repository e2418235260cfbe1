// The trace window on a session of the fixture program in the simulator: a trace buffer of a
// million instructions (the program's idle loop, stopped by a breakpoint counted a million times)
// listed, then the same trace saved to a file. Each prints the median of a few runs against its
// target, and beside it the debugger's own walk over the trace for comparison.
#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/bench_timing.h"
#include "ide/debugui/tracewindows.h"
#include "testsupport/debug_session.h"
#include "testsupport/debugui_doubles.h"
#include "testsupport/guiapp.h"

namespace {

constexpr int kEntries = 1000000;

int fail(const char* what)
{
    std::fprintf(stderr, "bench_tracewindow: %s\n", what);
    return 1;
}

}  // namespace

int main()
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    guitest::makeApplication("bench_tracewindow");
    guitest::SettingsFile settings;
    sessiontest::SimulatorSession session;
    if (QString failure = session.open(); !failure.isEmpty())
        return fail(failure.toLocal8Bit().constData());
    debuguitest::DebugHostDouble host;
    host.debuggerObject = session.debugger.get();
    QWidget main;
    auto* window = new TraceWindow(&main);
    window->setGeometry(0, 0, 600, 800);
    main.resize(600, 800);
    main.show();
    session.target->setProperty("traceBufferSize", kEntries);
    const QString loops = session.sourceFile(QStringLiteral("loops.s43"));
    try {
        session.debugger->setSourceBreakpoint(SymbolicDebuggerInterface::Source, QString(), loops,
                                              debuggerfixture::markedLine(debuggerfixture::kLoopsSource, "parked"),
                                              false, false, 0, kEntries + 8);
    } catch (const DebuggerBreakpointFailure&) {
        return fail("no breakpoint in the idle loop");
    }
    host.startSession();
    host.resumed();
    session.debugger->goFrom(session.symbol(QStringLiteral("loops")), 0);
    if (!session.pollUntilReported())
        return fail("the program did not stop");
    host.state = DebugWindowHost::Stopped;

    const double walk = medianMs(3, [&] {
        auto mode = SymbolicDebuggerInterface::Source;
        QString file, function, text;
        int line = 0;
        unsigned address = 0, ticks = 0;
        session.debugger->rewindTrace();
        while (session.debugger->nextTraceEntry(&mode, 0, &file, &line, &address, &function, &ticks, &text))
            mode = SymbolicDebuggerInterface::Source;
    });
    const double listed = medianMs(3, [&] {
        window->update();
        QApplication::processEvents();
    });
    if (window->list()->topLevelItemCount() != kEntries) {
        std::fprintf(stderr, "bench_tracewindow: %d rows listed\n", window->list()->topLevelItemCount());
        return 1;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trace.txt"));
    bool saved = true;
    const double save = medianMs(3, [&] { saved = window->saveLines(path) && saved; });
    if (!saved || QFileInfo(path).size() < kEntries)
        return fail("the trace was not saved");
    reportFigure("trace window: 1,000,000 entries listed", listed, "ms", 2000, true);
    reportFigure("trace window: the same trace saved", save, "ms", 1000, true);
    std::printf("%-58s %10.3f ms    (for comparison)\n", "debugger: the walk over the 1,000,000 entries", walk);
    window->reset();
    host.endSession();
    return 0;
}
