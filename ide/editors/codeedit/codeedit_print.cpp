// The code editor as a printable window: its lines in colour, with the colour scheme's fonts and
// foregrounds, without gutter, line numbers, selection or caret. Text is measured on the printer.
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <climits>

#include "ide/editors/codeedit/codeedit.h"
#include "ide/editors/codeedit/codeedit_p.h"
#include "ide/editors/text/codeeditparser.h"

namespace {

// Lines of the body; a body lower than one line still prints one line a page.
int linesIn(const QRect& body, int lineHeight) { return std::max(1, (body.bottom() - body.top() + 1) / std::max(1, lineHeight)); }

}  // namespace

void CodeEdit::beginPrinting(PrintLayout* layout)
{
    QPainter* p = layout->painter;
    p->setFont(printFont_);
    printLineHeight_ = p->fontMetrics().lineSpacing();
    printAscent_ = p->fontMetrics().ascent();
    for (int i = 0; i < 8; ++i) {
        printStyleFonts_[std::size_t(i)] = codeedit::styleVariant(printFont_, i);
        p->setFont(printStyleFonts_[std::size_t(i)]);
        printLineHeight_ = std::max(printLineHeight_, p->fontMetrics().lineSpacing());
        printAscent_ = std::max(printAscent_, p->fontMetrics().ascent());
    }
    buffer_.updateStates();
}

void CodeEdit::layoutPages(PrintLayout* layout)
{
    printLayout_ = *layout;
    linesPerPage_ = linesIn(printLayout_.bodyPixels, printLineHeight_);
}

int CodeEdit::pageCount()
{
    const int n = linesIn(printLayout_.bodyPixels, printLineHeight_);
    return (buffer_.lineCount() + n - 1) / n;
}

void CodeEdit::printPage(int page)
{
    QPainter* p = printLayout_.painter;
    if (!p)
        return;
    const CodeEditColorScheme& scheme = currentColorScheme_;
    for (int row = 0; row < linesPerPage_; ++row) {
        const QCodeLine* record = buffer_.at(page * linesPerPage_ + row);
        if (!record)
            continue;
        bool complete = false;
        const QString display = displayCells(record, INT_MAX, false, &complete);
        const ushort* in = scanInput(display);
        ushort* tokens = scanOutput(parser_ ? parser_->maxOutput(display.size()) : display.size() + 1);
        if (parser_) {
            parser_->setState(record->state());
            parser_->parseLine(in, tokens);
        } else {
            std::copy(in, in + display.size() + 1, tokens);
        }
        const int y = printLineHeight_ * row + printAscent_;
        int x = 0;
        auto draw = [&](const ushort* from, const ushort* to, int style) {
            if (from == to)
                return;
            const CodeEditStyle& element = scheme.styles[std::size_t(style)];
            p->setFont(printStyleFonts_[std::size_t(element.fontStyle & 7)]);
            p->setPen(element.foreground.isValid() ? element.foreground : QColor(Qt::black));
            const QString text(reinterpret_cast<const QChar*>(from), to - from);
            p->drawText(x, y, text);
            x += p->fontMetrics().horizontalAdvance(text);
        };
        codeedit::forEachSegment(tokens, draw);
    }
}
