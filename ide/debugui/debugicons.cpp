/*
 * Paints the small pictures afresh at each call on a 16 by 16 canvas, except the folders, which
 * come from the shared icons. executionPoint and currentFrame lay an arrow over the dot that
 * breakpoint() draws for state 2, so a frame's mark and its breakpoint fit in one picture. Nothing
 * is kept between calls.
 */
#include "ide/debugui/debugicons.h"

#include "core/widgets/displayutil.h"
#include "ide/options/icons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace debugicons {

namespace {

constexpr int kSize = 16;

// The circle runs from 2.5 to 13.5 both ways and so is centred on 8. The half pixels let a pen one
// pixel wide cover whole pixels at the outermost points.
void dot(QPainter& g, const QColor& fill, const QColor& edge)
{
    g.setPen(QPen(edge, 1));
    g.setBrush(fill);
    g.drawEllipse(QRectF(2.5, 2.5, 11, 11));
}

// Points right with its tip at (14, 8), symmetric about y = 8 like the dot. The shaft is only 4
// high, so the dot stays visible above and below it.
void arrow(QPainter& g, const QColor& fill)
{
    QPainterPath path;
    path.moveTo(2, 6);
    path.lineTo(8, 6);
    path.lineTo(8, 2.5);
    path.lineTo(14, 8);
    path.lineTo(8, 13.5);
    path.lineTo(8, 10);
    path.lineTo(2, 10);
    path.closeSubpath();
    g.setPen(QPen(QColor(60, 60, 0), 1));
    g.setBrush(fill);
    g.drawPath(path);
}

}  // namespace

QPixmap breakpoint(int state)
{
    QPixmap p = iconCanvas(kSize, kSize);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    switch (state) {
    case 2: dot(g, QColor(200, 0, 0), QColor(120, 0, 0)); break;
    case 3: dot(g, Qt::white, QColor(160, 0, 0)); break;
    case 4:
        dot(g, QColor(200, 0, 0), QColor(120, 0, 0));
        g.setPen(QPen(Qt::yellow, 2));
        g.drawLine(QPointF(8, 4.5), QPointF(8, 9));
        g.drawPoint(QPointF(8, 11.5));
        break;
    // Any other state leaves the canvas as iconCanvas made it, so callers can pass a state without
    // checking it.
    default: break;
    }
    return p;
}

namespace {

// The arrow of a location, over an enabled breakpoint's dot when one is there.
QPixmap arrowOver(bool withBreakpoint, const QColor& fill)
{
    // The dot has to be there first, since the arrow is painted on top of it.
    QPixmap p = withBreakpoint ? breakpoint(2) : iconCanvas(kSize, kSize);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    arrow(g, fill);
    return p;
}

}  // namespace

QPixmap executionPoint(bool withBreakpoint) { return arrowOver(withBreakpoint, QColor(255, 230, 0)); }

QPixmap currentFrame(bool withBreakpoint) { return arrowOver(withBreakpoint, QColor(0, 170, 80)); }

QPixmap blank() { return iconCanvas(kSize, kSize); }

QPixmap chain()
{
    QPixmap p = iconCanvas(kSize, kSize);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(70, 70, 70), 1.6));
    // Without a fill the second link does not cover the first: they span 1.5 to 9.5 and 6.5 to
    // 14.5, and both outlines show where they overlap.
    g.setBrush(Qt::NoBrush);
    g.drawRoundedRect(QRectF(1.5, 5, 8, 6), 3, 3);
    g.drawRoundedRect(QRectF(6.5, 5, 8, 6), 3, 3);
    return p;
}

QPixmap exceptionGroup()
{
    QPixmap p = iconCanvas(kSize, kSize);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(8, 1.5);
    path.lineTo(14.5, 14);
    path.lineTo(1.5, 14);
    path.closeSubpath();
    g.setPen(QPen(QColor(140, 90, 0), 1));
    g.setBrush(QColor(255, 200, 0));
    g.drawPath(path);
    g.setPen(QPen(Qt::black, 1.6));
    g.drawLine(QPointF(8, 5.5), QPointF(8, 10));
    g.drawPoint(QPointF(8, 12.2));
    return p;
}

QPixmap folder(bool open) { return open ? icons::folderOpen() : icons::folderClosed(); }

QIcon goToSource()
{
    QPixmap p = iconCanvas(kSize, kSize);
    QPainter g(&p);
    g.setPen(QColor(80, 80, 80));
    g.setBrush(Qt::white);
    g.drawRect(3, 1, 10, 13);
    g.setPen(QColor(0, 0, 160));
    // Four text lines, at y = 4, 6, 8 and 10.
    for (int y = 4; y <= 11; y += 2)
        g.drawLine(5, y, 11, y);
    return QIcon(p);
}

QIcon properties()
{
    QPixmap p = iconCanvas(kSize, kSize);
    QPainter g(&p);
    g.setPen(QColor(80, 80, 80));
    g.setBrush(Qt::white);
    g.drawRect(2, 2, 12, 12);
    g.setPen(QColor(0, 100, 0));
    g.drawLine(4, 5, 6, 5);
    g.drawLine(8, 5, 12, 5);
    g.drawLine(4, 8, 6, 8);
    g.drawLine(8, 8, 12, 8);
    g.drawLine(4, 11, 6, 11);
    g.drawLine(8, 11, 12, 11);
    return QIcon(p);
}

QIcon letters(const QString& text)
{
    QPixmap p = iconCanvas(kSize, kSize);
    QPainter g(&p);
    g.setPen(QColor(110, 110, 110));
    // An outline covers one pixel more than its given size, so 15 reaches the last pixel of 16.
    g.drawRect(0, 0, kSize - 1, kSize - 1);
    QFont f(QStringLiteral("DejaVu Sans"));
    // Two letters fit only in the smaller size; a single one gets 11 pixels.
    f.setPixelSize(text.size() > 1 ? 8 : 11);
    f.setBold(true);
    g.setFont(f);
    g.setPen(QColor(0, 0, 128));
    g.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, text);
    return QIcon(p);
}

}  // namespace debugicons
