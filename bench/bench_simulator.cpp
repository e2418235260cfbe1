// A checksum loop simulated for 100 million instructions in our simulator and in mspdebug's, side
// by side: instructions per second and the ratio; then ours again with eight breakpoints set (data
// breakpoints among them) that the loop never hits, against the run without.
// The little assembler first: the KVAX model has members named like Qt's keyword macros.
#include "testsupport/msp430_encode_line.h"
#include "testsupport/msp430_table.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/base/hexception.h"
#include "core/qt/fileutil.h"
#include "core/qt/macroexpander.h"
#include "targets/sim/msp430monitor.h"

namespace {

constexpr uint32_t kStart = 0x4400;
// Two instructions of start-up, then passes of 256 rounds of 4 and 3 around them; the run stops
// when it arrives at the outer loop after kPasses passes: 100,000,019 instructions.
constexpr int kInstructionsPerPass = 3 + 256 * 4;
constexpr int kPasses = 97371;
constexpr long kInstructions = 2 + long(kPasses) * kInstructionsPerPass;
constexpr int kRounds = 3;  // the best of each, against the noise of a busy machine

const char* const kProgram[] = {
    "MOV #0x0A00, SP", "CLR R7",
    "MOV #0x4400, R4",  // outer: the words of the program itself
    "MOV #256, R5",
    "ADD @R4+, R7",  // inner
    "RLA R7",          "DEC R5", "JNZ $-6", "JMP $-16",
};
constexpr uint32_t kOuter = kStart + 6;

std::map<uint32_t, uint8_t> image()
{
    std::map<uint32_t, uint8_t> bytes;
    uint32_t address = kStart;
    for (const char* line : kProgram)
        for (uint8_t b : encodeLine(testasm::assemble(line, address), address))
            bytes[address++] = b;
    return bytes;
}

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One run of ours from reset to the kPasses-th arrival at the outer loop.
double runOurs(MSP430Monitor& sim, const std::vector<TargetBreakpoint*>& extra, uint32_t* checksum)
{
    sim.clearDebugState();
    sim.resetProcessor();
    TargetBreakpoint stop;
    stop.address = kOuter;
    stop.count = kPasses + 1;
    sim.setBreakpoint(&stop);
    for (TargetBreakpoint* bp : extra)
        sim.setBreakpoint(bp);
    const auto start = std::chrono::steady_clock::now();
    sim.go();
    const double t = seconds(start);
    if (sim.hitBreakpoint() != &stop)
        throw HException("the run did not stop at its breakpoint");
    *checksum = sim.registerSet()->values[7];
    return t;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The bench runs from out/<build>/bench; the device table lies in out/<build>/lib.
    macroExpander.setMacro(
        QStringLiteral("VarnelDir"),
        QString::fromStdString(std::filesystem::path(applicationDirPath().toStdString()).parent_path()));
    try {
        MSP430Monitor sim;
        sim.connectTarget();
        const auto bytes = image();
        for (const auto& [a, b] : bytes)
            sim.memory()->writeUint8(a, b);
        sim.memory()->writeUint16(0xFFFE, kStart);

        uint32_t checksum = 0;
        double best = 1e9;
        for (int i = 0; i < kRounds; ++i)
            best = std::min(best, runOurs(sim, {}, &checksum));
        const double ours = kInstructions / best;

        // Seven more that never fire: execution, read and write breakpoints elsewhere.
        std::vector<TargetBreakpoint> others(7);
        const struct {
            int kind;
            uint32_t address, length;
        } placed[] = {{0, 0x5000, 2}, {0, 0x5100, 2},    {0, 0x6000, 0x100}, {1, 0x0800, 2},
                      {2, 0x0802, 2}, {2, 0x0900, 0x10}, {1, 0x0980, 1}};
        for (size_t i = 0; i < others.size(); ++i) {
            others[i].accessKind = placed[i].kind;
            others[i].address = placed[i].address;
            others[i].length = placed[i].length;
        }
        others[4].dataCompare = 1;
        others[4].value = 0x1234;
        std::vector<TargetBreakpoint*> extra;
        for (auto& bp : others)
            extra.push_back(&bp);
        double bestWith = 1e9;
        uint32_t checksumWith = 0;
        for (int i = 0; i < kRounds; ++i)
            bestWith = std::min(bestWith, runOurs(sim, extra, &checksumWith));
        if (checksumWith != checksum)
            throw HException("the runs with and without breakpoints disagree");

        // mspdebug's simulator steps the same instructions from the same image.
        char dir[] = "/tmp/bench_simulator_XXXXXX";
        if (!mkdtemp(dir))
            throw HException("no temporary directory");
        const std::string hexPath = std::string(dir) + "/loop.hex", outPath = std::string(dir) + "/out.txt";
        {
            std::ofstream hex(hexPath);
            auto record = [&](uint32_t address, const std::vector<uint8_t>& data) {
                unsigned sum = unsigned(data.size()) + (address >> 8) + (address & 0xFF);
                char t[16];
                std::snprintf(t, sizeof t, ":%02X%04X00", unsigned(data.size()), address);
                hex << t;
                for (uint8_t b : data) {
                    std::snprintf(t, sizeof t, "%02X", b);
                    hex << t;
                    sum += b;
                }
                std::snprintf(t, sizeof t, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
                hex << t;
            };
            std::vector<uint8_t> code;
            for (const auto& [a, b] : bytes)
                code.push_back(b);
            record(kStart, code);
            record(0xFFFE, {uint8_t(kStart), uint8_t(kStart >> 8)});
            hex << ":00000001FF\n";
        }
        double bestTheirs = 1e9;
        const bool haveMspdebug = table::haveProgram("mspdebug");
        for (int i = 0; i < kRounds && haveMspdebug; ++i) {
            const auto start = std::chrono::steady_clock::now();
            table::run({"mspdebug", "-n", "-q", "sim", "prog " + hexPath, "set pc 0x4400", "set sr 0",
                        "step " + std::to_string(kInstructions)},
                       outPath);
            bestTheirs = std::min(bestTheirs, seconds(start));
        }
        std::filesystem::remove_all(dir);

        std::printf("simulator: checksum loop of %ld instructions: ours %.1f M instructions/s", kInstructions,
                    ours / 1e6);
        if (haveMspdebug)
            std::printf(", mspdebug %.1f M/s, ratio %.1fx (target 10x)", kInstructions / bestTheirs / 1e6,
                        bestTheirs / best);
        else
            std::printf(" (mspdebug not installed)");
        // A scripted peripheral read in a loop: each MOV reads it once.
        double perSecond = 0;
        {
            char pdir[] = "/tmp/bench_peripheral_XXXXXX";
            if (!mkdtemp(pdir))
                throw HException("no temporary directory");
            const std::string script = std::string(pdir) + "/peripherals.js";
            std::ofstream(script) << "var n = 0;\nfunction reset() {}\nfunction pollForInterrupts(c) { return -1; }\n"
                                     "function loadPeripheral(a) { return ++n & 0xFFFF; }\n"
                                     "function storePeripheral(a, v) {}\n";
            MSP430Monitor peripheral;
            peripheral.setEnablePeripheralFile(true);
            peripheral.setPeripheralFile(QString::fromStdString(script));
            peripheral.connectTarget();
            uint32_t at = kStart;
            for (const char* line : {"MOV &0x0120, R5", "JMP $-4"})
                for (uint8_t b : encodeLine(testasm::assemble(line, at), at))
                    peripheral.memory()->writeUint8(at++, b);
            peripheral.registers()->setPc(kStart);
            constexpr int kReads = 200000;
            TargetBreakpoint stop;
            stop.address = kStart;
            stop.count = kReads + 1;
            peripheral.setBreakpoint(&stop);
            const auto start = std::chrono::steady_clock::now();
            peripheral.go();
            perSecond = kReads / seconds(start);
            std::filesystem::remove_all(pdir);
        }
        std::printf(
            "\nsimulator: with 8 breakpoints (execution, read, write, data): %.1f M instructions/s, "
            "%.2fx slower (target at most 1.5x)\n",
            kInstructions / bestWith / 1e6, bestWith / best);
        std::printf("simulator: scripted peripheral called %.0f times per second (target 200,000)\n", perSecond);
    } catch (const HException& e) {
        std::fprintf(stderr, "bench_simulator: %s\n", e.message.c_str());
        return 1;
    }
    return 0;
}
