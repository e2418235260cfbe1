// The action table: building it with its pictures under a main window (each round loads the
// pictures anew), and 10,000 activateActionByName calls over every name of the table and a few it
// does not hold, with the commands connected to a handler.
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <stdlib.h>

#include "core/settings/environment_settings.h"
#include "ide/actions/actions.h"
#include "ide/actions/commandconnector.h"
#include "testsupport/commands_double.h"

namespace {

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "bench_actions: cannot make a temporary directory\n");
        return 1;
    }
    EnvironmentSettings settings(dir.filePath(QStringLiteral("kelvane.ini")));
    settings.defineOptions(QStringLiteral("/usr/lib/kelvane"));
    EnvironmentSettings::setInstance(&settings);

    constexpr int kRounds = 25;
    constexpr double kBuildTargetMs = 50.0;
    std::vector<double> ms;
    double first = 0;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        auto window = std::make_unique<QMainWindow>();
        new Actions(window.get());
        ms.push_back(msSince(start));
        if (round == 0)
            first = ms.back();
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::printf(
        "build the table of %d commands with their pictures: first %.2f ms, median %.2f ms, worst %.2f ms"
        " over %d rounds (target %.0f ms: %s)\n",
        kActionCount, first, median, ms.back(), kRounds, kBuildTargetMs,
        std::max(first, median) <= kBuildTargetMs ? "met" : "MISSED");

    QMainWindow window;
    auto* table = new Actions(&window);
    RecordingHandler handler;
    connectCommands(*table, handler, &window);
    QStringList names;
    for (int i = 0; i < kActionCount; ++i)
        if (const char* n = Actions::name(static_cast<ActionId>(i)); *n)
            names << QString::fromLatin1(n);
    names << QStringLiteral("NoSuchCommand") << QStringLiteral("fileopenfile");
    constexpr int kCalls = 10000;
    constexpr double kCallsTargetMs = 50.0;
    std::vector<double> callMs;
    qsizetype heard = 0;
    for (int round = 0; round < 9; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kCalls; ++i)
            table->activateActionByName(names[i % names.size()]);
        callMs.push_back(msSince(start));
        heard += handler.take().size();
    }
    std::sort(callMs.begin(), callMs.end());
    const double callMedian = callMs[callMs.size() / 2];
    std::printf("%d activateActionByName calls: median %.2f ms, worst %.2f ms over %zu rounds (target %.0f ms: %s)\n",
                kCalls, callMedian, callMs.back(), callMs.size(), kCallsTargetMs,
                callMedian <= kCallsTargetMs ? "met" : "MISSED");
    EnvironmentSettings::setInstance(nullptr);
    return heard > 0 ? 0 : 1;
}
