#include "ide/app/documentarea.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <functional>

#include "ide/actions/actions.h"
#include "ide/app/appoption.h"
#include "ide/app/documenthost.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/frame/varneltabgroup.h"
#include "ide/frame/windowselector.h"

namespace {

// Where the main document group stands in the tab-group cycle: after the left column's three sites.
constexpr qsizetype kMainGroupEntry = 3;

// The order in which each mode takes the documents in, by class; what fits none comes last.
const char* const kWorkspaceOrder[] = {"VarnelCodeEdit", "BinaryEdit", "MemoryMapEdit", "PDFViewer", "HTMLEdit", "DiffDocument"};
const char* const kTabGroupOrder[] = {"VarnelCodeEdit", "BinaryEdit", "MemoryMapEdit", "DiffDocument", "PDFViewer"};

template <size_t N>
int rankOf(const QWidget* w, const char* const (&order)[N])
{
    for (size_t i = 0; i < N; ++i)
        if (qstrcmp(w->metaObject()->className(), order[i]) == 0)
            return int(i);
    for (size_t i = 0; i < N; ++i)
        if (w->inherits(order[i]))
            return int(i);
    return int(N);
}

// A workspace window that asks its document to close, so that closing it never drops unsaved work.
class DocumentSubWindow : public QMdiSubWindow {
public:
    DocumentSubWindow() { setAttribute(Qt::WA_DeleteOnClose); }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (auto* edit = dynamic_cast<Edit*>(widget()); edit && edit->querySave() < 0) {
            e->ignore();
            return;
        }
        QMdiSubWindow::closeEvent(e);
    }
};

// The workspace of the multiple-window mode. The area forgets it first thing on its way out, so
// that nothing it announces while it goes finds a half-destroyed workspace.
class DocumentWorkspace : public QMdiArea {
public:
    DocumentWorkspace(QWidget* parent, std::function<void()> going) : QMdiArea(parent), forget(std::move(going))
    {
        setObjectName(QStringLiteral("document-workspace"));
    }
    ~DocumentWorkspace() override
    {
        if (forget)
            forget();
    }
    // The area goes first: nothing is left to tell.
    void release() { forget = nullptr; }

private:
    std::function<void()> forget;
};

// A document tab's close: the document asks to save first, as the Close command does.
void closeDocumentPage(VarnelTabGroup* group)
{
    QWidget* page = group ? group->visiblePage() : nullptr;
    if (!page)
        return;
    if (auto* edit = dynamic_cast<Edit*>(page)) {
        edit->close(true);
        return;
    }
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->close();
}

VarnelTabGroup::TabHideMode tabsFor(int style)
{
    return style == DocumentArea::SingleWindow ? VarnelTabGroup::NeverShowTabs : VarnelTabGroup::AlwaysShowTabs;
}

}  // namespace

DocumentArea::DocumentArea(QWidget* window, Actions& commands, DocumentHost& host)
    : window(window), commands(commands), host(host)
{
}

DocumentArea::~DocumentArea()
{
    if (auto* workspace = dynamic_cast<DocumentWorkspace*>(area))
        workspace->release();
}

// ---- Construction and the modes

void DocumentArea::setUp(QSplitter* into)
{
    column = into;
    const int style = option(OptionId::generalInterfaceStyle)->intValue();
    if (style == TabbedWindows || style == SingleWindow) {
        main = makeGroup();
        main->setTabHideMode(tabsFor(style));
        last = main;
        commands.action(style == SingleWindow ? ActionId::ViewSingleWorkspace : ActionId::ViewTabbedWorkspace)
            ->setChecked(true);
    } else {
        makeWorkspace();
        commands.ViewMDIWorkspace->setChecked(true);
    }
}

void DocumentArea::styleChanged(bool fromSettings)
{
    if (switching)
        return;
    const int style = option(OptionId::generalInterfaceStyle)->intValue();
    if (fromSettings) {
        const int shown = commands.ViewMDIWorkspace->isChecked()      ? MultipleWindows
                          : commands.ViewSingleWorkspace->isChecked() ? SingleWindow
                                                                      : TabbedWindows;
        if (style != shown)
            switchTo(style == TabbedWindows || style == SingleWindow ? style : MultipleWindows);
        return;
    }
    if (commands.ViewTabbedWorkspace->isChecked() && style != TabbedWindows)
        switchTo(TabbedWindows);
    else if (commands.ViewSingleWorkspace->isChecked() && style != SingleWindow)
        switchTo(SingleWindow);
    else if (commands.ViewMDIWorkspace->isChecked() && style != MultipleWindows)
        switchTo(MultipleWindows);
}

