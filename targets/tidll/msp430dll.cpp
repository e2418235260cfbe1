#include "targets/tidll/msp430dll.h"

#include <cstring>

namespace {

uint16_t u16(const uint8_t* b, int at) { return uint16_t(b[at] | (b[at + 1] << 8)); }
void put16(uint8_t* b, int at, uint16_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

// The largest address of the MSP430X space, and the EEM's trigger blocks.
constexpr uint32_t kLastAddress = 0xFFFFF;
constexpr int kMaxTriggers = 8;
constexpr int kMaxEmulationLevel = 3, kMaxClockControlLevel = 2;
constexpr int kNameOffset = 4, kNameBytes = 32;

}  // namespace

bool parseMsp430DeviceRecord(const uint8_t* b, long size, Msp430DeviceRecord* r)
{
    if (size < kMsp430DeviceRecordSize)
        return false;
    *r = {};
    r->deviceId = u16(b, 2);
    // A name that fills its field without an end is cut there.
    size_t n = 0;
    while (n < size_t(kNameBytes) && b[kNameOffset + n])
        ++n;
    std::memcpy(r->name, b + kNameOffset, n);
    r->name[n] = 0;
    r->mainFlashStart = u16(b, 36);
    r->infoFlashStart = u16(b, 38);
    r->ramEnd = u16(b, 40);
    r->triggerCount = u16(b, 42);
    r->emulationLevel = u16(b, 44);
    r->clockControlLevel = u16(b, 46);
    r->ramStart = u16(b, 58);
    r->ram2Start = u16(b, 60);
    r->ram2End = u16(b, 62);
    r->infoFlashEnd = u16(b, 64);
    r->mainFlashEnd = uint32_t(u16(b, 66) | (uint32_t(u16(b, 68)) << 16));
    return r->mainFlashEnd <= kLastAddress && r->mainFlashEnd >= r->mainFlashStart &&
           r->infoFlashEnd >= r->infoFlashStart && r->ramEnd >= r->ramStart && r->ram2End >= r->ram2Start &&
           r->triggerCount <= kMaxTriggers && r->emulationLevel <= kMaxEmulationLevel &&
           r->clockControlLevel <= kMaxClockControlLevel;
}

void writeMsp430DeviceRecord(const Msp430DeviceRecord& r, uint8_t* b)
{
    std::memset(b, 0, kMsp430DeviceRecordSize);
    put16(b, 2, r.deviceId);
    // The record's name field need not end in a NUL when the name fills it.
    std::memcpy(b + kNameOffset, r.name, strnlen(r.name, kNameBytes));
    put16(b, 36, r.mainFlashStart);
    put16(b, 38, r.infoFlashStart);
    put16(b, 40, r.ramEnd);
    put16(b, 42, r.triggerCount);
    put16(b, 44, r.emulationLevel);
    put16(b, 46, r.clockControlLevel);
    put16(b, 58, r.ramStart);
    put16(b, 60, r.ram2Start);
    put16(b, 62, r.ram2End);
    put16(b, 64, r.infoFlashEnd);
    put16(b, 66, uint16_t(r.mainFlashEnd));
    put16(b, 68, uint16_t(r.mainFlashEnd >> 16));
}
