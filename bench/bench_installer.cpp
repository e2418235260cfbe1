// Setup's work against the system's own tools, side by side on the same tree: installing 20,000
// files (500 MB) from a medium folder against `cp -a`, removing them against `rm -rf`, the check
// walk over the installed files, and the macro expansion of a path. Prints the times and ratios.
#include "bench/bench_child.h"

#include "core/base/tempdir.h"
#include "core/qt/fileutil.h"
#include "installer/installapplication.h"
#include "installer/installfileitems.h"
#include "installer/installitem.h"
#include "installer/installmacros.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Not constant, because main scales this and the byte total down together, which must happen
// before makeMedium reads them.
int kFiles = 20000;
constexpr int kPerFolder = 50;
qint64 kTotalBytes = 500LL * 1024 * 1024;

// One object stands for one run of Setup in a single mode; main builds one to install and another
// to remove, both over the same list.
class BenchApplication : public InstallApplication {
public:
    BenchApplication(InstallConfigurationList* list, Mode mode) : InstallApplication(1, argv(), nullptr, list)
    {
        setMode(mode);
    }
    int installationState() const override { return 1; }

private:
    // Static because it is called in the base class initialiser, before the object exists; its
    // arrays are static too, so the pointers stay valid after the return.
    static char** argv()
    {
        static char name[] = "Setup";
        static char* args[] = {name, nullptr};
        return args;
    }
};

ChildFigures timed(const std::vector<std::string>& words) { return runChild(words, false); }

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// 20,000 files of 1 to 50 KiB in 400 folders of two levels, 500 MB in all.
void makeMedium(const std::string& root)
{
    std::vector<char> block(64 * 1024);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = char('a' + i % 23);
    // The fixed seed gives the same file sizes on every run, so figures from different runs
    // compare.
    uint32_t seed = 12345;
    const qint64 average = kTotalBytes / kFiles;
    for (int i = 0; i < kFiles; ++i) {
        seed = seed * 1103515245u + 12345u;
        // With an average of 26214 bytes this is 1048 plus a remainder below 50331, so sizes run
        // from 1048 to 51378 and centre on the average.
        const qint64 size = average / 25 + qint64(seed >> 8) % (2 * average - 2 * average / 25);
        // File 1234 goes to d1/f24: 1234 / 50 is folder 24, and 24 / 20 is group 1.
        const std::string folder = root + "/d" + std::to_string(i / kPerFolder / 20) + "/f" + std::to_string(i / kPerFolder);
        QDir().mkpath(QString::fromStdString(folder));
        const std::string path = folder + "/file" + std::to_string(i) + ".dat";
        FILE* f = std::fopen(path.c_str(), "wb");
        for (qint64 done = 0; done < size;) {
            const std::size_t n = std::size_t(std::min<qint64>(size - done, qint64(block.size())));
            std::fwrite(block.data(), 1, n, f);
            done += qint64(n);
        }
        std::fclose(f);
    }
}

