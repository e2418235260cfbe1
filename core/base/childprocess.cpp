#include "core/base/childprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "core/base/baselimits.h"

extern char** environ;

namespace {

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

void setNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// A descriptor that polls readable when the process ends; -1 on systems without one.
int openExitDescriptor(pid_t pid)
{
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) {
        ::fcntl((int)fd, F_SETFD, FD_CLOEXEC);
        return (int)fd;
    }
#endif
    (void)pid;
    return -1;
}

// The file actions and attributes of one start, released however the start ends.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

}  // namespace

int childStatus(int waitStatus)
{
    if (WIFSIGNALED(waitStatus))
        return 128 + WTERMSIG(waitStatus);
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : ChildProcess::kNotStarted;
}

ChildProcess::~ChildProcess()
{
    if (running()) {
        signal(SIGKILL);
        reap();
    }
    closeAll();
}

void ChildProcess::closeAll()
{
    closeFd(fds_[Output]);
    closeFd(fds_[Error]);
    closeFd(inputFd_);
    closeFd(exitFd_);
}

bool ChildProcess::start(const std::vector<std::string>& words, const ChildOptions& options)
{
    if (running())
        return false;
    closeAll();
    pid_ = -1;
    reaped_ = false;
    status_ = kNotStarted;
    endSignal_ = 0;
    startError_ = 0;
    collected_[Output].clear();
    collected_[Error].clear();
    input_.clear();
    inputDone_ = 0;
    usage_ = {};
    if (words.empty() || words[0].empty()) {
        startError_ = ENOENT;
        return false;
    }

    // The child's ends, closed here once it has them.
    int childEnds[3] = {-1, -1, -1};
    auto fail = [&](int error) {
        for (int& fd : childEnds)
            closeFd(fd);
        closeAll();
        startError_ = error;
        return false;
    };
    SpawnSetup setup;
    posix_spawn_file_actions_t* actions = &setup.actions;
    if (options.input) {
        // A socket rather than a pipe: writing to a child that stopped reading gives EPIPE, not SIGPIPE.
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
            return fail(errno);
        inputFd_ = pair[0];
        childEnds[0] = pair[1];
        ::shutdown(inputFd_, SHUT_RD);
        input_ = *options.input;
        posix_spawn_file_actions_adddup2(actions, childEnds[0], 0);
    } else {
        posix_spawn_file_actions_addopen(actions, 0, "/dev/null", O_RDONLY, 0);
    }
    const ChildOptions::Stream streams[2] = {options.output, options.error};
    const std::string* files[2] = {&options.outputFile, &options.errorFile};
    for (int channel : {Output, Error}) {
        const int target = channel == Output ? 1 : 2;
        switch (streams[channel]) {
        case ChildOptions::Pass: break;
        case ChildOptions::Capture: {
            int p[2];
            if (::pipe2(p, O_CLOEXEC) != 0)
                return fail(errno);
            fds_[channel] = p[0];
            childEnds[target] = p[1];
            posix_spawn_file_actions_adddup2(actions, p[1], target);
            break;
        }
        case ChildOptions::Null: posix_spawn_file_actions_addopen(actions, target, "/dev/null", O_WRONLY, 0); break;
        case ChildOptions::ToFile:
            posix_spawn_file_actions_addopen(actions, target, files[channel]->c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0644);
            break;
        case ChildOptions::ToOutput:
            if (channel == Error)
                posix_spawn_file_actions_adddup2(actions, 1, 2);
            break;
        }
    }
    if (!options.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(actions, options.workingDirectory.c_str());

    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (options.newSession) {
        flags |= POSIX_SPAWN_SETSID;
    } else if (options.ownProcessGroup) {
        flags |= POSIX_SPAWN_SETPGROUP;
        posix_spawnattr_setpgroup(&setup.attributes, 0);
    }
    posix_spawnattr_setflags(&setup.attributes, flags);

    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (const std::string& w : words)
        argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    if (options.environment) {
        envp.reserve(options.environment->size() + 1);
        for (const std::string& e : *options.environment)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
    }
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, argv[0], actions, &setup.attributes, argv.data(),
                                  options.environment ? envp.data() : environ);
    if (rc != 0)
        return fail(rc);
    for (int& fd : childEnds)
        closeFd(fd);
    pid_ = pid;
    // A session leader leads its own group too.
    ownGroup_ = options.ownProcessGroup || options.newSession;
    for (int fd : fds_)
        if (fd >= 0)
            setNonBlocking(fd);
    if (inputFd_ >= 0) {
        setNonBlocking(inputFd_);
        if (input_.empty())
            closeFd(inputFd_);
    }
    exitFd_ = openExitDescriptor(pid_);
    return true;
}

bool ChildProcess::readAvailable(Channel channel, std::string& into, std::size_t most)
{
    int& fd = fds_[channel];
    if (fd < 0)
        return false;
    char buffer[kChildReadBlock];
    // A child that writes without pause could otherwise keep this loop going for ever.
    for (std::size_t taken = 0; taken < most;) {
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, most - taken));
        if (n > 0) {
            into.append(buffer, (std::size_t)n);
            taken += (std::size_t)n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return true;
        closeFd(fd);
        return false;
    }
    return true;
}

