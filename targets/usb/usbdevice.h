#pragma once
// USB adapters: the present devices with their identifiers, serial numbers and paths, and the two
// pipes of an opened one. The system's devices come from sysfs and are driven through usbfs; a
// backend of stand-in adapters may serve instead. Enumeration never fails: problems give fewer
// devices.
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

class UsbBackend;

struct USBDevice {
    uint16_t vendorId = 0;
    uint16_t productId = 0;  // a Lintrel adapter's device type
    QString serialNumber;
    QString devicePath;
    UsbBackend* backend = nullptr;  // null: the system's
};
using USBDeviceList = QList<USBDevice>;

// An instance identifier "USB\VID_131B&PID_0005\ABC123": the identifiers from its second part
// (0 when missing or not hexadecimal), its third part the serial number.
USBDevice parseUsbInstanceId(const QString& instanceId);

USBDeviceList enumerateUSBDevices(UsbBackend* backend = nullptr);
// -1 matches any identifier.
USBDeviceList selectUSBDevices(const USBDeviceList& list, int vendorId, int productId);
USBDeviceList selectUSBDevicesBySerial(const USBDeviceList& list, const QString& serial);

// The read pipe and the write pipe of an opened adapter, and the control requests its driver
// takes on the read pipe.
class UsbPipes {
public:
    virtual ~UsbPipes() = default;
    // Bytes transferred; 0 when the time-out passed first; -1 when the transfer could not start,
    // -2 when its result could not be collected.
    virtual int read(void* buffer, int count, int timeoutMs) = 0;
    virtual int write(const void* buffer, int count, int timeoutMs) = 0;
    // 0x0022000C: reset the pipe; 0x00220010: a vendor request (four 32-bit fields 0, request,
    // value, index).
    virtual bool control(uint32_t code, const void* input, int length) = 0;
};

class UsbBackend {
public:
    virtual ~UsbBackend() = default;
    // The present devices as instance identifiers with their paths.
    virtual USBDeviceList devices() = 0;
    // The pipes of the device at path; null with *inUse set when another program holds it.
    virtual std::unique_ptr<UsbPipes> open(const QString& devicePath, bool* inUse) = 0;
};

// The system's adapters (sysfs for the list, usbfs for the pipes).
UsbBackend& systemUsbBackend();
