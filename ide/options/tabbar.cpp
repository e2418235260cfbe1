#include "ide/options/tabbar.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include "core/widgets/displayutil.h"
#include "ide/options/options_limits.h"

namespace {

// Qt 6 has no global strut: the smallest size of a widget is 0 by 0.
constexpr QSize kGlobalStrut(0, 0);
constexpr int kIconSize = 16;

QFont boldFont(QFont f)
{
    f.setWeight(QFont::Bold);
    return f;
}

QPixmap iconPixmap(const QIcon& icon) { return icon.pixmap(kIconSize, kIconSize); }

}  // namespace

QString VarnelTab::text() const { return widget ? widget->windowTitle() : QString(); }
// The page's own icon: one the page does not set would be the application's.
QIcon VarnelTab::icon() const
{
    return widget && widget->testAttribute(Qt::WA_SetWindowIcon) ? widget->windowIcon() : QIcon();
}

VarnelTabBar::VarnelTabBar(QWidget* parent, const char* name)
    : QWidget(parent), normalMetrics(font()), boldMetrics(boldFont(font()))
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setAttribute(Qt::WA_NoMousePropagation);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

VarnelTabBar::~VarnelTabBar()
{
    for (VarnelTab* t : visual) {
        if (t->widget)
            t->widget->removeEventFilter(this);
        delete t;
    }
}

void VarnelTabBar::makeMetrics()
{
    normalMetrics = QFontMetrics(font());
    boldMetrics = QFontMetrics(boldFont(font()));
    for (VarnelTab* t : visual)
        t->measuredText.clear();
}

int VarnelTabBar::textWidth(VarnelTab* t, bool boldFont) const
{
    const QString text = t->text();
    if (text.isEmpty())
        return 0;
    if (text != t->measuredText || boldFont != t->measuredBold) {
        t->measuredText = text;
        t->measuredBold = boldFont;
        t->measuredWidth = (boldFont ? boldMetrics : normalMetrics).horizontalAdvance(text);
    }
    return t->measuredWidth;
}

void VarnelTabBar::setTabPosition(int p)
{
    if (p == position)
        return;
    position = p;
    update();
}

void VarnelTabBar::setShowIcons(bool on)
{
    iconsShown = on;
    update();
}

void VarnelTabBar::setBoldCurrentTab(bool on)
{
    bold = on;
    update();
}

int VarnelTabBar::addTab(VarnelTab* t) { return insertTab(t, -1); }

int VarnelTabBar::insertTab(VarnelTab* t, int index)
{
    t->id = nextId++;
    t->tabBar = this;
    stacking.prepend(t);
    if (index < 0 || index > visual.size())
        visual.append(t);
    else
        visual.insert(index, t);
    if (t->widget)
        t->widget->installEventFilter(this);
    layoutTabs();
    return t->id;
}

void VarnelTabBar::removeTab(VarnelTab* t)
{
    if (!t || !visual.contains(t))
        return;
    setFocusProxy(nullptr);
    if (t->widget)
        t->widget->removeEventFilter(this);
    if (held == t) {
        held = nullptr;
        heldPage = nullptr;
    }
    t->tabBar = nullptr;
    stacking.removeOne(t);
    visual.removeOne(t);
    delete t;
    for (qsizetype i = stacking.size() - 1; i >= 0; --i) {
        if (stacking[i]->visible) {
            VarnelTab* next = stacking[i];
            setCurrentTab(next);
            if (next->widget)
                next->widget->setFocus();
            return;
        }
    }
    layoutTabs();
    update();
}

int VarnelTabBar::currentTab() const { return stacking.isEmpty() ? -1 : stacking.last()->id; }

int VarnelTabBar::visibleCount() const
{
    int n = 0;
    for (const VarnelTab* t : visual)
        n += t->visible;
    return n;
}

VarnelTab* VarnelTabBar::tab(int id) const
{
    for (VarnelTab* t : stacking)
        if (t->id == id)
            return t;
    return nullptr;
}

int VarnelTabBar::indexOf(int id) const
{
    for (int i = 0; i < visual.size(); ++i)
        if (visual[i]->id == id)
            return i;
    return -1;
}

