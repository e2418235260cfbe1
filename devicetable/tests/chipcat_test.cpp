// The device table as its users see it: the library loaded by path, the object bound through the
// exported function, every answer read through the function table.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "devicetable/devicetable.h"

namespace {

class Chipcat : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string path = std::string(KV_BINARY_DIR) + "/lib/libchipcat.so";
        library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        allocate = reinterpret_cast<AllocateChipcatFunction>(dlsym(library, kAllocateChipcatSymbol));
        release = reinterpret_cast<ReleaseChipcatFunction>(dlsym(library, kReleaseChipcatSymbol));
        ASSERT_TRUE(allocate && release);
        table = allocate();
        ASSERT_NE(table, nullptr);
        table->clearSelection();
    }
    void TearDown() override
    {
        if (table)
            release(table);
        if (library)
            dlclose(library);
    }
    int recordNamed(const char* name)
    {
        for (int i = 0; i < table->deviceCount(); ++i)
            if (std::strcmp(table->deviceName(i), name) == 0)
                return i;
        return -1;
    }

    void* library = nullptr;
    AllocateChipcatFunction allocate = nullptr;
    ReleaseChipcatFunction release = nullptr;
    DeviceTable* table = nullptr;
};

TEST_F(Chipcat, ExportsOnlyItsTwoFunctions)
{
    EXPECT_EQ(dlsym(library, "_ZN12_GLOBAL__N_17Chipcat11deviceCountEv"), nullptr);
    EXPECT_EQ(dlsym(library, "selectedRecord"), nullptr);
}

TEST_F(Chipcat, CountsTheFirstAndLastRecordsToo)
{
    ASSERT_EQ(table->deviceCount(), 59);
    EXPECT_STREQ(table->deviceName(0), "Device_unknown");
    EXPECT_STREQ(table->deviceName(58), "End_of_devices");
}

TEST_F(Chipcat, IdentificationFieldsKeepTheirSign)
{
    int fields[9];
    table->deviceIdentification(3, fields);
    const int expected[9] = {0xF1, 0x49, -1, -1, -1, -1, -1, 0x05, 0x0F};
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(fields[k], expected[k]) << k;
    table->deviceIdentification(19, fields);  // MSP430FE423_P: FFD and a five-bit fuse mask
    const int fe423[9] = {0xF4, 0x27, 0x00, -1, -1, -1, 0x45, 0x02, 0x1F};
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(fields[k], fe423[k]) << k;
}

// One row per device: what the selection of that record answers.
struct TypeCase {
    int record;
    const char* name;
    uint16_t mainStart;
    uint32_t mainEnd;
    uint16_t infoStart, infoEnd, ramStart, ramEnd, ram2Start, ram2End;
    uint16_t triggers, emulation, clock;
    bool setsPc, extraReset, clockOnStop, viaFetch, extended;
};

TEST_F(Chipcat, SelectionAnswersForTheRecordsType)
{
    const TypeCase cases[] = {
        {1, "Prototype_MSP430F11x1", 0xF000, 0xFFFF, 0xEF00, 0xEFFF, 0x200, 0x2FF, 0, 0, 2, 0, 0, false, true, false,
         false, false},
        {8, "Preliminary_MSP430F413", 0xE000, 0xFFFF, 0x1000, 0x10FF, 0x200, 0x2FF, 0, 0, 2, 1, 1, true, false, false,
         true, false},
        {13, "MSP430F43x", 0x8000, 0xFFFF, 0x1000, 0x10FF, 0x200, 0x5FF, 0, 0, 8, 3, 2, false, false, true, false,
         false},
        {32, "MSP430F4230", 0xE000, 0xFFFF, 0x1000, 0x10FF, 0x200, 0x2FF, 0, 0, 2, 1, 1, false, false, true, true,
         false},
        {42, "MSP430F1611", 0x4000, 0xFFFF, 0x1000, 0x10FF, 0x200, 0x9FF, 0x1100, 0x38FF, 8, 3, 2, false, false, false,
         false, false},
        {44, "MSP430F169", 0x1100, 0xFFFF, 0x1000, 0x10FF, 0x200, 0x9FF, 0, 0, 8, 3, 2, false, false, false, false,
         false},
        {46, "MSP430FG4619", 0x2100, 0x1FFFF, 0x1000, 0x10FF, 0x200, 0x9FF, 0x1100, 0x20FF, 8, 3, 2, false, false,
         false, false, true},
        {49, "TMS430FCAS003", 0xC000, 0xFFFF, 0x1000, 0x107F, 0x500, 0x7FF, 0, 0, 0, 0, 0, false, false, false, false,
         false},
        {58, "End_of_devices", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, false, false, false, false, false},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        table->selectDevice(c.record);
        EXPECT_STREQ(table->selectedDeviceName(), c.name);
        EXPECT_EQ(table->mainStart(), c.mainStart);
        EXPECT_EQ(table->mainEnd(), c.mainEnd);
        EXPECT_EQ(table->infoStart(), c.infoStart);
        EXPECT_EQ(table->infoEnd(), c.infoEnd);
        EXPECT_EQ(table->ramStart(), c.ramStart);
        EXPECT_EQ(table->ramEnd(), c.ramEnd);
        EXPECT_EQ(table->ram2Start(), c.ram2Start);
        EXPECT_EQ(table->ram2End(), c.ram2End);
        EXPECT_EQ(table->triggerCount(), c.triggers);
        EXPECT_EQ(table->emulationLevel(), c.emulation);
        EXPECT_EQ(table->clockControlLevel(), c.clock);
        EXPECT_EQ(table->setsPcBeforeAccess(), c.setsPc);
        EXPECT_EQ(table->needsExtraResetSequence(), c.extraReset);
        EXPECT_EQ(table->controlsClockOnStop(), c.clockOnStop);
        EXPECT_EQ(table->stopsViaInstructionFetch(), c.viaFetch);
        EXPECT_EQ(table->isExtendedCpu(), c.extended);
    }
}