void DocumentArea::switchTo(int style)
{
    if (switching || !column)
        return;
    QPointer<QWidget> keep = activeDocument(true);
    // The option and the action announce themselves; what they would switch is done here.
    switching = true;
    VarnelAction* modeAction = style == MultipleWindows ? commands.ViewMDIWorkspace
                               : style == SingleWindow  ? commands.ViewSingleWorkspace
                                                        : commands.ViewTabbedWorkspace;
    option(OptionId::generalInterfaceStyle)->setValue(style);
    modeAction->setChecked(true);
    const QList<int> sizes = column->sizes();

    // The documents where they stand now: workspace windows by age, tab pages group by group.
    QList<QWidget*> moving;
    if (area)
        for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
            if (sub->widget())
                moving << sub->widget();
    for (int i = 0; i < column->count(); ++i)
        if (auto* group = qobject_cast<VarnelTabGroup*>(column->widget(i)); group && group->isEditorGroup())
            for (int p = 0; p < group->count(); ++p)
                moving << group->page(p);
    for (const QPointer<QWidget>& w : order)
        if (w && !moving.contains(w.data()))
            moving << w.data();
    moving.removeAll(nullptr);
    QWidget* browser = host.helpBrowser();
    moving.removeAll(browser);
    std::stable_sort(moving.begin(), moving.end(), [style](const QWidget* a, const QWidget* b) {
        return style == MultipleWindows ? rankOf(a, kWorkspaceOrder) < rankOf(b, kWorkspaceOrder)
                                        : rankOf(a, kTabGroupOrder) < rankOf(b, kTabGroupOrder);
    });
    auto takeOut = [](QWidget* w) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
            QObject::disconnect(w, nullptr, sub, nullptr);
            sub->setWidget(nullptr);
        }
    };

    if (style == MultipleWindows) {
        if (!area)
            makeWorkspace();
        for (QWidget* w : moving)
            putInWorkspace(w);
        if (browser)
            putInWorkspace(browser);
        QList<QPointer<VarnelTabGroup>> groups;
        for (VarnelTabGroup* g : column->findChildren<VarnelTabGroup*>(Qt::FindDirectChildrenOnly))
            if (g->isEditorGroup())
                groups << g;
        for (const QPointer<VarnelTabGroup>& g : groups)
            delete g.data();
        column->insertWidget(0, area);
    } else {
        if (!main)
            main = makeGroup();
        column->insertWidget(0, main);
        main->setTabHideMode(tabsFor(style));
        if (browser && main->tabIndexOf(browser) < 0) {
            takeOut(browser);
            main->addTab(browser);
        }
        // Documents of other groups come too: the single mode shows one group.
        for (QWidget* w : moving)
            if (main->tabIndexOf(w) < 0) {
                takeOut(w);
                main->addTab(w);
            }
        delete area;
    }
    // The document area keeps the room all documents had; the Bottom site keeps its own. Groups
    // emptied into the main one get none, as they go.
    if (sizes.size() >= 2 && column->count() >= 2) {
        int documentsRoom = 0;
        for (qsizetype i = 0; i + 1 < sizes.size(); ++i)
            documentsRoom += sizes[i];
        QList<int> restored(column->count(), 0);
        restored.first() = documentsRoom;
        restored.last() = sizes.last();
        column->setSizes(restored);
    }
    if (style == MultipleWindows) {
        area->show();
        QCoreApplication::sendPostedEvents();
        cascade();
    }
    if (style == SingleWindow)
        modeAction->setChecked(true);
    switching = false;
    host.focusWindow(keep);
    host.documentsChanged();
}

// ---- Tab groups and the workspace

void DocumentArea::makeWorkspace()
{
    area = new DocumentWorkspace(column, [this] { area = nullptr; });
    connect(area, &QMdiArea::subWindowActivated, this, [this] { host.documentsChanged(); });
    host.workspaceMade();
}

VarnelTabGroup* DocumentArea::makeGroup()
{
    auto* group = new VarnelTabGroup(column, "document-group");
    // Only the groups after the main one go when their last document does.
    if (main) {
        group->setAttribute(Qt::WA_DeleteOnClose);
        connect(group, &VarnelTabGroup::lastTabHidden, group, &QWidget::close);
    }
    connect(group, &VarnelTabGroup::childClosed, this, [this] { host.windowListChanged(); });
    connect(group, &VarnelTabGroup::tabContextMenuRequested, this, &DocumentArea::tabContextMenu);
    connect(group, &VarnelTabGroup::currentChanged, this, [this] { host.documentsChanged(); });
    group->setTabHideMode(tabsFor(option(OptionId::generalInterfaceStyle)->intValue()));
    group->setFrameStyle(QFrame::Box | QFrame::Plain);
    group->setMargin(2);
    group->setEditorGroup(true);
    group->setTabPosition(VarnelTabGroup::Top);
    group->setCloseButton(true);
    // The close button closes the document as the Close command does, asking to save it first.
    disconnect(group->closeButton(), nullptr, group, nullptr);
    connect(group->closeButton(), &QToolButton::clicked, group, [group] { closeDocumentPage(group); });
    return group;
}

