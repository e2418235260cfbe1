// Find in files over a tree of 20,000 files and 300 MB, through the real "Find in Files" dialog
// (which lets events through at most every 20 ms), beside `grep -rF` on the same tree. Both read a
// warm cache: each runs once before it is timed.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include "bench/bench_child.h"
#include "bench/bench_timing.h"
#include "core/qt/fileutil.h"
#include "ide/editors/find/findfilesdialog.h"
#include "ide/editors/find/testsupport/finddoubles.h"
#include "ide/options/propertyactions.h"
#include "testsupport/fakemainwindow.h"
#include "testsupport/guiapp.h"

namespace {

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 200;
constexpr int kFileBytes = 15 * 1024;  // 20,000 of them: about 300 MB

// Source-like lines; one file in a thousand holds the word searched for.
QByteArray fileBytes(QRandomGenerator& random, bool withNeedle)
{
    static const char* const words[] = {"int", "return", "count", "P1OUT", "ticks", "0x01", "if", "for",
                                        "while", "static", "void", "delay", "WDTCTL", "=", "+", ";"};
    QByteArray out;
    out.reserve(kFileBytes + 100);
    const int needleLine = withNeedle ? int(random.bounded(200)) : -1;
    for (int line = 0; out.size() < kFileBytes; ++line) {
        out += "    ";
        if (line == needleLine)
            out += "rare_needle_word = 1; ";
        for (int w = 0; w < 8; ++w) {
            out += words[random.bounded(int(std::size(words)))];
            out += ' ';
        }
        out += '\n';
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    guitest::makeApplication("bench_findfiles");
    (void)argc;
    (void)argv;
    QTemporaryDir dir;
    QRandomGenerator random(142);
    qint64 bytes = 0;
    for (int f = 0; f < kFolders; ++f) {
        const QString folder = dir.filePath(QStringLiteral("module%1").arg(f, 3, 10, QChar(u'0')));
        QDir().mkpath(folder);
        for (int i = 0; i < kFilesPerFolder; ++i) {
            const QByteArray b = fileBytes(random, random.bounded(1000) == 0);
            bytes += b.size();
            writeWholeFile(folder + QStringLiteral("/file%1.c").arg(i), b);
        }
    }
    std::printf("tree: %d files, %.0f MB\n", kFolders * kFilesPerFolder, double(bytes) / 1e6);

    const std::vector<std::string> grep = {"grep", "-rF", "rare_needle_word", dir.path().toStdString()};
    runChild(grep, true);
    const ChildFigures g = bestOf(grep, 3, true);

    guitest::SettingsFile settings;
    settings->findInFilesLookInSubfolders()->setValue(true);
    settings->textEditorFindKeepFindDialogOpen()->setValue(true);
    // grep -F matches with case: so does the search timed beside it.
    settings->textEditorFindMatchCase()->setValue(true);
    FakeMainWindow main;
    findtest::HostDouble host;
    FindFilesDialog dialog(&host, &main);
    dialog.show();
    dialog.setFindText(QStringLiteral("rare_needle_word"));
    dialog.typesCombo()->setEditText(QStringLiteral("*.*"));
    dialog.setFolder(dir.path());
    auto search = [&] { dialog.findButton()->click(); };
    search();
    const double ms = medianMs(3, search);
    const int results = host.logs.isEmpty() ? 0 : int(host.logs.last()->results.size());
    std::printf("grep -rF: %.1f ms; the dialog: %.1f ms, %d results\n", g.seconds * 1000, ms, results);
    reportFigure("find in files against grep -rF (ratio)", ms / (g.seconds * 1000), "x", 2.0, true);

    // Without Match Case, beside grep -rFi: measured, no target.
    settings->textEditorFindMatchCase()->setValue(false);
    std::vector<std::string> grepI = grep;
    grepI.insert(grepI.begin() + 1, "-i");
    const ChildFigures gi = bestOf(grepI, 3, true);
    const double msI = medianMs(3, search);
    std::printf("without case: grep -rFi %.1f ms; the dialog %.1f ms (%.2f x)\n", gi.seconds * 1000, msI,
                msI / (gi.seconds * 1000));
    std::printf("bench_findfiles: %d target(s) missed\n", missedTargets());
    return 0;
}
