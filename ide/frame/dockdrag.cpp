#include "ide/frame/dockdrag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>

#include "ide/frame/frame_limits.h"
#include "ide/frame/mainwindowservices.h"
#include "ide/frame/varneldockheader.h"
#include "ide/frame/varneldocksite.h"
#include "ide/frame/varnelfloatingwindow.h"
#include "ide/frame/varneltabgroup.h"

namespace {

enum Mode { NoDrag = 0, Floating = 1, AmongSites = 2 };

// Every widget is held weakly: a page or window deleted while the button is down leaves nothing
// dangling.
struct DragState {
    bool pressed = false;
    int mode = NoDrag;
    QPoint last;
    QPointer<VarnelFloatingWindow> floating;
    QPointer<QWidget> page;
    QPointer<VarnelDockSite> site;
    QPoint offset;
    QPointer<QWidget> startHeader;
    // The start's undocking not yet followed by a docking.
    bool undockPending = false;
    // The header that holds the mouse while the page moves between windows.
    QPointer<QWidget> grabber;
};

DragState& drag()
{
    static DragState state;
    return state;
}

QWidget* mainWindow()
{
    MainWindowServices* main = mainWindowServices();
    return main ? main->mainWindow() : nullptr;
}

// The dock site under the cursor: the main window's deepest child there, or its nearest site
// ancestor.
VarnelDockSite* siteAt(const QPoint& global)
{
    QWidget* main = mainWindow();
    if (!main)
        return nullptr;
    for (QWidget* w = main->childAt(main->mapFromGlobal(global)); w && w != main; w = w->parentWidget())
        if (auto* site = qobject_cast<VarnelDockSite*>(w))
            return site;
    return nullptr;
}

// The header of the window that now shows the page keeps receiving the drag's mouse events: the
// header pressed may have been hidden with its site, or deleted with its floating window.
void holdMouse(QWidget* header)
{
    DragState& d = drag();
    if (d.grabber == header)
        return;
    if (d.grabber)
        d.grabber->releaseMouse();
    d.grabber = header;
    if (header && header->isVisible())
        header->grabMouse();
}

void dock(VarnelDockSite* site)
{
    DragState& d = drag();
    QWidget* page = d.page;
    site->tabGroup()->addTab(page);
    site->tabGroup()->showPage(page, true);
    site->setFocus();
    d.undockPending = false;
    site->notifyDocked(page);
}

// The floating window's page docks into the site; the window goes once the event that brought this
// about has returned (it may be the window whose header is being dragged).
void dockFloating(VarnelDockSite* site, bool showWindow)
{
    DragState& d = drag();
    if (VarnelFloatingWindow* window = d.floating) {
        window->hide();
        if (d.page)
            d.page->removeEventFilter(window);
        window->deleteLater();
    }
    d.floating = nullptr;
    d.site = site;
    if (d.page) {
        dock(site);
        if (showWindow)
            if (MainWindowServices* main = mainWindowServices())
                main->showToolWindow(d.page, true);
    }
    d.mode = AmongSites;
    site->show();
    holdMouse(site->header());
}

void makeFloating(const QPoint& global)
{
    DragState& d = drag();
    QWidget* main = mainWindow();
    if (!main || !d.page)
        return;
    auto* window = new VarnelFloatingWindow(d.page, main);
    QObject::connect(window, &VarnelFloatingWindow::floatClosed, main, [](VarnelFloatingWindow* w) {
        if (MainWindowServices* services = mainWindowServices())
            services->floatClosed(w);
    });
    window->setParent(main, Qt::Tool | Qt::FramelessWindowHint);
    window->move(global + d.offset);
    window->show();
    d.floating = window;
    d.mode = Floating;
    holdMouse(window->header());
}

// Near the main window's left, right or bottom edge: the site that docks there.
VarnelDockSite* edgeSite(const QPoint& g)
{
    MainWindowServices* services = mainWindowServices();
    QWidget* main = mainWindow();
    if (!services || !main)
        return nullptr;
    const QPoint p = main->frameGeometry().topLeft();
    const int w = main->width(), h = main->height();
    const bool rows = g.y() >= p.y() && g.y() <= p.y() + h - 1;
    if (rows && g.x() >= p.x() && g.x() <= p.x() + kDockEdgeZone - 1)
        return services->dockSite(MainWindowServices::TopLeft);
    if (rows && g.x() >= p.x() + w - kDockEdgeZone && g.x() <= p.x() + w - 1)
        return services->dockSite(MainWindowServices::TopRight);
    if (g.x() >= p.x() && g.x() <= p.x() + w - 1 && g.y() >= p.y() + h - kDockEdgeZone - 1 && g.y() <= p.y() + h - 2)
        return services->dockSite(MainWindowServices::Bottom);
    return nullptr;
}

}  // namespace

