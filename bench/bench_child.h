#pragma once
// Benchmarks that time other programs: one child run from an argument vector (standard input from
// /dev/null) with its wall time, peak memory and, when asked, the first line it printed; the best of
// a few runs; the bin directory beside this benchmark's own.
#include <chrono>
#include <string>
#include <vector>

#include "core/base/childprocess.h"
#include "core/base/installation.h"

struct ChildFigures {
    bool ok = false;
    double seconds = 0;
    long peakKb = 0;
    std::string firstLine;
};

// With the caller's streams and working directory.
inline ChildFigures timeChild(const std::vector<std::string>& args, const ChildOptions& options)
{
    const bool captureOutput = options.output == ChildOptions::Capture;
    ChildFigures f;
    ChildProcess child;
    const auto start = std::chrono::steady_clock::now();
    if (!child.start(args, options))
        return f;
    f.ok = child.wait() == 0;
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.peakKb = child.usage().ru_maxrss;
    if (captureOutput)
        f.firstLine = child.output().substr(0, child.output().find('\n'));
    return f;
}

inline ChildFigures runChild(const std::vector<std::string>& args, bool captureOutput = false)
{
    ChildOptions options;
    if (captureOutput)
        options.output = ChildOptions::Capture;
    return timeChild(args, options);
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
    std::string p = ownProgramPath();
    if (p.empty())
        return "bin";
    p = p.substr(0, p.rfind('/'));  // .../bench
    return p.substr(0, p.rfind('/')) + "/bin";
}
