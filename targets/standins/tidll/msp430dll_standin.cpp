// TI's debug library as a stand-in: the entry points the TI-library target binds, over a stand-in
// part on the simulator's core. Flash only clears bits until erased and takes whole aligned
// words; breakpoints are EEM triggers; a running CPU advances a slice each time its state is
// asked. The tests reach a call log and fault injection through the StandIn_ functions.
#include <QString>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/base/hexception.h"
#include "targets/standins/standininstallation.h"
#include "targets/standins/standinmachine.h"
#include "targets/tidll/msp430dll.h"

#define KV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Instructions a running CPU executes per state query.
constexpr int kSlice = 20000;

enum Error : long {
    kNoError = 0,
    kNotInitialized = 1,
    kNoDevice = 2,
    kUnalignedFlash = 3,
    kBadArgument = 4,
    kInjected = 5,
};

const char* const kErrorTexts[] = {
    "No error",         "Interface not initialized", "No device with that index", "Flash takes whole aligned words",
    "Invalid argument", "Injected failure",
};

const char* const kDevices[] = {"MSP430F149", "MSP430FG4619", "MSP430F44x"};

struct StandIn {
    std::unique_ptr<StandInMachine> machine;
    // The part of the last session, made afresh for the next one of the same device (a new part
    // costs more than most sessions).
    std::unique_ptr<StandInMachine> spare;
    std::string spareDevice;
    std::string device = "MSP430F149";
    long version = 300;
    long error = kNoError;
    std::string log;
    std::string failEntry;
    int failSkip = 0;  // calls of failEntry that pass before the one that fails
    long failError = kInjected;
    std::vector<uint8_t> recordOverride;
    int mode = 0;  // 0 stopped, else the MSP430_Run mode
    bool skipFirst = false;
    bool hit = false, stepDone = false;
    long vcc = 0;
};

StandIn& s()
{
    static StandIn standIn;
    return standIn;
}

void record(const std::string& call)
{
    s().log += call;
    s().log += '\n';
}

// Logs the call; false (with the error set) when it is to fail.
bool enter(const char* name, const std::string& args = std::string())
{
    record(std::string(name) + (args.empty() ? "" : "(" + args + ")"));
    if (s().failEntry == name && s().failSkip-- == 0) {
        s().failEntry.clear();
        s().error = s().failError;
        return false;
    }
    return true;
}

long failWith(long error)
{
    s().error = error;
    return -1;
}

std::string hex(long v)
{
    char b[32];
    std::snprintf(b, sizeof b, "0x%lx", v);
    return b;
}

std::string num(long v) { return std::to_string(v); }

StandInMachine* machine() { return s().machine.get(); }

void advance()
{
    StandIn& st = s();
    if (!st.machine || st.mode == 0 || st.mode == kMsp430SingleStep)
        return;
    bool halted = false;
    st.machine->run(kSlice, st.mode == kMsp430RunToBreakpoint, st.skipFirst, &halted);
    st.skipFirst = false;
    if (halted) {
        st.mode = 0;
        st.hit = true;
    }
}

}  // namespace

KV_EXPORT long MSP430_Initialize(char* port, long* version)
{
    if (!enter("Initialize", port ? port : ""))
        return -1;
    findStandInInstallation();
    if (s().spare && s().spareDevice == s().device) {
        s().machine = std::move(s().spare);
        s().machine->restart();
    } else {
        s().spare.reset();
        try {
            s().machine = std::make_unique<StandInMachine>(s().device.c_str());
        } catch (const HException&) {
            return failWith(kNoDevice);
        }
    }
    s().spareDevice = s().device;
    s().mode = 0;
    s().hit = s().stepDone = false;
    *version = s().version;
    return 0;
}

KV_EXPORT long MSP430_Close(long vccOff)
{
    enter("Close", num(vccOff));
    if (s().machine)
        s().spare = std::move(s().machine);
    return 0;
}

