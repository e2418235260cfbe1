#pragma once
// Byte streams to an opened USB adapter. Ftd2xxDataLink frames its reads in 64-byte packets with
// two status bytes and reports short transfers as results; BufferedPipeLink collects writes in a
// 4096-byte buffer and throws HException for every failure.
#include <memory>

#include "targets/usb/usbdevice.h"

class HIOInterface {
public:
    virtual ~HIOInterface() = default;
    // Bytes delivered or written, or -1.
    virtual int read(void* buffer, int count) = 0;
    virtual int write(const void* buffer, int count) = 0;
};

class HDataLink : public HIOInterface {
public:
    virtual bool purge() = 0;
    virtual void setTimeout(int milliseconds) { timeout = milliseconds; }

protected:
    int timeout = 1000;
};

class Ftd2xxDataLink : public HDataLink {
public:
    static constexpr int kPacket = 64;
    // Opens the device's pipes, resets the read pipe, sets the latency timer and purges.
    explicit Ftd2xxDataLink(const USBDevice& device);
    int read(void* buffer, int count) override;
    int write(const void* buffer, int count) override;
    bool purge() override;

private:
    std::unique_ptr<UsbPipes> pipes;
    uint8_t receive[kPacket];
    int left = 0, position = 0;
};

class BufferedPipeLink : public HDataLink {
public:
    static constexpr int kBuffer = 4096;
    explicit BufferedPipeLink(const USBDevice& device);
    int read(void* buffer, int count) override;
    int write(const void* buffer, int count) override;
    bool purge() override { return true; }
    // Buffers; the buffer goes out when the data would not fit.
    void send(const void* data, int count);
    void flush();
    int buffered() const { return count; }

private:
    std::unique_ptr<UsbPipes> pipes;
    uint8_t buffer[kBuffer];
    int count = 0;
};

// The pipes of a device, or HException "device already in use" / "cannot open device driver".
std::unique_ptr<UsbPipes> openUsbPipes(const USBDevice& device);
