#include <gtest/gtest.h>

#include <memory>

#include "core/base/hexception.h"
#include "testsupport/kvax_test_support.h"

namespace {

// Reads an image back; a reader error becomes the test's failure message.
KVAXModule* readOrFail(const std::vector<uint8_t>& image, std::unique_ptr<HByteStream>& keep, bool keepLocus)
{
    keep.reset(streamOf(image));
    TestReader r(*keep, keepLocus);
    try {
        return r.read();
    } catch (const HException& e) {
        ADD_FAILURE() << e.message;
        return nullptr;
    }
}

}  // namespace

// Every kind of object and item: written, read (in both source-position modes) and written again,
// the bytes are the same.
TEST(KVAXRoundTrip, EveryKindOfObjectWritesReadsAndWritesTheSameBytes)
{
    ScopedPool p;
    KVAXModule* m = buildSampleModule();
    std::vector<uint8_t> first = writeModule(m);
    for (bool keepLocus : {true, false}) {
        std::unique_ptr<HByteStream> s;
        KVAXModule* back = readOrFail(first, s, keepLocus);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(writeModule(back), first) << "keepLocus " << keepLocus;
        back->releasePool();
    }
    m->releasePool();
}

// A long chain of symbols each defined through the next, not yet written one (in both directions of
// the name map), reads back: the writer never nests deeper than the reader's operand stack.
TEST(KVAXRoundTrip, LongDefinitionChainsReadBack)
{
    ScopedPool p;
    constexpr int kLength = 500;
    auto* m = new KVAXModule;
    std::vector<KVAXSymbol*> chain;
    for (int i = 0; i < kLength; ++i) {
        chain.push_back(new KVAXSymbol(kvaxName("s" + std::to_string(i))));
        m->addSymbol(chain.back());
    }
    for (int i = 0; i < kLength; ++i) {
        KVAXExpr* next =
            i + 1 < kLength ? static_cast<KVAXExpr*>(new KVAXSymbolExpr(chain[i + 1])) : KVAXConstExpr::create(7);
        chain[i]->setDefinition(KVAXBinaryExpr::create(OP_ADD, next, KVAXConstExpr::create(1)));
    }
    // The last two refer to each other's neighbours in a circle, which must write too.
    auto* a = new KVAXSymbol(nm("circleA"));
    auto* b = new KVAXSymbol(nm("circleB"));
    a->setDefinition(new KVAXSymbolExpr(b));
    b->setDefinition(KVAXBinaryExpr::create(OP_ADD, new KVAXSymbolExpr(chain[0]), new KVAXSymbolExpr(a)));
    m->addObject(chain[0]);
    m->addObject(a);
    std::vector<uint8_t> first = writeModule(m);
    std::unique_ptr<HByteStream> s;
    KVAXModule* back = readOrFail(first, s, true);
    ASSERT_NE(back, nullptr);
    KVAXSymbol* head = back->publics.get(nm("s0"));
    ASSERT_NE(head, nullptr);
    KVAXValue v = head->value();
    EXPECT_FALSE(v.invalid) << v.message;
    EXPECT_EQ(v.value, kLength + 7);
    EXPECT_EQ(writeModule(back), first);
    back->releasePool();
    m->releasePool();
}
