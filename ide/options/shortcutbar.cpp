#include "ide/options/shortcutbar.h"

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "core/widgets/displayutil.h"

namespace {

QString withoutMnemonics(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

}  // namespace

// ---- QTqShortcutBar ----

QTqShortcutBar::QTqShortcutBar(QWidget* parent, const char* name) : QFrame(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    box = new QVBoxLayout(this);
    box->setContentsMargins(1, 1, 1, 1);
    box->setSpacing(0);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
}

void QTqShortcutBar::addPane(QTqShortcutPane* pane)
{
    box->addWidget(pane);
    box->addWidget(pane->container());
    if (!current)
        setCurrentPane(pane);
}

QTqShortcutPane* QTqShortcutBar::setCurrentPane(QTqShortcutPane* pane)
{
    if (pane == current)
        return pane;
    QTqShortcutPane* previous = current;
    if (current)
        current->container()->hide();
    if (pane)
        pane->container()->show();
    current = pane;
    update();
    return previous;
}

// ---- QTqShortcutActionContainer ----

QTqShortcutActionContainer::QTqShortcutActionContainer(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setBackgroundRole(QPalette::Light);
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    up->resize(16, 16);
    up->hide();
    down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    down->resize(16, 16);
    down->hide();
    connect(up, &QToolButton::clicked, this, &QTqShortcutActionContainer::scrollUp);
    connect(down, &QToolButton::clicked, this, &QTqShortcutActionContainer::scrollDown);
    hide();
}

void QTqShortcutActionContainer::addWidget(QWidget* widget)
{
    if (!widget)
        return;
    if (widget->parentWidget() != this)
        widget->setParent(this);
    items.append(widget);
    widget->show();
    layoutWidgets();
}

void QTqShortcutActionContainer::setMargin(int margin)
{
    if (margin != edge) {
        edge = margin;
        update();
    }
}

void QTqShortcutActionContainer::layoutWidgets()
{
    const int w = contentsRect().width();
    int y = 2 * edge;
    for (QWidget* item : items) {
        const int h = item->sizePolicy().hasHeightForWidth() ? item->heightForWidth(w - 2 * edge)
                                                              : item->sizeHint().height();
        item->setGeometry(edge, y, w - edge, h);
        if (item->isVisibleTo(this))
            y += h + spacing;
    }
    if (height() < y) {
        down->setGeometry(width() - 22, height() - 22, 16, 16);
        down->raise();
        down->show();
    } else {
        down->hide();
    }
    if (items.isEmpty() || items.first()->isVisibleTo(this)) {
        up->hide();
    } else {
        up->setGeometry(width() - 22, 6, 16, 16);
        up->raise();
        up->show();
    }
}

void QTqShortcutActionContainer::scrollDown()
{
    if (!down->isVisibleTo(this))
        return;
    for (QWidget* item : items) {
        if (item->isVisibleTo(this)) {
            item->hide();
            break;
        }
    }
    layoutWidgets();
}

void QTqShortcutActionContainer::scrollUp()
{
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        if (!items[i]->isVisibleTo(this)) {
            items[i]->show();
            layoutWidgets();
            return;
        }
    }
}

void QTqShortcutActionContainer::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    layoutWidgets();
}

void QTqShortcutActionContainer::childEvent(QChildEvent* e)
{
    QFrame::childEvent(e);
    if (e->removed()) {
        // The child may be half destroyed: it is compared as the object it was, not used.
        const QObject* gone = e->child();
        items.removeIf([gone](QWidget* w) { return static_cast<QObject*>(w) == gone; });
    }
    if (e->type() == QEvent::ChildRemoved || e->type() == QEvent::ChildPolished)
        if (up && down)
            layoutWidgets();
}

void QTqShortcutActionContainer::wheelEvent(QWheelEvent* e)
{
    if (e->angleDelta().y() < 0)
        scrollDown();
    else
        scrollUp();
    e->accept();
}

void QTqShortcutActionContainer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::Shadow));
    const QRect r = frameRect();
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.drawLine(r.topLeft(), r.topRight());
}