KV_EXPORT long MSP430_VCC(long millivolts)
{
    if (!enter("VCC", num(millivolts)))
        return -1;
    s().vcc = millivolts;
    return 0;
}

KV_EXPORT long MSP430_Configure(long mode, long value)
{
    return enter("Configure", num(mode) + "," + num(value)) ? 0 : -1;
}

KV_EXPORT long MSP430_Device(long index, char* buffer, long size)
{
    if (!enter("Device", num(index)))
        return -1;
    if (index < 0 || index >= long(sizeof kDevices / sizeof kDevices[0]) || size <= 0)
        return failWith(kNoDevice);
    std::strncpy(buffer, kDevices[index], size_t(size));
    buffer[size - 1] = 0;
    return 0;
}

KV_EXPORT long MSP430_Identify(char* bytes, long size, long index)
{
    if (!enter("Identify", num(size) + "," + num(index)))
        return -1;
    StandInMachine* m = machine();
    if (!m)
        return failWith(kNotInitialized);
    if (size < kMsp430DeviceRecordSize)
        return failWith(kBadArgument);
    if (!s().recordOverride.empty()) {
        std::memcpy(bytes, s().recordOverride.data(), kMsp430DeviceRecordSize);
        return 0;
    }
    Msp430DeviceRecord r = {};
    r.deviceId = 0x4000 + uint16_t(m->triggerCount);
    std::strncpy(r.name, s().device.c_str(), sizeof r.name - 1);
    r.mainFlashStart = uint16_t(m->mainStart);
    r.mainFlashEnd = m->mainEnd;
    r.infoFlashStart = uint16_t(m->infoStart);
    r.infoFlashEnd = uint16_t(m->infoEnd);
    r.ramStart = uint16_t(m->ramStart);
    r.ramEnd = uint16_t(m->ramEnd);
    r.triggerCount = uint16_t(m->triggerCount);
    r.emulationLevel = uint16_t(m->emulationLevel);
    r.clockControlLevel = 2;
    writeMsp430DeviceRecord(r, reinterpret_cast<uint8_t*>(bytes));
    return 0;
}

KV_EXPORT long MSP430_EEM_Open() { return enter("EEM_Open") ? 0 : -1; }
KV_EXPORT long MSP430_EEM_Close() { return enter("EEM_Close") ? 0 : -1; }

KV_EXPORT long MSP430_Reset(long method, long execute, long releaseJtag)
{
    if (!enter("Reset", num(method) + "," + num(execute) + "," + num(releaseJtag)))
        return -1;
    StandInMachine* m = machine();
    if (!m)
        return failWith(kNotInitialized);
    m->reset();
    s().hit = s().stepDone = false;
    s().mode = execute ? kMsp430FreeRun : 0;
    s().skipFirst = true;
    return 0;
}

KV_EXPORT long MSP430_Erase(long kind, long address, long length)
{
    if (!enter("Erase", num(kind) + "," + hex(address) + "," + num(length)))
        return -1;
    StandInMachine* m = machine();
    if (!m)
        return failWith(kNotInitialized);
    if (kind == kMsp430EraseAll) {
        m->eraseMain(true);
        return 0;
    }
    if ((address & 1) || (length & 1) || length <= 0)
        return failWith(kUnalignedFlash);
    for (long a = address; a < address + length; a = long(m->segmentStart(uint32_t(a)) + m->segmentSize(uint32_t(a))))
        if (m->isFlash(uint32_t(a)))
            m->eraseSegment(uint32_t(a));
    return 0;
}

