#include "tools/driver/driva_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <ostream>

#include "cmdline/tooldiagnostics.h"
#include "core/base/hexception.h"
#include "core/base/installation.h"
#include "core/base/numbers.h"
#include "core/base/toolmain.h"
#include "tools/driver/driva_limits.h"

extern char** environ;

namespace {

// Set by the handler, read by the run: the signal that asked to stop, and the child to pass it on to.
volatile sig_atomic_t userBreak = 0;
volatile sig_atomic_t runningChild = 0;

// Async-signal-safe: notes the break and passes it on to the running child and whatever it started
// (its own process group); a second break kills them.
void onUserBreak(int signal)
{
    const pid_t child = (pid_t)runningChild;
    if (userBreak) {
        if (child > 0)
            ::kill(-child, SIGKILL);
        return;
    }
    userBreak = signal;
    if (child > 0)
        ::kill(-child, signal);
}

void writeAll(int fd, const char* bytes, std::size_t n)
{
    while (n > 0) {
        const ssize_t done = ::write(fd, bytes, n);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        bytes += done;
        n -= (std::size_t)done;
    }
}

class Pipe {
public:
    Pipe() = default;
    ~Pipe() { closeBoth(); }
    bool make() { return ::pipe2(fds, O_CLOEXEC) == 0; }
    void closeWrite() { closeOne(fds[1]); }
    void closeBoth()
    {
        closeOne(fds[0]);
        closeOne(fds[1]);
    }
    int fds[2] = {-1, -1};

private:
    static void closeOne(int& fd)
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

}  // namespace

DriverProcesses::DriverProcesses(ToolDiagnostics& d) : diagnostics(d) {}

DriverProcesses::~DriverProcesses() { deleteTemporaries(); }

bool DriverProcesses::findInstallation()
{
    const std::string self = ownProgramPath();
    if (self.empty())
        return false;
    installation = installationPrefixOf(self);
    if (installation.empty())
        return false;
    const std::string base = installation == "/" ? std::string() : installation;
    binDirectory = base + "/bin";
    libDirectory = base + "/lib";
    includeDirectory = base + "/include";
    return true;
}

std::string DriverProcesses::toolProgram(const std::string& name) const { return binDirectory + "/" + name; }

std::string DriverProcesses::temporaryName(const std::string& extension)
{
    if (temporaryDirectory.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string base = tmp && *tmp ? tmp : "/tmp";
        while (base.size() > 1 && base.back() == '/')
            base.pop_back();
        std::string pattern = (base == "/" ? std::string() : base) + "/driva-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw HException("can't make a temporary directory in " + base + ": " + std::strerror(errno));
        temporaryDirectory = pattern;
    }
    std::string name =
        temporaryDirectory + "/driva" + std::to_string((long)::getpid()) + formatUInt64(counter++, 36) + extension;
    temporaries.push_back(name);
    return name;
}

std::string DriverProcesses::commandLine(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& w : words) {
        if (!line.empty())
            line += ' ';
        if (w.find(' ') != std::string::npos)
            line += "\"" + w + "\"";
        else
            line += w;
    }
    return line;
}

int DriverProcesses::runCommand(const std::vector<std::string>& words)
{
    checkUserBreak();
    if (words.empty())
        return -1;
    if (verbose)
        diagnostics.stream << commandLine(words) << "\n" << std::flush;
    if (noRun)
        return 0;

    Pipe out, err;
    if (!out.make() || !err.make()) {
        diagnostics.error() << "can't run " << words[0] << ": " << std::strerror(errno) << "\n";
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err.fds[1], 2);
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (const std::string& w : words)
        argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    // A process group of its own, so that a break reaches everything the child started.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::cout.flush();
    pid_t child = -1;
    const int rc = ::posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    out.closeWrite();
    err.closeWrite();
    if (rc != 0) {
        diagnostics.error() << "can't run " << words[0] << ": " << std::strerror(rc) << "\n";
        return -1;
    }
    runningChild = child;
    // A break that came while the child was being started reaches it now.
    if (userBreak)
        ::kill(-child, userBreak);
    relay(out.fds[0], err.fds[0], child);
    runningChild = 0;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    checkUserBreak();
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// Copies the child's output and error to ours as they come, until both pipes are closed. A
// grandchild may keep a pipe open after the child ended: then what is there is copied and the rest
// left.
void DriverProcesses::relay(int outPipe, int errPipe, pid_t child)
{
    struct pollfd fds[2] = {{outPipe, POLLIN, 0}, {errPipe, POLLIN, 0}};
    const int targets[2] = {1, 2};
    for (const auto& f : fds)
        ::fcntl(f.fd, F_SETFL, ::fcntl(f.fd, F_GETFL) | O_NONBLOCK);
    char buffer[DrivaLimits::kRelayBlock];
    bool ended = false;
    int open = 2;
    while (open > 0) {
        const int ready = ::poll(fds, 2, ended ? 0 : DrivaLimits::kChildPollMilliseconds);
        if (ready < 0 && errno != EINTR)
            break;
        bool copied = false;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                writeAll(targets[i], buffer, (std::size_t)n);
                copied = true;
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                fds[i].fd = -1;
                --open;
            }
        }
        if (ended && !copied)
            break;
        if (!ended && ready == 0) {
            // Only asks whether it ended (WNOWAIT): the caller takes the status.
            siginfo_t info{};
            ended = ::waitid(P_PID, (id_t)child, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child;
        }
    }
}

void DriverProcesses::deleteTemporaries()
{
    for (const std::string& name : temporaries) {
        if (verbose)
            diagnostics.stream << "del " << name << "\n";
        if (!noRun)
            ::unlink(name.c_str());
    }
    temporaries.clear();
    if (!temporaryDirectory.empty()) {
        // The directory is ours alone: whatever a child left in it goes too.
        std::error_code ec;
        std::filesystem::remove_all(temporaryDirectory, ec);
        temporaryDirectory.clear();
    }
}

void DriverProcesses::installUserBreak()
{
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = onUserBreak;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // no restart: the relay's poll wakes up
        ::sigaction(signal, &action, nullptr);
    }
}

void DriverProcesses::checkUserBreak()
{
    if (!userBreak)
        return;
    diagnostics.stream << "\nUSER BREAK\n";
    deleteTemporaries();
    throw ToolExit{1};
}
