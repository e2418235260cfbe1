#pragma once
// What every MSP430 target (the simulator included) reports of the connected device: its memory
// geometry, emulation resources and the registers of the embedded emulation module.
#include <cstdint>

class MSP430MonitorInterface {
public:
    virtual ~MSP430MonitorInterface() = default;
    virtual uint16_t ramStart() const = 0;
    virtual uint16_t ramEnd() const = 0;
    virtual uint16_t mainFlashStart() const = 0;
    virtual uint32_t mainFlashEnd() const = 0;
    virtual uint16_t infoFlashStart() const = 0;
    virtual uint16_t infoFlashEnd() const = 0;
    virtual bool eemAvailable() const { return false; }
    virtual int readEemRegister(int) { return 0; }
    virtual void writeEemRegister(int, int) {}
    // 1 Low, 2 Medium, 3 High; 0 none.
    virtual int emulationLevel() const { return 0; }
    virtual int triggerCount() const { return 0; }
    virtual bool isExtendedCpu() const = 0;
};
