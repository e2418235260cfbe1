#pragma once
// Checks that need an ordinary user (read-only files and directories): they run in a child process,
// which first gives up root's privileges when the tests run as root (as CI does).
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace testsupport {

inline constexpr uid_t kNobody = 65534;

// The child's exit status: 0 when `check` returned true, 1 when it returned false or threw, 3 when
// the privileges could not be given up.
inline int runUnprivileged(const std::function<bool()>& check)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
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

}  // namespace testsupport
