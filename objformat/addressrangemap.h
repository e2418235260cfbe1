#pragma once
// Address ranges tied to values, looked up both ways: the value whose range holds an address, and the
// range of a value. The disassembly and mixed-source views keep one per text, the value being the
// 1-based line that shows the range.
#include <cstdint>
#include <vector>

class AddressRangeMap {
public:
    // Appends one range; lookups sort the tables first if sort() was not called since.
    void add(std::uint32_t value, std::uint32_t start, std::uint32_t size);
    void sort();

    // The value of the range that holds the address (start <= address < start + size). Where ranges
    // overlap, the one starting last wins. A range of size 0 holds nothing.
    bool valueAt(std::uint32_t address, std::uint32_t& value) const;
    // The range of the value; with several ranges of one value, one of them.
    bool rangeOfValue(std::uint32_t value, std::uint32_t& start, std::uint32_t& size) const;

    std::size_t size() const { return ranges.size(); }
    bool empty() const { return ranges.empty(); }

private:
    struct Range {
        std::uint32_t start, size, value;
    };
    struct ValueRange {
        std::uint32_t value, start, size;
    };
    void sortIfNeeded() const;

    // Reserve steps of the two tables; each grows by at least its step, at most doubling.
    static constexpr std::size_t kRangeReserveStep = 1024;
    static constexpr std::size_t kValueReserveStep = 100;

    mutable std::vector<Range> ranges;       // by start
    mutable std::vector<ValueRange> values;  // by value
    // Per sorted range: the highest end among it and the ranges before it, so that a lookup knows when
    // no earlier range can still hold the address.
    mutable std::vector<std::uint64_t> reach;
    mutable bool sorted = true;
};
