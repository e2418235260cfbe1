/*
 * Builds the seven dock sites around the documents and keeps their arrangement in step with the
 * environment options. Each change of place or visibility is written to the options as it happens,
 * and a workspace switch or restore() replays them: positions first where needed, then
 * visibilities, then front tabs, since each step disturbs what the next one sets. A collapsed
 * frame hides the side sites but leaves the pages in their tab groups, from which the slide bar
 * buttons are made. A hover on such a button runs through two timers that move one page out of its
 * site and back. The active site and the workspace switch flag are shared by the whole process,
 * the rest belongs to one main window.
 */
#include "ide/app/docklayout.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "core/base/hexception.h"
#include "ide/app/appoption.h"
#include "ide/frame/varneldocksite.h"
#include "ide/frame/varnelfloatingwindow.h"
#include "ide/frame/varneltabgroup.h"
#include "ide/frame/varneltoolbar.h"
#include "ide/frame/windowaction.h"

namespace {

// The stored position of a window that stands in no site, one past the last site index; site()
// returns null for it and isSideSite() false.
constexpr int kFloating = 7;
// Stands in a stored front tab list for a site that shows no tab, so that entry i still belongs to
// site i.
const QString kUnset = QStringLiteral("<unset>");
const QString kShow = QStringLiteral("Show");
const QString kHide = QStringLiteral("Hide");

// Shared by every main window of the process, as the focus and the switch are.
bool switchingWorkspace = false;
// A guarded pointer, as the site may be destroyed together with its main window while another
// window lives on.
QPointer<VarnelDockSite> activeDockSite;

// Writes an option without the settings object announcing it.
void setQuietly(PropertyValue* option, const QString& text)
{
    if (!option)
        return;
    // Blocks the signals of the settings object itself until the function returns; the option
    // still takes the new text.
    QSignalBlocker quiet(EnvironmentSettings::instance());
    option->setValueText(text);
}

// A mode that is neither Debug nor Full Screen uses the Editing list.
EnvironmentPropertyValue* frontTabsOption(int mode)
{
    switch (mode) {
    case EnvironmentSettings::DebugWorkspace: return option(OptionId::generalWorkspaceDebugFrontTabs);
    case EnvironmentSettings::FullScreenWorkspace: return option(OptionId::generalWorkspaceFullScreenFrontTabs);
    default: return option(OptionId::generalWorkspaceEditingFrontTabs);
    }
}

QString joinedSizes(const QList<int>& sizes)
{
    QStringList words;
    for (int n : sizes)
        words << QString::number(n);
    return words.join(QLatin1Char(','));
}

// The integers of a comma-separated text; nothing when any word is not one.
QList<int> splitSizes(const QString& text)
{
    // "240, 620" gives 240 and 620, while "240,x" or "240,-5" gives an empty list, not the part
    // before the bad word. Empty text gives an empty list too, which applySplitterSizes() takes as
    // no stored sizes.
    QList<int> out;
    for (const QString& word : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = word.trimmed().toInt(&ok);
        if (!ok || n < 0)
            return {};
        out << n;
    }
    return out;
}

// The search starts at the parent, so a tab group passed in is not taken for its own enclosing
// group.
VarnelTabGroup* enclosingTabGroup(QWidget* w)
{
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* group = qobject_cast<VarnelTabGroup*>(p))
            return group;
    return nullptr;
}

// The Bottom site (3) is no side site: collapsing the frame leaves it alone. Out of range
// positions such as -1 and 7 give false as well.
bool isSideSite(int position) { return position >= 0 && position < 7 && position != 3; }

// The windows of a visibility map: the dock windows in the order they were added, then the rest
// (the tool bars), so that every run places and raises them alike.
QList<QWidget*> orderedWindows(const EnvironmentSettings::WindowOptions& map)
{
    QList<QWidget*> out;
    for (QObject* o : EnvironmentSettings::instance()->dockWindows())
        if (map.contains(o))
            if (auto* w = qobject_cast<QWidget*>(o))
                out << w;
    // This pass adds what the ordered list of dock windows did not hold; the check on out keeps a
    // window from being listed twice.
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        if (auto* w = qobject_cast<QWidget*>(it.key()); w && !out.contains(w))
            out << w;
    return out;
}

}  // namespace

