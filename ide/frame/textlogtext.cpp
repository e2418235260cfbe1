/*
 * Measures log lines and maps between character and display columns, with escape sequences taking
 * no room and tabs running to the next stop. LineScanner does this step by step for a line that
 * still grows, keeping its phase between reads; sequenceEnd, driven by forEachRun, does it for a
 * line at hand. Both go through grow and applyParameter and must agree on where a sequence ends
 * and what stays text, or stored widths and column lookups drift apart.
 */
#include "ide/frame/textlogtext.h"

#include <algorithm>

namespace textlog {

namespace {

// Parameters beyond any meaning stay at this, so that thousands of digits cannot overflow.
constexpr int kParameterCap = 1000000;

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// With the cap at 1000000 the largest value before the cut is 1000000 * 10 + 9 = 10000009, well
// inside an int.
int grow(int parameter, QChar digit) { return std::min(parameter * 10 + (digit.unicode() - '0'), kParameterCap); }

}  // namespace

// Colours replace their three bits, flags set or clear one: from 56, parameter 1 gives 120, then
// 31 gives (120 & ~7) | 1 = 121. Unknown parameters change nothing.
int applyParameter(int attribute, int n)
{
    if (n >= 30 && n <= 37)
        return (attribute & ~7) | (n - 30);
    if (n >= 40 && n <= 47)
        return (attribute & ~(7 << 3)) | ((n - 40) << 3);
    switch (n) {
    case 0: return attribute & ~(0x40 | 0x80);
    case 1: return attribute | 0x40;
    case 4: return attribute | 0x80;
    case 22: return attribute & ~0x40;
    case 24: return attribute & ~0x80;
    default: return attribute;
    }
}

void LineScanner::advance(QChar c)
{
    switch (phase_) {
    case Text:
        if (c == kEscape)
            phase_ = Escape;
        else
            width_ += c == QLatin1Char('\t') ? kTabWidth - width_ % kTabWidth : 1;
        return;
    case Escape:
        if (c == QLatin1Char('[')) {
            phase_ = Parameters;
            parameter_ = 0;
            // Parameters gather in a copy, so a sequence that ends in another character than m, or
            // not at all, leaves attribute_ untouched.
            tentative_ = attribute_;
            return;
        }
        // Not a sequence: the ESC is text, and this character is read afresh.
        width_ += 1;
        phase_ = Text;
        advance(c);
        return;
    case Parameters:
        if (isDigit(c)) {
            parameter_ = grow(parameter_, c);
        } else if (c == QLatin1Char(';')) {
            tentative_ = applyParameter(tentative_, parameter_);
            parameter_ = 0;
        } else {
            // The last parameter has no ';' after it and is applied here. With no digits it is 0,
            // so ESC[m acts as ESC[0m.
            if (c == QLatin1Char('m'))
                attribute_ = applyParameter(tentative_, parameter_);
            phase_ = Text;
        }
        return;
    }
}

// Phase and pending_ survive between calls, so a sequence may arrive split over several appends.
// `from` must be where the previous read stopped.
void LineScanner::read(const QString& text, qsizetype from)
{
    const qsizetype n = text.size();
    const QChar* chars = text.constData();
    qsizetype i = from;
    while (i < n) {
        if (phase_ == Text) {
            // Plain characters a cell each, up to the next ESC or tab.
            qsizetype j = i;
            while (j < n && chars[j].unicode() != 0x1b && chars[j].unicode() != u'\t')
                ++j;
            width_ += int(j - i);
            i = j;
            if (i == n)
                break;
        }
        const QChar c = chars[i];
        if (phase_ == Text && c == kEscape)
            pending_ = i;
        advance(c);
        // An ESC that turned out to be text may begin a sequence of its own at once.
        if (phase_ == Escape && c == kEscape)
            pending_ = i;
        ++i;
    }
}

// Writes through `attribute` on a final m and in no other case, so 0 leaves it as it was.
qsizetype sequenceEnd(const QString& text, qsizetype at, int* attribute)
{
    const qsizetype n = text.size();
    if (at + 1 >= n || text[at + 1] != QLatin1Char('['))
        return 0;
    int tentative = *attribute;
    int parameter = 0;
    for (qsizetype i = at + 2; i < n; ++i) {
        const QChar c = text[i];
        if (isDigit(c)) {
            parameter = grow(parameter, c);
        } else if (c == QLatin1Char(';')) {
            tentative = applyParameter(tentative, parameter);
            parameter = 0;
        } else {
            if (c == QLatin1Char('m'))
                *attribute = applyParameter(tentative, parameter);
            return i + 1;
        }
    }
    return 0;  // not ended within the line: text
}

Measure measure(const QString& text, int startAttribute)
{
    LineScanner scan(startAttribute);
    scan.read(text, 0);
    return {scan.width(text.size()), scan.attribute()};
}

// A column inside a sequence takes the start of the next stretch; one past the end takes the
// line's width. In "a\tb" column 2 gives 8, since the tab fills cells 1 to 7.
int displayColumn(const QString& text, qsizetype column)
{
    int result = -1;
    int width = 0;
    forEachRun(text, kStartAttribute, [&](qsizetype first, qsizetype last, int, int startColumn) {
        if (column < first) {
            result = startColumn;
            return false;
        }
        int c = startColumn;
        for (qsizetype i = first; i < last; ++i) {
            if (i == column) {
                result = c;
                return false;
            }
            c += text[i] == QLatin1Char('\t') ? kTabWidth - c % kTabWidth : 1;
        }
        width = c;
        return true;
    });
    return result >= 0 ? result : width;
}

qsizetype characterColumn(const QString& text, int display)
{
    qsizetype result = -1;
    forEachRun(text, kStartAttribute, [&](qsizetype first, qsizetype last, int, int startColumn) {
        int c = startColumn;
        for (qsizetype i = first; i < last; ++i) {
            // The comparison is with the character's right edge, so a cell inside a tab finds the
            // tab: in "a\tb" display 5 gives 1.
            const int next = c + (text[i] == QLatin1Char('\t') ? kTabWidth - c % kTabWidth : 1);
            if (display < next) {
                result = i;
                return false;
            }
            c = next;
        }
        return true;
    });
    return result >= 0 ? result : text.size();
}

QString withoutEscapes(const QString& text)
{
    QString out;
    out.reserve(text.size());
    forEachRun(text, kStartAttribute, [&](qsizetype first, qsizetype last, int, int) {
        out += QStringView(text).mid(first, last - first);
        return true;
    });
    return out;
}

}  // namespace textlog
