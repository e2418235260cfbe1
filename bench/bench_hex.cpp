// hex converting an executable that holds a 1 MB image (512K two-byte instructions filling the
// MSP430X address space) into each load-file format, beside srec_cat converting the same image,
// from its binary file, into the same format. Both run as child programs, the best of a few runs
// each; prints the times and the ratio against the target of five, and checks that the two outputs
// hold the same bytes. Then hex's own phases in this process: reading the executable into the
// object model (as hex reads it: the placed bytes only), and the conversion of what was read, each against srec_cat's whole run.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_child.h"
#include "bench_scratch.h"
#include "objformat/msp430/kvax_msp430_reader.h"
#include "testsupport/module_builder.h"
#include "tools/hexconv/hexconv.h"

namespace {

constexpr uint32_t kImageBytes = 1u << 20;
constexpr int kRuns = 5;
constexpr double kTargetRatio = 5.0;

struct Format {
    const char* key;
    const char* srecord;
};
const Format kFormats[] = {{"hex", "-Intel"},
                           {"srec", "-Motorola"},
                           {"tek", "-Tektronix_Extended"},
                           {"txt", "-Texas_Instruments_TeXT"},
                           {"bin", "-Binary"}};

}  // namespace

int main()
{
    const std::string dir = benchScratch("bench-hex").path();
    {
        kvaxtest::ModuleBuilder b;
        KVAXSection* code = b.section("CODE", KVAXSectionFlags::Code | KVAXSectionFlags::Load);
        std::string image;
        uint32_t seed = 12345;
        for (uint32_t address = 0; address < kImageBytes; address += 2) {
            seed = seed * 1103515245 + 12345;
            // A register-to-register Format I instruction: any operation, any two registers.
            const uint32_t opcode = (4 + (seed >> 16) % 12) << 12 | ((seed >> 8) & 0xF) << 8 | (seed & 0xF);
            KVAXInsn* insn = b.insn(code, (int32_t)address, opcode & 0xFF0F);
            image.push_back((char)insn->byteAt(0));
            image.push_back((char)insn->byteAt(1));
        }
        b.write(dir + "/image.kvx");
        std::ofstream(dir + "/image.bin", std::ios::binary) << image;
    }
    const std::string hex = benchBinDirectory() + "/hex";
    bool allMet = true;
    std::vector<double> srecCat;
    for (const Format& f : kFormats) {
        const std::string ours = dir + "/ours", theirs = dir + "/theirs." + f.key;
        const ChildFigures h = bestOf({hex, std::string("-F") + f.key, "-o", ours, dir + "/image.kvx"}, kRuns);
        const ChildFigures s = bestOf({"srec_cat", dir + "/image.bin", "-Binary", "-o", theirs, f.srecord}, kRuns);
        if (!h.ok || !s.ok) {
            std::printf("%-4s: %s failed\n", f.key, h.ok ? "srec_cat" : "hex");
            allMet = false;
            continue;
        }
        const ChildFigures same = runChild({"srec_cmp", ours + "." + f.key, f.srecord, theirs, f.srecord}, false);
        const double ratio = s.seconds / h.seconds;
        srecCat.push_back(s.seconds);
        allMet = allMet && ratio >= kTargetRatio && same.ok;
        std::printf("%-4s: hex %.4f s, srec_cat %.4f s, %.1fx (target %.0fx: %s), outputs %s\n", f.key, h.seconds,
                    s.seconds, ratio, kTargetRatio, ratio >= kTargetRatio ? "met" : "NOT met",
                    same.ok ? "agree" : "DIFFER");
    }
    const ChildFigures l = bestOf({hex, "-Flst", "-o", dir + "/ours", dir + "/image.kvx"}, kRuns);
    std::printf("lst : hex %.4f s (no srec_cat counterpart)\n", l.seconds);
    std::printf("hex against srec_cat: %s\n",
                allMet ? "every format met the target" : "target NOT met in every format");

    // The two phases of a run, best of a few each: the reading is the object model's, the rest hex's.
    double bestRead = 1e9;
    std::vector<double> bestConvert(std::size(kFormats), 1e9);
    for (int run = 0; run < kRuns; ++run) {
        ObjectPool pool;
        ObjectPool* previous = setCurrentPool(&pool);
        const auto t0 = std::chrono::steady_clock::now();
        HFileInputByteStream stream(dir + "/image.kvx");
        KVAXMSP430Reader reader(stream, false);
        reader.setImageOnly(true);
        KVAXModule* module = reader.read();
        const double read = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        bestRead = std::min(bestRead, read);
        setCurrentPool(module->pool);
        for (std::size_t i = 0; i < std::size(kFormats); ++i) {
            HexSettings settings;
            settings.format = kFormats[i].key;
            settings.prefix = dir + "/phase";
            const auto c0 = std::chrono::steady_clock::now();
            convertModule(module, settings);
            bestConvert[i] =
                std::min(bestConvert[i], std::chrono::duration<double>(std::chrono::steady_clock::now() - c0).count());
        }
        setCurrentPool(previous);
    }
    std::printf("phases: reading the executable (512K items) %.4f s\n", bestRead);
    for (std::size_t i = 0; i < std::size(kFormats) && i < srecCat.size(); ++i)
        std::printf("        converting to %-4s %.4f s, %.1fx srec_cat's whole run\n", kFormats[i].key, bestConvert[i],
                    srecCat[i] / bestConvert[i]);
    return 0;
}