// CPU time of this thread, for the expansion.
double cpuNanoseconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e9 + t.tv_nsec;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A smaller tree for a quick look (the figures above are for the full one).
    if (const char* files = std::getenv("BENCH_INSTALLER_FILES")) {
        // Text that is no number reads as 0 and is raised to 50, so there is at least one full
        // folder and makeMedium never divides by zero.
        kFiles = std::max(kPerFolder, std::atoi(files));
        // Scaling the total keeps the average file size: 1000 files give 26214 * 1000 bytes, again
        // 26214 each.
        kTotalBytes = kTotalBytes / 20000 * kFiles;
    }
    PrivateDirectory work("bench-installer");
    const std::string medium = work("medium");
    std::printf("installer: making %d files (%lld MB) ...\n", kFiles, kTotalBytes / (1024 * 1024));
    makeMedium(medium);
    ::sync();

    setProductIdentity("Brackwen Associates Limited", "Orvanta for MSP430", "1.4", QString::fromStdString(medium),
                       QString::fromStdString(work("dest")), "$(Company)/$(Product) $(Version)", "$(DestDir)/bin",
                       "$(Company)/$(Product)");
    // Warm the page cache with the medium, as both runs below then read it from memory.
    timed({"cp", "-a", medium, work("warm")});
    timed({"rm", "-rf", work("warm")});
    ::sync();

    // The best times start high so that the first round replaces them; check starts at 0 and is
    // therefore set outright in round 0.
    double bestCopy = 1e9, bestInstall = 1e9, bestRemoveTool = 1e9, bestRemove = 1e9, check = 0;
    for (int round = 0; round < 2; ++round) {
        const ChildFigures cp = timed({"cp", "-a", medium, work("copied")});
        if (!cp.ok)
            return 1;
        ::sync();
        // The sync stands outside the measured time and writes out what the copy left pending, so
        // that it does not slow the install timed next.
        bestCopy = std::min(bestCopy, cp.seconds);

        InstallConfigurationList list;
        auto* item = new InstallArchiveConfigurationItem("$(SrcDir)", QString(), "$(DestDir)/files", &list, "Files",
                                                         QString());
        {
            BenchApplication install(&list, InstallApplication::Typical);
            const auto start = std::chrono::steady_clock::now();
            // The file count must match the medium, or a partial install would pass for a fast
            // one.
            if (!list.install() || item->files().size() != kFiles)
                return 1;
            bestInstall = std::min(bestInstall, seconds(start));
            ::sync();
            const auto checkStart = std::chrono::steady_clock::now();
            // Clears the state the install left, so the fullyInstalled test below can only pass on
            // what the walk itself finds.
            item->setInstalled(InstallConfigurationItem::notInstalled);
            list.checkInstalled();
            check = round == 0 ? seconds(checkStart) : std::min(check, seconds(checkStart));
            if (item->installed() != InstallConfigurationItem::fullyInstalled)
                return 1;
        }
        // The copy must be gone before the next round, since cp -a into an existing folder would
        // put the tree inside it.
        const ChildFigures rm = timed({"rm", "-rf", work("copied")});
        ::sync();
        bestRemoveTool = std::min(bestRemoveTool, rm.seconds);
        {
            BenchApplication remove(&list, InstallApplication::Remove);
            const auto start = std::chrono::steady_clock::now();
            // The destination folder itself must have vanished too, so the next round again
            // installs into nothing.
            if (!list.uninstall() || QDir(QString::fromStdString(work("dest"))).exists())
                return 1;
            bestRemove = std::min(bestRemove, seconds(start));
        }
        ::sync();
    }
    // Ratios are Setup's time over the tool's, so below 1 means Setup was faster; a missed target
    // is only printed and leaves the exit status at 0.
    std::printf("installer: install %d files %.2f s, cp -a %.2f s: ratio %.2f (target <= 1.2)\n", kFiles, bestInstall,
                bestCopy, bestInstall / bestCopy);
    std::printf("installer: remove %.2f s, rm -rf %.2f s: ratio %.2f (target <= 1.2)\n", bestRemove, bestRemoveTool,
                bestRemove / bestRemoveTool);
    std::printf("installer: check walk over %d files %.3f s (target <= 0.5 s)\n", kFiles, check);

    const QString paths[] = {"$(InstallerDir)/IConf.xml", "$(DestDir)/include/msp430/io430.h", "$(SrcDir)/bin",
                             "$(OSDir)/udev/rules.d/60-brackwen-msp430-fet.rules"};
    const int n = 200000;
    // Summing the lengths and printing a digit of the sum keeps the expansions from being
    // optimised away.
    qsizetype sink = 0;
    const double t0 = cpuNanoseconds();
    for (int i = 0; i < n; ++i)
        sink += expandMacros(paths[i % 4]).size();
    std::printf("installer: expandMacros %.2f us per path (target <= 5 us) [%lld]\n", (cpuNanoseconds() - t0) / 1e3 / n,
                static_cast<long long>(sink % 10));
    return 0;
}