VarnelTabGroup* DocumentArea::newHorizontalTabGroup()
{
    // The workspace has no groups; the mode switch makes its main group itself.
    if (area || !column)
        return nullptr;
    VarnelTabGroup* from = activeTabGroup(true);
    QList<int> sizes = column->sizes();
    const int fromIndex = from ? column->indexOf(from) : -1;
    VarnelTabGroup* group = makeGroup();
    if (from) {
        QList<QWidget*> pages;
        for (int i = std::max(0, from->currentPageIndex()); i < from->count(); ++i)
            pages << from->page(i);
        for (QWidget* page : pages)
            group->addTab(page);
        if (!pages.isEmpty())
            group->showPage(pages.first(), true);
    }
    // The Bottom site stays last; the new group takes half of the room of the one it came from.
    QList<QWidget*> sites;
    for (int i = 0; i < column->count(); ++i)
        if (auto* g = qobject_cast<VarnelTabGroup*>(column->widget(i)); !g || !g->isEditorGroup())
            sites << column->widget(i);
    for (QWidget* site : sites)
        column->addWidget(site);
    group->show();
    int total = 0;
    for (int s : sizes)
        total += s;
    if (total > 0) {
        int share = 0;
        if (fromIndex >= 0 && fromIndex < sizes.size()) {
            share = sizes[fromIndex] / 2;
            sizes[fromIndex] -= share;
        }
        sizes.insert(std::max<qsizetype>(0, sizes.size() - 1), share);
        column->setSizes(sizes);
    }
    return group;
}

void DocumentArea::putInWorkspace(QWidget* window)
{
    if (!area || !window)
        return;
    auto* sub = new DocumentSubWindow;
    sub->setWidget(window);
    area->addSubWindow(sub);
    // The workspace window goes with its document.
    connect(window, &QObject::destroyed, sub, &QObject::deleteLater);
    // A new window fills two thirds of the workspace from its corner.
    const QSize room = area->viewport()->size();
    sub->setGeometry(QRect(QPoint(0, 0), room.isEmpty() ? QSize(480, 320) : room * 2 / 3));
    sub->show();
    window->show();
}

void DocumentArea::raiseInWorkspace(QWidget* widget)
{
    if (!area)
        return;
    for (QWidget* p = widget; p && p != area; p = p->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) {
            if (sub->mdiArea() == area && area->currentSubWindow() != sub)
                area->setActiveSubWindow(sub);
            return;
        }
}

bool DocumentArea::add(QWidget* document)
{
    if (!document || order.contains(document))
        return false;
    order << document;
    connect(document, &QObject::destroyed, this, &DocumentArea::forget);
    if (area) {
        putInWorkspace(document);
    } else if (VarnelTabGroup* group = activeTabGroup(true)) {
        group->addTab(document);
        group->showPage(document, true);
    }
    host.focusWindow(document);
    host.windowListChanged();
    return true;
}

void DocumentArea::activate(QWidget* document)
{
    if (!document)
        return;
    for (QWidget* p = document->parentWidget(); p; p = p->parentWidget()) {
        if (auto* group = qobject_cast<VarnelTabGroup*>(p)) {
            group->showPage(document, true);
            last = group;
            break;
        }
    }
    raiseInWorkspace(document);
    order.removeAll(document);
    order << document;
    document->setFocus();
}

void DocumentArea::forget(QObject* document) { order.removeAll(static_cast<QWidget*>(document)); }

QList<QWidget*> DocumentArea::documents() const
{
    QList<QWidget*> out;
    for (const QPointer<QWidget>& w : order)
        if (w)
            out << w.data();
    return out;
}

void DocumentArea::noteTabGroup(VarnelTabGroup* group) { last = group; }

VarnelTabGroup* DocumentArea::mainGroup() const { return main.data(); }

void DocumentArea::tile()
{
    if (area)
        area->tileSubWindows();
}

