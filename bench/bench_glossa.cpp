// glossa on a generated C source of 1 MB (functions with comments, strings, numbers and directives),
// a new process each time, side by side with "cp" of the same file. Target: at most 0.3 s.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_child.h"

namespace {

constexpr std::size_t kSourceBytes = 1 << 20;
constexpr int kRuns = 5;

std::string source()
{
    std::string text = "/* A generated listing for the help.\n * It has block comments over lines,\n */\n"
                       "#include <msp430.h>\n#define LIMIT 0x100\n\n";
    for (int i = 0; text.size() < kSourceBytes; ++i) {
        const std::string n = std::to_string(i);
        text += "// Function " + n + " counts the set bits of a word & returns them.\n"
                "static int count" + n + "(unsigned int value)\n{\n    int bits = 0;\n"
                "    while (value != 0 && bits < LIMIT) {\n        bits += value & 1;\n        value >>= 1;\n    }\n"
                "    if (bits > 3)\n        puts(\"many <bits> in \\\"" + n + "\\\"\");\n    return bits; /* " + n +
                " */\n}\n\n";
    }
    return text;
}

}  // namespace

int main()
{
    const std::string bin = benchBinDirectory();
    char pattern[] = "/tmp/bench_glossa_XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const std::string dir = pattern;
    const std::string text = source();
    std::ofstream(dir + "/big.c", std::ios::binary) << text;
    const std::vector<std::string> glossa = {bin + "/glossa", dir + "/big.c", dir + "/big.htm"};
    const std::vector<std::string> cp = {"cp", dir + "/big.c", dir + "/copy.c"};
    std::vector<double> ours, theirs;
    for (int i = 0; i < kRuns; ++i) {
        const ChildFigures g = runChild(glossa, true);
        const ChildFigures c = runChild(cp, false);
        if (!g.ok || !c.ok) {
            std::printf("glossa: the run failed (glossa %d, cp %d)\n", g.ok, c.ok);
            return 1;
        }
        ours.push_back(g.seconds);
        theirs.push_back(c.seconds);
    }
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    const double mb = double(text.size()) / (1 << 20);
    std::printf("glossa on a %.2f MB C source, a new process each (best of %d; median):\n", mb, kRuns);
    std::printf("  glossa %.3f s; %.3f s (%.1f MB/s, page %.2f MB); target at most 0.3 s\n", ours.front(),
                ours[ours.size() / 2], mb / ours.front(),
                double(std::filesystem::file_size(dir + "/big.htm")) / (1 << 20));
    std::printf("  cp     %.3f s; %.3f s\n", theirs.front(), theirs[theirs.size() / 2]);
    std::filesystem::remove_all(dir);
    return 0;
}
