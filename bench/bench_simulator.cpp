// Three loops simulated for about 100 million instructions each in our simulator and in mspdebug's,
// side by side: a checksum, products through the hardware multiplier, and a copy through memory.
// For each: instructions per second and the ratio, the registers and RAM of both compared, then
// ours again with eight breakpoints set (data breakpoints among them) that the loop never hits,
// against the run without. Last, a scripted peripheral read in a loop.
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
#include "bench_scratch.h"
#include "core/qt/fileutil.h"
#include "core/qt/macroexpander.h"
#include "targets/sim/msp430monitor.h"

namespace {

constexpr uint32_t kStart = 0x4400;
constexpr uint32_t kData = 0x5000;  // 256 words that the loops read
constexpr uint32_t kRam = 0x0200, kRamBytes = 0x200;
constexpr long kTarget = 100000000;  // instructions, about
constexpr int kRounds = 3;           // the best of each, against the noise of a busy machine

// A loop of passes over the data: the start-up instructions, then passes of the outer loop that the
// run counts at its first instruction (the outer label).
struct Workload {
    const char* name;
    std::vector<std::string> program;  // from kStart
    int startup;                       // instructions before the outer label
    int perPass;                       // instructions of one pass, back at the outer label
    std::vector<std::string> mspdebugSetup;
};

const Workload kWorkloads[] = {
    {"checksum loop",
     {"MOV #0x0A00, SP", "CLR R7",
      "MOV #0x5000, R4",  // outer
      "MOV #256, R5",
      "ADD @R4+, R7",  // inner
      "RLA R7", "DEC R5", "JNZ $-6", "JMP $-16"},
     2,
     2 + 256 * 4 + 1,
     {}},
    {"multiplier loop",
     {"MOV #0x0A00, SP", "CLR R7", "CLR R8",
      "MOV #0x5000, R4",  // outer
      "MOV #256, R5",
      "MOV @R4+, &0x0130",  // inner: MPY, then OP2 with the count, the product added up
      "MOV R5, &0x0138", "ADD &0x013A, R7", "ADDC &0x013C, R8", "DEC R5", "JNZ $-18", "JMP $-28"},
     3,
     2 + 256 * 6 + 1,
     {"simio add hwmult multiplier"}},
    {"copy loop",
     {"MOV #0x0A00, SP",
      "MOV #0x5000, R4",  // outer
      "MOV #0x0200, R6", "MOV #256, R5",
      "MOV @R4+, 0(R6)",  // inner
      "INCD R6", "DEC R5", "JNZ $-8", "JMP $-22"},
     1,
     3 + 256 * 4 + 1,
     {}},
};

std::map<uint32_t, uint8_t> image(const Workload& w)
{
    std::map<uint32_t, uint8_t> bytes;
    uint32_t address = kStart;
    for (const std::string& line : w.program)
        for (uint8_t b : encodeLine(testasm::assemble(line, address), address))
            bytes[address++] = b;
    for (uint32_t a = kRam; a < kRam + kRamBytes; ++a)
        bytes[a] = 0;  // both simulators fill what nothing wrote in their own way
    uint32_t x = 12345;
    for (uint32_t a = kData; a < kData + 512; ++a) {
        x = x * 1103515245u + 12345u;
        bytes[a] = uint8_t(x >> 16);
    }
    return bytes;
}

uint32_t outerLabel(const Workload& w)
{
    uint32_t address = kStart;
    for (int i = 0; i < w.startup; ++i)
        address += uint32_t(encodeLine(testasm::assemble(w.program[size_t(i)], address), address).size());
    return address;
}

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct State {
    uint32_t registers[16] = {};
    std::vector<uint8_t> ram;
    bool operator==(const State& o) const
    {
        for (int n = 4; n < 16; ++n)
            if (registers[n] != o.registers[n])
                return false;
        return ram == o.ram;
    }
};

// One run of ours from reset to the passes-th arrival at the outer loop.
double runOurs(MSP430Monitor& sim, uint32_t outer, int passes, const std::vector<TargetBreakpoint*>& extra, State* s)
{
    sim.clearDebugState();
    sim.resetProcessor();
    TargetBreakpoint stop;
    stop.address = outer;
    stop.count = uint32_t(passes + 1);
    sim.setBreakpoint(&stop);
    for (TargetBreakpoint* bp : extra)
        sim.setBreakpoint(bp);
    const auto start = std::chrono::steady_clock::now();
    sim.go();
    const double t = seconds(start);
    if (sim.hitBreakpoint() != &stop)
        throw HException("the run did not stop at its breakpoint");
    std::copy(sim.registerSet()->values, sim.registerSet()->values + 16, s->registers);
    s->ram.resize(kRamBytes);
    sim.memory()->readBytes(kRam, kRamBytes, s->ram.data());
    sim.clearDebugState();
    return t;
}

// mspdebug's last register dump and its dump of the RAM the loops use.
State parseMspdebug(const std::string& out)
{
    State s;
    std::istringstream in(out);
    std::string line;
    uint32_t address;
    std::vector<uint8_t> bytes;
    while (std::getline(in, line))
        if (table::parseMspdebugLine(line, s.registers, address, bytes) && address >= kRam &&
            address < kRam + kRamBytes)
            s.ram.insert(s.ram.end(), bytes.begin(), bytes.end());
    return s;
}

// Seven breakpoints that never fire: execution, read and write breakpoints away from the loops.
std::vector<TargetBreakpoint> quietBreakpoints()
{
    std::vector<TargetBreakpoint> others(7);
    const struct {
        int kind;
        uint32_t address, length;
    } placed[] = {{0, 0x6000, 2}, {0, 0x6100, 2},    {0, 0x7000, 0x100}, {1, 0x0800, 2},
                  {2, 0x0802, 2}, {2, 0x0900, 0x10}, {1, 0x0980, 1}};
    for (size_t i = 0; i < others.size(); ++i) {
        others[i].accessKind = placed[i].kind;
        others[i].address = placed[i].address;
        others[i].length = placed[i].length;
    }
    others[4].dataCompare = 1;
    others[4].value = 0x1234;
    return others;
}

void measure(const Workload& w)
{
    const auto bytes = image(w);
    const int passes = int((kTarget - w.startup) / w.perPass);
    const long instructions = w.startup + long(passes) * w.perPass;

    MSP430Monitor sim;
    sim.connectTarget();
    for (const auto& [a, b] : bytes)
        sim.memory()->writeUint8(a, b);
    sim.memory()->writeUint16(0xFFFE, kStart);
    const uint32_t outer = outerLabel(w);

    State ours, again;
    double best = 1e9;
    for (int i = 0; i < kRounds; ++i)
        best = std::min(best, runOurs(sim, outer, passes, {}, &ours));
    std::vector<TargetBreakpoint> others = quietBreakpoints();
    std::vector<TargetBreakpoint*> extra;
    for (auto& bp : others)
        extra.push_back(&bp);
    double bestWith = 1e9;
    for (int i = 0; i < kRounds; ++i)
        bestWith = std::min(bestWith, runOurs(sim, outer, passes, extra, &again));
    if (!(again == ours))
        throw HException(std::string(w.name) + ": the runs with and without breakpoints disagree");
    sim.disconnectTarget();

    std::printf("simulator: %s of %ld instructions: ours %.1f M instructions/s", w.name, instructions,
                instructions / best / 1e6);
    if (testsupport::onPath("mspdebug")) {
        // mspdebug's simulator steps the same instructions from the same image.
        std::vector<std::string> commands = w.mspdebugSetup;
        commands.insert(commands.end(), {"set pc 0x4400", "set sr 0", "step " + std::to_string(instructions),
                                         "md 0x200 " + std::to_string(kRamBytes)});
        double bestTheirs = 1e9;
        State theirs;
        for (int i = 0; i < kRounds; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const std::string out = table::mspdebug(bytes, commands);
            bestTheirs = std::min(bestTheirs, seconds(start));
            theirs = parseMspdebug(out);
        }
        if (!(theirs == ours))
            throw HException(std::string(w.name) + ": our registers or RAM differ from mspdebug's");
        std::printf(", mspdebug %.1f M/s, ratio %.1fx (target 5x), the same registers and RAM",
                    instructions / bestTheirs / 1e6, bestTheirs / best);
    } else {
        std::printf(" (mspdebug not installed)");
    }
    std::printf("\nsimulator: %s with 8 breakpoints (execution, read, write, data): %.1f M instructions/s, "
                "%.2fx the time without (target: no slower)\n",
                w.name, instructions / bestWith / 1e6, bestWith / best);
}

// A scripted peripheral read in a loop: each MOV reads it once.
double scriptedPeripheralCalls()
{
    const PrivateDirectory& scratch = benchScratch("bench_peripheral");
    const std::string script = scratch("peripherals.js");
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
    return kReads / seconds(start);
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
        for (const Workload& w : kWorkloads)
            measure(w);
        std::printf("simulator: scripted peripheral called %.0f times per second (target 200,000)\n",
                    scriptedPeripheralCalls());
    } catch (const HException& e) {
        std::fprintf(stderr, "bench_simulator: %s\n", e.message.c_str());
        return 1;
    }
    return 0;
}
