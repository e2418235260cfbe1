// The memory layer over a recording fake: block loops, byte order, ranges, codec, segment map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "targets/targetmemory.h"

namespace {

// 64 KB of bytes; every primitive call is recorded as (address, length).
class FakeMemory : public TargetMemoryInterface {
public:
    explicit FakeMemory(bool bigEndian = false) : TargetMemoryInterface(bigEndian, 2, false), bytes(0x10000, 0) {}
    void write(uint32_t a, uint32_t n, const uint8_t* d) override
    {
        writes.emplace_back(a, n);
        std::memcpy(bytes.data() + a, d, n);
    }
    void read(uint32_t a, uint32_t n, uint8_t* d) override
    {
        reads.emplace_back(a, n);
        std::memcpy(d, bytes.data() + a, n);
    }
    std::vector<uint8_t> bytes;
    std::vector<std::pair<uint32_t, uint32_t>> writes, reads;
};

using Calls = std::vector<std::pair<uint32_t, uint32_t>>;

TEST(TargetMemory, FillWritesInChunksOf256)
{
    FakeMemory m;
    m.fill(0x200, 600, 0xAA);
    EXPECT_EQ(m.writes, (Calls{{0x200, 256}, {0x300, 256}, {0x400, 88}}));
    EXPECT_EQ(m.bytes[0x200 + 599], 0xAA);
    EXPECT_EQ(m.bytes[0x200 + 600], 0);
}

TEST(TargetMemory, VerifyReadsInChunksAndStopsAtTheFirstDifference)
{
    FakeMemory m;
    std::vector<uint8_t> image(2500, 0);
    EXPECT_TRUE(m.verify(0x1000, 2500, image.data()));
    EXPECT_EQ(m.reads, (Calls{{0x1000, 1024}, {0x1400, 1024}, {0x1800, 452}}));
    m.reads.clear();
    image[1100] = 1;
    EXPECT_FALSE(m.verify(0x1000, 2500, image.data()));
    EXPECT_EQ(m.reads, (Calls{{0x1000, 1024}, {0x1400, 1024}}));
    m.reads.clear();
    EXPECT_TRUE(m.verify(0x1000, 0, nullptr));
    EXPECT_TRUE(m.reads.empty());
}

TEST(TargetMemory, TypedAccessesInTargetOrder)
{
    FakeMemory little, big(true);
    const uint16_t v = 0x1234;
    little.writeUint16s(0x10, 1, &v);
    big.writeUint16s(0x10, 1, &v);
    EXPECT_EQ(little.bytes[0x10], 0x34);
    EXPECT_EQ(little.bytes[0x11], 0x12);
    EXPECT_EQ(big.bytes[0x10], 0x12);
    EXPECT_EQ(big.bytes[0x11], 0x34);
    EXPECT_EQ(little.readPointer(0x10), 0x1234u);
    little.writeUint32(0x20, 0xA1B2C3D4);
    EXPECT_EQ(little.bytes[0x20], 0xD4);
    EXPECT_EQ(little.readUint32(0x20), 0xA1B2C3D4u);
    big.writeInteger(0x30, 3, 0x010203);
    EXPECT_EQ(big.readInteger(0x30, 3), 0x010203u);
    EXPECT_EQ(big.bytes[0x30], 0x01);
}

TEST(TargetMemory, ArraysGoThroughChunksOf256Bytes)
{
    FakeMemory m;
    std::vector<uint16_t> values(300);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = uint16_t(i * 257);
    m.writeUint16s(0x100, uint32_t(values.size()), values.data());
    EXPECT_EQ(m.writes, (Calls{{0x100, 256}, {0x200, 256}, {0x300, 88}}));
    std::vector<uint16_t> back(300);
    m.readUint16s(0x100, 300, back.data());
    EXPECT_EQ(back, values);
    std::vector<uint32_t> words = {1, 0x80000000u, 0x12345678};
    m.writeUint32s(0x800, 3, words.data());
    std::vector<uint32_t> wordsBack(3);
    m.readUint32s(0x800, 3, wordsBack.data());
    EXPECT_EQ(wordsBack, words);
}

TEST(TargetMemory, FillsKeepEveryByteOfTheirValue)
{
    FakeMemory m;
    m.fillUint16s(0x100, 200, 0xBEEF);
    EXPECT_EQ(m.readUint16(0x100), 0xBEEF);
    EXPECT_EQ(m.readUint16(0x100 + 2 * 199), 0xBEEF);
    EXPECT_EQ(m.readUint16(0x100 + 2 * 200), 0);
    m.fillUint32s(0x1000, 70, 0xCAFEF00D);
    EXPECT_EQ(m.readUint32(0x1000 + 4 * 69), 0xCAFEF00Du);
    EXPECT_EQ(m.readUint32(0x1000 + 4 * 70), 0u);
}

TEST(TargetValueCodec, IntegersAndBitFields)
{
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04};
    EXPECT_EQ(readTargetInteger(bytes, 0, 3, true), 0x010203u);
    EXPECT_EQ(readTargetInteger(bytes, 0, 3, false), 0x030201u);
    EXPECT_EQ(readTargetUint32(bytes, 0, false), 0x04030201u);
    uint8_t out[8] = {};
    writeTargetUint64(out, 0, 0x1122334455667788ull, true);
    EXPECT_EQ(out[0], 0x11);
    EXPECT_EQ(readTargetUint64(out, 0, true), 0x1122334455667788ull);
    // Bits 4-7 of a little-endian word, numbered from the least significant end or the other.
    uint8_t word[2] = {0xA5, 0x3C};
    EXPECT_EQ(readTargetBitField(word, 0, 2, 4, 4, false, true), 0xAu);
    EXPECT_EQ(readTargetBitField(word, 0, 2, 0, 4, false, false), 0x3u);
    writeTargetBitField(word, 0, 0x7F, 2, 4, 4, false, true);
    EXPECT_EQ(word[0], 0xF5);
    EXPECT_EQ(word[1], 0x3C);
}

