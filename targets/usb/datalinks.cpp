#include "targets/usb/datalinks.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstring>

#include "core/base/hexception.h"

namespace {

constexpr uint32_t kResetPipe = 0x0022000C;
constexpr uint32_t kVendorRequest = 0x00220010;

bool vendorRequest(UsbPipes& pipes, uint32_t request, uint32_t value, uint32_t index)
{
    const uint32_t fields[4] = {0, request, value, index};
    return pipes.control(kVendorRequest, fields, sizeof fields);
}

}  // namespace

std::unique_ptr<UsbPipes> openUsbPipes(const USBDevice& device)
{
    UsbBackend& backend = device.backend ? *device.backend : systemUsbBackend();
    bool inUse = false;
    std::unique_ptr<UsbPipes> pipes = backend.open(device.devicePath, &inUse);
    if (!pipes)
        throw HException(inUse ? "device already in use" : "cannot open device driver");
    return pipes;
}

// ---- Ftd2xxDataLink

Ftd2xxDataLink::Ftd2xxDataLink(const USBDevice& device) : pipes(openUsbPipes(device))
{
    timeout = 1000;
    const uint8_t zero = 0;
    if (!pipes->control(kResetPipe, &zero, 1))
        throw HException("Cannot set reset on pipe");
    if (!vendorRequest(*pipes, 9, 1, 1))
        throw HException("Cannot set latency timer");
    purge();
}

bool Ftd2xxDataLink::purge()
{
    if (!vendorRequest(*pipes, 0, 1, 1))
        throw HException("cannot purge RX");
    if (!vendorRequest(*pipes, 0, 2, 1))
        throw HException("cannot purge TX");
    left = position = 0;
    return true;
}

int Ftd2xxDataLink::read(void* out, int n)
{
    if (n <= 0)
        return 0;
    uint8_t* to = static_cast<uint8_t*>(out);
    int delivered = std::min(left, n);
    std::memcpy(to, receive + position, size_t(delivered));
    position += delivered;
    left -= delivered;
    QElapsedTimer started;
    started.start();
    while (delivered < n) {
        const int r = pipes->read(receive, kPacket, timeout);
        if (r < 2)
            return -1;  // failed, timed out, or no status bytes
        const int data = r - 2;
        if (data == 0) {
            if (started.elapsed() > timeout)
                return delivered;
            continue;
        }
        const int take = std::min(data, n - delivered);
        std::memcpy(to + delivered, receive + 2, size_t(take));
        delivered += take;
        position = 2 + take;
        left = data - take;
    }
    return n;
}

int Ftd2xxDataLink::write(const void* data, int n)
{
    const int r = pipes->write(data, n, timeout);
    return r < 0 ? -1 : r;
}

// ---- BufferedPipeLink

BufferedPipeLink::BufferedPipeLink(const USBDevice& device) : pipes(openUsbPipes(device)) { timeout = 10000; }

int BufferedPipeLink::read(void* out, int n)
{
    uint8_t* to = static_cast<uint8_t*>(out);
    int got = 0;
    while (got < n) {
        const int r = pipes->read(to + got, n - got, timeout);
        if (r == -1)
            throw HException("read operation failed (I/O pending)");
        if (r == 0)
            throw HException("read operation timed out");
        if (r < 0)
            throw HException("read operation failed (GetOverlappedResult)");
        got += r;
    }
    return n;
}

int BufferedPipeLink::write(const void* data, int n)
{
    const int r = pipes->write(data, n, timeout);
    if (r == 0)
        throw HException("write operation timed out");
    if (r < 0)
        throw HException("write operation failed");
    return r;
}

void BufferedPipeLink::send(const void* data, int n)
{
    const uint8_t* from = static_cast<const uint8_t*>(data);
    if (count && count + n > kBuffer - 1)
        flush();
    while (n >= kBuffer) {
        write(from, kBuffer);
        from += kBuffer;
        n -= kBuffer;
    }
    std::memcpy(buffer + count, from, size_t(n));
    count += n;
}

void BufferedPipeLink::flush()
{
    if (!count)
        return;
    const int n = count;
    count = 0;
    write(buffer, n);
}