KV_EXPORT long MSP430_Memory(long address, char* buffer, long count, long read)
{
    if (!enter("Memory", hex(address) + "," + num(count) + "," + (read ? "r" : "w")))
        return -1;
    StandInMachine* m = machine();
    if (!m)
        return failWith(kNotInitialized);
    if (count < 0 || address < 0 || address + count > 0x100000)
        return failWith(kBadArgument);
    uint8_t* data = reinterpret_cast<uint8_t*>(buffer);
    if (read) {
        m->readRaw(uint32_t(address), uint32_t(count), data);
        return 0;
    }
    const bool flash = m->isFlash(uint32_t(address)) || (count && m->isFlash(uint32_t(address + count - 1)));
    if (flash && ((address & 1) || (count & 1)))
        return failWith(kUnalignedFlash);
    m->program(uint32_t(address), uint32_t(count), data);
    return 0;
}

KV_EXPORT long MSP430_Secure() { return enter("Secure") ? 0 : -1; }
KV_EXPORT long MSP430_ReadOutFile(long, long, char*, long) { return enter("ReadOutFile") ? 0 : -1; }
KV_EXPORT long MSP430_ProgramFile(char*, long, long) { return enter("ProgramFile") ? 0 : -1; }
KV_EXPORT long MSP430_VerifyFile(char*) { return enter("VerifyFile") ? 0 : -1; }
KV_EXPORT long MSP430_VerifyMem(long, long, char*) { return enter("VerifyMem") ? 0 : -1; }
#ifndef KV_STANDIN_WITHOUT_ERASE_CHECK
KV_EXPORT long MSP430_EraseCheck(long, long) { return enter("EraseCheck") ? 0 : -1; }
#endif

KV_EXPORT long MSP430_Error_Number() { return s().error; }

KV_EXPORT const char* MSP430_Error_String(long number)
{
    if (number < 0 || number >= long(sizeof kErrorTexts / sizeof kErrorTexts[0]))
        return "Unknown error";
    return kErrorTexts[number];
}

KV_EXPORT long MSP430_Registers(long* registers, long mask, long read)
{
    if (!enter("Registers", hex(mask) + "," + (read ? "r" : "w")))
        return -1;
    StandInMachine* m = machine();
    if (!m)
        return failWith(kNotInitialized);
    uint32_t* R = m->R();
    for (int r = 0; r < kMsp430RegisterCount; ++r) {
        if (!(mask & (1L << r)) || r == 3)
            continue;
        if (read)
            registers[r] = long(R[r]);
        else
            R[r] = uint32_t(registers[r]) & (m->extended ? 0xFFFFF : 0xFFFF);
    }
    return 0;
}

KV_EXPORT long MSP430_Breakpoint(long index, long address)
{
    if (!enter("Breakpoint", num(index) + "," + hex(address)))
        return -1;
    StandInMachine* m = machine();
    if (!m)
        return failWith(kNotInitialized);
    if (index < 0 || index >= m->triggerCount)
        return failWith(kBadArgument);
    StandInEem& e = m->eem;
    using namespace msp430_jtag;
    const int n = int(index);
    uint16_t& breaks = e.reg[kEemBreakReaction];
    if (address == 0) {
        for (int offset : {kEemTriggerValue, kEemTriggerControl, kEemTriggerMask, kEemTriggerCombination})
            e.reg[eemTrigger(n, offset)] = 0;
        breaks = uint16_t(breaks & ~eemTriggerBit(n));
        return 0;
    }
    e.reg[eemTrigger(n, kEemTriggerValue)] = uint16_t(address);
    e.reg[eemTrigger(n, kEemTriggerControl)] = kEemOnFetch | kEemEqual;
    e.reg[eemTrigger(n, kEemTriggerMask)] = 0;
    e.reg[eemTrigger(n, kEemTriggerCombination)] = uint16_t(eemTriggerBit(n));
    breaks = uint16_t(breaks | eemTriggerBit(n));
    return 0;
}

KV_EXPORT long MSP430_Run(long mode, long releaseJtag)
{
    if (!enter("Run", num(mode) + "," + num(releaseJtag)))
        return -1;
    StandInMachine* m = machine();
    if (!m)
        return failWith(kNotInitialized);
    StandIn& st = s();
    st.hit = st.stepDone = false;
    if (mode == kMsp430SingleStep) {
        m->step(false);
        st.mode = 0;
        st.stepDone = true;
        return 0;
    }
    if (mode != kMsp430FreeRun && mode != kMsp430RunToBreakpoint)
        return failWith(kBadArgument);
    st.mode = int(mode);
    st.skipFirst = true;
    return 0;
}

