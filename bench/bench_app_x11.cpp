#include "bench_app_x11.h"

#include <QByteArray>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>

#include <X11/Xlib.h>
#include <poll.h>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

}  // namespace

double mappedStartUpMs()
{
    // A window may go before its name is asked for: that is no error here.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Display* x = XOpenDisplay(nullptr);
    if (!x)
        return -1;
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
    XSync(x, True);
    QTemporaryDir home;
    QProcess ide;
    ide.setProcessEnvironment(freshHome(home, "xcb"));
    ide.setWorkingDirectory(home.path());
    const auto start = Clock::now();
    ide.start(QStringLiteral(KV_BINARY_DIR "/bin/kelvane"), {});
    double took = -1;
    while (took < 0 && ms(start, Clock::now()) < 20000 && ide.state() != QProcess::NotRunning) {
        if (!XPending(x)) {
            pollfd wait{ConnectionNumber(x), POLLIN, 0};
            ::poll(&wait, 1, 5);
            continue;
        }
        XEvent e;
        XNextEvent(x, &e);
        if (e.type != MapNotify)
            continue;
        char* name = nullptr;
        const bool main = XFetchName(x, e.xmap.window, &name) && name && QByteArray(name).startsWith("Kelvane for MSP430");
        if (name)
            XFree(name);
        if (main)
            took = ms(start, Clock::now());
    }
    ide.kill();
    ide.waitForFinished();
    XCloseDisplay(x);
    return took;
}