bool VarnelTabBar::isTabVisible(int id) const
{
    const VarnelTab* t = tab(id);
    return t && t->visible;
}

void VarnelTabBar::raise(VarnelTab* t)
{
    stacking.removeOne(t);
    stacking.append(t);
    Q_EMIT selected(t->id);
}

void VarnelTabBar::setCurrentTab(VarnelTab* t)
{
    if (!t || !stacking.contains(t))
        return;
    t->visible = true;
    setFocusProxy(t->widget);
    if (last() == t) {
        layoutTabs();
        update();
        return;
    }
    stacking.removeOne(t);
    stacking.append(t);
    layoutTabs();
    update();
    Q_EMIT selected(t->id);
}

void VarnelTabBar::setCurrentTab(int id)
{
    if (VarnelTab* t = tab(id))
        setCurrentTab(t);
}

void VarnelTabBar::hideTab(VarnelTab* t)
{
    const qsizetype at = visual.indexOf(t);
    if (at < 0)
        return;
    t->visible = false;
    VarnelTab* next = nullptr;
    for (qsizetype i = at + 1; i < visual.size() && !next; ++i)
        if (visual[i]->visible)
            next = visual[i];
    for (qsizetype i = at - 1; i >= 0 && !next; --i)
        if (visual[i]->visible)
            next = visual[i];
    if (next) {
        setCurrentTab(next);
        return;
    }
    layoutTabs();
    update();
    Q_EMIT lastTabHidden();
}

void VarnelTabBar::hideTab(int id)
{
    if (VarnelTab* t = tab(id))
        hideTab(t);
}

void VarnelTabBar::setTabEnabled(int id, bool enabled)
{
    VarnelTab* t = tab(id);
    if (!t || t->enabled == enabled)
        return;
    t->enabled = enabled;
    if (!enabled && last() == t) {
        // The enabled tab whose centre lies nearest; on a tie the first in stacking order.
        const QPoint c = t->rect.center();
        VarnelTab* nearest = nullptr;
        qint64 best = 0;
        for (VarnelTab* o : stacking) {
            if (o == t || !o->enabled || !o->visible)
                continue;
            const QPoint d = o->rect.center() - c;
            const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
            if (!nearest || distance < best) {
                nearest = o;
                best = distance;
            }
        }
        if (nearest) {
            raise(nearest);
            update(nearest->rect);
        }
    }
    update(t->rect);
}

QSize VarnelTabBar::tabSizeHint(const VarnelTab* t) const
{
    if (!t->visible)
        return {-1, -1};
    const bool boldText = bold && t == last();
    const QFontMetrics& fm = boldText ? boldMetrics : normalMetrics;
    int textWidth = textShown ? this->textWidth(const_cast<VarnelTab*>(t), boldText) : 0;
    int iconPart = 0, heightCandidate = 16;
    const QIcon icon = t->icon();
    if (iconsShown && !icon.isNull()) {
        const QPixmap pm = iconPixmap(icon);
        iconPart = pm.width() + 4;
        heightCandidate = pm.height();
    } else {
        textWidth += 8;
    }
    const int h = qMax(qMax(heightCandidate, fm.height()), kGlobalStrut.height()) + 5;
    const int w = qMax(iconPart + textWidth + 9, kGlobalStrut.width());
    return {w, h};
}

