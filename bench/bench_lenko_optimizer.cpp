// The linker's optimiser on a generated program of about 30,000 instructions (a full 60 KB flash):
// functions that call each other, made of register instructions with repeated sequences of 6 to 12
// bytes, conditional jumps and duplicate tails before their returns. It is linked by the `lenko` of
// this build tree without options and at -O9 -Oxc; the time of each optimiser pass is taken from the
// moments its verbose report line arrives. Prints the pass times, the link time, the code size before
// and after, and the time ratio of the optimised link of twice that input.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench_child.h"
#include "bench_scratch.h"
#include "objformat/kvax/kvax.h"
#include "objformat/msp430/kvax_msp430_insn.h"

namespace {

using namespace msp430;

// A small deterministic generator: the same program on every run.
struct Random {
    uint32_t state = 12345;
    uint32_t next(uint32_t n)
    {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % n;
    }
};

constexpr int kInstructionsPerFunction = 60;

struct Generator {
    KVAXModule* module = nullptr;
    KVAXSection* code = nullptr;
    Random random;
    int instructions = 0;

    void insn(uint32_t opcode, KVAXExpr* source = nullptr)
    {
        code->addInsn(new KVAXMSP430Insn(opcode, source, nullptr, false));
        ++instructions;
    }
    // A two-operand register instruction (2 bytes); registers R4 to R15.
    void registerOp(uint32_t pick)
    {
        static const uint16_t ops[] = {MOV, ADD, XOR, AND, BIS, SUB, ADDC, BIC};
        insn(ops[pick % 8] | sourceFields(4 + (pick / 8) % 12, RegisterMode) | (4 + (pick / 96) % 12));
    }
    void randomOps(int n)
    {
        for (int i = 0; i < n; ++i)
            registerOp(random.next(1152));
    }
    // One of a few sequences that recur all over the program.
    void sequence(uint32_t which, int length)
    {
        for (int i = 0; i < length; ++i)
            registerOp(which * 37 + uint32_t(i) * 101);
    }
    KVAXMarker* marker()
    {
        auto* m = new KVAXMarker;
        code->addInsn(m);
        return m;
    }
};

KVAXSymbol* symbolOf(KVAXModule* m, const std::string& name)
{
    if (KVAXObject* o = m->names.get(kvaxName(name)))
        return static_cast<KVAXSymbol*>(o);
    auto* s = new KVAXSymbol(kvaxName(name));
    s->setScope(m);
    m->addSymbol(s);
    return s;
}

// Writes the program of about `instructions` instructions; returns the count made.
int writeProgram(const std::string& path, int instructions)
{
    Generator g;
    g.module = new KVAXModule;
    ObjectPool* saved = setCurrentPool(g.module->pool);
    g.code = g.module->newSection(kvaxName("CODE"));
    g.code->flags = KVAXSectionFlags::Code;
    const int functions = instructions / kInstructionsPerFunction;
    for (int f = 0; f < functions; ++f) {
        KVAXMarker* entry = g.marker();
        KVAXSymbol* s = symbolOf(g.module, f == 0 ? std::string("start") : "f" + std::to_string(f));
        s->setDefinition(new KVAXMarkerExpr(entry));
        entry->labelSymbol = s;
        g.module->addObject(s);
        if (f + 1 < functions)
            g.insn(CALL | kImmediateOperand, new KVAXSymbolExpr(symbolOf(g.module, "f" + std::to_string(f + 1))));
        g.randomOps(10);
        auto* skip = new KVAXMarker;
        g.insn(JZ, new KVAXMarkerExpr(skip));
        g.sequence(g.random.next(40), 4 + int(g.random.next(3)));
        g.randomOps(12);
        g.code->addInsn(skip);
        g.sequence(g.random.next(40), 3 + int(g.random.next(4)));
        g.randomOps(12);
        g.sequence(g.random.next(40), 5);
        g.randomOps(3);
        // The tail before the return: one of a few.
        g.sequence(100 + g.random.next(20), 3);
        g.insn(RET);
    }
    KVAXWriter w;
    g.module->write(w);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(w.data()), (std::streamsize)w.size());
    setCurrentPool(saved);
    g.module->releasePool();
    return g.instructions;
}

double now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct LinkFigures {
    bool ok = false;
    double seconds = 0;
    // Per pass name: the time its sweeps took, and the sweeps.
    std::map<std::string, std::pair<double, int>> passes;
};

