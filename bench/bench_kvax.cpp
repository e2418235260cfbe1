// KVAX writer and reader throughput on a generated object of about 10 MB with source positions, and
// the pool's small-allocation rate.
#include <malloc.h>

#include <cstdio>
#include <ctime>
#include <memory>

#include "testsupport/kvax_test_support.h"

namespace {

// Time on this thread's CPU, so that other work on a shared machine does not count against a figure
// meant for one core.
struct Clock {
    using time_point = double;
    static double now()
    {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec + t.tv_nsec * 1e-9;
    }
};

double seconds(double a, double b) { return b - a; }

// A program of `lines` source lines: each a source position and an instruction with an operand and its
// bytes; every 16th line a label and a public symbol, every 64th a data item.
KVAXModule* buildProgram(int lines)
{
    auto* m = new KVAXModule;
    KVAXSection* code = m->newSection(nm("CODE"));
    code->flags = KVAXSectionFlags::Code | KVAXSectionFlags::Load;
    KVAXFilename* files[4];
    for (int i = 0; i < 4; ++i)
        files[i] = new KVAXFilename(internString(("src/file" + std::to_string(i) + ".s43").c_str(), kInternExact));
    int32_t address = 0x4400;
    KVAXMarker* label = nullptr;
    for (int i = 0; i < lines; ++i) {
        if (i % 16 == 0) {
            label = new KVAXMarker;
            label->setAddress(address);
            code->addInsn(label);
            auto* s = new KVAXSymbol(internString(("f" + std::to_string(i)).c_str(), kInternExact));
            s->setDefinition(new KVAXMarkerExpr(label));
            s->setScope(m);
            m->addObject(s);
        }
        auto* locus = new KVAXLocus(files[i % 4], i + 1, 53);
        locus->setAddress(address);
        code->addInsn(locus);
        KVAXInsn* item;
        if (i % 64 == 63) {
            item = new KVAXDefBytesInsn(KVAXConstExpr::create(i & 0xFFFF), 2);
        } else {
            KVAXExpr* operand = i % 3 == 0 ? static_cast<KVAXExpr*>(new KVAXMarkerExpr(label))
                                           : KVAXConstExpr::create(0x200 + (i & 0xFFF));
            item = new TestInsn(0x4030 + (i & 0xF), operand, nullptr);
        }
        item->setAddress(address);
        item->encode();
        code->addInsn(item);
        address += item->size();
    }
    return m;
}

}  // namespace

int main(int argc, char** argv)
{
    // "reader" as argument: only the reader's figure, for profiling.
    bool readerOnly = argc > 1 && std::string(argv[1]) == "reader";
    // Chunks freed by clear() stay with the allocator instead of going back to the system, as in a
    // tool that builds one model; otherwise the figure is that of the kernel's page faults.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the largest glibc accepts
    // Pool: 100 million small allocations of 16 to 48 bytes.
    if (!readerOnly) {
        ObjectPool pool;
        ObjectPool* previous = setCurrentPool(&pool);
        const long n = 100000000;
        auto t0 = Clock::now();
        uintptr_t sink = 0;
        for (long i = 0; i < n; ++i) {
            sink ^= (uintptr_t)poolAllocate(16 + (i & 3) * 8);
            if ((i & 0xFFFFF) == 0xFFFFF)
                pool.clear();
        }
        auto t1 = Clock::now();
        setCurrentPool(previous);
        std::printf("pool: %ld allocations in %.3f s: %.1f million/s (%zx)\n", n, seconds(t0, t1),
                    n / seconds(t0, t1) / 1e6, (size_t)(sink & 1));
    }

    ScopedPool p;
    int lines = 210000;  // about 10 MB
    KVAXModule* m = buildProgram(lines);
    std::vector<uint8_t> image;
    double writeBest = 1e9, writeFirst = 0;
    for (int round = 0; round < (readerOnly ? 1 : 5); ++round) {
        ScopedPool scratch;  // the writer's own allocations do not pile up
        KVAXModule* fresh = round == 0 ? m : buildProgram(lines);
        auto t0 = Clock::now();
        KVAXWriter w;
        fresh->write(w);
        auto t1 = Clock::now();
        writeBest = std::min(writeBest, seconds(t0, t1));
        if (round == 0) {
            image = imageOf(w);
            writeFirst = seconds(t0, t1);
        }
    }
    double mb = image.size() / 1e6;
    std::printf("object: %d source lines, %.2f MB\n", lines, mb);
    // Best of the rounds (memory reused), and the first round (fresh memory, page faults included).
    std::printf("writer: %.1f MB/s (%.1f ms); first round %.1f MB/s\n", mb / writeBest, writeBest * 1e3,
                mb / writeFirst);

    std::unique_ptr<HByteStream> s(streamOf(image));
    double readBest = 1e9, readFirst = 0;
    for (int round = 0; round < (readerOnly ? 20 : 10); ++round) {
        auto t0 = Clock::now();
        TestReader r(*s, true);
        KVAXModule* back = r.read();
        auto t1 = Clock::now();
        readBest = std::min(readBest, seconds(t0, t1));
        if (round == 0)
            readFirst = seconds(t0, t1);
        if (!back) {
            std::printf("reader: no module\n");
            return 1;
        }
        if (round == 0 && writeModule(back) != image)
            std::printf("reader: MISMATCH on writing back\n");
        back->releasePool();
    }
    std::printf("reader: %.1f MB/s (%.1f ms); first round %.1f MB/s\n", mb / readBest, readBest * 1e3, mb / readFirst);
    return 0;
}
