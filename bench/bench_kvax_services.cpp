// The object services on a generated executable of 500,000 instructions (100 sources of 5,000 lines,
// each line a source position and an instruction; 50 functions per source, each in its scope): the
// time to build the module index, the mean time of the debugger's three hot look-ups at random
// addresses, and the interlisting of one 5,000-line source, read from disk.
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_scratch.h"
#include "objformat/kvax/kvax.h"
#include "objformat/msp430/kvax_msp430_insn.h"
#include "objformat/services/kvax_services.h"

namespace {

constexpr int kFiles = 100;
constexpr int kLinesPerFile = 5000;
constexpr int kLinesPerFunction = 100;
constexpr int kLookups = 1000000;
constexpr int kRounds = 3;  // the best of each, against the noise of a shared machine
constexpr int32_t kBase = 0x10000;

// Time on this thread's CPU, so that other work on the machine does not count.
double now()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

const uint32_t kOpcodes[] = {0x4506, 0x5505, 0x8506, 0x4303, 0xF506, 0xE506};  // register forms, 2 bytes

std::string sourceName(const std::string& dir, int file) { return dir + "/src" + std::to_string(file) + ".s43"; }

// Writes the executable and its sources; returns the number of items of non-zero size.
long writeProgram(const std::string& dir, const std::string& executable)
{
    ObjectPool home;
    ObjectPool* previous = setCurrentPool(&home);
    auto* m = new KVAXModule;
    setCurrentPool(m->pool);
    KVAXSection* code = m->newSection(kvaxName("CODE"));
    code->flags = KVAXSectionFlags::Code | KVAXSectionFlags::Load;
    int32_t address = kBase;
    long items = 0;
    for (int f = 0; f < kFiles; ++f) {
        std::ofstream source(sourceName(dir, f));
        auto* file = new KVAXFilename(kvaxName(sourceName(dir, f)));
        for (int line = 1; line <= kLinesPerFile; ++line) {
            if ((line - 1) % kLinesPerFunction == 0) {
                code->newFragment();
                auto* start = new KVAXMarker;
                start->setAddress(address);
                code->addInsn(start);
                auto* function = new KVAXSymbol(kvaxName("f" + std::to_string(f) + "_" + std::to_string(line)));
                function->setDefinition(new KVAXMarkerExpr(start));
                function->type = new KVAXFunctionType;
                function->setScope(m);
                m->addSymbol(function);
                start->labelSymbol = function;
                auto* end = new KVAXMarker;
                end->setAddress(address + 2 * kLinesPerFunction);
                auto* scope = new KVAXScope(m, new KVAXMarkerExpr(start), new KVAXMarkerExpr(end));
                scope->scopeKind = SCOPE_FUNCTION;
                scope->functionSymbol = function;
                source << "f" << f << "_" << line << " .PROC\n";
            }
            auto* locus = new KVAXLocus(file, line, 53);
            locus->setAddress(address);
            locus->locus = locus;
            code->addInsn(locus);
            auto* insn = new KVAXMSP430Insn(kOpcodes[line % 6], nullptr, nullptr, false);
            insn->setAddress(address);
            insn->locus = locus;
            insn->encode();
            code->addInsn(insn);
            address += 2;
            ++items;
            source << " MOV.W R5, R6 ; line " << line << "\n";
        }
    }
    KVAXWriter writer;
    m->write(writer);
    std::ofstream(executable, std::ios::binary)
        .write(reinterpret_cast<const char*>(writer.data()), (std::streamsize)writer.size());
    setCurrentPool(previous);
    return items;
}

template <class F>
double best(F&& f)
{
    double fastest = 1e9;
    for (int r = 0; r < kRounds; ++r) {
        const double start = now();
        f();
        fastest = std::min(fastest, now() - start);
    }
    return fastest;
}

void report(const char* what, double value, const char* unit, double target)
{
    std::printf("%-44s %10.1f %s   (target %.0f %s: %s)\n", what, value, unit, target, unit,
                value <= target ? "met" : "MISSED");
}

}  // namespace

int main()
{
    namespace fs = std::filesystem;
    PrivateDirectory& scratch = benchScratch("bench-services");
    const std::string dir = scratch.path();
    const std::string executable = dir + "/big.kvx";
    const long items = writeProgram(dir, executable);
    const double loadStart = now();
    std::shared_ptr<KVAXModule> module = loadKVAXModule(FilePath(QString::fromStdString(executable)));
    const double loadTime = now() - loadStart;
    long allItems = 0;
    for (const auto& [name, section] : module->sections)
        for (KVAXFragment* fragment : section->fragments)
            allItems += (long)fragment->items.size();
    std::printf("executable: %ld instructions, %ld items in all, read in %.0f ms\n", items, allItems, loadTime * 1e3);

    std::unique_ptr<KVAXModuleIndex> index;
    const double build = best([&] {
        index.reset();
        index = std::make_unique<KVAXModuleIndex>("big.kvx", module, &openFiles());
    });
    report("module index of the executable", build * 1e3, "ms", 100);

    std::mt19937 random(16);
    std::vector<uint32_t> addresses(kLookups);
    for (uint32_t& a : addresses)
        a = kBase + 2 * (uint32_t)(random() % (uint32_t)items);
    long hits = 0;
    const double insnAt = best([&] {
        for (uint32_t a : addresses)
            hits += index->insnAt(a) != nullptr;
    });
    report("insnAt, random instruction", insnAt / kLookups * 1e9, "ns", 200);
    const double functionAt = best([&] {
        for (uint32_t a : addresses)
            hits += index->functionAt(a + 1, false) != nullptr;
    });
    report("functionAt (not exact), random address", functionAt / kLookups * 1e9, "ns", 200);
    SourceAddressMapping& mapping = index->sourceMapping();
    QString file;
    int line = 0;
    const double lineOf = best([&] {
        for (uint32_t a : addresses)
            hits += mapping.lineOfAddress(a, file, line);
    });
    report("lineOfAddress, random instruction", lineOf / kLookups * 1e9, "ns", 200);

    const QString source = QString::fromStdString(sourceName(dir, kFiles / 2));
    int lines = 0;
    const double interlisting = best([&] {
        clearOpenFiles();
        InterlistingMapping map(*index);
        lines = (int)map.interlistedText(source).lines.size();
    });
    report("interlisting of a 5,000-line source", interlisting * 1e3, "ms", 20);
    std::printf("(%ld hits, %d interlisting lines)\n", hits, lines);

    index.reset();
    module.reset();
    resetKVAXModuleCache();
    return 0;
}
