#include "installer/installimages.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "core/widgets/displayutil.h"

namespace {

// A chip with pins: the suite's mark.
void drawChip(QPainter& g, const QRectF& r)
{
    g.setRenderHint(QPainter::Antialiasing);
    const qreal pin = r.width() / 10;
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0xb0, 0xb0, 0xb0));
    for (int i = 0; i < 4; ++i) {
        const qreal at = r.left() + r.width() * (0.22 + 0.19 * i);
        g.drawRect(QRectF(at, r.top(), pin, r.height()));
        g.drawRect(QRectF(r.left(), r.top() + r.height() * (0.22 + 0.19 * i), r.width(), pin));
    }
    const QRectF body = r.adjusted(r.width() * 0.14, r.height() * 0.14, -r.width() * 0.14, -r.height() * 0.14);
    QLinearGradient shade(body.topLeft(), body.bottomRight());
    shade.setColorAt(0, QColor(0x3a, 0x6e, 0xa5));
    shade.setColorAt(1, QColor(0x1c, 0x3a, 0x5e));
    g.setBrush(shade);
    g.drawRoundedRect(body, 3, 3);
    g.setBrush(QColor(0xe8, 0xee, 0xf4));
    g.drawEllipse(QRectF(body.left() + body.width() * 0.12, body.top() + body.height() * 0.12, body.width() * 0.16,
                         body.height() * 0.16));
}

// A small drive, with a red cross over it when the feature is not installed.
QPixmap drive(int width, int height, bool crossed, bool children)
{
    QPixmap p = iconCanvas(width, height);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QRectF box(2.5, height * 0.25, height * 1.1, height * 0.55);
    g.setPen(QColor(0x40, 0x40, 0x40));
    g.setBrush(QColor(0xd8, 0xd8, 0xd8));
    g.drawRoundedRect(box, 1.5, 1.5);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0x20, 0xa0, 0x20));
    g.drawRect(QRectF(box.right() - 4, box.bottom() - 3.5, 2, 2));
    if (children) {
        g.setPen(QColor(0x40, 0x40, 0x40));
        g.setBrush(QColor(0xd8, 0xd8, 0xd8));
        g.drawRoundedRect(box.translated(4, -4), 1.5, 1.5);
        g.drawRoundedRect(box, 1.5, 1.5);
    }
    if (crossed) {
        g.setPen(QPen(QColor(0xd0, 0x10, 0x10), 2.2, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(box.left() + 2, box.top() - 1), QPointF(box.right() - 2, box.bottom() + 1));
        g.drawLine(QPointF(box.right() - 2, box.top() - 1), QPointF(box.left() + 2, box.bottom() + 1));
    }
    // The menu's arrow, so the icon reads as something to click.
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0x20, 0x20, 0x20));
    const qreal ax = box.right() + 5;
    const qreal ay = height / 2.0;
    QPainterPath arrow;
    arrow.moveTo(ax, ay - 1.5);
    arrow.lineTo(ax + 5, ay - 1.5);
    arrow.lineTo(ax + 2.5, ay + 1.5);
    arrow.closeSubpath();
    g.drawPath(arrow);
    return p;
}

QPixmap chipPicture(int size)
{
    QPixmap p = iconCanvas(size, size);
    QPainter g(&p);
    drawChip(g, QRectF(4, 4, size - 8, size - 8));
    return p;
}

}  // namespace

const QPixmap& bannerImage()
{
    static const QPixmap image = chipPicture(52);
    return image;
}

const QPixmap& messageIcon()
{
    static const QPixmap image = [] {
        QPixmap p = iconCanvas(31, 31);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QPen(QColor(0x1c, 0x3a, 0x5e), 1.5));
        g.setBrush(QColor(0x3a, 0x6e, 0xa5));
        g.drawEllipse(QRectF(1.5, 1.5, 28, 28));
        QFont f;
        f.setBold(true);
        f.setPixelSize(20);
        g.setFont(f);
        g.setPen(Qt::white);
        g.drawText(QRectF(1.5, 1.5, 28, 28), Qt::AlignCenter, QStringLiteral("i"));
        return p;
    }();
    return image;
}

const QPixmap& featureIcon(bool install)
{
    static const QPixmap on = drive(33, 17, false, false);
    static const QPixmap off = drive(33, 17, true, false);
    return install ? on : off;
}

const QPixmap& featureMenuIcon(int choice)
{
    static const QPixmap icons[3] = {drive(32, 16, false, false), drive(32, 16, false, true), drive(32, 16, true, false)};
    return icons[qBound(0, choice, 2)];
}

const QPixmap& helpImage()
{
    static const QPixmap image = chipPicture(64);
    return image;
}
