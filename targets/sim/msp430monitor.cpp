/*
 * Sets up and tears down the simulated processor and takes it through reset and interrupt entry.
 * Connecting picks a memory map from the device table, builds registers and memory from it, and
 * only then lets the base class load the peripheral script, which joins the bus last. Before an
 * instruction a due reset goes first; otherwise a poll gathers requests from the script and from
 * raiseInterrupt in one bit mask and serves the highest source number. The raw pointers and
 * decoded instructions live only as long as the connection.
 */
#include "targets/sim/msp430monitor.h"

#include <QStringList>

#include "core/base/hexception.h"
#include "devicetable/devicetable.h"
#include "targets/devicetableaccess.h"
#include "targets/peripheralsimulator.h"
#include "targets/targetservices.h"

namespace {

constexpr int kInterruptCycles = 6;

struct InterruptSource {
    const char* name;
    const char* description;
};
// The index is the source number, the bit in pendingInterrupts and the priority at once. The
// addresses in the texts rise by 2 per entry, as the vector address in enterInterrupt does, so the
// order of the entries must not change.
const InterruptSource kSources[MSP430Monitor::kInterruptSources] = {
    {"Basic Timer", "Basic Timer\tPriority 0 - FFE0"},
    {"I/O Port P2", "I/O Port P2\tPriority 1 - FFE2"},
    {"USART 1 Transmit", "USART 1 Transmit\tPriority 2 - FFE4"},
    {"USART 1 Receive", "USART 1 Receive\tPriority 3 - FFE6"},
    {"I/O Port P1", "I/O Port P1\tPriority 4 - FFE8"},
    {"Timer A3 (CCIFG1, CCIFG2)", "Timer A3 (CCIFG1, CCIFG2)\tPriority 5 - FFEA"},
    {"Timer A3 (CCIFG0)", "Timer A3 (CCIFG0)\tPriority 6 - FFEC"},
    {"ADC", "ADC\tPriority 7 - FFEE"},
    {"USART 0 Transmit", "USART 0 Transmit\tPriority 8 - FFF0"},
    {"USART 0 Receive", "USART 0 Receive\tPriority 9 - FFF2"},
    {"Watchdog Timer", "Watchdog Timer\tPriority 10 - FFF4"},
    {"Comparator A", "Comparator A\tPriority 11 - FFF6"},
    {"Timer B7 (CCIFG1-CCIFG6)", "Timer B7 (CCIFG1-CCIFG6)\tPriority 12 - FFF8"},
    {"Timer B7 (CCIFG0)", "Timer B7 (CCIFG0)\tPriority 13 - FFFA"},
    {"NMI / Oscillator Fault / FLASH AV", "NMI, Oscillator Fault, FLASH AV\tPriority 14 - FFFC"},
    {"External Reset / Watchdog / FLASH", "External Reset, Watchdog, FLASH\tPriority 15 - FFFE"},
};

// The peripheral script as a device on the bus: it serves every address no device before it took.
class ScriptedPeripherals final : public MSP430Peripheral {
public:
    explicit ScriptedPeripherals(PeripheralSimulator& script) : script(script) {}
    bool load(uint32_t address, uint16_t& value) override
    {
        value = uint16_t(script.loadPeripheral(address));
        return true;
    }
    bool store(uint32_t address, uint16_t value) override
    {
        script.storePeripheral(address, value);
        return true;
    }

private:
    PeripheralSimulator& script;
};

}  // namespace

MSP430Monitor::MSP430Monitor(QObject* parent)
    : SimulatedHMonitor(parent, kTypeName, true),
      pollInterval(target_limits::kDefaultPollInterval),
      deviceTable(acquireDeviceTable())
{
    declareProperty(QStringLiteral("interruptPollInterval"),
                    {QStringLiteral("Peripherals"), QStringLiteral("Interrupt poll interval"),
                     QStringLiteral("Poll for interrupts every N cycles."), QVariant(), 0});
    declarePropertyRange(QStringLiteral("interruptPollInterval"), {1, target_limits::kMaxPollInterval});
    setPeripheralFile(QStringLiteral("$(VarnelDir)/targets/msp430peripherals.js"));
}

