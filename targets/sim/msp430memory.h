#pragma once
// The simulated MSP430 address space: a 1 MB image, the device's valid ranges, the peripheral
// space below 0x200 served by a bus of peripherals, and the error and breakpoint checks of every
// access the simulated CPU makes. Raw accesses (downloads, the debugger's windows, scripts) make
// no checks. Simulator errors never throw; a peripheral's exception goes out of the access.
// Memory that nothing watches is read and written directly. Blocks that hold decoded instructions
// tell their observer when anything writes them or a breakpoint starts to watch their reads.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "targets/simulatedhmonitor.h"
#include "targets/target_limits.h"
#include "targets/targetmemory.h"

// A device on the peripheral bus. Each answers "not mine" (false) for the addresses it does not
// serve, so peripherals stack without knowing of each other; what none serves is plain memory.
// The addresses a peripheral serves do not change while it is on the bus (a refill relies on it).
// Whatever a device did in an access it served (a script may change anything) the run loop looks
// at before the next instruction.
class MSP430Peripheral {
public:
    virtual ~MSP430Peripheral() = default;
    virtual bool load(uint32_t address, uint16_t& value) = 0;
    virtual bool store(uint32_t address, uint16_t value) = 0;
};

// The hardware multiplier's word registers at 0x130 to 0x13F. Its accesses go in line where the
// memory makes them: they are most of the peripheral accesses programs make.
class HardwareMultiplier final : public MSP430Peripheral {
public:
    [[gnu::always_inline]] bool load(uint32_t address, uint16_t& value) override
    {
        if (!serves(address))
            return false;
        switch (address) {
        case kOp2: value = op2; break;
        case kResLo: value = uint16_t(result); break;
        case kResHi: value = uint16_t(result >> 16); break;
        case kSumExt: value = sumext; break;
        default: value = address & 1 ? 0 : op1; break;  // MPY to MACS; odd addresses read 0
        }
        return true;
    }
    [[gnu::always_inline]] bool store(uint32_t address, uint16_t value) override
    {
        if (!serves(address))
            return false;
        switch (address) {
        case kOp2:
            op2 = value;
            compute();
            break;
        case kResLo: result = (result & 0xFFFF0000u) | value; break;
        case kResHi: result = (result & 0xFFFFu) | (uint32_t(value) << 16); break;
        case kSumExt: sumext = value; break;
        default:  // MPY, MPYS, MAC and MACS choose the mode; odd addresses take nothing
            if (address <= kMacs && !(address & 1)) {
                op1 = value;
                mode = int(address - kMpy) / 2;
            }
            break;
        }
        return true;
    }

    uint16_t op1 = 0;
    uint16_t op2 = 0;
    int mode = 0;  // 0 MPY, 1 MPYS, 2 MAC, 3 MACS
    uint32_t result = 0;
    uint16_t sumext = 0;

private:
    static constexpr uint32_t kMpy = 0x130, kMacs = 0x136, kOp2 = 0x138, kResLo = 0x13A, kResHi = 0x13C,
                              kSumExt = 0x13E;
    static bool serves(uint32_t address) { return address >= kMpy && address <= kSumExt + 1; }
    void compute();
};

// Told when the code of a block changes: whatever it decoded there is out of date.
class MSP430CodeObserver {
public:
    virtual ~MSP430CodeObserver() = default;
    // The block of kCodeBlockBytes bytes from low changed (or its reads are watched now).
    virtual void codeChanged(uint32_t low) = 0;
};

class MSP430Memory : public TargetMemoryInterface {
public:
    static constexpr int kBlockShift = 4;
    static constexpr uint32_t kCodeBlockBytes = 1u << kBlockShift;

    MSP430Memory(SimulatedHMonitor* monitor, uint32_t ramLow, uint32_t ramHigh, uint32_t flashLow, uint32_t flashHigh,
                 uint32_t infoLow, uint32_t infoHigh, bool hardwareMultiplier);
    ~MSP430Memory() override;

