#include "targets/targetfactory.h"

#include <dlfcn.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <QFile>

#include "core/qt/fileutil.h"
#include "targets/fet/fettarget.h"
#include "targets/lintrel/lintreltarget.h"
#include "targets/sim/msp430monitor.h"
#include "targets/tidll/msp430targetinterface.h"

const char* const kTargetKindsSymbol = "kvRegisterTargetKinds";
const char* const kStandInTargetsVariable = "KV_STANDIN_TARGETS";

TargetInterface* TargetInterfaceFactory::createTargetInterface(const char* className, QObject* parent)
{
    for (size_t i = 0; i < entries_.size(); ++i)
        if (className && std::strcmp(className, entries_[i].className) == 0)
            return makes_[i](*this, parent);
    return nullptr;
}

void TargetInterfaceFactory::addKinds(const Kind* kinds, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        entries_.push_back(kinds[i].entry);
        makes_.push_back(kinds[i].make);
    }
}

bool TargetInterfaceFactory::addKindsOfModule(const QString& path, QString* reason)
{
    auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (!path.startsWith(u'/'))
        return fail(QStringLiteral("\"%1\" is not an absolute path").arg(path));
    void* module = loadLibrary(path);
    if (!module)
        return fail(QString::fromLocal8Bit(dlerror()));
    // The module stays loaded: the targets it makes run its code.
    const auto add =
        reinterpret_cast<RegisterTargetKindsFunction>(resolveSymbol(module, QString::fromLatin1(kTargetKindsSymbol)));
    if (!add) {
        unloadLibrary(module);
        return fail(QStringLiteral("\"%1\" has no %2").arg(path, QString::fromLatin1(kTargetKindsSymbol)));
    }
    add(this);
    return true;
}

const char* TargetInterfaceFactory::classNameForKey(const char* key) const
{
    for (const Entry& e : entries_)
        if (key && e.key && std::strcmp(e.key, key) == 0)
            return e.className;
    return nullptr;
}

namespace {

template <typename T>
TargetInterface* make(TargetInterfaceFactory&, QObject* parent)
{
    return new (std::nothrow) T(parent);
}

// The product's kinds, one row per target class.
const TargetInterfaceFactory::Kind kKinds[] = {
    {{"MSP430Monitor", "sim", MSP430Monitor::kTypeName, 0}, make<MSP430Monitor>},
    {{"MSP430ParallelPortFETTargetInterface", "fet", MSP430ParallelPortFETTargetInterface::kTypeName, 0},
     make<MSP430ParallelPortFETTargetInterface>},
    {{"MSP430USBLintrelTargetInterface", "usb", MSP430USBLintrelTargetInterface::kTypeName, 0},
     make<MSP430USBLintrelTargetInterface>},
    {{"MSP430TargetInterface", "msp430_dll", MSP430TargetInterface::kTypeName, 0}, make<MSP430TargetInterface>},
};

}  // namespace

MSP430TargetInterfaceFactory::MSP430TargetInterfaceFactory()
{
    addKinds(kKinds, std::size(kKinds));
    // The tests' hook for their stand-in hardware. Only the environment names the module, by
    // absolute path, never a file or a setting: the environment is the user's own, and whoever
    // sets it could run that code as the user anyway (a program started with raised privileges,
    // whose environment is not, ignores it).
    const char* standIns = secure_getenv(kStandInTargetsVariable);
    QString reason;
    if (standIns && *standIns && !addKindsOfModule(QFile::decodeName(standIns), &reason))
        std::fprintf(stderr, "%s: %s\n", kStandInTargetsVariable, reason.toLocal8Bit().constData());
}

MSP430TargetInterfaceFactory* MSP430TargetInterfaceFactory::instance()
{
    static MSP430TargetInterfaceFactory* factory = new MSP430TargetInterfaceFactory;
    return factory;
}