// Runs the linker with its verbose output on a pipe; a pass's time runs from the arrival of its
// "Performing" text to the end of its line.
LinkFigures link(const std::vector<std::string>& args)
{
    LinkFigures f;
    ChildOptions options;
    options.output = ChildOptions::Capture;
    ChildProcess child;
    const double t0 = now();
    if (!child.start(args, options))
        return f;
    std::string line;
    double lineStart = 0;
    std::string chunk;
    while (child.readSome(ChildProcess::Output, chunk) || !chunk.empty()) {
        const double t = now();
        for (char c : chunk) {
            if (line.empty())
                lineStart = t;
            if (c != '\n') {
                line += c;
                continue;
            }
            if (line.rfind("Performing ", 0) == 0) {
                const std::string name = line.substr(11, line.find(" - ") - 11);
                auto& p = f.passes[name];
                p.first += t - lineStart;
                ++p.second;
            }
            line.clear();
        }
        chunk.clear();
    }
    f.ok = child.wait() == 0;
    f.seconds = now() - t0;
    return f;
}

// Bytes of the data records of an Intel hex file.
long hexBytes(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    long n = 0;
    while (std::getline(in, line))
        if (line.size() > 9 && line[0] == ':' && line.compare(7, 2, "00") == 0)
            n += std::stol(line.substr(1, 2), nullptr, 16);
    return n;
}

}  // namespace

int main()
{
    PrivateDirectory& scratch = benchScratch("bench-lenko-opt");
    const std::string dir = scratch.path();
    const std::string program = benchBinDirectory() + "/lenko";
    if (program.empty() || access(program.c_str(), X_OK) != 0) {
        std::printf("bench_lenko_optimizer: no lenko program at %s\n", program.c_str());
        return 1;
    }
    const int made = writeProgram(dir + "/p.kvo", 31200);
    const std::vector<std::string> base = {program, "-TCODE=1100-FFDF", "-Fhex", dir + "/p.kvo"};
    auto with = [&](std::vector<std::string> extra, const std::string& out) {
        std::vector<std::string> args = base;
        args.insert(args.begin() + 1, extra.begin(), extra.end());
        args.push_back("-o");
        args.push_back(dir + "/" + out);
        return args;
    };
    const LinkFigures plain = link(with({}, "plain.hex"));
    const LinkFigures optimised = link(with({"-O9", "-Oxc", "-v"}, "opt.hex"));
    if (!plain.ok || !optimised.ok) {
        std::printf("bench_lenko_optimizer: a link failed\n");
        return 1;
    }
    std::printf("program of %d instructions\n", made);
    for (const auto& [name, figures] : optimised.passes)
        std::printf("  %-26s %8.1f ms in %d sweeps\n", name.c_str(), figures.first * 1e3, figures.second);
    const long before = hexBytes(dir + "/plain.hex"), after = hexBytes(dir + "/opt.hex");
    std::printf("link without options %.0f ms; at -O9 -Oxc %.0f ms (target 3000 ms)\n", plain.seconds * 1e3,
                optimised.seconds * 1e3);
    std::printf("code %ld bytes before, %ld after: %.1f %% less (target at least 5 %%)\n", before, after,
                100.0 * double(before - after) / double(before));

    // Twice the input: larger than the 64 KB that 16-bit calls reach, so it is timed as far as the
    // optimiser goes (the link may fail when the calls are encoded).
    writeProgram(dir + "/p2.kvo", 2 * 31200);
    const std::vector<std::string> twice = {
        program, "-O9", "-Oxc", "-v", "-TCODE=1100", "-Fhex", dir + "/p2.kvo", "-o", dir + "/twice.hex"};
    const LinkFigures doubled = link(twice);
    double passTime = 0, passTime2 = 0;
    for (const auto& [name, figures] : optimised.passes)
        passTime += figures.first;
    for (const auto& [name, figures] : doubled.passes)
        passTime2 += figures.first;
    std::printf(
        "twice the input: link %.0f ms%s, ratio %.2f; optimiser passes %.0f ms, ratio %.2f (target at most 4.5)\n",
        doubled.seconds * 1e3, doubled.ok ? "" : " (failed)", doubled.seconds / optimised.seconds, passTime2 * 1e3,
        passTime2 / passTime);
    return 0;
}
