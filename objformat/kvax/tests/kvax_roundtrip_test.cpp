#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "core/base/hexception.h"
#include "objformat/kvax/tests/kvax_test_support.h"

namespace {

KVAXModule* readImage(const std::vector<uint8_t>& bytes, std::unique_ptr<HByteStream>& keep, bool keepLocus = true)
{
    keep.reset(streamOf(bytes));
    TestReader r(*keep, keepLocus);
    return r.read();
}

}  // namespace

TEST(KVAXRoundTrip, EveryKindOfObjectWritesReadsAndWritesTheSameBytes)
{
    ScopedPool p;
    KVAXModule* m = buildSampleModule();
    std::vector<uint8_t> first = writeModule(m);
    std::unique_ptr<HByteStream> s;
    KVAXModule* back = nullptr;
    try {
        back = readImage(first, s);
    } catch (const HException& e) {
        FAIL() << e.message;
    }
    ASSERT_NE(back, nullptr);
    std::vector<uint8_t> second = writeModule(back);
    EXPECT_EQ(second, first);
    if (second != first) {
        for (auto* img : {&first, &second}) {
            std::unique_ptr<HByteStream> t(streamOf(*img));
            TestReader r(*t, true);
            std::ofstream out(img == &first ? "/tmp/d-first.txt" : "/tmp/d-second.txt");
            r.setTraceStream(&out);
            try { r.read(true); } catch (const HException& e) { out << e.message; }
        }
    }
    back->releasePool();
    m->releasePool();
}
