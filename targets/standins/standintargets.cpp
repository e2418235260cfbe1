#include "targets/standins/standintargets.h"

#include "targets/fet/fettarget.h"
#include "targets/lintrel/lintreltarget.h"
#include "targets/standins/standinhardware.h"
#include "targets/targetfactory.h"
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

// The factory's own target of a class; in a loaded module, the program's code makes and runs it,
// and only the hardware below it is the module's.
template <typename T>
T* productTarget(TargetInterfaceFactory& factory, const char* className, QObject* parent)
{
    return static_cast<T*>(factory.createTargetInterface(className, parent));
}

TargetInterface* makeTiTarget(TargetInterfaceFactory& factory, QObject* parent)
{
    auto* t = productTarget<MSP430TargetInterface>(factory, "MSP430TargetInterface", parent);
    if (t)
        t->setTargetDllPath(QStringLiteral("$(VarnelDir)/lib/libmsp430standin.so"));
    return t;
}

template <int type>
TargetInterface* makeUsbTarget(TargetInterfaceFactory& factory, QObject* parent)
{
    auto* t = productTarget<MSP430USBLintrelTargetInterface>(factory, "MSP430USBLintrelTargetInterface", parent);
    if (!t)
        return nullptr;
    auto* hardware = new StandInHardware(t);
    hardware->usb.add(type, QStringLiteral("LB%1").arg(type), hardware->board);
    t->setUsbBackend(&hardware->usb);
    return t;
}

TargetInterface* makeFetTarget(TargetInterfaceFactory& factory, QObject* parent)
{
    auto* t =
        productTarget<MSP430ParallelPortFETTargetInterface>(factory, "MSP430ParallelPortFETTargetInterface", parent);
    if (!t)
        return nullptr;
    auto* hardware = new StandInHardware(t);
    t->setDriverProvider(&hardware->fet);
    return t;
}

const TargetInterfaceFactory::Kind kStandInKinds[] = {
    {{"StandInMSP430TargetInterface", "standin_dll", "TI MSP430.dll Interface (stand-in library)", 0}, makeTiTarget},
    {{"StandInUSBLintrelTargetInterface", "standin_usb", "MSP430 USB Lintrel (loopback, device type 1)", 0},
     makeUsbTarget<1>},
    {{"StandInUSBLintrel5TargetInterface", "standin_usb5", "MSP430 USB Lintrel (loopback, device type 5)", 0},
     makeUsbTarget<5>},
    {{"StandInParallelPortFETTargetInterface", "standin_fet", "Flash Emulation Tool (MSP-FET430PIF) (stand-in driver)",
      0},
     makeFetTarget},
};

}  // namespace

void registerStandInTargets(TargetInterfaceFactory& factory)
{
    factory.addKinds(kStandInKinds, std::size(kStandInKinds));
}
