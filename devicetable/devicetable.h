#pragma once
// The MSP430 device identification table as the chipcat library serves it. A program loads the
// library at run time and binds its two exported functions by name; everything else is reached
// through the object that AllocateChipcat returns: one word, the address of the function table,
// so the entries below keep this order. All data is constant except the selection, which is
// process-wide and shared by every object.
#include <cstdint>

class DeviceTable {
public:
    virtual int deviceCount() = 0;
    // The nine match fields of record i, sign-widened (-1 matches anything).
    virtual void deviceIdentification(int i, int out[9]) = 0;
    virtual const char* deviceName(int i) = 0;
    virtual void selectDevice(int i) = 0;
    virtual void clearSelection() = 0;
    virtual const char* selectedDeviceName() = 0;
    // The selected type's properties.
    virtual bool setsPcBeforeAccess() = 0;
    virtual bool needsExtraResetSequence() = 0;
    virtual bool controlsClockOnStop() = 0;
    virtual bool stopsViaInstructionFetch() = 0;
    virtual uint16_t emulationLevel() = 0;
    virtual uint16_t clockControlLevel() = 0;
    virtual uint16_t triggerCount() = 0;
    virtual uint16_t ramStart() = 0;
    virtual uint16_t ramEnd() = 0;
    virtual uint16_t ram2Start() = 0;
    virtual uint16_t ram2End() = 0;
    virtual uint16_t infoStart() = 0;
    virtual uint16_t infoEnd() = 0;
    virtual uint16_t mainStart() = 0;
    virtual uint32_t mainEnd() = 0;
    virtual int clockModuleCount() = 0;
    // Name j of the selected type's clock modules: "" for an index without one, null outside 0..31.
    virtual const char* clockModuleName(int j) = 0;
    virtual bool isExtendedCpu() = 0;

protected:
    ~DeviceTable() = default;  // objects go back through ReleaseChipcat
};

// The exported functions, bound by these names.
extern "C" {
using AllocateChipcatFunction = DeviceTable* (*)();
using ReleaseChipcatFunction = void (*)(DeviceTable*);
}
inline constexpr const char* kAllocateChipcatSymbol = "AllocateChipcat";
inline constexpr const char* kReleaseChipcatSymbol = "ReleaseChipcat";
