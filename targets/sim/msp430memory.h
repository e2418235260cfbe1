#pragma once
// The simulated MSP430 address space: a 1 MB image, the device's valid ranges, the peripheral
// space below 0x200 served by a bus of peripherals, and the error and breakpoint checks of every
// access the simulated CPU makes. Raw accesses (downloads, the debugger's windows, scripts) make
// no checks. Simulator errors never throw; a peripheral's exception goes out of the access.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "targets/simulatedhmonitor.h"
#include "targets/target_limits.h"
#include "targets/targetmemory.h"

// A device on the peripheral bus. Each answers "not mine" (false) for the addresses it does not
// serve, so peripherals stack without knowing of each other; what none serves is plain memory.
class MSP430Peripheral {
public:
    virtual ~MSP430Peripheral() = default;
    virtual bool load(uint32_t address, uint16_t& value) = 0;
    virtual bool store(uint32_t address, uint16_t value) = 0;
};

// The hardware multiplier's word registers at 0x130 to 0x13F.
class HardwareMultiplier final : public MSP430Peripheral {
public:
    bool load(uint32_t address, uint16_t& value) override;
    bool store(uint32_t address, uint16_t value) override;

    uint16_t op1 = 0;
    uint16_t op2 = 0;
    int mode = 0;  // 0 MPY, 1 MPYS, 2 MAC, 3 MACS
    uint32_t result = 0;
    uint16_t sumext = 0;

private:
    void compute();
};

class MSP430Memory : public TargetMemoryInterface {
public:
    MSP430Memory(SimulatedHMonitor* monitor, uint32_t ramLow, uint32_t ramHigh, uint32_t flashLow, uint32_t flashHigh,
                 uint32_t infoLow, uint32_t infoHigh, bool hardwareMultiplier);
    ~MSP430Memory() override;

    // Raw accesses; addresses past the 1 MB space are refused with HException.
    void write(uint32_t address, uint32_t length, const uint8_t* data) override;
    void read(uint32_t address, uint32_t length, uint8_t* data) override;

    // The CPU's accesses (addresses within the 1 MB space).
    uint8_t cpuReadByte(uint32_t address)
    {
        if ((flags[address >> kBlockShift] & kReadSlow) == 0)
            return image[address];
        return uint8_t(slowRead(address, 1));
    }
    uint16_t cpuReadWord(uint32_t address)
    {
        if ((flags[address >> kBlockShift] & kReadSlow) == 0 && (address & 1) == 0)
            return uint16_t(image[address] | (image[address + 1] << 8));
        return uint16_t(slowRead(address, 2));
    }
    uint32_t cpuRead20(uint32_t address)
    {
        const uint32_t low = cpuReadWord(address);
        const uint32_t high = cpuReadWord((address + 2) & coreMask);
        return low | ((high & 0xF) << 16);
    }
    void cpuWriteByte(uint32_t address, uint8_t value)
    {
        if ((flags[address >> kBlockShift] & kWriteSlow) == 0) {
            image[address] = value;
            return;
        }
        slowWrite(address, 1, value);
    }
    void cpuWriteWord(uint32_t address, uint16_t value)
    {
        if ((flags[address >> kBlockShift] & kWriteSlow) == 0 && (address & 1) == 0) {
            image[address] = uint8_t(value);
            image[address + 1] = uint8_t(value >> 8);
            return;
        }
        slowWrite(address, 2, value);
    }
    void cpuWrite20(uint32_t address, uint32_t value)
    {
        cpuWriteWord(address, uint16_t(value));
        cpuWriteWord((address + 2) & coreMask, uint16_t((value >> 16) & 0xF));
    }

    // Peripherals, asked in the order they were added after the multiplier; not owned.
    void addPeripheral(MSP430Peripheral* peripheral);
    void removePeripheral(MSP430Peripheral* peripheral);
    HardwareMultiplier* multiplier() const { return multiplier_.get(); }
    // The addresses the core reaches: 16 bits on an MSP430, 20 on an MSP430X. The second byte
    // of an odd word access wraps within them.
    void setCoreAddressMask(uint32_t mask) { coreMask = mask; }
    // Renews the blocks whose accesses the breakpoints watch.
    void setWatchedRanges(const std::vector<std::pair<uint32_t, uint32_t>>& reads,
                          const std::vector<std::pair<uint32_t, uint32_t>>& writes);

    static constexpr uint32_t kAddressMask = target_limits::kAddressSpace - 1;

private:
    // The space in blocks of 16 bytes, each with what makes its accesses leave the fast path.
    static constexpr int kBlockShift = 4;
    static constexpr uint32_t kBlocks = target_limits::kAddressSpace >> kBlockShift;
    enum : uint8_t { kPartlyInvalid = 1, kPeripheralBlock = 2, kReadWatched = 4, kWriteWatched = 8 };
    static constexpr uint8_t kReadSlow = kPartlyInvalid | kPeripheralBlock | kReadWatched;
    static constexpr uint8_t kWriteSlow = kPartlyInvalid | kPeripheralBlock | kWriteWatched;

    uint32_t slowRead(uint32_t address, int size);
    void slowWrite(uint32_t address, int size, uint32_t value);
    bool isValid(uint32_t address, int size) const;
    uint16_t peripheralRead(uint32_t address, int size);
    void peripheralWrite(uint32_t address, int size, uint16_t value);
    void markBlocks(uint8_t flag, const std::vector<std::pair<uint32_t, uint32_t>>& ranges);

    SimulatedHMonitor* monitor;
    uint32_t coreMask = kAddressMask;
    std::unique_ptr<uint8_t[]> image;
    std::unique_ptr<uint8_t[]> flags;
    // The flags that only the memory map decides, and the map they were made from: every run sets
    // the watched ranges anew, and the map rarely changes.
    std::unique_ptr<uint8_t[]> mapFlags;
    std::vector<std::pair<uint32_t, uint32_t>> mapOfFlags;
    bool mapFlagsMade = false;
    std::unique_ptr<HardwareMultiplier> multiplier_;
    std::vector<MSP430Peripheral*> bus;
};
