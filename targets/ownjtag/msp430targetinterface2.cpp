#include "targets/ownjtag/msp430targetinterface2.h"

#include <algorithm>
#include <vector>

#include "core/base/hexception.h"
#include "core/qt/fileutil.h"
#include "devicetable/devicetable.h"
#include "objformat/msp430/msp430_peripherals.h"
#include "targets/jtagdriver/msp430jtag.h"
#include "targets/targetservices.h"

using namespace msp430_jtag;

namespace {

using msp430::WDTCTL;

constexpr uint16_t kIdBytes = 0x0FF0;
constexpr int kResetPulseMs = 50, kPowerStepMs = 250;
// Words one driver call moves (its counts are 16 bits).
constexpr uint32_t kChunkWords = 0x4000;

const char* const kConnectFailed =
    "Cannot connect to target. Check that the target is powered, the JTAG cable is connected and that the JTAG "
    "fuse has not blown.";
const char* const kNoContact =
    "Can't communicate with target MSP430. Please check you have the target device connected correctly.";

void declare(ObjectTreeObject& o, const char* key, const char* group, const char* title, const char* text)
{
    o.declareProperty(QString::fromLatin1(key), {QString::fromLatin1(group), QString::fromLatin1(title),
                                                 QString::fromLatin1(text), QVariant(), 0});
}

}  // namespace

MSP430TargetInterface2::MSP430TargetInterface2(QObject* parent, const char* name)
    : MSP430JTAGMonitorInterface(parent, name), pause(sleepMilliseconds), deviceTable(acquireDeviceTable())
{
    declare(*this, "verifyWrites", "Loader", "Verify FLASH Writes", "Verify all writes to FLASH.");
    declare(*this, "verifyErase", "Loader", "Verify FLASH Erase", "Verify FLASH erasure.");
    declare(*this, "blockWrite", "Loader", "FLASH Block Write Enabled", "Use block mode FLASH programming.");
    declare(*this, "enableRegulator", "Connection", "Enable Regulator",
            "Specifies whether the regulator is enabled when the target is connected.");
}

MSP430TargetInterface2::~MSP430TargetInterface2()
{
    // A transport still open gives its link back; the adapter is not told anything else. Nothing
    // may leave a destructor: a transport that fails here is closed as far as it goes.
    if (ops && ops->transport && connected) {
        try {
            ops->close(ops.get());
        } catch (...) {
        }
    }
    ops.reset();
    releaseDeviceTable();
}

// ---- errors

void MSP430TargetInterface2::raiseError(const char* text)
{
    std::string message = text;
    if (ops) {
        ops->indicateState(ops.get(), 5);
        if (const char* driver = ops->takeError(ops.get()))
            message += std::string(": ") + driver;
    }
    throw HException(message);
}

void MSP430TargetInterface2::raiseRangeError(const char* text, uint32_t start, uint32_t length)
{
    const QByteArray full =
        QByteArray(text) +
        QString::asprintf(" in range 0x%04X - 0x%04X", start & 0xFFFF, (start + length - 1) & 0xFFFF).toLatin1();
    raiseError(full.constData());
}

void MSP430TargetInterface2::reopenIfReleased()
{
    if (!jtagReleased)
        return;
    reconnect();
    ops->resetTAP(ops.get());
    jtagReleased = false;
}

void MSP430TargetInterface2::closeTransport()
{
    if (ops)
        ops->close(ops.get());
}

// The driver addresses 64 KB; an access beyond it would wrap onto other memory.
void MSP430TargetInterface2::checkReach(const char* text, uint32_t address, uint64_t length)
{
    if (uint64_t(address) + length > 0x10000)
        raiseRangeError(text, address, uint32_t(length));
}

// ---- geometry

