#pragma once
// The common base of the hardware MSP430 targets (over TI's debug library and over the own JTAG
// driver). It is the monitor the debugger drives, reports the connected part's geometry and EEM
// through MSP430MonitorInterface, and is its own target memory, whose raw accesses the subclass
// supplies. Here: the Connection and Emulation properties, matching the part against the
// project's device, the bookkeeping of connect and disconnect, EEM triggers allotted to
// breakpoints, the state storage as the trace, clock control before a run, holding the timers
// while stopped, and erasing exactly the flash segments a download touches. Breakpoints that
// cannot be placed throw TargetBreakpointFailure; other failures are HException.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "targets/registers/msp430registers.h"
#include "targets/hmonitor.h"
#include "targets/msp430monitorinterface.h"
#include "targets/targetmemory.h"

class DeviceTable;
class FlashSegmentMap;

class MSP430JTAGMonitorInterface : public HMonitor, public MSP430MonitorInterface, public TargetMemoryInterface {
    Q_OBJECT
    Q_PROPERTY(bool identify READ identify WRITE setIdentify)
    Q_PROPERTY(bool releaseJTAG READ releaseJTAG WRITE setReleaseJTAG)
    Q_PROPERTY(QString emulation READ emulationText)
    Q_PROPERTY(QString clockControl READ clockControlText)
public:
    using TargetInterface::verify;
    using TargetMemoryInterface::verify;

    static constexpr const char* kRamWatchName = "Address written to PC is in RAM";

    MSP430JTAGMonitorInterface(QObject* parent, const char* name);
    ~MSP430JTAGMonitorInterface() override;

    // ---- target and monitor
    bool matchesDevice(const QString& deviceName) const override;
    bool isConnected() const override { return connected; }
    TargetMemoryInterface* memory() override { return this; }
    TargetMemoryInterface* dataMemory() override { return this; }
    TargetRegisterInterface* registers() override { return registers_.get(); }
    VarnelObjectPropertyValue* propertyValue(const QMetaProperty* property) override;
    // Reports a lost link as the HException it is, rather than as a target that runs for ever.
    bool hasStopped() override;
    const char* errorKindName(int) const override { return kRamWatchName; }
    bool stopsOnError(const char*) const override { return ramWatchBreakpoint != nullptr; }
    void setStopOnError(const char* kindName, bool on) override;
    int breakpointCount() const override;
    bool setBreakpoint(TargetBreakpoint* bp) override;
    bool clearBreakpoint(TargetBreakpoint* bp) override;
    TargetBreakpoint* hitBreakpoint() const override { return lastHitBreakpoint; }
    void setTraceEnabled(bool on) override;
    bool traceEnabled() const override;
    void clearTrace() override;
    void setTraceWrap(bool wrap) override;
    bool traceWraps() const override;
    int traceModes() const override;
    void setTraceMode(int mode) override;
    int traceMode() const override;
    void rewindTrace() override;
    bool nextTraceEntry(uint32_t* address, uint32_t* value, uint32_t* cycles) override;

    // ---- memory: erase exactly the segments a download touches
    void beginErase() override;
    void erase(uint32_t address, uint32_t length, uint32_t* erasedStart, uint32_t* erasedLength) override;
    void endErase() override;

    // ---- what the subclass supplies
    virtual void setTrigger(int index, int address, int action) = 0;
    virtual void clearTrigger(int index, int action) = 0;
    // 0 None, 1 Standard, 2 Extended.
    virtual int clockControlLevel() const = 0;
    virtual int clockModuleCount() const = 0;
    // Null or empty: no module at j.
    virtual const char* clockModuleName(int j) = 0;
    virtual bool eraseFlashSegment(int address, int length) = 0;
    virtual bool isFlashAddress(unsigned address) const;
    // A range widened to whole words: flash is erased and verified a word at a time.
    static void widenToWords(int& address, int& length);
    // State 4: stopped.
    virtual bool isProcessorInState(int state) = 0;
    // Called once the processor is stopped: false when the stop was consumed and the target runs
    // again (a hit count not reached, a stepped range).
    virtual bool acceptStop() = 0;
    // Runs the target on: one instruction when singleStep.
    virtual void run(bool singleStep) = 0;

    // ---- properties and settings
    bool identify() const { return identify_; }
    void setIdentify(bool on) { identify_ = on; }
    bool releaseJTAG() const { return releaseJTAG_; }
    void setReleaseJTAG(bool on) { releaseJTAG_ = on; }
    QString emulationText() const;
    QString clockControlText() const;
    int generalClockControl = 0x2E;
    int moduleClockControl = 0x60D7;
    bool stopBasicTimer = false, stopTimerA = false, stopTimerB = false;
    TargetInterface::TargetState targetState() const { return state; }

    // The project device's first identification name; null when there is none.
    QString identificationName() const;

protected:
    void onConnected(const QString& deviceName);
    void onDisconnected();
    void clearBreakpointTables();
    void deleteRamWatch();
    void applyClockControl();
    void restoreHeldTimers();
    // The trigger breakpoint at address (also the answer of hitBreakpoint), or none.
    TargetBreakpoint* breakpointAt(uint32_t address);
    bool isInSteppedRange(uint32_t address) const;
    // The stop at pc under the hit counts and the stepped range: false when it ran the target on
    // instead; else the target is Stopped.
    bool settleStopAt(uint32_t pc);
    // Polls isProcessorInState every half second, waiting with sleep, until it holds (the target
    // is then Stopped) or timeoutMs have passed.
    bool pollForState(int wanted, int timeoutMs, const std::function<void(int)>& sleep);
    DeviceTable* acquireDeviceTable();
    void releaseDeviceTable();

    bool connected = false;
    std::unique_ptr<MSP430Registers> registers_;
    std::vector<TargetBreakpoint*> triggerOwners;
    std::vector<TargetBreakpoint*> registerTriggerOwners;
    TargetBreakpoint* steppedRangeBreakpoint = nullptr;
    TargetBreakpoint* lastHitBreakpoint = nullptr;
    TargetInterface::TargetState state = TargetInterface::NeverConnected;

private:
    void program(int t, uint32_t address, int action, int control, TargetBreakpoint* bp);
    void combine(int t, int bits);
    int freeTrigger(int after) const;

    bool identify_ = true;
    bool releaseJTAG_ = false;
    int savedBasicTimerControl = 0, savedTimerAControl = 0, savedTimerBControl = 0;
    bool basicTimerHeld = false, timerAHeld = false, timerBHeld = false;
    int traceIndex = 0, traceRemaining = 0;
    std::unique_ptr<TargetBreakpoint> ramWatchBreakpoint;
    std::unique_ptr<FlashSegmentMap> eraseSets[3];
    int erasedCount = 0;
    std::unique_ptr<VarnelObjectPropertyValue> values[4];
};