void dockDragStart(QWidget* header, QMouseEvent* e)
{
    e->accept();
    DragState& d = drag();
    d = DragState();
    d.pressed = true;
    d.last = e->globalPosition().toPoint();
    d.startHeader = header;
    header->setCursor(Qt::SizeAllCursor);
    if (auto* window = qobject_cast<VarnelFloatingWindow*>(header->window())) {
        d.mode = Floating;
        d.floating = window;
        d.page = window->page();
        d.offset = window->pos() - d.last;
        d.grabber = header;
        return;
    }
    VarnelDockSite* site = nullptr;
    for (QWidget* w = header; w && !site; w = w->parentWidget())
        site = qobject_cast<VarnelDockSite*>(w);
    QWidget* page = site ? site->tabGroup()->visiblePage() : nullptr;
    if (!page) {
        d.mode = NoDrag;
        return;
    }
    d.mode = AmongSites;
    d.site = site;
    d.page = page;
    d.offset = site->mapToGlobal(QPoint(0, 0)) - d.last;
    d.grabber = header;
    d.undockPending = true;
    site->notifyUndocked(page);
}

bool dockDragActive() { return drag().pressed; }

void dockDragMove(QMouseEvent* e)
{
    e->accept();
    DragState& d = drag();
    const QPoint g = e->globalPosition().toPoint();
    if (d.mode == Floating && d.floating) {
        d.floating->move(d.floating->pos() + (g - d.last));
        VarnelDockSite* site = siteAt(g);
        if (site && site != d.site)
            dockFloating(site, false);
        else
            d.site = site;
    } else if (d.mode == AmongSites && d.page) {
        VarnelDockSite* site = siteAt(g);
        if (site && site != d.site) {
            d.site = site;
            dock(site);
            holdMouse(site->header());
        } else if (!site) {
            // Out of a site it was docked into during this drag: that docking was announced, so
            // is its end, or its dock position would name the site it left.
            if (d.site && !d.undockPending)
                d.site->notifyUndocked(d.page);
            d.site = nullptr;
            makeFloating(g);
        }
    }
    if (d.mode == Floating && d.floating)
        if (VarnelDockSite* site = edgeSite(g))
            dockFloating(site, true);
    d.last = g;
}

void dockDragEnd(QWidget* header, QMouseEvent* e)
{
    dockDragMove(e);
    DragState& d = drag();
    // A click that left the page where it was: it is docked there still.
    if (d.mode == AmongSites && d.undockPending && d.site && d.page && d.site->tabGroup()->tabIndexOf(d.page) >= 0)
        d.site->notifyDocked(d.page);
    if (d.grabber)
        d.grabber->releaseMouse();
    if (d.startHeader)
        d.startHeader->setCursor(Qt::ArrowCursor);
    d = DragState();
    if (header)
        header->setCursor(Qt::ArrowCursor);
}

int dockDragMode() { return drag().mode; }
QWidget* dockDragPage() { return drag().page; }
VarnelDockSite* dockDragSite() { return drag().site; }
VarnelFloatingWindow* dockDragFloatingWindow() { return drag().floating; }
