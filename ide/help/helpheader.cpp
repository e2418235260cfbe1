#include "ide/help/helpheader.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/widgets/displayutil.h"
#include "ide/help/helpicons.h"

namespace {

// "Verdana", which Linux desktops rarely have, falls back to DejaVu Sans.
QFont verdana(int points)
{
    QFont f(QStringLiteral("Verdana"), points);
    f.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    f.setWeight(QFont::Normal);
    return f;
}

QFont titleFontOf()
{
    QFont f = verdana(16);
    f.setStyleStrategy(QFont::PreferQuality);
    return f;
}

const QString kSeparator = QStringLiteral(" > ");

}  // namespace

HelpHeader::HelpHeader(QWidget* parent, const char* name)
    : QFrame(parent), bigFont(titleFontOf()), smallFont(verdana(8)), bigMetrics(bigFont), smallMetrics(smallFont)
{
    if (name)
        setObjectName(QLatin1String(name));
    setFixedHeight(bigMetrics.lineSpacing() + smallMetrics.lineSpacing() + 15);
    QPalette pal = palette();
    pal.setBrush(QPalette::Window, QBrush(helpicons::headerBackground()));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWidth(1);
    setMouseTracking(true);
}

void HelpHeader::setTitle(const QString& title)
{
    if (title == text)
        return;
    text = title;
    update();
}

void HelpHeader::setPath(const QStringList& path)
{
    QStringList copy = path;
    while (copy.size() < 4) {
        if (copy.isEmpty())
            copy << QString() << QString();
        else
            copy << copy[0] << copy.value(1);
    }
    if (copy == pairs)
        return;
    pairs = copy;
    layoutLinks();
    hovered = -1;
    unsetCursor();
    update();
}

void HelpHeader::layoutLinks()
{
    rects.clear();
    const int n = static_cast<int>(pairs.size() / 2);
    if (n <= 1)
        return;
    int x = 10;
    for (int i = 0; i < n - 1; ++i) {
        const int w = smallMetrics.horizontalAdvance(pairs[2 * i]);
        rects << QRect(x, contentsRect().top() + 5, w, smallMetrics.lineSpacing());
        x += w + smallMetrics.horizontalAdvance(kSeparator);
    }
}

void HelpHeader::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    layoutLinks();
}

void HelpHeader::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    QPainter p(this);
    const QRect cr = contentsRect();
    for (int i = 0; i < rects.size(); ++i) {
        QFont f = smallFont;
        f.setUnderline(i == hovered);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(rects[i], Qt::AlignTop | Qt::AlignLeft, pairs[2 * i]);
        p.setFont(smallFont);
        if (i != rects.size() - 1)
            p.drawText(rects[i].right() + 1, rects[i].top() + smallMetrics.ascent(), kSeparator);
    }
    p.setFont(bigFont);
    const int width = cr.width() - 10;
    const QString shown = elideText(text, bigMetrics, width);
    const int h = bigMetrics.lineSpacing() + 5;
    p.setPen(QColor(0, 0, 64));
    p.drawText(QRect(12, cr.top() + smallMetrics.lineSpacing() + 12, width, h), Qt::AlignTop | Qt::AlignLeft, shown);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(10, cr.top() + smallMetrics.lineSpacing() + 10, width, h), Qt::AlignTop | Qt::AlignLeft, shown);
}

void HelpHeader::hover(const QPoint& pos)
{
    int now = -1;
    for (int i = 0; i < rects.size(); ++i)
        if (rects[i].contains(pos) && !linkUrl(i).isEmpty())
            now = i;
    if (now == hovered)
        return;
    if (hovered >= 0)
        update(rects[hovered]);
    hovered = now;
    if (hovered >= 0) {
        update(rects[hovered]);
        setCursor(Qt::PointingHandCursor);
        emit linkHighlighted(linkUrl(hovered));
    } else {
        unsetCursor();
        emit linkHighlighted(QString());
    }
}

void HelpHeader::mouseMoveEvent(QMouseEvent* e) { hover(e->position().toPoint()); }

void HelpHeader::mousePressEvent(QMouseEvent* e)
{
    hover(e->position().toPoint());
    if (e->button() == Qt::LeftButton && hovered >= 0)
        emit linkClicked(linkUrl(hovered));
}

void HelpHeader::leaveEvent(QEvent*)
{
    if (hovered >= 0) {
        hovered = -1;
        update();
    }
    unsetCursor();
}
