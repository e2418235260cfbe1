#include "core/widgets/displayutil.h"

#include <QFrame>
#include <QImage>
#include <QPainter>
#include <qdrawutil.h>

QString elideText(const QString& text, const QFontMetrics& metrics, int maxWidth)
{
    if (maxWidth <= 0)
        return QString();
    if (metrics.horizontalAdvance(text) <= maxWidth)
        return text;
    QString current = text;
    while (current.size() > 1 && metrics.horizontalAdvance(current.left(current.size() / 2)) > maxWidth)
        current = current.left(current.size() / 2);
    const QString dots = QStringLiteral("...");
    while (current.size() > 1 && metrics.horizontalAdvance(current + dots) > maxWidth)
        current.chop(1);
    QString result = current + dots;
    while (result.size() > 2 && metrics.horizontalAdvance(result) > maxWidth)
        result.chop(1);
    return result;
}

QPixmap iconCanvas(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap composePixmaps(const QPixmap& overlay, const QPixmap& base, int alignment)
{
    const QImage b = base.toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage o = overlay.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage result(qMax(b.width(), o.width()), qMax(b.height(), o.height()), QImage::Format_ARGB32);
    result.fill(Qt::transparent);
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (qAlpha(b.pixel(x, y)) == 255)
                result.setPixel(x, y, b.pixel(x, y));
    auto place = [](int flags, int first, int second, int size, int overlaySize) {
        if (flags & first)
            return 0;
        if (flags & second)
            return size - overlaySize;
        return size - overlaySize / 2 - 1;
    };
    const int ox = place(alignment, Qt::AlignLeft, Qt::AlignRight, result.width(), o.width());
    const int oy = place(alignment, Qt::AlignTop, Qt::AlignBottom, result.height(), o.height());
    for (int y = 0; y < o.height(); ++y) {
        for (int x = 0; x < o.width(); ++x) {
            const int rx = ox + x, ry = oy + y;
            if (rx < 0 || ry < 0 || rx >= result.width() || ry >= result.height())
                continue;
            if (qAlpha(o.pixel(x, y)) == 255)
                result.setPixel(rx, ry, o.pixel(x, y));
        }
    }
    return QPixmap::fromImage(result);
}

bool paintFlatFrame(QFrame* frame, QWidget* target)
{
    if (!frame || frame->frameShape() != QFrame::Box || frame->frameShadow() != QFrame::Plain ||
        frame->lineWidth() <= 0)
        return false;
    QPainter p(target ? target : frame);
    qDrawPlainRect(&p, frame->frameRect(), frame->palette().color(QPalette::Mid), frame->lineWidth());
    return true;
}
