#include "targets/usb/usbdevice.h"

#include <fcntl.h>
#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <cerrno>
#include <cstring>

namespace {

uint16_t hexAfter(const QString& part, const QString& key)
{
    const int at = part.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0)
        return 0;
    const QString digits = part.mid(at + key.size(), 4);
    bool ok = false;
    const uint v = digits.toUInt(&ok, 16);
    return ok && digits.size() == 4 ? uint16_t(v) : 0;
}

// ---- the system: sysfs and usbfs

const char* const kSysfsDevices = "/sys/bus/usb/devices";

QString readSysfs(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(f.readAll()).trimmed();
}

class UsbfsPipes final : public UsbPipes {
public:
    UsbfsPipes(int fd, unsigned in, unsigned out) : fd(fd), in(in), out(out) {}
    ~UsbfsPipes() override
    {
        unsigned interface = 0;
        ioctl(fd, USBDEVFS_RELEASEINTERFACE, &interface);
        ::close(fd);
    }
    int read(void* buffer, int count, int timeoutMs) override { return bulk(in, buffer, count, timeoutMs); }
    int write(const void* buffer, int count, int timeoutMs) override
    {
        return bulk(out, const_cast<void*>(buffer), count, timeoutMs);
    }
    bool control(uint32_t code, const void* input, int length) override
    {
        if (code == 0x0022000C) {
            unsigned endpoint = in;
            return ioctl(fd, USBDEVFS_CLEAR_HALT, &endpoint) == 0;
        }
        if (code == 0x00220010 && length >= 16) {
            uint32_t fields[4];
            std::memcpy(fields, input, sizeof fields);
            usbdevfs_ctrltransfer t = {};
            t.bRequestType = 0x40;  // vendor request to the device
            t.bRequest = uint8_t(fields[1]);
            t.wValue = uint16_t(fields[2]);
            t.wIndex = uint16_t(fields[3]);
            t.timeout = 1000;
            return ioctl(fd, USBDEVFS_CONTROL, &t) >= 0;
        }
        return false;
    }

private:
    int bulk(unsigned endpoint, void* data, int count, int timeoutMs)
    {
        usbdevfs_bulktransfer t = {};
        t.ep = endpoint;
        t.len = unsigned(count);
        t.timeout = unsigned(timeoutMs);
        t.data = data;
        const int r = ioctl(fd, USBDEVFS_BULK, &t);
        if (r >= 0)
            return r;
        return errno == ETIMEDOUT ? 0 : -2;
    }
    int fd;
    unsigned in, out;
};

class SystemBackend final : public UsbBackend {
public:
    USBDeviceList devices() override
    {
        USBDeviceList list;
        const QDir dir(QString::fromLatin1(kSysfsDevices));
        for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QString base = dir.filePath(name) + QLatin1Char('/');
            const QString vendor = readSysfs(base + QStringLiteral("idVendor"));
            const QString product = readSysfs(base + QStringLiteral("idProduct"));
            if (vendor.isEmpty() || product.isEmpty())
                continue;
            USBDevice d = parseUsbInstanceId(QStringLiteral("USB\\VID_%1&PID_%2\\%3")
                                                 .arg(vendor, product, readSysfs(base + QStringLiteral("serial"))));
            d.devicePath = QStringLiteral("/dev/bus/usb/%1/%2")
                               .arg(readSysfs(base + QStringLiteral("busnum")).toInt(), 3, 10, QLatin1Char('0'))
                               .arg(readSysfs(base + QStringLiteral("devnum")).toInt(), 3, 10, QLatin1Char('0'));
            d.backend = this;
            sysfsNames.insert(d.devicePath, base);
            list.append(d);
        }
        return list;
    }

    std::unique_ptr<UsbPipes> open(const QString& path, bool* inUse) override
    {
        *inUse = false;
        // The pipes are the first bulk endpoints of the first interface, in and out.
        unsigned in = 0, out = 0;
        const QString base = sysfsNames.value(path);
        const QDir interface(base + QFileInfo(base.chopped(1)).fileName() + QStringLiteral(":1.0"));
        for (const QString& ep : interface.entryList({QStringLiteral("ep_*")}, QDir::Dirs)) {
            const QString e = interface.filePath(ep) + QLatin1Char('/');
            if (readSysfs(e + QStringLiteral("type")) != QLatin1String("Bulk"))
                continue;
            const unsigned address = readSysfs(e + QStringLiteral("bEndpointAddress")).toUInt(nullptr, 16);
            if ((address & 0x80) && !in)
                in = address;
            else if (!(address & 0x80) && !out)
                out = address;
        }
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            *inUse = errno == EBUSY;
            return nullptr;
        }
        unsigned number = 0;
        if (!in || !out || ioctl(fd, USBDEVFS_CLAIMINTERFACE, &number) != 0) {
            *inUse = errno == EBUSY;
            ::close(fd);
            return nullptr;
        }
        return std::make_unique<UsbfsPipes>(fd, in, out);
    }

private:
    QHash<QString, QString> sysfsNames;
};

}  // namespace

USBDevice parseUsbInstanceId(const QString& instanceId)
{
    const QStringList parts = instanceId.split(QLatin1Char('\\'));
    USBDevice d;
    if (parts.size() > 1) {
        d.vendorId = hexAfter(parts[1], QStringLiteral("vid_"));
        d.productId = hexAfter(parts[1], QStringLiteral("pid_"));
    }
    if (parts.size() > 2)
        d.serialNumber = parts[2];
    return d;
}

UsbBackend& systemUsbBackend()
{
    static SystemBackend backend;
    return backend;
}

USBDeviceList enumerateUSBDevices(UsbBackend* backend) { return (backend ? *backend : systemUsbBackend()).devices(); }

USBDeviceList selectUSBDevices(const USBDeviceList& list, int vendorId, int productId)
{
    USBDeviceList out;
    for (const USBDevice& d : list)
        if ((vendorId == -1 || d.vendorId == vendorId) && (productId == -1 || d.productId == productId))
            out.append(d);
    return out;
}

USBDeviceList selectUSBDevicesBySerial(const USBDeviceList& list, const QString& serial)
{
    USBDeviceList out;
    for (const USBDevice& d : list)
        if (d.serialNumber == serial)
            out.append(d);
    return out;
}
