// The compact XML parser over a generated 4 MB memory-map document (a large device's register
// map), parsed 20 times. Prints MB/s (best run, CPU time).
#include "core/qt/xmlnode.h"

#include <QtGlobal>

#include <cstdio>
#include <ctime>
#include <string>

// CPU time of this thread: the figure is per core, whatever else the machine runs.
static double cpuNanoseconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e9 + t.tv_nsec;
}

int main()
{
    std::string text = "<!DOCTYPE memorymap>\n<memorymap name=\"msp430f5438\">\n";
    int i = 0;
    while (text.size() < 4u * 1024 * 1024) {
        text += "  <region name=\"R" + std::to_string(i) + "\" start=\"0x" + std::to_string(1000 + i) +
                "\" size=\"0x200\" access=\"rw\">\n    <register name=\"CTL" + std::to_string(i) +
                "\" offset=\"0x0\" width=\"16\" description=\"control register &amp; flags\"/>\n"
                "    <!-- a comment -->\n    <field name=\"EN\" bit=\"0\"/>\n  </region>\n";
        ++i;
    }
    text += "</memorymap>\n";
    double best = 0;
    for (int run = 0; run < 20; ++run) {
        XMLDocument doc(false);
        const double t0 = cpuNanoseconds();
        if (!doc.parse(text.c_str()) || !doc.root) {
            std::printf("parse failed: %s\n", doc.errorText);
            return 1;
        }
        const double mbps = text.size() / 1048576.0 / ((cpuNanoseconds() - t0) / 1e9);
        best = qMax(best, mbps);
        delete doc.root;
        doc.root = nullptr;
    }
    std::printf("xmlnode: %.0f MB/s parsing %.1f MB (target >= 200 MB/s)\n", best, text.size() / 1048576.0);
    return 0;
}
