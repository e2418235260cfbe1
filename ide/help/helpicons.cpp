#include "ide/help/helpicons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>

#include "core/widgets/displayutil.h"

namespace {

void drawPage(QPainter& p, int x, int y)
{
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygon({QPoint(x + 2, y), QPoint(x + 8, y), QPoint(x + 11, y + 3), QPoint(x + 11, y + 14),
                            QPoint(x + 2, y + 14)}));
    p.setPen(QColor(128, 128, 128));
    for (int row = y + 5; row < y + 13; row += 2)
        p.drawLine(x + 4, row, x + 9, row);
}

void drawBook(QPainter& p, bool open)
{
    p.setPen(Qt::black);
    if (open) {
        p.setBrush(QColor(255, 255, 200));
        p.drawPolygon(QPolygon({QPoint(0, 4), QPoint(7, 6), QPoint(7, 15), QPoint(0, 13)}));
        p.drawPolygon(QPolygon({QPoint(15, 4), QPoint(8, 6), QPoint(8, 15), QPoint(15, 13)}));
    } else {
        p.setBrush(QColor(0, 64, 160));
        p.drawRect(2, 2, 11, 12);
        p.setBrush(QColor(255, 255, 200));
        p.drawRect(12, 3, 2, 11);
    }
}

}  // namespace

namespace helpicons {

QPixmap page()
{
    return paintedIcon(16, 16, [](QPainter& p) { drawPage(p, 2, 1); });
}

QPixmap pageWithGlobe()
{
    return paintedIcon(16, 16, [](QPainter& p) {
        drawPage(p, 0, 0);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(0, 96, 0));
        p.setBrush(QColor(64, 160, 255));
        p.drawEllipse(QRectF(8.5, 8.5, 7, 7));
        p.drawLine(QPointF(9, 12), QPointF(15, 12));
    });
}

QPixmap book(bool open, bool withPage)
{
    return paintedIcon(16, 16, [=](QPainter& p) {
        drawBook(p, open);
        if (withPage) {
            p.setPen(Qt::black);
            p.setBrush(Qt::white);
            p.drawRect(6, 7, 6, 8);
        }
    });
}

QPixmap searchButton()
{
    return paintedIcon(16, 16, [](QPainter& p) {
        drawBook(p, false);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(QColor(220, 240, 255, 200));
        p.drawEllipse(QRectF(6, 5, 6, 6));
        p.drawLine(QPointF(11, 10), QPointF(15, 14));
    });
}

QPixmap pdfDocument()
{
    return paintedIcon(16, 16, [](QPainter& p) {
        drawPage(p, 2, 1);
        p.fillRect(3, 9, 10, 5, QColor(200, 0, 0));
        p.setPen(Qt::white);
        p.drawLine(5, 11, 11, 11);
    });
}

QPixmap helpSystemPicture()
{
    return paintedIcon(101, 118, [](QPainter& p) {
        p.fillRect(0, 0, 101, 118, QColor(255, 255, 255));
        const QColor covers[] = {QColor(0, 64, 160), QColor(160, 0, 0), QColor(0, 128, 64)};
        for (int i = 0; i < 3; ++i) {
            p.setPen(Qt::black);
            p.setBrush(covers[i]);
            p.drawRect(10 + i * 22, 20 + i * 6, 20, 70 - i * 6);
            p.setBrush(QColor(255, 255, 210));
            p.drawRect(28 + i * 22, 22 + i * 6, 3, 66 - i * 6);
        }
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(64, 64, 64), 5));
        p.setBrush(QColor(200, 230, 255, 160));
        p.drawEllipse(QRectF(44, 54, 34, 34));
        p.drawLine(QPointF(74, 84), QPointF(94, 108));
    });
}

QPixmap headerBackground()
{
    QPixmap pm(426, 97);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 426, 97);
    g.setColorAt(0, QColor(0, 32, 96));
    g.setColorAt(1, QColor(0, 64, 140));
    p.fillRect(pm.rect(), g);
    p.setPen(QColor(16, 56, 128));
    for (int x = -97; x < 426; x += 12)
        p.drawLine(x, 97, x + 97, 0);
    return pm;
}

}  // namespace helpicons
