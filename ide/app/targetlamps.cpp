#include "ide/app/targetlamps.h"

#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>

#include "core/widgets/displayutil.h"

namespace {

QIcon drawLamp(const QColor& colour)
{
    QPixmap pixmap = iconCanvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Lit from the upper left, so it reads as a lamp and not a flat dot.
    QRadialGradient light(QPointF(6, 6), 7, QPointF(5.5, 5.5));
    light.setColorAt(0, colour.lighter(170));
    light.setColorAt(1, colour);
    p.setPen(QPen(colour.darker(170), 1));
    p.setBrush(light);
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    return QIcon(pixmap);
}

}  // namespace

QIcon targetLamp(TargetLamp lamp)
{
    static const QIcon lamps[] = {
        drawLamp(QColor(150, 150, 150)),
        drawLamp(QColor(230, 190, 0)),
        drawLamp(QColor(30, 170, 40)),
        drawLamp(QColor(210, 30, 30)),
    };
    return lamps[static_cast<int>(lamp)];
}
