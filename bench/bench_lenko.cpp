// bench-deps: lenko_lib
// The linker on generated input: N objects of about 100 instructions and 10 exported symbols each,
// every one calling into the next object and into a library of N/2 members, linked into a KVAX
// executable with a map. Prints the time for N = 1,000 and the ratio for ten times that input.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "objformat/archive/objectarchive.h"
#include "objformat/kvax/kvax.h"
#include "objformat/msp430/kvax_msp430_insn.h"
#include "tools/linker/lenko/hlinker.h"

namespace {

double cpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

constexpr int kSymbolsPerObject = 10;
constexpr int kInsnsPerSymbol = 10;

std::string symbolName(const char* kind, int object, int k)
{
    return std::string(kind) + std::to_string(object) + "_" + std::to_string(k);
}

// One module: 10 public labels, each followed by 10 instructions, two of them calls outward.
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
        for (int i = 0; i < kInsnsPerSymbol - 3; ++i)
            code->addInsn(new KVAXMSP430Insn(0x4035, KVAXConstExpr::create(i * 3 + k), nullptr, false));
        if (!isLibrary) {
            // Into the next object (the whole chain is reached from start) and into a library member.
            std::string next = index + 1 < objects ? symbolName("f", index + 1, k) : std::string("start");
            code->addInsn(new KVAXMSP430Insn(0x12B0, new KVAXSymbolExpr(symbol(next)), nullptr, false));
            code->addInsn(new KVAXMSP430Insn(
                0x12B0, new KVAXSymbolExpr(symbol(symbolName("lib", (index * 7 + k) % members, k))), nullptr, false));
        } else {
            code->addInsn(new KVAXMSP430Insn(0x4130, nullptr, nullptr, false));
            code->addInsn(new KVAXMSP430Insn(0x4130, nullptr, nullptr, false));
        }
        code->addInsn(new KVAXMSP430Insn(0x4130, nullptr, nullptr, false));
    }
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

// System time of the process so far: page faults and file calls, which a loaded or virtual machine
// makes far dearer than the linker's own work.
double systemSeconds()
{
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return (double)u.ru_stime.tv_sec + (double)u.ru_stime.tv_usec * 1e-6;
}

double lastSystem = 0;

double timeLink(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::ostringstream messages;
    double start = cpuSeconds();
    double startSystem = systemSeconds();
    // As the program does: it exits after the link and leaves the model to the system.
    int status = lenkoMain((int)args.size(), argv.data(), messages, false);
    double seconds = cpuSeconds() - start;
    lastSystem = systemSeconds() - startSystem;
    if (status != 0)
        std::printf("link failed (%d): %s\n", status, messages.str().c_str());
    return seconds;
}

}  // namespace

int main()
{
    char pattern[] = "/tmp/bench-lenko-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const std::string dir = pattern;
    if (const char* keep = std::getenv("BENCH_LENKO_INPUT")) {
        // Only writes the small input into the named directory, for profiling the program on it.
        std::filesystem::create_directories(keep);
        std::vector<std::string> args = makeInput(keep, 1000);
        std::ofstream list(std::string(keep) + "/args");
        for (size_t i = 1; i < args.size(); ++i)
            list << args[i] << '\n';
        return 0;
    }
    double small = timeLink(makeInput(dir + "", 1000));
    std::printf("link of 1,000 objects and a 500-member library: %.1f ms, %.1f ms of it system (target 200 ms)\n",
                small * 1e3, lastSystem * 1e3);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    double large = timeLink(makeInput(dir, 10000));
    std::printf("link of 10,000 objects and a 5,000-member library: %.1f ms, %.1f ms of it system, ratio %.2f "
                "(target at most 12)\n",
                large * 1e3, lastSystem * 1e3, large / small);
    std::filesystem::remove_all(dir);
    return 0;
}
