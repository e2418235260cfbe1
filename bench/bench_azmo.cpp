// azmo against the host's GNU assembler on sources of the same shape and size: about 220,000 lines,
// a label every ten lines, two-operand instructions in every addressing mode, jumps back to the
// labels. Both run as child processes in the same run; the figures are wall time and peak memory.
#include "bench_child.h"
#include "bench_scratch.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 220000;

// The program: a label every ten lines, then the ten forms in turn ("%d" is the current label).
std::string generate(const char* const (&forms)[10])
{
    std::string s = " .text\n";
    char buf[64];
    for (int i = 0; i < kLines; ++i) {
        if (i % 10 == 0) {
            std::snprintf(buf, sizeof buf, "L%d:\n", i / 10);
            s += buf;
        }
        std::snprintf(buf, sizeof buf, forms[i % 10], i / 10);
        s += buf;
    }
    return s;
}

constexpr const char* kMsp430Forms[10] = {
    " MOV R5, R6\n",       " ADD 2(R5), R7\n", " SUB @R6, R8\n",    " CMP @R7+, R9\n",      " MOV #0x1234, R10\n",
    " AND &0x0200, R11\n", " BIS L%d, R12\n",  " XOR R4, 4(R13)\n", " MOV.B #1, &0x0210\n", " JNE L%d\n",
};
constexpr const char* kX86Forms[10] = {
    " movq %%rax, %%rbx\n",     " addq 8(%%rsi), %%rcx\n",
    " subq (%%rdi), %%rdx\n",   " cmpq (%%r8), %%r9\n",
    " movq $0x1234, %%r10\n",   " andq 0x200, %%r11\n",
    " orq L%d(%%rip), %%r12\n", " xorq %%rax, 16(%%r13)\n",
    " movb $1, 0x210\n",        " jne L%d\n",
};

}  // namespace

int main()
{
    PrivateDirectory& scratch = benchScratch("bench_azmo");
    const std::string dir = scratch.path();
    std::ofstream(dir + "/prog.s43") << generate(kMsp430Forms);
    std::ofstream(dir + "/prog.s") << generate(kX86Forms);
    const std::string azmo = benchBinDirectory() + "/azmo";

    ChildFigures a = bestOf({azmo, dir + "/prog.s43", "-o", dir + "/prog.o"}, 3);
    ChildFigures g = bestOf({"as", "--64", "-o", dir + "/prog_x86.o", dir + "/prog.s"}, 3);
    std::printf("source lines            %d (each)\n", kLines + kLines / 10 + 1);
    if (!a.ok)
        std::printf("azmo                    failed (%s)\n", azmo.c_str());
    else
        std::printf("azmo                    %.3f s, peak %ld KB\n", a.seconds, a.peakKb);
    if (!g.ok)
        std::printf("as (x86-64)             not available\n");
    else
        std::printf("as (x86-64)             %.3f s, peak %ld KB\n", g.seconds, g.peakKb);
    if (a.ok && g.ok)
        std::printf("ratio azmo / as         time %.2f, peak memory %.2f (target: time at most 1)\n",
                    a.seconds / g.seconds, (double)a.peakKb / (double)g.peakKb);
    return a.ok ? 0 : 1;
}