TEST(MemoryRangeSet, MergingInsertions)
{
    MemoryRangeSet s;
    s.add(0x9FF, 0x200, true);
    s.add(0xA00, 0xAFF, true);
    ASSERT_EQ(s.count(), 1);
    EXPECT_EQ(s.at(0).low, 0x200u);
    EXPECT_EQ(s.at(0).high, 0xAFFu);
    s.add(0x300, 0x400, true);
    EXPECT_EQ(s.count(), 1);
    s.add(0x1100, 0xFFFF, true);
    s.add(0x1000, 0x10FF, true);
    ASSERT_EQ(s.count(), 2);
    EXPECT_EQ(s.at(1).low, 0x1000u);
    s.add(0xB00, 0xFFF, false);
    EXPECT_EQ(s.count(), 3);
    EXPECT_EQ(s.at(1).low, 0xB00u);
    EXPECT_NE(s.find(0x200, 0xAFF), nullptr);
    EXPECT_EQ(s.find(0xAFF, 0xB00), nullptr);
    MemoryRangeSet top;
    top.add(0xFFFFFF00u, 0xFFFFFFFFu, true);
    top.add(0, 0x10, true);
    EXPECT_EQ(top.count(), 2);  // no wrap from the top to 0
}

TEST(TargetMemory, IsInRange)
{
    FakeMemory m;
    m.memoryRanges()->add(0x200, 0x9FF, true);
    EXPECT_FALSE(m.isInRange(0x9FE, 4));
    EXPECT_TRUE(m.isInRange(0x9FE, 2));
    EXPECT_FALSE(m.isInRange(0x1FF, 1));
}

TEST(FlashSegmentMap, MarksEachSegmentOnce)
{
    FlashSegmentMap map(0x1100, 512, 120);
    EXPECT_EQ(map.markRange(0x1100, 0x300), 2);
    EXPECT_EQ(map.markRange(0x1200, 0x10), 0);
    EXPECT_TRUE(map.isMarked(1));
    EXPECT_FALSE(map.isMarked(2));
    EXPECT_EQ(map.markRange(0x14FF, 2), 1);  // the last byte of segment 1 and the first of 2
    EXPECT_EQ(map.markRange(0x2000, 0), 0);
}

// Ranges that start on the last byte of a segment or end on the first, on a fresh map each: the
// segments they touch are marked, their neighbours are not.
TEST(FlashSegmentMap, MarksTheSegmentsAtEitherEndOfARange)
{
    struct Row {
        uint32_t address, length;
        std::vector<uint32_t> marked;
    };
    const Row rows[] = {
        {0x12FF, 1, {0}},                // the last byte of segment 0
        {0x12FF, 2, {0, 1}},             // ... and the first of segment 1
        {0x1300, 1, {1}},                // the first byte of segment 1
        {0x10FF, 2, {0}},                // from below the map into its first byte
        {0x1100 + 4 * 512 - 1, 9, {3}},  // the last byte of the map and beyond
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.address);
        FlashSegmentMap map(0x1100, 512, 4);
        EXPECT_EQ(map.markRange(r.address, r.length), int(r.marked.size()));
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(map.isMarked(i), std::count(r.marked.begin(), r.marked.end(), i) == 1) << "segment " << i;
    }
}

TEST(BlockChunk, NeverEmpty)
{
    EXPECT_EQ(blockChunk(10, 0), 1u);
    EXPECT_EQ(blockChunk(10, 4), 4u);
    EXPECT_EQ(blockChunk(3, 4), 3u);
    EXPECT_EQ(blockChunk(0, 4), 0u);
}

}  // namespace