// ---- QTqShortcutPane ----

QTqShortcutPane::QTqShortcutPane(QWidget* parent) : QFrame(parent)
{
    setFixedHeight(20);
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    setCursor(Qt::PointingHandCursor);
    box = new QTqShortcutActionContainer(parent);
    if (auto* bar = qobject_cast<QTqShortcutBar*>(parent))
        bar->addPane(this);
}

void QTqShortcutPane::setCaption(const QString& caption)
{
    text = caption;
    setWindowTitle(caption);
    const QKeySequence mnemonic = QKeySequence::mnemonic(caption);
    if (!mnemonic.isEmpty()) {
        if (!key) {
            key = new QShortcut(this);
            key->setContext(Qt::WindowShortcut);
            connect(key, &QShortcut::activated, this, &QTqShortcutPane::accelerator);
        }
        key->setKey(mnemonic);
    }
    update();
}

void QTqShortcutPane::accelerator()
{
    if (auto* bar = qobject_cast<QTqShortcutBar*>(parentWidget()))
        bar->setCurrentPane(this);
}

void QTqShortcutPane::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        accelerator();
    QFrame::mousePressEvent(e);
}

void QTqShortcutPane::enterEvent(QEnterEvent* e)
{
    setFrameStyle(QFrame::Box);
    QFrame::enterEvent(e);
}

void QTqShortcutPane::leaveEvent(QEvent* e)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    QFrame::leaveEvent(e);
}

void QTqShortcutPane::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    QPainter p(this);
    const QRect area = rect().adjusted(2, 2, -2, -2);
    const QFontMetrics fm = fontMetrics();
    const QString shown = withoutMnemonics(text);
    if (fm.horizontalAdvance(shown) <= width() - 4)
        p.drawText(area, Qt::AlignCenter | Qt::TextShowMnemonic, text);
    else
        p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, elideText(shown, fm, width() - 4));
}

// ---- PixmapLabel ----

PixmapLabel::PixmapLabel(QWidget* parent) : QWidget(parent) {}

void PixmapLabel::setText(const QString& text)
{
    if (text != label) {
        label = text;
        updateGeometry();
        update();
    }
}

void PixmapLabel::setPixmap(const QPixmap& pixmap)
{
    picture = pixmap;
    updateGeometry();
    update();
}

void PixmapLabel::setSpacing(int spacing)
{
    if (spacing != gap) {
        gap = spacing;
        update();
    }
}

void PixmapLabel::setMargin(int margin)
{
    if (margin != edge) {
        edge = margin;
        update();
    }
}

QSize PixmapLabel::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    int w = fm.horizontalAdvance(label) + picture.width() + 2 * edge;
    if (!picture.isNull())
        w += gap;
    return {w, qMax(fm.lineSpacing(), picture.height())};
}

QSize PixmapLabel::minimumSizeHint() const
{
    const int small = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    return {small, small};
}

void PixmapLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    int x = edge;
    if (picture.width() > 0) {
        p.drawPixmap(x, 0, picture);
        x += picture.width() + gap;
    }
    QFont f = font();
    f.setUnderline(hovered);
    p.setFont(f);
    p.setPen(palette().color(QPalette::Link));
    const QString shown = elideText(label, QFontMetrics(f), width() - edge - x);
    p.drawText(QRect(x, 0, width() - 1 - edge - x, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

void PixmapLabel::enterEvent(QEnterEvent* e)
{
    hovered = true;
    update();
    Q_EMIT linkHighlighted(target);
    QWidget::enterEvent(e);
}

void PixmapLabel::leaveEvent(QEvent* e)
{
    hovered = false;
    update();
    Q_EMIT linkHighlighted(QString());
    QWidget::leaveEvent(e);
}

void PixmapLabel::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    e->accept();
    Q_EMIT linkClicked(target);
}

void PixmapLabel::contextMenuEvent(QContextMenuEvent* e)
{
    e->accept();
    Q_EMIT contextMenuRequested(e->globalPos());
}
