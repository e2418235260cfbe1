#include "debugger/target_standin.h"

#include <algorithm>

void MemoryRangeSet::add(uint32_t low, uint32_t high, bool)
{
    if (low > high)
        std::swap(low, high);
    auto at = std::lower_bound(ranges.begin(), ranges.end(), low,
                               [](const MemoryRange& r, uint32_t l) { return r.low < l; });
    ranges.insert(at, MemoryRange{low, high, 0});
}

const MemoryRange* MemoryRangeSet::find(uint32_t low, uint32_t high) const
{
    for (const MemoryRange& r : ranges)
        if (r.holds(low, high))
            return &r;
    return nullptr;
}

bool TargetMemoryInterface::isInRange(uint32_t address, uint32_t length) const
{
    const MemoryRange* r = ranges_.find(address);
    return r && r->holds(address, address + length - 1);
}

uint64_t readTargetInteger(const uint8_t* buffer, uint32_t offset, int size, bool bigEndian)
{
    uint64_t v = 0;
    const uint8_t* p = buffer + offset;
    for (int i = 0; i < size; ++i)
        v = (v << 8) | p[bigEndian ? i : size - 1 - i];
    return v;
}

void writeTargetInteger(uint8_t* buffer, uint32_t offset, uint64_t value, int size, bool bigEndian)
{
    uint8_t* p = buffer + offset;
    for (int i = 0; i < size; ++i)
        p[bigEndian ? size - 1 - i : i] = uint8_t(value >> (8 * i));
}

static int bitShift(int size, int bitOffset, int bitWidth, bool numberFromLsb)
{
    const int bits = size * 8;
    return numberFromLsb ? bitOffset : bits - (bitOffset % bits) - bitWidth;
}

uint32_t readTargetBitField(const uint8_t* buffer, uint32_t offset, int size, int bitOffset, int bitWidth,
                            bool bigEndian, bool numberFromLsb)
{
    const uint64_t v = readTargetInteger(buffer, offset, size, bigEndian);
    return uint32_t((v >> bitShift(size, bitOffset, bitWidth, numberFromLsb)) & ((uint64_t(1) << bitWidth) - 1));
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
