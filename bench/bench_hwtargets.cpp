// A 60 KB image (0x1000-0xFFFF: the information and the main flash of an MSP430F149) downloaded
// with segment erase through the three hardware paths the suite carries stand-ins for: the target
// over TI's debug library (the stand-in library), the Lintrel adapter of device type 1 (a loopback
// on a stand-in part) and the own driver over the part's JTAG pins. For each: the time of the
// erase and of the programming; for type 1 the packets of each phase against 1.1 times data/64;
// for the pins the pin operations per programmed word, measured in the driver's flash writes and
// in the whole programming phase, beside what the generic block-write algorithm needs.
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/hexception.h"
#include "bench_scratch.h"
#include "core/qt/fileutil.h"
#include "core/qt/macroexpander.h"
#include "objformat/loadfile/loadfile.h"
#include "targets/lintrel/lintreltarget.h"
#include "targets/standins/standinhardware.h"
#include "targets/standins/standintargets.h"
#include "targets/tidll/msp430targetinterface.h"

namespace {

constexpr uint32_t kStart = 0x1000;
constexpr uint32_t kBytes = 0x10000 - kStart;  // 61440
constexpr uint32_t kWords = kBytes / 2;

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// What one download cost: the erase until programming begins, the programming after it.
struct Phases {
    double eraseSeconds = 0, programSeconds = 0;
    uint64_t eraseCount = 0, programCount = 0;
};

// Downloads the image, splitting the figures where the target starts programming. counter reads
// whatever is counted (packets, pin operations); none counts nothing.
Phases download(TargetInterface& target, LoadFileInterface& file, const std::function<uint64_t()>& counter)
{
    auto count = [&] { return counter ? counter() : 0; };
    Phases p;
    const Clock::time_point start = Clock::now();
    Clock::time_point programming = start;
    const uint64_t first = count();
    uint64_t atProgramming = first;
    QObject watcher;
    QObject::connect(&target, &TargetInterface::progress, &watcher, [&](int, int, const char* task, const char*) {
        if (task && std::strcmp(task, "Programming") == 0) {
            programming = Clock::now();
            atProgramming = count();
        }
    });
    target.download(&file, "image.bin", true);
    p.eraseSeconds = std::chrono::duration<double>(programming - start).count();
    p.programSeconds = since(programming);
    p.eraseCount = atProgramming - first;
    p.programCount = count() - atProgramming;
    return p;
}

// ---- what the generic algorithms cost in pin operations, step by step

// One shift through the TAP: the walk to the shift state (two selects for the IR, one for a DR),
// one TDI write and one clock per bit, TMS raised at the last bit, the walk back with TDI set to
// the saved TCLK level, and the saved level read once; a capture reads TDO after every bit.
constexpr int shiftOps(bool ir, int bits, bool capture)
{
    return 1 + 2 * (ir ? 2 : 1) + 1 + 2 + 2 + 1 + bits * 3 + 1 + 1 + 2 + 1 + 2 + (capture ? bits : 0);
}
constexpr int kIR = shiftOps(true, 8, false);      // 42
constexpr int kDR16 = shiftOps(false, 16, false);  // 64
constexpr int kDR16c = shiftOps(false, 16, true);  // 80
constexpr int kDR8 = shiftOps(false, 8, false);    // 40
constexpr int kW = 2 * kIR + 2 * kDR16;            // an address and a data word: 212
constexpr int kTclk = 1;                           // a TCLK level
constexpr int pulses(int n) { return 2 * n; }
constexpr int kInstructionFetch = kIR + kDR16c;  // reached at the first capture
constexpr int kHalt = kInstructionFetch + kIR + kDR16 + kIR + kTclk + kDR16 + 2 * kTclk + kIR + kDR16 + kTclk;
constexpr int kRelease = kTclk + kIR + kDR8 + kTclk;
constexpr int execute(int words)
{
    return kInstructionFetch + kIR + kDR8 + words * (kIR + kTclk + kDR16 + 2 * kTclk) + kTclk + kIR + kDR8 + kTclk;
}
constexpr int kBeginBlocks = kHalt + execute(2) + kTclk + kIR + kDR8 + kW + 2 * kTclk + kW + kTclk;
constexpr int kEndBlocks = kTclk + kIR + kDR16 + kW + kTclk + kRelease;
constexpr int kBlock = (kTclk + kIR + kDR8 + kW + 2 * kTclk + kW + 2 * kTclk + kIR + kDR8 + pulses(30) + kDR8) +
                       31 * (kIR + kDR8 + kIR + kDR16 + 2 * kTclk + kIR + kDR8 + pulses(21) + kDR8) +
                       (kW + 2 * kTclk + kIR + kDR8 + pulses(6));
constexpr int kWordWriteFixed =
    kHalt + kTclk + kIR + kDR16 + 3 * (kW + 2 * kTclk) + kIR + kDR16 + kIR + kDR16 + kW + kTclk + kRelease;
uint64_t wordWrites(uint32_t address, uint32_t n)
{
    uint64_t ops = kWordWriteFixed + (n ? kIR : 0);
    for (uint32_t i = 0; i < n; ++i, address += 2)
        ops +=
            kDR16 + ((address & 0xFF) ? kIR + kDR8 : kIR + kDR16) + kIR + kDR16 + 2 * kTclk + kIR + kDR16 + pulses(35);
    return ops;
}
// The block-mode write of n words at an even address: a word-written head up to a 64-byte
// boundary, whole blocks, and the rest word by word.
uint64_t flashWrite(uint32_t address, uint32_t n)
{
    const uint32_t head = (64 - (address & 0x3F)) / 2;
    uint64_t ops = 0;
    if (n > head && n - head > 32) {
        if (address & 0x3F) {
            ops += wordWrites(address, head);
            address += 2 * head;
            n -= head;
        }
        if (n > 32) {
            const uint32_t blocks = n / 32;
            ops += kBeginBlocks + uint64_t(blocks) * kBlock + kEndBlocks;
            address += 64 * blocks;
            n -= 32 * blocks;
        }
    }
    return n ? ops + wordWrites(address, n) : ops;
}

// The pin operations the driver's flash writes took, and what the algorithm gives for the same calls.
struct FlashCalls {
    static FlashCalls* current;
    uint64_t measured = 0, algorithm = 0, words = 0;
    int (*generic)(Msp430dOps*, uint16_t, uint16_t, const uint8_t*, int) = nullptr;
    JtagPinModel* pins = nullptr;
    static int count(Msp430dOps* o, uint16_t a, uint16_t n, const uint8_t* b, int block)
    {
        FlashCalls& c = *current;
        const uint64_t before = c.pins->operations;
        const int ok = c.generic(o, a, n, b, block);
        c.measured += c.pins->operations - before;
        c.algorithm += flashWrite(a, n / 2u);
        c.words += n / 2u;
        return ok;
    }
};
FlashCalls* FlashCalls::current = nullptr;

void line(const char* path, const Phases& p)
{
    std::printf("hwtargets: %-34s erase %.3f s, programming %.3f s (%.0f KB/s)\n", path, p.eraseSeconds,
                p.programSeconds, kBytes / 1024.0 / p.programSeconds);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The bench runs from out/<build>/bench; the device table and the stand-in library lie in
    // out/<build>/lib.
    const std::string root = std::filesystem::path(applicationDirPath().toStdString()).parent_path().string();
    macroExpander.setMacro(QStringLiteral("VarnelDir"), QString::fromStdString(root));
    PrivateDirectory& scratch = benchScratch("bench_hwtargets");
    const std::string imagePath = scratch("image.bin");
    int status = 0;
    try {
        writeBenchImage(imagePath, kBytes);
        BinaryLoadFile file(imagePath);
        file.setLoadAddress(kStart);

        {
            MSP430TargetInterface ti;
            ti.setTargetDllPath(QString::fromStdString(root + "/lib/libmsp430standin.so"));
            ti.connectTarget();
            line("TI library (stand-in):", download(ti, file, nullptr));
            ti.disconnectTarget();
        }
        {
            StandInBoard board;
            LoopbackBackend usb;
            LoopbackAdapter& adapter = usb.add(1, QStringLiteral("BENCH"), board);
            MSP430USBLintrelTargetInterface lintrel;
            lintrel.pause = [](int) {};
            lintrel.setUsbBackend(&usb);
            lintrel.connectTarget();
            const Phases p = download(lintrel, file, [&] { return adapter.packets; });
            line("USB type 1 (loopback):", p);
            const double data = kBytes / 64.0;
            std::printf(
                "hwtargets: USB type 1 packets: programming %llu for %.0f data packets (%.3f x data/64, "
                "target at most 1.1 x data/64 + a constant); segment erase %llu more (%.1f a segment)\n",
                static_cast<unsigned long long>(p.programCount), data, p.programCount / data,
                static_cast<unsigned long long>(p.eraseCount), p.eraseCount / 122.0);
            lintrel.disconnectTarget();
        }
        {
            StandInBoard board;
            PinModelTarget pinned(board.pins);
            pinned.pause = [](int) {};
            pinned.connectTarget();
            FlashCalls calls;
            calls.pins = &board.pins;
            calls.generic = pinned.driver()->writeFlashBytes;
            FlashCalls::current = &calls;
            pinned.driver()->writeFlashBytes = FlashCalls::count;
            const Phases p = download(pinned, file, [&] { return board.pins.operations; });
            line("JTAG pins (own driver, block write):", p);
            std::printf(
                "hwtargets: pin operations per programmed word: %.1f in the driver's flash writes, "
                "%.1f over the whole programming phase; the block-write algorithm needs %.1f "
                "(%d a 32-word block, %d to begin and %d to end block mode)\n",
                double(calls.measured) / double(calls.words), double(p.programCount) / kWords,
                double(calls.algorithm) / double(calls.words), kBlock, kBeginBlocks, kEndBlocks);
            pinned.disconnectTarget();
        }
    } catch (const HException& e) {
        std::fprintf(stderr, "bench_hwtargets: %s\n", e.message.c_str());
        status = 1;
    }
    return status;
}
