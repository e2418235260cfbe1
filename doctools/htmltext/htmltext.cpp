/*
 * Writes UTF-16 text as ASCII in one pass: appendHtml puts out ASCII units as they are or as
 * entities, and sends the rest through appendReference as decimal references. toHtml does the same
 * into a new array.
 */
#include "doctools/htmltext/htmltext.h"

#include <cstdio>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendReference(QByteArray& out, char32_t code)
{
    // The longest result, "&#4294967295;", has 13 characters and a null, so 16 bytes hold any
    // 32-bit value.
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "&#%u;", static_cast<unsigned>(code));
    out.append(digits, n);
}

}  // namespace

void appendHtml(QByteArray& out, QStringView text, HtmlEscape escape)
{
    const qsizetype n = text.size();
    const QChar* s = text.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < 0x80) {
            if (escape != HtmlEscape::None) {
                switch (c) {
                // Here continue moves on to the next unit, while a break only leaves the switch
                // and reaches the plain append below it.
                case u'&': out.append("&amp;"); continue;
                case u'<': out.append("&lt;"); continue;
                case u'>': out.append("&gt;"); continue;
                case u'"': out.append("&quot;"); continue;
                case u'\t':
                case u'\n':
                case u'\r':
                    if (escape == HtmlEscape::Attribute) {
                        appendReference(out, c);
                        continue;
                    }
                    break;
                default: break;
                }
            }
            out.append(static_cast<char>(c));
        } else if (c == 0x00A0) {
            out.append("&nbsp;");
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1].unicode())) {
            appendReference(out, QChar::surrogateToUcs4(c, s[i + 1].unicode()));
            // The low half is used up with the high one; without this step it would come out again
            // as "&#65533;".
            ++i;
        } else if (QChar::isSurrogate(c)) {
            appendReference(out, kReplacement);
        } else {
            appendReference(out, c);
        }
    }
}

QByteArray toHtml(QStringView text, HtmlEscape escape)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 8);
    appendHtml(out, text, escape);
    return out;
}
