// The main window serving source lines to an interleaved listing: 100 modules of 400 lines, each
// listed in order with a line of one of four shared headers after every eight of its own (as
// macro and inline code interleave), every path located through the search directories first
// (nothing cached), then again with the files read. Each figure against its target.
#include <QTemporaryDir>

#include <cstdio>

#include "bench_timing.h"
#include "ide/app/testsupport/appfixture.h"
#include "testsupport/guiapp.h"

namespace {

constexpr int kModules = 100;
constexpr int kHeaders = 4;
constexpr int kLines = 400;

QByteArray fileText(const QString& name)
{
    QByteArray text;
    for (int l = 1; l <= kLines; ++l)
        text += QStringLiteral(" MOV #%1, R12 ; %2 line %1\n").arg(l).arg(name).toUtf8();
    return text;
}

// The characters of every line asked for, so that nothing is optimised away.
qsizetype listing(VarnelWindow* w, const QList<FilePath>& modules, const QList<FilePath>& headers)
{
    qsizetype total = 0;
    for (int m = 0; m < modules.size(); ++m)
        for (int l = 1; l <= kLines; ++l) {
            total += w->sourceLine(modules.at(m), l).size();
            if (l % 8 == 0)
                total += w->sourceLine(headers.at((m + l) % kHeaders), l).size();
        }
    return total;
}

}  // namespace

int main()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    guitest::makeApplication("bench_ide_locate");
    apptest::IdeFixture ide;
    if (!ide.built) {
        std::fprintf(stderr, "bench_ide_locate: the IDE did not build\n");
        return 1;
    }
    VarnelWindow* w = ide.window();
    // The debug information names the sources relative to a build directory that is not here; they
    // sit in the second of three search directories, under those relative paths.
    QList<FilePath> modules, headers;
    for (int m = 0; m < kModules; ++m) {
        const QString name = QStringLiteral("src/module%1.s43").arg(m);
        ide.file(QStringLiteral("tree/") + name, fileText(name));
        modules << FilePath(name);
    }
    for (int h = 0; h < kHeaders; ++h) {
        const QString name = QStringLiteral("inc/header%1.h").arg(h);
        ide.file(QStringLiteral("tree/") + name, fileText(name));
        headers << FilePath(name);
    }
    w->setDebugSearchPath({ide.scratchPath(QStringLiteral("none")), ide.scratchPath(QStringLiteral("tree")),
                           ide.scratchPath(QStringLiteral("later"))});
    qsizetype characters = 0;
    const double cold = medianMs(5, [&] {
        w->resetSourceLineCache();
        characters += listing(w, modules, headers);
    });
    reportFigure("interleaved listing over 100 files, from the disk", cold, "ms", 200, true);
    const double warm = medianMs(5, [&] { characters += listing(w, modules, headers); });
    reportFigure("the same listing again, files located", warm, "ms", 200, true);
    std::printf("(%lld characters served)\n", (long long)characters);
    return 0;
}
