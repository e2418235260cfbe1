/*
 * Holds pages in a QStackedWidget and a tab for each in a VarnelTabBar, with the ids hash linking
 * a page's address to its tab id. A click travels from the bar's selected signal through showTab
 * to the stack and out as currentChanged; showPage and setCurrentPage drive the bar themselves and
 * use announced to avoid a second signal. Pages that are deleted or moved elsewhere are noticed by
 * the event filter on the stack, which calls dropPage. Changes to tabs, mode or size end in
 * setUpLayout, which places the children by hand and, while the group is invisible, only marks the
 * geometry stale until showEvent.
 */
#include "ide/frame/varneltabgroup.h"

#include <QApplication>
#include <QChildEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

#include "core/widgets/displayutil.h"

namespace {

// The close button is 14 pixels square, 23 pixels in from the right edge, and takes 19 pixels of
// the tab bar's width.
constexpr int kCloseSize = 14;
constexpr int kCloseInset = 23;
constexpr int kCloseTakes = 19;

// The role's colour is copied once into Window for all colour groups, so the background stays the
// same when the window loses activation, and does not follow a later change of that role.
void setBackground(QWidget* w, QPalette::ColorRole role)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, p.color(role));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

}  // namespace

VarnelTabGroup::VarnelTabGroup(QWidget* parent, const char* name, Qt::WindowFlags flags) : QFrame(parent, flags)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setBackground(this, QPalette::Midlight);
    stack = new QStackedWidget(this);
    stack->setObjectName(QStringLiteral("tab pages"));
    setBackground(stack, QPalette::Dark);
    // This filter is how the group learns that a page has left; without it ids would keep
    // addresses of deleted pages.
    stack->installEventFilter(this);
    setTabBar(new VarnelTabBar(this, "tab control"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::ClickFocus);
    setUpLayout();
}

VarnelTabGroup::~VarnelTabGroup()
{
    // The pages go with the stack, now, while the members that hear of their end still exist.
    stack->removeEventFilter(this);
    // With the filter already off, the dying pages do not reach dropPage, so neither childClosed
    // nor a new layout comes out of a half destroyed group.
    delete stack;
    stack = nullptr;
    ids.clear();
}

void VarnelTabGroup::setTabBar(VarnelTabBar* b)
{
    // Passing the current bar must end here, since the code below would delete it and then go on
    // using it.
    if (!b || b == bar)
        return;
    // setParent hides a widget, hence the explicit show. The bar made in the constructor already
    // has the group as parent and skips this.
    if (b->parentWidget() != this) {
        b->setParent(this);
        b->move(0, 0);
        b->show();
    }
    delete bar;
    bar = b;
    setFocusProxy(bar);
    bar->setTabPosition(position == Bottom ? VarnelTabBar::Bottom : VarnelTabBar::Top);
    connect(bar, &VarnelTabBar::selected, this, &VarnelTabGroup::showTab);
    connect(bar, qOverload<QWidget*, const QPoint&>(&VarnelTabBar::contextMenuRequested), this,
            &VarnelTabGroup::tabContextMenuRequested);
    connect(bar, &VarnelTabBar::lastTabHidden, this, &VarnelTabGroup::lastTabHidden);
    setUpLayout();
}

// Compares addresses without touching the page, so it also works for one in destruction. Null
// means the page is not in this group.
VarnelTab* VarnelTabGroup::tabOf(const QObject* page) const
{
    const auto it = ids.constFind(page);
    return it == ids.constEnd() ? nullptr : bar->tab(it.value());
}

// ---- Pages in and out

void VarnelTabGroup::addTab(QWidget* page, VarnelTab* tab)
{
    if (!page || !tab)
        return;
    tab->enabled = true;
    tab->widget = page;
    // The page enters ids only after this call, so a selected signal sent from within it would be
    // ignored by showTab.
    const int id = bar->addTab(tab);
    watch(page, id);
    // Reparents the page to this stack. If it sat in another group's stack, that group's filter
    // sees the child go and drops its tab there, so the caller need not remove it first.
    stack->addWidget(page);
    stack->show();
    setUpLayout();
}

VarnelTab* VarnelTabGroup::addTab(QWidget* page)
{
    if (!page)
        return nullptr;
    if (VarnelTab* t = tabOf(page))
        return t;
    auto* t = new VarnelTab(page);
    addTab(page, t);
    return t;
}