uint16_t MSP430TargetInterface2::ramStart() const
{
    return deviceTable->ram2Start() ? deviceTable->ram2Start() : deviceTable->ramStart();
}
uint16_t MSP430TargetInterface2::ramEnd() const
{
    return deviceTable->ram2End() ? deviceTable->ram2End() : deviceTable->ramEnd();
}
uint16_t MSP430TargetInterface2::mainFlashStart() const { return deviceTable->mainStart(); }
uint32_t MSP430TargetInterface2::mainFlashEnd() const { return deviceTable->mainEnd(); }
uint16_t MSP430TargetInterface2::infoFlashStart() const { return deviceTable->infoStart(); }
uint16_t MSP430TargetInterface2::infoFlashEnd() const { return deviceTable->infoEnd(); }
int MSP430TargetInterface2::emulationLevel() const { return deviceTable->emulationLevel(); }
int MSP430TargetInterface2::triggerCount() const { return deviceTable->triggerCount(); }
bool MSP430TargetInterface2::isExtendedCpu() const { return deviceTable->isExtendedCpu(); }
int MSP430TargetInterface2::clockControlLevel() const { return deviceTable->clockControlLevel(); }
int MSP430TargetInterface2::clockModuleCount() const { return deviceTable->clockModuleCount(); }
const char* MSP430TargetInterface2::clockModuleName(int j) { return deviceTable->clockModuleName(j); }

int MSP430TargetInterface2::readEemRegister(int address)
{
    int v = 0;
    ops->readEEMRegisters(ops.get(), address, 1, &v);
    return v;
}

void MSP430TargetInterface2::writeEemRegister(int address, int value)
{
    ops->writeEEMRegisters(ops.get(), address, 1, &value);
}

void MSP430TargetInterface2::setOperatingVoltage(int) {}

bool MSP430TargetInterface2::isInRange(uint32_t address, uint32_t length) const
{
    return length && ranges_.find(address, address + length - 1) != nullptr;
}

// ---- connection

void MSP430TargetInterface2::connectTarget()
{
    Msp430dOps* o = ops.get();
    const QString type = targetServices().activeProjectProperty(QStringLiteral("msp430_debug_interface"));
    if (type == QLatin1String("SPY_BI_WIRE"))
        raiseError(("Unsupported interface type " + type.toStdString()).c_str());
    QString name;
    try {
        if (enableRegulator_) {
            o->setPower(o, 1);
            pause(kResetPulseMs);
        }
        for (int attempt = 0;; ++attempt) {
            o->resetTAP(o);
            if (o->isFuseBlown(o) == 0 && o->shiftIRCapture(o, msp430_jtag::kCntrlCapture) == msp430_jtag::kJtagId)
                break;
            if (attempt < 2) {
                o->setRST(o, 0);
                pause(kResetPulseMs);
                o->setRST(o, 1);
                pause(kResetPulseMs);
            } else if (attempt == 2 && enableRegulator_) {
                powerCycle();
            } else {
                raiseError(kConnectFailed);
            }
        }
        o->executePOR(o, nullptr, nullptr);
        o->setDeviceFlags(o, 0);

        Identified result = Identified::NoMatch;
        int index = -1;
        if (identify()) {
            CPUContext context;
            enterDebugState(context, false);
            result = identifyDevice(&index);
            o->startTarget(o, &context, 0, savedWatchdog());
            inDebugState = false;
        } else {
            const QString wanted = identificationName();
            for (int j = 0; !wanted.isNull() && j < deviceTable->deviceCount(); ++j)
                if (wanted == QLatin1String(deviceTable->deviceName(j))) {
                    result = Identified::Found;
                    index = j;
                    break;
                }
        }
        if (result == Identified::Found) {
            deviceTable->selectDevice(index);
            uint16_t flags = 0;
            if (deviceTable->setsPcBeforeAccess())
                flags |= msp430d_flags::kSetsPcBeforeAccess;
            if (deviceTable->needsExtraResetSequence())
                flags |= msp430d_flags::kNeedsExtraResetSequence;
            if (deviceTable->controlsClockOnStop())
                flags |= msp430d_flags::kControlsClockOnStop;
            if (deviceTable->stopsViaInstructionFetch())
                flags |= msp430d_flags::kStopsViaInstructionFetch;
            o->setDeviceFlags(o, flags);
            name = QString::fromLatin1(deviceTable->selectedDeviceName());
        }
        resetEem();
        if (result == Identified::NoMatch)
            raiseError("Unknown MSP430 device");
        if (result == Identified::NoContact)
            raiseError(kNoContact);
        setOperatingVoltage(o->readVoltage(o));
    } catch (...) {
        try {
            closeTransport();
        } catch (const HException&) {
        }
        throw;
    }
    jtagReleased = false;
    inDebugState = false;
    onConnected(name);
}

