#include "targets/targetfactory.h"

#include <cstring>
#include <new>

#include "targets/fet/fettarget.h"
#include "targets/lintrel/lintreltarget.h"
#include "targets/sim/msp430monitor.h"
#include "targets/tidll/msp430targetinterface.h"
#ifdef KV_STANDINS
#include "targets/standins/standintargets.h"
#endif

TargetInterface* TargetInterfaceFactory::createTargetInterface(const char*, QObject*) { return nullptr; }

const char* TargetInterfaceFactory::classNameForKey(const char* key) const
{
    for (const Entry& e : entries_)
        if (key && e.key && std::strcmp(e.key, key) == 0)
            return e.className;
    return nullptr;
}

namespace {

// One row per target class.
struct TargetKind {
    TargetInterfaceFactory::Entry entry;
    TargetInterface* (*make)(QObject* parent);
};

template <typename T>
TargetInterface* make(QObject* parent)
{
    return new (std::nothrow) T(parent);
}

const TargetKind kKinds[] = {
    {{"MSP430Monitor", "sim", MSP430Monitor::kTypeName, 0}, make<MSP430Monitor>},
    {{"MSP430ParallelPortFETTargetInterface", "fet", MSP430ParallelPortFETTargetInterface::kTypeName, 0},
     make<MSP430ParallelPortFETTargetInterface>},
    {{"MSP430USBLintrelTargetInterface", "usb", MSP430USBLintrelTargetInterface::kTypeName, 0},
     make<MSP430USBLintrelTargetInterface>},
    {{"MSP430TargetInterface", "msp430_dll", MSP430TargetInterface::kTypeName, 0}, make<MSP430TargetInterface>},
#ifdef KV_STANDINS
    // Builds that test carry targets over the stand-ins of the hardware as well.
    KV_STANDIN_TARGET_KINDS
#endif
};

}  // namespace

MSP430TargetInterfaceFactory::MSP430TargetInterfaceFactory()
{
    for (const TargetKind& k : kKinds)
        entries_.push_back(k.entry);
}

MSP430TargetInterfaceFactory* MSP430TargetInterfaceFactory::instance()
{
    static MSP430TargetInterfaceFactory* factory = new MSP430TargetInterfaceFactory;
    return factory;
}

TargetInterface* MSP430TargetInterfaceFactory::createTargetInterface(const char* className, QObject* parent)
{
    for (const TargetKind& k : kKinds)
        if (className && std::strcmp(className, k.entry.className) == 0)
            return k.make(parent);
    return TargetInterfaceFactory::createTargetInterface(className, parent);
}
