// The identification record of TI's debug library, as the target over the library takes it. The
// first 80 bytes are the record the stand-in library hands out at MSP430_Identify; the target
// must connect exactly when the record describes a part, and then answer the record's geometry.
// The rest of the input drives what depends on that geometry, six bytes a step (kind, a 20-bit
// address, a 16-bit length): breakpoints, erasing the segments of a download, reads and writes,
// the RAM watch and the trace. Every failure must be an HException or a refused breakpoint; the
// stand-in part stays an MSP430F149 whatever the record says.
#include <dlfcn.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "core/base/hexception.h"
#include "core/qt/fileutil.h"
#include "core/qt/macroexpander.h"
#include "fuzz/fuzz_quiet.h"
#include "targets/devicetableaccess.h"
#include "targets/tidll/msp430targetinterface.h"

namespace {

constexpr size_t kStep = 6;
constexpr size_t kMaxSteps = 40;

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_tidll_record: %s\n", what);
        std::abort();
    }
}

struct StandInLibrary {
    StandInLibrary()
    {
        silenceQtMessages();
        static int argc = 1;
        static char name[] = "fuzz_tidll_record";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
        // The fuzzer runs from out/fuzz/fuzz; the device table and the library lie in out/fuzz/lib.
        const std::string root = std::filesystem::path(applicationDirPath().toStdString()).parent_path().string();
        macroExpander.setMacro(QStringLiteral("VarnelDir"), QString::fromStdString(root));
        acquireDeviceTable();  // loaded once for the whole run
        path = QString::fromStdString(root + "/lib/libmsp430standin.so");
        void* handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        check(handle != nullptr, "the stand-in library does not load");
        setRecord = reinterpret_cast<void (*)(const unsigned char*)>(dlsym(handle, "StandIn_SetRecord"));
        clearLog = reinterpret_cast<void (*)()>(dlsym(handle, "StandIn_ClearLog"));
        check(setRecord && clearLog, "the stand-in library lacks its controls");
    }
    std::unique_ptr<QCoreApplication> app;
    QString path;
    void (*setRecord)(const unsigned char*) = nullptr;
    void (*clearLog)() = nullptr;  // the call log would grow over the whole run
};

template <typename Step>
void tolerate(Step step)
{
    try {
        step();
    } catch (const HException&) {
    } catch (const TargetBreakpointFailure&) {
    }
}

void checkGeometry(MSP430TargetInterface& t, const Msp430DeviceRecord& r)
{
    check(t.mainFlashStart() == r.mainFlashStart && t.mainFlashEnd() == r.mainFlashEnd, "main flash");
    check(t.infoFlashStart() == r.infoFlashStart && t.infoFlashEnd() == r.infoFlashEnd, "information flash");
    check(t.ramStart() == (r.ram2Start ? r.ram2Start : r.ramStart), "RAM start");
    check(t.ramEnd() == (r.ram2End ? r.ram2End : r.ramEnd), "RAM end");
    check(t.triggerCount() == r.triggerCount && t.emulationLevel() == r.emulationLevel, "EEM");
    check(t.isExtendedCpu() == (r.mainFlashEnd > 0x10000), "core width");
    check(t.connectedDeviceId() == QString::fromLatin1(r.name), "device name");
    check(t.isInRange(r.mainFlashEnd, 1) && t.isInRange(0, 1), "the range ends before the flash does");
    check(r.mainFlashEnd == 0xFFFFF || !t.isInRange(r.mainFlashEnd + 1, 1), "the range goes past the flash");
    check(t.breakpointCount() == 0, "a new connection has breakpoints");
}

void step(MSP430TargetInterface& t, const uint8_t* s, TargetBreakpoint* breakpoints, int& placed)
{
    const int kind = s[0] % 6;
    const uint32_t address = (uint32_t(s[1]) | uint32_t(s[2]) << 8 | uint32_t(s[3] & 0x0F) << 16);
    const uint32_t length = uint32_t(s[4]) | uint32_t(s[5]) << 8;
    switch (kind) {
    case 0: {
        if (placed == 16)
            return;
        TargetBreakpoint& bp = breakpoints[placed];
        bp.address = address;
        bp.length = length % 9;
        bp.accessKind = (s[0] >> 3) % 3;
        bp.inverse = (s[0] >> 5) & 1;
        bp.dataCompare = (s[0] >> 6) & 1;
        bp.isRegister = (s[0] >> 7) & 1;
        bp.value = length >> 4;
        bp.count = (s[3] >> 4) % 3;
        bp.action = (s[3] >> 6) & 3;
        const int before = t.breakpointCount();
        bool ok = false;
        tolerate([&] { ok = t.setBreakpoint(&bp); });
        if (ok)
            ++placed;
        else
            check(t.breakpointCount() == before, "a refused breakpoint took triggers");
        check(t.breakpointCount() <= t.triggerCount() + 1, "more breakpoints than triggers");
        return;
    }
    case 1:
        tolerate([&] {
            t.beginErase();
            t.erase(address, length, nullptr, nullptr);
            t.erase(address + length, length / 2, nullptr, nullptr);
            t.endErase();
        });
        return;
    case 2: {
        uint8_t bytes[64];
        const uint32_t n = std::min<uint32_t>(length, sizeof bytes);
        if (t.isInRange(address, n))
            tolerate([&] { t.read(address, n, bytes); });
        return;
    }
    case 3: {
        uint8_t bytes[64];
        std::memset(bytes, s[5], sizeof bytes);
        const uint32_t n = std::min<uint32_t>(length, sizeof bytes);
        if (t.isInRange(address, n))
            tolerate([&] { t.write(address, n, bytes); });
        return;
    }
    case 4: tolerate([&] { t.setStopOnError(t.errorKindName(0), (length & 1) != 0); }); return;
    default: {
        tolerate([&] {
            t.setTraceMode(1 << (length % 4));
            t.setTraceEnabled(true);
            t.rewindTrace();
            uint32_t a, v, c;
            for (int i = 0; i < 9 && t.nextTraceEntry(&a, &v, &c); ++i) {
            }
        });
        return;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static StandInLibrary library;
    if (size < kMsp430DeviceRecordSize)
        return 0;
    Msp430DeviceRecord parsed;
    const bool describesAPart = parseMsp430DeviceRecord(data, kMsp430DeviceRecordSize, &parsed);
    library.clearLog();
    library.setRecord(data);
    TargetBreakpoint breakpoints[16];  // outlive the target that points at them
    MSP430TargetInterface target;
    target.setTargetDllPath(library.path);
    try {
        target.connectTarget();
    } catch (const HException& e) {
        check(!describesAPart, "a record of a part was refused");
        check(e.message == "Can't identify target device: the identification record describes no MSP430 part",
              "a refused record gave another message");
        check(!target.isConnected(), "a refused record left the target connected");
        return 0;
    }
    check(describesAPart, "a record of no part was taken");
    checkGeometry(target, parsed);
    int placed = 0;
    const size_t steps = std::min((size - kMsp430DeviceRecordSize) / kStep, kMaxSteps);
    for (size_t i = 0; i < steps; ++i)
        step(target, data + kMsp430DeviceRecordSize + i * kStep, breakpoints, placed);
    tolerate([&] { target.disconnectTarget(); });
    check(!target.isConnected(), "the target stayed connected");
    return 0;
}
