// The code editor's painting: gutter, line numbers, lines coloured through the colouriser, the
// selection, column guides, delimiter marks and the caret. Everything but the caret is drawn into an
// off-screen image that lives until the next resize; the caret is laid over it in paintEvent, as the
// image's pixels exclusive-or the text colour, so that it shows in the text colour on the base colour.
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>

#include "ide/editors/codeedit/codeedit.h"
#include "ide/editors/codeedit/codeedit_limits.h"
#include "ide/editors/codeedit/codeedit_p.h"
#include "ide/editors/text/codeeditparser.h"

namespace {

constexpr ushort kMarker = 0xFFFE;
constexpr char16_t kTabMark = 0x00BB;    // » for a tab when white space is shown
constexpr char16_t kSpaceMark = 0x00B7;  // · for a space
constexpr char16_t kReplacement = 0xFFFD;

QImage picture(int w, int h, const std::function<void(QPainter&)>& draw)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return image;
}

QImage breakpointPicture(const QColor& fill, const QColor& ring, bool dot)
{
    return picture(12, 12, [&](QPainter& p) {
        p.setPen(QPen(ring, 1.5));
        p.setBrush(fill.isValid() ? QBrush(fill) : Qt::NoBrush);
        p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        if (dot) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xFF, 0xE0, 0x40));
            p.drawEllipse(QRectF(4, 4, 4, 4));
        }
    });
}

codeedit::Markers* makeMarkers()
{
    auto* m = new codeedit::Markers;
    m->bookmark = picture(12, 10, [](QPainter& p) {
        p.setPen(QColor(0x00, 0x60, 0x80));
        p.setBrush(QColor(0x00, 0xC0, 0xE0));
        p.drawRoundedRect(QRectF(0.5, 0.5, 11, 9), 2, 2);
    });
    m->breakpoint[0] = breakpointPicture(QColor(0xC0, 0x00, 0x00), QColor(0x80, 0x00, 0x00), false);
    m->breakpoint[1] = breakpointPicture(QColor(), QColor(0xC0, 0x00, 0x00), false);
    m->breakpoint[2] = breakpointPicture(QColor(0xC0, 0x00, 0x00), QColor(0x80, 0x00, 0x00), true);
    m->error = picture(12, 12, [](QPainter& p) {
        p.setPen(QColor(0x80, 0x00, 0x00));
        p.setBrush(QColor(0xFF, 0x30, 0x30));
        const QPointF flag[] = {{2, 1}, {11, 4}, {2, 7}};
        p.drawPolygon(flag, 3);
        p.drawLine(QPointF(2, 1), QPointF(2, 11.5));
    });
    m->currentLine = picture(12, 10, [](QPainter& p) {
        p.setPen(QColor(0x60, 0x50, 0x00));
        p.setBrush(QColor(0xFF, 0xE0, 0x00));
        const QPointF arrow[] = {{0.5, 3}, {6, 3}, {6, 0.5}, {11.5, 5}, {6, 9.5}, {6, 7}, {0.5, 7}};
        p.drawPolygon(arrow, 7);
    });
    m->codeLine = QImage(7, 5, QImage::Format_ARGB32_Premultiplied);
    m->codeLine.fill(Qt::transparent);
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 5; ++y)
            if (std::abs(y - 2) <= ((6 - x) * 2 + 3) / 6)
                m->codeLine.setPixel(x, y, QColor(0x00, 0x00, 0x80).rgba());
    m->dropCaret = QImage(2, 16, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 2; ++x)
            m->dropCaret.setPixel(x, y, (x + y) % 2 ? qRgba(0, 0, 0, 0) : qRgba(0xFF, 0xFF, 0xFF, 0xFF));
    return m;
}

}  // namespace

const codeedit::Markers& codeedit::markers()
{
    static const Markers* made = makeMarkers();
    return *made;
}

void CodeEdit::repaintAllLater()
{
    repaintAll_ = true;
    update();
}

void CodeEdit::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        repaintAllLater();
}

void CodeEdit::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    codeedit::guarded("paintEvent", [&] { drawContents(&p); });
}

