#pragma once
// What the code editor's source files share and nobody else uses.
#include <QColor>
#include <QFont>
#include <QImage>

#include <exception>
#include <utility>

#include "ide/editors/text/codebuffer.h"

#include <QtDebug>

namespace codeedit {

// The pictures of the gutter and the drop caret, made by the first editor and kept for the
// program's life.
struct Markers {
    QImage bookmark;
    QImage breakpoint[3];  // states 2, 3 and 4
    QImage error;
    QImage currentLine;
    QImage codeLine;   // a 7 by 5 navy triangle pointing right
    QImage dropCaret;  // 2 by 16, dotted
    QColor bookmarkLine{0x00, 0xFF, 0xFF};
    QColor highlightedLine{0xFF, 0xFF, 0x00};
    QColor breakpointLine{0xFF, 0xC0, 0xC0};
};
const Markers& markers();

// Font variant `style` of a font: bit 0 bold, bit 1 italic, bit 2 underline.
inline QFont styleVariant(const QFont& base, int style)
{
    QFont f = base;
    f.setWeight(style & 1 ? QFont::Bold : QFont::Normal);
    f.setItalic(style & 2);
    f.setUnderline(style & 4);
    return f;
}

// Calls segment(from, to, style) for each run of a colour-coded line, in order; a class outside the
// scheme's nine paints as text.
template <typename Segment>
void forEachSegment(const ushort* tokens, Segment&& segment)
{
    int style = 0;
    const ushort* from = tokens;
    const ushort* u = tokens;
    for (; *u; ++u) {
        if (*u != 0xFFFE)
            continue;
        segment(from, u, style);
        ++u;
        style = *u <= 8 ? *u : 0;
        from = u + 1;
    }
    segment(from, u, style);
}

// Where a text inserted at a position ends, as the buffer stores it: a carriage return before a
// line feed, and at the end of a text of several lines, is not kept.
inline QCodeBufferPosition endOf(QCodeBufferPosition at, const QString& text)
{
    const qsizetype lf = text.lastIndexOf(u'\n');
    if (lf < 0)
        return {at.line, at.column + int(text.size())};
    int last = int(text.size() - lf - 1);
    if (text.endsWith(u'\r'))
        --last;
    return {at.line + int(text.count(u'\n')), last};
}

// The run of word characters (letters, digits, "_") that holds the character at i, itself one.
inline std::pair<int, int> wordRun(const QString& s, int i)
{
    auto word = [&s](int k) { return k >= 0 && k < s.size() && (s[k].isLetterOrNumber() || s[k] == u'_'); };
    int a = i, b = i;
    while (word(a - 1))
        --a;
    while (word(b))
        ++b;
    return {a, b};
}

// Runs a slot's or an event handler's body: no exception leaves it.
template <typename Body>
void guarded(const char* where, Body&& body)
{
    try {
        body();
    } catch (const std::exception& e) {
        qWarning("CodeEdit::%s: %s", where, e.what());
    } catch (...) {
        qWarning("CodeEdit::%s: unexpected exception", where);
    }
}

}  // namespace codeedit
