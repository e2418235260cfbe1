#include "targets/tidll/msp430targetinterface.h"

#include <QStringList>

#include "core/base/hexception.h"
#include "core/qt/fileutil.h"
#include "core/qt/macroexpander.h"
#include "targets/jtagdriver/msp430jtag.h"
#include "targets/target_limits.h"
#include "targets/targetservices.h"

using namespace msp430_jtag;

namespace {

// The library binding, one per process.
struct Library {
    void* handle = nullptr;
#define KV_ENTRY(name) MSP430_##name##_t name = nullptr;
    MSP430_ENTRY_POINTS(KV_ENTRY)
#undef KV_ENTRY
    MSP430_CcGetModuleNames_t CcGetModuleNames = nullptr;
};

Library& dll()
{
    static Library library;
    return library;
}

// Clock modules when the library cannot name them.
const char* const kBuiltInModules[32] = {
    "",
    "MCLK (Pin)",
    "SMCLK (Pin)",
    "ACLK (Pin)",
    "ADC12",
    "Flash Control",
    "USART1",
    "USART0",
    "",
    "",
    "LCD Frequency",
    "Basic Timer",
    "",
    "TimerB",
    "TimerA",
    "Watchdog Timer",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
};

std::string errorText()
{
    const char* text = dll().Error_String ? dll().Error_String(dll().Error_Number()) : nullptr;
    return text ? text : "";
}

[[noreturn]] void fail(const char* text) { throw HException(text + errorText()); }
[[noreturn]] void failPlain(const std::string& text) { throw HException(text); }

void declare(ObjectTreeObject& o, const char* key, const char* title, const char* text)
{
    o.declareProperty(QString::fromLatin1(key), {QStringLiteral("Connection"), QString::fromLatin1(title),
                                                 QString::fromLatin1(text), QVariant(), 0});
}

}  // namespace

namespace {

SettingsStringReader settingsReader = nullptr;

}  // namespace

void setSettingsStringReader(SettingsStringReader reader) { settingsReader = reader; }

QString tiLibraryDirectory()
{
    return settingsReader ? settingsReader(QStringLiteral("Path"), QString(), QStringLiteral("FET_PRG")) : QString();
}

// ---- binding

bool MSP430TargetInterface::bindTargetDll(const QString& path)
{
    unbindTargetDll();
    Library& l = dll();
    l.handle = loadLibrary(path);
    if (!l.handle)
        return false;
#define KV_ENTRY(name)                                                                                      \
    l.name = reinterpret_cast<MSP430_##name##_t>(resolveSymbol(l.handle, QStringLiteral("MSP430_" #name))); \
    if (!l.name)                                                                                            \
        return false;
    MSP430_ENTRY_POINTS(KV_ENTRY)
#undef KV_ENTRY
    l.CcGetModuleNames =
        reinterpret_cast<MSP430_CcGetModuleNames_t>(resolveSymbol(l.handle, QStringLiteral("MSP430_CcGetModuleNames")));
    return true;
}

void MSP430TargetInterface::unbindTargetDll()
{
    Library& l = dll();
    if (l.handle)
        unloadLibrary(l.handle);
    l = Library();
}

// ---- the object

MSP430TargetInterface::MSP430TargetInterface(QObject* parent)
    : MSP430JTAGMonitorInterface(parent, kTypeName), targetDllPath_(targetDllPathPropertyDefinition.defaultValue())
{
    declare(*this, "port", "Port Name", "Provide a target-specific parameter, e.g. LPT1, USB.");
    declare(*this, "isUsb", "Is USB Device", "The device is connected by USB.");
    declare(*this, "supportsSpyBiWire", "Spy-Bi-Wire Supported", "Spy-Bi-Wire is supported.");
    declare(*this, "vcc", "Vcc (mV)", "Set the desired supply voltage (specified in millivolts).");
    declarePropertyRange(QStringLiteral("vcc"), {0, target_limits::kMaxSupplyMillivolts});
    declare(*this, "version", "Version", "MSP430 target driver DLL version number.");
    dllPathValue = std::make_unique<VarnelObjectPropertyValue>(this, targetDllPathPropertyDefinition);
}

MSP430TargetInterface::~MSP430TargetInterface() = default;

VarnelObjectPropertyValue* MSP430TargetInterface::propertyValue(const QMetaProperty* property)
{
    if (qstrcmp(property->name(), "targetDllPath") == 0)
        return dllPathValue.get();
    return MSP430JTAGMonitorInterface::propertyValue(property);
}

