/*
 * Wraps one page in a frame with a header of its own and lets the mouse resize it by the border. A
 * press records the zone, the pointer and the geometry; moves and the release work out the new
 * geometry from that record, and the release sets the zone back to Inside, which stands for no
 * drag running. An event filter on the page keeps the window's visibility and title in step with
 * it. The page is held by a guarded pointer, which turns null if the page is destroyed first.
 */
#include "ide/frame/varnelfloatingwindow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <qdrawutil.h>

#include <algorithm>

#include "ide/frame/frame_limits.h"
#include "ide/frame/varneldockheader.h"

namespace {

// The grip: 3 pixels at the left and top, 2 at the right and bottom; corners run 20 pixels along
// the left and top ends of an edge and 19 along the right and bottom ends.
constexpr int kGrip = 3;
constexpr int kCorner = 20;

Qt::CursorShape cursorFor(VarnelFloatingWindow::Zone zone)
{
    switch (zone) {
    case VarnelFloatingWindow::TopLeft:
    case VarnelFloatingWindow::BottomRight: return Qt::SizeFDiagCursor;
    case VarnelFloatingWindow::TopRight:
    case VarnelFloatingWindow::BottomLeft: return Qt::SizeBDiagCursor;
    case VarnelFloatingWindow::Left:
    case VarnelFloatingWindow::Right: return Qt::SizeHorCursor;
    case VarnelFloatingWindow::Top:
    case VarnelFloatingWindow::Bottom: return Qt::SizeVerCursor;
    default: return Qt::ArrowCursor;
    }
}

}  // namespace

VarnelFloatingWindow::VarnelFloatingWindow(QWidget* page, QWidget* parent, const char* name)
    : QFrame(parent), pageWidget(page)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setFocusPolicy(Qt::NoFocus);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(3);
    // Without tracking, move events come only while a button is down, and the cursor could not
    // change when the pointer just passes over the border.
    setMouseTracking(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(2);
    head = new VarnelDockHeader(false, this);
    // A child without a cursor of its own shows its parent's, so the header, and below the page,
    // would keep the resize cursor last set on the frame.
    head->setCursor(Qt::ArrowCursor);
    connect(head, &VarnelDockHeader::closeClicked, this, &VarnelFloatingWindow::close);
    head->setFocusPolicy(Qt::ClickFocus);
    head->setFocusProxy(page);
    head->setActive(true);
    head->setBorderless(true);
    // With its height capped the header stays as it is when the window grows, and the page gets
    // the room.
    head->setMaximumHeight(head->minimumSizeHint().height());
    layout->addWidget(head);
    if (page) {
        head->setWindowTitle(page->windowTitle());
        // Read before the page enters the layout, which will resize it. The window as a whole
        // takes this size, so the page itself gets less by the border and the header.
        const QSize size = page->size();
        page->setParent(this);
        page->move(0, 0);
        // setParent() hides a widget, so the page must be shown again. The filter goes in only
        // afterwards: otherwise this very show() would reach eventFilter() and pop up the
        // unfinished window.
        page->show();
        page->setCursor(Qt::ArrowCursor);
        page->installEventFilter(this);
        layout->addWidget(page);
        resize(size);
    }
}

VarnelFloatingWindow::~VarnelFloatingWindow()
{
    if (pageWidget)
        pageWidget->removeEventFilter(this);
}

bool VarnelFloatingWindow::close()
{
    // Emitted first, so that receivers still find the window as it was before closing.
    // QWidget::close() is not virtual: a call through a QWidget pointer does not pass here.
    Q_EMIT floatClosed(this);
    return QWidget::close();
}

bool VarnelFloatingWindow::eventFilter(QObject* watched, QEvent* e)
{
    // The page shown or hidden by itself takes the window with it. (Passed on: the page's own
    // handlers must see it too.)
    if (watched == pageWidget) {
        // The ToParent events tell of the page's own show() and hide(). Plain Show and Hide also
        // come when the window itself appears or goes, and would feed back into it.
        if (e->type() == QEvent::ShowToParent) {
            head->show();
            show();
        } else if (e->type() == QEvent::HideToParent) {
            head->hide();
            hide();
        } else if (e->type() == QEvent::WindowTitleChange) {
            head->setWindowTitle(pageWidget->windowTitle());
        }
    }
    return QFrame::eventFilter(watched, e);
}

