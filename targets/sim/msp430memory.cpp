#include "targets/sim/msp430memory.h"

#include <algorithm>
#include <cstring>

#include "core/base/hexception.h"

using namespace target_limits;

// ---- hardware multiplier

void HardwareMultiplier::compute()
{
    const uint32_t unsignedProduct = uint32_t(op1) * op2;
    const uint32_t signedProduct = uint32_t(int32_t(int16_t(op1)) * int32_t(int16_t(op2)));
    switch (mode) {
    case 0:
        result = unsignedProduct;
        sumext = 0;
        break;
    case 1:
        result = signedProduct;
        sumext = int32_t(result) < 0 ? 0xFFFF : 0;
        break;
    case 2: {
        const uint64_t sum = uint64_t(result) + unsignedProduct;
        result = uint32_t(sum);
        sumext = (sum >> 32) ? 1 : 0;
        break;
    }
    default:
        result += signedProduct;
        sumext = int32_t(result) < 0 ? 0xFFFF : 0;
        break;
    }
}

// ---- memory

MSP430Memory::MSP430Memory(SimulatedHMonitor* monitor, uint32_t ramLow, uint32_t ramHigh, uint32_t flashLow,
                           uint32_t flashHigh, uint32_t infoLow, uint32_t infoHigh, bool hardwareMultiplier)
    : TargetMemoryInterface(false, 2, true),
      monitor(monitor),
      image(new uint8_t[kAddressSpace]),
      flags(new uint8_t[kBlocks]())
{
    ranges_.add(0, kPeripheralEnd - 1, true);
    ranges_.add(ramLow, ramHigh, true);
    ranges_.add(infoLow, infoHigh, true);
    ranges_.add(flashLow, flashHigh, true);
    if (flashHigh > 0xFFFF)
        addressDigits_ = 5;
    std::memset(image.get(), kImageFill, kAddressSpace);
    if (hardwareMultiplier)
        multiplier_ = std::make_unique<HardwareMultiplier>();
    setWatchedRanges({}, {});
}

MSP430Memory::~MSP430Memory() = default;

void MSP430Memory::addPeripheral(MSP430Peripheral* peripheral)
{
    bus.push_back(peripheral);
    servedKnown = false;
}

void MSP430Memory::removePeripheral(MSP430Peripheral* peripheral)
{
    bus.erase(std::remove(bus.begin(), bus.end(), peripheral), bus.end());
    servedKnown = false;
}

void MSP430Memory::markBlocks(uint8_t flag, const std::vector<std::pair<uint32_t, uint32_t>>& watched)
{
    for (const auto& [low, high] : watched) {
        if (low >= kAddressSpace)
            continue;
        const uint32_t last = std::min<uint32_t>(high, kAddressSpace - 1);
        // A word access starts at most one byte before the range.
        const uint32_t first = low ? low - 1 : 0;
        for (uint32_t b = first >> kBlockShift; b <= last >> kBlockShift; ++b)
            flags[b] |= flag;
    }
}

void MSP430Memory::setWatchedRanges(const std::vector<std::pair<uint32_t, uint32_t>>& reads,
                                    const std::vector<std::pair<uint32_t, uint32_t>>& writes)
{
    std::vector<std::pair<uint32_t, uint32_t>> map;
    map.reserve(size_t(ranges_.count()));
    for (int i = 0; i < ranges_.count(); ++i)
        map.emplace_back(ranges_.at(i).low, ranges_.at(i).high);
    const bool mapChanged = !mapFlagsMade || map != mapOfFlags;
    // Every run sets the ranges anew; mostly they are what they were.
    if (!mapChanged && reads == watchedReads && writes == watchedWrites)
        return;
    watchedReads = reads;
    watchedWrites = writes;
    if (mapChanged) {
        if (!mapFlags)
            mapFlags = std::make_unique<uint8_t[]>(kBlocks);
        // A block is valid when one range holds all of it.
        std::memset(mapFlags.get(), kPartlyInvalid, kBlocks);
        for (const auto& [low, high] : map) {
            const uint64_t first = (uint64_t(low) + kCodeBlockBytes - 1) >> kBlockShift;
            const uint64_t end = std::min<uint64_t>((uint64_t(high) + 1) >> kBlockShift, kBlocks);
            for (uint64_t b = first; b < end; ++b)
                mapFlags[b] &= uint8_t(~kPartlyInvalid);
            if (end > first)
                validEnd = std::max(validEnd, uint32_t(end << kBlockShift));
        }
        for (uint32_t b = 0; b < (kPeripheralEnd >> kBlockShift); ++b)
            mapFlags[b] |= kPeripheralBlock;
        mapOfFlags = std::move(map);
        mapFlagsMade = true;
    }
    std::memcpy(flags.get(), mapFlags.get(), kBlocks);
    markBlocks(kReadWatched, reads);
    markBlocks(kWriteWatched, writes);
    // Code stays marked; what a read watch now covers is fetched with its checks from here on.
    for (uint32_t word = 0; word < codeBlocks.size(); ++word)
        for (uint64_t bits = codeBlocks[word]; bits; bits &= bits - 1) {
            const uint32_t b = word * 64 + uint32_t(__builtin_ctzll(bits));
            flags[b] |= kCodeBlock;
            if (flags[b] & kReadSlow)
                forgetCode(b);
        }
}

