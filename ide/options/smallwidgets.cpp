#include "ide/options/smallwidgets.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include "core/widgets/displayutil.h"

namespace {

void nameWidget(QWidget* w, const char* name)
{
    if (name)
        w->setObjectName(QString::fromLatin1(name));
}

}  // namespace

// ---- VarnelLabel ----

VarnelLabel::VarnelLabel(QWidget* parent, const char* name, Qt::WindowFlags f) : QLabel(parent, f)
{
    nameWidget(this, name);
}

void VarnelLabel::contextMenuEvent(QContextMenuEvent* e)
{
    e->accept();
    Q_EMIT contextMenuRequested(e->globalPos());
}

void VarnelLabel::mouseDoubleClickEvent(QMouseEvent* e)
{
    e->accept();
    Q_EMIT doubleClicked();
}

void VarnelLabel::paintEvent(QPaintEvent* e)
{
    QLabel::paintEvent(e);
    paintFlatFrame(this);
}

// ---- TextIconLabel ----

TextIconLabel::TextIconLabel(QWidget* parent, const char* name, Qt::WindowFlags f) : VarnelLabel(parent, name, f) {}

void TextIconLabel::setIconSet(int index, const QIcon& icon)
{
    if (index < 0 || index >= kSlots)
        return;
    icons[index] = icon;
    updateGeometry();
    update();
}

void TextIconLabel::setText(int index, const QString& text)
{
    if (index < 0 || index >= kSlots || texts[index] == text)
        return;
    texts[index] = text;
    updateGeometry();
    update();
}

QString TextIconLabel::text(int index) const { return index >= 0 && index < kSlots ? texts[index] : QString(); }
QIcon TextIconLabel::iconSet(int index) const { return index >= 0 && index < kSlots ? icons[index] : QIcon(); }

QSize TextIconLabel::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    int width = 0, height = fm.height();
    for (int i = 0; i < kSlots; ++i) {
        if (!icons[i].isNull()) {
            const QPixmap pm = icons[i].pixmap(16, 16);
            width += pm.width();
            height = qMax(height, pm.height());
        }
        if (!texts[i].isEmpty())
            width += fm.horizontalAdvance(texts[i]) + 2;
    }
    return {width, height};
}

void TextIconLabel::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    QPainter p(this);
    const QFontMetrics fm = fontMetrics();
    int x = 2;
    for (int i = 0; i < kSlots; ++i) {
        if (!icons[i].isNull()) {
            const QPixmap pm = icons[i].pixmap(16, 16);
            p.drawPixmap(x, 0, pm);
            x += pm.width();
        }
        if (!texts[i].isEmpty()) {
            const int w = fm.horizontalAdvance(texts[i]);
            p.drawText(QRect(x, 0, w + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, texts[i]);
            x += w + 2;
        }
    }
    p.end();
    paintFlatFrame(this);
}

// ---- VarnelListBox ----

VarnelListBox::VarnelListBox(QWidget* parent, const char* name) : QListWidget(parent) { nameWidget(this, name); }

void VarnelListBox::showEvent(QShowEvent* e)
{
    QListWidget::showEvent(e);
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = qMax(widest, fontMetrics().horizontalAdvance(item(i)->text()));
    int w = widest + 20;
    if (verticalScrollBar()->isVisible())
        w += verticalScrollBar()->width();
    if (parentWidget())
        w = qMax(w, parentWidget()->minimumWidth());
    setMinimumWidth(w);
}

bool VarnelListBox::event(QEvent* e)
{
    const bool result = QListWidget::event(e);
    if (e->type() == QEvent::Paint)
        paintFlatFrame(this);
    return result;
}

// ---- VarnelLineEdit ----

VarnelLineEdit::VarnelLineEdit(QWidget* parent, const char* name) : QLineEdit(parent)
{
    nameWidget(this, name);
    // A line edit draws no QFrame: the plain one-pixel Mid frame is drawn here.
    setFrame(false);
    setTextMargins(2, 1, 2, 1);
}

void VarnelLineEdit::paintEvent(QPaintEvent* e)
{
    QLineEdit::paintEvent(e);
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- VarnelMenuSeparator ----

VarnelMenuSeparator::VarnelMenuSeparator(QWidget* parent, int orientation) : QWidget(parent), orient(orientation)
{
    if (orient == Vertical)
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    else
        setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize VarnelMenuSeparator::sizeHint() const { return orient == Vertical ? QSize(3, 0) : QSize(0, 3); }

void VarnelMenuSeparator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor button = palette().color(QPalette::Button);
    const QColor base = palette().color(QPalette::Base);
    p.setPen(button);
    if (orient == Vertical) {
        p.fillRect(rect(), base);
        p.drawLine(1, 1, 1, height() - 1);
    } else {
        p.fillRect(0, 0, 24, height(), button);
        p.fillRect(24, 0, width() - 24, height(), base);
        p.drawLine(29, height() / 2, width() - 1, height() / 2);
    }
}

// ---- VarnelFrame ----

VarnelFrame::VarnelFrame(QWidget* parent, const char* name, Qt::WindowFlags f) : QFrame(parent, f)
{
    nameWidget(this, name);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    colour = palette().color(QPalette::Mid);
}

void VarnelFrame::setFrameColor(const QColor& color)
{
    colour = color;
    update();
}

void VarnelFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(colour);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
