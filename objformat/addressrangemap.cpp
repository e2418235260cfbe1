#include "objformat/addressrangemap.h"

#include <algorithm>

namespace {

template <class T>
void append(std::vector<T>& table, const T& entry, std::size_t step)
{
    if (table.size() == table.capacity())
        table.reserve(table.capacity() + std::max(step, table.capacity()));
    table.push_back(entry);
}

}  // namespace

void AddressRangeMap::add(std::uint32_t value, std::uint32_t start, std::uint32_t size)
{
    append(ranges, Range{start, size, value}, kRangeReserveStep);
    append(values, ValueRange{value, start, size}, kValueReserveStep);
    sorted = false;
}

void AddressRangeMap::sort()
{
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.start < b.start; });
    std::sort(values.begin(), values.end(), [](const ValueRange& a, const ValueRange& b) { return a.value < b.value; });
    reach.resize(ranges.size());
    std::uint64_t highest = 0;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        highest = std::max(highest, std::uint64_t(ranges[i].start) + ranges[i].size);
        reach[i] = highest;
    }
    sorted = true;
}

void AddressRangeMap::sortIfNeeded() const
{
    if (!sorted)
        const_cast<AddressRangeMap*>(this)->sort();
}

bool AddressRangeMap::valueAt(std::uint32_t address, std::uint32_t& value) const
{
    sortIfNeeded();
    auto after = std::upper_bound(ranges.begin(), ranges.end(), address,
                                  [](std::uint32_t a, const Range& r) { return a < r.start; });
    // Walk back from the last range starting at or below the address while one can still reach it.
    for (std::size_t i = std::size_t(after - ranges.begin()); i-- > 0 && reach[i] > address;) {
        const Range& r = ranges[i];
        if (address - r.start < r.size) {
            value = r.value;
            return true;
        }
    }
    return false;
}

bool AddressRangeMap::rangeOfValue(std::uint32_t value, std::uint32_t& start, std::uint32_t& size) const
{
    sortIfNeeded();
    auto it = std::lower_bound(values.begin(), values.end(), value,
                               [](const ValueRange& v, std::uint32_t x) { return v.value < x; });
    if (it == values.end() || it->value != value)
        return false;
    start = it->start;
    size = it->size;
    return true;
}
