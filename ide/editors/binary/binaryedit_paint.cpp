// The binary editor's picture: the dump drawn into one off-screen pixmap of the contents size, reused
// until something changes or the widget is resized, then the caret over it.
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

#include "ide/editors/binary/binaryedit.h"
#include "ide/editors/binary/binaryedit_limits.h"

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

// Measures the font and derives from it the cell positions that the drawing and hitTest() share.
// They depend on the font and on the buffer's size, so this has to run again when either changes.
void BinaryEdit::updateGeometryCells()
{
    const QFontMetrics fm(font());
    // At least 1, because both sizes are used as divisors here and in hitTest().
    cells.charWidth = std::max(1, fm.horizontalAdvance(QLatin1Char('0')));
    cells.lineHeight = std::max(1, fm.height());
    cells.ascent = fm.ascent();
    // Wide enough for every address of the buffer: a large file's addresses are not clipped.
    cells.addressDigits = std::max(kMinAddressDigits, int(QString::number(state.buffer().size(), 16).size()));
    // A buffer of 0x10000 bytes needs five digits although its last address is FFFF, because the
    // line that starts at the size itself also shows its address. With 8-pixel characters the
    // column is then 5 * 8 + 15 = 55 pixels wide.
    cells.addressWidth = cells.addressDigits * cells.charWidth + 15;
    cells.shown.resize(256);
    for (int c = 0; c < 256; ++c) {
        const QChar ch = QChar(char16_t(c));
        const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
        cells.shown[c] = control || fm.horizontalAdvance(ch) != cells.charWidth ? QLatin1Char('?') : ch;
    }
    state.visibleLines = contentsRect().height() / cells.lineHeight;
    dirty = true;
}

void BinaryEdit::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    offscreen = QPixmap();
    const QRect r = contentsRect();
    bar->setGeometry(r.right() - (kScrollBarWidth - 1), r.top(), kScrollBarWidth, r.height());
    state.visibleLines = r.height() / cells.lineHeight;
    dirty = true;
}

void BinaryEdit::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    drawFrame(&p);
    const QRect r = contentsRect();
    if (r.isEmpty())
        return;
    // Only a new size or the dirty flag redraws the dump. The caret is not part of the pixmap, so
    // a blink costs one copy and one caret.
    if (offscreen.size() != r.size()) {
        offscreen = QPixmap(r.size());
        dirty = true;
    }
    if (dirty) {
        QPainter q(&offscreen);
        q.setFont(font());
        drawContents(q);
        dirty = false;
    }
    p.drawPixmap(r.topLeft(), offscreen);
    if (caretDrawn) {
        p.translate(r.topLeft());
        p.setClipRect(QRect(QPoint(0, 0), r.size()));
        drawCaret(p);
    }
}

void BinaryEdit::drawContents(QPainter& p)
{
    const BinaryEditInterface& b = state.buffer();
    const int cw = cells.charWidth;
    const int h = cells.lineHeight;
    const int a = cells.addressWidth;
    const int width = offscreen.width();
    const int height = offscreen.height();
    const QFontMetrics fm(font());
    const QColor midlight = palette().color(QPalette::Midlight);
    const QColor text = palette().color(QPalette::Text);

    p.fillRect(0, 0, width, height, Qt::white);
    p.fillRect(0, 0, a, height, midlight);
    p.setPen(Qt::white);
    p.drawLine(a, 0, a, height);
    p.setPen(Qt::darkGray);
    p.drawLine(a + 1, 0, a + 1, height);

    const uint64_t size = b.size();
    const uint64_t selStart = state.selectionStart();
    const uint64_t selEnd = state.selectionEnd();
    // Both strings are reused for each line, so cells past the end must be blanked again below.
    // Every third character of hex stays a space.
    QString hex(3 * kBytesPerLine, QLatin1Char(' '));
    QString chars(kBytesPerLine, QLatin1Char(' '));
    QString address;
    int line = 0;
    for (int baseline = cells.ascent; baseline < height + h - 16; baseline += h, ++line) {
        const uint64_t first = uint64_t(state.top) + uint64_t(kBytesPerLine) * uint64_t(line);
        if (first >= kMaxBinaryBytes)
            break;
        const int y = baseline - cells.ascent;
        if (first > size)
            address = QString(8, QLatin1Char(' '));
        else
            address = QStringLiteral("%1").arg(first, cells.addressDigits, 16, QLatin1Char('0')).toUpper();
        p.setPen(Qt::darkGray);
        p.drawText((a - fm.horizontalAdvance(address)) / 2 + 3, baseline, address);

        const uint64_t last = first + kBytesPerLine - 1;
        if (selStart < selEnd && selStart <= last && selEnd > first) {
            const int x0 = selStart < first ? a + 20 - cw / 2 : cells.hexX(int(selStart - first)) - cw / 2;
            const int x1 = selEnd - 1 > last ? a + 20 + 47 * cw + cw / 2
                                             : cells.hexX(int(selEnd - 1 - first)) + 2 * cw + cw / 2;
            p.fillRect(x0, y, x1 - x0, h, midlight);
        }
        // Painted after the selection, so a bookmark stays visible inside it.
        for (uint32_t mark : state.bookmarks)
            if (mark >= first && mark <= last)
                p.fillRect(cells.hexX(int(mark - first)) - cw / 2, y, 3 * cw, h, Qt::cyan);

        p.setPen(text);
        for (int k = 0; k < kBytesPerLine; ++k) {
            const uint64_t at = first + uint64_t(k);
            if (at < size) {
                bool found = false;
                const uint8_t byte = b.byteAt(uint32_t(at), &found);
                hex[3 * k] = found ? QLatin1Char(kHexDigits[byte >> 4]) : QLatin1Char('?');
                hex[3 * k + 1] = found ? QLatin1Char(kHexDigits[byte & 15]) : QLatin1Char('?');
                chars[k] = found ? cells.shown.at(byte) : QLatin1Char('?');
            } else {
                hex[3 * k] = hex[3 * k + 1] = chars[k] = QLatin1Char(' ');
            }
        }
        // Every character shown is one cell wide: a line's characters are drawn in one go.
        p.drawText(a + 20, baseline, hex);
        p.drawText(cells.charPaneX(), baseline, chars);
    }
}

