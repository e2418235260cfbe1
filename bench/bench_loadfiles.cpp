// The load-file views on large files: the disassembly of a 64 KiB binary image (about 25,000
// instructions) and the listing of a KVAX executable of about 1 MB, built here by azmo and lenko
// (from the bin directory beside this program); each the median of five reloads against its target.
#include <cstdio>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "bench/bench_timing.h"
#include "ide/loadfiles/kvaxbytedisassembler.h"
#include "ide/loadfiles/loadfileviews.h"
#include "objformat/services/kvax_module_cache.h"
#include "testsupport/fixture_program.h"
#include "testsupport/guiapp.h"

namespace {

// Instructions of 2, 2 and 4 bytes over and over: MOV R12, R13; ADD R13, R12; MOV #0x1234, R5.
QByteArray image(int bytes)
{
    static const unsigned char pattern[] = {0x0d, 0x4c, 0x0c, 0x5d, 0x35, 0x40, 0x34, 0x12};
    QByteArray data;
    data.reserve(bytes);
    while (data.size() < bytes)
        data.append(char(pattern[data.size() % sizeof pattern]));
    return data;
}

// A program of many short routines, with its debug information.
QByteArray bigSource(int routines)
{
    QByteArray s = "        .rseg CODE\n        .PUBLIC start\nstart:  RET\n";
    for (int i = 0; i < routines; ++i)
        s += "        .PUBLIC fn" + QByteArray::number(i) + "\nfn" + QByteArray::number(i) +
             ":   MOV R12, R13\n        ADD R13, R12\n        MOV #" + QByteArray::number(i & 0x7FFF) +
             ", R5\n        RET\n";
    return s + "        .END\n";
}

}  // namespace

int main()
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    guitest::makeApplication("bench_loadfiles");
    QTemporaryDir dir;

    const QString bin = dir.path() + "/image.bin";
    QFile f(bin);
    if (!f.open(QIODevice::WriteOnly) || f.write(image(64 * 1024)) != 64 * 1024) {
        std::fprintf(stderr, "bench_loadfiles: cannot write %s\n", qPrintable(bin));
        return 1;
    }
    f.close();
    KVAXByteDisassembler disassembler;
    LoadFileDisassemblyCodeEdit view(nullptr, Path(bin), QStringLiteral("bin"), disassembler);
    view.setLoadAddress(0x4000);
    const double binMs = medianMs(5, [&] { view.reload(false); });
    std::printf("64 KiB image: %d lines\n", int(view.disassemblyLines()->lines.size()));
    reportFigure("load-file view of a 64 KiB image", binMs, "ms", 300, true);

    const QByteArray source = bigSource(4600);
    if (QString e = debuggerfixture::buildProgram(QString(), dir.path(), {{"big", source.constData()}},
                                                  QStringLiteral("big.kvx"));
        !e.isEmpty()) {
        std::fprintf(stderr, "bench_loadfiles: %s\n", qPrintable(e));
        return 1;
    }
    const QString kvx = dir.path() + "/big.kvx";
    KVAXDisassemblyCodeEdit listing(nullptr, Path(kvx));
    // Each run reads the file, as opening it does.
    const double kvxMs = medianMs(5, [&] {
        resetKVAXModuleCache();
        listing.reload(false);
    });
    std::printf("KVAX executable of %lld bytes: %d lines\n", QFileInfo(kvx).size(),
                int(listing.disassemblyLines()->lines.size()));
    reportFigure("KVAX listing of the executable", kvxMs, "ms", 500, true);
    return 0;
}
