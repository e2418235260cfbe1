// teskload: the program started as a child with -verbose until its first progress line reaches its
// output (target: 100 ms), best of 7; and a 60 KB image (61,440 bytes, Intel hex) read, downloaded
// and verified into the simulator of an MSP430FG4619 project in this process (target: 50 ms),
// best of 20.
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_child.h"
#include "cmdline/tooldiagnostics.h"
#include "core/base/hexception.h"
#include "loader/loaderenvironment.h"
#include "loader/system.h"
#include "objformat/loadfile/codebuffer.h"
#include "objformat/loadfile/loadfile.h"
#include "targets/targetinterface.h"

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// `size` bytes of noise from `start`, with "JMP $" at `start` and the reset vector (when the image
// holds it) pointing there, so that the program started comes to rest at once.
void writeImage(const std::string& path, uint32_t start, uint32_t size)
{
    std::vector<uint8_t> bytes(size);
    uint32_t noise = 12345;
    for (uint8_t& b : bytes) {
        noise = noise * 1103515245u + 12345u;
        b = uint8_t(noise >> 16);
    }
    bytes[0] = 0xFF;
    bytes[1] = 0x3F;
    if (start <= 0xFFFE && start + size > 0xFFFF) {
        bytes[0xFFFE - start] = uint8_t(start);
        bytes[0xFFFF - start] = uint8_t(start >> 8);
    }
    std::unique_ptr<CodeBuffer> out = createCodeBuffer("hex", path);
    out->setAddress(start);
    for (uint8_t b : bytes)
        out->putByte(b);
    out->finish(0);
}

// Milliseconds from the spawn until the child's output holds `mark`; negative when it never did.
double untilOutput(const std::vector<std::string>& args, const char* mark)
{
    ChildOptions options;
    options.output = ChildOptions::Capture;
    ChildProcess child;
    const Clock::time_point start = Clock::now();
    if (!child.start(args, options))
        return -1;
    double at = -1;
    std::string seen;
    while (child.readSome(ChildProcess::Output, seen))
        if (at < 0 && seen.find(mark) != std::string::npos)
            at = milliseconds(start);
    if (at < 0 && seen.find(mark) != std::string::npos)
        at = milliseconds(start);
    return child.wait() == 0 ? at : -1;
}

double bestStart(const std::string& bin, const std::string& image)
{
    double best = -1;
    for (int i = 0; i < 7; ++i) {
        const double t = untilOutput({bin + "/teskload", "-verbose", "-target", "sim", image}, " [");
        if (t < 0)
            return -1;
        if (best < 0 || t < best)
            best = t;
    }
    return best;
}

// Load and verify in this process, on a project whose device has room for 60 KB.
double bestLoad(const QTemporaryDir& work, const std::string& image, uint64_t& bytes)
{
    QFile groups(work.filePath("groups.xml"));
    groups.open(QIODevice::WriteOnly);
    groups.write(R"(<groups>
  <group name="Target" group="Target" short="Target Processor" long="The device." default="MSP430FG4619">
    <groupEntry name="MSP430FG4619"><property name="msp430_identify_string" value="MSP430FG4619"/></groupEntry>
  </group>
</groups>
)");
    groups.close();
    QFile solution(work.filePath("big.kvp"));
    solution.open(QIODevice::WriteOnly);
    solution.write(R"(<!DOCTYPE Kelvane_Project_File>
<solution Name="Bench" version="1">
  <configuration Name="Debug"/>
  <project Name="Big">
    <configuration Name="Common" project_type="Executable" property_groups_file_path="$(SolutionDir)/groups.xml"/>
  </project>
</solution>
)");
    solution.close();
    System system;
    const std::string kvp = work.filePath("big.kvp").toStdString();
    // With a file named, the run loads it once rather than the project's own output, which the
    // benchmark never builds.
    const char* words[] = {"teskload", "-quiet", "-target", "sim",   "-solution",  kvp.c_str(),
                           "-project", "Big",    "-config", "Debug", image.c_str()};
    system.run(int(std::size(words)), const_cast<char**>(words));
    system.loader.connectTarget();
    double best = -1;
    for (int i = 0; i < 20; ++i) {
        const Clock::time_point start = Clock::now();
        system.loader.setLoadFile(QString::fromStdString(image));
        system.loader.download();
        if (!system.loader.verify())
            return -1;
        const double t = milliseconds(start);
        bytes = system.loader.currentLoadFile()->sections().totalSize();
        if (best < 0 || t < best)
            best = t;
    }
    system.loader.disconnectTarget();
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string bin = benchBinDirectory();
    QTemporaryDir work;
    qputenv("XDG_CONFIG_HOME", work.filePath("config").toUtf8());
    ToolDiagnostics diagnostics("bench_teskload");
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    (void)argc;
    try {
        const std::string small = work.filePath("start.hex").toStdString();
        writeImage(small, 0x8000, 0x8000);
        const std::string big = work.filePath("big.hex").toStdString();
        writeImage(big, 0x2100, 60 * 1024);

        const double start = bestStart(bin, small);
        if (start < 0) {
            std::printf("teskload did not run\n");
            return 1;
        }
        std::printf("teskload, start to first progress line (32 KB image): %.1f ms (target 100 ms, %s)\n", start,
                    start <= 100 ? "met" : "not met");

        const QString installation = QDir(QString::fromStdString(bin)).absoluteFilePath("..");
        LoaderEnvironment environment(QDir::cleanPath(installation));
        uint64_t bytes = 0;
        const double load = bestLoad(work, big, bytes);
        if (load < 0) {
            std::printf("the 60 KB image did not verify\n");
            return 1;
        }
        std::printf(
            "60 KB image (%llu bytes) read, downloaded and verified in the simulator: %.2f ms "
            "(target 50 ms, %s)\n",
            static_cast<unsigned long long>(bytes), load, load <= 50 ? "met" : "not met");
    } catch (const HException& e) {
        std::printf("bench_teskload: %s\n", e.message.c_str());
        return 1;
    }
    return 0;
}
