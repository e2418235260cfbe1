// The text log driven by any bytes as a list of operations: appends of text with escape sequences,
// line limits, selections, trims, removals, finds, scrolling, painting. After each operation the
// log must hold what a plain list of lines holds, with each line's width and starting attribute as
// the line's own text gives them, the widest width, and a selection, cursor and view inside the
// text.
#include <QApplication>
#include <QImage>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <stdlib.h>

#include "core/qt/regexsearch.h"
#include "fuzz/fuzz_guiapp.h"
#include "fuzz_quiet.h"
#include "ide/frame/textlogtext.h"
#include "ide/frame/textlogwidget.h"

namespace {

// The log as a plain list of lines, for comparison.
struct Model {
    QStringList lines{QString()};
    int maximum = 0;

    void append(const QString& text)
    {
        const QStringList parts = text.split(QLatin1Char('\n'));
        lines.last() += parts.first();
        for (qsizetype i = 1; i < parts.size(); ++i)
            lines << parts[i];
    }
    void trim()
    {
        if (maximum > 0 && lines.size() > maximum)
            lines.erase(lines.begin(), lines.begin() + (lines.size() - maximum));
    }
    void removeLastLines(int n)
    {
        if (n < 1)
            return;
        for (int i = 0; i < n && !lines.isEmpty(); ++i)
            lines.removeLast();
        lines << QString();
    }
    void removeLastCharacters(int n, bool breaks)
    {
        if (n < 1)
            return;
        qint64 left = n;
        while (lines.size() > 1 && lines.last().size() < left) {
            left -= lines.last().size() + (breaks ? 1 : 0);
            lines.removeLast();
        }
        if (left > 0)
            lines.last().chop(std::min<qint64>(left, lines.last().size()));
    }
};

TextLogWidget& log()
{
    static TextLogWidget* widget = [] {
        startOffscreenApplication("fuzz_textlog");
        auto* w = new TextLogWidget;
        w->resize(240, 120);
        w->show();
        return w;
    }();
    return *widget;
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void verify(const TextLogWidget& w, const Model& m)
{
    check(w.lineCount() == m.lines.size());
    int attribute = textlog::kStartAttribute;
    int widest = 0;
    for (int i = 0; i < w.lineCount(); ++i) {
        check(w.line(i) == m.lines[i]);
        // The first line keeps the attribute it had when lines before it were trimmed away.
        if (i > 0)
            check(w.lineAttribute(i) == attribute);
        const textlog::Measure measure = textlog::measure(m.lines[i], w.lineAttribute(i));
        check(w.lineWidth(i) == measure.width);
        attribute = measure.endAttribute;
        widest = std::max(widest, measure.width);
    }
    check(w.longestWidth() == widest + 1);
    for (const QPoint& p : {w.selectionAnchor(), w.selectionEnd()}) {
        check(p.x() >= 0 && p.x() < w.lineCount());
        check(p.y() >= 0 && p.y() <= w.line(p.x()).size());
    }
    check(w.topLine() >= 0 && w.topLine() <= std::max(w.lineCount() - std::max(w.visibleLines(), 0), 0));
    check(w.leftColumn() >= 0);
    const QString selected = w.selectedText();
    check(w.hasSelection() || selected.isEmpty());
}

// Text from the input: the bytes as Latin-1, so that ESC, "[", digits, tabs and line breaks all come.
QString takeText(const uint8_t*& data, const uint8_t* end)
{
    if (data >= end)
        return QString();
    const size_t wanted = *data++;
    const size_t n = std::min<size_t>(wanted, size_t(end - data));
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(n));
    data += n;
    return text;
}

int takeByte(const uint8_t*& data, const uint8_t* end) { return data < end ? *data++ : 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TextLogWidget& w = log();
    w.setMaximumLines(0);
    w.clear();
    w.clearSelection();
    Model m;
    const uint8_t* end = data + size;
    int depth = 0;
    int ops = 0;
    while (data < end && ops++ < 200) {
        const int op = takeByte(data, end) % 13;
        switch (op) {
        case 0:
        case 1: {
            const QString text = takeText(data, end);
            w.appendLine(text);
            m.append(text);
            break;
        }
        case 2:
            m.maximum = takeByte(data, end) % 12;
            w.setMaximumLines(m.maximum);
            break;
        case 3: {
            const int a = takeByte(data, end) - 8, b = takeByte(data, end) - 8;
            const int c = takeByte(data, end) - 8, d = takeByte(data, end) - 8;
            w.setSelection(QPoint(a, b), QPoint(c, d));
            break;
        }
        case 4: {
            const int n = takeByte(data, end) % 6;
            w.removeLastLines(n);
            m.removeLastLines(n);
            break;
        }
        case 5: {
            const int n = takeByte(data, end) % 40;
            const bool breaks = takeByte(data, end) & 1;
            w.removeLastCharacters(n, breaks);
            m.removeLastCharacters(n, breaks);
            break;
        }
        case 6: {
            // The pattern as the IDE's find dialog makes it from plain text (QRegularExpression's
            // own escape turns a NUL and a digit into one octal escape, so it finds something else).
            const QString pattern = takeText(data, end);
            const QRegularExpression re = makeRegExp(pattern, false, true);
            const bool up = takeByte(data, end) & 1;
            if (w.find(re, up, false)) {
                check(w.hasSelection() || pattern.isEmpty());
                check(w.selectedText() == pattern || pattern.isEmpty());
            }
            break;
        }
        case 7:
            w.clear();
            m.lines = QStringList{QString()};
            break;
        case 8:
            if (depth < 4) {
                w.beginUpdate();
                ++depth;
            }
            break;
        case 9:
            if (depth > 0) {
                w.endUpdate(takeByte(data, end) & 0x7f);
                --depth;
            }
            break;
        case 10: {
            const int line = takeByte(data, end) - 20, column = takeByte(data, end) - 20;
            w.setContentsPos(column * 4, line);
            break;
        }
        case 11: {
            QImage image(w.size(), QImage::Format_RGB32);
            w.render(&image);
            break;
        }
        case 12:
            w.selectAll();
            if (depth == 0)
                check(w.selectedText() == m.lines.join(QLatin1Char('\n')));
            break;
        }
        // Trimming waits for the outermost bracket: the model trims when the log does.
        if (depth == 0) {
            m.trim();
            verify(w, m);
        }
    }
    while (depth-- > 0)
        w.endUpdate();
    m.trim();
    verify(w, m);
    return 0;
}
