#include "targets/targetmemory.h"

#include <algorithm>
#include <cstring>

#include "targets/target_limits.h"

using namespace target_limits;

// ---- MemoryRangeSet

void MemoryRangeSet::add(uint32_t low, uint32_t high, bool merge, int tag)
{
    MemoryRange r{std::min(low, high), std::max(low, high), tag};
    if (merge) {
        bool changed = true;
        while (changed) {
            changed = false;
            for (auto it = ranges.begin(); it != ranges.end(); ++it) {
                const bool overlaps = (it->low <= r.low && r.low <= it->high) ||
                                      (it->low <= r.high && r.high <= it->high) ||
                                      (r.low <= it->low && it->high <= r.high);
                if (it->tag == r.tag && overlaps) {
                    r.low = std::min(r.low, it->low);
                    r.high = std::max(r.high, it->high);
                    ranges.erase(it);
                    changed = true;
                    break;
                }
            }
        }
        changed = true;
        while (changed) {
            changed = false;
            for (auto it = ranges.begin(); it != ranges.end(); ++it) {
                if (it->tag != r.tag)
                    continue;
                if (r.high != 0xFFFFFFFFu && it->low == r.high + 1) {
                    r.high = it->high;
                } else if (r.low != 0 && it->high + 1 == r.low) {
                    r.low = it->low;
                } else {
                    continue;
                }
                ranges.erase(it);
                changed = true;
                break;
            }
        }
    }
    auto at = std::lower_bound(ranges.begin(), ranges.end(), r.low,
                               [](const MemoryRange& a, uint32_t low) { return a.low < low; });
    ranges.insert(at, r);
}

const MemoryRange* MemoryRangeSet::find(uint32_t low, uint32_t high) const
{
    for (const MemoryRange& r : ranges)
        if (r.holds(low, high))
            return &r;
    return nullptr;
}

// ---- codec

uint64_t readTargetInteger(const uint8_t* buffer, uint32_t offset, int size, bool bigEndian)
{
    uint64_t v = 0;
    const uint8_t* p = buffer + offset;
    for (int i = 0; i < size; ++i) {
        const int byte = bigEndian ? i : size - 1 - i;
        v = (v << 8) | p[byte];
    }
    return v;
}

void writeTargetInteger(uint8_t* buffer, uint32_t offset, uint64_t value, int size, bool bigEndian)
{
    uint8_t* p = buffer + offset;
    for (int i = 0; i < size; ++i) {
        const int byte = bigEndian ? size - 1 - i : i;
        p[byte] = uint8_t(value >> (8 * i));
    }
}

uint16_t readTargetUint16(const uint8_t* b, uint32_t o, bool be) { return uint16_t(readTargetInteger(b, o, 2, be)); }
void writeTargetUint16(uint8_t* b, uint32_t o, uint16_t v, bool be) { writeTargetInteger(b, o, v, 2, be); }
uint32_t readTargetUint32(const uint8_t* b, uint32_t o, bool be) { return uint32_t(readTargetInteger(b, o, 4, be)); }
void writeTargetUint32(uint8_t* b, uint32_t o, uint32_t v, bool be) { writeTargetInteger(b, o, v, 4, be); }
uint64_t readTargetUint64(const uint8_t* b, uint32_t o, bool be) { return readTargetInteger(b, o, 8, be); }
void writeTargetUint64(uint8_t* b, uint32_t o, uint64_t v, bool be) { writeTargetInteger(b, o, v, 8, be); }

static int bitShift(int size, int bitOffset, int bitWidth, bool numberFromLsb)
{
    const int bits = size * 8;
    return numberFromLsb ? bitOffset : bits - (bitOffset % bits) - bitWidth;
}

uint32_t readTargetBitField(const uint8_t* buffer, uint32_t offset, int size, int bitOffset, int bitWidth,
                            bool bigEndian, bool numberFromLsb)
{
    const uint64_t v = readTargetInteger(buffer, offset, size, bigEndian);
    const int shift = bitShift(size, bitOffset, bitWidth, numberFromLsb);
    return uint32_t((v >> shift) & ((uint64_t(1) << bitWidth) - 1));
}

void writeTargetBitField(uint8_t* buffer, uint32_t offset, uint64_t value, int size, int bitOffset, int bitWidth,
                         bool bigEndian, bool numberFromLsb)
{
    const uint64_t mask = (uint64_t(1) << bitWidth) - 1;
    const int shift = bitShift(size, bitOffset, bitWidth, numberFromLsb);
    uint64_t v = readTargetInteger(buffer, offset, size, bigEndian);
    v = (v & ~(mask << shift)) | ((value & mask) << shift);
    writeTargetInteger(buffer, offset, v, size, bigEndian);
}