void VarnelTabGroup::insertTab(VarnelTab* tab, int index)
{
    if (!tab || !tab->widget || ids.contains(tab->widget.data()))
        return;
    QWidget* page = tab->widget;
    tab->enabled = true;
    const int id = bar->insertTab(tab, index);
    watch(page, id);
    stack->addWidget(page);
    setUpLayout();
}

void VarnelTabGroup::insertTab(QWidget* page, VarnelTab* tab, int index)
{
    if (!page || !tab || ids.contains(page))
        return;
    tab->widget = page;
    insertTab(tab, index);
}

VarnelTab* VarnelTabGroup::insertTab(QWidget* page, int index, bool shown)
{
    if (!page)
        return nullptr;
    if (VarnelTab* t = tabOf(page))
        return t;
    auto* t = new VarnelTab(page);
    t->visible = shown;
    insertTab(t, index);
    return t;
}

void VarnelTabGroup::watch(QWidget* page, int id)
{
    ids.insert(page, id);
    // Destruction is heard before the stack hears of the child's removal.
    connect(page, &QObject::destroyed, this, [this](QObject* gone) { dying.insert(gone); });
}

// Shared end for pages taken out by removePage and pages that left the stack by themselves. With
// alive false, the pointer serves as a key and nothing is called on it.
void VarnelTabGroup::dropPage(const QObject* page, bool alive)
{
    const auto it = ids.find(page);
    if (it == ids.end())
        return;
    const int id = it.value();
    // Erased before the stack and bar are changed, so signals or child events set off below find
    // no entry and cannot drop or show the page again. The id is copied first because erasing
    // invalidates the iterator.
    ids.erase(it);
    dying.remove(page);
    // A page that lives on elsewhere must not put its address into this group's dying set when it
    // is deleted later.
    if (alive)
        disconnect(page, &QObject::destroyed, this, nullptr);
    bar->setTabEnabled(id, false);
    // A page being destroyed has already left the stack's layout; only a live one is taken out.
    if (alive)
        stack->removeWidget(static_cast<QWidget*>(const_cast<QObject*>(page)));
    bar->removeTab(bar->tab(id));
    setUpLayout();
}

// The page is not deleted and remains a child of the stack widget. Reparenting it later emits no
// childClosed, because ids no longer knows it.
void VarnelTabGroup::removePage(QWidget* page)
{
    if (page && ids.contains(page))
        dropPage(page, true);
}

// ---- Showing and hiding

void VarnelTabGroup::showPage(QWidget* page, bool raise)
{
    VarnelTab* t = page ? tabOf(page) : nullptr;
    if (!t)
        return;
    if (raise) {
        if (stack->currentWidget() != page)
            stack->setCurrentWidget(page);
        // Cleared first because a click on a tab leaves it set. If setCurrentTab leads to showTab,
        // announced becomes this page and the signal has already gone out; if the bar stays
        // silent, announced is still null and currentChanged is emitted here.
        announced = nullptr;
        bar->setCurrentTab(t);
        setUpLayout();
        if (announced != page)
            Q_EMIT currentChanged(page);
        announced = nullptr;
        return;
    }
    // Shown again without becoming current; when no tab shows at all it becomes the current one
    // (making the hidden former current tab current again would show that one too).
    VarnelTab* current = bar->tab(bar->currentTab());
    // With another visible tab current, the flag is set by hand and the bar laid out again, so the
    // selection does not move.
    if (current && current != t && current->visible) {
        t->visible = true;
        bar->layoutTabs();
        bar->update();
    } else {
        bar->setCurrentTab(t);
    }
    setUpLayout();
}

void VarnelTabGroup::showPage(const QString& caption, bool raise)
{
    // The list is a copy, so showing pages cannot disturb the loop. With raise and several
    // matching captions, the last match ends up in front.
    const QList<QWidget*> pages = stack->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* w : pages)
        if (w->windowTitle() == caption)
            showPage(w, raise);
}

void VarnelTabGroup::hidePage(QWidget* page)
{
    VarnelTab* t = page ? tabOf(page) : nullptr;
    if (!t)
        return;
    bar->hideTab(t);
    setUpLayout();
}

