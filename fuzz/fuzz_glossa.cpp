// The source colouriser on random bytes as a C source: the page must be 7-bit text whose text,
// with the markup taken away and the references read back, is the source with every line ended by
// a line feed (the characters the colourisers cannot take, 0 and U+FFFE, read as U+FFFD).
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "core/qt/fileutil.h"
#include "doctools/glossa/glossa.h"
#include "ide/editors/text/colourisers.h"

namespace {

// The text of the page as a browser reads it (the few entities glossa writes, numeric references).
QString pageText(const QByteArray& page)
{
    QString text;
    for (qsizetype i = 0; i < page.size(); ++i) {
        const char c = page[i];
        if (static_cast<unsigned char>(c) >= 0x80)
            std::abort();  // not 7-bit
        if (c == '<') {
            i = page.indexOf('>', i);
            if (i < 0)
                std::abort();
        } else if (c == '&') {
            const qsizetype end = page.indexOf(';', i);
            if (end < 0)
                std::abort();
            const QByteArray name = page.mid(i + 1, end - i - 1);
            if (name == "amp") text += u'&';
            else if (name == "lt") text += u'<';
            else if (name == "gt") text += u'>';
            else if (name == "quot") text += u'"';
            else if (name == "nbsp") text += QChar(0x00A0);
            else if (name.startsWith('#')) {
                bool ok = false;
                const uint code = name.mid(1).toUInt(&ok);
                if (!ok)
                    std::abort();
                // One character, whatever it is: QString::fromUcs4 would take a U+FEFF for a
                // byte-order mark and drop it.
                text += QStringView(QChar::fromUcs4(char32_t(code)));
            } else
                std::abort();
            i = end;
        } else {
            text += QLatin1Char(c);
        }
    }
    return text;
}

// The source as the page must give it back.
QString expectedText(const QString& source)
{
    QString out;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source[i];
        if (c == u'\r') {
            out += u'\n';
            if (i + 1 < source.size() && source[i + 1] == u'\n')
                ++i;
        } else if (c.unicode() == 0 || c.unicode() == 0xFFFE) {
            out += QChar(0xFFFD);
        } else if (c.isHighSurrogate() && i + 1 < source.size() && source[i + 1].isLowSurrogate()) {
            out += c;
            out += source[++i];
        } else if (c.isSurrogate()) {
            out += QChar(0xFFFD);
        } else {
            out += c;
        }
    }
    if (!out.isEmpty() && !out.endsWith(u'\n'))
        out += u'\n';
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString source = decodeFileText(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    CodeEditCParser parser;
    const QByteArray page = colouredPage(parser, source);
    if (!page.startsWith("<html><pre>") || !page.endsWith("</pre></html>"))
        std::abort();
    if (pageText(page) != expectedText(source))
        std::abort();
    return 0;
}
