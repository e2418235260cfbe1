#pragma once
// Checks that must run in a child process: those that need an ordinary user (read-only files and
// directories), where the child first gives up root's privileges when the tests run as root (as CI
// does), and those that need writes to fail part way, where the child runs under a file size limit.
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>

namespace testsupport {

inline constexpr uid_t kNobody = 65534;

// The child's exit status: 0 when `check` returned true, 1 when it returned false or threw, 3 when
// `prepare` failed.
inline int runInChild(const std::function<bool()>& prepare, const std::function<bool()>& check)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!prepare())
            ::_exit(3);
        bool ok = false;
        try {
            ok = check();
        } catch (...) {
        }
        std::fflush(nullptr);
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Gives up root's privileges for good (nothing to do for an ordinary user); whether it could.
inline bool dropPrivileges()
{
    return ::geteuid() != 0 || (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0);
}

inline int runUnprivileged(const std::function<bool()>& check) { return runInChild(dropPrivileges, check); }

// Every file the child writes stops at `bytes`: the write past it fails with EFBIG.
inline int runUnderFileSizeLimit(rlim_t bytes, const std::function<bool()>& check)
{
    return runInChild(
        [bytes] {
            ::signal(SIGXFSZ, SIG_IGN);
            const struct rlimit limit = {bytes, bytes};
            return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        check);
}

}  // namespace testsupport
