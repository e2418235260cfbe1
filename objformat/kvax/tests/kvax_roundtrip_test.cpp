#include <gtest/gtest.h>

#include <memory>

#include "core/base/hexception.h"
#include "objformat/kvax/tests/kvax_test_support.h"

// Every kind of object and item: written, read (in both source-position modes) and written again,
// the bytes are the same.
TEST(KVAXRoundTrip, EveryKindOfObjectWritesReadsAndWritesTheSameBytes)
{
    ScopedPool p;
    KVAXModule* m = buildSampleModule();
    std::vector<uint8_t> first = writeModule(m);
    for (bool keepLocus : {true, false}) {
        std::unique_ptr<HByteStream> s(streamOf(first));
        TestReader r(*s, keepLocus);
        KVAXModule* back = nullptr;
        try {
            back = r.read();
        } catch (const HException& e) {
            FAIL() << e.message;
        }
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(writeModule(back), first) << "keepLocus " << keepLocus;
        back->releasePool();
    }
    m->releasePool();
}
