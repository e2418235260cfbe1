// fuzz-deps: kvax
// KVAX reading: the input is an object file. It is read whole, header only and traced; whatever reads
// is listed, sized and written again, and what was written must, if it reads, write the same bytes.
#include <cstdint>
#include <memory>
#include <ostream>
#include <streambuf>
#include <vector>

#include "core/base/hexception.h"
#include "objformat/kvax/tests/kvax_test_support.h"

namespace {

class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

KVAXModule* readBytes(const std::vector<uint8_t>& bytes, bool trace, bool header, bool keepLocus)
{
    static NullBuffer nullBuffer;
    static std::ostream nullStream(&nullBuffer);
    std::unique_ptr<HByteStream> s(streamOf(bytes));
    TestReader r(*s, keepLocus);
    r.setTraceStream(&nullStream);
    try {
        return header ? r.readHeader(trace) : r.read(trace);
    } catch (const HException&) {
        return nullptr;
    }
}

void exercise(KVAXModule* m)
{
    for (const auto& [name, section] : m->sections) {
        section->size();
        for (KVAXFragment* f : section->fragments)
            for (KVAXInsn* item : f->items)
                if (item->kind() != KVAXKind::Insn || item->size() < 64)
                    item->listingLine();
    }
    for (KVAXSymbol* s : m->symbols) {
        s->value();
        if (s->type)
            s->type->name();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> input(data, data + size);
    ObjectPool* previous = currentPool();
    {
        ScopedPool pool;
        check(currentPool() == &pool.pool);
        readBytes(input, true, false, false);
        check(currentPool() == &pool.pool);
        readBytes(input, false, true, true);
        KVAXModule* m = readBytes(input, false, false, true);
        check(currentPool() == &pool.pool);
        if (m) {
            exercise(m);
            std::vector<uint8_t> first = writeModule(m);
            KVAXModule* again = readBytes(first, false, false, true);
            if (again)
                check(writeModule(again) == first);
        }
    }
    check(currentPool() == previous);
    return 0;
}
