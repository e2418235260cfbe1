#pragma once
// The hardware target over TI's MSP430 debug library: the library is loaded at run time from the
// target's library path (or, when that is empty, the directory the user's settings name) and
// every hardware action goes through its MSP430_ entry points. Device geometry comes from the
// library's identification record; breakpoints are the library's triggers. Failures are
// HException texts, most with the library's error text appended.
#include <QString>

#include "targets/jtagmonitor/msp430jtagmonitor.h"
#include "targets/tidll/msp430dll.h"

class MSP430TargetInterface : public MSP430JTAGMonitorInterface {
    Q_OBJECT
    // The library is loaded into the program: only the user's own definitions name it.
    Q_CLASSINFO("localProperties", "targetDllPath")
    Q_PROPERTY(QString port READ port WRITE setPort)
    Q_PROPERTY(QString version READ version)
    Q_PROPERTY(bool isUsb READ isUsb WRITE setIsUsb)
    Q_PROPERTY(bool supportsSpyBiWire READ supportsSpyBiWire WRITE setSupportsSpyBiWire)
    Q_PROPERTY(uint vcc READ vcc WRITE setVcc)
    Q_PROPERTY(QString targetDllPath READ targetDllPath WRITE setTargetDllPath)
public:
    static constexpr const char* kTypeName = "TI MSP430.dll Interface";

    explicit MSP430TargetInterface(QObject* parent = nullptr);
    ~MSP430TargetInterface() override;

    void connectTarget() override;
    void disconnectTarget() override;
    bool reset(bool stayStopped) override;
    void go() override;
    void goFrom(uint32_t address, bool freeRun) override;
    void step() override { run(true); }
    bool waitForStop(int state, int timeoutMs, int extra) override;
    void beginOperation() override {}
    void endOperation() override { reset(true); }
    void stop() override;
    void clearDebugState() override;
    const QPixmap* pixmap(bool open) const override;
    VarnelObjectPropertyValue* propertyValue(const QMetaProperty* property) override;

    bool isProcessorInState(int wanted) override;
    bool acceptStop() override;
    void setTrigger(int index, int address, int action) override;
    void clearTrigger(int index, int action) override;
    bool eraseFlashSegment(int address, int length) override;
    int clockControlLevel() const override { return record.clockControlLevel; }
    int clockModuleCount() const override { return 32; }
    const char* clockModuleName(int j) override;

    uint16_t ramStart() const override { return record.ram2Start ? record.ram2Start : record.ramStart; }
    uint16_t ramEnd() const override { return record.ram2End ? record.ram2End : record.ramEnd; }
    uint16_t mainFlashStart() const override { return record.mainFlashStart; }
    uint32_t mainFlashEnd() const override { return record.mainFlashEnd; }
    uint16_t infoFlashStart() const override { return record.infoFlashStart; }
    uint16_t infoFlashEnd() const override { return record.infoFlashEnd; }
    bool eemAvailable() const override { return eemOpenResult == 0; }
    int readEemRegister(int address) override;
    void writeEemRegister(int address, int value) override;
    int emulationLevel() const override { return record.emulationLevel; }
    int triggerCount() const override { return record.triggerCount; }
    bool isExtendedCpu() const override { return record.mainFlashEnd > 0x10000; }

    void read(uint32_t address, uint32_t length, uint8_t* data) override;
    void write(uint32_t address, uint32_t length, const uint8_t* data) override;
    void eraseAll() override;
    bool isInRange(uint32_t address, uint32_t length) const override;
    uint32_t maxProgramBlock() const override { return 1024; }
    uint32_t maxWriteBlock() const override { return 8192; }

    QString port() const { return port_; }
    void setPort(const QString& p) { port_ = p; }
    QString version() const { return connected ? version_ : QString(); }
    bool isUsb() const { return isUsb_; }
    void setIsUsb(bool on) { isUsb_ = on; }
    bool supportsSpyBiWire() const { return supportsSpyBiWire_; }
    void setSupportsSpyBiWire(bool on) { supportsSpyBiWire_ = on; }
    uint vcc() const { return vcc_; }
    void setVcc(uint millivolts) { vcc_ = millivolts; }
    QString targetDllPath() const { return targetDllPath_; }
    void setTargetDllPath(const QString& path) { targetDllPath_ = path; }

    // Binds the entry points of the library at an absolute path; false when it does not load or
    // lacks one that must exist.
    static bool bindTargetDll(const QString& path);
    static void unbindTargetDll();

private:
    void run(bool singleStep) override;
    void beginAccess();
    void resumeAfterAccess();
    void readPc();
    void readAllRegisters();
    // The register cache's changed registers to the part.
    void writeChangedRegisters();
    void rawRead(uint32_t address, uint32_t length, uint8_t* data);
    void programMemory(uint32_t address, uint32_t length, const uint8_t* data);
    int testRead(int address, int& v);

    QString port_ = QStringLiteral("USB");
    QString version_;
    bool isUsb_ = true;
    bool supportsSpyBiWire_ = true;
    uint vcc_ = 3300;
    QString targetDllPath_;
    Msp430DeviceRecord record = {};
    long eemOpenResult = -1;
    long runMode = kMsp430RunToBreakpoint;
    long savedStepRegister = 0;
    bool haltedForAccess = false;
    std::unique_ptr<VarnelObjectPropertyValue> dllPathValue;
};

// Where the library lies when a target's path is empty: the directory that the user's settings
// name (value "Path" of the key "FET_PRG"), empty when they name none.
QString tiLibraryDirectory();

// Reads a string entry of the user's own settings by value name, root key and key path; empty when
// the entry is missing or holds no string. The program that owns the settings installs it (the
// IDE's main window, the loader's environment); without one no settings name the library.
using SettingsStringReader = QString (*)(const QString& valueName, const QString& rootKey, const QString& keyPath);
void setSettingsStringReader(SettingsStringReader reader);
