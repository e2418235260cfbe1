#include "objformat/addressrangemap.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

std::optional<std::uint32_t> valueAt(const AddressRangeMap& m, std::uint32_t address)
{
    std::uint32_t v = 0;
    if (!m.valueAt(address, v))
        return std::nullopt;
    return v;
}

TEST(AddressRangeMapTest, LookupsBothWays)
{
    AddressRangeMap m;
    // Lines of a disassembly, entered out of address order; line 3 shows no instruction bytes.
    m.add(2, 0xF004, 2);
    m.add(1, 0xF000, 4);
    m.add(3, 0xF006, 0);
    m.add(4, 0xF006, 6);
    m.add(5, 0xFFFE, 2);  // ends exactly at the top of the address space
    m.sort();

    const std::pair<std::uint32_t, std::optional<std::uint32_t>> cases[] = {
        {0xEFFF, std::nullopt},
        {0xF000, 1},
        {0xF002, 1},
        {0xF003, 1},
        {0xF004, 2},
        {0xF005, 2},
        {0xF006, 4},
        {0xF00B, 4},
        {0xF00C, std::nullopt},
        {0xFFFF, 5},
        {0x10000, std::nullopt},
        {0xFFFFFFFF, std::nullopt},
    };
    for (auto [address, value] : cases)
        EXPECT_EQ(valueAt(m, address), value) << std::hex << address;

    std::uint32_t start = 0, size = 0;
    ASSERT_TRUE(m.rangeOfValue(1, start, size));
    EXPECT_EQ(start, 0xF000u);
    EXPECT_EQ(size, 4u);
    ASSERT_TRUE(m.rangeOfValue(3, start, size));
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(m.rangeOfValue(6, start, size));
    EXPECT_FALSE(m.rangeOfValue(0, start, size));
}

TEST(AddressRangeMapTest, EdgeCases)
{
    AddressRangeMap empty;
    std::uint32_t v = 0, start = 0, size = 0;
    EXPECT_FALSE(empty.valueAt(0, v));
    EXPECT_FALSE(empty.rangeOfValue(0, start, size));

    AddressRangeMap m;
    m.add(7, 0x100, 0);  // size 0 is never found
    m.add(9, 0x200, 2);
    m.add(9, 0x300, 4);       // one value, two ranges
    m.add(8, 0x000, 0x1000);  // encloses everything above
    // No sort(): the first lookup sorts.
    EXPECT_EQ(valueAt(m, 0x100), 8u);
    EXPECT_EQ(valueAt(m, 0x201), 9u);
    EXPECT_EQ(valueAt(m, 0x204), 8u);
    ASSERT_TRUE(m.rangeOfValue(9, start, size));
    EXPECT_TRUE((start == 0x200 && size == 2) || (start == 0x300 && size == 4));
    ASSERT_TRUE(m.rangeOfValue(7, start, size));
    EXPECT_EQ(start, 0x100u);
}

TEST(AddressRangeMapTest, ManyRanges)
{
    AddressRangeMap m;
    const std::uint32_t n = 200000;
    for (std::uint32_t i = n; i-- > 0;)
        m.add(i + 1, 0x10000 + 4 * i, 4);
    m.sort();
    for (std::uint32_t i = 0; i < n; i += 997) {
        EXPECT_EQ(valueAt(m, 0x10000 + 4 * i + 3), i + 1);
        std::uint32_t start = 0, size = 0;
        ASSERT_TRUE(m.rangeOfValue(i + 1, start, size));
        EXPECT_EQ(start, 0x10000 + 4 * i);
    }
}

}  // namespace