const QPixmap* MSP430TargetInterface::pixmap(bool) const
{
    if (isUsb_)
        return objectIcon(connected ? "usb-connected" : "usb-disconnected");
    return objectIcon(connected ? "parallel-connected" : "parallel-disconnected");
}

bool MSP430TargetInterface::isInRange(uint32_t address, uint32_t length) const
{
    return length && ranges_.find(address, address + length - 1) != nullptr;
}

// ---- connection

void MSP430TargetInterface::connectTarget()
{
    if (connected)
        failPlain("target interface already connected");
    const QString type = targetServices().activeProjectProperty(QStringLiteral("msp430_debug_interface"));
    const bool spyBiWire = type == QLatin1String("SPY_BI_WIRE") || type == QLatin1String("SPY_BI_WIRE_JTAG");
    if (!supportsSpyBiWire_ && spyBiWire)
        failPlain("Unsupported interface type " + type.toStdString());
    QString path = MacroExpander::expand(macroExpander.globalMacros(true), targetDllPath_);
    if (path.isEmpty()) {
        const QString directory = tiLibraryDirectory();
        if (!directory.isEmpty())
            path = directory + QStringLiteral("/libmsp430.so");
    }
    if (path.isEmpty())
        failPlain("MSP430 target driver DLL not installed or path not specified");
    if (!bindTargetDll(path))
        failPlain("Cannot load target driver DLL " + path.toStdString() + ".");
    Library& l = dll();
    QByteArray portText = port_.toLatin1();
    long v = 0;
    if (l.Initialize(portText.data(), &v) == -1)
        fail("Can't connect to target: ");
    if (v == -1)
        failPlain("Firmware upgrade required");
    version_ = QString::number(v);
    if (l.VCC(long(vcc_)) == -1)
        fail("Can't connect to target: ");
    if (supportsSpyBiWire_) {
        const long code = type == QLatin1String("SPY_BI_WIRE") ? 1 : type == QLatin1String("SPY_BI_WIRE_JTAG") ? 2 : 0;
        if (l.Configure(8, code) == -1)
            fail("Can't set target interface type: ");
    }
    long index = 0;
    if (!identify()) {
        const QByteArray wanted = identificationName().toLatin1();
        char buffer[kMsp430DeviceNameSize];
        for (long i = 0; l.Device(i, buffer, kMsp430DeviceNameSize) != -1; ++i) {
            buffer[kMsp430DeviceNameSize - 1] = 0;
            if (!wanted.isEmpty() && wanted == buffer) {
                index = i;
                break;
            }
        }
    }
    uint8_t bytes[kMsp430DeviceRecordSize] = {};
    if (l.Identify(reinterpret_cast<char*>(bytes), kMsp430DeviceRecordSize, index) == -1) {
        const std::string text = errorText();
        l.Close(0);
        failPlain("Can't identify target device: " + text);
    }
    Msp430DeviceRecord parsed;
    if (!parseMsp430DeviceRecord(bytes, kMsp430DeviceRecordSize, &parsed)) {
        l.Close(0);
        failPlain("Can't identify target device: the identification record describes no MSP430 part");
    }
    record = parsed;
    eemOpenResult = l.EEM_Open();
    haltedForAccess = false;
    onConnected(QString::fromLatin1(record.name));
}

void MSP430TargetInterface::disconnectTarget()
{
    if (!connected)
        failPlain("target interface not connected");
    Library& l = dll();
    try {
        clearDebugState();
    } catch (const HException&) {
    }
    if (vcc_ != 0)
        l.VCC(0);
    if (eemOpenResult == 0)
        l.EEM_Close();
    l.Close(0);
    unbindTargetDll();
    onDisconnected();
}

// ---- registers

void MSP430TargetInterface::readPc()
{
    long values[kMsp430RegisterCount] = {};
    dll().Registers(values, 1, 1);
    if (registers_)
        registers_->values[0] = uint32_t(values[0]);
}

void MSP430TargetInterface::readAllRegisters()
{
    long values[kMsp430RegisterCount] = {};
    dll().Registers(values, 0xFFFF, 1);
    if (!registers_)
        return;
    for (int r = 0; r < kMsp430RegisterCount; ++r)
        registers_->values[r] = uint32_t(values[r]);
    registers_->dirtyMask = 0;
}

// ---- run control

void MSP430TargetInterface::run(bool singleStep)
{
    Q_EMIT stateChanged(Running);
    state = Running;
    if (singleStep) {
        runMode = kMsp430SingleStep;
        savedStepRegister = dll().EEM_Read_Register(4);
    } else {
        runMode = kMsp430RunToBreakpoint;
    }
    if (dll().Run(runMode, 0) == -1)
        fail("Processor run failed: ");
}

