#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "core/base/hexception.h"
#include "core/base/tempdir.h"
#include "testsupport/kvax_test_support.h"

using Bytes = std::vector<uint8_t>;

namespace {

Bytes constantBytes(uint64_t v)
{
    KVAXWriter w;
    w.writeConstant(v);
    return Bytes(w.code->data(), w.code->data() + w.code->size());
}

KVAXModule* readBack(const Bytes& image, std::unique_ptr<HByteStream>& keep)
{
    keep.reset(streamOf(image));
    TestReader r(*keep, true);
    return r.read();
}

}  // namespace

TEST(KVAXWriter, Constants)
{
    EXPECT_EQ(constantBytes(0), Bytes({0}));
    EXPECT_EQ(constantBytes(7), Bytes({7}));
    EXPECT_EQ(constantBytes(8), Bytes({8, 1, 8}));
    EXPECT_EQ(constantBytes(256), Bytes({8, 2, 1, 0}));
    EXPECT_EQ(constantBytes(0x0102030405060708ULL), Bytes({8, 8, 1, 2, 3, 4, 5, 6, 7, 8}));
    KVAXWriter w;
    w.writeSigned(-1);
    EXPECT_EQ(Bytes(w.code->data(), w.code->data() + w.code->size()),
              Bytes({8, 8, 255, 255, 255, 255, 255, 255, 255, 255}));
}

TEST(KVAXWriter, StringsGoToThePoolEachTimeTheyAreWritten)
{
    KVAXWriter w;
    w.writeString("ab", 2);
    w.writeString("ab", 2);
    w.writeCString(static_cast<const char*>(nullptr));
    EXPECT_EQ(w.stringPool->size(), 4u);
    w.finish();
    EXPECT_EQ(imageOf(w), Bytes({4, 38, 'a', 'b', 'a', 'b', 0, 2, 35, 2, 2, 35, 9}));
}

TEST(KVAXWriter, EmptyModule)
{
    ScopedPool p;
    EXPECT_EQ(writeModule(new KVAXModule), Bytes({0, 38, 9, 9, 9, 74, 78, 0, 33, 79, 102}));
    auto* m = new KVAXModule;
    m->linkOrderPriority = 4;
    EXPECT_EQ(writeModule(m), Bytes({0, 38, 9, 9, 9, 74, 78, 0, 33, 79, 102, 4, 88}));
}

TEST(KVAXWriter, ATypeReferredToTwiceIsWrittenOnce)
{
    ScopedPool p;
    auto* m = new KVAXModule;
    auto* t = new KVAXSimpleType(KVAX_INT, 2);
    for (const char* n : {"a", "b"}) {
        auto* s = new KVAXSymbol(nm(n));
        s->type = t;
        s->setScope(m);
    }
    const Bytes expect = {2, 38, 'a', 'b',                                       // pool
                          9, 9,  9,   74,  78, 0, 33,                            // module scope
                          0, 1,  35,  29,  78, 1, 33, 2, 58, 2,  33, 2, 32, 42,  // a, its type
                          1, 32, 73,                                             // SETSCOPE a
                          1, 1,  35,  29,  78, 3, 33, 2, 32, 42,                 // b: ALIAS 2
                          3, 32, 73,  79,  102};
    Bytes image = writeModule(m);
    EXPECT_EQ(image, expect);
    std::unique_ptr<HByteStream> s;
    KVAXModule* back = readBack(image, s);
    auto* a = static_cast<KVAXSymbol*>(back->names.get(nm("a")));
    auto* b = static_cast<KVAXSymbol*>(back->names.get(nm("b")));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->type, b->type);
    EXPECT_EQ(kvaxText(a->type->name()), "INT(2)");
    back->releasePool();
}

TEST(KVAXWriter, AMarkerReferredToBeforeItsDefinitionKeepsItsNumber)
{
    ScopedPool p;
    auto* m = new KVAXModule;
    KVAXSection* s = m->newSection(nm("C"));
    auto* mk = new KVAXMarker;
    auto* user = new KVAXDefBytesInsn(new KVAXMarkerExpr(mk), 2);
    s->addInsn(user);
    s->addInsn(mk);
    const Bytes expect = {1,  38, 'C', 9,  9, 9,  74, 78, 0,  33, 79, 102,  // pool, module, END_OF_INFO
                          0,  1,  35,  40, 1, 33, 1,  32, 39,               // section, no SETFLAGS
                          50, 1,  99,                                       // BREAK, ADJUST_STACK 1
                          0,  37, 2,   44, 1, 0,  35, 56,                   // MARKERREF 0, DEFBYTES
                          9,  0,  36};                                      // MARKERDEF 0
    Bytes image = writeModule(m);
    EXPECT_EQ(image, expect);
    std::unique_ptr<HByteStream> st;
    KVAXModule* back = readBack(image, st);
    KVAXSection* c = back->sections.get(nm("C"));
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->fragments.size(), 1u);
    ASSERT_EQ(c->fragments[0]->items.size(), 2u);
    auto* ref = static_cast<KVAXMarkerExpr*>(c->fragments[0]->items[0]->operand1);
    EXPECT_EQ(ref->marker, c->fragments[0]->items[1]);
    EXPECT_EQ(ref->marker->fragment, c->fragments[0]);
    back->releasePool();
}

