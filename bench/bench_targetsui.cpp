// The target windows' costs: a failed verify's comparison of 64 KB and of 1 MB (both listings laid
// out, compared and shown in the panes), and one keystroke in the Symbol Browser's filter over a
// program of 20,000 symbols (the output file read again, filtered and listed, as every edit does).
#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/bench_timing.h"
#include "ide/targetsui/symbolswindow.h"
#include "ide/targetsui/verifydiffview.h"
#include "objformat/loadfile/loadfile.h"
#include "testsupport/fixture_program.h"
#include "testsupport/guiapp.h"
#include "testsupport/targetsui_doubles.h"

namespace {

void verifyComparison(const char* what, size_t bytes, double targetMs)
{
    std::vector<uint8_t> a(bytes), b;
    for (size_t i = 0; i < bytes; ++i)
        a[i] = uint8_t(i * 31 + (i >> 8));
    b = a;
    for (size_t i = 0; i < bytes; i += 4099)
        b[i] ^= 0xFF;  // a difference every 256 lines or so
    LoadFileSections left, right;
    for (size_t at = 0; at < bytes; at += 0x10000) {
        const size_t n = std::min<size_t>(0x10000, bytes - at);
        left.add(std::make_unique<StandardLoadFileSection>("CODE", uint32_t(at), n, a.data() + at));
        right.add(std::make_unique<StandardLoadFileSection>("CODE", uint32_t(at), n, b.data() + at));
    }
    size_t found = 0;
    const double ms = medianMs(3, [&] {
        VerifyDiffDialog dialog(QStringLiteral("file"), left, QStringLiteral("target"), right, 6);
        found = dialog.diffWidget()->differences().size();
    });
    reportFigure(what, ms, "ms", targetMs, true);
    std::printf("  (%zu differing lines)\n", found);
}

using Host = RecordingSymbolsHost;

void filterKeystroke()
{
    QTemporaryDir dir;
    std::string source = " .text\n .PUBLIC start\nstart:\n NOP\n";
    for (int i = 0; i < 20000; ++i)
        source += " .PUBLIC s" + std::to_string(i) + "\ns" + std::to_string(i) + ":\n NOP\n";
    const QString failure = debuggerfixture::buildProgram(QString(), dir.path(), {{"many", source.c_str()}},
                                                          QStringLiteral("many.kvx"));
    if (!failure.isEmpty()) {
        std::printf("filter keystroke: cannot build the program: %s\n", qPrintable(failure));
        ++missedTargets();
        return;
    }
    guitest::SettingsFile settings;
    Host host;
    host.output = dir.filePath(QStringLiteral("many.kvx"));
    SymbolsWindow window(&host);
    window.show();
    window.update();
    const int all = window.list()->topLevelItemCount();
    int keystroke = 0;
    const char* const texts[] = {"s1", "s12", "s1", "s"};
    int shown = 0;
    const double ms = medianMs(8, [&] {
        window.filterBox()->setEditText(QString::fromLatin1(texts[keystroke++ % 4]));
        shown = window.list()->topLevelItemCount();
    });
    reportFigure("A filter keystroke over 20,000 symbols", ms, "ms", 100, true);
    std::printf("  (%d groups unfiltered, %d after the last keystroke)\n", all, shown);
}

}  // namespace

int main()
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    guitest::makeApplication("bench_targetsui");
    verifyComparison("A 64 KB verify comparison", 64 * 1024, 100);
    verifyComparison("A 1 MB verify comparison", 1024 * 1024, 1000);
    filterKeystroke();
    return 0;
}
