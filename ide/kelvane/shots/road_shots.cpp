// The road through the kelvane program of this build on a real X server, driven by keys and a few
// clicks: one picture of the program's window at each state, each reached from the one before.
#include <functional>

#include "ide/kelvane/tests/xvfb/roaddriver.h"
#include "testsupport/shots.h"

namespace {

using kelvanetest::RoadDriver;

RoadDriver& road()
{
    static RoadDriver driver;
    return driver;
}

// The road driven on to the state (1 open .. 5 memory); nothing once a step failed.
QImage at(int state)
{
    static int reached = 0;
    static bool failed = false;
    RoadDriver& r = road();
    const std::function<bool()> steps[] = {
        [&] { return r.start(QStringLiteral(KV_BINARY_DIR "/bin/kelvane"), QStringLiteral(KV_SOURCE_DIR "/examples/solution")); },
        [&] { return r.build(); },
        [&] { return r.connectSimulator(); },
        [&] { return r.breakAtAdd() && r.showRegisters(); },
        [&] { return r.totalInMemory(); },
    };
    while (reached < state && !failed) {
        failed = !steps[reached]();
        if (failed)
            std::fprintf(stderr, "road: step %d failed: %s\n", reached + 1, qPrintable(r.failure));
        else
            ++reached;
    }
    return failed ? QImage() : r.picture();
}

}  // namespace

KV_PICTURE(roadOpen, "road-1-open") { return at(1); }
KV_PICTURE(roadBuilt, "road-2-built") { return at(2); }
KV_PICTURE(roadConnected, "road-3-connected") { return at(3); }
KV_PICTURE(roadBreakpoint, "road-4-breakpoint") { return at(4); }
KV_PICTURE(roadMemory, "road-5-memory") { return at(5); }
