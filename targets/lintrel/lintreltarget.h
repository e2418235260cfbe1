#pragma once
// The Lintrel USB JTAG adapter as a target: the first present adapter (vendor 0x131B, optionally
// of a given serial number) that opens, through the transport of its device type (1 or 5).
#include <QString>

#include "targets/ownjtag/msp430targetinterface2.h"
#include "targets/usb/usbdevice.h"

class MSP430USBLintrelTargetInterface : public MSP430TargetInterface2 {
    Q_OBJECT
    Q_PROPERTY(QString operatingVoltage READ operatingVoltageText)
    Q_PROPERTY(QString connectToSerialNumber READ connectToSerialNumber WRITE setConnectToSerialNumber)
    Q_PROPERTY(QString connectedSerialNumber READ connectedSerialNumber)
public:
    static constexpr const char* kTypeName = "MSP430 USB Lintrel";
    static constexpr uint16_t kVendor = 0x131B;

    explicit MSP430USBLintrelTargetInterface(QObject* parent = nullptr);

    void connectTarget() override;
    void disconnectTarget() override;
    void reconnect() override;
    void setOperatingVoltage(int tenMillivolts) override { operatingVoltage = tenMillivolts; }
    const QPixmap* pixmap(bool open) const override;
    uint32_t maxProgramBlock() const override { return 8192; }
    uint32_t maxWriteBlock() const override { return 8192; }

    QString operatingVoltageText() const;
    QString connectToSerialNumber() const { return connectToSerialNumber_; }
    void setConnectToSerialNumber(const QString& s) { connectToSerialNumber_ = s; }
    QString connectedSerialNumber() const { return connectedSerialNumber_; }

    // Where adapters are looked for: the system's, or a backend of stand-ins.
    void setUsbBackend(UsbBackend* backend) { usb = backend; }

private:
    QString connectToSerialNumber_;
    QString connectedSerialNumber_;
    int operatingVoltage = -1;
    USBDevice connectedDevice;
    UsbBackend* usb = nullptr;
};
