// Pictures of the file comparison for ./dev shots: the "File Comparison" document side by side and
// above and below, and the "File Difference" dialog.
#include <QDir>
#include <QTemporaryDir>

#include "core/qt/fileutil.h"
#include "ide/editors/diffview/diffdocument.h"
#include "testsupport/shots.h"

namespace {

const char* const kOld =
    "int main(void)\n{\n  WDTCTL = WDTPW | WDTHOLD;\n  P1DIR |= 0x01;\n  for (;;) {\n"
    "    P1OUT ^= 0x01;\n    delay(50000);\n  }\n}\n\nvoid delay(unsigned n)\n{\n  while (n--)\n    ;\n}\n";
const char* const kNew =
    "int main(void)\n{\n  WDTCTL = WDTPW | WDTHOLD;\n  P1DIR |= 0x41;\n  P1OUT = 0;\n  for (;;) {\n"
    "    P1OUT ^= 0x41;\n    delay(50000);\n  }\n}\n\nstatic void delay(unsigned n)\n{\n  while (n--)\n    ;\n}\n";

// A document over two files of its own, kept until it goes.
class ShotDocument : public DiffDocument {
public:
    explicit ShotDocument(bool sideBySide)
    {
        writeWholeFile(dir.filePath(QStringLiteral("blink_old.c")), kOld);
        writeWholeFile(dir.filePath(QStringLiteral("blink.c")), kNew);
        setWindowTitle(QStringLiteral("File Comparison"));
        resize(820, 520);
        setLeftFileName(dir.filePath(QStringLiteral("blink_old.c")));
        setRightFileName(dir.filePath(QStringLiteral("blink.c")));
        if (sideBySide)
            viewSideBySide();
        else
            viewAboveAndBelow();
        refresh();
    }

private:
    QTemporaryDir dir;
};

QStringList lines(const char* text) { return QString::fromLatin1(text).split(QLatin1Char('\n')); }

}  // namespace

KV_SHOT(sideBySide, "file-comparison-side-by-side") { return new ShotDocument(true); }
KV_SHOT(aboveAndBelow, "file-comparison-above-and-below") { return new ShotDocument(false); }
KV_SHOT(difference, "file-difference-dialog")
{
    auto* d = new DiffDialog(nullptr, QStringLiteral("blink.c (working)"), QStringLiteral("blink.c (stored)"),
                             lines(kNew), lines(kOld));
    d->resize(760, 480);
    return d;
}

KV_SHOTS_MAIN()
