// The chipcat library: the device records, the per-type properties and the clock-module names as
// constant data, the process-wide selection, and the two exported functions.
#include <new>

#include "devicetable/devicetable.h"

namespace {

constexpr int ANY = -1;

struct DeviceRecord {
    int match[9];
    uint16_t type;
    const char* name;
};

struct DeviceType {
    uint16_t mainStart;
    uint32_t mainEnd;
    uint16_t infoStart, infoEnd, ramStart, ramEnd, ram2Start, ram2End;
    uint16_t triggers, emulation, clockControl;
    bool setsPc, extraReset, clockOnStop, stopsViaFetch, extended;
    int clockSet;
};

const DeviceRecord kRecords[] = {
#define DEVICE(f0, f1, f2, f3, f4, f5, f6, fuse, mask, type, name) \
    {{f0, f1, f2, f3, f4, f5, f6, fuse, mask}, type, name},
#include "devicetable/device_records.def"
#undef DEVICE
};
constexpr int kRecordCount = int(sizeof kRecords / sizeof kRecords[0]);

const DeviceType kTypes[] = {
#define DEVICE_TYPE(t, ms, me, is, ie, rs, re, r2s, r2e, trig, emu, clk, pc, rst, cos, fetch, x, set) \
    {ms, me, is, ie, rs, re, r2s, r2e, trig, emu, clk, pc != 0, rst != 0, cos != 0, fetch != 0, x != 0, set},
#include "devicetable/device_types.def"
#undef DEVICE_TYPE
};
constexpr int kTypeCount = int(sizeof kTypes / sizeof kTypes[0]);
static_assert(kRecordCount == 59 && kTypeCount == 51);

constexpr int kClockModules = 32;

// Clock-module sets by number (0: no names); each set lists its names by index.
struct ClockName {
    int index;
    const char* name;
};
const ClockName kSet1[] = {{0, "Watchdog Timer"}, {1, "TimerA"},       {2, "TimerB"},         {4, "Basic Timer"},
                           {5, "LCD Frequency"},  {8, "USART0"},       {10, "Flash Control"}, {11, "ADC12"},
                           {12, "ACLK (Pin)"},    {13, "SMCLK (Pin)"}, {14, "MCLK (Pin)"}};
const ClockName kSet3[] = {{0, "Watchdog Timer"}, {1, "TimerA"},         {2, "TimerB"}, {8, "USART0"},
                           {9, "USART1"},         {10, "Flash Control"}, {11, "ADC12"}, {12, "ACLK (Pin)"},
                           {13, "SMCLK (Pin)"},   {14, "MCLK (Pin)"}};
const ClockName kSet6[] = {{0, "Watchdog Timer"}, {1, "SPI"}, {2, "CAN"},  {3, "RTI"},
                           {4, "Flash Control"},  {5, "GPT"}, {6, "ADC10"}};

struct ClockSet {
    const char* names[kClockModules];
};

constexpr ClockSet makeSet(const ClockName* names, int count, int extraIndex, const char* extraName, int withoutIndex)
{
    ClockSet set{};
    for (int i = 0; i < kClockModules; ++i)
        set.names[i] = "";
    for (int i = 0; i < count; ++i)
        if (names[i].index != withoutIndex)
            set.names[names[i].index] = names[i].name;
    if (extraIndex >= 0)
        set.names[extraIndex] = extraName;
    return set;
}

template <int N>
constexpr int countOf(const ClockName (&)[N])
{
    return N;
}

const ClockSet kClockSets[] = {
    makeSet(nullptr, 0, -1, nullptr, -1),             // 0: none
    makeSet(kSet1, countOf(kSet1), -1, nullptr, -1),  // 1
    makeSet(kSet1, countOf(kSet1), 9, "USART1", -1),  // 2: set 1 and USART1
    makeSet(kSet3, countOf(kSet3), -1, nullptr, -1),  // 3
    makeSet(kSet3, countOf(kSet3), -1, nullptr, 9),   // 4: set 3 without USART1
    makeSet(kSet1, countOf(kSet1), 9, "USCI1", -1),   // 5: set 1 and USCI1
    makeSet(kSet6, countOf(kSet6), -1, nullptr, -1),  // 6
};

// The selection, shared by every object of the loaded library.
int selectedRecord = 0;
int selectedType = 0;

// Callers never pass an index outside the table; one that does reads record 0.
const DeviceRecord& record(int i) { return kRecords[i >= 0 && i < kRecordCount ? i : 0]; }
const DeviceType& type() { return kTypes[selectedType]; }

class Chipcat final : public DeviceTable {
public:
    int deviceCount() override { return kRecordCount; }
    void deviceIdentification(int i, int out[9]) override
    {
        for (int k = 0; k < 9; ++k)
            out[k] = record(i).match[k];
    }
    const char* deviceName(int i) override { return record(i).name; }
    void selectDevice(int i) override
    {
        selectedRecord = i >= 0 && i < kRecordCount ? i : 0;
        selectedType = kRecords[selectedRecord].type;
    }
    void clearSelection() override { selectDevice(0); }
    const char* selectedDeviceName() override { return kRecords[selectedRecord].name; }
    bool setsPcBeforeAccess() override { return type().setsPc; }
    bool needsExtraResetSequence() override { return type().extraReset; }
    bool controlsClockOnStop() override { return type().clockOnStop; }
    bool stopsViaInstructionFetch() override { return type().stopsViaFetch; }
    uint16_t emulationLevel() override { return type().emulation; }
    uint16_t clockControlLevel() override { return type().clockControl; }
    uint16_t triggerCount() override { return type().triggers; }
    uint16_t ramStart() override { return type().ramStart; }
    uint16_t ramEnd() override { return type().ramEnd; }
    uint16_t ram2Start() override { return type().ram2Start; }
    uint16_t ram2End() override { return type().ram2End; }
    uint16_t infoStart() override { return type().infoStart; }
    uint16_t infoEnd() override { return type().infoEnd; }
    uint16_t mainStart() override { return type().mainStart; }
    uint32_t mainEnd() override { return type().mainEnd; }
    int clockModuleCount() override { return kClockModules; }
    const char* clockModuleName(int j) override
    {
        if (j < 0 || j >= kClockModules)
            return nullptr;
        return kClockSets[type().clockSet].names[j];
    }
    bool isExtendedCpu() override { return type().extended; }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) DeviceTable* AllocateChipcat() { return new (std::nothrow) Chipcat; }

extern "C" __attribute__((visibility("default"))) void ReleaseChipcat(DeviceTable* table)
{
    delete static_cast<Chipcat*>(table);
}
