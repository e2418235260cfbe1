// Start-up cost of the settings: define every option and read each one once from an INI file that
// holds a value for all of them. Each round reads its own copy of the file, so no round profits from
// one parsed before.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "core/settings/environment_settings.h"

int main()
{
    constexpr int kRounds = 25;
    constexpr double kTargetMs = 2.0;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "bench_settings: cannot make a temporary directory\n");
        return 1;
    }
    const QString master = dir.filePath(QStringLiteral("master.ini"));
    {
        QSettings s(master, QSettings::IniFormat);
        for (const OptionRow& row : kOptionRows)
            s.setValue(QString::fromUtf8(row.key),
                       row.defaultText ? QString::fromUtf8(row.defaultText) : QStringLiteral("x"));
        s.sync();
    }
    std::vector<double> ms;
    qsizetype sink = 0;
    for (int round = 0; round < kRounds; ++round) {
        const QString ini = dir.filePath(QStringLiteral("round%1.ini").arg(round));
        QFile::copy(master, ini);
        const auto start = std::chrono::steady_clock::now();
        {
            EnvironmentSettings settings(ini);
            settings.defineOptions(QStringLiteral("/usr/lib/kelvane"));
            for (int i = 0; i < kOptionCount; ++i)
                sink += settings.option(static_cast<OptionId>(i))->valueText().size();
        }
        const auto end = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::printf(
        "define %d options and read each once from an INI file: median %.3f ms, best %.3f ms, worst %.3f ms"
        " over %d rounds (target %.1f ms: %s)\n",
        kOptionCount, median, ms.front(), ms.back(), kRounds, kTargetMs, median <= kTargetMs ? "met" : "MISSED");
    return sink > 0 ? 0 : 1;
}
