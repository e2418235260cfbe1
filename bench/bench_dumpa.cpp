// dumpa listing an executable of one million items, as a linked program with source positions has
// them: 500,000 instructions, each after the source position it comes from, with the source lines
// read from a file of 500,000 lines through -S. The program is run as a child, its listing going to
// /dev/null; prints the best time of a few runs against the target of one second.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench/bench_child.h"
#include "bench_scratch.h"
#include "testsupport/module_builder.h"

namespace {

constexpr int kInstructions = 500000;
constexpr int kRuns = 3;
constexpr double kTargetSeconds = 1.0;

}  // namespace

int main()
{
    const std::string dir = benchScratch("bench-dumpa").path();
    {
        std::ofstream source(dir + "/big.s43");
        for (int i = 0; i < kInstructions; ++i)
            source << "        ADD     R" << 4 + i % 12 << ", R" << 4 + (i / 12) % 12 << "\n";
    }
    {
        kvaxtest::ModuleBuilder b;
        KVAXSection* code = b.section("CODE", KVAXSectionFlags::Code | KVAXSectionFlags::Load);
        for (int i = 0; i < kInstructions; ++i) {
            const int32_t address = 2 * i;
            b.locus(code, "big.s43", i + 1, address);
            b.insn(code, address, 0x5000u | (uint32_t)(4 + i % 12) << 8 | (uint32_t)(4 + (i / 12) % 12));
        }
        b.write(dir + "/big.kvx");
    }
    const std::string dumpa = benchBinDirectory() + "/dumpa";
    // The listing goes to /dev/null: the child inherits it as its standard output.
    std::fflush(stdout);
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
    const ChildFigures f = bestOf({dumpa, "-S" + dir, dir + "/big.kvx"}, kRuns);
    dup2(saved, 1);
    close(saved);
    if (!f.ok) {
        std::printf("dumpa failed\n");
        return 1;
    }
    std::printf(
        "dumpa listing of %d items (%d instructions, %d source lines): %.3f s, peak %ld KB; target %.1f s: %s\n",
        2 * kInstructions, kInstructions, kInstructions, f.seconds, f.peakKb, kTargetSeconds,
        f.seconds <= kTargetSeconds ? "met" : "NOT met");
    return 0;
}