MSP430Monitor::~MSP430Monitor()
{
    // Memory goes first because it was handed a bare pointer to the script's bus device; freeing
    // the device first could leave that pointer dangling.
    memory_.reset();
    scriptBus.reset();
    releaseDeviceTable();
}

bool MSP430Monitor::isExtendedCpu() const { return deviceTable && deviceTable->isExtendedCpu(); }

void MSP430Monitor::interruptName(int n, int* vectorIndex, QString* name, QString* description) const
{
    if (n < 0 || n >= kInterruptSources)
        return;
    if (vectorIndex)
        *vectorIndex = n;
    if (name)
        *name = QString::fromLatin1(kSources[n].name);
    if (description)
        *description = QString::fromLatin1(kSources[n].description);
}

void MSP430Monitor::raiseInterrupt(int n)
{
    // A request is one bit, so raising the same source twice before it is served gives one
    // interrupt.
    if (n >= 0 && n < kInterruptSources)
        pendingInterrupts |= 1u << n;
}

// ---- connection

void MSP430Monitor::connectTarget()
{
    TargetServices& services = targetServices();
    QStringList names = deviceNames;
    if (names.isEmpty() && services.hasDeviceGroup()) {
        deviceId = services.selectedDevice();
        const QString identify = services.deviceProperty(deviceId, QStringLiteral("msp430_identify_string"), QString());
        names = identify.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    // The first table entry whose name is in the list wins. With no names or no match the map
    // keeps its earlier values, at first the defaults of the member initialisers.
    for (int i = 0; !names.isEmpty() && i < deviceTable->deviceCount(); ++i) {
        if (!names.contains(QString::fromLatin1(deviceTable->deviceName(i))))
            continue;
        deviceTable->selectDevice(i);
        if (deviceTable->ram2Start() != 0) {
            ramLow = deviceTable->ram2Start();
            ramHigh = deviceTable->ram2End();
        } else {
            ramLow = deviceTable->ramStart();
            ramHigh = deviceTable->ramEnd();
        }
        flashLow = deviceTable->mainStart();
        flashHigh = deviceTable->mainEnd();
        infoLow = deviceTable->infoStart();
        infoHigh = deviceTable->infoEnd();
        break;
    }
    // Without a project the property has no value and the multiplier stays as it was.
    const QString multiplier = services.activeProjectProperty(QStringLiteral("build_use_hardware_multiplier"));
    if (!multiplier.isEmpty())
        hardwareMultiplier = multiplier == QLatin1String("Yes");

    extended = deviceTable->isExtendedCpu();
    pcMask = extended ? MSP430Memory::kAddressMask : 0xFFFF;
    registers_ = std::make_unique<MSP430Registers>(extended);
    memory_ = std::make_unique<MSP430Memory>(this, ramLow, ramHigh, flashLow, flashHigh, infoLow, infoHigh,
                                             hardwareMultiplier);
    memory_->setCoreAddressMask(pcMask);
    memory_->setCodeObserver(this);
    R = registers_->values;
    mem = memory_.get();
    allocateDecoded();
    // Needs the new memory and the decoded table: it passes the watched ranges to the one and
    // permits cached runs only when the other exists.
    breakpointsChanged();
    // The base class throws when the peripheral script cannot be read. The pieces built above are
    // then dropped again, so that registers() and memory() return null and the raw pointers do not
    // outlive their owners.
    try {
        SimulatedHMonitor::connectTarget();
    } catch (...) {
        memory_.reset();
        registers_.reset();
        decoded.reset();
        cacheRuns = false;
        R = nullptr;
        mem = nullptr;
        throw;
    }
    if (PeripheralSimulator* script = peripherals()) {
        scriptBus = std::make_unique<ScriptedPeripherals>(*script);
        memory_->addPeripheral(scriptBus.get());
    }
    setExecutionCountRange(0, target_limits::kAddressSpace);
}

void MSP430Monitor::disconnectTarget()
{
    // Emptied before the base class runs, because its clean-up ends in breakpointsChanged, which
    // must find no memory and no decoded table here.
    memory_.reset();
    scriptBus.reset();
    registers_.reset();
    decoded.reset();
    cacheRuns = false;
    R = nullptr;
    mem = nullptr;
    SimulatedHMonitor::disconnectTarget();
}

void MSP430Monitor::breakpointsChanged()
{
    // Decoded instructions take their registers unchecked: not while a breakpoint watches one.
    cacheRuns = decoded && !(registerReadWatch() | registerWriteWatch());
    if (memory_)
        memory_->setWatchedRanges(watchedRanges(TargetBreakpoint::Read), watchedRanges(TargetBreakpoint::Write));
    markStops();
}

// ---- reset and interrupts

void MSP430Monitor::resetProcessor()
{
    // Poll time and cycle counter must return to 0 together: with cycles at 0 and an old poll
    // time, the unsigned difference would wrap to a huge number and force a poll.
    lastPollCycles = 0;
    pendingInterrupts = 0;
    SimulatedHMonitor::resetProcessor();  // cycles 0, a reset due, the script's reset
    // The processor loads the reset vector at once: a reset followed by goFrom starts there.
    if (registers_)
        serviceDue();
}

void MSP430Monitor::serviceDue()
{
    if (pendingReset) {
        pendingReset = false;
        writeRegister(2, 0);
        // writeRegister does not touch dirtyMask, so the status register's bit is set by hand.
        registers_->dirtyMask |= 1u << 2;
        writeRegister(0, mem->cpuReadWord(msp430::kResetVector) & pcMask & ~1u);
        return;
    }
    const int n = pollInterrupts();
    if (n >= 0)
        enterInterrupt(n);
}

int MSP430Monitor::pollInterrupts()
{
    // With an interval of 100 and a last poll at cycle 250, calls return -1 until cycle 350.
    if (cycles - lastPollCycles < uint32_t(pollInterval))
        return -1;
    const uint32_t sr = readRegister(2);
    if ((sr & msp430::StatusGIE) && peripherals()) {
        const int n = peripherals()->pollForInterrupts(cycles - lastPollCycles);
        if (n >= 0 && n < kInterruptSources)
            pendingInterrupts |= 1u << n;
    }
    lastPollCycles = cycles;
    // Downwards, so the highest number wins and the rest stay pending: with bits 4 and 10 set
    // (0x410), source 10 is returned now and 0x010 is left for a later poll.
    for (int n = kInterruptSources - 1; n >= 0; --n)
        if (pendingInterrupts & (1u << n)) {
            pendingInterrupts &= ~(1u << n);
            return n;
        }
    return -1;
}

// The return address goes first, then the status register (on an MSP430X core with bits 19-16 of
// the return address in its top four bits); the status register is cleared but for SCG0.
void MSP430Monitor::enterInterrupt(int n)
{
    const uint32_t pc = readRegister(0);
    const uint32_t sr = readRegister(2);
    // Both words go below the old stack pointer: from 0x0A00 the return address lands at 0x09FE
    // and the status word at 0x09FC. The register itself is written once, after both pushes, so a
    // write watch on it sees only the final 0x09FC.
    uint32_t sp = (readRegister(1) - 2) & pcMask;
    mem->cpuWriteWord(sp, uint16_t(pc));
    sp = (sp - 2) & pcMask;
    const uint32_t saved = extended ? msp430::savedStatusWord(pc, sr) : sr;
    mem->cpuWriteWord(sp, uint16_t(saved));
    writeRegister(1, sp);
    // Clearing GIE here keeps pollInterrupts from asking the script again until the program sets
    // the bit.
    writeRegister(2, sr & msp430::StatusSCG0);
    writePc(mem->cpuReadWord(msp430::kInterruptVectors + 2 * uint32_t(n)));
    cycles += kInterruptCycles;
}