    // Raw accesses; addresses past the 1 MB space are refused with HException.
    void write(uint32_t address, uint32_t length, const uint8_t* data) override;
    void read(uint32_t address, uint32_t length, uint8_t* data) override;
    // The image as it was made (kImageFill everywhere), written as write() writes it, peripherals
    // included; only the part that can have changed since it was made or last refilled is
    // written, which spares a stand-in part restarted for every input most of the 1 MB. The
    // stores go only to the peripheral addresses that a peripheral served at the first refill
    // since the bus last changed; the rest of the peripheral space is written as memory.
    void refill();

    // The CPU's accesses of bytes and words that need no check (nothing watches them, valid memory,
    // no peripheral, a word at an even address, no decoded code written), and the accesses
    // themselves.
    [[gnu::always_inline]] bool readsDirectly(uint32_t address, int size) const
    {
        return (flags[address >> kBlockShift] & kReadSlow) == 0 && (size == 1 || (address & 1) == 0);
    }
    [[gnu::always_inline]] bool writesDirectly(uint32_t address, int size) const
    {
        return (flags[address >> kBlockShift] & kWriteSlow) == 0 && (size == 1 || (address & 1) == 0);
    }
    [[gnu::always_inline]] uint32_t readDirectly(uint32_t address, int size) const
    {
        if (size == 1)
            return image[address];
        if constexpr (std::endian::native == std::endian::little) {  // the word in one access
            uint16_t word;
            std::memcpy(&word, &image[address], 2);
            return word;
        }
        return uint32_t(image[address] | (image[address + 1] << 8));
    }
    [[gnu::always_inline]] void writeDirectly(uint32_t address, int size, uint32_t value)
    {
        if (size == 1) {
            image[address] = uint8_t(value);
        } else if constexpr (std::endian::native == std::endian::little) {
            const uint16_t word = uint16_t(value);
            std::memcpy(&image[address], &word, 2);
        } else {
            image[address] = uint8_t(value);
            image[address + 1] = uint8_t(value >> 8);
        }
    }

    // The CPU's accesses (addresses within the 1 MB space).
    [[gnu::always_inline]] uint8_t cpuReadByte(uint32_t address)
    {
        if (readsDirectly(address, 1))
            return uint8_t(readDirectly(address, 1));
        return uint8_t(slowRead(address, 1));
    }
    [[gnu::always_inline]] uint16_t cpuReadWord(uint32_t address)
    {
        if (readsDirectly(address, 2))
            return uint16_t(readDirectly(address, 2));
        return uint16_t(slowRead(address, 2));
    }
    [[gnu::always_inline]] uint32_t cpuRead20(uint32_t address)
    {
        const uint32_t low = cpuReadWord(address);
        const uint32_t high = cpuReadWord((address + 2) & coreMask);
        return low | ((high & 0xF) << 16);
    }
    [[gnu::always_inline]] void cpuWriteByte(uint32_t address, uint8_t value)
    {
        if (writesDirectly(address, 1))
            writeDirectly(address, 1, value);
        else
            slowWrite(address, 1, value);
    }
    [[gnu::always_inline]] void cpuWriteWord(uint32_t address, uint16_t value)
    {
        if (writesDirectly(address, 2))
            writeDirectly(address, 2, value);
        else
            slowWrite(address, 2, value);
    }
    [[gnu::always_inline]] void cpuWrite20(uint32_t address, uint32_t value)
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

    // Instructions decoded once: the words at an even address whose bytes the CPU fetches without a
    // check (valid memory, no peripheral, no read watched, no wrap of the core's addresses), read
    // directly, and the blocks they lie in marked, so that a write there tells the observer.
    bool fetchesDirectly(uint32_t address, uint32_t bytes) const
    {
        if ((address & 1) || address + bytes - 1 > coreMask)
            return false;
        for (uint32_t b = address >> kBlockShift; b <= (address + bytes - 1) >> kBlockShift; ++b)
            if (flags[b] & kReadSlow)
                return false;
        return true;
    }
    void markCode(uint32_t address, uint32_t bytes)
    {
        for (uint32_t b = address >> kBlockShift; b <= (address + bytes - 1) >> kBlockShift; ++b) {
            flags[b] |= kCodeBlock;
            codeBlocks[b >> 6] |= uint64_t(1) << (b & 63);
        }
    }
    void setCodeObserver(MSP430CodeObserver* observer) { codeObserver = observer; }

