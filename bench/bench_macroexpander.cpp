// Macro expansion of a 300-character build command line with 12 references. Prints microseconds
// per expansion (CPU time).
#include "core/qt/macroexpander.h"

#include <cstdio>
#include <ctime>

// CPU time of this thread: the figure is per core, whatever else the machine runs.
static double cpuNanoseconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e9 + t.tv_nsec;
}

int main()
{
    const MacroTable table = MacroExpander::parseDefinitions(
        {"VarnelDir=/opt/kelvane", "Configuration=Debug", "ProjectName=blinky", "InputPath=src/main.c",
         "OutDir=build/Debug", "InputName=main", "Platform=msp430", "TargetsDir=/opt/kelvane/targets",
         "Device=msp430f5438", "Opt=-O2", "Defs=-DNDEBUG", "IntDir=build/Debug/obj"});
    QString line =
        "$(VarnelDir)/bin/kvcc $(Opt) $(Defs) -I$(TargetsDir)/include -mmcu=$(Device) -c $(InputPath) "
        "-o $(IntDir)/$(InputName).o -MD -MF $(IntDir)/$(InputName).d --platform=$(Platform) "
        "--config=$(Configuration) --project=blinky -fno-common -Wall -Wextra -g";
    while (line.size() < 300)
        line += " -Wshadow";
    line.truncate(300);
    const int n = 200000;
    qsizetype sink = 0;
    const double t0 = cpuNanoseconds();
    for (int i = 0; i < n; ++i)
        sink += MacroExpander::expand(table, line).size();
    const double us = (cpuNanoseconds() - t0) / 1e3 / n;
    std::printf("macroexpander: %.2f us per expansion of %d characters with 12 references (target <= 2 us) [%lld]\n",
                us, static_cast<int>(line.size()), static_cast<long long>(sink % 10));
    return 0;
}
