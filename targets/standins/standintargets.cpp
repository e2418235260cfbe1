#include "targets/standins/standintargets.h"

#include <new>

#include "targets/fet/fettarget.h"
#include "targets/lintrel/lintreltarget.h"
#include "targets/standins/standinhardware.h"
#include "targets/tidll/msp430targetinterface.h"

namespace {

// The stand-in hardware of one target, owned by it.
class StandInHardware : public QObject {
public:
    explicit StandInHardware(QObject* target) : QObject(target), fet(board) {}
    StandInBoard board;
    LoopbackBackend usb;
    FetDriverStandIn fet;
};

}  // namespace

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

TargetInterface* makeStandInTiTarget(QObject* parent)
{
    auto* t = new (std::nothrow) MSP430TargetInterface(parent);
    if (t)
        t->setTargetDllPath(QStringLiteral("$(VarnelDir)/lib/libmsp430standin.so"));
    return t;
}

TargetInterface* makeStandInUsbTarget(QObject* parent, int type)
{
    auto* t = new (std::nothrow) MSP430USBLintrelTargetInterface(parent);
    if (!t)
        return nullptr;
    auto* hardware = new StandInHardware(t);
    hardware->usb.add(type, QStringLiteral("LB%1").arg(type), hardware->board);
    t->setUsbBackend(&hardware->usb);
    return t;
}

TargetInterface* makeStandInFetTarget(QObject* parent)
{
    auto* t = new (std::nothrow) MSP430ParallelPortFETTargetInterface(parent);
    if (!t)
        return nullptr;
    auto* hardware = new StandInHardware(t);
    t->setDriverProvider(&hardware->fet);
    return t;
}