void MSP430Memory::codeWritten(uint32_t address, uint32_t bytes)
{
    // By the words of the bitmap: a download writes much that holds no decoded code.
    const uint32_t first = address >> kBlockShift, last = (address + bytes - 1) >> kBlockShift;
    for (uint32_t word = first >> 6; word <= last >> 6; ++word) {
        uint64_t bits = codeBlocks[word];
        if (word == first >> 6)
            bits &= ~uint64_t(0) << (first & 63);
        if (word == last >> 6)
            bits &= ~uint64_t(0) >> (63 - (last & 63));
        for (; bits; bits &= bits - 1)
            forgetCode(word * 64 + uint32_t(__builtin_ctzll(bits)));
    }
}

bool MSP430Memory::isValid(uint32_t address, int size) const
{
    const uint32_t last = (address + uint32_t(size) - 1) & coreMask;
    // A block that one range holds answers for what lies within it.
    if (((address ^ last) >> kBlockShift) == 0 && !(flags[address >> kBlockShift] & kPartlyInvalid))
        return true;
    return last >= address ? ranges_.find(address, last) != nullptr : ranges_.find(address) && ranges_.find(last);
}

uint16_t MSP430Memory::peripheralRead(uint32_t address, int size)
{
    uint16_t value;
    if (multiplier_ && multiplier_->load(address, value))
        return value;
    for (MSP430Peripheral* p : bus)
        if (p->load(address, value)) {
            outsideChange();
            return value;
        }
    if (size == 1)
        return image[address];
    return uint16_t(image[address] | (image[(address + 1) & kAddressMask] << 8));
}

bool MSP430Memory::peripheralStore(uint32_t address, uint16_t value)
{
    if (multiplier_ && multiplier_->store(address, value))
        return true;
    for (MSP430Peripheral* p : bus)
        if (p->store(address, value)) {
            outsideChange();
            return true;
        }
    return false;
}

void MSP430Memory::peripheralWrite(uint32_t address, int size, uint16_t value)
{
    if (peripheralStore(address, value))
        return;
    image[address] = uint8_t(value);
    if (size == 2)
        image[(address + 1) & kAddressMask] = uint8_t(value >> 8);
}

// The multiplier's registers where nothing watches them and the access is aligned: most of the
// peripheral accesses programs make, which need none of the checks below.
inline bool MSP430Memory::isPlainMultiplierAccess(uint32_t address, int size) const
{
    return flags[address >> kBlockShift] == kPeripheralBlock && (size == 1 || (address & 1) == 0) && multiplier_;
}

uint32_t MSP430Memory::slowRead(uint32_t address, int size)
{
    uint16_t word;
    if (isPlainMultiplierAccess(address, size) && multiplier_->load(address, word))
        return size == 1 ? word & 0xFFu : word;
    return checkedRead(address, size);
}

uint32_t MSP430Memory::checkedRead(uint32_t address, int size)
{
    // The alignment is checked before the access, which checks the range.
    if (size == 2 && (address & 1))
        monitor->raiseError(SimulatedHMonitor::kUnalignedRead, address);
    if (!isValid(address, size))
        monitor->raiseError(SimulatedHMonitor::kReadOutsideMemory, address);
    uint32_t value;
    if (address < kPeripheralEnd) {
        value = peripheralRead(address, size);
        if (size == 1)
            value &= 0xFF;
    } else if (size == 1) {
        value = image[address];
    } else {
        value = image[address] | (image[(address + 1) & coreMask] << 8);
    }
    // Only a block that a breakpoint watches holds an address that one could match.
    if (flags[address >> kBlockShift] & kReadWatched)
        monitor->checkMemoryAccess(address, size, value, true);
    return value;
}