TEST(KVAXWriter, ASymbolWithOnlyACodeletReadsBack)
{
    ScopedPool p;
    auto* m = new KVAXModule;
    auto* s = new KVAXSymbol(nm("s"));
    s->codelet = 5;
    m->addObject(s);
    m->codeletSymbols.push_back(s);
    // One more DUP leaves the symbol that CODELET gives back; DROP takes it.
    const Bytes expect = {1, 38, 's', 9, 9, 9, 74, 78, 0, 33, 79, 102, 0, 1, 35, 29, 78, 1, 33, 5, 86, 79, 1, 32, 51};
    Bytes image = writeModule(m);
    EXPECT_EQ(image, expect);
    std::unique_ptr<HByteStream> st;
    KVAXModule* back = nullptr;
    ASSERT_NO_THROW(back = readBack(image, st));
    KVAXSymbol* r = back->publics.get(nm("s"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->codelet, 5);
    ASSERT_EQ(back->codeletSymbols.size(), 1u);
    EXPECT_EQ(back->codeletSymbols[0], r);
    EXPECT_EQ(writeModule(back), image);
    back->releasePool();

    // Patch marks without a codelet number are written too, and read back.
    auto* m2 = new KVAXModule;
    auto* patchOnly = new KVAXSymbol(nm("p"));
    patchOnly->patchable = true;
    patchOnly->patched = true;
    patchOnly->patchNumber = 4;
    m2->codeletSymbols.push_back(patchOnly);
    Bytes image2 = writeModule(m2);
    std::unique_ptr<HByteStream> st2;
    KVAXModule* back2 = nullptr;
    ASSERT_NO_THROW(back2 = readBack(image2, st2));
    ASSERT_EQ(back2->codeletSymbols.size(), 1u);
    EXPECT_TRUE(back2->codeletSymbols[0]->patchable && back2->codeletSymbols[0]->patched);
    EXPECT_EQ(back2->codeletSymbols[0]->patchNumber, 4);
    EXPECT_EQ(back2->codeletSymbols[0]->codelet, -1);
    EXPECT_EQ(writeModule(back2), image2);
}

TEST(KVAXWriter, MarkersOfSeveralReadModulesGetNumbersOfTheirOwnFile)
{
    // Two modules read from files both number their markers from 0; a module that gathers their
    // items (as the linker does) must still write distinct numbers.
    ScopedPool p;
    std::vector<std::unique_ptr<HByteStream>> keep;
    auto* out = new KVAXModule;
    KVAXSection* code = out->newSection(nm("C"));
    for (int i = 0; i < 2; ++i) {
        auto* m = new KVAXModule;
        KVAXSection* s = m->newSection(nm("C"));
        auto* mk = new KVAXMarker;
        s->addInsn(new KVAXDefBytesInsn(new KVAXMarkerExpr(mk), 2));
        s->addInsn(mk);
        keep.emplace_back(streamOf(writeModule(m)));
        TestReader r(*keep.back(), true);
        KVAXModule* back = r.read();
        for (KVAXInsn* item : back->sections.get(nm("C"))->fragments[0]->items)
            code->addInsn(item);
    }
    Bytes image = writeModule(out);
    std::unique_ptr<HByteStream> st;
    KVAXModule* back = nullptr;
    ASSERT_NO_THROW(back = readBack(image, st));
    auto& items = back->sections.get(nm("C"))->fragments[0]->items;
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(static_cast<KVAXMarkerExpr*>(items[0]->operand1)->marker, items[1]);
    EXPECT_EQ(static_cast<KVAXMarkerExpr*>(items[2]->operand1)->marker, items[3]);
    EXPECT_NE(items[1], items[3]);
}

TEST(KVAXWriter, ImageAndFileStreams)
{
    ScopedPool p;
    Bytes image = writeModule(buildSampleModule());
    const PrivateDirectory scratch("kvax-test");
    const std::string dir = scratch.path();
    std::string path = dir + "/sample.kvo";
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(image.data(), 1, image.size(), f);
    fclose(f);
    {
        HFileInputByteStream in(path);
        EXPECT_EQ(Bytes(in.data(), in.data() + in.size()), image);
        EXPECT_EQ(in.readPosition(), in.data());
        TestReader r(in, true);
        KVAXModule* m = r.read();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(writeModule(m), image);
        m->releasePool();
    }
    remove(path.c_str());
    try {
        HFileInputByteStream missing(path);
        FAIL();
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "can't open file " + path);
    }
    try {
        HFileInputByteStream directory(dir);  // opens, but is no file to read whole
        FAIL();
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "can't read file " + dir);
    }
    // A FIFO would block a plain read and the zero device never ends: both are refused at once.
    const std::string fifo = dir + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    for (const std::string& other : {fifo, std::string("/dev/zero")}) {
        try {
            HFileInputByteStream device(other);
            FAIL() << other;
        } catch (const HException& e) {
            EXPECT_EQ(e.message, "can't read file " + other);
        }
    }

    HByteStream grown(4, 2);
    for (int i = 0; i < 5; ++i)
        grown.putByte((uint8_t)i);
    EXPECT_EQ(grown.capacity(), 6u);  // putByte adds one growth step
    grown.append("abcdef", 6);
    EXPECT_EQ(grown.capacity(), 6u + 2 + 6);
    EXPECT_EQ(grown.size(), 11u);
}