// Both timers are single shot and get their delay at each start, so starting one again restarts
// the wait instead of adding a second call.
DockLayout::DockLayout(QWidget* window, std::function<void(QWidget*)> focus)
    : QObject(window), main(window), giveFocus(std::move(focus))
{
    setObjectName(QStringLiteral("dock-layout"));
    slideTimer = new QTimer(this);
    slideTimer->setObjectName(QStringLiteral("slide-timer"));
    slideTimer->setSingleShot(true);
    connect(slideTimer, &QTimer::timeout, this, &DockLayout::slideWindowNow);
    unslideTimer = new QTimer(this);
    unslideTimer->setObjectName(QStringLiteral("unslide-timer"));
    unslideTimer->setSingleShot(true);
    connect(unslideTimer, &QTimer::timeout, this, &DockLayout::unslideNow);
}

QHBoxLayout* DockLayout::build(QWidget* central, const std::function<void()>& documents)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    auto makeBar = [&] {
        auto* bar = new QFrame(central);
        bar->setFixedWidth(24);
        auto* l = new QVBoxLayout(bar);
        l->setContentsMargins(2, 2, 2, 2);
        l->setSpacing(1);
        bar->hide();
        return bar;
    };
    slideBars[0] = makeBar();
    mainSplitter = new QSplitter(Qt::Horizontal, central);
    slideBars[1] = makeBar();
    row->addWidget(slideBars[0]);
    row->addWidget(mainSplitter, 1);
    row->addWidget(slideBars[1]);
    leftSplitter = new QSplitter(Qt::Vertical, mainSplitter);
    centreSplitter = new QSplitter(Qt::Vertical, mainSplitter);
    rightSplitter = new QSplitter(Qt::Vertical, mainSplitter);
    for (QSplitter* s : {mainSplitter, leftSplitter, centreSplitter, rightSplitter})
        s->setChildrenCollapsible(false);
    const char* const names[] = {"TopLeft",  "MiddleLeft",  "BottomLeft", "Bottom",
                                 "TopRight", "MiddleRight", "BottomRight"};
    for (int i = 0; i < 3; ++i)
        sites[i] = new VarnelDockSite(Qt::Vertical, leftSplitter, names[i]);
    // A splitter takes its children in the order they are made. The documents must therefore come
    // between the left sites and the Bottom site, or they would not be at index 0 of the centre
    // column, which gets the stretch factor below.
    documents();
    sites[3] = new VarnelDockSite(Qt::Horizontal, centreSplitter, names[3]);
    for (int i = 4; i < 7; ++i)
        sites[i] = new VarnelDockSite(Qt::Vertical, rightSplitter, names[i]);
    mainSplitter->setStretchFactor(1, 1);
    centreSplitter->setStretchFactor(0, 1);
    mainSplitter->setSizes({240, 620, 240});
    centreSplitter->setSizes({520, 180});
    // These sites start hidden, and the left column with them as all three of its sites are in the
    // list. Sites 4 and 6 are left as they are, so the right column is not hidden here.
    for (int i : {0, 1, 2, 3, 5})
        sites[i]->hide();
    leftSplitter->hide();
    for (VarnelDockSite* site : sites) {
        connect(site, &VarnelDockSite::dockedWidget, this, &DockLayout::docked);
        connect(site, &VarnelDockSite::undockedWidget, this,
                [this](VarnelDockSite*, QWidget* window) { undocked(window); });
    }
    return row;
}

// ---- Docking

VarnelDockSite* DockLayout::site(int index) const { return index >= 0 && index < 7 ? sites[index] : nullptr; }

// An unknown position or a null window is ignored. The window enters its site without being shown;
// applyVisibilities() later decides by workspace whether it appears.
void DockLayout::addDockWindow(QWidget* window, int position, bool editing, bool debug, bool fullScreen)
{
    VarnelDockSite* to = site(position);
    if (!window || !to)
        return;
    EnvironmentSettings::instance()->defineDockWindow(window, position, editing, debug, fullScreen);
    to->insertTab(window, -1, false);
}

