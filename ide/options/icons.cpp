#include "ide/options/icons.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPolygon>
#include <QStyle>

#include "core/widgets/displayutil.h"

namespace {

QIcon standard(QStyle::StandardPixmap which) { return QApplication::style()->standardIcon(which); }

// A letter drawn in a 16-pixel square, for the font-style toggles.
QIcon letter(const QString& text, bool bold, bool italic, bool underline)
{
    QPixmap p = iconCanvas();
    QPainter painter(&p);
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(13);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    painter.setFont(f);
    painter.setPen(Qt::black);
    painter.drawText(p.rect(), Qt::AlignCenter, text);
    return QIcon(p);
}

// A triangle pointing up or down, with a bar for "to the top" and "to the bottom".
QIcon arrow(bool up, bool bar)
{
    QPixmap p = iconCanvas();
    QPainter painter(&p);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x0a, 0x24, 0x6a));
    const QPolygon tri = up ? QPolygon({QPoint(8, 4), QPoint(13, 10), QPoint(3, 10)})
                            : QPolygon({QPoint(3, 6), QPoint(13, 6), QPoint(8, 12)});
    painter.drawPolygon(tri);
    if (bar)
        painter.drawRect(3, up ? 1 : 13, 11, 2);
    return QIcon(p);
}

// A page with three lines of text, in the ink and paper given.
QPixmap page(const QColor& ink, const QColor& paper)
{
    QPixmap p = iconCanvas();
    QPainter painter(&p);
    painter.setPen(ink);
    painter.setBrush(paper);
    painter.drawRect(3, 1, 10, 13);
    painter.drawLine(5, 5, 11, 5);
    painter.drawLine(5, 8, 11, 8);
    painter.drawLine(5, 11, 9, 11);
    return p;
}

}  // namespace

namespace icons {

QIcon browse() { return standard(QStyle::SP_DirOpenIcon); }
QIcon openFile() { return standard(QStyle::SP_FileIcon); }
QIcon workspace() { return standard(QStyle::SP_ComputerIcon); }

QIcon newItem()
{
    QPixmap p = iconCanvas();
    QPainter painter(&p);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.setBrush(Qt::white);
    painter.drawRect(3, 1, 9, 13);
    painter.setPen(QColor(0x00, 0x80, 0x00));
    painter.drawLine(10, 3, 14, 3);
    painter.drawLine(12, 1, 12, 5);
    return QIcon(p);
}

QIcon deleteItem()
{
    QPixmap p = iconCanvas();
    QPainter painter(&p);
    QPen pen(QColor(0xc0, 0x00, 0x00), 2);
    painter.setPen(pen);
    painter.drawLine(4, 4, 12, 12);
    painter.drawLine(12, 4, 4, 12);
    return QIcon(p);
}

QIcon moveUp() { return arrow(true, false); }
QIcon moveDown() { return arrow(false, false); }
QIcon moveTop() { return arrow(true, true); }
QIcon moveBottom() { return arrow(false, true); }

QIcon link()
{
    QPixmap p = iconCanvas();
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x00, 0x00, 0xc0), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRect(1, 5, 8, 6));
    painter.drawEllipse(QRect(7, 5, 8, 6));
    return QIcon(p);
}

QPixmap folderOpen() { return standard(QStyle::SP_DirOpenIcon).pixmap(16, 16); }
QPixmap folderClosed() { return standard(QStyle::SP_DirClosedIcon).pixmap(16, 16); }

QPixmap pageSelected() { return page(QColor(0x0a, 0x24, 0x6a), QColor(0xb6, 0xbd, 0xd2)); }
QPixmap pageUnselected() { return page(QColor(0x80, 0x80, 0x80), Qt::white); }

QIcon bold() { return letter(QStringLiteral("B"), true, false, false); }
QIcon italic() { return letter(QStringLiteral("I"), false, true, false); }
QIcon underline() { return letter(QStringLiteral("U"), false, false, true); }

QIcon ellipsis()
{
    QPixmap p = iconCanvas(12, 12);
    QPainter painter(&p);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (int x : {1, 5, 9})
        painter.drawRect(x, 8, 2, 2);
    return QIcon(p);
}

}  // namespace icons