// Growing across the size where a stream's buffer becomes pages of its own, in either direction,
// keeps every byte, the read position and the capacity asked for.
// A module whose strings would not fit the pool's bound is refused: no file could be read back.
TEST(KVAXWriter, StringsBeyondThePoolsBoundAreRefused)
{
    ScopedPool p;
    auto* m = new KVAXModule;
    const std::string name(KVAXLimits::kMaxStringPool, 'n');
    m->setAttribute(nm("big"), internString(name.data(), (int)name.size(), kInternExact));
    KVAXWriter w;
    try {
        m->write(w);
        FAIL() << "written";
    } catch (const HException& e) {
        EXPECT_EQ(e.message.rfind("object too large to be written: its strings take ", 0), 0u) << e.message;
    }
}

TEST(KVAXWriter, StreamsKeepTheirBytesAcrossEveryGrowth)
{
    const std::size_t big = KVAXLimits::kStreamMapSize;
    const std::vector<std::vector<std::size_t>> capacities = {
        {big - 1, big, big + 1},
        {16, big * 3 + 5, big * 2, 64},
        {big + 4096, big * 4, big + 1, 100},
        {big * 2, 100, big},
    };
    for (const auto& steps : capacities) {
        HByteStream stream(8, 8);
        for (std::size_t capacity : steps) {
            // Fill to just below the next capacity (or keep what a smaller one can hold).
            const std::size_t target = std::min(capacity, stream.capacity()) - 1;
            while (stream.size() < target)
                stream.putByte((uint8_t)(stream.size() * 7));
            stream.setReadPosition(stream.data() + stream.size() / 2);
            const std::size_t half = stream.size() / 2;
            stream.grow(capacity);
            EXPECT_EQ(stream.capacity(), std::max(capacity, stream.size()));
            EXPECT_EQ(stream.readPosition(), stream.data() + half);
            bool same = true;
            for (std::size_t i = 0; i < stream.size() && same; ++i)
                same = stream.data()[i] == (uint8_t)(i * 7);
            EXPECT_TRUE(same) << "after growing to " << capacity;
        }
        stream.append("end", 3);
        EXPECT_EQ(std::memcmp(stream.data() + stream.size() - 3, "end", 3), 0);
    }
}

TEST(KVAXWriter, AModuleNestedInAnotherIsOneRecordAndTheFileReadsBack)
{
    // The linker keeps each input module as a child scope of its output module.
    ScopedPool p;
    auto* out = new KVAXModule;
    auto* inner = new KVAXModule;
    inner->setScope(out);
    out->newSection(nm("CODE"));
    Bytes image = writeModule(out);
    std::unique_ptr<HByteStream> st;
    KVAXModule* back = nullptr;
    ASSERT_NO_THROW(back = readBack(image, st));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->children.size(), 1u);
    EXPECT_NE(back->sections.get(nm("CODE")), nullptr);
    EXPECT_EQ(writeModule(back), image);
}