void VarnelTabGroup::setCurrentPage(int index)
{
    // The index is the bar's, not the stack's: inserting C at 0 before A and B gives the bar C, A,
    // B but the stack A, B, C, as pages are appended there.
    VarnelTab* t = bar->tabAt(index);
    if (!t || !t->widget)
        return;
    QWidget* page = t->widget;
    announced = nullptr;
    bar->setCurrentTab(t);
    stack->setCurrentWidget(page);
    if (announced != page)
        Q_EMIT currentChanged(page);
    announced = nullptr;
    if (isVisible())
        if (QWidget* shown = stack->currentWidget())
            shown->setFocus();
}

void VarnelTabGroup::showTab(int id)
{
    VarnelTab* t = bar->tab(id);
    if (!t || !t->widget || !ids.contains(t->widget.data()))
        return;
    // The stack switches before the signal, so listeners asking for the page shown get the new
    // one.
    stack->setCurrentWidget(t->widget);
    announced = t->widget;
    Q_EMIT currentChanged(t->widget);
}

void VarnelTabGroup::closePage()
{
    if (!isVisible())
        return;
    if (QWidget* w = stack->currentWidget()) {
        // With this attribute an accepted close deletes the page later from the event loop, and
        // the filter then removes its tab. A page that refuses the close stays, with the attribute
        // still set.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->close();
    }
}

void VarnelTabGroup::setTabHideMode(TabHideMode mode)
{
    hideMode = mode;
    setUpLayout();
}

void VarnelTabGroup::setCloseButton(bool on)
{
    if (on && !closer) {
        closer = new QToolButton(this);
        closer->setIcon(style()->standardIcon(QStyle::SP_DockWidgetCloseButton, nullptr, this));
        closer->setIconSize(QSize(kCloseSize - 4, kCloseSize - 4));
        closer->setFixedSize(kCloseSize, kCloseSize);
        closer->setAutoRaise(true);
        setBackground(closer, QPalette::Midlight);
        closer->setToolTip(tr("Close"));
        connect(closer, &QToolButton::clicked, this, &VarnelTabGroup::closePage);
    } else if (!on && closer) {
        delete closer;
        closer = nullptr;
    }
    setUpLayout();
}

// ---- Queries

QWidget* VarnelTabGroup::visiblePage() const { return isVisible() ? stack->currentWidget() : nullptr; }

int VarnelTabGroup::currentPageIndex() const { return bar->indexOf(bar->currentTab()); }

int VarnelTabGroup::tabIndexOf(QWidget* page) const
{
    const auto it = ids.constFind(page);
    return it == ids.constEnd() ? -1 : bar->indexOf(it.value());
}

QWidget* VarnelTabGroup::page(int index) const
{
    VarnelTab* t = bar->tabAt(index);
    return t ? t->widget.data() : nullptr;
}

int VarnelTabGroup::count() const { return bar->count(); }

bool VarnelTabGroup::isTabShown(QWidget* page) const
{
    // Reads the tab's own flag, so the answer can be true while the bar or the whole group is
    // hidden.
    VarnelTab* t = page ? tabOf(page) : nullptr;
    return t && t->visible;
}

void VarnelTabGroup::setTabPosition(TabPosition p)
{
    if (p == position)
        return;
    position = p;
    bar->setTabPosition(p == Bottom ? VarnelTabBar::Bottom : VarnelTabBar::Top);
    bar->layoutTabs();
    setUpLayout();
}

int VarnelTabGroup::margin() const
{
    // One side is enough, since setMargin gives all four the same value.
    const QMargins m = stack->contentsMargins();
    return m.left();
}

void VarnelTabGroup::setMargin(int m)
{
    stack->setContentsMargins(m, m, m, m);
    setUpLayout();
}

// ---- Geometry

void VarnelTabGroup::applyTabHideMode()
{
    switch (hideMode) {
    case AlwaysShowTabs: bar->show(); break;
    case NeverShowTabs: bar->hide(); break;
    case ShowTabsWhenSeveral: bar->setVisible(bar->visibleCount() > 1); break;
    default: break;  // any other value leaves the bar as it is
    }
    // Goes by the mode and the tab count, not by the bar: with a single tab under
    // ShowTabsWhenSeveral the bar hides but the button shows.
    if (closer)
        closer->setVisible(hideMode != NeverShowTabs && bar->count() > 0);
}

