#include "targets/standins/standintargets.h"

#include "targets/standins/jtagpinmodel.h"

// Apart from the stand-in kinds, so that the module that registers them links no own-driver target.

PinModelTarget::PinModelTarget(JtagPinModel& pins, QObject* parent)
    : MSP430TargetInterface2(parent, "Pin model"), pins(pins)
{
}

void PinModelTarget::connectTarget()
{
    ops = std::make_unique<Msp430dOps>();
    initPinModelOps(ops.get(), &pins);
    MSP430TargetInterface2::connectTarget();
}
