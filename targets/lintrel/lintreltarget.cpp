#include "targets/lintrel/lintreltarget.h"

#include "core/base/hexception.h"
#include "targets/lintrel/lintrelops.h"

namespace {

void declare(ObjectTreeObject& o, const char* key, const char* title, const char* text)
{
    o.declareProperty(QString::fromLatin1(key), {QStringLiteral("Connection"), QString::fromLatin1(title),
                                                 QString::fromLatin1(text), QVariant(), 0});
}

}  // namespace

MSP430USBLintrelTargetInterface::MSP430USBLintrelTargetInterface(QObject* parent)
    : MSP430TargetInterface2(parent, kTypeName)
{
    declare(*this, "operatingVoltage", "Operating Voltage", "Returns the operating voltage of the target.");
    declare(*this, "connectToSerialNumber", "Use Serial Number",
            "Allows you to specify the serial number of Lintrel to use if more than one is currently connected.");
    declare(*this, "connectedSerialNumber", "Serial Number", "The serial number of the currently connected Lintrel.");
}

const QPixmap* MSP430USBLintrelTargetInterface::pixmap(bool) const
{
    return objectIcon(connected ? "usb-connected" : "usb-disconnected");
}

QString MSP430USBLintrelTargetInterface::operatingVoltageText() const
{
    if (!connected)
        return QString();
    if (operatingVoltage < 0)
        return QStringLiteral("Not Available");
    return QString::number(operatingVoltage * 0.01, 'g', 6) + QStringLiteral("V");
}

void MSP430USBLintrelTargetInterface::connectTarget()
{
    if (connected)
        throw HException("Target interface already connected.");
    USBDeviceList devices = selectUSBDevices(enumerateUSBDevices(usb), kVendor, -1);
    if (devices.isEmpty())
        throw HException("No USB Lintrels are connected.");
    if (!connectToSerialNumber_.isEmpty()) {
        devices = selectUSBDevicesBySerial(devices, connectToSerialNumber_);
        if (devices.isEmpty())
            throw HException("No USB Lintrels are connected that have the serial number \"" +
                             connectToSerialNumber_.toStdString() + "\".");
    }
    for (const USBDevice& device : devices) {
        auto table = std::make_unique<Msp430dOps>();
        if (device.productId == 1)
            initUsbType1Ops(table.get());
        else if (device.productId == 5)
            initUsbType5Ops(table.get());
        else
            continue;
        if (!table->open(table.get(), &device, 0, nullptr))
            continue;
        ops = std::move(table);
        MSP430TargetInterface2::connectTarget();
        connectedSerialNumber_ = device.serialNumber;
        connectedDevice = device;
        return;
    }
    throw HException("No USB Lintrels are connected.");
}

void MSP430USBLintrelTargetInterface::disconnectTarget()
{
    connectedSerialNumber_ = QString();
    MSP430TargetInterface2::disconnectTarget();
}

void MSP430USBLintrelTargetInterface::reconnect()
{
    if (!ops->open(ops.get(), &connectedDevice, 0, nullptr))
        raiseError("Cannot reconnect to target interface.");
}
