#include "core/base/stopsignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

constexpr int kStopSignals[ToolStopSignals::kCount] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<pid_t> group{0};
volatile sig_atomic_t stopSignal = 0;
// Written to by the handler, so that the wait for a tool wakes whichever thread took the signal.
int wakePipe[2] = {-1, -1};

extern "C" void passStopSignal(int signal)
{
    const int saved = errno;
    stopSignal = signal;
    const pid_t leader = group.load();
    if (leader > 0)
        ::kill(-leader, signal);
    if (wakePipe[1] >= 0)
        (void)!::write(wakePipe[1], "", 1);
    errno = saved;
}

}  // namespace

ToolStopSignals::ToolStopSignals()
{
    static const bool piped = ::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) == 0;
    (void)piped;
    for (int i = 0; i < kCount; ++i) {
        ::sigaction(kStopSignals[i], nullptr, &before[i]);
        if (before[i].sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = passStopSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(kStopSignals[i], &action, nullptr);
    }
}

ToolStopSignals::~ToolStopSignals()
{
    group = 0;
    for (int i = 0; i < kCount; ++i)
        ::sigaction(kStopSignals[i], &before[i], nullptr);
}

void ToolStopSignals::setGroup(pid_t leader) { group = leader; }

int ToolStopSignals::caught() { return stopSignal; }

int ToolStopSignals::wakeDescriptor() { return wakePipe[0]; }

void ToolStopSignals::drain()
{
    char drained[64];
    while (wakePipe[0] >= 0 && ::read(wakePipe[0], drained, sizeof drained) > 0) {
    }
}

const int* ToolStopSignals::list() { return kStopSignals; }

void ToolStopSignals::endBy(int signal)
{
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    std::_Exit(128 + signal);
}