void DockLayout::dockWindow(QWidget* window, int position, int index)
{
    VarnelDockSite* to = site(position);
    if (!window || !to)
        return;
    // Shown unless the workspace hides it: a layout moves windows, it does not show hidden ones.
    PropertyValue* visibility = workspaceSettings().value(window);
    // A window without a visibility option in this workspace counts as shown.
    const bool shown = !visibility || visibility->valueText() == kShow;
    // A page already in the target group keeps its place there and is at most brought up, so the
    // index matters just for a window that comes from elsewhere.
    if (to->tabGroup()->tabIndexOf(window) < 0) {
        // Taken into the new group, the page leaves its old one, which hides when that was its
        // last shown tab.
        QPointer<VarnelFloatingWindow> floating = qobject_cast<VarnelFloatingWindow*>(window->parentWidget());
        // The floating frame was looked up before this call, because afterwards the window has a
        // new parent and the way back to its old frame is lost.
        to->insertTab(window, index, shown);
        // Its frame is empty now.
        if (floating) {
            // The frame disappears at once, but its deletion waits for the event loop, so that
            // code of the frame still on the call stack can finish.
            floating->hide();
            floating->deleteLater();
        }
    } else if (shown) {
        to->tabGroup()->showPage(window, false);
    }
    // While collapsed, a side site takes the window but stays folded; the Bottom site is shown in
    // either case.
    if (shown && !(collapsed && isSideSite(position)))
        to->show();
    // The position is stored for a hidden window too, so that it appears in the new site when it
    // is shown later.
    EnvironmentSettings::instance()->setDockPosition(window, position);
}

void DockLayout::dockContextWindow(int position)
{
    if (!context)
        return;
    // A local copy, since the focus may move during docking and focusEntered() then changes the
    // context. dockWindow() respects a window hidden by the workspace; the showWindow() call after
    // it turns the option to Show.
    QWidget* w = context;
    dockWindow(w, position, -1);
    showWindow(w, true);
}

void DockLayout::docked(VarnelDockSite* site, QWidget* window)
{
    // The index is searched each time because reverse() moves the sites to other indexes; a number
    // remembered at connection time would become stale.
    for (int i = 0; i < 7; ++i)
        if (sites[i] == site)
            EnvironmentSettings::instance()->setDockPosition(window, i);
}

void DockLayout::undocked(QWidget* window) { EnvironmentSettings::instance()->setDockPosition(window, kFloating); }

// Closing a float changes the visibility in the current workspace and leaves the stored position
// alone, so the window still counts as floating.
void DockLayout::floatClosed(VarnelFloatingWindow* window)
{
    if (window && window->page())
        setQuietly(workspaceSettings().value(window->page()), kHide);
}

// ---- Showing and hiding

EnvironmentSettings::WindowOptions& DockLayout::workspaceSettings()
{
    // Returns the live map of the current mode, so the result differs after switchWorkspace() and
    // a reference held across it still means the old workspace.
    return EnvironmentSettings::instance()->dockVisibilities(mode);
}

void DockLayout::showWindow(QWidget* window, bool activate)
{
    if (!window)
        return;
    setQuietly(workspaceSettings().value(window), kShow);
    QWidget* below = nullptr;
    // Walks from the window up to the main window, which is itself left out. The variable below
    // holds the child the walk came from, which tells whether a tab group was reached through its
    // page stack.
    for (QWidget* w = window; w && w != main; below = w, w = w->parentWidget()) {
        if (auto* site = qobject_cast<VarnelDockSite*>(w)) {
            site->expandDock();
            // A site of another main window is not found and gives 7, which is no side site, so it
            // does not unfold this frame.
            const int position = int(std::find(std::begin(sites), std::end(sites), site) - std::begin(sites));
            // toggleCollapse() clears the collapsed flag before it calls applyVisibilities(),
            // which comes back into this method, so the nested calls do not toggle again. During a
            // workspace switch the frame has to stay collapsed, whatever windows the new workspace
            // shows.
            if (collapsed && !switchingWorkspace && isSideSite(position))
                toggleCollapse();
        } else if (auto* group = qobject_cast<VarnelTabGroup*>(w); group && below == group->pageStack()) {
            // The page is the stack's child on the way up from the window.
            QWidget* page = window;
            while (page && page->parentWidget() != group->pageStack())
                page = page->parentWidget();
            group->showPage(page, activate);
        }
        w->show();
    }
}

