// The parser of the tools' diagnostics on a build log of one million lines: seven in ten plain lines
// (group titles, command lines, tool banners), two in ten full diagnostics with file and line, one in
// ten short ones. Prints the lines read per second (best of three runs) and how many were diagnostics.
#include <chrono>
#include <cstdio>

#include <QStringList>

#include "buildsystem/diagnostics.h"

int main()
{
    constexpr int kLines = 1000000;
    const QStringList plain = {
        "    Assembling main.s43",
        "    /opt/kelvane/bin/azmo -D__ORVANTA -g -I. -J/opt/kelvane/include main.s43 -o Debug/main.kvo "
        "-D__ORVANTA_MSP430",
        "  Building \u201CCounter\u201D in configuration \u201CDebug\u201D",
        "  'Debug/values.kvo' is up to date",
        "Orvanta for MSP430 Linker    Release 1.4",
        "    Linking Counter.kvx",
        "  src/d7/s1234.s43 is newer than Debug/s1234.kvo.",
    };
    const QStringList full = {
        "src/d3/startup.s43(117): error: undefined symbol 'reset_handler'",
        "c:\\work\\project\\source files\\main.c(1024): warning: value truncated: 0x12345 to 16 bits",
    };
    const QString brief = "lenko: error: cannot open file Debug/missing.kvo";
    QStringList lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i) {
        const int k = i % 10;
        lines << (k < 7 ? plain[i % plain.size()] : k < 9 ? full[i % full.size()] : brief);
    }
    KVAXDiagnosticParser parser;
    double best = 0;
    int diagnostics = 0;
    for (int run = 0; run < 3; ++run) {
        DiagnosticData d;
        int found = 0;
        const auto t0 = std::chrono::steady_clock::now();
        for (const QString& line : lines)
            found += parser.parse(QString(), line, d) ? 1 : 0;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double rate = kLines / seconds;
        if (rate > best)
            best = rate;
        diagnostics = found;
    }
    std::printf("diagnostics parser: %.2f million lines per second (%d lines, %d diagnostics; target at least 1)\n",
                best / 1e6, kLines, diagnostics);
    return 0;
}
