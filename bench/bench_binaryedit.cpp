// The binary editor on a 64 MB file: loading it, painting a screen of it, searching it to its end
// for a byte it does not hold, inserting a byte at offset 0 and saving it. Each figure with its
// target; a missed target is reported, not fatal.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include "bench/bench_timing.h"
#include "ide/editors/binary/binaryedit.h"
#include "testsupport/guiapp.h"

namespace {

void report(const char* what, double ms, double target) { reportFigure(what, ms, "ms", target, true); }

}  // namespace

int main()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    guitest::makeApplication("bench_binaryedit");
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "bench_binaryedit: cannot make a temporary directory\n");
        return 1;
    }
    // 64 MB of every byte value but 0xFF, so that a search for 0xFF reads to the end.
    constexpr qsizetype kSize = 64ll << 20;
    QByteArray bytes(kSize, Qt::Uninitialized);
    for (qsizetype i = 0; i < kSize; ++i)
        bytes[i] = char((i * 7 + (i >> 9)) % 255);
    const QString file = dir.filePath(QStringLiteral("image.bin"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != kSize) {
            std::fprintf(stderr, "bench_binaryedit: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    bytes = QByteArray();

    BinaryEdit edit(nullptr, nullptr, Qt::WindowFlags(), Path());
    edit.resize(640, 480);
    edit.show();
    report("load a 64 MB file", medianMs(3, [&] { edit.load(Path(file)); }), 200);

    QImage screen(edit.size(), QImage::Format_RGB32);
    int line = int(edit.model().buffer().size() / 16) - 40;
    const double paint = medianMs(20, [&] {
        edit.setTopLine(line--);  // a new screen each time: nothing drawn before is reused
        edit.render(&screen);
    });
    report("paint a screen of it", paint, 5);

    edit.model().moveCaretTo(0);
    report("search it to its end for an absent byte", medianMs(5, [&] { edit.findNextValue(0xFFu); }), 30);

    // The first insertion after a load moves every byte; later ones at the same place find room
    // left before the data and move none.
    BinaryEditModel::insertMode = true;
    double first = 0;
    for (int run = 0; run < 3; ++run) {
        edit.load(Path(file));
        edit.model().moveCaretTo(0);
        first = std::max(first, medianMs(1, [&] { edit.model().typeHexDigit(0xA); }));
    }
    report("insert a byte at offset 0 (the first after a load)", first, 10);
    report("insert a byte at offset 0 (again)", medianMs(5, [&] {
               edit.model().moveCaretTo(0);
               edit.model().highNibble = true;
               edit.model().typeHexDigit(0xA);
           }),
           10);
    BinaryEditModel::insertMode = false;

    report("save it", medianMs(3, [&] { edit.save(); }), 200);
    std::printf("bench_binaryedit: %d target(s) missed\n", missedTargets());
    return 0;
}
