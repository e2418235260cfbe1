#pragma once
// A target memory for the debug I/O tests and fuzz target: 64 KB little-endian with a pointer
// size of 2, valid at 0x200-0x9FF (RAM) and 0x4000-0xFFFF (flash); requests are laid out in it
// as a program's run-time library lays them out.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/base/hexception.h"
#include "targets/targetmemory.h"

namespace debugiotest {

class TargetRam : public TargetMemoryInterface {
public:
    TargetRam() : TargetMemoryInterface(false, 2, false), image(0x10000, 0)
    {
        memoryRanges()->add(0x200, 0x9FF, true);
        memoryRanges()->add(0x4000, 0xFFFF, true);
    }
    void write(uint32_t address, uint32_t length, const uint8_t* data) override
    {
        check(address, length);
        std::memcpy(image.data() + address, data, length);
    }
    void read(uint32_t address, uint32_t length, uint8_t* data) override
    {
        check(address, length);
        std::memcpy(data, image.data() + address, length);
    }
    // A text with its zero byte.
    void text(uint32_t address, const std::string& s) { std::memcpy(image.data() + address, s.c_str(), s.size() + 1); }
    std::string textAt(uint32_t address) const
    {
        return std::string(reinterpret_cast<const char*>(image.data() + address));
    }
    void word(uint32_t address, uint16_t v)
    {
        image[address] = uint8_t(v);
        image[address + 1] = uint8_t(v >> 8);
    }
    uint16_t word(uint32_t address) const { return uint16_t(image[address] | image[address + 1] << 8); }
    int16_t result(uint32_t address) const { return (int16_t)word(address); }
    // An argument block of 16-bit slots (and wider ones given as byte lists) from the address.
    void block(uint32_t address, std::initializer_list<uint16_t> values)
    {
        for (uint16_t s : values) {
            word(address, s);
            address += 2;
        }
    }

    std::vector<uint8_t> image;
    int outside = 0;  // accesses that left the 64 KB

private:
    void check(uint32_t address, uint32_t length)
    {
        if ((uint64_t)address + length > image.size()) {
            ++outside;
            throw HException("outside the target's memory");
        }
    }
};

}  // namespace debugiotest
