#include "ide/print/printicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygon>

#include "core/widgets/displayutil.h"

namespace {

template <class Draw>
QIcon drawn(Draw&& draw)
{
    return QIcon(paintedIcon(16, 16, draw));
}

}  // namespace

namespace printicons {

QIcon sheet()
{
    return drawn([](QPainter& p) {
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygon({QPoint(3, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 14), QPoint(3, 14)}));
        p.drawLine(10, 1, 10, 4);
        p.drawLine(10, 4, 13, 4);
    });
}

QIcon envelope()
{
    return drawn([](QPainter& p) {
        p.setPen(Qt::black);
        p.setBrush(QColor(255, 255, 224));
        p.drawRect(1, 4, 13, 8);
        p.drawLine(1, 4, 8, 9);
        p.drawLine(8, 9, 14, 4);
    });
}

QIcon printer()
{
    return drawn([](QPainter& p) {
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(4, 1, 7, 5);
        p.setBrush(QColor(192, 192, 192));
        p.drawRect(1, 6, 13, 6);
        p.setBrush(Qt::white);
        p.drawRect(4, 10, 7, 4);
        p.setPen(Qt::darkGreen);
        p.drawPoint(12, 8);
    });
}

QIcon navigation(int which)
{
    return drawn([which](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 128));
        const bool back = which < 2;
        const bool bar = which == 0 || which == 3;
        const int tip = back ? 3 : 12, base = back ? 11 : 4;
        p.drawPolygon(QPolygon({QPoint(base, 3), QPoint(tip, 8), QPoint(base, 13)}));
        if (bar)
            p.drawRect(back ? 1 : 13, 3, 2, 10);
    });
}

}  // namespace printicons
