// The linker on generated input: N objects of 10 exported symbols each, every symbol calling into the
// next object and into a library of N/2 members, linked into a KVAX executable with a map. The objects
// are small enough that the large input still fits the MSP430X's 1 MB address space, which the linker
// refuses to go beyond. The `lenko` program next to this one links each input in a process of its
// own, as users run it; its CPU time (user and system) is read from the child's resource use. Prints
// the best and the median of several runs for N = 1,000 and the ratio of the best times for ten times
// that input.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/childprocess.h"
#include "bench_scratch.h"
#include "objformat/archive/objectarchive.h"
#include "objformat/kvax/kvax.h"
#include "objformat/msp430/kvax_msp430_insn.h"

namespace {

constexpr int kSymbolsPerObject = 10;

std::string symbolName(const char* kind, int object, int k)
{
    return std::string(kind) + std::to_string(object) + "_" + std::to_string(k);
}

// One module: 10 public labels, each followed by two calls outward (a library member: by a return),
// and a return at the end.
void writeObject(const std::string& path, int index, int objects, int members, bool isLibrary)
{
    auto* m = new KVAXModule;
    ObjectPool* saved = setCurrentPool(m->pool);
    KVAXSection* code = m->newSection(kvaxName("CODE"));
    code->flags = KVAXSectionFlags::Code;
    auto symbol = [&](const std::string& name) {
        if (KVAXObject* o = m->names.get(kvaxName(name)))
            return static_cast<KVAXSymbol*>(o);
        auto* s = new KVAXSymbol(kvaxName(name));
        s->setScope(m);
        m->addSymbol(s);
        return s;
    };
    for (int k = 0; k < kSymbolsPerObject; ++k) {
        auto* marker = new KVAXMarker;
        code->addInsn(marker);
        KVAXSymbol* s = symbol(index == 0 && k == 0 && !isLibrary ? std::string("start")
                                                                  : symbolName(isLibrary ? "lib" : "f", index, k));
        s->setDefinition(new KVAXMarkerExpr(marker));
        marker->labelSymbol = s;
        m->addObject(s);
        if (!isLibrary) {
            // Into the next object (the whole chain is reached from start) and into a library member.
            std::string next = index + 1 < objects ? symbolName("f", index + 1, k) : std::string("start");
            code->addInsn(new KVAXMSP430Insn(msp430::CALL | msp430::kImmediateOperand, new KVAXSymbolExpr(symbol(next)),
                                             nullptr, false));
            code->addInsn(new KVAXMSP430Insn(
                msp430::CALL | msp430::kImmediateOperand,
                new KVAXSymbolExpr(symbol(symbolName("lib", (index * 7 + k) % members, k))), nullptr, false));
        } else {
            code->addInsn(new KVAXMSP430Insn(msp430::RET, nullptr, nullptr, false));
        }
    }
    if (!isLibrary)
        code->addInsn(new KVAXMSP430Insn(msp430::RET, nullptr, nullptr, false));
    KVAXWriter w;
    m->write(w);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(w.data()), (std::streamsize)w.size());
    setCurrentPool(saved);
    m->releasePool();
}

// Writes the input for N objects in dir and returns the linker's command line.
std::vector<std::string> makeInput(const std::string& dir, int objects)
{
    const int members = objects / 2;
    std::vector<std::string> args = {"lenko", "-TCODE=0", "-o", dir + "/out.kvx", "-M" + dir + "/out.map"};
    for (int i = 0; i < objects; ++i) {
        std::string path = dir + "/o" + std::to_string(i) + ".kvo";
        writeObject(path, i, objects, members, false);
        args.push_back(path);
    }
    ObjectArchive archive(ArchiveEntry::Tool);
    for (int j = 0; j < members; ++j) {
        std::string path = dir + "/m" + std::to_string(j) + ".kvo";
        writeObject(path, j, objects, members, true);
        archive.addMember(path, "m" + std::to_string(j) + ".kvo", 0, (uint32_t)std::filesystem::file_size(path));
    }
    archive.write(dir + "/libbench.kva");
    archive.close();
    args.push_back(dir + "/libbench.kva");
    return args;
}

struct Run {
    double seconds = 0;  // user and system
    double system = 0;
};

// The `lenko` of this build tree: bench/ and bin/ are siblings.
std::string lenkoProgram()
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : (self.parent_path().parent_path() / "bin" / "lenko").string();
}

// One link in a child process; false when it could not start or did not succeed.
bool link(const std::string& program, const std::vector<std::string>& args, Run& run)
{
    std::vector<std::string> words = args;
    words[0] = program;
    ChildOptions options;
    options.output = ChildOptions::Null;
    ChildProcess child;
    if (!child.start(words, options)) {
        std::printf("cannot start %s: %s\n", program.c_str(), std::strerror(child.startError()));
        return false;
    }
    const int status = child.wait();
    if (status != 0) {
        std::printf("link failed (status %d)\n", status);
        return false;
    }
    const rusage& u = child.usage();
    run.system = (double)u.ru_stime.tv_sec + (double)u.ru_stime.tv_usec * 1e-6;
    run.seconds = (double)u.ru_utime.tv_sec + (double)u.ru_utime.tv_usec * 1e-6 + run.system;
    return true;
}

// `rounds` links of one input, sorted by time; empty when one failed.
std::vector<Run> timeLinks(const std::string& program, const std::vector<std::string>& args, int rounds)
{
    std::vector<Run> runs(static_cast<size_t>(rounds));
    for (Run& r : runs)
        if (!link(program, args, r))
            return {};
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
    return runs;
}

}  // namespace

int main()
{
    PrivateDirectory& scratch = benchScratch("bench-lenko");
    const std::string dir = scratch.path();
    if (const char* keep = std::getenv("BENCH_LENKO_INPUT")) {
        // Only writes an input into the named directory, for profiling the program on it: the small
        // one, or BENCH_LENKO_OBJECTS objects (10000 for the large one).
        int objects = 1000;
        if (const char* n = std::getenv("BENCH_LENKO_OBJECTS"))
            objects = std::max(2, std::atoi(n));
        std::filesystem::create_directories(keep);
        std::vector<std::string> args = makeInput(keep, objects);
        std::ofstream list(std::string(keep) + "/args");
        for (size_t i = 1; i < args.size(); ++i)
            list << args[i] << '\n';
        return 0;
    }
    const std::string program = lenkoProgram();
    if (program.empty() || access(program.c_str(), X_OK) != 0) {
        std::printf("bench_lenko: no lenko program at %s\n", program.c_str());
        return 1;
    }
    const std::vector<Run> small = timeLinks(program, makeInput(dir, 1000), 7);
    if (small.empty())
        return 1;
    std::printf(
        "link of 1,000 objects and a 500-member library: best %.1f ms (%.1f ms of it system), median %.1f ms"
        " of 7 runs (target 200 ms)\n",
        small[0].seconds * 1e3, small[0].system * 1e3, small[3].seconds * 1e3);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    const std::vector<Run> large = timeLinks(program, makeInput(dir, 10000), 3);
    if (large.empty())
        return 1;
    std::printf(
        "link of 10,000 objects and a 5,000-member library: best %.1f ms (%.1f ms of it system), median"
        " %.1f ms of 3 runs, ratio of the best %.2f (target at most 12)\n",
        large[0].seconds * 1e3, large[0].system * 1e3, large[1].seconds * 1e3, large[0].seconds / small[0].seconds);
    return 0;
}