void DocumentArea::cascade()
{
    if (!area)
        return;
    // Each window a title bar further down and right, as large as the room left allows (two thirds
    // of the workspace at least), the active one in front; past the bottom the steps start again.
    QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::StackingOrder);
    const int n = int(windows.size());
    if (n == 0)
        return;
    // The active one takes the last step, so that every title bar above it stays in sight.
    QMdiSubWindow* active = area->currentSubWindow();
    if (windows.removeAll(active))
        windows << active;
    const QSize room = area->viewport()->size();
    const int step = std::max(16, area->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, area) + 4);
    const QSize size(std::max(room.width() - step * (n - 1), room.width() * 2 / 3),
                     std::max(room.height() - step * (n - 1), room.height() * 2 / 3));
    const int places = std::max(1, std::min((room.width() - size.width()) / step, (room.height() - size.height()) / step) + 1);
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* sub = windows[i];
        if (sub->isMinimized() || sub->isMaximized())
            sub->showNormal();
        const int k = i % places;
        sub->setGeometry(QRect(QPoint(k * step, k * step), size));
        sub->raise();
    }
    if (active)
        area->setActiveSubWindow(active);
}

// ---- The active document

VarnelTabGroup* DocumentArea::activeTabGroup(bool fallback) const
{
    if (area)
        return nullptr;
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* group = qobject_cast<VarnelTabGroup*>(w); group && group->isEditorGroup())
            return group;
    if (!fallback)
        return nullptr;
    return last && last->isEditorGroup() ? last.data() : main.data();
}

QWidget* DocumentArea::activeDocument(bool fallback) const
{
    if (area) {
        QMdiSubWindow* sub = area->currentSubWindow();
        return sub ? sub->widget() : nullptr;
    }
    VarnelTabGroup* group = activeTabGroup(fallback);
    return group ? group->visiblePage() : nullptr;
}

// ---- Next and previous

bool DocumentArea::documentKeys(QObject* watched, QEvent* e)
{
    if (!area || !watched->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    // A document that takes the focus brings its workspace window to the front.
    if (e->type() == QEvent::FocusIn) {
        raiseInWorkspace(w);
        return false;
    }
    // QMdiArea takes Ctrl+Tab for a switcher of its own; the window selector has them instead.
    if (e->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(e);
    if (!(key->modifiers() & Qt::ControlModifier) || (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab))
        return false;
    if (w != area && !area->isAncestorOf(w))
        return false;
    const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
    stepWindow(back ? -1 : 1, true);
    return true;
}

void DocumentArea::stepWindow(int step, bool selector)
{
    // The selector runs until Ctrl is let go.
    if (selector) {
        WindowSelector popup(window, nullptr, step);
        popup.exec();
        return;
    }
    if (area) {
        const QList<QMdiSubWindow*> windows = area->subWindowList();
        const int n = int(windows.size());
        if (n == 0)
            return;
        const int at = int(windows.indexOf(area->currentSubWindow()));
        QMdiSubWindow* next = windows.at(((at + step) % n + n) % n);
        host.focusWindow(next->widget());
        return;
    }
    VarnelTabGroup* group = activeTabGroup(true);
    const int n = group ? group->count() : 0;
    if (n == 0)
        return;
    group->setCurrentPage(((n + group->currentPageIndex() + step) % n + n) % n);
    host.focusWindow(group->visiblePage());
}

void DocumentArea::stepTabGroup(int step)
{
    VarnelTabGroup* holder = nullptr;
    for (QWidget* w = QApplication::focusWidget(); w && !holder; w = w->parentWidget())
        holder = qobject_cast<VarnelTabGroup*>(w);
    if (!holder)
        return;
    QList<VarnelTabGroup*> cycle = host.siteGroups();
    cycle.insert(std::min(kMainGroupEntry, cycle.size()), main.data());
    const int n = int(cycle.size());
    const int from = int(cycle.indexOf(holder));
    int at = ((from + n + step) % n + n) % n;
    for (int visited = 0;; ++visited) {
        if (at == from || visited >= n)
            return;
        if (cycle[at] && cycle[at]->visiblePage())
            break;
        at = ((at + step) % n + n) % n;
    }
    host.focusWindow(cycle[at]->visiblePage());
}

// ---- The tab context menu

void DocumentArea::tabContextMenu(QWidget* page, const QPoint& globalPos)
{
    auto* menu = new VarnelPopupMenu(window);
    if (qobject_cast<CodeEdit*>(activeDocument(true))) {
        menu->addAction(commands.WindowClose);
        menu->addAction(commands.WindowCloseOtherWindows);
        menu->insertSeparator();
        menu->addAction(commands.FileSave);
        menu->addAction(commands.FileSaveAs);
        menu->addAction(commands.FileSaveAndClose);
        menu->insertSeparator();
        menu->addAction(commands.FilePrint);
    } else if (page) {
        menu->addAction(commands.WindowClose);
    } else {
        delete menu;
        return;
    }
    menu->exec(globalPos);
    delete menu;
}