void DockLayout::hideWindow(QWidget* window)
{
    if (!window)
        return;
    setQuietly(workspaceSettings().value(window), kHide);
    // A window may live in a tab group, alone in a floating frame, or elsewhere, such as a tool
    // bar. In a group the page is what gets hidden, which may be an ancestor of the window.
    if (VarnelTabGroup* group = enclosingTabGroup(window)) {
        QWidget* page = window;
        while (page && page->parentWidget() != group->pageStack())
            page = page->parentWidget();
        // When the window is not below the page stack, the climb ends with null and the window
        // itself is passed on.
        group->hidePage(page ? page : window);
    } else if (auto* floating = qobject_cast<VarnelFloatingWindow*>(window->parentWidget())) {
        // The frame goes with its window: an empty floating frame is no use to anyone.
        floating->hide();
    } else {
        window->hide();
    }
}

QList<QWidget*> DockLayout::visibleToolWindows()
{
    const EnvironmentSettings::WindowOptions& map = workspaceSettings();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        auto* w = qobject_cast<QWidget*>(it.key());
        if (!w)
            continue;
        const bool listed = it.value()->valueText() == kShow && !w->inherits("QToolBar");
        // A listed window that is already present is not moved, which keeps the order of focus.
        // One newly shown goes to the end, behind those that had the focus.
        const bool present = std::any_of(recentToolWindows.begin(), recentToolWindows.end(),
                                         [w](const QPointer<QWidget>& p) { return p == w; });
        if (listed && !present)
            recentToolWindows << w;
        else if (!listed)
            recentToolWindows.removeAll(w);
    }
    // Windows destroyed since the last call have become null pointers here; they go out before the
    // list is copied to plain pointers.
    recentToolWindows.removeAll(QPointer<QWidget>());
    QList<QWidget*> out;
    for (const QPointer<QWidget>& w : recentToolWindows)
        out << w.data();
    return out;
}

// ---- Workspaces

void DockLayout::storeFrontTabs()
{
    QStringList captions;
    for (VarnelDockSite* site : sites) {
        VarnelTabGroup* group = site->tabGroup();
        QWidget* page = group->pageStack()->currentWidget();
        // isHidden() tests the site's own flag, so a site still counts while the main window is
        // not on screen. isVisible() would lose its tab in that case.
        const bool shows = !site->isHidden() && page && group->isTabShown(page);
        // Pages are remembered by window title. With tabs shown in sites 0 and 3 alone, the list
        // holds a title at 0 and 3 and the unset mark at the other five places.
        captions << (shows ? page->windowTitle() : kUnset);
    }
    QSignalBlocker quiet(EnvironmentSettings::instance());
    frontTabsOption(mode)->setValue(captions);
}

void DockLayout::restoreFrontTabs()
{
    const QStringList captions = frontTabsOption(mode)->stringListValue();
    // A stored list may be shorter than the number of sites; the sites beyond its end keep the tab
    // they have.
    for (int i = 0; i < 7 && i < captions.size(); ++i)
        if (captions[i] != kUnset)
            sites[i]->tabGroup()->showPage(captions[i], true);
}

void DockLayout::applyVisibilities()
{
    // A copy: showing a window may define options of its own.
    const EnvironmentSettings::WindowOptions map = workspaceSettings();
    // Each shown window is raised in turn, so the last one of a site ends in front. Callers that
    // care about the front tab run restoreFrontTabs() afterwards.
    for (QWidget* w : orderedWindows(map)) {
        try {
            if (map.value(w)->valueText() == kShow)
                showWindow(w, true);
            else
                hideWindow(w);
        } catch (const HException&) {
            // One window that cannot show itself does not keep the rest from their places.
        }
    }
    // showWindow() also shows the site on its way up. When a switch kept the frame collapsed, the
    // side sites therefore have to be folded again.
    if (collapsed)
        for (int i = 0; i < 7; ++i)
            if (isSideSite(i))
                sites[i]->hide();
}

// The front tabs must be stored before mode changes, or they would land in the list of the
// workspace being entered. The slide bars come last because their buttons depend on which tabs are
// shown by then.
void DockLayout::switchWorkspace(int workspace)
{
    if (workspace == mode)
        return;
    switchingWorkspace = true;
    storeFrontTabs();
    mode = workspace;
    applyVisibilities();
    restoreFrontTabs();
    rebuildSlideBars();
    switchingWorkspace = false;
}

// ---- Collapsing and sliding

void DockLayout::restoreDockPositions()
{
    for (QWidget* w : orderedWindows(workspaceSettings())) {
        if (w->inherits("VarnelToolBar"))
            continue;
        const int position = EnvironmentSettings::instance()->dockPosition(w);
        // Position -1 appends, so windows enter their sites in the order of orderedWindows(). One
        // that stands in its site already is not moved.
        if (position != kFloating)
            dockWindow(w, position, -1);
    }
}