void MSP430TargetInterface::writeChangedRegisters()
{
    if (registers_ && registers_->dirtyMask) {
        long values[kMsp430RegisterCount];
        for (int r = 0; r < kMsp430RegisterCount; ++r)
            values[r] = long(registers_->values[r]);
        dll().Registers(values, long(registers_->dirtyMask), 0);
        registers_->dirtyMask = 0;
    }
}

void MSP430TargetInterface::go()
{
    writeChangedRegisters();
    restoreHeldTimers();
    run(isInSteppedRange(registers_ ? registers_->values[0] : 0));
}

void MSP430TargetInterface::goFrom(uint32_t address, bool freeRun)
{
    // The run starts at the address, not wherever the part's PC stood (after a reset: the reset
    // vector's target); the changed PC reaches the part before it runs.
    if (registers_)
        registers_->setPc(address);
    if (freeRun) {
        writeChangedRegisters();
        if (dll().Run(kMsp430FreeRun, releaseJTAG()) == -1)
            fail("Processor run failed: ");
        return;
    }
    if (clockControlLevel() == 2) {
        writeEemRegister(kEemGeneralControl, kEemEnabled | kEemEmulationClock | kEemEmulationFeatures);
        dll().Reset(1, 0, 0);
    }
    applyClockControl();
    go();
}

bool MSP430TargetInterface::reset(bool stayStopped)
{
    if (dll().Reset(7, stayStopped ? 0 : 1, releaseJTAG()) == -1)
        fail("Processor reset failed: ");
    state = stayStopped ? Stopped : Running;
    return true;
}

void MSP430TargetInterface::stop()
{
    long s = 0, cycles = 0;
    if (dll().State(&s, 1, &cycles) == -1)
        fail("Get state failed: ");
    Q_EMIT stateChanged(Stopped);
    state = Stopped;
    readAllRegisters();
}

void MSP430TargetInterface::clearDebugState()
{
    Library& l = dll();
    if (state == Running) {
        long s = 0, cycles = 0;
        l.State(&s, 1, &cycles);
    }
    for (int i = 0; i < triggerCount(); ++i)
        l.Breakpoint(i, 0);
    l.Run(kMsp430FreeRun, releaseJTAG());
    clearBreakpointTables();
    deleteRamWatch();
    Q_EMIT stateChanged(Running);
    state = Running;
}

bool MSP430TargetInterface::waitForStop(int wanted, int timeoutMs, int)
{
    return pollForState(wanted, timeoutMs, [](int ms) { sleepMilliseconds(ms); });
}

bool MSP430TargetInterface::isProcessorInState(int wanted)
{
    long s = 0, cycles = 0;
    if (dll().State(&s, 0, &cycles) == -1)
        fail("Get processor state failed: ");
    if (s == kMsp430SingleStepDone && eemAvailable())
        dll().EEM_Write_Register(4, savedStepRegister);
    if (wanted == Stopped)
        return s == kMsp430Stopped || s == kMsp430SingleStepDone || s == kMsp430BreakpointHit;
    return s == kMsp430Running;
}

bool MSP430TargetInterface::acceptStop()
{
    readPc();
    const uint32_t pc = registers_ ? registers_->values[0] : 0;
    if (!settleStopAt(pc))
        return false;
    readAllRegisters();
    return true;
}

// ---- EEM and triggers

int MSP430TargetInterface::readEemRegister(int address) { return int(dll().EEM_Read_Register(address)); }
void MSP430TargetInterface::writeEemRegister(int address, int value) { dll().EEM_Write_Register(address, value); }

// A failed test read keeps the working value.
int MSP430TargetInterface::testRead(int address, int& v)
{
    long x = 0;
    if (dll().EEM_Read_Register_Test(address, &x) == 0)
        v = int(x);
    return v;
}

void MSP430TargetInterface::setTrigger(int index, int address, int action)
{
    Library& l = dll();
    l.Breakpoint(index, address);
    if (action == 0)
        return;
    int v = 0;
    l.EEM_Write_Register(kEemBreakReaction, testRead(kEemBreakReaction + kEemRead, v) & ~eemTriggerBit(index));
    l.EEM_Write_Register(kEemStorageReaction, testRead(kEemStorageReaction + kEemRead, v) | eemTriggerBit(index));
    testRead(kEemStorageControl + kEemRead, v);
    v = action == 2   ? v | kEemStorageStartOnTrigger
        : action == 3 ? v | kEemStorageStopOnTrigger
                      : v & ~kEemStorageModeMask;
    l.EEM_Write_Register(kEemStorageControl, v | kEemStorageReset | kEemStorageEnabled);
}

