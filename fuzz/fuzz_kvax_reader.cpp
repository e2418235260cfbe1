// KVAX reading: the input is an object file. It is read whole, header only and traced; whatever reads
// is listed, sized and written again, and what was written must, if it reads, write the same bytes.
// Read for its placed bytes only, it must fail or not as a full reading does, with the same sections.
#include <cstdint>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "core/base/hexception.h"
#include "testsupport/kvax_test_support.h"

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

KVAXModule* readBytes(const std::vector<uint8_t>& bytes, bool trace, bool header, bool keepLocus,
                      bool imageOnly = false, std::string* error = nullptr)
{
    static NullBuffer nullBuffer;
    static std::ostream nullStream(&nullBuffer);
    std::unique_ptr<HByteStream> s(streamOf(bytes));
    TestReader r(*s, keepLocus);
    r.setTraceStream(&nullStream);
    r.setImageOnly(imageOnly);
    try {
        return header ? r.readHeader(trace) : r.read(trace);
    } catch (const HException& e) {
        if (error)
            *error = e.message;
        return nullptr;
    }
}

// The placed bytes of a section: what a load image takes from it.
std::vector<uint8_t> placedBytes(KVAXSection* section)
{
    const int32_t size = section->size();
    if (size <= 0 || section->lowest == -1 || size > (1 << 20))
        return {};
    std::vector<uint8_t> bytes((std::size_t)size, 0xEE);
    section->copyBytes(bytes.data());
    return bytes;
}

void compareImage(const std::vector<uint8_t>& input, KVAXModule* full, const std::string& fullError)
{
    std::string error;
    KVAXModule* image = readBytes(input, false, false, true, true, &error);
    check(error == fullError && (image == nullptr) == (full == nullptr));
    if (!image)
        return;
    check(image->sections.size() == full->sections.size());
    auto f = full->sections.begin();
    for (const auto& [name, section] : image->sections) {
        KVAXSection* other = (f++)->second;
        check(section->size() == other->size() && section->lowest == other->lowest &&
              section->highest == other->highest && placedBytes(section) == placedBytes(other));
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
        std::string error;
        KVAXModule* m = readBytes(input, false, false, true, false, &error);
        check(currentPool() == &pool.pool);
        compareImage(input, m, error);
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
