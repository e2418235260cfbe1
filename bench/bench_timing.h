#pragma once
// Timing of work inside a benchmark: the median of a few runs, and a figure printed beside its
// target. A missed target is counted and reported, never fatal.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

inline double medianMs(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Targets missed so far by this program.
inline int& missedTargets()
{
    static int missed = 0;
    return missed;
}

inline void reportFigure(const char* what, double value, const char* unit, double target, bool atMost)
{
    const bool met = atMost ? value <= target : value >= target;
    missedTargets() += !met;
    std::printf("%-58s %10.3f %-5s (target %s %.1f %s: %s)\n", what, value, unit, atMost ? "<=" : ">=", target, unit,
                met ? "met" : "MISSED");
}
