// Random instruction words run in the simulator, MSP430 or MSP430X, with a bound on the steps. The
// first byte picks the core and the register values come next; the rest is code at 0x3100 (and the
// same words again above 64 KB). Nothing may crash or reach outside the 1 MB image (the sanitizers
// watch that), and no byte outside the device's valid ranges may change unless the simulator
// raised "Address outside memory range on write".
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/base/hexception.h"
#include "core/qt/fileutil.h"
#include "core/qt/macroexpander.h"
#include "targets/sim/msp430monitor.h"
#include "targets/targetservices.h"

namespace {

constexpr int kMaxSteps = 2000;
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

// A checksum of every image byte that lies outside the valid ranges (the gaps between them).
uint64_t outsideSum(MSP430Monitor& sim)
{
    static std::vector<uint8_t> gap;
    const MemoryRangeSet* ranges = sim.memory()->memoryRanges();
    uint64_t sum = 0;
    uint32_t from = 0;
    for (int i = 0; i <= ranges->count(); ++i) {
        const uint32_t to = i < ranges->count() ? ranges->at(i).low : 0x100000;
        if (to > from) {
            gap.resize(to - from);
            sim.memory()->readBytes(from, to - from, gap.data());
            for (uint8_t b : gap)
                sum = sum * 131 + b;
        }
        if (i < ranges->count())
            from = std::max(from, ranges->at(i).high + 1);
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Machines machines;
    if (size < 2 + 32)
        return 0;
    MSP430Monitor& sim = *machines.sims[data[0] & 1];
    const bool checkOutside = (data[0] & 2) != 0;  // the full scan is slow: only some inputs
    // A fresh machine for every input, so that a finding replays alone.
    machines.services.device = (data[0] & 1) ? QStringLiteral("MSP430FG4619") : QStringLiteral("MSP430F149");
    sim.disconnectTarget();
    sim.connectTarget();
    TargetMemoryInterface& memory = *sim.memory();
    const size_t codeBytes = std::min<size_t>(size - 34, 0x800) & ~size_t(1);
    memory.writeBytes(kCode, uint32_t(codeBytes), data + 34);
    if (sim.isExtendedCpu())
        memory.writeBytes(0x13100, uint32_t(codeBytes), data + 34);
    uint32_t* R = sim.registerSet()->values;
    const uint32_t mask = sim.isExtendedCpu() ? 0xFFFFF : 0xFFFF;
    for (int n = 1; n < 16; ++n)
        R[n] = (uint32_t(data[2 + 2 * n]) | uint32_t(data[3 + 2 * n]) << 8 | uint32_t(data[1] & 0xF) << 16) & mask;
    R[0] = kCode;
    R[2] &= 0x0107;  // flags only: a CPU off would stop nothing here, but keep runs busy
    const uint64_t before = checkOutside ? outsideSum(sim) : 0;
    bool wroteOutside = false;
    try {
        for (int i = 0; i < kMaxSteps; ++i) {
            sim.step();
            wroteOutside |= (sim.raisedErrors() >> SimulatedHMonitor::kWriteOutsideMemory) & 1;
            check(R[0] <= mask && R[1] <= mask, "a register holds more bits than the core has");
        }
    } catch (const HException&) {
        // Peripheral scripts are absent; nothing else throws while stepping.
        check(false, "a step threw");
    }
    if (checkOutside && !wroteOutside)
        check(outsideSum(sim) == before, "memory outside the device changed without an error");
    return 0;
}