KV_EXPORT long MSP430_State(long* state, long stop, long* cycles)
{
    if (!enter("State", num(stop)))
        return -1;
    StandInMachine* m = machine();
    if (!m)
        return failWith(kNotInitialized);
    StandIn& st = s();
    advance();
    if (stop && st.mode != 0) {
        st.mode = 0;
        st.hit = st.stepDone = false;
    }
    *cycles = long(m->instructions);
    *state = st.mode != 0  ? kMsp430Running
             : st.hit      ? kMsp430BreakpointHit
             : st.stepDone ? kMsp430SingleStepDone
                           : kMsp430Stopped;
    return 0;
}

KV_EXPORT long MSP430_EEM_Read_Register(long address)
{
    enter("EEM_Read_Register", hex(address));
    return machine() ? long(machine()->eem.read(int(address))) : 0;
}

KV_EXPORT long MSP430_EEM_Read_Register_Test(long address, long* value)
{
    if (!enter("EEM_Read_Register_Test", hex(address)) || !machine())
        return -1;
    *value = long(machine()->eem.read(int(address)));
    return 0;
}

KV_EXPORT long MSP430_EEM_Write_Register(long address, long value)
{
    enter("EEM_Write_Register", hex(address) + "," + hex(value));
    if (machine())
        machine()->eem.write(int(address), uint16_t(value));
    return 0;
}

#ifndef KV_STANDIN_WITHOUT_MODULE_NAMES
KV_EXPORT long MSP430_CcGetModuleNames(long deviceId, const char* const** names)
{
    if (!enter("CcGetModuleNames", hex(deviceId)))
        return -1;
    static const char* const kNames[32] = {
        "Watchdog Timer",
        "TimerA",
        "TimerB",
        "",
        "Basic Timer",
        "LCD Frequency",
        "",
        "",
        "USART0",
        "USART1",
        "Flash Control",
        "ADC12",
        "ACLK (Pin)",
        "SMCLK (Pin)",
        "MCLK (Pin)",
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
        "Comparator",
    };
    *names = kNames;
    return 0;
}
#endif

// ---- the tests' controls

KV_EXPORT const char* StandIn_CallLog() { return s().log.c_str(); }
KV_EXPORT void StandIn_ClearLog() { s().log.clear(); }
// The call of the entry after `skip` calls that pass fails with the error.
KV_EXPORT void StandIn_FailLater(const char* entry, int skip, long error)
{
    s().failEntry = entry ? entry : "";
    s().failSkip = skip;
    s().failError = error;
}
KV_EXPORT void StandIn_FailNext(const char* entry, long error) { StandIn_FailLater(entry, 0, error); }
KV_EXPORT void StandIn_SetDevice(const char* name) { s().device = name; }
KV_EXPORT void StandIn_SetVersion(long version) { s().version = version; }
// An identification record the library hands out as it is (null restores its own).
KV_EXPORT void StandIn_SetRecord(const unsigned char* bytes)
{
    if (bytes)
        s().recordOverride.assign(bytes, bytes + kMsp430DeviceRecordSize);
    else
        s().recordOverride.clear();
}
// The part's memory as it is, past the library's own rules.
KV_EXPORT long StandIn_ReadMemory(long address, long count, unsigned char* out)
{
    if (!machine())
        return -1;
    machine()->readRaw(uint32_t(address), uint32_t(count), out);
    return 0;
}
KV_EXPORT long StandIn_WriteMemory(long address, long count, const unsigned char* data)
{
    if (!machine())
        return -1;
    machine()->writeRaw(uint32_t(address), uint32_t(count), data);
    return 0;
}
