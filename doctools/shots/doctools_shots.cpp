// The documentation tools' pages as the IDE's help browser shows them, for ./dev shots: a page that
// manuo prepared from the sample help tree through its template, the contents page it made, and a C
// source that glossa coloured.
#include "testsupport/shots.h"

#include <QColor>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cmdline/tooldiagnostics.h"
#include "core/qt/fileutil.h"
#include "doctools/glossa/glossa.h"
#include "doctools/manuo/helppreparer.h"
#include "doctools/manuo/testsupport/samplehelp.h"
#include "ide/editors/text/colourisers.h"
#include "ide/help/helpview.h"

namespace {

void dropProgress(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

// A picture in place of the sample's placeholder bytes, so the page shows its images.
void drawImage(const std::string& path, QSize size, QColor colour, const QString& label)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.setPen(Qt::white);
    p.setFont(QFont(QString::fromLatin1(guitest::kUiFamily), 9, QFont::Bold));
    p.drawText(image.rect(), Qt::AlignCenter, label);
    p.end();
    image.save(QString::fromStdString(path), "PNG");
}

// The sample tree prepared into <dir>/out with the contents page <dir>/out/toc.htm.
class PreparedHelp : public QWidget {
public:
    PreparedHelp()
    {
        const std::string root = dir.path().toStdString();
        samplehelp::write(root);
        drawImage(root + "/src/images/logo.png", {48, 24}, QColor(0, 64, 160), QStringLiteral("KV"));
        drawImage(root + "/src/guide/pics/board.png", {120, 60}, QColor(0, 128, 64), QStringLiteral("board"));
        std::ostringstream errors;
        ToolDiagnostics diagnostics("manuo", errors);
        const std::string src = root + "/src", out = root + "/out";
        std::vector<std::string> words = {src + "/contents.xml", out,   src, "-t", src + "/tpl/page.htm", "-hc",
                                          out + "/toc.htm",      "-hct", src + "/tpl/page.htm"};
        std::vector<const char*> args;
        for (const std::string& w : words)
            args.push_back(w.c_str());
        std::filesystem::create_directories(out);
        const QtMessageHandler previous = qInstallMessageHandler(dropProgress);
        status = runHelpPreparer(static_cast<int>(args.size()), args.data());
        qInstallMessageHandler(previous);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        view = new HelpView;
        row->addWidget(view);
    }
    QString page(const char* name) const { return dir.path() + QStringLiteral("/out/") + QLatin1String(name); }
    void show(const char* name, const QString& caption)
    {
        if (status != 0)
            return;  // nothing to show: the shot fails as blank
        setWindowTitle(caption);
        resize(560, 460);
        QWidget::show();
        (void)QTest::qWaitForWindowExposed(this);
        view->showPage(page(name), QString());
    }

    QTemporaryDir dir;
    int status = -1;
    HelpView* view = nullptr;
};

}  // namespace

KV_SHOT(manuoPage, "manuo-page")
{
    auto* s = new PreparedHelp;
    s->show("guide/start.htm", QStringLiteral("Help"));
    return s;
}

KV_SHOT(manuoContents, "manuo-contents")
{
    auto* s = new PreparedHelp;
    s->show("toc.htm", QStringLiteral("Help contents"));
    return s;
}

KV_SHOT(glossaPage, "glossa-page")
{
    auto* s = new PreparedHelp;
    const QString file = s->dir.path() + QStringLiteral("/out/blink.htm");
    CodeEditCParser parser;
    writeWholeFile(file, colouredPage(parser, QStringLiteral(
        "/* Blinks the LED on P1.0 of the board,\n"
        "   once a second at the default clock. */\n"
        "#include <msp430.h>\n"
        "\n"
        "#define LED BIT0\n"
        "\n"
        "static const char banner[] = \"blink & wait <1 s>\";\n"
        "\n"
        "int main(void)\n"
        "{\n"
        "    WDTCTL = WDTPW | WDTHOLD;   // stop the watchdog\n"
        "    P1DIR |= LED;\n"
        "    for (;;) {\n"
        "        P1OUT ^= LED;\n"
        "        __delay_cycles(1000000);\n"
        "    }\n"
        "    return 0;\n"
        "}\n")));
    s->show("blink.htm", QStringLiteral("blink.c"));
    return s;
}

KV_SHOTS_MAIN()
