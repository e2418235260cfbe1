#include "doctools/glossa/glossa.h"

#include <QFile>
#include <QString>

#include <ostream>
#include <string>

#include "core/base/inputfile.h"
#include "core/base/outputfile.h"
#include "core/base/toolmain.h"
#include "core/qt/fileutil.h"
#include "doctools/htmltext/htmltext.h"
#include "ide/editors/text/codeeditparser.h"

namespace {

constexpr ushort kMarker = 0xFFFE;
constexpr int kNoClass = -1;

struct ClassFont {
    const char* open;
    const char* close;
};

ClassFont fontOf(int textClass)
{
    switch (textClass) {
    case 1: return {"<font color=\"#ff0000\">", "</font>"};
    case 2: return {"<font color=\"#008000\"><i>", "</i></font>"};
    case 3: return {"<font color=\"#000080\"><b>", "</b></font>"};
    case 6: return {"<font color=\"#008080\">", "</font>"};
    default: return {"<font color=\"#000000\">", "</font>"};
    }
}

class PageWriter {
public:
    PageWriter(CodeEditParser& parser, QByteArray& out) : parser(parser), out(out) { out += "<html><pre>"; }

    void line(QStringView text)
    {
        const ushort* in = scanInput(text);
        ushort* coloured = scanOutput(parser.maxOutput(text.size()));
        parser.parseLine(in, coloured);
        QString run;
        // A line starts as plain text unless a marker says otherwise: text after a line that ended
        // in a keyword or a literal is not shown in their font.
        if (*coloured && *coloured != kMarker && current != kNoClass && current != 0)
            switchTo(0, run);
        // A marker's class unit may be 0 (plain text): the end is a 0 unit that follows no marker.
        for (const ushort* p = coloured; *p; ++p) {
            while (*p == kMarker) {
                const int next = p[1];
                p += 2;
                if (next != current)
                    switchTo(next, run);
            }
            if (!*p)
                break;
            run += QChar(*p);
        }
        flush(run);
        out += '\n';
    }

    void finish()
    {
        if (current != kNoClass)
            out += fontOf(current).close;
        out += "</pre></html>";
    }

private:
    void switchTo(int next, QString& run)
    {
        flush(run);
        if (current != kNoClass)
            out += fontOf(current).close;
        out += fontOf(next).open;
        current = next;
    }

    // A run as HTML text: the four markup characters as entities, the rest above ASCII as references
    // (a surrogate pair as one).
    void flush(QString& run)
    {
        appendHtml(out, run, HtmlEscape::Text);
        run.clear();
    }

    CodeEditParser& parser;
    QByteArray& out;
    int current = kNoClass;
};

}  // namespace

QByteArray colouredPage(CodeEditParser& parser, QStringView text)
{
    QByteArray out;
    out.reserve(text.size() * 2 + 64);
    PageWriter page(parser, out);
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != u'\r')
            continue;
        page.line(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        page.line(text.mid(start));
    page.finish();
    return out;
}

int runGlossa(int argc, const char* const* argv, CodeEditParser& parser, std::ostream& messages)
{
    return runTool(
        kGlossaFailure, [&](const std::string& message) { messages << message << std::endl; },
        [&]() -> int {
            if (argc < 2) {
                messages << "Input and output file name required";
                if (argc > 0)
                    messages << ' ' << argv[0];
                messages << std::endl;
                return kGlossaFailure;
            }
            const std::string input = argv[0], output = argv[1];
            std::string bytes;
            if (!readRegularFile(input, bytes)) {
                messages << "Can't open " << input << std::endl;
                return kGlossaFailure;
            }
            try {
                // Opened before the page is made, so that an output we cannot write is said at once.
                // A read-only output is replaced, as deleting it and writing it afresh would; the
                // input itself, or a read-only file a link names, is refused, its mode untouched.
                OutputFile::Options options;
                options.replaceReadOnly = true;
                OutputFile out(output, options);
                const QByteArray page = colouredPage(parser, decodeFileText(QByteArray::fromStdString(bytes)));
                out.write(page.constData(), static_cast<std::size_t>(page.size()));
                out.commit();
            } catch (const OutputFileError&) {
                messages << "Can't open " << output << std::endl;
                return kGlossaFailure;
            }
            return 0;
        });
}