// ---- FlashSegmentMap

FlashSegmentMap::FlashSegmentMap(uint32_t start, uint32_t segmentSize, uint32_t segmentCount)
    : bits(segmentCount / 8 + 1, 0), start_(start), segmentSize_(segmentSize), segmentCount_(segmentCount)
{
}

bool FlashSegmentMap::isMarked(uint32_t segment) const
{
    return segment < segmentCount_ && (bits[segment / 8] & (1u << (segment % 8))) != 0;
}

int FlashSegmentMap::markRange(uint32_t address, uint32_t length)
{
    if (length == 0)
        return 0;
    const uint64_t first = address, last = uint64_t(address) + length - 1;
    int marked = 0;
    for (uint32_t i = 0; i < segmentCount_; ++i) {
        const uint64_t low = start_ + uint64_t(i) * segmentSize_;
        const uint64_t high = low + segmentSize_ - 1;
        if (high < first || low > last || isMarked(i))
            continue;
        bits[i / 8] = uint8_t(bits[i / 8] | (1u << (i % 8)));
        ++marked;
    }
    return marked;
}

// ---- TargetMemoryInterface

TargetMemoryInterface::TargetMemoryInterface(bool bigEndian, int pointerSize, bool needsErase)
    : bigEndian_(bigEndian), pointerSize_(pointerSize), needsErase_(needsErase), addressDigits_(pointerSize * 2)
{
}

TargetMemoryInterface::~TargetMemoryInterface() = default;

void TargetMemoryInterface::writeBlock(uint32_t address, uint32_t length, const uint8_t* data, bool)
{
    writeBytes(address, length, data);
}

void TargetMemoryInterface::writeBytes(uint32_t address, uint32_t length, const uint8_t* data)
{
    write(address, length, data);
}

void TargetMemoryInterface::readBytes(uint32_t address, uint32_t length, uint8_t* data) { read(address, length, data); }

void TargetMemoryInterface::fill(uint32_t address, uint32_t length, uint8_t value)
{
    uint8_t buffer[kFillBuffer];
    std::memset(buffer, value, sizeof buffer);
    while (length) {
        const uint32_t n = std::min(length, kFillBuffer);
        write(address, n, buffer);
        address += n;
        length -= n;
    }
}

bool TargetMemoryInterface::verify(uint32_t address, uint32_t length, const uint8_t* data)
{
    uint8_t buffer[kVerifyBuffer];
    while (length) {
        const uint32_t n = std::min(length, kVerifyBuffer);
        readBytes(address, n, buffer);
        if (std::memcmp(buffer, data, n) != 0)
            return false;
        address += n;
        data += n;
        length -= n;
    }
    return true;
}

void TargetMemoryInterface::beginErase() {}
void TargetMemoryInterface::endErase() {}

void TargetMemoryInterface::erase(uint32_t address, uint32_t length, uint32_t* erasedStart, uint32_t* erasedLength)
{
    if (erasedStart)
        *erasedStart = address;
    if (erasedLength)
        *erasedLength = length;
}

void TargetMemoryInterface::eraseAll() {}
bool TargetMemoryInterface::needsErase() const { return needsErase_; }

// Arrays of units of `Width` bytes go through a chunk buffer in target order.
template <int Width, typename T>
static void writeUnits(TargetMemoryInterface& m, bool be, uint32_t address, uint32_t count, const T* values)
{
    uint8_t buffer[kArrayChunk];
    constexpr uint32_t perChunk = kArrayChunk / Width;
    while (count) {
        const uint32_t n = std::min(count, perChunk);
        for (uint32_t i = 0; i < n; ++i)
            writeTargetInteger(buffer, i * Width, values[i], Width, be);
        m.write(address, n * Width, buffer);
        address += n * Width;
        values += n;
        count -= n;
    }
}

template <int Width, typename T>
static void readUnits(TargetMemoryInterface& m, bool be, uint32_t address, uint32_t count, T* values)
{
    uint8_t buffer[kArrayChunk];
    constexpr uint32_t perChunk = kArrayChunk / Width;
    while (count) {
        const uint32_t n = std::min(count, perChunk);
        m.read(address, n * Width, buffer);
        for (uint32_t i = 0; i < n; ++i)
            values[i] = T(readTargetInteger(buffer, i * Width, Width, be));
        address += n * Width;
        values += n;
        count -= n;
    }
}

