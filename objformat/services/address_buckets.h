#pragma once
// The first entry at or after an address in a table sorted by address, in about one step: a table of
// where each bucket of addresses starts narrows the binary search to a handful of entries, so that a
// look-up touches two or three cache lines instead of one per halving of a large table.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class AddressBuckets {
public:
    // About this many entries per bucket: a bucket's entries then share a cache line or two, and the
    // bucket table stays a quarter of the entry count, however sparse the addresses are.
    static constexpr std::size_t kEntriesPerBucket = 4;

    // `entries` sorted by `addressOf` ascending.
    template <class Entries, class AddressOf>
    void build(const Entries& entries, AddressOf addressOf)
    {
        count = entries.size();
        starts.clear();
        if (count == 0)
            return;
        base = addressOf(entries.front());
        const uint64_t span = (uint64_t)addressOf(entries.back()) - base;
        const uint64_t wanted = std::max<uint64_t>(1, count / kEntriesPerBucket);
        shift = 0;
        while ((span >> shift) + 1 > wanted)
            ++shift;
        const std::size_t buckets = (std::size_t)(span >> shift) + 1;
        starts.assign(buckets + 1, (uint32_t)count);
        std::size_t next = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t bucket = (std::size_t)(((uint64_t)addressOf(entries[i]) - base) >> shift);
            while (next <= bucket)
                starts[next++] = (uint32_t)i;
        }
    }

    // The entries [first, last) among which the first one at or after the address lies, or at whose
    // end it lies.
    std::pair<std::size_t, std::size_t> candidates(uint32_t address) const
    {
        if (count == 0 || address < base)
            return {0, 0};
        const uint64_t bucket = ((uint64_t)address - base) >> shift;
        if (bucket + 1 >= starts.size())
            return {count, count};
        return {starts[bucket], starts[bucket + 1]};
    }

    // The index of the first entry at or after the address (the entry count when there is none).
    template <class Entries, class AddressOf>
    std::size_t firstAtOrAfter(const Entries& entries, uint32_t address, AddressOf addressOf) const
    {
        auto [first, last] = candidates(address);
        auto begin = entries.begin();
        return (std::size_t)(std::lower_bound(begin + (std::ptrdiff_t)first, begin + (std::ptrdiff_t)last, address,
                                              [&](const auto& e, uint32_t a) { return addressOf(e) < a; }) -
                             begin);
    }

private:
    std::size_t count = 0;
    uint32_t base = 0;
    unsigned shift = 0;
    std::vector<uint32_t> starts;  // per bucket its first entry; one more at the end
};
