#include <gtest/gtest.h>

#include <memory>

#include "core/base/hexception.h"
#include "objformat/kvax/tests/kvax_test_support.h"

TEST(KVAXSmoke, EmptyModuleReadsAndWrites)
{
    ScopedPool p;
    std::vector<uint8_t> bytes = {0, 38, 9, 9, 9, 74, 78, 0, 33, 79};
    std::unique_ptr<HByteStream> s(streamOf(bytes));
    TestReader r(*s, true);
    KVAXModule* m = r.read();
    ASSERT_NE(m, nullptr);
    std::vector<uint8_t> out = writeModule(m);
    std::vector<uint8_t> expect = {0, 38, 9, 9, 9, 74, 78, 0, 33, 79, 102};
    EXPECT_EQ(out, expect);
}
