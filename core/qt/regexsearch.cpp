#include "core/qt/regexsearch.h"

namespace {

bool isWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

}  // namespace

QString escapeRegExp(const QString& text)
{
    static const QString special = QStringLiteral("\\{}[]():?^$.+*,|");
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (special.contains(c))
            out += u'\\';
        out += c;
    }
    return out;
}

QRegularExpression makeRegExp(const QString& searchText, bool isRegExp, bool caseSensitive)
{
    QRegularExpression re(isRegExp ? searchText : escapeRegExp(searchText));
    if (!caseSensitive)
        re.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
    return re;
}

namespace {

// One search over a subject held as a string or seen through a view.
template <class Subject>
int searchIn(const QRegularExpression& re, const Subject& text, int start, bool forwards, bool wholeWords,
             QRegularExpressionMatch* matchOut, int* matchedLength)
{
    if (!re.isValid())
        return -1;
    const int length = static_cast<int>(text.size());
    int pos = start;
    while (pos != -1) {
        QRegularExpressionMatch m;
        if (forwards) {
            if (pos > length)
                return -1;
            m = re.match(text, pos);
        } else {
            // The last match that starts at or before pos: anchored attempts at falling offsets,
            // so the cost follows the distance searched.
            for (int at = qMin(pos, length); at >= 0; --at) {
                m = re.match(text, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
                if (m.hasMatch())
                    break;
            }
        }
        if (!m.hasMatch())
            return -1;
        const int at = static_cast<int>(m.capturedStart());
        const int end = static_cast<int>(m.capturedEnd());
        bool accept = end > at;
        if (accept && wholeWords)
            accept = !(at > 0 && isWordChar(text[at - 1])) && !(end < length && isWordChar(text[end]));
        if (accept) {
            *matchedLength = end - at;
            if (matchOut)
                *matchOut = m;
            return at;
        }
        pos = forwards ? at + 1 : at - 1;
    }
    return -1;
}

}  // namespace

int searchRegExp(const QRegularExpression& re, const QString& text, int start, bool forwards, bool wholeWords,
                 QString& matched, QRegularExpressionMatch* matchOut)
{
    int n = 0;
    const int at = searchIn(re, text, start, forwards, wholeWords, matchOut, &n);
    if (at >= 0)
        matched = text.mid(at, n);
    return at;
}

int searchRegExp(const QRegularExpression& re, QStringView text, int start, bool forwards, bool wholeWords,
                 int* matchedLength)
{
    int n = 0;
    const int at = searchIn(re, text, start, forwards, wholeWords, nullptr, &n);
    if (at >= 0 && matchedLength)
        *matchedLength = n;
    return at;
}

void substituteCaptures(const QRegularExpressionMatch& match, QString& replacement)
{
    QString out;
    out.reserve(replacement.size());
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        if (c == u'\\' && i + 1 < replacement.size() && replacement[i + 1].unicode() >= '0' &&
            replacement[i + 1].unicode() <= '9') {
            const int n = replacement[i + 1].unicode() - '0';
            if (n <= match.lastCapturedIndex())
                out += match.captured(n);
            ++i;
        } else {
            out += c;
        }
    }
    replacement = out;
}
