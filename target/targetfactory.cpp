#include "target/targetfactory.h"

#include <cstring>
#include <new>

#include "target/sim/msp430monitor.h"

TargetInterface* TargetInterfaceFactory::createTargetInterface(const char*, QObject*) { return nullptr; }

const char* TargetInterfaceFactory::classNameForKey(const char* key) const {
    for (const Entry& e : entries_)
        if (key && e.key && std::strcmp(e.key, key) == 0)
            return e.className;
    return nullptr;
}

namespace {

// One row per target class: the hardware targets join this table as they are built.
struct TargetKind {
    TargetInterfaceFactory::Entry entry;
    TargetInterface* (*make)(QObject* parent);
};

const TargetKind kKinds[] = {
    {{"MSP430Monitor", "sim", MSP430Monitor::kTypeName, 0},
     [](QObject* parent) -> TargetInterface* { return new (std::nothrow) MSP430Monitor(parent); }},
};

}  // namespace

MSP430TargetInterfaceFactory::MSP430TargetInterfaceFactory() {
    for (const TargetKind& k : kKinds)
        entries_.push_back(k.entry);
}

MSP430TargetInterfaceFactory* MSP430TargetInterfaceFactory::instance() {
    static MSP430TargetInterfaceFactory* factory = new MSP430TargetInterfaceFactory;
    return factory;
}

TargetInterface* MSP430TargetInterfaceFactory::createTargetInterface(const char* className, QObject* parent) {
    for (const TargetKind& k : kKinds)
        if (className && std::strcmp(className, k.entry.className) == 0)
            return k.make(parent);
    return TargetInterfaceFactory::createTargetInterface(className, parent);
}