void MSP430TargetInterface2::powerCycle()
{
    Msp430dOps* o = ops.get();
    Q_EMIT progress(0, 10, "Power cycling target", nullptr);
    o->setPower(o, 0);
    for (int i = 0; i <= 10; ++i) {
        if (i == 8)
            o->setPower(o, 1);
        Q_EMIT progress(i, -1, nullptr, nullptr);
        pause(kPowerStepMs);
    }
}

MSP430TargetInterface2::Identified MSP430TargetInterface2::identifyDevice(int* index)
{
    Msp430dOps* o = ops.get();
    uint8_t id[16];
    if (!o->readBytes(o, kIdBytes, 16, id))
        return Identified::NoContact;
    static const int kOffsets[7] = {0x0, 0x1, 0x2, 0x3, 0x8, 0x9, 0xD};
    int fuses = -1;
    for (int i = 0; i < deviceTable->deviceCount(); ++i) {
        int fields[9];
        deviceTable->deviceIdentification(i, fields);
        bool match = true;
        for (int f = 0; f < 7 && match; ++f)
            match = fields[f] == -1 || fields[f] == id[kOffsets[f]];
        if (!match)
            continue;
        if (fields[7] != -1) {
            if (fuses < 0) {
                o->shiftIR(o, msp430_jtag::kFuses);
                fuses = o->shiftDR8Capture(o, 0);
            }
            if ((fuses & fields[8]) != (fields[7] & fields[8]))
                continue;
        }
        *index = i;
        return Identified::Found;
    }
    return Identified::NoMatch;
}

void MSP430TargetInterface2::resetEem()
{
    Msp430dOps* o = ops.get();
    const int zeros[4] = {};
    for (int n = 0; n < triggerCount(); ++n)
        o->writeEEMRegisters(o, eemTrigger(n, kEemTriggerValue), 4, zeros);
    for (int a : {kEemGeneralControl, kEemBreakReaction, kEemGeneralClock, kEemModuleClock, kEemStorageControl})
        writeEemRegister(a, 0);
    o->executePOR(o, nullptr, nullptr);
}

void MSP430TargetInterface2::disconnectTarget()
{
    reopenIfReleased();
    if (!connected)
        raiseError("Target interface not connected");
    const bool release = releaseJTAG();
    setReleaseJTAG(false);
    try {
        clearDebugState();
    } catch (const HException&) {
    }
    setReleaseJTAG(release);
    try {
        ops->setPower(ops.get(), 0);
    } catch (const HException&) {
    }
    try {
        closeTransport();
    } catch (const HException&) {
    }
    jtagReleased = false;
    onDisconnected();
    Q_EMIT stateChanged(Disconnected);
}

// ---- memory

void MSP430TargetInterface2::enterDebugState(CPUContext& context, bool readAll)
{
    if (!ops->stopTarget(ops.get(), &context, readAll, &watchdogControl))
        raiseError("Cannot enter debug state");
    inDebugState = true;
}

void MSP430TargetInterface2::enterDebugStateWithCache(bool readAll)
{
    CPUContext context;
    for (int r = 0; r < 16; ++r)
        context.r[r] = registers_ ? registers_->values[r] : 0;
    enterDebugState(context, readAll);
    if (!registers_)
        return;
    registers_->values[0] = context.r[0];
    if (readAll)
        for (int r = 1; r < 16; ++r)
            if (r != 3)
                registers_->values[r] = context.r[r];
}

