#pragma once
// Targets over the stand-in hardware, for the factory of builds that test: the TI-library target
// bound to the stand-in library, and the USB and parallel-port targets on loopback adapters and a
// stand-in FET driver, each over its own stand-in MSP430F149.
#include <memory>

#include "targets/ownjtag/msp430targetinterface2.h"

class QObject;
class TargetInterface;
class JtagPinModel;

// The own-driver target whose transport is a part's JTAG pins themselves: every cell above the
// pin primitives runs the generic algorithms. Reopening after a release is only counted.
class PinModelTarget : public MSP430TargetInterface2 {
public:
    explicit PinModelTarget(JtagPinModel& pins, QObject* parent = nullptr);
    void connectTarget() override;
    void reconnect() override { ++reconnects; }
    Msp430dOps* driver() { return ops.get(); }
    JtagPinModel& pins;
    int reconnects = 0;
};

TargetInterface* makeStandInTiTarget(QObject* parent);
TargetInterface* makeStandInUsbTarget(QObject* parent, int deviceType);
TargetInterface* makeStandInFetTarget(QObject* parent);

#define KV_STANDIN_TARGET_KINDS                                                                                    \
    {{"StandInMSP430TargetInterface", "standin_dll", "TI MSP430.dll Interface (stand-in library)", 0},             \
     makeStandInTiTarget},                                                                                         \
        {{"StandInUSBLintrelTargetInterface", "standin_usb", "MSP430 USB Lintrel (loopback, device type 1)", 0},   \
         [](QObject* p) { return makeStandInUsbTarget(p, 1); }},                                                   \
        {{"StandInUSBLintrel5TargetInterface", "standin_usb5", "MSP430 USB Lintrel (loopback, device type 5)", 0}, \
         [](QObject* p) { return makeStandInUsbTarget(p, 5); }},                                                   \
        {{"StandInParallelPortFETTargetInterface", "standin_fet",                                                  \
          "Flash Emulation Tool (MSP-FET430PIF) (stand-in driver)", 0},                                            \
         makeStandInFetTarget},
