#pragma once
// Benchmarks that time other programs: one child run from an argument vector (standard input from
// /dev/null) with its wall time, peak memory and, when asked, the first line it printed; the best of
// a few runs; the bin directory beside this benchmark's own.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

struct ChildFigures {
    bool ok = false;
    double seconds = 0;
    long peakKb = 0;
    std::string firstLine;
};

inline ChildFigures runChild(const std::vector<std::string>& args, bool captureOutput = false)
{
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ChildFigures f;
    char outName[] = "/tmp/bench_child_out_XXXXXX";
    const int fd = captureOutput ? mkstemp(outName) : -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    if (fd >= 0)
        posix_spawn_file_actions_adddup2(&fa, fd, 1);
    timespec t0, t1;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    pid_t pid;
    const bool started = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&fa);
    if (started) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        clock_gettime(CLOCK_MONOTONIC, &t1);
        f.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        f.seconds = (double)(t1.tv_sec - t0.tv_sec) + (double)(t1.tv_nsec - t0.tv_nsec) * 1e-9;
        f.peakKb = usage.ru_maxrss;
    }
    if (fd >= 0) {
        char buf[256];
        const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
        if (n > 0)
            f.firstLine.assign(buf, static_cast<size_t>(n));
        f.firstLine = f.firstLine.substr(0, f.firstLine.find('\n'));
        close(fd);
        unlink(outName);
    }
    return f;
}

// The best of a few runs, so that a busy machine disturbs the figure less.
inline ChildFigures bestOf(const std::vector<std::string>& args, int runs, bool captureOutput = false)
{
    ChildFigures b;
    for (int i = 0; i < runs; ++i) {
        ChildFigures f = runChild(args, captureOutput);
        if (!f.ok)
            return f;
        if (!b.ok || f.seconds < b.seconds)
            b = f;
    }
    return b;
}

inline std::string benchBinDirectory()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "bin";
    std::string p(path, static_cast<size_t>(n));
    p = p.substr(0, p.rfind('/'));  // .../bench
    return p.substr(0, p.rfind('/')) + "/bin";
}