VarnelFloatingWindow::Zone VarnelFloatingWindow::zoneAt(const QPoint& pt, const QSize& size)
{
    const int x = pt.x(), y = pt.y(), w = size.width(), h = size.height();
    // The left and top edges are tested first and so win where zones overlap. In a window 200 by
    // 100, a point at x 2 is TopLeft at y 15, Left at y 80 and BottomLeft at y 81; the right grip
    // is x 198 and 199.
    if (x < kGrip)
        return y < kCorner ? TopLeft : y <= h - kCorner ? Left : BottomLeft;
    if (y < kGrip)
        return x < kCorner ? TopLeft : x > w - kCorner ? TopRight : Top;
    if (x > w - kGrip)
        return y < kCorner ? TopRight : y <= h - kCorner ? Right : BottomRight;
    if (y > h - kGrip)
        return x < kCorner ? BottomLeft : x > w - kCorner ? BottomRight : Bottom;
    return Inside;
}

QRect VarnelFloatingWindow::resized(const QRect& pressed, Zone zone, const QPoint& d)
{
    int left = pressed.left(), top = pressed.top();
    int width = pressed.width(), height = pressed.height();
    const int right = pressed.right(), bottom = pressed.bottom();
    // Dragging the left or top side moves that edge while the opposite one stays put: pressed at
    // left 10 with width 200 the right edge is 209, and a delta of 5 gives left 15, width 195,
    // right still 209. The limit is applied to the edge, so the window does not start to wander
    // once it is reached.
    if (zone == TopLeft || zone == Left || zone == BottomLeft) {
        left = std::min(pressed.left() + d.x(), right - kMinFloatingWidth);
        width = right - left + 1;
    }
    if (zone == TopRight || zone == Right || zone == BottomRight)
        width = std::max(pressed.width() + d.x(), kMinFloatingWidth);
    if (zone == TopLeft || zone == Top || zone == TopRight) {
        top = std::min(pressed.top() + d.y(), bottom - kMinFloatingHeight);
        height = bottom - top + 1;
    }
    if (zone == BottomLeft || zone == Bottom || zone == BottomRight)
        height = std::max(pressed.height() + d.y(), kMinFloatingHeight);
    return {left, top, width, height};
}

void VarnelFloatingWindow::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return QFrame::mousePressEvent(e);
    zone = zoneAt(e->position().toPoint(), size());
    // Global coordinates, because dragging the left or top edge moves the window and with it the
    // origin of its local ones.
    pressPosition = e->globalPosition().toPoint();
    pressGeometry = geometry();
}

void VarnelFloatingWindow::applyMove(const QPoint& global)
{
    if (zone == Inside)
        return;
    setGeometry(resized(pressGeometry, zone, global - pressPosition));
}

void VarnelFloatingWindow::mouseMoveEvent(QMouseEvent* e)
{
    // During a drag the cursor keeps to the zone grabbed, even when the pointer strays off the
    // border.
    setCursor(cursorFor(zone != Inside ? zone : zoneAt(e->position().toPoint(), size())));
    applyMove(e->globalPosition().toPoint());
}

void VarnelFloatingWindow::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return QFrame::mouseReleaseEvent(e);
    applyMove(e->globalPosition().toPoint());
    zone = Inside;
}

void VarnelFloatingWindow::paintEvent(QPaintEvent* e)
{
    if (frameShape() != QFrame::Box || frameShadow() != QFrame::Plain)
        return QFrame::paintEvent(e);
    QPainter p(this);
    // One pixel less than the frame's width of 3: the innermost pixel of the border keeps the
    // background.
    qDrawPlainRect(&p, frameRect(), palette().color(QPalette::Dark), lineWidth() - 1);
}