QRect BinaryEdit::caretRect() const
{
    if (state.caret < state.top)
        return {};
    const uint64_t line = (state.caret - state.top) / kBytesPerLine;
    if (line > uint64_t(state.visibleLines))
        return {};
    const QRect r = contentsRect();
    return QRect(r.left(), r.top() + int(line) * cells.lineHeight, r.width(), cells.lineHeight);
}

void BinaryEdit::drawCaret(QPainter& p)
{
    const QRect line = caretRect();
    if (line.isNull())
        return;
    const int y = line.top() - contentsRect().top();
    const int h = cells.lineHeight;
    const int cw = cells.charWidth;
    const int column = int(state.caret % kBytesPerLine);
    const int hexX = cells.hexX(column) + (state.highNibble ? 0 : cw);
    const int charX = cells.charX(column);
    const bool inserting = BinaryEditModel::insertMode;
    const int digit = inserting ? std::max(1, cw / 2) : cw;
    const int outline = inserting ? cw : 2 * cw;
    // Drawing with the exclusive-or of two colours turns a pixel of one into the other, so a digit
    // in the text colour stays readable under the caret. The alpha bits cancel out too, but a
    // QColor built from a QRgb is opaque whatever they are.
    const QColor colour(palette().color(QPalette::Button).rgb() ^ palette().color(QPalette::Text).rgb());
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(colour);
    p.setBrush(Qt::NoBrush);
    if (state.textMode) {
        p.fillRect(charX, y, digit, h, colour);
        p.drawRect(hexX, y, outline - 1, h - 1);
    } else {
        p.fillRect(hexX, y, digit, h, colour);
        p.drawRect(charX - 1, y, digit + 1, h - 1);
    }
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// The three results are written only on a hit. The address is not compared with the buffer's size,
// so a hit can lie past the last byte.
bool BinaryEdit::hitTest(const QPoint& point, uint32_t* address, bool* textPane, bool* lowDigit) const
{
    const QRect r = contentsRect();
    const int x = point.x() - r.left();
    const int y = point.y() - r.top();
    if (y < 0 || y >= r.height() || x >= r.width() - kScrollBarWidth)
        return false;
    const int cw = cells.charWidth;
    // The cells where they are drawn: a hex cell from half a character before its first digit, a
    // character cell under its character.
    const int hexStart = cells.hexX(0) - cw / 2;
    int column = -1;
    bool chars = false;
    bool low = false;
    if (x >= hexStart && x < hexStart + 3 * cw * kBytesPerLine) {
        // With 8-pixel characters and an address width of 47, hexX(0) is 67 and hexStart 63. A
        // point at x = 100 gives column 37 / 24 = 1, and being 9 pixels right of hexX(1) = 91 it
        // is on the low digit.
        column = (x - hexStart) / (3 * cw);
        low = x - cells.hexX(column) >= cw;
    } else if (x >= cells.charX(0) && x < cells.charX(kBytesPerLine)) {
        column = (x - cells.charX(0)) / cw;
        chars = true;
    } else {
        return false;
    }
    const uint64_t at = uint64_t(state.top) + uint64_t(kBytesPerLine) * uint64_t(y / cells.lineHeight) + uint64_t(column);
    if (at >= kMaxBinaryBytes)
        return false;
    *address = uint32_t(at);
    *textPane = chars;
    *lowDigit = low;
    return true;
}

QSize BinaryEdit::sizeHint() const
{
    const int frame = 2 * frameWidth();
    return QSize(cells.charX(kBytesPerLine) + cells.charWidth + kScrollBarWidth + frame,
                 20 * cells.lineHeight + frame);
}
