// The debugger windows on a session of a generated program in the simulator (built here by azmo and
// lenko from the bin directory beside this program): the globals window relisting 5,000 globals at
// a stop with a tenth of them changed, 200 watches refreshed, the call stack of 50 frames
// repainted, 1,000 breakpoints applied at the start of a session, and a line inserted above 1,000
// breakpoint rows. Each prints the best of several runs against its target.
#include <time.h>

#include <cstdio>
#include <functional>

#include <QApplication>
#include <QTemporaryDir>

#include "ide/debugui/breakpointwindow.h"
#include "ide/debugui/callwindow.h"
#include "ide/debugui/watchwindow.h"
#include "testsupport/debug_session.h"
#include "testsupport/debugui_doubles.h"
#include "testsupport/guiapp.h"

namespace {

constexpr int kGlobals = 5000;
constexpr int kWatches = 200;
constexpr int kDepth = 50;
constexpr int kBreakpoints = 1000;

double now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

double bestOf(int runs, const std::function<void()>& before, const std::function<void()>& measured)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        before();
        const double t0 = now();
        measured();
        best = std::min(best, now() - t0);
    }
    return best * 1000;
}

void report(const char* what, double ms, double target)
{
    std::printf("%-52s %8.3f ms (target %g ms or less)%s\n", what, ms, target, ms <= target ? "" : "  NOT MET");
}

// Byte globals from 0x200 (those past the end of RAM read as the simulator reads unmapped memory),
// a recursion 50 deep and a procedure of 1,000 one-line instructions.
QByteArray program()
{
    QByteArray s = "; The debugger windows' benchmark program.\n .data\n";
    for (int i = 0; i < kGlobals; i += 50) {
        s += " .PUBLIC ";
        for (int j = i; j < i + 50; ++j)
            s += "g" + QByteArray::number(j) + (j + 1 < i + 50 ? ", " : "\n");
    }
    for (int i = 0; i < kGlobals; ++i)
        s += "g" + QByteArray::number(i) + " .DV BYTE = " + QByteArray::number(i % 256) + "\n";
    // The code reads g0: the linker keeps only sections something refers to.
    s += " .text\n .PUBLIC start, deep, many, bottom\nstart:\n MOV #0x0A00, SP\n MOV.B &g0, R12\n MOV #" +
         QByteArray::number(kDepth - 1) + ", R12\n CALL #deep\n CALL #many\nparked:\n JMP parked\n";
    s += "deep .PROC\n CMP #0, R12\n JZ bottom\n DEC R12\n CALL #deep\n NOP\nbottom:\n RET\n .ENDPROC\n";
    s += "many .PROC\n";
    for (int i = 0; i < kBreakpoints; ++i)
        s += " NOP\n";
    s += " RET\n .ENDPROC\n";
    return s;
}

}  // namespace

int main()
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    guitest::makeApplication("bench_debugui");
    guitest::SettingsFile settings;
    const QByteArray source = program();
    sessiontest::SimulatorSession session;
    if (QString failure = session.build({{"bench", source.constData()}}); !failure.isEmpty()) {
        std::fprintf(stderr, "bench_debugui: %s\n", failure.toLocal8Bit().constData());
        return 1;
    }
    session.start();
    debuguitest::DebugHostDouble host;
    host.debuggerObject = session.debugger.get();
    QWidget main;
    auto* globals = new GlobalsWindow(&main);
    auto* watch = new WatchWindow(&main, nullptr, true);
    auto* calls = new CallWindow(&main);
    auto* breakpoints = new BreakpointWindow(&main);
    globals->setGeometry(0, 0, 400, 600);
    watch->setGeometry(400, 0, 400, 600);
    calls->setGeometry(800, 0, 600, 900);
    breakpoints->setGeometry(0, 600, 400, 300);
    main.resize(1400, 900);
    main.show();

    // Stopped at the bottom of the recursion.
    session.debugger->setExpressionBreakpoint(nullptr, QStringLiteral("bottom"), 0, false, true, 0, 0, 0, false, false);
    host.startSession();
    host.resumed();
    session.debugger->goFrom(session.symbol(QStringLiteral("start")), 0);
    if (!session.pollUntilReported()) {
        std::fprintf(stderr, "bench_debugui: the program did not stop\n");
        return 1;
    }
    host.stopped();
    if (session.debugger->frameCount() != kDepth + 1 || globals->view()->topLevelItemCount() < kGlobals) {
        std::fprintf(stderr, "bench_debugui: %d frames, %d globals\n", session.debugger->frameCount(),
                     globals->view()->topLevelItemCount());
        return 1;
    }
    const unsigned first = session.symbol(QStringLiteral("g0"));
    int round = 0;
    // A tenth of them change: 500 in RAM.
    report("5,000 globals relisted at a stop, 10% changed", bestOf(5, [&] {
               ++round;
               for (int i = 0; i < kGlobals / 10; ++i)
                   session.target->memory()->writeUint8(first + i, uint8_t(i + round));
           }, [&] { globals->update(); }),
           100);

    for (int i = 0; i < kWatches; ++i)
        watch->addWatch(QStringLiteral("g%1").arg(i * 7));
    report("200 watches refreshed", bestOf(5, [] {}, [&] { watch->update(); }), 20);

    calls->updateFrames();
    // grab() paints the rows whatever the platform shows: every text and icon is composed again.
    report("50 frames repainted", bestOf(10, [] {}, [&] { (void)calls->list()->viewport()->grab(); }), 16);

    host.endSession();
    session.start();
    host.debuggerObject = session.debugger.get();
    const QString file = session.sourceFile(QStringLiteral("bench.s43"));
    const int firstNop = source.left(source.indexOf("many .PROC")).count('\n') + 2;
    for (int i = 0; i < kBreakpoints; ++i)
        breakpoints->setBreakpoint(Path(file), firstNop + i, 0, 2);
    double applied = 1e30;
    int set = 0;
    for (int run = 0; run < 3; ++run) {
        const double t0 = now();
        host.startSession();
        applied = std::min(applied, (now() - t0) * 1000);
        set = host.applied;
        host.endSession();
        session.start();
        host.debuggerObject = session.debugger.get();
    }
    report("1,000 breakpoints applied at the session start", applied, 200);
    if (set != kBreakpoints)
        std::fprintf(stderr, "bench_debugui: %d of %d breakpoints were set\n", set, kBreakpoints);

    int step = 0;
    report("a line insertion over 1,000 breakpoint rows", bestOf(20, [] {}, [&] {
               breakpoints->editorLinesChanged(Path(file), 1, (step++ % 2) ? -1 : 1);
           }), 1);
    return 0;
}