TEST_F(Chipcat, ClearSelectionAnswersForTypeZero)
{
    table->selectDevice(46);
    table->clearSelection();
    EXPECT_STREQ(table->selectedDeviceName(), "Device_unknown");
    EXPECT_EQ(table->mainEnd(), 0u);
    EXPECT_EQ(table->triggerCount(), 2);
    EXPECT_EQ(table->emulationLevel(), 0);
    EXPECT_TRUE(table->setsPcBeforeAccess());
    EXPECT_TRUE(table->needsExtraResetSequence());
    EXPECT_TRUE(table->controlsClockOnStop());
    EXPECT_FALSE(table->stopsViaInstructionFetch());
    EXPECT_FALSE(table->isExtendedCpu());
}

TEST_F(Chipcat, ClockModuleNamesBySet)
{
    EXPECT_EQ(table->clockModuleCount(), 32);
    struct NameCase {
        const char* device;
        int index;
        const char* name;
    } cases[] = {
        {"MSP430F169", 9, "USART1"},
        {"MSP430F155", 9, ""},
        {"MSP430F155", 8, "USART0"},
        {"MSP430F44x", 9, "USART1"},
        {"MSP430F44x", 4, "Basic Timer"},
        {"MSP430FG4619", 9, "USCI1"},
        {"MSP430F43x", 9, ""},
        {"MSP430F43x", 5, "LCD Frequency"},
        {"End_of_devices", 6, "ADC10"},
        {"End_of_devices", 7, ""},
        {"MSP430F149", 0, ""},
        {"MSP430F169", 31, ""},
        {"MSP430F169", 14, "MCLK (Pin)"},
        {"MSP430F169", 3, ""},
    };
    for (const NameCase& c : cases) {
        table->selectDevice(recordNamed(c.device));
        EXPECT_STREQ(table->clockModuleName(c.index), c.name) << c.device << " " << c.index;
    }
    EXPECT_EQ(table->clockModuleName(32), nullptr);
    EXPECT_EQ(table->clockModuleName(-1), nullptr);
}

TEST_F(Chipcat, SelectionIsSharedByEveryObject)
{
    DeviceTable* other = allocate();
    ASSERT_NE(other, nullptr);
    other->selectDevice(13);
    EXPECT_STREQ(table->selectedDeviceName(), "MSP430F43x");
    EXPECT_EQ(table->triggerCount(), 8);
    release(other);
}

// The memory ranges of every record that Debian's msp430mcu package also describes, against the
// MEMORY regions of its linker scripts. One known difference: where the table gives a second RAM
// range, the package's "ram" is that range, because the table also counts the mirror of its first
// 2 KB at 0x0200 as RAM.
struct Region {
    uint32_t origin = 0, length = 0;
    uint32_t last() const { return origin + length - 1; }
};

std::map<std::string, Region> linkerScriptRegions(const std::string& path)
{
    std::map<std::string, Region> regions;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        char name[32];
        unsigned origin, length;
        if (std::sscanf(line.c_str(), " %31[a-z_0-9] %*[^:]: ORIGIN = %x, LENGTH = %x", name, &origin, &length) == 3 ||
            std::sscanf(line.c_str(), " %31[a-z_0-9] : ORIGIN = %x, LENGTH = %x", name, &origin, &length) == 3)
            regions[name] = Region{origin, length};
    }
    return regions;
}

TEST_F(Chipcat, MemoryRangesAgreeWithTheMcuPackagesLinkerScripts)
{
    const std::string scripts = "/usr/msp430/lib/ldscripts/";
    if (access(scripts.c_str(), R_OK) != 0)
        GTEST_SKIP() << "msp430mcu is not installed";
    int compared = 0;
    for (int i = 0; i < table->deviceCount(); ++i) {
        std::string device = table->deviceName(i);
        std::transform(device.begin(), device.end(), device.begin(), [](unsigned char c) { return std::tolower(c); });
        const std::string path = scripts + device + "/memory.x";
        if (access(path.c_str(), R_OK) != 0)
            continue;
        SCOPED_TRACE(table->deviceName(i));
        std::map<std::string, Region> r = linkerScriptRegions(path);
        ASSERT_TRUE(r.count("ram") && r.count("infomem") && r.count("rom"));
        table->selectDevice(i);
        EXPECT_EQ(table->mainStart(), r["rom"].origin);
        EXPECT_EQ(table->mainEnd(), r["far_rom"].length ? r["far_rom"].last() : 0xFFFFu);
        EXPECT_EQ(table->infoStart(), r["infomem"].origin);
        EXPECT_EQ(table->infoEnd(), r["infomem"].last());
        const bool secondRam = table->ram2End() != 0;
        EXPECT_EQ(secondRam ? table->ram2Start() : table->ramStart(), r["ram"].origin);
        EXPECT_EQ(secondRam ? table->ram2End() : table->ramEnd(), r["ram"].last());
        if (secondRam) {
            EXPECT_EQ(table->ramStart(), 0x0200);
            EXPECT_EQ(table->ramEnd(), 0x09FF);
        }
        ++compared;
    }
    EXPECT_GE(compared, 20);
}

}  // namespace
