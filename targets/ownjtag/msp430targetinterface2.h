#pragma once
// The hardware target over the suite's own JTAG driver (the record of Msp430dOps). It connects
// with reset pulses and power cycling, identifies the part from its identification bytes and
// fuses through the device table, reads and writes memory halting a running CPU for the access,
// programs, erases and verifies flash, and runs and stops the CPU with the EEM (a single step and
// a stop borrow trigger 0). The subclass chooses the transport: it creates and opens the record
// before it calls connectTarget and reopens the transport after a release. Failures are
// HException texts with the driver's last error after ": ".
#include <QString>
#include <functional>
#include <memory>

#include "targets/jtagdriver/msp430dops.h"
#include "targets/jtagmonitor/msp430jtagmonitor.h"

// The target over the suite's own JTAG driver; MSP430TargetInterface is the one over TI's library.
class MSP430TargetInterface2 : public MSP430JTAGMonitorInterface {
    Q_OBJECT
    Q_PROPERTY(bool verifyWrites READ verifyWrites WRITE setVerifyWrites)
    Q_PROPERTY(bool verifyErase READ verifyErase WRITE setVerifyErase)
    Q_PROPERTY(bool blockWrite READ blockWrite WRITE setBlockWrite)
    Q_PROPERTY(bool enableRegulator READ enableRegulator WRITE setEnableRegulator)
public:
    // Acquires the device table; throws HException when it cannot be loaded.
    MSP430TargetInterface2(QObject* parent, const char* name);
    ~MSP430TargetInterface2() override;

    void connectTarget() override;
    void disconnectTarget() override;
    bool reset(bool stayStopped) override;
    void go() override;
    void goFrom(uint32_t address, bool freeRun) override;
    void step() override;
    bool waitForStop(int state, int timeoutMs, int extra) override;
    void beginOperation() override;
    void endOperation() override;
    void stop() override;
    void clearDebugState() override;

    // The CPU's address bus, read without stopping the CPU.
    uint16_t addressBusValue();

    // ---- geometry and EEM from the device table's selected type
    uint16_t ramStart() const override;
    uint16_t ramEnd() const override;
    uint16_t mainFlashStart() const override;
    uint32_t mainFlashEnd() const override;
    uint16_t infoFlashStart() const override;
    uint16_t infoFlashEnd() const override;
    bool eemAvailable() const override { return emulationLevel() == 3; }
    int readEemRegister(int address) override;
    void writeEemRegister(int address, int value) override;
    int emulationLevel() const override;
    int triggerCount() const override;
    bool isExtendedCpu() const override;
    int clockControlLevel() const override;
    int clockModuleCount() const override;
    const char* clockModuleName(int j) override;

    void setTrigger(int index, int address, int action) override;
    void clearTrigger(int index, int action) override;
    bool eraseFlashSegment(int address, int length) override;
    bool isProcessorInState(int state) override;
    bool acceptStop() override;

    // ---- memory
    void read(uint32_t address, uint32_t length, uint8_t* data) override;
    void write(uint32_t address, uint32_t length, const uint8_t* data) override;
    void writeBytes(uint32_t address, uint32_t length, const uint8_t* data) override;
    void readUint16s(uint32_t address, uint32_t count, uint16_t* words) override;
    void writeUint16s(uint32_t address, uint32_t count, const uint16_t* words) override;
    bool verify(uint32_t address, uint32_t length, const uint8_t* data) override;
    void eraseAll() override;
    bool isInRange(uint32_t address, uint32_t length) const override;
    using MSP430JTAGMonitorInterface::verify;

    virtual void setOperatingVoltage(int tenMillivolts);
    // Reopens the transport after a release.
    virtual void reconnect() = 0;

    bool verifyWrites() const { return verifyWrites_; }
    void setVerifyWrites(bool on) { verifyWrites_ = on; }
    bool verifyErase() const { return verifyErase_; }
    void setVerifyErase(bool on) { verifyErase_ = on; }
    bool blockWrite() const { return blockWrite_; }
    void setBlockWrite(bool on) { blockWrite_ = on; }
    bool enableRegulator() const { return enableRegulator_; }
    void setEnableRegulator(bool on) { enableRegulator_ = on; }

    // The pauses of reset pulses, power cycling and stop polling; tests may shorten them.
    std::function<void(int milliseconds)> pause;
    // The watchdog control word as the CPU sees it while the JTAG port holds it.
    uint16_t watchdogControl = 0;

protected:
    [[noreturn]] void raiseError(const char* text);
    [[noreturn]] void raiseRangeError(const char* text, uint32_t start, uint32_t length);
    void reopenIfReleased();
    void closeTransport();

    std::unique_ptr<Msp430dOps> ops;
    bool jtagReleased = false;

private:
    enum class Identified { Found, NoMatch, NoContact };
    void powerCycle();
    Identified identifyDevice(int* index);
    void resetEem();
    void enterDebugState(CPUContext& context, bool readAll);
    void enterDebugStateWithCache(bool readAll);
    void prepareAccess();
    void resumeAfterAccess();
    void run(bool singleStep) override;
    void armStepTrigger();
    void restoreStepTrigger();
    void startFromCache(bool all);
    void readByteRange(uint32_t address, uint32_t length, uint8_t* data);
    void writeByteRange(uint32_t address, uint32_t length, const uint8_t* data);
    void checkReach(const char* text, uint32_t address, uint64_t length);
    const uint8_t* savedWatchdog() const { return reinterpret_cast<const uint8_t*>(&watchdogControl); }

    bool verifyWrites_ = false;
    bool verifyErase_ = false;
    bool blockWrite_ = true;
    bool enableRegulator_ = true;
    bool inDebugState = false;
    bool haltedForAccess = false;
    bool heldForOperation = false;  // halted by beginOperation, resumed by endOperation
    bool stepArmed = false;
    int savedStepTrigger[4] = {};
    int savedBreakReaction = 0;
    DeviceTable* deviceTable;
};
