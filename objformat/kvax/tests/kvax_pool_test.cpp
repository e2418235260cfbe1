#include <gtest/gtest.h>

#include "testsupport/kvax_test_support.h"

TEST(ObjectPool, ChunksFollowTheRequestSizes)
{
    ObjectPool pool;
    pool.allocate(8192);  // exactly a standard chunk
    EXPECT_EQ(pool.chunkCount(), 1u);
    EXPECT_EQ(pool.currentCapacity(), 8192u);
    pool.allocate(8193);  // a chunk of its own, rounded to 8
    EXPECT_EQ(pool.chunkCount(), 2u);
    EXPECT_EQ(pool.currentCapacity(), 8200u);
    pool.allocate(1);  // the next small request opens a standard chunk again
    EXPECT_EQ(pool.chunkCount(), 3u);
    EXPECT_EQ(pool.currentCapacity(), 8192u);
    EXPECT_EQ(pool.currentFill(), 8u);
    pool.clear();
    EXPECT_EQ(pool.chunkCount(), 0u);
    char* a = static_cast<char*>(pool.allocate(3));
    char* b = static_cast<char*>(pool.allocate(5));
    EXPECT_EQ(b - a, 8);
}

TEST(ObjectPool, CurrentPoolIsSwappedAndMadeOnDemand)
{
    ObjectPool mine;
    ObjectPool* before = setCurrentPool(&mine);
    EXPECT_EQ(currentPool(), &mine);
    void* p = poolAllocate(16);
    EXPECT_TRUE(mine.owns(p));
    EXPECT_EQ(setCurrentPool(before), &mine);

    // With no current pool, one is made and kept.
    ObjectPool* saved = setCurrentPool(nullptr);
    poolAllocate(4);
    ObjectPool* made = currentPool();
    ASSERT_NE(made, nullptr);
    poolAllocate(4);
    EXPECT_EQ(currentPool(), made);
    setCurrentPool(saved);
}

namespace {
int destroyed = 0;
class Counted : public KVAXScope {
public:
    ~Counted() override { ++destroyed; }
};
}  // namespace

TEST(ObjectPool, ReleasingAPoolFreesWhatItsObjectsHold)
{
    // Run under LeakSanitizer: the lists and maps inside the objects must go with the pool.
    destroyed = 0;
    {
        ScopedPool p;
        auto* outer = new KVAXModule;
        KVAXSection* s = outer->newSection(nm("CODE"));
        for (int i = 0; i < 100; ++i)
            s->addInsn(new KVAXFillInsn(0, 1));
        auto* c = new Counted;
        for (int i = 0; i < 50; ++i)
            (new KVAXSymbol(internString(i)))->setScope(c);
        auto* strucType = new KVAXStrucType(nm("s"));
        strucType->addField(new KVAXDynamicField(nm("f"), nullptr));
        // A module read into its own pool, never released by hand: it goes with the outer pool.
        ObjectPool* prev = setCurrentPool(outer->pool);
        (new KVAXModule)->newSection(nm("DATA"))->newFragment();
        setCurrentPool(prev);
        Counted onStack;  // not in a pool: destroyed by its scope, not by the pool
    }
    EXPECT_EQ(destroyed, 2);
}

TEST(ObjectPool, ReleasePoolEmptiesTheModule)
{
    ScopedPool p;
    auto* m = new KVAXModule;
    ObjectPool* prev = setCurrentPool(m->pool);
    m->newSection(nm("CODE"));
    auto* sym = new KVAXSymbol(nm("a"));
    m->addSymbol(sym);
    m->addObject(sym);
    setCurrentPool(prev);
    m->releasePool();
    EXPECT_EQ(m->pool, nullptr);
    EXPECT_TRUE(m->sections.empty());
    EXPECT_TRUE(m->publics.empty());
    EXPECT_TRUE(m->symbols.empty());
    m->releasePool();  // twice is harmless
}
