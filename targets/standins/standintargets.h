#pragma once
// Targets over the stand-in hardware, for the factory of the tests: the TI-library target bound to
// the stand-in library, and the USB and parallel-port targets on loopback adapters and a stand-in
// FET driver, each over its own stand-in MSP430F149.
#include <memory>

#include "targets/ownjtag/msp430targetinterface2.h"

class QObject;
class JtagPinModel;
class TargetInterfaceFactory;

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

// Lists the stand-in kinds in a factory. Each is one of the factory's own targets, made by the
// factory, over stand-in hardware.
void registerStandInTargets(TargetInterfaceFactory& factory);