bool ChildProcess::readSome(Channel channel, std::string& into, int milliseconds)
{
    if (fds_[channel] < 0)
        return false;
    struct pollfd polled = {fds_[channel], POLLIN, 0};
    while (::poll(&polled, 1, milliseconds) < 0 && errno == EINTR) {
    }
    return readAvailable(channel, into);
}

void ChildProcess::feed()
{
    while (inputFd_ >= 0 && inputDone_ < input_.size()) {
        const ssize_t n = ::send(inputFd_, input_.data() + inputDone_, input_.size() - inputDone_, MSG_NOSIGNAL);
        if (n > 0) {
            inputDone_ += (std::size_t)n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return;
        break;  // the child stopped reading: the rest is not for it
    }
    // All fed, or no reader: the end of the input.
    closeFd(inputFd_);
}

bool ChildProcess::ended()
{
    if (pid_ <= 0 || reaped_)
        return true;
    // Only asks (WNOWAIT): the status stays for reap().
    siginfo_t info{};
    return ::waitid(P_PID, (id_t)pid_, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
}

// Copies what the pipes bring and feeds the input until the child has ended and its pipes are quiet,
// or the time is up; true when the child has ended.
bool ChildProcess::serve(int timeoutMilliseconds)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMilliseconds, 0));
    bool done = ended();
    // Once the child has ended, what its pipes still bring is taken for a bounded time only: a
    // grandchild could write to them for ever.
    auto drainUntil = Clock::now() + std::chrono::milliseconds(kChildDrainMilliseconds);
    for (;;) {
        struct pollfd polled[4];
        int count = 0;
        for (int fd : fds_)
            if (fd >= 0)
                polled[count++] = {fd, POLLIN, 0};
        if (inputFd_ >= 0)
            polled[count++] = {inputFd_, POLLOUT, 0};
        const bool watchExit = !done && exitFd_ >= 0;
        if (watchExit)
            polled[count++] = {exitFd_, POLLIN, 0};
        int wait = done ? 0 : (watchExit ? -1 : kChildPollMilliseconds);
        if (timeoutMilliseconds >= 0 && !done) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            wait = wait < 0 ? (int)left : std::min(wait, (int)left);
        }
        if (count == 0) {
            if (done)
                return true;
            // Nothing to copy: only the end to wait for.
            ::poll(nullptr, 0, wait < 0 ? kChildPollMilliseconds : wait);
            done = ended();
            continue;
        }
        const int ready = ::poll(polled, (nfds_t)count, wait);
        if (ready < 0 && errno != EINTR)
            return ended();  // the caller's reap waits for the end
        bool moved = false;
        for (int i = 0; i < count && ready > 0; ++i) {
            if (!polled[i].revents)
                continue;
            if (polled[i].fd == exitFd_)
                continue;
            if (polled[i].fd == inputFd_) {
                const std::size_t before = inputDone_;
                feed();
                moved = moved || inputDone_ != before;
                continue;
            }
            const Channel channel = polled[i].fd == fds_[Output] ? Output : Error;
            readAvailable(channel, collected_[channel]);
            moved = true;
        }
        if (done && (!moved || Clock::now() >= drainUntil)) {
            // Ended, and a grandchild may hold the pipes: what was there is in, the rest is left.
            closeFd(inputFd_);
            return true;
        }
        if (!done && (done = ended()))
            drainUntil = Clock::now() + std::chrono::milliseconds(kChildDrainMilliseconds);
    }
}

int ChildProcess::reap()
{
    if (pid_ <= 0)
        return kNotStarted;
    if (reaped_)
        return status_;
    int status = 0;
    pid_t got;
    while ((got = ::wait4(pid_, &status, 0, &usage_)) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    closeFd(exitFd_);
    closeFd(inputFd_);
    status_ = got == pid_ ? childStatus(status) : kNotStarted;
    endSignal_ = got == pid_ && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return status_;
}

int ChildProcess::wait()
{
    if (pid_ <= 0)
        return kNotStarted;
    if (!reaped_)
        serve(-1);
    const int status = reap();
    closeFd(fds_[Output]);
    closeFd(fds_[Error]);
    return status;
}

std::optional<int> ChildProcess::waitFor(int milliseconds)
{
    if (pid_ <= 0)
        return kNotStarted;
    if (!reaped_ && !serve(milliseconds))
        return std::nullopt;
    return wait();
}

void ChildProcess::signal(int signal)
{
    if (!running())
        return;
    if (ownGroup_)
        ::kill(-pid_, signal);
    else
        ::kill(pid_, signal);
}

int ChildProcess::stop(int signal, int graceMilliseconds)
{
    if (!running())
        return wait();
    this->signal(signal);
    serve(graceMilliseconds);
    // Whatever is left, stragglers of its group included, goes now: until the child is reaped its
    // number cannot name another group.
    this->signal(SIGKILL);
    return wait();
}

void ChildProcess::detach()
{
    closeAll();
    if (!running())
        return;
    // Nobody waits for it: reap it in the background rather than leave a zombie.
    const pid_t pid = pid_;
    std::thread([pid] {
        int status;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    pid_ = -1;
}

ChildResult runChild(const std::vector<std::string>& words, ChildOptions options)
{
    ChildProcess child;
    ChildResult result;
    if (!child.start(words, options)) {
        result.startError = child.startError();
        return result;
    }
    result.status = child.wait();
    result.output = child.output();
    result.error = child.errorOutput();
    return result;
}
