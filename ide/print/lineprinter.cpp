#include "ide/print/lineprinter.h"

#include <QFontMetrics>
#include <QPainter>

#include <utility>

namespace {

constexpr int kTabWidth = 8;

QString expandTabs(const QString& line)
{
    if (!line.contains(u'\t'))
        return line;
    QString out;
    for (QChar c : line) {
        if (c == u'\t')
            out += QString(kTabWidth - out.size() % kTabWidth, u' ');
        else
            out += c;
    }
    return out;
}

}  // namespace

LinePrinter::LinePrinter(const QFont& font, QStringList lines) : font(font), text(std::move(lines)) {}

void LinePrinter::beginPrinting(PrintLayout* l)
{
    l->painter->setFont(font);
    const QFontMetrics fm = l->painter->fontMetrics();
    lineHeight = fm.lineSpacing();
    ascent = fm.ascent();
}

void LinePrinter::layoutPages(PrintLayout* l)
{
    layout = *l;
    layout.painter->setFont(font);
    perPage = lineHeight > 0 && layout.bodyPixels.height() > 0 ? layout.bodyPixels.height() / lineHeight : 0;
}

int LinePrinter::pageCount()
{
    if (perPage <= 0)
        return 0;
    return static_cast<int>((text.size() + perPage - 1) / perPage);
}

void LinePrinter::printPage(int page)
{
    if (perPage <= 0 || page < 0 || !layout.painter)
        return;
    QPainter* p = layout.painter;
    p->save();
    p->setFont(font);
    p->setPen(Qt::black);
    p->setClipRect(QRect(0, 0, layout.bodyPixels.width(), layout.bodyPixels.height()), Qt::IntersectClip);
    const qsizetype first = static_cast<qsizetype>(page) * perPage;
    for (qsizetype i = first; i < text.size() && i < first + perPage; ++i)
        p->drawText(0, ascent + static_cast<int>(i - first) * lineHeight, expandTabs(text[i]));
    p->restore();
}
