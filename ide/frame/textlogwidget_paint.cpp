// Painting the text log: its lines into an off-screen image, only the columns in view, in runs of one
// attribute and selection state drawn as glyphs at fixed cells; the cursor XOR-painted over the
// image on the screen only, so the image never holds it.
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>
#include <climits>

#include "ide/frame/textlogwidget.h"

namespace {

constexpr int kMargin = 2;

QColor inverted(const QColor& c) { return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue()); }

}  // namespace

// Characters below 256 come from the table; others are looked up in the raw font once and kept in
// the map, which is mutable so that this const method can fill it. An empty lookup result is
// stored as 0 and not tried again. The lookup takes one UTF-16 unit, so a surrogate pair makes two
// lookups.
quint32 TextLogWidget::Glyphs::of(QChar c) const
{
    const char16_t u = c.unicode();
    if (u < 256)
        return latin[u];
    auto it = other.constFind(u);
    if (it == other.constEnd()) {
        const QList<quint32> found = raw.glyphIndexesForString(QString(c));
        it = other.insert(u, found.isEmpty() ? 0 : found.first());
    }
    return it.value();
}

const TextLogWidget::Glyphs& TextLogWidget::glyphsFor(int attribute) const
{
    return glyphs[textlog::isBold(attribute) ? 1 : 0];
}

void TextLogWidget::drawLine(QPainter* p, int y, const TextLogLine& line, int lineIndex) const
{
    // First column not drawn, one further than shownColumns alone would give, which leaves room
    // for a cell cut by the right edge: with left 10 and shownColumns 80 the limit is 91, and
    // columns 10 to 90 are drawn.
    const int limit = left + std::max(shownColumns, 0) + 1;
    const int width = image.width();
    // The line's selected characters: [from, to), to past the end when the selection goes on.
    qsizetype from = 0, to = 0;
    if (anchor != selEnd && showSelection()) {
        const bool ordered = anchor.x() < selEnd.x() || (anchor.x() == selEnd.x() && anchor.y() < selEnd.y());
        const QPoint a = ordered ? anchor : selEnd, b = ordered ? selEnd : anchor;
        if (lineIndex >= a.x() && lineIndex <= b.x()) {
            from = lineIndex == a.x() ? a.y() : 0;
            to = lineIndex == b.x() ? b.y() : LLONG_MAX;
        }
    }
    const QColor& selText = selectionTextColor();
    const QColor& selBack = selectionBackgroundColor();
    auto coloursOf = [&](int attribute, bool selected, QColor& fg, QColor& bg) {
        // Bold text takes its foreground from the bright half of the table, 8 entries further on;
        // the background is read without that offset.
        fg = colours[(textlog::isBold(attribute) ? 8 : 0) + textlog::foreground(attribute)];
        bg = colours[textlog::background(attribute)];
        if (!selected)
            return;
        if (!selBack.isValid()) {
            fg = inverted(fg);
            bg = inverted(bg);
            return;
        }
        bg = selBack;
        if (selText.isValid())
            fg = selText;
    };

    // The row is first filled with the background the line starts in; runs of another background
    // fill their own cells.
    QColor rowFg, rowBg;
    coloursOf(line.attribute, false, rowFg, rowBg);
    p->fillRect(0, y, width, lineSpacing, rowBg);

    // The run being gathered: glyphs at successive cells from runColumn.
    QVarLengthArray<quint32, 256> run;
    QVarLengthArray<QPointF, 256> positions;
    int runColumn = 0, runAttribute = line.attribute;
    bool runSelected = false;
    bool marginDone = false;
    QGlyphRun glyphRun;
    QColor penColour;
    // The left margin takes the background of the line's first drawn run, once per line. The strip
    // above the text belongs to no row, so the top row paints it even when the background equals
    // rowBg.
    auto fillMargin = [&](const QColor& bg) {
        if (marginDone)
            return;
        marginDone = true;
        if (bg != rowBg)
            p->fillRect(0, y, kMargin, lineSpacing, bg);
        if (y == kMargin)
            p->fillRect(0, 0, width, kMargin, bg);
    };
    auto flush = [&] {
        if (run.isEmpty())
            return;
        QColor fg, bg;
        coloursOf(runAttribute, runSelected, fg, bg);
        fillMargin(bg);
        const int x = kMargin + (runColumn - left) * charWidth;
        if (bg != rowBg)
            p->fillRect(x, y, int(run.size()) * charWidth, lineSpacing, bg);
        positions.resize(run.size());
        for (qsizetype k = 0; k < run.size(); ++k)
            positions[k] = QPointF(k * charWidth, 0);
        glyphRun.setRawFont(glyphsFor(runAttribute).raw);
        // setRawData keeps the pointers and copies nothing, so run and positions must stay
        // untouched until drawGlyphRun has returned; only then is run cleared.
        glyphRun.setRawData(run.constData(), positions.constData(), int(run.size()));
        glyphRun.setUnderline(textlog::isUnderline(runAttribute));
        if (fg != penColour) {
            p->setPen(fg);
            penColour = fg;
        }
        p->drawGlyphRun(QPointF(x, y + ascent), glyphRun);
        run.clear();
    };

    int column = 0;
    bool stopped = false;
    textlog::forEachRun(line.text, line.attribute, [&](qsizetype first, qsizetype last, int attribute, int startColumn) {
        column = startColumn;
        const Glyphs& g = glyphsFor(attribute);
        const quint32 space = g.latin[0x20];
        for (qsizetype i = first; i < last; ++i) {
            if (column >= limit) {
                stopped = true;
                return false;
            }
            const QChar c = line.text[i];
            const bool tab = c == QLatin1Char('\t');
            const int cells = tab ? textlog::kTabWidth - column % textlog::kTabWidth : 1;
            const bool selected = i >= from && i < to;
            // Clips the cells to the view, since a tab can straddle its edge. If tabs were 8 wide,
            // one at column 5 would cover 5 to 7, and with left at 6 it would add two spaces, for
            // columns 6 and 7. Characters left of the view add no glyph but still advance column.
            const int shownFrom = std::max(column, left);
            const int shownTo = std::min(column + cells, limit);
            if (shownTo > shownFrom) {
                if (!run.isEmpty() && (attribute != runAttribute || selected != runSelected))
                    flush();
                if (run.isEmpty()) {
                    runColumn = shownFrom;
                    runAttribute = attribute;
                    runSelected = selected;
                }
                if (tab)
                    for (int k = shownFrom; k < shownTo; ++k)
                        run.append(space);
                else
                    run.append(g.of(c));
            }
            column += cells;
        }
        flush();
        return true;
    });
    // Stopping at the limit leaves the callback before its own flush, so the last run in view is
    // still waiting here.
    flush();
    if (!stopped)
        column = line.width;
    // The rest of the row in the background in force at the line's end (the selection's, when it
    // goes on): what the next line starts with.
    const int endAttribute = stopped ? runAttribute
                             : lineIndex + 1 < lineCount() ? lines[lineIndex + 1].attribute
                                                            : scanner.attribute();
    QColor fg, bg;
    coloursOf(endAttribute, to == LLONG_MAX, fg, bg);
    // A line with no glyph in view, because it is empty or ends left of the view, has flushed
    // nothing, so its margin is painted here.
    fillMargin(bg);
    // A line that ends left of the view is filled from the first visible cell. With left 10,
    // charWidth 8 and column 15 the fill starts at 2 + 5 * 8 = 42.
    const int x = kMargin + (std::max(column, left) - left) * charWidth;
    if (x < width && bg != rowBg)
        p->fillRect(x, y, width - x, lineSpacing, bg);
}