void MSP430TargetInterface2::startFromCache(bool all)
{
    CPUContext context;
    for (int r = 0; r < 16; ++r)
        context.r[r] = registers_ ? registers_->values[r] : 0;
    ops->startTarget(ops.get(), &context, all, savedWatchdog());
    inDebugState = false;
}

void MSP430TargetInterface2::prepareAccess()
{
    reopenIfReleased();
    if (!inDebugState) {
        enterDebugStateWithCache(true);
        haltedForAccess = true;
    }
}

void MSP430TargetInterface2::resumeAfterAccess()
{
    if (!haltedForAccess)
        return;
    if (!breakpointAt(registers_ ? registers_->values[0] : 0))
        startFromCache(true);
    haltedForAccess = false;
}

void MSP430TargetInterface2::readByteRange(uint32_t address, uint32_t length, uint8_t* data)
{
    if (length == 0)
        return;
    checkReach("Memory read failed", address, length);
    prepareAccess();
    if (!ops->readBytes(ops.get(), uint16_t(address), uint16_t(length), data))
        raiseError("Memory read failed");
    resumeAfterAccess();
}

void MSP430TargetInterface2::writeByteRange(uint32_t address, uint32_t length, const uint8_t* data)
{
    if (length == 0)
        return;
    checkReach("Memory write failed", address, length);
    prepareAccess();
    if (!ops->writeBytes(ops.get(), uint16_t(address), uint16_t(length), data))
        raiseRangeError("Memory write failed", address, length);
    resumeAfterAccess();
}

void MSP430TargetInterface2::readUint16s(uint32_t address, uint32_t count, uint16_t* words)
{
    if (count == 0)
        return;
    checkReach("Memory read failed", address, uint64_t(count) * 2);
    prepareAccess();
    for (uint32_t done = 0; done < count;) {
        const uint32_t n = std::min(count - done, kChunkWords);
        if (!ops->readWords(ops.get(), uint16_t(address + 2 * done), uint16_t(n), words + done))
            raiseError("Memory read failed");
        done += n;
    }
    resumeAfterAccess();
    if (address <= WDTCTL && uint64_t(address) + 2 * uint64_t(count) > WDTCTL)
        words[(WDTCTL - address) / 2] = watchdogControl;
}

void MSP430TargetInterface2::writeUint16s(uint32_t address, uint32_t count, const uint16_t* words)
{
    if (count == 0)
        return;
    checkReach("Memory write failed", address, uint64_t(count) * 2);
    auto put = [&](uint32_t a, uint32_t n, const uint16_t* w) {
        if (n == 0)
            return;
        prepareAccess();
        for (uint32_t done = 0; done < n;) {
            const uint32_t k = std::min(n - done, kChunkWords);
            if (!ops->writeWords(ops.get(), uint16_t(a + 2 * done), uint16_t(k), w + done))
                raiseRangeError("Memory write failed", a, 2 * n);
            done += k;
        }
        resumeAfterAccess();
    };
    const bool coversWatchdog = address <= WDTCTL && uint64_t(address) + 2 * uint64_t(count) > WDTCTL;
    if (!coversWatchdog) {
        put(address, count, words);
        return;
    }
    // The watchdog word reaches the part when the CPU is released.
    const uint32_t below = (WDTCTL - address) / 2;
    put(address, below, words);
    watchdogControl = words[below];
    put(WDTCTL + 2, count - below - 1, words + below + 1);
}

namespace {

// An access as the part takes it: byte by byte below 0x100 and at odd ends, words between.
// bytes(address, n, offset) and words(address, count, offset) each carry out one piece.
template <typename Bytes, typename Words>
void splitAccess(uint32_t address, uint32_t length, Bytes bytes, Words words)
{
    uint32_t offset = 0;
    if (address < 0x100 || (address & 1)) {
        const uint32_t n = address < 0x100 ? std::min(length, 0x100 - address) : 1;
        bytes(address, n, offset);
        offset = n;
    }
    const uint32_t count = (length - offset) / 2;
    if (count) {
        words(address + offset, count, offset);
        offset += 2 * count;
    }
    if (offset < length)
        bytes(address + offset, 1u, offset);
}

}  // namespace

