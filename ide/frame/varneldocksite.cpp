/*
 * Puts a dock header and a tab group into one box layout and joins them by signals. A page switch
 * flows from the group to the header as a new title; clicks on the header flow back to slots that
 * hide the page shown, collapse the site or expand it. The collapsed state is not stored apart: it
 * is the group's own hidden flag, which isCollapsed() and expandDock() read.
 */
#include "ide/frame/varneldocksite.h"

#include <QBoxLayout>

#include "ide/frame/varneldockheader.h"
#include "ide/frame/varneltabgroup.h"

VarnelDockSite::VarnelDockSite(Qt::Orientation orientation, QWidget* parent, const char* name) : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    // A child hidden explicitly stays hidden when its parent is shown, so the site takes no room
    // until show() is called on it.
    hide();
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QBoxLayout(orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    head = new VarnelDockHeader(orientation == Qt::Horizontal, this);
    layout->addWidget(head, 0);
    group = new VarnelTabGroup(this);
    group->setTabPosition(VarnelTabGroup::Bottom);
    layout->addWidget(group, 0);
    connect(group, &VarnelTabGroup::currentChanged, this, &VarnelDockSite::currentTabChanged);
    connect(group, &VarnelTabGroup::lastTabHidden, this, &QWidget::hide);
    // qOverload<>() picks the hideTab() without an argument, the one that emits tabHidden.
    connect(head, &VarnelDockHeader::closeClicked, this, qOverload<>(&VarnelDockSite::hideTab));
    connect(head, &VarnelDockHeader::collapseClicked, this, &VarnelDockSite::collapseDock);
    connect(head, &VarnelDockHeader::expandClicked, this, &VarnelDockSite::expandDock);
    connect(group, &VarnelTabGroup::tabContextMenuRequested, this, &VarnelDockSite::tabContextMenuRequested);
    connect(head, &VarnelDockHeader::contextMenuRequested, this, &VarnelDockSite::headerContextMenuRequested);
    head->setFocusPolicy(Qt::ClickFocus);
    // With the proxy set, a click on the header gives the keyboard focus to the group.
    head->setFocusProxy(group);
}

void VarnelDockSite::insertTab(QWidget* page, int index, bool shown) { group->insertTab(page, index, shown); }

void VarnelDockSite::setActive(bool active) { head->setActive(active); }

void VarnelDockSite::currentTabChanged(QWidget* page)
{
    head->setWindowTitle(page ? page->windowTitle() : QString());
}

void VarnelDockSite::hideTab()
{
    QWidget* page = group->visiblePage();
    if (page && group->isTabShown(page)) {
        group->hidePage(page);
        // Emitted after hidePage(), so that receivers find the page already hidden.
        Q_EMIT tabHidden(page);
    }
}

void VarnelDockSite::hideTab(QWidget* page) { group->hidePage(page); }

void VarnelDockSite::hideAllTabs()
{
    // Each round must hide one tab: a site showing no page (collapsed, hidden) ends at once.
    while (group->tabBar()->visibleCount() > 0) {
        const int before = group->tabBar()->visibleCount();
        hideTab();
        if (group->tabBar()->visibleCount() == before)
            break;
    }
}

void VarnelDockSite::collapseDock()
{
    group->hide();
    if (layout())
        layout()->invalidate();
    updateGeometry();
    // The cap keeps the parent's layout from giving the collapsed site more than the header's
    // height; expandDock() has to lift it before the group can have room again.
    setMaximumHeight(head->minimumSizeHint().height());
}

void VarnelDockSite::expandDock()
{
    // isHidden() reads the group's own flag: a group that is invisible merely because its site is
    // hidden does not count as collapsed.
    if (!group->isHidden())
        return;
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    group->show();
}

bool VarnelDockSite::isCollapsed() const { return group->isHidden(); }

void VarnelDockSite::headerContextMenuRequested(const QPoint& globalPos)
{
    if (QWidget* page = group->visiblePage())
        Q_EMIT tabContextMenuRequested(page, globalPos);
}

QSize VarnelDockSite::minimumSizeHint() const { return head->minimumSizeHint(); }

void VarnelDockSite::notifyUndocked(QWidget* page) { Q_EMIT undockedWidget(this, page); }

void VarnelDockSite::notifyDocked(QWidget* page) { Q_EMIT dockedWidget(this, page); }