void VarnelTabBar::layoutTabs()
{
    if (visual.isEmpty())
        return;
    int x = 4;
    QRect bounds;
    for (VarnelTab* t : visual) {
        if (!t->visible) {
            t->rect = QRect();
            continue;
        }
        t->rect = QRect(QPoint(x, 0), tabSizeHint(t));
        x += t->rect.width();
        bounds |= t->rect;
    }
    if (bounds.right() <= width() - 4) {
        for (VarnelTab* t : visual) {
            if (!t->visible)
                continue;
            t->rect.setHeight(bounds.height());
            if (t->rect.right() > width())
                t->rect.setRight(width());
        }
        return;
    }
    // Squeezed: the widest tabs lose a pixel at a time until the row fits, never below the minimum.
    // After k such steps every width is capped at (widest - k), so the cap is found directly: the
    // largest cap down to the minimum at which the row fits, else the minimum.
    QList<int> widths;
    widths.reserve(visual.size());
    int widest = 0;
    for (VarnelTab* t : visual) {
        if (!t->visible)
            continue;
        widths << t->rect.width();
        widest = qMax(widest, t->rect.width());
    }
    const qint64 room = qint64(width()) - 8;
    auto fits = [&](int cap) {
        qint64 sum = 0;
        for (int w : widths)
            sum += qMin(w, cap);
        return sum <= room;
    };
    int cap = kMinimumTabWidth;
    if (widest <= kMinimumTabWidth || fits(widest)) {
        cap = widest;
    } else if (fits(kMinimumTabWidth)) {
        int low = kMinimumTabWidth, high = widest;  // fits(low), !fits(high)
        while (high - low > 1) {
            const int mid = low + (high - low) / 2;
            (fits(mid) ? low : high) = mid;
        }
        cap = low;
    }
    for (int& w : widths)
        w = qMin(w, cap);
    x = 4;
    int i = 0;
    for (VarnelTab* t : visual) {
        if (!t->visible)
            continue;
        t->rect = QRect(x, 0, widths[i], bounds.height());
        x += widths[i++];
    }
}

VarnelTab* VarnelTabBar::selectTab(const QPoint& point) const
{
    VarnelTab* found = nullptr;
    for (VarnelTab* t : visual) {
        if (t->visible && t->rect.contains(point)) {
            if (found)
                return nullptr;
            found = t;
        }
    }
    return found;
}

QSize VarnelTabBar::sizeHint() const
{
    QRect bounds;
    for (const VarnelTab* t : visual)
        if (t->visible)
            bounds |= t->rect;
    return bounds.size().expandedTo(kGlobalStrut);
}

QSize VarnelTabBar::minimumSizeHint() const { return {75, sizeHint().height()}; }

void VarnelTabBar::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Midlight));
    if (position == Top) {
        p.setPen(pal.color(QPalette::Light));
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
    } else {
        p.setPen(pal.color(QPalette::Text));
        p.drawLine(0, 0, width() - 1, 0);
    }
    VarnelTab* current = last();
    for (VarnelTab* t : stacking)
        if (t->visible && t->rect.intersects(e->rect()))
            paint(&p, t, t == current);
}

void VarnelTabBar::paint(QPainter* p, VarnelTab* t, bool selected) const
{
    const QPalette& pal = palette();
    const QRect r = t->rect;
    const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    auto line = [p](const QColor& c, int ax, int ay, int bx, int by) {
        p->setPen(c);
        p->drawLine(ax, ay, bx, by);
    };
    QColor labelPen;
    if (selected) {
        p->fillRect(r, pal.color(QPalette::Button));
        line(pal.color(QPalette::Midlight), x1 - 1, y1 + 4, x1 - 1, y2 - 4);
        if (position == Top) {
            line(pal.color(QPalette::Midlight), x1, y1, x2, y1);
            line(pal.color(QPalette::Light), x1, y1 + 1, x2, y1 + 1);
            line(pal.color(QPalette::Light), x1, y1 + 1, x1, y2 - 1);
            line(pal.color(QPalette::Shadow), x2, y1 + 2, x2, y2 - 1);
        } else {
            line(pal.color(QPalette::Midlight), x1, y2, x2, y2);
            line(pal.color(QPalette::Light), x1, y1, x1, y2 - 1);
            line(pal.color(QPalette::Shadow), x1 + 1, y2 - 1, x2, y2 - 1);
            line(pal.color(QPalette::Shadow), x2, y1, x2, y2 - 1);
        }
        labelPen = pal.color(QPalette::Text);
    } else {
        p->fillRect(r, pal.color(QPalette::Midlight));
        if (position == Top)
            line(pal.color(QPalette::Light), x1, y2, x2, y2);
        else
            line(pal.color(QPalette::Shadow), x1, y1, x2, y1);
        line(pal.color(QPalette::Dark), x2, y1 + 4, x2, y2 - 4);
        labelPen = pal.color(QPalette::Dark);
    }
    const QFont font = (selected && bold) ? boldFont(this->font()) : this->font();
    p->setFont(font);
    p->setPen(labelPen);
    const QIcon icon = t->icon();
    const int iconHeight = (iconsShown && !icon.isNull()) ? iconPixmap(icon).height() : 16;
    const int h = qMax(iconHeight, QFontMetrics(font).height() + 4);
    const QRect label(x1 - 3, y1 + (r.height() - h) / 2, r.width(), h);
    paintLabel(p, label, t, selected);
}

