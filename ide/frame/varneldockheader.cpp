/*
 * Draws a dock's title bar and turns mouse input on it into drags, a close signal and a context
 * menu request. The active flag drives the look: updateLook() recolours the header and its close
 * button when the flag changes, and paintEvent() picks the font weight, pen and frame colour from
 * it. The vertical and borderless flags are shared by the size hint, the button's placement and
 * the painting, so their pixel offsets have to agree. Left-button presses, moves and releases are
 * passed on to the dockDrag functions, which carry out the drag.
 */
#include "ide/frame/varneldockheader.h"

#include <QContextMenuEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <qdrawutil.h>

#include "core/widgets/displayutil.h"
#include "ide/frame/dockdrag.h"

namespace {

constexpr int kButtonSize = 13;

// The widget's background in one colour of the header's palette, whatever its own role (a button
// would fill with its Button colour).
void fillWith(QWidget* w, QPalette::ColorRole role, const QPalette& from)
{
    // Only the Window role is overwritten, in all three groups. The header's Button and Dark roles
    // therefore survive, and updateLook() can read them again at each change of state.
    QPalette p = w->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Window, from.color(group, role));
    w->setPalette(p);
    w->setBackgroundRole(QPalette::Window);
    w->setAutoFillBackground(true);
}

}  // namespace

QPixmap VarnelDockHeader::closeGlyph(bool white)
{
    QImage image(8, 7, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QRgb ink = white ? qRgb(255, 255, 255) : qRgb(0x4d, 0x4d, 0x4d);
    // Two strokes two pixels wide, corner to corner.
    for (int y = 0; y < 7; ++y) {
        // Row 0 sets x 0, 1, 6 and 7; in row 3 both strokes meet at 3 and 4; row 6 sets 6, 7, 0
        // and 1.
        for (int x : {y, y + 1, 6 - y, 7 - y})
            if (x >= 0 && x < 8)
                image.setPixel(x, y, ink);
    }
    return QPixmap::fromImage(image);
}

VarnelDockHeader::VarnelDockHeader(bool vertical, QWidget* parent, const char* name)
    : QWidget(parent), vertical(vertical)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    closer = new QToolButton(this);
    closer->setAutoRaise(true);
    closer->setToolTip(tr("Close"));
    closer->setFocusPolicy(Qt::NoFocus);
    closer->setIconSize(QSize(8, 7));
    closer->resize(kButtonSize, kButtonSize);
    connect(closer, &QToolButton::clicked, this, &VarnelDockHeader::closeClicked);
    setFocusPolicy(Qt::ClickFocus);
    // Needs closer to exist, as it sets the button's palette and icon.
    updateLook();
    if (vertical) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        // Computed once, while borderless is still false, so the limit is the bordered extent; the
        // borderless one is 2 pixels smaller and fits under it.
        setMaximumWidth(minimumSizeHint().width());
    } else {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setMaximumHeight(minimumSizeHint().height());
    }
}

void VarnelDockHeader::setActive(bool on)
{
    if (on == active)
        return;
    active = on;
    updateLook();
}

void VarnelDockHeader::setBorderless(bool on) { borderless = on; }

void VarnelDockHeader::updateLook()
{
    // A copy taken before fillWith() changes the header's own palette, so both widgets are
    // coloured from the same source.
    const QPalette own = palette();
    QIcon icon;
    if (active) {
        fillWith(this, QPalette::Dark, own);
        icon.addPixmap(closeGlyph(true), QIcon::Normal);
        icon.addPixmap(closeGlyph(true), QIcon::Active);
        QPalette p = palette();
        p.setColor(QPalette::Active, QPalette::Button, own.color(QPalette::Active, QPalette::Dark));
        p.setColor(QPalette::Active, QPalette::Dark, own.color(QPalette::Active, QPalette::Shadow));
        closer->setPalette(p);
        fillWith(closer, QPalette::Dark, own);
    } else {
        fillWith(this, QPalette::Button, own);
        icon.addPixmap(closeGlyph(false), QIcon::Normal);
        // Takes back the Button and Dark roles that the active branch shifted to darker colours on
        // the button.
        closer->setPalette(palette());
        fillWith(closer, QPalette::Button, own);
    }
    closer->setIcon(icon);
    closer->update();
    update();
}

