// teskbuild on generated projects of 2,000 and of 8,000 assembly sources that share an include, once
// built and then up to date: the no-op build as a new process (the solution loaded, every object's
// recorded dependencies and options checked), side by side with ninja on a build.ninja of the same
// graph (each object from its source and the include, the link from every object), also up to date.
// Prints both times (best and median of several runs) and their ratio against the target.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_child.h"
#include "bench_scratch.h"
#include "bench_timing.h"
#include "testsupport/childprocess.h"

namespace {

constexpr int kFolders = 20;
constexpr int kRuns = 7;
constexpr double kTargetRatio = 2;

void write(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

std::string source(int i)
{
    std::string s = " .INCLUDE \"common.inc\"\n .text\n .PUBLIC f" + std::to_string(i) + "\nf" + std::to_string(i) +
                    ": MOV #VALUE+" + std::to_string(i % 100) + ", R12\n RET\n";
    if (i == 0)
        s += " .PUBLIC start\nstart: MOV #0x400, SP\n JMP start\n .vectors\n .KEEP\n .ORG 0x1E\n .DW start\n";
    return s;
}

std::string sourceName(int i) { return "src/d" + std::to_string(i % kFolders) + "/s" + std::to_string(i) + ".s43"; }

// The solution: one executable project whose files sit in folders, placed by linker options in place
// of the installation's memory map and section placement.
void writeSolution(const std::string& dir, int sources)
{
    std::string s =
        "<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"Big\" version=\"1\">\n"
        "  <configuration Name=\"Debug\"/>\n"
        "  <project Name=\"Big\">\n"
        "    <configuration Name=\"Common\" project_directory=\"big\" linker_additional_options="
        "\"-TCODE,CONST=4000-FFDF;-TINTVEC=FFE0;-TIDATA0,UDATA0=0200\" linker_memory_map_file=\"\" "
        "linker_section_placement_file=\"\"/>\n";
    for (int f = 0; f < kFolders; ++f) {
        s += "    <folder Name=\"d" + std::to_string(f) + "\">\n";
        for (int i = f; i < sources; i += kFolders)
            s += "      <file Name=\"s" + std::to_string(i) + ".s43\" file_name=\"" + sourceName(i) + "\"/>\n";
        s += "    </folder>\n";
    }
    s += "    <file Name=\"common.inc\" file_name=\"common.inc\"/>\n  </project>\n</solution>\n";
    write(dir + "/big.kvp", s);
    write(dir + "/big/common.inc", "VALUE .EQU 0x100\n");
    for (int i = 0; i < sources; ++i)
        write(dir + "/big/" + sourceName(i), source(i));
}

// The same graph for ninja, built into a directory of its own.
void writeNinja(const std::string& dir, const std::string& bin, int sources)
{
    std::string n = "rule asm\n  command = " + bin +
                    "/azmo -g -I. $in -o $out\n"
                    "rule link\n  command = " +
                    bin +
                    "/lenko $in -g -TCODE,CONST=4000-FFDF -TINTVEC=FFE0 "
                    "-TIDATA0,UDATA0=0200 -Mninja/Big.map -o $out\n";
    std::string objects;
    for (int i = 0; i < sources; ++i) {
        const std::string object = "ninja/s" + std::to_string(i) + ".kvo";
        n += "build " + object + ": asm " + sourceName(i) + " | common.inc\n";
        objects += " " + object;
    }
    n += "build ninja/Big.kvx: link" + objects + "\n";
    write(dir + "/big/build.ninja", n);
}

double ms(const ChildFigures& f) { return f.seconds * 1000; }

// One tree of `sources` files in a directory of its own: built once by each, then their no-op builds
// side by side. False when a build fails.
bool compare(const std::string& top, const std::string& bin, int sources)
{
    const std::string dir = top + "/n" + std::to_string(sources);
    writeSolution(dir, sources);
    writeNinja(dir, bin, sources);

    const std::vector<std::string> teskbuild = {bin + "/teskbuild", "-config", "Debug", dir + "/big.kvp"};
    // ninja runs in the tree, so that its first line says whether it had work.
    const std::vector<std::string> ninja = {"ninja", "-j", "3"};
    ChildOptions inTree;
    inTree.output = ChildOptions::Capture;
    inTree.workingDirectory = dir + "/big";
    const ChildFigures first = runChild(teskbuild, true);
    const ChildFigures ninjaFirst = timeChild(ninja, inTree);
    if (!first.ok || !ninjaFirst.ok) {
        std::printf("teskbuild no-op: the first builds of %d sources failed (teskbuild %d, ninja %d)\n", sources,
                    first.ok, ninjaFirst.ok);
        return false;
    }
    std::printf("first build of %d sources: teskbuild %.0f ms (one tool at a time), ninja -j3 %.0f ms\n", sources,
                ms(first), ms(ninjaFirst));

    // Side by side: each round runs both, so that both meet the same load.
    std::vector<double> ours, theirs;
    std::string said, ourLine;
    for (int i = 0; i < kRuns; ++i) {
        const ChildFigures t = runChild(teskbuild, true);
        const ChildFigures n = timeChild(ninja, inTree);
        if (!t.ok || !n.ok) {
            std::printf("teskbuild no-op: a no-op build of %d sources failed (teskbuild %d, ninja %d)\n", sources, t.ok,
                        n.ok);
            return false;
        }
        ours.push_back(ms(t));
        theirs.push_back(ms(n));
        said = n.firstLine;
    }
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    const double median = ours[ours.size() / 2], ninjaMedian = theirs[theirs.size() / 2];
    std::printf("no-op build of %d up-to-date sources, a new process each (best of %d; median):\n", sources, kRuns);
    std::printf("  teskbuild %.1f ms; %.1f ms (%.1f us a source)\n", ours.front(), median, median * 1000 / sources);
    std::printf("  ninja     %.1f ms; %.1f ms (%.1f us a source; \"%s\")\n", theirs.front(), ninjaMedian,
                ninjaMedian * 1000 / sources, said.c_str());
    std::printf("  ratio %.2f (best)\n", ours.front() / theirs.front());
    const std::string what = "  ratio to ninja, median, " + std::to_string(sources) + " sources";
    reportFigure(what.c_str(), median / ninjaMedian, "x", kTargetRatio, true);
    return true;
}

}  // namespace

int main()
{
    const std::string bin = benchBinDirectory();
    if (!testsupport::onPath("ninja")) {
        std::printf("teskbuild no-op: ninja is not installed\n");
        return 0;
    }
    PrivateDirectory& scratch = benchScratch("bench_teskbuild");
    const std::string dir = scratch.path();
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    bool ok = true;
    for (const int sources : {2000, 8000})
        ok = compare(dir, bin, sources) && ok;
    std::printf("bench_teskbuild: %d target(s) missed\n", missedTargets());
    if (std::getenv("BENCH_KEEP_DIR"))
        std::printf("kept %s\n", scratch.keep().c_str());
    return ok ? 0 : 1;
}
