// The bucket table finds what a plain binary search finds, for dense, sparse, tied and extreme addresses.
#include <random>

#include <gtest/gtest.h>

#include "objformat/services/address_buckets.h"

namespace {

void expectLikeLowerBound(const std::vector<uint32_t>& sorted, const std::vector<uint32_t>& probes)
{
    AddressBuckets buckets;
    auto self = [](uint32_t a) { return a; };
    buckets.build(sorted, self);
    for (uint32_t probe : probes) {
        const std::size_t expected =
            (std::size_t)(std::lower_bound(sorted.begin(), sorted.end(), probe) - sorted.begin());
        ASSERT_EQ(buckets.firstAtOrAfter(sorted, probe, self), expected) << probe << " among " << sorted.size();
    }
}

TEST(AddressBuckets, FindTheFirstEntryAtOrAfterAnAddressAsABinarySearchDoes)
{
    const std::vector<std::vector<uint32_t>> tables{
        {},
        {0},
        {0xFFFFFFFF},
        {0, 0xFFFFFFFF},
        {5, 5, 5, 5, 5, 5, 5, 5, 5},
        {0x4000, 0x4002, 0x4002, 0x4004, 0x4010, 0xFFFE},
    };
    const std::vector<uint32_t> probes{0,      1,      4,      5,      6,      0x3FFF,     0x4000,     0x4001,
                                       0x4002, 0x4003, 0x4011, 0xFFFE, 0xFFFF, 0x7FFFFFFF, 0xFFFFFFFE, 0xFFFFFFFF};
    for (const auto& table : tables)
        expectLikeLowerBound(table, probes);

    std::mt19937 random(3);
    for (int round = 0; round < 50; ++round) {
        std::vector<uint32_t> table(random() % 2000);
        const uint32_t spread = round % 3 == 0 ? 0xFFFFFFFF : round % 3 == 1 ? 0xFFFF : 64;
        for (uint32_t& a : table)
            a = 0x1000 + (uint32_t)(random() % ((uint64_t)spread + 1));
        std::sort(table.begin(), table.end());
        std::vector<uint32_t> probes2;
        for (int i = 0; i < 500; ++i)
            probes2.push_back(i % 2 && !table.empty() ? table[random() % table.size()] + (uint32_t)(random() % 3) - 1
                                                      : (uint32_t)random());
        expectLikeLowerBound(table, probes2);
    }
}

}  // namespace
