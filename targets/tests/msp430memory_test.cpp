// The simulated address space's refill: the peripheral stores it makes and the memory it fills.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "targets/sim/msp430memory.h"

namespace {

using Stores = std::vector<std::pair<uint32_t, uint16_t>>;
using target_limits::kImageFill;
using target_limits::kPeripheralEnd;

// Serves the stores of one byte and one word address (not their loads) and records them.
class RecordingPeripheral final : public MSP430Peripheral {
public:
    bool load(uint32_t, uint16_t&) override { return false; }
    bool store(uint32_t address, uint16_t value) override
    {
        if (address != kByte && address != kWord)
            return false;
        stores.emplace_back(address, value);
        return true;
    }
    static constexpr uint32_t kByte = 0x21, kWord = 0x170;
    Stores stores;
};

// A refill makes the stores write() would make, in order, however often it runs and whatever
// joins or leaves the bus; what no peripheral serves is filled as memory, and what one served
// keeps the memory under it.
TEST(SimulatedMemory, ARefillStoresToThePeripheralsAndFillsTheRest)
{
    MSP430Memory m(nullptr, 0x200, 0x9FF, 0x1100, 0xFFFF, 0x1000, 0x10FF, false);
    const std::vector<uint8_t> written(kPeripheralEnd + 0x10, 0x11);
    m.write(0, uint32_t(written.size()), written.data());
    RecordingPeripheral p;
    m.addPeripheral(&p);
    const auto refill = [&](bool reached) {
        p.stores.clear();
        m.refill();
        const Stores expected = {{RecordingPeripheral::kByte, 0xCD}, {RecordingPeripheral::kWord, 0xCDCD}};
        EXPECT_EQ(p.stores, reached ? expected : Stores());
        std::vector<uint8_t> image(written.size());
        m.read(0, uint32_t(image.size()), image.data());
        return image;
    };
    for (int pass = 0; pass < 2; ++pass) {  // the first asks the whole bus, the second only p
        const std::vector<uint8_t> image = refill(true);
        for (uint32_t a = 0; a < image.size(); ++a) {
            const bool under = a == RecordingPeripheral::kByte || a == RecordingPeripheral::kWord ||
                               a == RecordingPeripheral::kWord + 1;
            ASSERT_EQ(image[a], under ? 0x11 : kImageFill) << "pass " << pass << " at " << a;
        }
    }
    m.removePeripheral(&p);
    EXPECT_EQ(refill(false), std::vector<uint8_t>(written.size(), kImageFill));
    m.addPeripheral(&p);
    refill(true);
}

}  // namespace