void MSP430TargetInterface2::read(uint32_t address, uint32_t length, uint8_t* data)
{
    if (length == 0)
        return;
    splitAccess(
        address, length, [&](uint32_t a, uint32_t n, uint32_t at) { readByteRange(a, n, data + at); },
        [&](uint32_t a, uint32_t count, uint32_t at) {
            std::vector<uint16_t> words(count);
            readUint16s(a, count, words.data());
            for (uint32_t i = 0; i < count; ++i)
                writeTargetUint16(data + at, 2 * i, words[i], false);
        });
}

void MSP430TargetInterface2::write(uint32_t address, uint32_t length, const uint8_t* data)
{
    if (length == 0)
        return;
    splitAccess(
        address, length, [&](uint32_t a, uint32_t n, uint32_t at) { writeByteRange(a, n, data + at); },
        [&](uint32_t a, uint32_t count, uint32_t at) {
            std::vector<uint16_t> words(count);
            for (uint32_t i = 0; i < count; ++i)
                words[i] = readTargetUint16(data + at, 2 * i, false);
            writeUint16s(a, count, words.data());
        });
}

void MSP430TargetInterface2::writeBytes(uint32_t address, uint32_t length, const uint8_t* data)
{
    if (length == 0)
        return;
    if (!isFlashAddress(address) && !isFlashAddress(address + length - 1)) {
        writeByteRange(address, length, data);
        return;
    }
    checkReach("FLASH programming failed", address, length);
    prepareAccess();
    for (uint32_t done = 0; done < length;) {
        const uint32_t n = std::min(length - done, 2 * kChunkWords);
        if (!ops->writeFlashBytes(ops.get(), uint16_t(address + done), uint16_t(n), data + done, blockWrite_))
            raiseRangeError("FLASH programming failed", address, length);
        done += n;
    }
    if (verifyWrites_)
        for (uint32_t done = 0; done < length;) {
            const uint32_t n = std::min(length - done, 2 * kChunkWords);
            if (!ops->verifyBytes(ops.get(), uint16_t(address + done), uint16_t(n), data + done))
                raiseRangeError("FLASH verification failed", address, length);
            done += n;
        }
    resumeAfterAccess();
}

bool MSP430TargetInterface2::verify(uint32_t address, uint32_t length, const uint8_t* data)
{
    reopenIfReleased();
    if (uint64_t(address) + length > 0x10000)
        return false;
    for (uint32_t done = 0; done < length;) {
        const uint32_t n = std::min(length - done, 2 * kChunkWords);
        if (!ops->verifyBytes(ops.get(), uint16_t(address + done), uint16_t(n), data + done))
            return false;
        done += n;
    }
    return true;
}

// ---- run control

void MSP430TargetInterface2::armStepTrigger()
{
    // Trigger 0 on any fetch (every address bit masked), halting the CPU.
    const int anyFetch[4] = {0, kEemOnFetch | kEemEqual, 0xFFFF, eemTriggerBit(0)};
    ops->writeEEMRegisters(ops.get(), eemTrigger(0, kEemTriggerValue), 4, anyFetch);
    ops->modifyEEMRegister(ops.get(), kEemBreakReaction, 0xFFFF, eemTriggerBit(0));
}

void MSP430TargetInterface2::restoreStepTrigger()
{
    if (!stepArmed)
        return;
    ops->writeEEMRegisters(ops.get(), eemTrigger(0, kEemTriggerValue), 4, savedStepTrigger);
    ops->modifyEEMRegister(ops.get(), kEemBreakReaction, ~eemTriggerBit(0), savedBreakReaction & eemTriggerBit(0));
    stepArmed = false;
}

void MSP430TargetInterface2::run(bool singleStep)
{
    Q_EMIT stateChanged(Running);
    state = Running;
    if (singleStep) {
        ops->readEEMRegisters(ops.get(), eemTrigger(0, kEemTriggerValue), 4, savedStepTrigger);
        ops->readEEMRegisters(ops.get(), kEemBreakReaction, 1, &savedBreakReaction);
        stepArmed = true;
        armStepTrigger();
    }
    startFromCache(true);
}