void VarnelTabGroup::setUpLayout(bool lazy)
{
    // Runs even when the layout below is skipped, so the hidden states are right by the time the
    // group is shown.
    applyTabHideMode();
    if (lazy && !dirty)
        return;
    if (!isVisible()) {
        dirty = true;
        return;
    }
    const QRect cr = contentsRect();
    const int w = cr.width(), h = cr.height();
    // Asked of the widget, not its visibility: the group may be shown while this runs.
    const bool barShown = !bar->isHidden();
    QSize tab = barShown ? bar->sizeHint() : QSize(0, 0);
    tab.setWidth(std::min(tab.width(), w));
    const int tw = tab.width(), th = tab.height();
    int xoff = 0;
    if (QApplication::isRightToLeft())
        xoff = w - tw - 2;
    const auto align = Qt::Alignment(style()->styleHint(QStyle::SH_TabBar_Alignment, nullptr, this));
    // Left to right with w 300 and tw 100, centring gives an offset of 100 and right alignment
    // 200.
    if (!(align & Qt::AlignLeft) && tw < w) {
        if (align & Qt::AlignHCenter)
            xoff += w / 2 - tw / 2;
        else if (align & Qt::AlignRight)
            xoff += w - tw;
    }
    // At the bottom one row stays free on either side of the bar: with h 200 and th 20 the stack
    // fills rows 0 to 177 and the bar 179 to 198. At the top the stack starts at row 20, right
    // under the bar.
    int taby, stackOffset, stackHeight;
    if (position == Bottom) {
        taby = h - 1 - th;
        stackOffset = 0;
        stackHeight = barShown ? h - th - 2 : h;
    } else {
        taby = 0;
        stackOffset = th;
        stackHeight = h - th;
    }
    int barWidth = w;
    if (closer && !closer->isHidden()) {
        closer->setGeometry(cr.x() + (width() - 1) + xoff - kCloseInset, cr.y() + taby + (th - kCloseSize) / 2,
                            kCloseSize, kCloseSize);
        barWidth -= kCloseTakes;
    }
    bar->setGeometry(cr.x() + xoff, cr.y() + taby, barWidth, th);
    // A group lower than its tab bar would give a negative height, for example 10 - 20, so it is
    // held at 0.
    stack->setGeometry(cr.x(), cr.y() + stackOffset, w, std::max(stackHeight, 0));
    dirty = false;
    // A lazy run comes from a size hint, which should not trigger a repaint.
    if (!lazy)
        update();
}

QSize VarnelTabGroup::sizeHint() const
{
    if (dirty)
        const_cast<VarnelTabGroup*>(this)->setUpLayout(true);
    const QSize s = stack->sizeHint();
    // The cap keeps many tabs from widening the group: a bar wanting 900 pixels over a stack
    // wanting 150 gives a hint of 200.
    const QSize t = bar->sizeHint().boundedTo(QSize(200, 200));
    return {std::max(s.width(), t.width()), t.height() + s.height()};
}

QSize VarnelTabGroup::minimumSizeHint() const
{
    if (dirty)
        const_cast<VarnelTabGroup*>(this)->setUpLayout(true);
    const QSize s = stack->minimumSizeHint();
    const QSize t = bar->minimumSizeHint();
    return {std::max(s.width(), t.width()), s.height() + t.height()};
}

void VarnelTabGroup::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    setUpLayout();
}

void VarnelTabGroup::showEvent(QShowEvent* e)
{
    QFrame::showEvent(e);
    setUpLayout();
}

void VarnelTabGroup::changeEvent(QEvent* e)
{
    // The stack is touched for StyleChange alone; the constructor's palette change can arrive here
    // before the stack exists.
    if (e->type() == QEvent::StyleChange) {
        stack->setLineWidth(style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this));
        setUpLayout();
    }
    QFrame::changeEvent(e);
}

void VarnelTabGroup::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    paintFlatFrame(this);
}

bool VarnelTabGroup::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == stack) {
        if (e->type() == QEvent::ChildRemoved) {
            // The child may be half destroyed: it is known by its address alone.
            const QObject* child = static_cast<QChildEvent*>(e)->child();
            if (ids.contains(child)) {
                Q_EMIT childClosed();
                // An address in dying means the page is being deleted; otherwise it was moved to
                // another parent and is still a whole widget. childClosed goes out first, while
                // the page's entry and tab are still in place.
                dropPage(child, !dying.contains(child));
                if (bar->visibleCount() == 0)
                    Q_EMIT lastTabHidden();
            }
            // Passed on: the stack's layout must forget the child too.
            return false;
        }
        if (e->type() == QEvent::ShowToParent)
            setUpLayout();
    }
    return QFrame::eventFilter(watched, e);
}