void DockLayout::rebuildSlideBars()
{
    for (QFrame* bar : slideBars) {
        const QList<QWidget*> old = bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        // Deleting a widget takes its item out of the layout as well; the loop below clears
        // whatever items are left.
        qDeleteAll(old);
        QLayout* layout = bar->layout();
        while (QLayoutItem* item = layout->takeAt(0))
            delete item;
    }
    if (collapsed) {
        const int groups[2][3] = {{0, 1, 2}, {4, 5, 6}};
        for (int side = 0; side < 2; ++side) {
            auto* layout = static_cast<QVBoxLayout*>(slideBars[side]->layout());
            bool anyButton = false;
            for (int position : groups[side]) {
                VarnelTabGroup* group = sites[position]->tabGroup();
                bool siteGave = false;
                for (int i = 0; i < group->count(); ++i) {
                    QWidget* page = group->page(i);
                    // A page without an icon gets no button, since the button would have nothing
                    // to show.
                    if (!page || page->windowIcon().isNull() || !group->isTabShown(page))
                        continue;
                    // A separator goes before the first button of a site, provided an earlier site
                    // gave one. If site 0 gives two buttons, site 1 none and site 2 one, a single
                    // line stands before the third button.
                    if (anyButton && !siteGave) {
                        auto* line = new QFrame(slideBars[side]);
                        line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
                        layout->addWidget(line);
                    }
                    auto* button = new VarnelToolButton(slideBars[side]);
                    button->setAutoRaise(true);
                    button->setIcon(page->windowIcon());
                    button->setToolTip(page->windowTitle());
                    auto* action = new WindowAction(button, page);
                    connect(button, &VarnelToolButton::entered, action, &WindowAction::slide);
                    connect(button, &VarnelToolButton::left, this, &DockLayout::unslide);
                    // A press does not wait for the delay: it slides out at once the window that
                    // entering the button asked for.
                    connect(button, &QToolButton::pressed, this, &DockLayout::slideWindowNow);
                    layout->addWidget(button);
                    siteGave = anyButton = true;
                }
            }
            slideBars[side]->setVisible(anyButton);
        }
    }
    for (QFrame* bar : slideBars) {
        auto* stretch = new QFrame(bar);
        // The empty frame takes the spare height, which keeps the buttons together at the top of
        // the bar.
        static_cast<QVBoxLayout*>(bar->layout())->addWidget(stretch, 100);
    }
    if (!collapsed)
        for (QFrame* bar : slideBars)
            bar->hide();
}

void DockLayout::toggleCollapse()
{
    collapsed = !collapsed;
    if (collapsed) {
        // Must run before the side sites are hidden, because a hidden site is stored as having no
        // front tab.
        storeFrontTabs();
        rebuildSlideBars();
        for (int i = 0; i < 7; ++i)
            if (isSideSite(i))
                sites[i]->hide();
        return;
    }
    QPointer<QWidget> focus = QApplication::focusWidget();
    // unslideNow() does nothing while a slide is pending, so the pending one is dropped first. The
    // slid-out window then returns to its site before the positions are restored.
    pendingSlide = nullptr;
    slideTimer->stop();
    if (slid)
        unslideNow();
    restoreDockPositions();
    applyVisibilities();
    restoreFrontTabs();
    for (QFrame* bar : slideBars)
        bar->hide();
    // Lets pending show and layout events run before the focus is given back. The focus widget may
    // be deleted meanwhile, hence the guarded pointer.
    QCoreApplication::processEvents();
    if (focus)
        focus->setFocus();
}

// Each call restarts the 500 ms wait for the newest window, so a pointer that just brushes over
// the buttons opens nothing. A slide back that was about to happen is called off.
void DockLayout::slideWindow(QWidget* window)
{
    pendingSlide = window;
    slideTimer->start(500);
    unslideTimer->stop();
}

