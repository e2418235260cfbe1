// Random instruction words run in the simulator, MSP430 or MSP430X, with a bound on the steps. The
// first byte picks the core and whether the run loop runs the code (breakpoints bound it) or steps
// do; the register values come next; the rest is code at 0x3100 (and the same words again above
// 64 KB). Nothing may crash or reach outside the 1 MB image (the sanitizers watch that), and no byte
// outside the device's valid ranges may change unless the simulator raised "Address outside memory
// range on write". The steps grow with the code: what a few words reach they reach in a few hundred
// steps; a program that stands still (JMP $) or has run off its code ends the run.
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/base/hexception.h"
#include "core/qt/fileutil.h"
#include "core/qt/macroexpander.h"
#include "targets/sim/msp430monitor.h"
#include "targets/target_limits.h"
#include "targets/targetservices.h"

namespace {

constexpr int kMaxSteps = 2000;
constexpr int kStepsPerWord = 8;
constexpr int kStepsAtLeast = 64;
// Beyond the input's code lies the image's fill: a few steps there show where the code ran off to.
constexpr int kStepsOutsideCode = 16;
constexpr uint32_t kCode = 0x3100;

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_simulator: %s\n", what);
        std::abort();
    }
}

class Device : public TargetServices {
public:
    QString device;
    QString activeProjectProperty(const QString&) const override { return {}; }
    QString targetScriptFile() const override { return {}; }
    bool hasDeviceGroup() const override { return true; }
    QString selectedDevice() const override { return device; }
    QString deviceProperty(const QString& d, const QString&, const QString&) const override { return d; }
    bool runScript(const QString&) override { return false; }
};

struct Machines {
    Machines()
    {
        static int argc = 1;
        static char name[] = "fuzz_simulator";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
        // The fuzzer runs from out/fuzz/fuzz; the device table lies in out/fuzz/lib.
        macroExpander.setMacro(
            QStringLiteral("VarnelDir"),
            QString::fromStdString(std::filesystem::path(applicationDirPath().toStdString()).parent_path()));
        setTargetServices(&services);
        for (int i = 0; i < 2; ++i) {
            services.device = i ? QStringLiteral("MSP430FG4619") : QStringLiteral("MSP430F149");
            sims[i] = std::make_unique<MSP430Monitor>();
            sims[i]->connectTarget();
        }
    }
    std::unique_ptr<QCoreApplication> app;
    Device services;
    std::unique_ptr<MSP430Monitor> sims[2];
};

const std::vector<uint8_t>& fill()
{
    static const std::vector<uint8_t> bytes(target_limits::kAddressSpace, target_limits::kImageFill);
    return bytes;
}

// Whether every image byte outside the valid ranges (the gaps between them) still holds the fill.
bool gapsUntouched(MSP430Monitor& sim)
{
    static std::vector<uint8_t> gap;
    const MemoryRangeSet* ranges = sim.memory()->memoryRanges();
    uint32_t from = 0;
    for (int i = 0; i <= ranges->count(); ++i) {
        const uint32_t to = i < ranges->count() ? ranges->at(i).low : target_limits::kAddressSpace;
        if (to > from) {
            gap.resize(to - from);
            sim.memory()->readBytes(from, to - from, gap.data());
            if (std::memcmp(gap.data(), fill().data(), gap.size()) != 0)
                return false;
        }
        if (i < ranges->count())
            from = std::max(from, ranges->at(i).high + 1);
    }
    return true;
}

// Back to the machine as a connect leaves it, so that every input starts alike and a finding
// replays alone: the image filled anew where the run may have written it (which drops whatever was
// decoded there), the multiplier cleared, every register 0. Connecting afresh would cost more than
// the run.
void freshen(MSP430Monitor& sim, bool everywhere)
{
    TargetMemoryInterface& memory = *sim.memory();
    if (everywhere) {
        memory.write(0, uint32_t(fill().size()), fill().data());
    } else {
        const MemoryRangeSet* ranges = memory.memoryRanges();
        for (int i = 0; i < ranges->count(); ++i)
            memory.write(ranges->at(i).low, ranges->at(i).high - ranges->at(i).low + 1, fill().data());
    }
    if (HardwareMultiplier* multiplier = sim.simulatedMemory()->multiplier())
        *multiplier = HardwareMultiplier();
    MSP430Registers& registers = *sim.registerSet();
    std::fill(registers.values, registers.values + 16, 0u);
    registers.dirtyMask = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Machines machines;
    if (size < 2 + 32)
        return 0;
    MSP430Monitor& sim = *machines.sims[data[0] & 1];
    // Its own core: the device table answers for the device selected last, the other machine's.
    const bool extended = sim.registerSet()->extended;
    TargetMemoryInterface& memory = *sim.memory();
    const size_t codeBytes = std::min<size_t>(size - 34, 0x800) & ~size_t(1);
    memory.writeBytes(kCode, uint32_t(codeBytes), data + 34);
    if (extended)
        memory.writeBytes(0x13100, uint32_t(codeBytes), data + 34);
    uint32_t* R = sim.registerSet()->values;
    const uint32_t mask = extended ? 0xFFFFF : 0xFFFF;
    for (int n = 1; n < 16; ++n)
        R[n] = (uint32_t(data[2 + 2 * n]) | uint32_t(data[3 + 2 * n]) << 8 | uint32_t(data[1] & 0xF) << 16) & mask;
    R[0] = kCode;
    R[2] &= 0x0107;  // flags only: a CPU off would stop nothing here, but keep runs busy
    bool wroteOutside = false;
    const int steps = std::min(kMaxSteps, kStepsAtLeast + kStepsPerWord * int(codeBytes / 2));
    try {
        if (data[0] & 4) {
            // Every instruction counts towards the bound, and those outside the code towards theirs.
            TargetBreakpoint bound, outside;
            bound.inverse = outside.inverse = 1;
            bound.count = uint32_t(steps);
            outside.address = kCode;
            outside.length = uint32_t(codeBytes);
            outside.count = kStepsOutsideCode;
            sim.setBreakpoint(&bound);
            sim.setBreakpoint(&outside);
            sim.go();
            sim.clearBreakpoint(&bound);
            sim.clearBreakpoint(&outside);
            wroteOutside = (sim.raisedErrors() >> SimulatedHMonitor::kWriteOutsideMemory) & 1;
            check(R[0] <= mask && R[1] <= mask, "a register holds more bits than the core has");
        } else {
            auto inCode = [&](uint32_t pc) {
                return (pc - kCode < codeBytes) || (extended && pc - kCode - 0x10000 < codeBytes);
            };
            int outside = 0;
            for (int i = 0; i < steps && outside <= kStepsOutsideCode; ++i) {
                uint32_t was[16];
                std::copy(R, R + 16, was);
                sim.step();
                wroteOutside |= (sim.raisedErrors() >> SimulatedHMonitor::kWriteOutsideMemory) & 1;
                check(R[0] <= mask && R[1] <= mask, "a register holds more bits than the core has");
                if (std::equal(R, R + 16, was))
                    break;  // it stands still: every step after would be this one
                outside += !inCode(R[0]);
            }
        }
    } catch (const HException&) {
        // Peripheral scripts are absent; nothing else throws while stepping.
        check(false, "a step threw");
    }
    const bool untouched = gapsUntouched(sim);
    check(untouched || wroteOutside, "memory outside the device changed without an error");
    freshen(sim, !untouched);
    return 0;
}
