#include "targets/jtagmonitor/msp430jtagmonitor.h"

#include <QElapsedTimer>
#include <QStringList>

#include "core/base/hexception.h"
#include "objformat/msp430/msp430_peripherals.h"
#include "targets/devicetableaccess.h"
#include "targets/jtagdriver/msp430jtag.h"
#include "targets/targetservices.h"

using namespace msp430_jtag;

namespace {

constexpr int kCapabilities = TargetInterface::CanAccessMemory | TargetInterface::CanLoad | TargetInterface::CanVerify |
                               TargetInterface::CanReset | TargetInterface::CanDebug | TargetInterface::CanRun |
                               TargetInterface::CanEraseRange | TargetInterface::CanAttach;

constexpr int kStorageControlRead = kEemStorageControl + kEemRead;

// Timers held while stopped: Basic Timer1 by its BTHOLD bit, Timer A and Timer B by their mode bits.
using msp430::BTCTL;
using msp430::BTHOLD;
using msp430::TACTL;
using msp430::TBCTL;
using msp430::kTimerModeMask;

const char* const kNotSupported = "Breakpoint type not supported";
const char* const kNoMore = "No more breakpoints available";

[[noreturn]] void refuse(const char* text) { throw TargetBreakpointFailure{QString::fromLatin1(text)}; }

int comparisonCode(int comparison)
{
    switch (comparison) {
    case TargetBreakpoint::NotEqual: return kEemNotEqual;
    case TargetBreakpoint::LessOrEqual: return kEemAtMost;
    case TargetBreakpoint::GreaterOrEqual: return kEemAtLeast;
    default: return kEemEqual;
    }
}

int kindCode(int accessKind) { return accessKind == 1 ? kEemOnRead : accessKind == 2 ? kEemOnWrite : kEemOnFetch; }

PropertyClass identifyDefinition(QStringLiteral("identify"), PropertyClass::Boolean, QStringLiteral("Connection"),
                                 QStringLiteral("Identify"), QStringLiteral("Identify device on connect."),
                                 QStringLiteral("Yes"));
PropertyClass releaseDefinition(
    QStringLiteral("releaseJTAG"), PropertyClass::Boolean, QStringLiteral("Connection"), QStringLiteral("Release JTAG"),
    QStringLiteral("Release the JTAG signals when \"Reset\" or \"Start Without Debugging\" are used and on \"Stop "
                   "Debugging\"."),
    QStringLiteral("No"));

PropertyClass& readOnly(PropertyClass& p)
{
    p.setReadOnly(true);
    return p;
}

PropertyClass emulationDefinition(QStringLiteral("emulation"), PropertyClass::Enumeration,
                                  QStringList{QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High")},
                                  QStringLiteral("Emulation"), QStringLiteral("Emulation Level"),
                                  QStringLiteral("Low = 2 Breakpoints; Medium = 3 Breakpoints; High = 8 Breakpoints."),
                                  QStringLiteral("High"));
PropertyClass clockDefinition(
    QStringLiteral("clockControl"), PropertyClass::Enumeration,
    QStringList{QStringLiteral("None"), QStringLiteral("Standard"), QStringLiteral("Extended")},
    QStringLiteral("Emulation"), QStringLiteral("Clock Control"),
    QStringLiteral("None = No Clock Control; Standard = General Clock Control; Extended = General and Module Clock "
                   "Control."),
    QStringLiteral("Extended"));

QStringList identificationNames(const QString& device)
{
    return targetServices()
        .deviceProperty(device, QStringLiteral("msp430_identify_string"), QString())
        .split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

}  // namespace

MSP430JTAGMonitorInterface::MSP430JTAGMonitorInterface(QObject* parent, const char* name)
    : HMonitor(kCapabilities, parent, name), TargetMemoryInterface(false, 2, true)
{
    PropertyClass* definitions[4] = {&identifyDefinition, &releaseDefinition, &readOnly(emulationDefinition),
                                     &readOnly(clockDefinition)};
    for (int i = 0; i < 4; ++i)
        values[i] = std::make_unique<VarnelObjectPropertyValue>(this, *definitions[i]);
}

MSP430JTAGMonitorInterface::~MSP430JTAGMonitorInterface() = default;

VarnelObjectPropertyValue* MSP430JTAGMonitorInterface::propertyValue(const QMetaProperty* property)
{
    for (auto& v : values)
        if (v->definition()->key() == QLatin1String(property->name()))
            return v.get();
    return HMonitor::propertyValue(property);
}

QString MSP430JTAGMonitorInterface::emulationText() const
{
    switch (emulationLevel()) {
    case 1: return QStringLiteral("Low");
    case 2: return QStringLiteral("Medium");
    case 3: return QStringLiteral("High");
    default: return QString();
    }
}

QString MSP430JTAGMonitorInterface::clockControlText() const
{
    switch (clockControlLevel()) {
    case 0: return QStringLiteral("None");
    case 1: return QStringLiteral("Standard");
    case 2: return QStringLiteral("Extended");
    default: return QString();
    }
}

// ---- the project's device

QString MSP430JTAGMonitorInterface::identificationName() const
{
    TargetServices& services = targetServices();
    if (!services.hasDeviceGroup())
        return QString();
    const QStringList names = identificationNames(services.selectedDevice());
    return names.isEmpty() ? QString() : names.first();
}

bool MSP430JTAGMonitorInterface::matchesDevice(const QString& deviceName) const
{
    if (!targetServices().hasDeviceGroup())
        return false;
    return identificationNames(deviceName).contains(connectedDeviceId());
}

// ---- connection bookkeeping

void MSP430JTAGMonitorInterface::onConnected(const QString& deviceName)
{
    deviceId = deviceName;
    ranges_.clear();
    ranges_.add(0, mainFlashEnd(), true, 1);
    addressDigits_ = isExtendedCpu() ? 5 : 4;
    connected = true;
    state = Connected;
    registers_ = std::make_unique<MSP430Registers>(isExtendedCpu());
    steppedRangeBreakpoint = nullptr;
    triggerOwners.assign(size_t(std::max(triggerCount(), 0)), nullptr);
    registerTriggerOwners.assign(emulationLevel() == 3 ? 2 : 0, nullptr);
    Q_EMIT propertiesChanged();
    Q_EMIT stateChanged(Connected);
}

void MSP430JTAGMonitorInterface::onDisconnected()
{
    connected = false;
    state = Disconnected;
    registers_.reset();
    Q_EMIT propertiesChanged();
    Q_EMIT stateChanged(Disconnected);
}

void MSP430JTAGMonitorInterface::clearBreakpointTables()
{
    std::fill(triggerOwners.begin(), triggerOwners.end(), nullptr);
    std::fill(registerTriggerOwners.begin(), registerTriggerOwners.end(), nullptr);
    steppedRangeBreakpoint = nullptr;
    lastHitBreakpoint = nullptr;
    basicTimerHeld = timerAHeld = timerBHeld = false;
}

void MSP430JTAGMonitorInterface::deleteRamWatch() { ramWatchBreakpoint.reset(); }

TargetBreakpoint* MSP430JTAGMonitorInterface::breakpointAt(uint32_t address)
{
    lastHitBreakpoint = nullptr;
    for (TargetBreakpoint* bp : triggerOwners)
        if (bp && bp->address == address) {
            lastHitBreakpoint = bp;
            break;
        }
    return lastHitBreakpoint;
}

bool MSP430JTAGMonitorInterface::isInSteppedRange(uint32_t address) const
{
    const TargetBreakpoint* bp = steppedRangeBreakpoint;
    return bp && address >= bp->address && uint64_t(address) < uint64_t(bp->address) + bp->length;
}

bool MSP430JTAGMonitorInterface::settleStopAt(uint32_t pc)
{
    TargetBreakpoint* b = breakpointAt(pc);
    if (b && b->count >= 2) {
        --b->count;
        lastHitBreakpoint = nullptr;
        run(false);
        return false;
    }
    if (b && b->count == 1)
        b->count = 0;
    if (!b && isInSteppedRange(pc)) {
        run(true);
        return false;
    }
    Q_EMIT stateChanged(Stopped);
    state = Stopped;
    return true;
}

bool MSP430JTAGMonitorInterface::pollForState(int wanted, int timeoutMs, const std::function<void(int)>& sleep)
{
    QElapsedTimer clock;
    clock.start();
    while (!isProcessorInState(wanted)) {
        if (clock.elapsed() >= timeoutMs)
            return false;
        sleep(500);
    }
    state = Stopped;
    return true;
}

void MSP430JTAGMonitorInterface::widenToWords(int& address, int& length)
{
    if (address & 1) {
        --address;
        ++length;
    }
    if (length & 1)
        ++length;
}

bool MSP430JTAGMonitorInterface::isFlashAddress(unsigned a) const
{
    return (a >= infoFlashStart() && a <= infoFlashEnd()) || (a >= mainFlashStart() && a <= mainFlashEnd());
}

// ---- breakpoints

int MSP430JTAGMonitorInterface::breakpointCount() const
{
    int n = 0;
    for (const TargetBreakpoint* bp : triggerOwners)
        n += bp != nullptr;
    return n + (steppedRangeBreakpoint ? 1 : 0);
}

int MSP430JTAGMonitorInterface::freeTrigger(int after) const
{
    for (int i = after + 1; i < int(triggerOwners.size()); ++i)
        if (!triggerOwners[size_t(i)])
            return i;
    return -1;
}

void MSP430JTAGMonitorInterface::program(int t, uint32_t address, int action, int control, TargetBreakpoint* bp)
{
    setTrigger(t, int(address), action);
    writeEemRegister(eemTrigger(t, kEemTriggerControl), control);
    triggerOwners[size_t(t)] = bp;
}

void MSP430JTAGMonitorInterface::combine(int t, int bits) { writeEemRegister(eemTrigger(t, kEemTriggerCombination), bits); }

bool MSP430JTAGMonitorInterface::setBreakpoint(TargetBreakpoint* bp)
{
    const int t = freeTrigger(-1);
    const int u = t < 0 ? -1 : freeTrigger(t);
    const int level = emulationLevel();
    const int kind = bp->accessKind;
    if (bp->count != 0 && (kind != TargetBreakpoint::Execute || bp->action != TargetBreakpoint::Stop))
        refuse("Count can only be applied to Execute/Stop CPU breakpoints");
    const int code = kindCode(kind);

    auto patternA = [&] {
        program(t, bp->address, bp->action, code, bp);
        combine(t, eemTriggerBit(t));
    };
    auto patternB = [&] {
        program(t, bp->address, bp->action, kEemAtLeast + code, bp);
        program(u, bp->address + bp->length - 1, bp->action, kEemAtMost + code, bp);
        combine(t, eemTriggerBit(t) | eemTriggerBit(u));
        combine(u, eemTriggerBit(t) | eemTriggerBit(u));
    };
    auto patternC = [&] {
        program(t, bp->address - 1, bp->action, kEemAtMost + code, bp);
        program(u, bp->address + bp->length, bp->action, kEemAtLeast + code, bp);
        combine(t, eemTriggerBit(t));
        combine(u, eemTriggerBit(u));
    };

    if (bp->isRegister) {
        if (level < 2)
            refuse(kNotSupported);
        int r = -1;
        for (int i = 0; i < int(registerTriggerOwners.size()); ++i)
            if (!registerTriggerOwners[size_t(i)]) {
                r = i;
                break;
            }
        if (t < 0 || r < 0)
            refuse(kNoMore);
        setTrigger(t, 0, bp->action);
        triggerOwners[size_t(t)] = bp;
        if (bp->dataCompare) {
            writeEemRegister(eemRegisterTrigger(r, kEemTriggerValue), int(bp->value & 0xFFFF));
            writeEemRegister(eemRegisterTrigger(r, kEemTriggerMask), int(bp->mask & 0xFFFF));
        } else {
            writeEemRegister(eemRegisterTrigger(r, kEemTriggerMask), 0xFFFF);
        }
        writeEemRegister(eemRegisterTrigger(r, kEemTriggerControl),
                         comparisonCode(bp->comparison) + eemRegisterField(bp->address));
        combine(t, eemRegisterTriggerBit(r));
        registerTriggerOwners[size_t(r)] = bp;
        return true;
    }

    if (kind != TargetBreakpoint::Execute) {
        if (kind != TargetBreakpoint::Read && kind != TargetBreakpoint::Write)
            refuse(kNotSupported);
        if (level < 2)
            refuse(kNotSupported);
        // A value of 0 counts as no value, whatever dataCompare says.
        if (bp->length <= 2 && !bp->inverse && bp->value == 0) {
            if (t < 0)
                refuse(kNoMore);
            patternA();
            return true;
        }
        if (u < 0)
            refuse(kNoMore);
        if (!bp->dataCompare) {
            if (bp->inverse)
                patternC();
            else
                patternB();
            return true;
        }
        if (bp->length > 2)
            refuse("Data valued breakpoints only supported on words");
        program(t, bp->address, bp->action, code, bp);
        program(u, uint32_t(bp->value), bp->action, comparisonCode(bp->comparison) + code + kEemOnDataBus, bp);
        writeEemRegister(eemTrigger(u, kEemTriggerMask), int(bp->mask & 0xFFFF));
        combine(t, eemTriggerBit(t) | eemTriggerBit(u));
        combine(u, eemTriggerBit(t) | eemTriggerBit(u));
        return true;
    }

    if (bp->inverse) {
        if (level >= 2 && bp->length > 1 && u >= 0) {
            patternC();
            return true;
        }
        if (!steppedRangeBreakpoint) {
            steppedRangeBreakpoint = bp;
            return true;
        }
        refuse(kNotSupported);
    }
    if (bp->length <= 1) {
        if (t < 0)
            refuse(kNoMore);
        patternA();
        return true;
    }
    if (level < 2)
        refuse(kNotSupported);
    if (u < 0)
        refuse(kNoMore);
    patternB();
    return true;
}

bool MSP430JTAGMonitorInterface::clearBreakpoint(TargetBreakpoint* bp)
{
    if (bp == steppedRangeBreakpoint) {
        steppedRangeBreakpoint = nullptr;
        return true;
    }
    for (size_t i = 0; i < triggerOwners.size(); ++i)
        if (triggerOwners[i] == bp) {
            clearTrigger(int(i), bp->action);
            triggerOwners[i] = nullptr;
        }
    for (TargetBreakpoint*& owner : registerTriggerOwners)
        if (owner == bp)
            owner = nullptr;
    if (lastHitBreakpoint == bp)
        lastHitBreakpoint = nullptr;
    return true;
}

void MSP430JTAGMonitorInterface::setStopOnError(const char*, bool on)
{
    if (!on) {
        if (ramWatchBreakpoint)
            clearBreakpoint(ramWatchBreakpoint.get());
        ramWatchBreakpoint.reset();
        return;
    }
    if (ramWatchBreakpoint)
        return;
    auto bp = std::make_unique<TargetBreakpoint>();
    bp->armed = 1;
    bp->address = 0;  // R0, the PC
    bp->isRegister = 1;
    bp->length = 2;
    bp->accessKind = TargetBreakpoint::Write;
    bp->dataCompare = 1;
    bp->value = ramEnd();
    bp->mask = 0;
    bp->comparison = TargetBreakpoint::LessOrEqual;
    try {
        setBreakpoint(bp.get());
        ramWatchBreakpoint = std::move(bp);
    } catch (const TargetBreakpointFailure&) {
    }
}

// ---- stop polling, timers, clock control

bool MSP430JTAGMonitorInterface::hasStopped()
{
    if (state == Stopped)
        return true;
    if (!isProcessorInState(Stopped) || !acceptStop())
        return false;
    basicTimerHeld = timerAHeld = timerBHeld = false;
    if (stopBasicTimer) {
        savedBasicTimerControl = readUint8(BTCTL);
        if (!(savedBasicTimerControl & BTHOLD))
            writeUint8(BTCTL, uint8_t(savedBasicTimerControl | BTHOLD));
        basicTimerHeld = true;
    }
    const struct {
        bool on;
        uint32_t address;
        int& saved;
        bool& held;
    } timers[2] = {{stopTimerA, TACTL, savedTimerAControl, timerAHeld},
                   {stopTimerB, TBCTL, savedTimerBControl, timerBHeld}};
    for (const auto& timer : timers) {
        if (!timer.on)
            continue;
        timer.saved = int(readPointer(timer.address));
        if (timer.saved & kTimerModeMask)
            writePointer(timer.address, uint64_t(timer.saved & ~kTimerModeMask));
        timer.held = true;
    }
    return true;
}

void MSP430JTAGMonitorInterface::restoreHeldTimers()
{
    if (basicTimerHeld)
        writeUint8(BTCTL, uint8_t(savedBasicTimerControl));
    if (timerAHeld)
        writePointer(TACTL, uint64_t(savedTimerAControl));
    if (timerBHeld)
        writePointer(TBCTL, uint64_t(savedTimerBControl));
}

void MSP430JTAGMonitorInterface::applyClockControl()
{
    switch (clockControlLevel()) {
    case 1: writeEemRegister(kEemGeneralClock, generalClockControl & ~0x08); break;
    case 2:
        writeEemRegister(kEemGeneralClock, generalClockControl & ~0x20);
        writeEemRegister(kEemModuleClock, moduleClockControl);
        break;
    default: break;
    }
}

// ---- state storage

void MSP430JTAGMonitorInterface::setTraceEnabled(bool on)
{
    const int v = readEemRegister(kStorageControlRead);
    writeEemRegister(kEemStorageControl, on ? v | kEemStorageEnabled : v & ~kEemStorageEnabled);
}

bool MSP430JTAGMonitorInterface::traceEnabled() const
{
    return const_cast<MSP430JTAGMonitorInterface*>(this)->readEemRegister(kStorageControlRead) & kEemStorageEnabled;
}

void MSP430JTAGMonitorInterface::clearTrace()
{
    writeEemRegister(kEemStorageControl, readEemRegister(kStorageControlRead) | kEemStorageReset);
}

void MSP430JTAGMonitorInterface::setTraceWrap(bool wrap)
{
    const int v = readEemRegister(kStorageControlRead);
    writeEemRegister(kEemStorageControl, wrap ? v & ~kEemStorageOneShot : v | kEemStorageOneShot);
}

bool MSP430JTAGMonitorInterface::traceWraps() const
{
    return !(const_cast<MSP430JTAGMonitorInterface*>(this)->readEemRegister(kStorageControlRead) & kEemStorageOneShot);
}

int MSP430JTAGMonitorInterface::traceModes() const
{
    return emulationLevel() == 3 ? trace_mode::kInstructions | trace_mode::kBreakpoints | trace_mode::kCycles : 0;
}

void MSP430JTAGMonitorInterface::setTraceMode(int mode)
{
    const int v = readEemRegister(kStorageControlRead) & ~kEemStorageModeMask;
    switch (mode) {
    case trace_mode::kInstructions: writeEemRegister(kEemStorageControl, v | kEemStoreInstructions); break;
    case trace_mode::kBreakpoints: writeEemRegister(kEemStorageControl, v | kEemStoreOnTriggers); break;
    case trace_mode::kCycles: writeEemRegister(kEemStorageControl, v | kEemStoreCycles); break;
    default: break;
    }
}

int MSP430JTAGMonitorInterface::traceMode() const
{
    switch (const_cast<MSP430JTAGMonitorInterface*>(this)->readEemRegister(kStorageControlRead) & kEemStorageModeMask) {
    case kEemStoreInstructions: return trace_mode::kInstructions;
    case kEemStoreOnTriggers: return trace_mode::kBreakpoints;
    case kEemStoreCycles: return trace_mode::kCycles;
    default: return 0;
    }
}

void MSP430JTAGMonitorInterface::rewindTrace()
{
    const int flags = readEemRegister(kStorageControlRead);
    if (!(flags & kEemStorageWritten)) {
        traceRemaining = 0;
        return;
    }
    const int n = readEemRegister(kEemStorageStatus) >> 10;
    if (flags & kEemStorageWrapped) {
        traceIndex = n & (kEemStorageEntries - 1);
        traceRemaining = kEemStorageEntries;
    } else {
        traceIndex = 0;
        traceRemaining = n;
    }
}

bool MSP430JTAGMonitorInterface::nextTraceEntry(uint32_t* address, uint32_t* value, uint32_t* cycles)
{
    *cycles = 0;
    if (traceRemaining <= 0)
        return false;
    writeEemRegister(kEemStorageIndex, traceIndex * 4);
    *address = uint32_t(readEemRegister(kEemStorageData));
    writeEemRegister(kEemStorageIndex, traceIndex * 4 + 1);
    *value = uint32_t(readEemRegister(kEemStorageData));
    --traceRemaining;
    traceIndex = (traceIndex + 1) & (kEemStorageEntries - 1);
    return true;
}

// ---- erase during a download

void MSP430JTAGMonitorInterface::beginErase()
{
    // Main segments lie on 512-byte boundaries; a part whose flash starts inside one erases that
    // segment from its first flash byte. They count up to the real end, above 64 KB on the larger
    // parts.
    const uint32_t m = mainFlashStart() == 0x1100 ? 0x1200 : mainFlashStart() & ~511u;
    const uint64_t end = uint64_t(mainFlashEnd()) + 1;
    const uint32_t mainSegments = end > m ? uint32_t((end - m + 511) / 512) : 0;
    eraseSets[0] = std::make_unique<FlashSegmentMap>(infoFlashStart(), 128, 2);
    eraseSets[1] = std::make_unique<FlashSegmentMap>(0x1100, 256, 1);
    eraseSets[2] = std::make_unique<FlashSegmentMap>(m, 512, mainSegments);
    erasedCount = 0;
}

void MSP430JTAGMonitorInterface::erase(uint32_t address, uint32_t length, uint32_t* erasedStart, uint32_t* erasedLength)
{
    if (length && eraseSets[0])
        for (auto& set : eraseSets)
            erasedCount += set->markRange(address, length);
    if (erasedStart)
        *erasedStart = address;
    if (erasedLength)
        *erasedLength = length;
}

void MSP430JTAGMonitorInterface::endErase()
{
    if (!eraseSets[0])
        return;
    std::unique_ptr<FlashSegmentMap> sets[3];
    for (int i = 0; i < 3; ++i)
        sets[i] = std::move(eraseSets[i]);
    Q_EMIT progress(0, erasedCount, "Erasing FLASH memory", "sectors");
    int done = 0;
    for (auto& set : sets)
        for (uint32_t i = 0; i < set->segmentCount(); ++i) {
            if (!set->isMarked(i))
                continue;
            const uint32_t segment = set->start() + i * set->segmentSize();
            const uint32_t last = segment + set->segmentSize() - 1;
            const uint32_t start = set == sets[2] ? std::max<uint32_t>(segment, mainFlashStart()) : segment;
            Q_EMIT message(QStringLiteral("Erasing segment 0x%1 - 0x%2")
                               .arg(start, 4, 16, QLatin1Char('0'))
                               .arg(last, 4, 16, QLatin1Char('0')));
            eraseFlashSegment(int(start), int(last - start + 1));
            Q_EMIT progress(++done, -1, nullptr, nullptr);
        }
}

// ---- the device table, once per process

DeviceTable* MSP430JTAGMonitorInterface::acquireDeviceTable() { return ::acquireDeviceTable(); }
void MSP430JTAGMonitorInterface::releaseDeviceTable() { ::releaseDeviceTable(); }