void DockLayout::slideWindowNow()
{
    slideTimer->stop();
    if (!pendingSlide || pendingSlide == slid)
        return;
    if (!collapsed) {
        if (giveFocus)
            giveFocus(pendingSlide);
        pendingSlide = nullptr;
        return;
    }
    QPointer<QWidget> focus = QApplication::focusWidget();
    QWidget* w = pendingSlide;
    const int position = EnvironmentSettings::instance()->dockPosition(w);
    // Positions 4 to 6 slide out on the right; any other, a floating one included, on the left.
    QSplitter* column = position >= 4 && position <= 6 ? rightSplitter : leftSplitter;
    if (slid)
        unslideNow();
    w->setParent(column);
    w->move(0, 0);
    // setParent() hides a widget, so it has to be shown again. The column needs showing too, as it
    // is hidden while its sites are folded.
    w->show();
    column->show();
    slid = w;
    pendingSlide = nullptr;
    QCoreApplication::processEvents();
    if (focus)
        focus->setFocus();
}

// The 500 ms leave the pointer time to get from the button to the window, where the Enter event
// stops the timer in watchEvent().
void DockLayout::unslide()
{
    pendingSlide = nullptr;
    slideTimer->stop();
    unslideTimer->start(500);
}

void DockLayout::unslideNow()
{
    if (pendingSlide || !slid)
        return;
    QWidget* w = slid;
    slid = nullptr;
    QWidget* column = w->parentWidget();
    w->hide();
    // Back into its folded site, so that the slide bar and the expanded frame find it there.
    const int position = EnvironmentSettings::instance()->dockPosition(w);
    // A window whose stored position is floating has no site to return to and goes into site 0.
    if (VarnelDockSite* to = site(position == kFloating ? 0 : position))
        to->insertTab(w, -1, true);
    // The column was shown for the slide; it hides again unless one of its own sites is showing.
    if (column && column != centreSplitter)
        updateColumn(column);
}

void DockLayout::updateColumn(QWidget* column)
{
    bool any = false;
    // isHidden() looks at the site's own flag. With isVisible(), a hidden column would make its
    // sites count as invisible and could not come back.
    for (VarnelDockSite* s : sites)
        any |= s->parentWidget() == column && !s->isHidden();
    column->setVisible(any);
}

// ---- The whole layout

void DockLayout::reverse()
{
    const QList<int> sizes = mainSplitter->sizes();
    // Inserting a widget the splitter already holds moves it, so the columns change places without
    // being rebuilt.
    mainSplitter->insertWidget(0, rightSplitter);
    mainSplitter->addWidget(leftSplitter);
    // The widths travel with their columns: 240, 620, 300 becomes 300, 620, 240.
    if (sizes.size() == 3)
        mainSplitter->setSizes({sizes[2], sizes[1], sizes[0]});
    mainSplitter->refresh();
    // After the move the pointers are swapped too, so that leftSplitter and sites 0 to 2 again
    // mean what stands on the left.
    std::swap(leftSplitter, rightSplitter);
    for (int i = 0; i < 3; ++i) {
        std::swap(sites[i], sites[i + 4]);
        // Named by where they stand now.
        const QString name = sites[i]->objectName();
        sites[i]->setObjectName(sites[i + 4]->objectName());
        sites[i + 4]->setObjectName(name);
    }
    // Indexed by the old position: 1 becomes 5 and 5 becomes 1, while Bottom (3) and floating (7)
    // map to themselves.
    static const int mirror[8] = {4, 5, 6, 3, 0, 1, 2, 7};
    QSignalBlocker quiet(EnvironmentSettings::instance());
    for (QObject* w : EnvironmentSettings::instance()->dockWindows()) {
        const int position = EnvironmentSettings::instance()->dockPosition(w);
        if (position >= 0 && position < 8)
            EnvironmentSettings::instance()->setDockPosition(w, mirror[position]);
    }
}

void DockLayout::applySplitterSizes()
{
    // The left column's option alone decides whether stored sizes are used for all four splitters.
    const QList<int> left = splitSizes(option(OptionId::mainWindowLeftSplitter)->valueText());
    if (!left.isEmpty()) {
        leftSplitter->setSizes(left);
        rightSplitter->setSizes(splitSizes(option(OptionId::mainWindowRightSplitter)->valueText()));
        mainSplitter->setSizes(splitSizes(option(OptionId::mainWindowMainSplitter)->valueText()));
        centreSplitter->setSizes(splitSizes(option(OptionId::mainWindowCentralSplitter)->valueText()));
        return;
    }
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize(1024, 768);
    const int h = screen.height();
    const int w = screen.width();
    // On a screen of 1920 by 1080 this gives 356 for each side site, 864 and 216 in the centre
    // column, and 384, 1152 and 384 for the columns. The splitters treat the numbers as
    // proportions when their sum does not fit.
    const int third = int(h * 0.33);
    leftSplitter->setSizes({third, third, third});
    rightSplitter->setSizes({third, third, third});
    centreSplitter->setSizes({int(h * 0.8), int(h * 0.2)});
    mainSplitter->setSizes({int(w * 0.2), int(w * 0.6), int(w * 0.2)});
}

