#include "targets/fet/fettarget.h"

#include "core/base/hexception.h"

namespace {

void declare(ObjectTreeObject& o, const char* key, const char* title, const char* text)
{
    o.declareProperty(QString::fromLatin1(key), {QStringLiteral("Connection"), QString::fromLatin1(title),
                                                 QString::fromLatin1(text), QVariant(), 0});
}

}  // namespace

MSP430ParallelPortFETTargetInterface::MSP430ParallelPortFETTargetInterface(QObject* parent)
    : MSP430TargetInterface2(parent, kTypeName)
{
    setBlockWrite(false);
    declare(*this, "portName", "Parallel Port", "Parallel port to use when connecting to target hardware using a FET.");
    declare(*this, "portAddress", "Parallel Port Address",
            "The base address of the currently connected parallel port.");
    declare(*this, "portSharing", "Parallel Port Sharing",
            "Specifies whether sharing of the parallel port with other device drivers or programs is permitted.");
}

MSP430ParallelPortFETTargetInterface::~MSP430ParallelPortFETTargetInterface()
{
    if (ops)
        releaseParallelFetOps(ops.get());
}

const QPixmap* MSP430ParallelPortFETTargetInterface::pixmap(bool) const
{
    return objectIcon(connected ? "parallel-connected" : "parallel-disconnected");
}

void MSP430ParallelPortFETTargetInterface::connectTarget()
{
    if (connected)
        throw HException("Target interface already connected");
    if (!ops) {
        ops = std::make_unique<Msp430dOps>();
        initParallelFetOps(ops.get(), drivers);
    }
    const QByteArray name = portName_.toLatin1();
    uint32_t address = 0;
    if (!ops->open(ops.get(), name.constData(), portSharing_, &address))
        raiseError("Cannot open target interface");
    if (address)
        portAddress_ = QStringLiteral("0x") + QString::number(address, 16).toUpper();
    MSP430TargetInterface2::connectTarget();
}

void MSP430ParallelPortFETTargetInterface::disconnectTarget()
{
    portAddress_ = QString();
    MSP430TargetInterface2::disconnectTarget();
}

void MSP430ParallelPortFETTargetInterface::reconnect()
{
    const QByteArray name = portName_.toLatin1();
    uint32_t address = 0;
    if (!ops->open(ops.get(), name.constData(), portSharing_, &address))
        raiseError("Cannot reconnect to target interface");
}
