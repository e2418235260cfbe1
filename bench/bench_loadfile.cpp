// Reads a 4 MB image as Intel hex and writes it as S-records, beside srec_cat doing the same
// conversion of the same file in the same run. Prints both times and the ratio; fails when ours
// is not at least five times faster or the two outputs disagree.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/base/childprocess.h"
#include "core/base/hexception.h"
#include "bench_scratch.h"
#include "objformat/loadfile/codebuffer.h"
#include "objformat/loadfile/loadfile.h"

namespace {

constexpr size_t kImageBytes = 4u << 20;
constexpr int kRounds = 5;  // the best of each, against the noise of a busy machine
constexpr double kRequiredRatio = 5.0;

// Exit status of a program run from an argument vector, output to /dev/null; -1 when it cannot start.
int spawn(const std::vector<std::string>& args)
{
    ChildOptions options;
    options.output = ChildOptions::Null;
    options.error = ChildOptions::ToOutput;
    return runChild(args, options).status;
}

template <typename F>
double seconds(F&& f)
{
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void convert(const std::string& in, const std::string& out)
{
    IntelHexLoadFile file(in);
    auto writer = createCodeBuffer("srec", out);
    for (const auto& s : file.sections().first()) {
        writer->setAddress(s->address());
        const unsigned char* data = s->data();
        for (size_t i = 0, n = s->size(); i < n; ++i)
            writer->putByte(data[i]);
    }
    writer->finish(file.entryPoint());
}

}  // namespace

int main()
{
    namespace fs = std::filesystem;
    PrivateDirectory& scratch = benchScratch("bench-loadfile");
    const std::string dir = scratch.path();
    const std::string in = dir + "/image.hex", ours = dir + "/ours.srec", theirs = dir + "/theirs.srec";
    int status = 0;
    try {
        // The image: pseudo-random bytes from 0x4000, one hole in the middle.
        auto writer = createCodeBuffer("hex", in);
        uint32_t seed = 1;
        for (size_t i = 0; i < kImageBytes; ++i) {
            if (i == kImageBytes / 2)
                writer->setAddress(uint32_t(0x4000 + i + 0x100));
            else if (i == 0)
                writer->setAddress(0x4000);
            seed = seed * 1103515245 + 12345;
            writer->putByte(uint8_t(seed >> 16));
        }
        writer->finish(0x4000);
        writer.reset();

        double best = 1e9, bestTheirs = 1e9;
        for (int round = 0; round < kRounds; ++round) {
            best = std::min(best, seconds([&] { convert(in, ours); }));
            int rc = 0;
            bestTheirs = std::min(bestTheirs, seconds([&] {
                                      rc = spawn({"srec_cat", in, "-Intel", "-o", theirs, "-Motorola"});
                                  }));
            if (rc == -1) {
                std::printf("loadfile: 4 MB Intel hex to S-record: ours %.1f ms (srec_cat not installed)\n",
                            best * 1e3);
                status = -1;
                break;
            }
            if (rc != 0) {
                std::fprintf(stderr, "bench_loadfile: srec_cat failed (status %d)\n", rc);
                status = 1;
                break;
            }
        }
        if (status == 0) {
            double ratio = bestTheirs / best;
            std::printf("loadfile: 4 MB Intel hex to S-record: ours %.1f ms, srec_cat %.1f ms, ratio %.1fx\n",
                        best * 1e3, bestTheirs * 1e3, ratio);
            if (spawn({"srec_cmp", ours, "-Motorola", theirs, "-Motorola"}) != 0) {
                std::fprintf(stderr, "bench_loadfile: the two outputs differ\n");
                status = 1;
            } else if (ratio < kRequiredRatio) {
                std::fprintf(stderr, "bench_loadfile: ratio below %.0fx\n", kRequiredRatio);
                status = 1;
            }
        }
    } catch (const HException& e) {
        std::fprintf(stderr, "bench_loadfile: %s\n", e.message.c_str());
        status = 1;
    }
    return status == -1 ? 0 : status;
}