QSize VarnelDockHeader::minimumSizeHint() const
{
    // With a line spacing of 15 the header is 15 + 2 + 2 = 19 pixels thick, or 17 without the
    // border.
    const int extent = fontMetrics().lineSpacing() + 2 + (borderless ? 0 : 2);
    return vertical ? QSize(extent, 1) : QSize(-1, extent);
}

bool VarnelDockHeader::event(QEvent* e)
{
    // The caption is painted from windowTitle(), so a new title needs a repaint. Returning here
    // keeps the event from QWidget::event(), and so from changeEvent().
    if (e->type() == QEvent::WindowTitleChange) {
        update();
        return true;
    }
    return QWidget::event(e);
}

void VarnelDockHeader::contextMenuEvent(QContextMenuEvent* e)
{
    e->accept();
    Q_EMIT contextMenuRequested(e->globalPos());
}

void VarnelDockHeader::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        dockDragStart(this, e);
}

void VarnelDockHeader::mouseMoveEvent(QMouseEvent* e)
{
    // Moves also arrive when no drag was started, for instance with another button held; those are
    // dropped.
    if (dockDragActive())
        dockDragMove(e);
}

void VarnelDockHeader::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        dockDragEnd(this, e);
}

void VarnelDockHeader::mouseDoubleClickEvent(QMouseEvent* e)
{
    // QWidget's own handler would call mousePressEvent() and so start a drag on a double click.
    if (e->button() == Qt::LeftButton)
        e->accept();
}

void VarnelDockHeader::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (vertical)
        closer->setGeometry(2, 2, kButtonSize, kButtonSize);
    else
        closer->setGeometry(width() - 16, borderless ? 1 : 2, kButtonSize, kButtonSize);
}

void VarnelDockHeader::paintEvent(QPaintEvent*)
{
    const QPalette& pal = palette();
    QFont font = this->font();
    // The metrics below must come from this font, not from the widget's, because bold text is
    // wider and the title is elided to fit.
    font.setWeight(active ? QFont::Bold : QFont::Normal);
    const QFontMetrics metrics(font);
    const QColor frameColour = pal.color(active ? QPalette::Shadow : QPalette::Mid);
    // Horizontal: drawn in place. Vertical: drawn lying down into a picture, then stood upright so
    // the title reads from bottom to top.
    const int w = vertical ? height() : width();
    const int h = vertical ? width() : height();
    QPixmap upright;
    QPainter direct;
    QPainter* p = &direct;
    QPainter lying;
    if (vertical) {
        upright = QPixmap(w, h);
        // The picture covers the whole widget and a new QPixmap is uninitialised, so the
        // background is filled here; a horizontal header relies on its auto-filled one.
        upright.fill(pal.color(active ? QPalette::Dark : QPalette::Button));
        lying.begin(&upright);
        p = &lying;
        p->setPen(pal.color(active ? QPalette::Light : QPalette::Text));
    } else {
        direct.begin(this);
        p->setPen(active ? pal.color(QPalette::Light) : pal.color(QPalette::WindowText));
    }
    if (!borderless)
        qDrawPlainRect(p, 0, 0, w, h, frameColour, 1);
    // Along the header: its length less 4 upright, less 20 (the close button) across.
    const QString title = elideText(windowTitle(), metrics, vertical ? w - 4 : w - 20);
    const QRect textRect(4, 0, w - 4, h);
    // A title that does not fit even when elided is left out altogether.
    if (!title.isEmpty() && textRect.width() >= metrics.horizontalAdvance(title)) {
        const QPen pen = p->pen();
        p->setFont(font);
        p->setPen(pen);
        p->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    }
    if (vertical) {
        lying.end();
        QPainter out(this);
        // Maps a picture point (x, y) to (y, height() - x): in a header 300 high, the title's
        // start at x = 4 lands at y = 296, near the bottom.
        out.translate(0, height());
        out.rotate(270);
        out.drawPixmap(0, 0, upright);
    }
}