void MSP430TargetInterface::clearTrigger(int index, int action)
{
    Library& l = dll();
    l.Breakpoint(index, 0);
    if (action == 0)
        return;
    int v = 0;
    l.EEM_Write_Register(kEemStorageReaction, testRead(kEemStorageReaction + kEemRead, v) & ~eemTriggerBit(index));
    if (action == 2)
        l.EEM_Write_Register(kEemStorageControl, testRead(kEemStorageControl + kEemRead, v) & ~kEemStorageStartOnTrigger);
    else if (action == 3)
        l.EEM_Write_Register(kEemStorageControl, testRead(kEemStorageControl + kEemRead, v) & ~kEemStorageStopOnTrigger);
}

const char* MSP430TargetInterface::clockModuleName(int j)
{
    const char* const* table = kBuiltInModules;
    if (dll().CcGetModuleNames) {
        const char* const* names = nullptr;
        if (dll().CcGetModuleNames(record.deviceId, &names) == -1 || !names)
            return nullptr;
        table = names;
    }
    if (j >= 0 && j <= 15)
        return table[15 - j];
    if (j >= 16 && j <= 31)
        return table[47 - j];
    return nullptr;
}

// ---- memory and flash

void MSP430TargetInterface::beginAccess()
{
    if (state != Stopped && !isProcessorInState(Stopped)) {
        long s = 0, cycles = 0;
        dll().State(&s, 1, &cycles);
        if (s == kMsp430Stopped)
            haltedForAccess = true;
    }
}

void MSP430TargetInterface::resumeAfterAccess()
{
    if (!haltedForAccess)
        return;
    haltedForAccess = false;
    readPc();
    const uint32_t pc = registers_ ? registers_->values[0] : 0;
    if (!breakpointAt(pc) && !isInSteppedRange(pc))
        dll().Run(runMode, 0);
}

void MSP430TargetInterface::rawRead(uint32_t address, uint32_t length, uint8_t* data)
{
    if (dll().Memory(long(address), reinterpret_cast<char*>(data), long(length), 1) == -1)
        fail("Memory read failed: ");
}

void MSP430TargetInterface::programMemory(uint32_t address, uint32_t length, const uint8_t* data)
{
    if (dll().Memory(long(address), const_cast<char*>(reinterpret_cast<const char*>(data)), long(length), 0) == -1)
        fail("FLASH programming failed: ");
}

void MSP430TargetInterface::read(uint32_t address, uint32_t length, uint8_t* data)
{
    if (length == 0)
        return;
    beginAccess();
    try {
        rawRead(address, length, data);
    } catch (...) {
        resumeAfterAccess();
        throw;
    }
    resumeAfterAccess();
}

void MSP430TargetInterface::write(uint32_t address, uint32_t length, const uint8_t* data)
{
    if (length == 0)
        return;
    beginAccess();
    try {
        if (!isFlashAddress(address) && !isFlashAddress(address + length - 1)) {
            programMemory(address, length, data);
        } else {
            // Flash takes whole aligned words: the odd ends keep the neighbouring bytes.
            if (address & 1) {
                uint8_t word[2];
                rawRead(address - 1, 1, word);
                word[1] = data[0];
                programMemory(address - 1, 2, word);
                ++address;
                ++data;
                --length;
            }
            const uint32_t middle = length & ~1u;
            if (middle >= 2)
                programMemory(address, middle, data);
            if (length & 1) {
                uint8_t word[2];
                word[0] = data[middle];
                rawRead(address + middle + 1, 1, word + 1);
                programMemory(address + middle, 2, word);
            }
        }
    } catch (...) {
        resumeAfterAccess();
        throw;
    }
    resumeAfterAccess();
}

bool MSP430TargetInterface::eraseFlashSegment(int address, int length)
{
    if (!isFlashAddress(unsigned(address)))
        return false;
    widenToWords(address, length);
    if (dll().Erase(kMsp430EraseSegment, address, length) == -1)
        fail("FLASH erase failed: ");
    return true;
}

void MSP430TargetInterface::eraseAll()
{
    if (dll().Erase(kMsp430EraseAll, infoFlashStart(), 256) == -1)
        fail("FLASH erase failed: ");
}