void DockLayout::storeSplitterSizes()
{
    option(OptionId::mainWindowLeftSplitter)->setValueText(joinedSizes(leftSplitter->sizes()));
    option(OptionId::mainWindowRightSplitter)->setValueText(joinedSizes(rightSplitter->sizes()));
    option(OptionId::mainWindowCentralSplitter)->setValueText(joinedSizes(centreSplitter->sizes()));
    option(OptionId::mainWindowMainSplitter)->setValueText(joinedSizes(mainSplitter->sizes()));
}

void DockLayout::resetSplitterSizes()
{
    for (OptionId id : {OptionId::mainWindowLeftSplitter, OptionId::mainWindowRightSplitter,
                        OptionId::mainWindowCentralSplitter, OptionId::mainWindowMainSplitter})
        option(id)->reset();
    // Applied at once: if the reset left column option holds no sizes, the shares of the screen
    // are used.
    applySplitterSizes();
}

// The order matters: windows must be in their sites before they are shown, and showing them
// changes the front tabs, which are therefore set afterwards.
void DockLayout::restore()
{
    restoreDockPositions();
    applyVisibilities();
    restoreFrontTabs();
    applySplitterSizes();
}

void DockLayout::store()
{
    storeFrontTabs();
    storeSplitterSizes();
}

void DockLayout::setOpaqueResize(bool on)
{
    for (QSplitter* s : {mainSplitter, leftSplitter, centreSplitter, rightSplitter})
        if (s)
            s->setOpaqueResize(on);
}

// ---- Events

void DockLayout::watchEvent(QObject* watched, QEvent* e)
{
    // The ToParent events follow a widget's own shown or hidden flag and arrive even while its
    // column is hidden, which lets the first site shown bring the column back.
    switch (e->type()) {
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        // A side column shows while one of its sites does, so that the splitter gives it room.
        if (auto* site = qobject_cast<VarnelDockSite*>(watched); site && site != sites[3])
            updateColumn(site->parentWidget());
        break;
    case QEvent::Enter:
        // Entering a child of the slid-out window counts as well, so moving about inside it keeps
        // it open.
        if (slid && watched->isWidgetType() && (watched == slid || slid->isAncestorOf(static_cast<QWidget*>(watched))))
            unslideTimer->stop();
        break;
    case QEvent::Leave:
        if (slid && watched == slid)
            unslide();
        break;
    default: break;
    }
}

void DockLayout::focusEntered(QWidget* w)
{
    VarnelDockSite* site = nullptr;
    QList<QWidget*> focused;
    const EnvironmentSettings::WindowOptions& map = workspaceSettings();
    for (QWidget* p = w; p; p = p->parentWidget()) {
        // The walk ends at the site, so widgets around the site are not taken for focused tool
        // windows.
        if ((site = qobject_cast<VarnelDockSite*>(p)))
            break;
        if (map.contains(p))
            focused << p;
    }
    // The outermost last, so that the window itself ends in front.
    for (auto it = focused.crbegin(); it != focused.crend(); ++it) {
        recentToolWindows.removeAll(*it);
        recentToolWindows.prepend(*it);
    }
    // As the active site is shared by the process, a focus change here also deactivates a site of
    // another main window. Focus outside any site leaves none active.
    if (activeDockSite != site) {
        if (activeDockSite)
            activeDockSite->setActive(false);
        activeDockSite = site;
        if (site)
            site->setActive(true);
    }
    VarnelTabGroup* group = nullptr;
    for (QWidget* p = w; p && !group; p = p->parentWidget())
        group = qobject_cast<VarnelTabGroup*>(p);
    // The context is the page in front of the site's group, which need not be the focused widget
    // itself. Focus in a document or outside the sites clears it, and dockContextWindow() then
    // does nothing.
    context = site && group && !group->isEditorGroup() ? site->tabGroup()->visiblePage() : nullptr;
}