void VarnelTabBar::paintLabel(QPainter* p, const QRect& label, VarnelTab* t, bool selected) const
{
    const QIcon icon = t->icon();
    QRect area = label;
    if (iconsShown && !icon.isNull()) {
        const QPixmap pm = iconPixmap(icon);
        const int x = label.left() + 6 + (textShown ? 0 : 2);
        p->drawPixmap(x, label.top() + (label.height() - pm.height()) / 2, pm);
        area.setLeft(label.left() + pm.width() + 8);
    } else {
        area.setLeft(label.left() + 12);
    }
    area.setRight(label.right() + 2);
    if (!textShown)
        return;
    const QFontMetrics& fm = (selected && bold) ? boldMetrics : normalMetrics;
    const QString text = elideText(t->text(), fm, area.width());
    area.translate(0, position == Top ? 1 : -1);
    if (!text.isEmpty() && fm.horizontalAdvance(text) <= area.width())
        p->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, text);
}

void VarnelTabBar::mousePressEvent(QMouseEvent* e)
{
    e->accept();
    VarnelTab* t = selectTab(e->position().toPoint());
    if (!t || !t->enabled)
        return;
    held = t;
    heldPage = t->widget;
    setCurrentTab(t);
    if (t->widget)
        t->widget->setFocus();
}

void VarnelTabBar::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    dragOver(e->globalPosition().toPoint());
}

void VarnelTabBar::dragOver(const QPoint& globalPos)
{
    auto* bar = qobject_cast<VarnelTabBar*>(QApplication::widgetAt(globalPos));
    VarnelTab* over = bar ? bar->selectTab(bar->mapFromGlobal(globalPos)) : nullptr;
    if (!over) {
        if (held) {
            if (heldPage)
                heldPage->hide();
            held = nullptr;
            heldPage = nullptr;
        }
        layoutTabs();
        return;
    }
    if (!held || over == held)
        return;
    if (held->tabBar == bar) {
        // Within one bar: the held tab moves to the place of the tab under the cursor.
        const qsizetype place = bar->visual.indexOf(over);
        bar->visual.removeOne(held);
        bar->visual.insert(place, held);
        bar->layoutTabs();
        bar->update();
        return;
    }
    auto* group = dynamic_cast<VarnelTabGroupInterface*>(bar->parentWidget());
    if (!group || !heldPage || group->tabIndexOf(heldPage) >= 0)
        return;
    const int index = bar->indexOf(over->id);
    // The page's old tab (the held one) goes while the group adopts it: keep the page in hand.
    const QPointer<QWidget> page = heldPage;
    VarnelTab* adopted = group->insertTab(page, index, true);
    held = adopted;
    heldPage = page;
    if (adopted)
        bar->setCurrentTab(adopted);
}

void VarnelTabBar::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    if (e->button() == Qt::RightButton) {
        e->ignore();
        if (VarnelTab* t = selectTab(pos)) {
            setCurrentTab(t);
            Q_EMIT contextMenuRequested(t->id, e->globalPosition().toPoint());
            Q_EMIT contextMenuRequested(t->widget.data(), e->globalPosition().toPoint());
        }
        return;
    }
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    if (held) {
        VarnelTab* t = held;
        held = nullptr;
        heldPage = nullptr;
        if (t->tabBar == this && selectTab(pos) == t &&
            style()->styleHint(QStyle::SH_TabBar_SelectMouseType, nullptr, this) == QEvent::MouseButtonRelease)
            setCurrentTab(t);
    }
}

void VarnelTabBar::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutTabs();
}

void VarnelTabBar::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!stacking.isEmpty())
        Q_EMIT selected(currentTab());
}

void VarnelTabBar::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        makeMetrics();
        layoutTabs();
        update();
    }
}

bool VarnelTabBar::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::WindowTitleChange) {
        for (const VarnelTab* t : visual) {
            if (t->widget == watched) {
                layoutTabs();
                update();
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}