template <int Width>
static void fillUnits(TargetMemoryInterface& m, bool be, uint32_t address, uint32_t count, uint64_t value)
{
    uint8_t buffer[kArrayChunk];
    for (uint32_t i = 0; i < kArrayChunk / Width; ++i)
        writeTargetInteger(buffer, i * Width, value, Width, be);
    uint64_t bytes = uint64_t(count) * Width;
    while (bytes) {
        const uint32_t n = uint32_t(std::min<uint64_t>(bytes, kArrayChunk));
        m.write(address, n, buffer);
        address += n;
        bytes -= n;
    }
}

void TargetMemoryInterface::writeUint16s(uint32_t a, uint32_t n, const uint16_t* v)
{
    writeUnits<2>(*this, bigEndian_, a, n, v);
}
void TargetMemoryInterface::readUint16s(uint32_t a, uint32_t n, uint16_t* v)
{
    readUnits<2>(*this, bigEndian_, a, n, v);
}
void TargetMemoryInterface::fillUint16s(uint32_t a, uint32_t n, uint16_t v)
{
    fillUnits<2>(*this, bigEndian_, a, n, v);
}
void TargetMemoryInterface::writeUint32s(uint32_t a, uint32_t n, const uint32_t* v)
{
    writeUnits<4>(*this, bigEndian_, a, n, v);
}
void TargetMemoryInterface::readUint32s(uint32_t a, uint32_t n, uint32_t* v)
{
    readUnits<4>(*this, bigEndian_, a, n, v);
}
void TargetMemoryInterface::fillUint32s(uint32_t a, uint32_t n, uint32_t v)
{
    fillUnits<4>(*this, bigEndian_, a, n, v);
}

void TargetMemoryInterface::writeUint8(uint32_t address, uint8_t value) { write(address, 1, &value); }
uint8_t TargetMemoryInterface::readUint8(uint32_t address)
{
    uint8_t v = 0;
    read(address, 1, &v);
    return v;
}
void TargetMemoryInterface::writeUint16(uint32_t address, uint16_t value) { writeUint16s(address, 1, &value); }
uint16_t TargetMemoryInterface::readUint16(uint32_t address)
{
    uint16_t v = 0;
    readUint16s(address, 1, &v);
    return v;
}
void TargetMemoryInterface::writeUint32(uint32_t address, uint32_t value) { writeUint32s(address, 1, &value); }
uint32_t TargetMemoryInterface::readUint32(uint32_t address)
{
    uint32_t v = 0;
    readUint32s(address, 1, &v);
    return v;
}

void TargetMemoryInterface::writePointer(uint32_t address, uint64_t value)
{
    writeInteger(address, pointerSize_, value);
}
uint64_t TargetMemoryInterface::readPointer(uint32_t address) { return readInteger(address, pointerSize_); }

void TargetMemoryInterface::writeInteger(uint32_t address, int size, uint64_t value)
{
    uint8_t buffer[8];
    writeTargetInteger(buffer, 0, value, size, bigEndian_);
    write(address, uint32_t(size), buffer);
}

uint64_t TargetMemoryInterface::readInteger(uint32_t address, int size)
{
    uint8_t buffer[8];
    read(address, uint32_t(size), buffer);
    return readTargetInteger(buffer, 0, size, bigEndian_);
}

bool TargetMemoryInterface::isBigEndian() const { return bigEndian_ != 0; }

bool TargetMemoryInterface::isInRange(uint32_t address, uint32_t length) const
{
    const MemoryRange* r = ranges_.find(address);
    return r && r->holds(address, address + length - 1);
}

MemoryRangeSet* TargetMemoryInterface::memoryRanges() { return &ranges_; }
void TargetMemoryInterface::flush() {}
uint32_t TargetMemoryInterface::maxProgramBlock() const { return 0xFFFFFFFFu; }
uint32_t TargetMemoryInterface::maxWriteBlock() const { return 0xFFFFFFFFu; }
uint32_t TargetMemoryInterface::maxReadBlock() const { return 0xFFFFFFFFu; }
uint32_t TargetMemoryInterface::maxTransferBlock() const { return 0xFFFFFFFFu; }
uint32_t TargetMemoryInterface::maxFillBlock() const { return 0xFFFFFFFFu; }
uint32_t TargetMemoryInterface::maxEraseBlock() const { return 0xFFFFFFFFu; }
uint32_t TargetMemoryInterface::maxVerifyBlock() const { return 0xFFFFFFFFu; }