void TextLogWidget::drawContents(QPainter* p)
{
    // One row more than shownLines, for a row cut by the bottom edge; max() covers the initial -1.
    const int rows = std::max(shownLines, 0) + 1;
    const int width = image.width();
    int row = 0;
    for (; row < rows && top + row < lineCount(); ++row)
        drawLine(p, kMargin + row * lineSpacing, lines[top + row], top + row);
    // Below the text: the background the last line leaves in force.
    const QColor bg = colours[textlog::background(scanner.attribute())];
    // The top row normally paints the strip above the text; without any row it is painted here.
    if (row == 0)
        p->fillRect(0, 0, width, kMargin, bg);
    const int y = kMargin + row * lineSpacing;
    if (y < image.height())
        p->fillRect(0, y, width, image.height() - y, bg);
}

void TextLogWidget::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    drawFrame(&p);
    const QRect area = contentsArea();
    if (area.width() <= 0 || area.height() <= 0)
        return;
    // A new QImage has undefined pixels, so drawContents must cover all of it: the top strip, each
    // row over its full width, and the space below.
    if (image.size() != area.size())
        image = QImage(area.size(), QImage::Format_RGB32);
    {
        QPainter ip(&image);
        drawContents(&ip);
    }
    p.setClipRect(area & e->rect());
    p.drawImage(area.topLeft(), image);
    if (caretDrawn) {
        // Over a pixel of the Button colour the XOR yields the Text colour. With Button f0f0f0 and
        // Text 000000 the mask is f0f0f0, which turns a white pixel into 0f0f0f.
        const QRgb xorColour = (palette().color(QPalette::Button).rgb() ^ palette().color(QPalette::Text).rgb()) | 0xff000000u;
        p.setClipRect(area);
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(cursorRect(), QColor::fromRgb(xorColour));
    }
}