void MSP430Memory::slowWrite(uint32_t address, int size, uint32_t value)
{
    if (isPlainMultiplierAccess(address, size) && multiplier_->store(address, uint16_t(value)))
        writtenEnd = std::max(writtenEnd, address + uint32_t(size));
    else
        checkedWrite(address, size, value);
}

void MSP430Memory::checkedWrite(uint32_t address, int size, uint32_t value)
{
    for (const uint32_t b : {address >> kBlockShift, ((address + uint32_t(size) - 1) & coreMask) >> kBlockShift})
        if (flags[b] & kCodeBlock)
            forgetCode(b);
    if (size == 2 && (address & 1))
        monitor->raiseError(SimulatedHMonitor::kUnalignedWrite, address);
    if (!isValid(address, size))
        monitor->raiseError(SimulatedHMonitor::kWriteOutsideMemory, address);
    writtenEnd = std::max(writtenEnd, std::min(address + uint32_t(size), kAddressSpace));
    if (address < kPeripheralEnd) {
        peripheralWrite(address, size, uint16_t(value));
    } else {
        image[address] = uint8_t(value);
        if (size == 2)
            image[(address + 1) & coreMask] = uint8_t(value >> 8);
    }
    if (flags[address >> kBlockShift] & kWriteWatched)
        monitor->checkMemoryAccess(address, size, value, false);
}

static void checkRawRange(uint32_t address, uint32_t length)
{
    if (uint64_t(address) + length > kAddressSpace)
        throw HException("address outside the simulated memory");
}

void MSP430Memory::read(uint32_t address, uint32_t length, uint8_t* data)
{
    checkRawRange(address, length);
    while (length) {
        if (address < kWordPeripheralStart) {
            *data++ = uint8_t(peripheralRead(address, 1));
            ++address;
            --length;
        } else if (address < kPeripheralEnd) {
            const uint16_t v = peripheralRead(address, 2);
            *data++ = uint8_t(v);
            if (length == 1)
                return;
            *data++ = uint8_t(v >> 8);
            address += 2;
            length -= 2;
        } else {
            std::memcpy(data, image.get() + address, length);
            return;
        }
    }
}

void MSP430Memory::refill()
{
    static const std::vector<uint8_t> fill(kAddressSpace, kImageFill);
    const uint32_t end = std::max({validEnd, writtenEnd, kPeripheralEnd});
    // The peripheral space as write() writes it, in the same order; asking the whole bus at each
    // of its 384 stores cost a restarted stand-in part more than the rest of the image.
    codeWritten(0, kPeripheralEnd);
    const auto store = [this](uint32_t a) {
        const int size = a < kWordPeripheralStart ? 1 : 2;
        if (peripheralStore(a, size == 1 ? kImageFill : uint16_t(kImageFill | kImageFill << 8)))
            return true;
        std::memset(image.get() + a, kImageFill, size_t(size));
        return false;
    };
    if (!servedKnown) {
        served.clear();
        for (uint32_t a = 0; a < kPeripheralEnd; a += a < kWordPeripheralStart ? 1 : 2)
            if (store(a))
                served.push_back(a);
        servedKnown = true;
    } else {
        uint32_t at = 0;
        for (const uint32_t a : served) {
            std::memset(image.get() + at, kImageFill, a - at);
            store(a);
            at = a + (a < kWordPeripheralStart ? 1 : 2);
        }
        std::memset(image.get() + at, kImageFill, kPeripheralEnd - at);
    }
    write(kPeripheralEnd, end - kPeripheralEnd, fill.data() + kPeripheralEnd);
    writtenEnd = 0;
}

void MSP430Memory::write(uint32_t address, uint32_t length, const uint8_t* data)
{
    checkRawRange(address, length);
    if (length) {
        codeWritten(address, length);
        writtenEnd = std::max(writtenEnd, address + length);
    }
    while (length) {
        if (address < kWordPeripheralStart) {
            peripheralWrite(address, 1, *data++);
            ++address;
            --length;
        } else if (address < kPeripheralEnd) {
            const uint16_t low = *data++;
            const uint16_t high = length > 1 ? *data++ : 0;
            peripheralWrite(address, 2, uint16_t(low | (high << 8)));
            if (length == 1)
                return;
            address += 2;
            length -= 2;
        } else {
            std::memcpy(image.get() + address, data, length);
            return;
        }
    }
}