void MSP430TargetInterface2::go()
{
    restoreHeldTimers();
    if (isInSteppedRange(registers_ ? registers_->values[0] : 0)) {
        run(true);
    } else {
        Q_EMIT stateChanged(Running);
        state = Running;
        startFromCache(true);
    }
    ops->indicateState(ops.get(), 1);
}

void MSP430TargetInterface2::step() { run(true); }

void MSP430TargetInterface2::goFrom(uint32_t address, bool freeRun)
{
    // The run starts at the address, not wherever the cache's PC stood (after a reset: the reset
    // vector's target). Starting the CPU writes the cache's PC to the part, so it goes there.
    if (registers_)
        registers_->setPc(address);
    if (freeRun) {
        startFromCache(false);
        if (releaseJTAG()) {
            closeTransport();
            jtagReleased = true;
        }
        return;
    }
    if (clockControlLevel() == 2) {
        writeEemRegister(kEemGeneralControl, kEemEnabled | kEemEmulationClock | kEemEmulationFeatures);
        ops->executePOR(ops.get(), nullptr, nullptr);
    }
    applyClockControl();
    go();
}

void MSP430TargetInterface2::stop()
{
    if (state == Stopped)
        return;
    CPUContext context;
    enterDebugState(context, false);
    ops->readEEMRegisters(ops.get(), eemTrigger(0, kEemTriggerValue), 4, savedStepTrigger);
    ops->readEEMRegisters(ops.get(), kEemBreakReaction, 1, &savedBreakReaction);
    stepArmed = true;
    armStepTrigger();
    ops->startTarget(ops.get(), &context, 0, savedWatchdog());
    inDebugState = false;
}

bool MSP430TargetInterface2::reset(bool stayStopped)
{
    reopenIfReleased();
    uint16_t pc = 0;
    ops->executePOR(ops.get(), &pc, &watchdogControl);
    CPUContext context;
    context.r[0] = pc;
    ops->readRegisters(ops.get(), &context);
    if (registers_) {
        for (int r = 0; r < 16; ++r)
            if (r != 3)
                registers_->values[r] = context.r[r];
        registers_->dirtyMask = 0;
    }
    inDebugState = true;
    state = Stopped;
    ops->indicateState(ops.get(), 2);
    const bool ok = runResetScript();
    if (ok && !stayStopped)
        go();
    return ok;
}

void MSP430TargetInterface2::clearDebugState()
{
    reopenIfReleased();
    if (!hasStopped())
        stop();
    const int zeros[4] = {};
    for (int n = 0; n < triggerCount(); ++n)
        ops->writeEEMRegisters(ops.get(), 8 * n, 4, zeros);
    stepArmed = false;
    Q_EMIT stateChanged(Running);
    state = Running;
    startFromCache(true);
    ops->indicateState(ops.get(), 0);
    clearBreakpointTables();
    Q_EMIT stateChanged(Running);
    if (releaseJTAG()) {
        closeTransport();
        jtagReleased = true;
    }
}

void MSP430TargetInterface2::beginOperation()
{
    reopenIfReleased();
    ops->indicateState(ops.get(), 3);
    // A running CPU stays halted for the whole download or verify: between two blocks it would
    // run a half-written program, and halting it for every block costs a round of transfers each.
    // If it cannot be halted here, the first access reports why.
    try {
        prepareAccess();
    } catch (const HException&) {
        return;
    }
    heldForOperation = haltedForAccess;
    haltedForAccess = false;
}

void MSP430TargetInterface2::endOperation()
{
    reopenIfReleased();
    if (heldForOperation) {
        heldForOperation = false;
        haltedForAccess = inDebugState;
        resumeAfterAccess();
    }
    ops->indicateState(ops.get(), 2);
}

uint16_t MSP430TargetInterface2::addressBusValue()
{
    ops->shiftIR(ops.get(), msp430_jtag::kAddressCapture);
    return ops->shiftDR16Capture(ops.get(), 0);
}

