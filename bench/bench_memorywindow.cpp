// The memory window on a session of the fixture program in the simulator: a 4 KB and a 64 KB block
// read and shown again (every value changed since the last read, so every cell turns red).
// Each prints the best of several runs against its target: the dump (read, compared, every cell
// filled) and, beside it, the dump with the visible rows painted.
#include <time.h>

#include <QApplication>
#include <QDomDocument>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <functional>
#include <string>

#include "ide/debugui/memorywindow.h"
#include "testsupport/debug_session.h"
#include "testsupport/debugui_doubles.h"
#include "testsupport/guiapp.h"

namespace {

double now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

void report(const char* what, double ms, double target)
{
    std::printf("%-52s %8.3f ms (target %g ms or less)%s\n", what, ms, target, ms <= target ? "" : "  NOT MET");
}

// The simulator maps only parts of the 64 KB space; here every address reads as memory, as a
// device with a full map would, so that one block covers it all.
class WholeMemoryDebugger : public MSP430Debugger {
public:
    unsigned bytesAvailable(const QString&, unsigned address) override
    {
        return address < 0x10000 ? 0x10000 - address : 0;
    }
};

}  // namespace

int main()
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    guitest::makeApplication("bench_memorywindow");
    guitest::SettingsFile settings;
    sessiontest::SimulatorSession session;
    if (QString failure = session.open(); !failure.isEmpty()) {
        std::fprintf(stderr, "bench_memorywindow: %s\n", failure.toLocal8Bit().constData());
        return 1;
    }
    debuguitest::DebugHostDouble host;
    WholeMemoryDebugger debugger;
    host.debuggerObject = &debugger;
    host.startSession();
    host.state = DebugWindowHost::Stopped;
    QWidget main;
    auto* window = new MemoryWindow(&main, 1);
    window->setGeometry(0, 0, 600, 800);
    main.resize(600, 800);
    main.show();
    QDomDocument document;
    QDomElement none;
    window->loadSession(document, none);
    const struct {
        const char* what;
        unsigned size;
        double target;
    } rows[] = {{"memory window: a 4 KB dump", 4096, 15}, {"memory window: a 64 KB dump", 65536, 200}};
    for (const auto& row : rows) {
        guitest::whenModal([](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w))
                box->button(QMessageBox::Yes)->click();
        });
        // The first address with the whole block valid behind it.
        unsigned start = 0;
        while (start < 0x100000 && debugger.bytesAvailable(QString(), start) < row.size)
            start += 0x100;
        if (start >= 0x100000) {
            std::fprintf(stderr, "bench_memorywindow: no %u valid bytes in a row\n", row.size);
            return 1;
        }
        window->setAddressAndSize(start, row.size);
        QApplication::processEvents();
        if (window->list()->topLevelItemCount() != int(row.size / 8)) {
            std::fprintf(stderr, "bench_memorywindow: %d rows for %u bytes\n", window->list()->topLevelItemCount(),
                         row.size);
            return 1;
        }
        double best = 1e30, bestPainted = 1e30;
        for (int run = 0; run < 5; ++run) {
            for (unsigned a = 0; a < row.size; ++a)
                session.target->memory()->writeUint8((window->address() + a) & 0xFFFF, uint8_t(a + run));
            const double t0 = now();
            window->update();
            const double t1 = now();
            window->list()->viewport()->repaint();
            best = std::min(best, t1 - t0);
            bestPainted = std::min(bestPainted, now() - t0);
        }
        report(row.what, best * 1000, row.target);
        std::printf("%-52s %8.3f ms (for comparison)\n", (std::string(row.what) + ", then painted").c_str(),
                    bestPainted * 1000);
    }
    host.endSession();
    return 0;
}