void CodeEdit::drawContents(QPainter* widgetPainter)
{
    const QRect contents = contentsRect();
    if (paintBuffer_.size() != contents.size()) {
        paintBuffer_ = QImage(contents.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        repaintAll_ = true;
    }
    if (paintedSchemeChanges_ != schemeChanges_) {
        paintedSchemeChanges_ = schemeChanges_;
        repaintAll_ = true;
    }
    if (repaintAll_) {
        if (buffer_.lineCount() < topLine_ + visibleLines_)
            linesNeeded();
        QPainter p(&paintBuffer_);
        p.setFont(font());
        const int w = paintBuffer_.width(), h = paintBuffer_.height();
        const int left = textLeft();
        if (left > 0) {
            p.fillRect(0, 0, std::max(left - 2, 0), h, palette().midlight());
            p.fillRect(left - 2, 0, 2, h, palette().base());
            p.setPen(Qt::white);
            p.drawLine(left - 4, 0, left - 4, h - 1);
            p.setPen(Qt::darkGray);
            p.drawLine(left - 3, 0, left - 3, h - 1);
        }
        for (int i = 0; i <= visibleLines_; ++i)
            drawLine(&p, topLine_ + i, buffer_.at(topLine_ + i));
        const int below = (visibleLines_ + 1) * lineHeight_;
        if (below < h) {
            const QColor bg = currentColorScheme_.background;
            p.fillRect(marginWidth_, below, w - marginWidth_, h - below, bg.isValid() ? QBrush(bg) : palette().base());
        }
        for (int column : options_.columnGuides) {
            const int x = left + (column - leftColumn_) * charWidth_;
            if (x >= left) {
                p.setPen(palette().midlight().color());
                p.drawLine(x, 0, x, h - 1);
            }
        }
        drawMateMarkers(&p);
        caretDrawn_ = caretEnabled_;
        repaintAll_ = false;
    }
    widgetPainter->drawImage(contents.topLeft(), paintBuffer_);
    if (caretDrawn_)
        drawCaret(widgetPainter, caret_);
}

QString CodeEdit::displayCells(const QCodeLine* record, int needed, bool markSpaces, bool* complete) const
{
    const qsizetype n = record ? record->length() : 0;
    const qsizetype limit = needed >= INT_MAX - kPaintLookahead ? qsizetype(INT_MAX) : needed + kPaintLookahead;
    const int tab = std::max(1, options_.tabSize);
    QString out;
    out.reserve(std::min(n, limit) + tab);
    constexpr qsizetype kChunk = 4096;
    char16_t units[kChunk];
    qsizetype i = 0;
    while (i < n && out.size() < limit) {
        const qsizetype got = record->copyUnits(i, std::min(kChunk, limit - out.size()), units);
        qsizetype plain = 0;  // units copied as they are, a run at a time
        auto flush = [&](qsizetype k) {
            if (k > plain)
                out.append(reinterpret_cast<const QChar*>(units + plain), k - plain);
            plain = k + 1;
        };
        for (qsizetype k = 0; k < got; ++k) {
            const char16_t c = units[k];
            if (c == u'\t') {
                flush(k);
                out += QChar(showWhitespace_ ? kTabMark : u' ');
                while (out.size() % tab)
                    out += QChar(u' ');
            } else if (c == u' ' && markSpaces) {
                flush(k);
                out += QChar(kSpaceMark);
            } else if (c == 0 || c == kMarker) {
                flush(k);
                out += QChar(kReplacement);
            }
        }
        flush(got);
        i += got;
    }
    *complete = i >= n;
    return out;
}

void CodeEdit::drawLine(QPainter* p, int line, QCodeLine* record)
{
    const int y = lineHeight_ * (line - topLine_);
    buffer_.updateStates();
    const int state = breakpointState(line, record);
    const int w = paintBuffer_.width();
    const int left = textLeft();
    const CodeEditColorScheme& scheme = currentColorScheme_;
    const QColor background = scheme.background.isValid() ? scheme.background : palette().base().color();
    const QRect band(left, y, std::max(w - left, 0), lineHeight_);
    const codeedit::Markers& m = codeedit::markers();
    const int flags = record ? record->flags : 0;

    p->fillRect(band, background);
    if (highlightLines_ || marginWidth_ < 1) {
        if (flags & BookmarkFlag)
            p->fillRect(band, m.bookmarkLine);
        if (state == 2)
            p->fillRect(band, m.breakpointLine);
        if (line == highlightedLine_)
            p->fillRect(band, m.highlightedLine);
    }
    if (marginWidth_ > 0) {
        if (flags & BookmarkFlag)
            drawMarginIcon(p, line, m.bookmark);
        if (state >= 2 && state <= 4)
            drawMarginIcon(p, line, m.breakpoint[state - 2]);
        else if (state == 0 && lineNumberMode_ != 4)
            drawMarginIcon(p, line, m.codeLine);
        if ((flags & DiagnosticFlag) && (errorHighlightMode_ & 2))
            drawMarginIcon(p, line, m.error);
        if (line == highlightedLine_)
            drawMarginIcon(p, line, m.currentLine);
    }

    const bool focused = hasFocus() || ::isAncestorOf(QApplication::focusWidget(), this);
    const bool selected = focused && hasSelection() && line >= selection_.first().line && line <= selection_.second().line;
    if (selected && scheme.selection.isValid())
        drawSelection(p, line, scheme.selection);

    // The cells the window shows, and as many more as the colouriser needs to colour them right.
    const int needed = leftColumn_ + visibleColumns_ + 2;
    bool complete = false;
    QString display = displayCells(record, needed, showWhitespace_, &complete);
    const ushort* tokens;
    if (parser_ && record) {
        const ushort* in = reinterpret_cast<const ushort*>(display.utf16());
        qsizetype cut = parser_->prefixEnd(in, display.size(), needed);
        if (!complete && cut >= display.size()) {
            display = displayCells(record, INT_MAX, showWhitespace_, &complete);
            cut = display.size();
        }
        // The display cells are in the colouriser's form already (no 0, no marker unit) and end
        // with a 0 unit once cut.
        const qsizetype n = std::min<qsizetype>(cut, display.size());
        display.truncate(n);
        in = reinterpret_cast<const ushort*>(display.utf16());
        ushort* out = scanOutput(parser_->maxOutput(n));
        parser_->setState(record->state());
        parser_->parseLine(in, out);
        tokens = out;
    } else {
        ushort* out = scanOutput(display.size() + 1);
        std::copy(display.utf16(), display.utf16() + display.size(), out);
        out[display.size()] = 0;
        tokens = out;
    }

    if (lineNumberMode_ != 0) {
        p->setFont(marginFont_);
        p->setPen(palette().dark().color());
        if (lineNumberMode_ >= 1 && lineNumberMode_ <= 3) {
            const int step = lineNumberMode_ == 1 ? 1 : lineNumberMode_ == 2 ? 5 : 10;
            if ((line + 1) % step == 0)
                p->drawText(left - 5 * marginDigitWidth_, y + ascent_, QStringLiteral("%1").arg(line + 1, 4));
        } else if (lineNumberMode_ == 4) {
            int number = record ? record->address : -1;
            if (number == -1) {
                number = lineAddress(line);
                if (record && number != -1)
                    record->address = number;
            }
            if (number != -1) {
                const int digits = lineNumberDigits();
                p->drawText(left - (digits + 1) * marginDigitWidth_, y + ascent_,
                            QStringLiteral("%1").arg(uint(number), digits, 16, QLatin1Char('0')).toUpper());
            }
        }
    }

    p->setClipRect(band);
    const int firstCell = leftColumn_, lastCell = leftColumn_ + visibleColumns_ + 1;
    int cell = 0;
    auto drawSegment = [&](const ushort* from, const ushort* to, int style) {
        const int start = cell, end = cell + int(to - from);
        cell = end;
        if (end <= firstCell || start > lastCell || from == to)
            return;
        const CodeEditStyle& element = scheme.styles[std::size_t(style)];
        const int font = element.fontStyle & 7;
        const int a = std::max(start, firstCell - 1), b = std::min(end, lastCell + 1);
        const int x0 = left + (a - leftColumn_) * charWidth_;
        if (element.background.isValid())
            p->fillRect(x0, y, (b - a) * charWidth_, lineHeight_, element.background);
        p->setFont(styleFonts_[std::size_t(font)]);
        p->setPen(element.foreground.isValid() ? element.foreground : QColor(Qt::black));
        // Runs of characters exactly one cell wide go out in one call; the others each in its cell.
        for (int k = a; k < b;) {
            const ushort c = from[k - start];
            int run = k;
            while (run < b && from[run - start] < 256 && cellExact_[std::size_t(font)][from[run - start]])
                ++run;
            if (run > k) {
                p->drawText(left + (k - leftColumn_) * charWidth_, y + ascent_,
                            QString(reinterpret_cast<const QChar*>(from + (k - start)), run - k));
                k = run;
                continue;
            }
            const int units = QChar::isHighSurrogate(c) && k + 1 < b && QChar::isLowSurrogate(from[k + 1 - start]) ? 2 : 1;
            if (c != u' ')
                p->drawText(left + (k - leftColumn_) * charWidth_, y + ascent_,
                            QString(reinterpret_cast<const QChar*>(from + (k - start)), units));
            k += units;
        }
    };
    codeedit::forEachSegment(tokens, drawSegment);
    p->setFont(textFont_);

    if ((flags & DiagnosticFlag) && (errorHighlightMode_ & 1) && !display.isEmpty()) {
        const int first = lineIndentation(line);
        const int length = complete ? int(display.size()) : lastCell + 1;
        if (first < length) {
            p->setPen(QPen(Qt::red, 2, Qt::DotLine));
            p->drawLine(left + charWidth_ * (first - leftColumn_), y + ascent_ + 2,
                        left + charWidth_ * (length - leftColumn_), y + ascent_ + 2);
        }
    }
    if (selected && !scheme.selection.isValid()) {
        p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        drawSelection(p, line, Qt::white);
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    p->setClipping(false);
}

void CodeEdit::drawSelection(QPainter* p, int line, const QColor& colour)
{
    const QCodeBufferPosition first = selection_.first(), second = selection_.second();
    const int textWidth = paintBuffer_.width() - textLeft() - (options_.vScrollBarShown ? kScrollBarExtent : 0);
    const int start = line == first.line ? std::max(0, (toVisualColumn(first).column - leftColumn_) * charWidth_) : 0;
    const int end = line == second.line ? std::max(0, (toVisualColumn(second).column - leftColumn_) * charWidth_)
                                        : textWidth;
    if (end > start)
        p->fillRect(textLeft() + start, lineHeight_ * (line - topLine_), end - start, lineHeight_, colour);
}

void CodeEdit::drawMateMarkers(QPainter* p)
{
    if (!mateShown_)
        return;
    drawMateMarker(p, mateOpen_);
    drawMateMarker(p, mateClose_);
}

void CodeEdit::drawMateMarker(QPainter* p, QCodeBufferPosition pos)
{
    const int d = pos.line - topLine_;
    if (d < 0 || d > visibleLines_ + 1)
        return;
    const int x = textLeft() + (toVisualColumn(pos).column - leftColumn_) * charWidth_;
    p->fillRect(x, ascent_ + d * lineHeight_ + 2, charWidth_, 2, Qt::darkGray);
}

void CodeEdit::drawMarginIcon(QPainter* p, int line, const QImage& image)
{
    p->drawImage((marginWidth_ - image.width()) / 2,
                 lineHeight_ * (line - topLine_) + (lineHeight_ - image.height()) / 2, image);
}

// ---- the caret

QRect CodeEdit::caretRect(QCodeBufferPosition pos) const
{
    const QRect r = contentsRect();
    const int x = r.left() + textLeft() + charWidth_ * (toVisualColumn(pos).column - leftColumn_);
    const int y = r.top() + lineHeight_ * (pos.line - topLine_);
    return QRect(x, y, std::max(charWidth_, 2), lineHeight_);
}

void CodeEdit::drawCaret(QPainter* p, QCodeBufferPosition pos)
{
    const QRect cell = caretRect(pos);
    QRect shape;
    if (dragCaretShown_) {
        shape = QRect(cell.left(), cell.top(), 2, lineHeight_);
    } else {
        const int style = overwriteMode_ ? options_.overwriteCaretStyle : options_.insertCaretStyle;
        switch (style & 3) {
        case 2:
            shape = QRect(cell.left(), cell.top(), 2, lineHeight_);
            break;
        case 1:
            shape = QRect(cell.left(), cell.top(), charWidth_, lineHeight_);
            break;
        default:
            shape = QRect(cell.left(), cell.top() + ascent_ + 2, charWidth_, 2);
            break;
        }
    }
    // Right of the icon gutter (the line-number column is inside), and on the image.
    const QRect contents = contentsRect();
    shape &= QRect(contents.left() + std::max(marginWidth_, 0), contents.top(), contents.width(), contents.height());
    if (shape.isEmpty())
        return;
    const QRect inImage = shape.translated(-contents.topLeft());
    QImage part = paintBuffer_.copy(inImage);
    const QRgb mask = (palette().text().color().rgb() ^ palette().base().color().rgb()) & 0xFFFFFF;
    const QImage& dots = codeedit::markers().dropCaret;
    for (int y = 0; y < part.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x) {
            if (dragCaretShown_ && qAlpha(dots.pixel((inImage.left() + x) % 2 % dots.width(), (inImage.top() + y) % dots.height())) == 0)
                continue;
            row[x] ^= mask;
        }
    }
    p->drawImage(shape.topLeft(), part);
}

void CodeEdit::toggleCaret(QCodeBufferPosition pos) { update(caretRect(pos)); }

void CodeEdit::setCaretEnabled(bool on, QCodeBufferPosition pos)
{
    caretEnabled_ = on;
    if (!on) {
        blinkTimer_.stop();
        if (caretDrawn_)
            toggleCaret(pos);
        caretDrawn_ = false;
        return;
    }
    const int style = overwriteMode_ ? options_.overwriteCaretStyle : options_.insertCaretStyle;
    if (style & 4) {
        blinkSlot();
    } else if (!caretDrawn_) {
        caretDrawn_ = true;
        toggleCaret(pos);
    }
}

void CodeEdit::blinkSlot()
{
    if (!caretEnabled_)
        return;
    const int flash = QApplication::cursorFlashTime();
    if (flash > 0) {
        blinkTimer_.start(flash / 2);
        caretDrawn_ = !caretDrawn_;
    } else {
        caretDrawn_ = true;  // the desktop wants no blinking
    }
    toggleCaret(caret_);
}
