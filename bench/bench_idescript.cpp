// The IDE's script runner: a 1,000,000-iteration loop run with GUI events let through, beside the
// same loop without them (the target: at most three times as long).
#include <QApplication>
#include <QTimer>

#include <cstdio>

#include <stdlib.h>

#include "bench_timing.h"
#include "ide/script/varnelscriptsystem.h"

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    VarnelScriptSystem system;
    system.setQuietRunLimit(600000);
    // Something for the event runs to do: a timer that keeps firing.
    QTimer busy;
    busy.start(1);
    const QString loop = QStringLiteral("var s = 0; for (var i = 0; i < 1000000; i++) { s += i; }");
    bool ok = true;
    const double quiet = medianMs(5, [&] { ok &= system.run(loop, false); });
    const double events = medianMs(5, [&] { ok &= system.run(loop, true); });
    if (!ok) {
        std::fprintf(stderr, "bench_idescript: the loop did not run\n");
        return 1;
    }
    std::printf("1,000,000-iteration loop without events %10.1f ms, with events %10.1f ms\n", quiet, events);
    reportFigure("loop with events against without (ratio)", events / quiet, "x", 3.0, true);
    return 0;
}