// ---- stop detection

bool MSP430TargetInterface2::isProcessorInState(int)
{
    reopenIfReleased();
    if (heldForOperation)
        return false;  // halted only for the download, the program runs on afterwards
    if (!inDebugState) {
        if (!(readEemRegister(kEemGeneralControl) & kEemHalted))
            return false;
        enterDebugStateWithCache(true);
    }
    restoreStepTrigger();
    return true;
}

bool MSP430TargetInterface2::acceptStop()
{
    const uint32_t pc = registers_ ? registers_->values[0] : 0;
    if (!settleStopAt(pc))
        return false;
    ops->indicateState(ops.get(), 2);
    if (registers_)
        registers_->dirtyMask = 0;
    return true;
}

bool MSP430TargetInterface2::waitForStop(int wanted, int timeoutMs, int)
{
    reopenIfReleased();
    return pollForState(wanted, timeoutMs, pause);
}

// ---- triggers

void MSP430TargetInterface2::setTrigger(int index, int address, int action)
{
    reopenIfReleased();
    Msp430dOps* o = ops.get();
    o->writeEEMRegisters(o, eemTrigger(index, kEemTriggerValue), 1, &address);
    const int bit = eemTriggerBit(index);
    if (action == 0) {
        o->modifyEEMRegister(o, kEemBreakReaction, 0xFFFF, bit);
        return;
    }
    o->modifyEEMRegister(o, kEemBreakReaction, ~bit, 0);
    o->modifyEEMRegister(o, kEemStorageReaction, 0xFFFF, bit);
    const int start = action == 2 ? kEemStorageStartOnTrigger : action == 3 ? kEemStorageStopOnTrigger : 0;
    o->modifyEEMRegister(o, kEemStorageControl, ~kEemStorageModeMask, kEemStorageReset | start | kEemStorageEnabled);
}

void MSP430TargetInterface2::clearTrigger(int index, int action)
{
    reopenIfReleased();
    Msp430dOps* o = ops.get();
    const int zeros[4] = {};
    o->writeEEMRegisters(o, eemTrigger(index, kEemTriggerValue), 4, zeros);
    const int bit = eemTriggerBit(index);
    if (action == 0) {
        o->modifyEEMRegister(o, kEemBreakReaction, ~bit, 0);
        return;
    }
    o->modifyEEMRegister(o, kEemStorageReaction, ~bit, 0);
    o->modifyEEMRegister(o, kEemStorageControl, ~(action == 2 ? kEemStorageStartOnTrigger : kEemStorageStopOnTrigger), 0);
}

// ---- flash erase

bool MSP430TargetInterface2::eraseFlashSegment(int address, int length)
{
    reopenIfReleased();
    if (!isFlashAddress(unsigned(address)))
        return false;
    widenToWords(address, length);
    checkReach("Erase bytes failed", uint32_t(address), uint32_t(length));
    if (!ops->eraseSegment(ops.get(), uint16_t(address)))
        raiseRangeError("Erase bytes failed", uint32_t(address), uint32_t(length));
    if (verifyErase_ && !ops->verifyBytes(ops.get(), uint16_t(address), uint16_t(length), nullptr))
        raiseRangeError("FLASH erase verification failed", uint32_t(address), uint32_t(length));
    return true;
}

void MSP430TargetInterface2::eraseAll()
{
    reopenIfReleased();
    if (!ops->massErase(ops.get()))
        raiseError("FLASH erase all failed");
    if (!verifyErase_)
        return;
    const uint32_t info = deviceTable->infoStart();
    if (!ops->verifyBytes(ops.get(), uint16_t(info), 256, nullptr))
        raiseRangeError("FLASH erase verification failed", info, 256);
    const uint32_t main = deviceTable->mainStart();
    if (main <= 0xFFFF && !ops->verifyBytes(ops.get(), uint16_t(main), uint16_t(0x10000 - main), nullptr))
        raiseRangeError("FLASH erase verification failed", main, 0x10000 - main);
}
