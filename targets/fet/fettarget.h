#pragma once
// The MSP-FET430PIF flash emulation tool on a parallel port as a target, driven pin by pin through
// the FET's kernel driver.
#include <QString>

#include "targets/fet/fetdriver.h"
#include "targets/ownjtag/msp430targetinterface2.h"

class MSP430ParallelPortFETTargetInterface : public MSP430TargetInterface2 {
    Q_OBJECT
    Q_PROPERTY(QString portName READ portName WRITE setPortName)
    Q_PROPERTY(QString portAddress READ portAddress)
    Q_PROPERTY(bool portSharing READ portSharing WRITE setPortSharing)
public:
    static constexpr const char* kTypeName = "Flash Emulation Tool (MSP-FET430PIF)";

    explicit MSP430ParallelPortFETTargetInterface(QObject* parent = nullptr);
    ~MSP430ParallelPortFETTargetInterface() override;

    void connectTarget() override;
    void disconnectTarget() override;
    void reconnect() override;
    const QPixmap* pixmap(bool open) const override;
    uint32_t maxProgramBlock() const override { return 1024; }
    uint32_t maxWriteBlock() const override { return 1024; }

    QString portName() const { return portName_; }
    void setPortName(const QString& name) { portName_ = name; }
    QString portAddress() const { return portAddress_; }
    bool portSharing() const { return portSharing_; }
    void setPortSharing(bool on) { portSharing_ = on; }

    // The driver's provider: none on this system unless one is installed (a stand-in in tests).
    void setDriverProvider(FetDriverProvider* provider) { drivers = provider; }

private:
    QString portName_ = QStringLiteral("LPT1");
    QString portAddress_;
    bool portSharing_ = false;
    FetDriverProvider* drivers = nullptr;
};