    static constexpr uint32_t kAddressMask = target_limits::kAddressSpace - 1;

private:
    // The space in blocks of 16 bytes, each with what makes its accesses leave the fast path.
    static constexpr uint32_t kBlocks = target_limits::kAddressSpace >> kBlockShift;
    enum : uint8_t { kPartlyInvalid = 1, kPeripheralBlock = 2, kReadWatched = 4, kWriteWatched = 8, kCodeBlock = 16 };
    static constexpr uint8_t kReadSlow = kPartlyInvalid | kPeripheralBlock | kReadWatched;
    static constexpr uint8_t kWriteSlow = kPartlyInvalid | kPeripheralBlock | kWriteWatched | kCodeBlock;

    // The blocks of [address, address + bytes) that hold decoded code are told and unmarked.
    void codeWritten(uint32_t address, uint32_t bytes);
    void forgetCode(uint32_t block)
    {
        flags[block] &= uint8_t(~kCodeBlock);
        codeBlocks[block >> 6] &= ~(uint64_t(1) << (block & 63));
        if (codeObserver)
            codeObserver->codeChanged(block << kBlockShift);
    }

    // A device of the bus served an access: what it did the run loop must look at.
    void outsideChange()
    {
        if (monitor)
            monitor->noteOutsideChange();
    }
    [[gnu::always_inline]] bool isPlainMultiplierAccess(uint32_t address, int size) const;
    // The accesses that readsDirectly or writesDirectly refuse: the multiplier's quickly, the
    // others with every check (apart, so that the quick ones need no frame for those).
    uint32_t slowRead(uint32_t address, int size);
    void slowWrite(uint32_t address, int size, uint32_t value);
    [[gnu::noinline]] uint32_t checkedRead(uint32_t address, int size);
    [[gnu::noinline]] void checkedWrite(uint32_t address, int size, uint32_t value);
    bool isValid(uint32_t address, int size) const;
    uint16_t peripheralRead(uint32_t address, int size);
    void peripheralWrite(uint32_t address, int size, uint16_t value);
    // A peripheral's store of the value; false when none serves the address.
    bool peripheralStore(uint32_t address, uint16_t value);
    void markBlocks(uint8_t flag, const std::vector<std::pair<uint32_t, uint32_t>>& ranges);

    SimulatedHMonitor* monitor;
    uint32_t coreMask = kAddressMask;
    // Nothing at or above the larger of these was written since the image was made or refilled:
    // the end of every block ever valid (the CPU writes directly only there), and the end of
    // what the other paths (raw writes, checked CPU writes) wrote.
    uint32_t validEnd = 0, writtenEnd = 0;
    std::unique_ptr<uint8_t[]> image;
    std::unique_ptr<uint8_t[]> flags;
    // The blocks with kCodeBlock by bit, so that renewing the flags need not look at every block.
    std::vector<uint64_t> codeBlocks = std::vector<uint64_t>(kBlocks / 64);
    // The flags that only the memory map decides, and the map they were made from: every run sets
    // the watched ranges anew, and the map rarely changes.
    std::unique_ptr<uint8_t[]> mapFlags;
    std::vector<std::pair<uint32_t, uint32_t>> mapOfFlags;
    bool mapFlagsMade = false;
    std::vector<std::pair<uint32_t, uint32_t>> watchedReads, watchedWrites;
    std::unique_ptr<HardwareMultiplier> multiplier_;
    std::vector<MSP430Peripheral*> bus;
    // The peripheral addresses (bytes, then words), in order, that a peripheral served at the
    // last refill that asked the whole bus, while `servedKnown`.
    std::vector<uint32_t> served;
    bool servedKnown = false;
    MSP430CodeObserver* codeObserver = nullptr;
};
