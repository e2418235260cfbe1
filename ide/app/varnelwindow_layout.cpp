// The main window's tool-window layout: docking, showing and hiding, the three workspaces with
// their visibilities and front tabs, the collapsed frame with its slide bars, full screen,
// reversing and resetting the layout, and keeping all of it in the options across runs.
#include "ide/app/varnelwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>

#include "core/base/hexception.h"
#include "core/settings/environment_settings.h"
#include "ide/actions/actions.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/appoption.h"
#include "ide/app/varnelapplication.h"
#include "ide/debugui/displaywindow.h"
#include "ide/editors/binary/binaryedit.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/frame/panes/keyboardmapdialog.h"
#include "ide/frame/varneldocksite.h"
#include "ide/frame/varnelfloatingwindow.h"
#include "ide/frame/varneltabgroup.h"
#include "ide/frame/varneltoolbar.h"
#include "ide/frame/windowaction.h"
#include "ide/frame/workspacedialog.h"
#include "ide/projectui/memorymapedit.h"

namespace {

constexpr int kFloating = 7;
const QString kUnset = QStringLiteral("<unset>");
const QString kShow = QStringLiteral("Show");
const QString kHide = QStringLiteral("Hide");

// Shared by every main window of the process, as the focus and the switch are.
bool switchingWorkspace = false;
QPointer<VarnelDockSite> activeDockSite;

// Writes an option without the settings object announcing it.
void setQuietly(PropertyValue* option, const QString& text)
{
    if (!option)
        return;
    QSignalBlocker quiet(EnvironmentSettings::instance());
    option->setValueText(text);
}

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

VarnelTabGroup* enclosingTabGroup(QWidget* w)
{
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* group = qobject_cast<VarnelTabGroup*>(p))
            return group;
    return nullptr;
}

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
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        if (auto* w = qobject_cast<QWidget*>(it.key()); w && !out.contains(w))
            out << w;
    return out;
}

}  // namespace

// ---- Docking

void VarnelWindow::connectDockSites()
{
    for (VarnelDockSite* site : sites) {
        connect(site, &VarnelDockSite::dockedWidget, this, &VarnelWindow::dockedWidget);
        connect(site, &VarnelDockSite::undockedWidget, this, &VarnelWindow::undockedWidget);
        connect(site, &VarnelDockSite::tabContextMenuRequested, this, &VarnelWindow::dockTabContextMenuRequested);
    }
    slideTimer = new QTimer(this);
    slideTimer->setObjectName(QStringLiteral("slide-timer"));
    slideTimer->setSingleShot(true);
    connect(slideTimer, &QTimer::timeout, this, &VarnelWindow::slideWindowNow);
    unslideTimer = new QTimer(this);
    unslideTimer->setObjectName(QStringLiteral("unslide-timer"));
    unslideTimer->setSingleShot(true);
    connect(unslideTimer, &QTimer::timeout, this, &VarnelWindow::unslideNow);
}

VarnelDockSite* VarnelWindow::dockSite(int index) { return index >= 0 && index < 7 ? sites[index] : nullptr; }

void VarnelWindow::addDockWindow(QWidget* window, int site, bool editing, bool debug, bool fullScreen)
{
    VarnelDockSite* to = dockSite(site);
    if (!window || !to)
        return;
    EnvironmentSettings::instance()->defineDockWindow(window, site, editing, debug, fullScreen);
    toolWindows << window;
    to->insertTab(window, -1, false);
}

void VarnelWindow::dockWindow(QWidget* window, int site, int index)
{
    VarnelDockSite* to = dockSite(site);
    if (!window || !to)
        return;
    // Shown unless the workspace hides it: a layout moves windows, it does not show hidden ones.
    PropertyValue* visibility = workspaceSettings().value(window);
    const bool shown = !visibility || visibility->valueText() == kShow;
    if (to->tabGroup()->tabIndexOf(window) < 0) {
        // Taken into the new group, the page leaves its old one, which hides when that was its
        // last shown tab.
        QPointer<VarnelFloatingWindow> floating = qobject_cast<VarnelFloatingWindow*>(window->parentWidget());
        to->insertTab(window, index, shown);
        // Its frame is empty now.
        if (floating) {
            floating->hide();
            floating->deleteLater();
        }
    } else if (shown) {
        to->tabGroup()->showPage(window, false);
    }
    if (shown && !(collapsed && isSideSite(site)))
        to->show();
    EnvironmentSettings::instance()->setDockPosition(window, site);
}

void VarnelWindow::dockContextWindow(int position)
{
    if (!contextWindow)
        return;
    QWidget* w = contextWindow;
    dockWindow(w, position, -1);
    showWindow(w, true);
}

void VarnelWindow::dockTopLeft() { dockContextWindow(0); }
void VarnelWindow::dockMiddleLeft() { dockContextWindow(1); }
void VarnelWindow::dockBottomLeft() { dockContextWindow(2); }
void VarnelWindow::dockBottom() { dockContextWindow(3); }
void VarnelWindow::dockTopRight() { dockContextWindow(4); }
void VarnelWindow::dockMiddleRight() { dockContextWindow(5); }
void VarnelWindow::dockBottomRight() { dockContextWindow(6); }

void VarnelWindow::dockHide()
{
    if (contextWindow)
        hideWindow(contextWindow);
}

void VarnelWindow::dockTabContextMenuRequested(QWidget* page, const QPoint& globalPos)
{
    contextWindow = page;
    table->WindowDockHide->setEnabled(page != nullptr);
    table->WindowDockHide->setMenuTextArgument(page ? page->windowTitle() : QString());
    std::unique_ptr<QMenu> menu(menuFromDefinition(QStringLiteral("DockTabContextMenu"), this));
    menu->exec(globalPos);
}

void VarnelWindow::dockedWidget(VarnelDockSite* site, QWidget* window)
{
    for (int i = 0; i < 7; ++i)
        if (sites[i] == site)
            EnvironmentSettings::instance()->setDockPosition(window, i);
}

void VarnelWindow::undockedWidget(VarnelDockSite*, QWidget* window)
{
    EnvironmentSettings::instance()->setDockPosition(window, kFloating);
}

void VarnelWindow::floatClosed(VarnelFloatingWindow* window)
{
    if (window && window->page())
        setQuietly(workspaceSettings().value(window->page()), kHide);
}

// ---- Showing, hiding and focusing

EnvironmentSettings::WindowOptions& VarnelWindow::workspaceSettings()
{
    return EnvironmentSettings::instance()->dockVisibilities(workspaceMode);
}

void VarnelWindow::showWindow(QWidget* window, bool activate)
{
    if (!window)
        return;
    setQuietly(workspaceSettings().value(window), kShow);
    QWidget* below = nullptr;
    for (QWidget* w = window; w && w != this; below = w, w = w->parentWidget()) {
        if (auto* site = qobject_cast<VarnelDockSite*>(w)) {
            site->expandDock();
            const int position = int(std::find(std::begin(sites), std::end(sites), site) - std::begin(sites));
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

void VarnelWindow::hideWindow(QWidget* window)
{
    if (!window)
        return;
    setQuietly(workspaceSettings().value(window), kHide);
    if (VarnelTabGroup* group = enclosingTabGroup(window)) {
        QWidget* page = window;
        while (page && page->parentWidget() != group->pageStack())
            page = page->parentWidget();
        group->hidePage(page ? page : window);
    } else if (auto* floating = qobject_cast<VarnelFloatingWindow*>(window->parentWidget())) {
        // The frame goes with its window: an empty floating frame is no use to anyone.
        floating->hide();
    } else {
        window->hide();
    }
}

void VarnelWindow::setVisible(QWidget* window, bool on)
{
    if (on)
        showWindow(window, true);
    else
        hideWindow(window);
}

void VarnelWindow::focusWindow(QWidget* window)
{
    if (!window)
        return;
    showWindow(window, true);
    // Focus alone does not bring a workspace window forward.
    raiseInWorkspace(window);
    window->setFocus();
}

void VarnelWindow::showToolWindow(QWidget* window, bool raise) { showWindow(window, raise); }
void VarnelWindow::focusToolWindow(QWidget* window) { focusWindow(window); }
void VarnelWindow::slideToolWindow(QWidget* window) { slideWindow(window); }

QList<QWidget*> VarnelWindow::visibleToolWindows()
{
    const EnvironmentSettings::WindowOptions& map = workspaceSettings();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        auto* w = qobject_cast<QWidget*>(it.key());
        if (!w)
            continue;
        const bool listed = it.value()->valueText() == kShow && !w->inherits("QToolBar");
        const bool present = std::any_of(recentToolWindows.begin(), recentToolWindows.end(),
                                         [w](const QPointer<QWidget>& p) { return p == w; });
        if (listed && !present)
            recentToolWindows << w;
        else if (!listed)
            recentToolWindows.removeAll(w);
    }
    recentToolWindows.removeAll(QPointer<QWidget>());
    QList<QWidget*> out;
    for (const QPointer<QWidget>& w : recentToolWindows)
        out << w.data();
    return out;
}

void VarnelWindow::dockToolWindow(QWidget* window, int site, bool editing, bool debug, bool fullScreen)
{
    addDockWindow(window, site, editing, debug, fullScreen);
}

// ---- Workspaces

void VarnelWindow::storeFrontTabs()
{
    QStringList captions;
    for (VarnelDockSite* site : sites) {
        VarnelTabGroup* group = site->tabGroup();
        QWidget* page = group->pageStack()->currentWidget();
        const bool shows = !site->isHidden() && page && group->isTabShown(page);
        captions << (shows ? page->windowTitle() : kUnset);
    }
    QSignalBlocker quiet(EnvironmentSettings::instance());
    frontTabsOption(workspaceMode)->setValue(captions);
}

void VarnelWindow::restoreFrontTabs()
{
    const QStringList captions = frontTabsOption(workspaceMode)->stringListValue();
    for (int i = 0; i < 7 && i < captions.size(); ++i)
        if (captions[i] != kUnset)
            sites[i]->tabGroup()->showPage(captions[i], true);
}

void VarnelWindow::applyVisibilities()
{
    // A copy: showing a window may define options of its own.
    const EnvironmentSettings::WindowOptions map = workspaceSettings();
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
    if (collapsed)
        for (int i = 0; i < 7; ++i)
            if (isSideSite(i))
                sites[i]->hide();
}

void VarnelWindow::updateWindowVisibilities() { applyVisibilities(); }

void VarnelWindow::switchWorkspace(int mode)
{
    if (mode == workspaceMode)
        return;
    switchingWorkspace = true;
    storeFrontTabs();
    workspaceMode = mode;
    applyVisibilities();
    restoreFrontTabs();
    rebuildSlideBars();
    switchingWorkspace = false;
}

void VarnelWindow::endDebugSession()
{
    Q_EMIT stoppingDebugger();
    setDebugState(ActivityState::Idle);
    switchWorkspace(EnvironmentSettings::EditingWorkspace);
    for (VarnelCodeEdit* editor : codeEditors()) {
        if (editor->workspaceId() == 1 || editor->workspaceId() == 2)
            delete editor;
        else
            editor->clearDebugMarkers();
    }
    table->DebugSourceMode->setChecked(true);
    table->DebugInterleavedMode->setChecked(false);
    table->DebugAssemblyMode->setChecked(false);
    for (DisplayWindow* display : findChildren<DisplayWindow*>())
        display->reset();
    clearExecutionMarkers();
}

// ---- Collapsing and sliding

void VarnelWindow::restoreDockPositions()
{
    for (QWidget* w : orderedWindows(workspaceSettings())) {
        if (w->inherits("VarnelToolBar"))
            continue;
        const int position = EnvironmentSettings::instance()->dockPosition(w);
        if (position != kFloating)
            dockWindow(w, position, -1);
    }
}

void VarnelWindow::rebuildSlideBars()
{
    for (QFrame* bar : {leftSlideBar, rightSlideBar}) {
        const QList<QWidget*> old = bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        qDeleteAll(old);
        QLayout* layout = bar->layout();
        while (QLayoutItem* item = layout->takeAt(0))
            delete item;
    }
    if (collapsed) {
        const int groups[2][3] = {{0, 1, 2}, {4, 5, 6}};
        QFrame* bars[2] = {leftSlideBar, rightSlideBar};
        for (int side = 0; side < 2; ++side) {
            auto* layout = static_cast<QVBoxLayout*>(bars[side]->layout());
            bool anyButton = false;
            for (int position : groups[side]) {
                VarnelTabGroup* group = sites[position]->tabGroup();
                bool siteGave = false;
                for (int i = 0; i < group->count(); ++i) {
                    QWidget* page = group->page(i);
                    if (!page || page->windowIcon().isNull() || !group->isTabShown(page))
                        continue;
                    if (anyButton && !siteGave) {
                        auto* line = new QFrame(bars[side]);
                        line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
                        layout->addWidget(line);
                    }
                    auto* button = new VarnelToolButton(bars[side]);
                    button->setAutoRaise(true);
                    button->setIcon(page->windowIcon());
                    button->setToolTip(page->windowTitle());
                    auto* action = new WindowAction(button, page);
                    connect(button, &VarnelToolButton::entered, action, &WindowAction::slide);
                    connect(button, &VarnelToolButton::left, this, &VarnelWindow::unslide);
                    connect(button, &QToolButton::pressed, this, &VarnelWindow::slideWindowNow);
                    layout->addWidget(button);
                    siteGave = anyButton = true;
                }
            }
            bars[side]->setVisible(anyButton);
        }
    }
    for (QFrame* bar : {leftSlideBar, rightSlideBar}) {
        auto* stretch = new QFrame(bar);
        static_cast<QVBoxLayout*>(bar->layout())->addWidget(stretch, 100);
    }
    if (!collapsed) {
        leftSlideBar->hide();
        rightSlideBar->hide();
    }
}

void VarnelWindow::toggleCollapse()
{
    collapsed = !collapsed;
    if (collapsed) {
        storeFrontTabs();
        rebuildSlideBars();
        for (int i = 0; i < 7; ++i)
            if (isSideSite(i))
                sites[i]->hide();
        return;
    }
    QPointer<QWidget> focus = QApplication::focusWidget();
    pendingSlide = nullptr;
    slideTimer->stop();
    if (slid)
        unslideNow();
    restoreDockPositions();
    applyVisibilities();
    restoreFrontTabs();
    leftSlideBar->hide();
    rightSlideBar->hide();
    QCoreApplication::processEvents();
    if (focus)
        focus->setFocus();
}

void VarnelWindow::slideWindow(QWidget* window)
{
    pendingSlide = window;
    slideTimer->start(500);
    unslideTimer->stop();
}

void VarnelWindow::slideWindowNow()
{
    slideTimer->stop();
    if (!pendingSlide || pendingSlide == slid)
        return;
    if (!collapsed) {
        focusWindow(pendingSlide);
        pendingSlide = nullptr;
        return;
    }
    QPointer<QWidget> focus = QApplication::focusWidget();
    QWidget* w = pendingSlide;
    const int position = EnvironmentSettings::instance()->dockPosition(w);
    QSplitter* column = position >= 4 && position <= 6 ? rightSplitter : leftSplitter;
    if (slid)
        unslideNow();
    w->setParent(column);
    w->move(0, 0);
    w->show();
    column->show();
    slid = w;
    pendingSlide = nullptr;
    QCoreApplication::processEvents();
    if (focus)
        focus->setFocus();
}

void VarnelWindow::unslide()
{
    pendingSlide = nullptr;
    slideTimer->stop();
    unslideTimer->start(500);
}

void VarnelWindow::unslideNow()
{
    if (pendingSlide || !slid)
        return;
    QWidget* w = slid;
    slid = nullptr;
    QWidget* column = w->parentWidget();
    w->hide();
    // Back into its folded site, so that the slide bar and the expanded frame find it there.
    const int position = EnvironmentSettings::instance()->dockPosition(w);
    if (VarnelDockSite* site = dockSite(position == kFloating ? 0 : position))
        site->insertTab(w, -1, true);
    if (column && column != centreSplitter) {
        bool any = false;
        for (VarnelDockSite* s : sites)
            any |= s->parentWidget() == column && !s->isHidden();
        column->setVisible(any);
    }
}

// ---- Full screen

void VarnelWindow::viewFullScreenToggled(bool on)
{
    {
        QSignalBlocker quiet(table->ViewFullScreen);
        table->ViewFullScreen->setChecked(on);
    }
    delete exitFullScreenItem.data();
    if (on) {
        auto* item = new QAction(table->ViewFullScreen->icon(), QString(), menuBar());
        item->setObjectName(QStringLiteral("exit-full-screen"));
        item->setToolTip(QStringLiteral("Exit Full Screen"));
        if (item->icon().isNull())
            item->setText(QStringLiteral("Exit Full Screen"));
        connect(item, &QAction::triggered, this, &VarnelWindow::exitFullScreenMode);
        menuBar()->addAction(item);
        exitFullScreenItem = item;
        switchWorkspace(EnvironmentSettings::FullScreenWorkspace);
        statusBar()->hide();
        showFullScreen();
    } else {
        if (option(OptionId::statusBar)->boolValue())
            statusBar()->show();
        showNormal();
        switchWorkspace(isDebugging(ActivityState(debugState())) ? EnvironmentSettings::DebugWorkspace
                                                              : EnvironmentSettings::EditingWorkspace);
    }
}

// ---- Reversing and resetting

void VarnelWindow::reverseLayout()
{
    const QList<int> sizes = mainSplitter->sizes();
    mainSplitter->insertWidget(0, rightSplitter);
    mainSplitter->addWidget(leftSplitter);
    if (sizes.size() == 3)
        mainSplitter->setSizes({sizes[2], sizes[1], sizes[0]});
    mainSplitter->refresh();
    std::swap(leftSplitter, rightSplitter);
    for (int i = 0; i < 3; ++i) {
        std::swap(sites[i], sites[i + 4]);
        // Named by where they stand now.
        const QString name = sites[i]->objectName();
        sites[i]->setObjectName(sites[i + 4]->objectName());
        sites[i + 4]->setObjectName(name);
    }
    static const int mirror[8] = {4, 5, 6, 3, 0, 1, 2, 7};
    QSignalBlocker quiet(EnvironmentSettings::instance());
    for (QObject* w : EnvironmentSettings::instance()->dockWindows()) {
        const int position = EnvironmentSettings::instance()->dockPosition(w);
        if (position >= 0 && position < 8)
            EnvironmentSettings::instance()->setDockPosition(w, mirror[position]);
    }
}

void VarnelWindow::applySplitterSizes()
{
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
    const int third = int(h * 0.33);
    leftSplitter->setSizes({third, third, third});
    rightSplitter->setSizes({third, third, third});
    centreSplitter->setSizes({int(h * 0.8), int(h * 0.2)});
    mainSplitter->setSizes({int(w * 0.2), int(w * 0.6), int(w * 0.2)});
}

void VarnelWindow::storeSplitterSizes()
{
    option(OptionId::mainWindowLeftSplitter)->setValueText(joinedSizes(leftSplitter->sizes()));
    option(OptionId::mainWindowRightSplitter)->setValueText(joinedSizes(rightSplitter->sizes()));
    option(OptionId::mainWindowCentralSplitter)->setValueText(joinedSizes(centreSplitter->sizes()));
    option(OptionId::mainWindowMainSplitter)->setValueText(joinedSizes(mainSplitter->sizes()));
}

void VarnelWindow::defaultLayout()
{
    for (OptionId id : {OptionId::mainWindowLeftSplitter, OptionId::mainWindowRightSplitter,
                        OptionId::mainWindowCentralSplitter, OptionId::mainWindowMainSplitter})
        option(id)->reset();
    applySplitterSizes();
    if (GUIBuilder* builder = guiBuilder())
        builder->layoutWindows(0);
}

// ---- Keeping the layout across runs

void VarnelWindow::saveSettings()
{
    option(OptionId::mainWindowToolbarState)->setValueText(QString::fromLatin1(saveState().toBase64()));
    if (normalGeometryRect.isValid())
        option(OptionId::mainWindowGeometry)->setValue(normalGeometryRect);
    const QString shown = table->ViewFullScreen->isChecked() ? QStringLiteral("Fulled")
                          : isMaximized()                    ? QStringLiteral("Maximized")
                                                             : QStringLiteral("Normal");
    option(OptionId::mainWindowState)->setValueText(shown);
}

void VarnelWindow::restoreLayout()
{
    const bool large = option(OptionId::largeIcons)->boolValue();
    const int extent = style()->pixelMetric(QStyle::PM_ToolBarIconSize);
    for (QToolBar* bar : findChildren<QToolBar*>())
        bar->setIconSize(large ? QSize(32, 32) : QSize(extent, extent));
    const QByteArray toolbars = QByteArray::fromBase64(option(OptionId::mainWindowToolbarState)->valueText().toLatin1());
    if (!toolbars.isEmpty())
        restoreState(toolbars);
    settingChanged(QStringLiteral("Environment/Status Bar"));
    settingChanged(QStringLiteral("Environment/General/Status Bar"));
    settingChanged(QStringLiteral("Environment/Show Contents While Sizing"));
    connect(EnvironmentSettings::instance(), &EnvironmentSettings::settingChanged, this, &VarnelWindow::settingChanged,
            Qt::UniqueConnection);

    QRect g = option(OptionId::mainWindowGeometry)->rectValue();
    if (!g.isValid())
        g = QRect(QPoint(50, 50), QPoint(699, 489));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        g &= screen->availableVirtualGeometry();
    if (g.isValid()) {
        setGeometry(g);
        normalGeometryRect = g;
    }

    restoreDockPositions();
    applyVisibilities();
    restoreFrontTabs();
    applySplitterSizes();

    const QString shown = option(OptionId::mainWindowState)->valueText();
    if (shown == QLatin1String("Fulled"))
        viewFullScreenToggled(true);
    else if (shown == QLatin1String("Maximized"))
        showMaximized();
    else
        showNormal();
    updateColorScheme();
}

void VarnelWindow::closeEvent(QCloseEvent* e)
{
    storeFrontTabs();
    storeSplitterSizes();
    // An exit check that fails unexpectedly keeps the window, and the unsaved work, open.
    bool mayExit = false;
    try {
        mayExit = canExit(QStringLiteral("Exit"));
    } catch (const VarnelCancelException&) {
    } catch (const HException& failure) {
        displayError(QString::fromStdString(failure.message));
    } catch (const std::exception& failure) {
        displayError(QString::fromLocal8Bit(failure.what()));
    }
    if (!mayExit) {
        e->ignore();
        return;
    }
    saveSettings();
    QMainWindow::closeEvent(e);
}

// ---- Window events

void VarnelWindow::moveEvent(QMoveEvent* e)
{
    QMainWindow::moveEvent(e);
    if (!isMinimized() && !isMaximized() && !table->ViewFullScreen->isChecked())
        normalGeometryRect = geometry();
}

void VarnelWindow::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    if (!isMinimized() && !isMaximized() && !table->ViewFullScreen->isChecked())
        normalGeometryRect = geometry();
}

void VarnelWindow::keyPressEvent(QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    VarnelDockSite* bottom = sites[3];
    if (e->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        bool inEditor = false;
        for (QWidget* w = QApplication::focusWidget(); w && !inEditor; w = w->parentWidget())
            inEditor = dynamic_cast<Edit*>(w) != nullptr;
        if (inEditor)
            bottom->hide();
        else if (QWidget* document = activeWindow(true))
            document->setFocus();
    } else if (e->key() == Qt::Key_Escape && mods == Qt::ShiftModifier) {
        bottom->hide();
    } else if (e->key() == Qt::Key_0 && mods == Qt::AltModifier) {
        bottom->setVisible(bottom->isHidden());
    } else {
        QMainWindow::keyPressEvent(e);
        return;
    }
    e->accept();
}

bool VarnelWindow::layoutEventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::Enter:
        if (slid && watched->isWidgetType() && (watched == slid || slid->isAncestorOf(static_cast<QWidget*>(watched))))
            unslideTimer->stop();
        break;
    case QEvent::Leave:
        if (slid && watched == slid)
            unslide();
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        updateLockKeys();
        auto* key = static_cast<QKeyEvent*>(e);
        if (e->type() == QEvent::KeyPress && (key->modifiers() & Qt::KeypadModifier) &&
            (key->key() == Qt::Key_Minus || key->key() == Qt::Key_Plus) &&
            option(OptionId::textEditorNumericKeypadEnabled)->boolValue()) {
            const bool shift = key->modifiers() & Qt::ShiftModifier;
            VarnelAction* command = key->key() == Qt::Key_Minus ? (shift ? table->EditCutLinesAppend : table->EditCutLines)
                                                                : (shift ? table->EditCopyLinesAppend : table->EditCopyLines);
            command->activate();
            return true;
        }
        break;
    }
    case QEvent::FocusIn: {
        // Focus coming back from a closed menu is no new focus: the dock tab's menu keeps the
        // window it was opened for while its command runs.
        if (QApplication::activePopupWidget() || !watched->isWidgetType() ||
            static_cast<QFocusEvent*>(e)->reason() == Qt::PopupFocusReason)
            break;
        auto* w = static_cast<QWidget*>(watched);
        if (qobject_cast<QMenuBar*>(w) || qobject_cast<QDialog*>(w->window()))
            break;
        VarnelDockSite* site = nullptr;
        QList<QWidget*> focused;
        const EnvironmentSettings::WindowOptions& map = workspaceSettings();
        for (QWidget* p = w; p; p = p->parentWidget()) {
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
        contextWindow = site && group && !group->isEditorGroup() ? site->tabGroup()->visiblePage() : nullptr;
        if (group && group->isEditorGroup() && w->window() == this)
            lastTabGroup = group;
        table->WindowDockHide->setEnabled(bool(contextWindow));
        table->WindowDockHide->setMenuTextArgument(contextWindow ? contextWindow->windowTitle() : QString());
        updateGUI(w);
        break;
    }
    default: break;
    }
    return false;
}

// ---- Menus and dialogs of the layout

void VarnelWindow::toolbarMenuAboutToShow()
{
    toolbarMenu->clear();
    for (QToolBar* bar : findChildren<QToolBar*>()) {
        if (bar->windowTitle().isEmpty() || !bar->inherits("QToolBar"))
            continue;
        QAction* item = toolbarMenu->addAction(bar->windowTitle());
        item->setCheckable(true);
        item->setChecked(bar->isVisible());
        connect(item, &QAction::toggled, bar, &QWidget::setVisible);
    }
    toolbarMenu->addSeparator();
    toolbarMenu->addAction(QStringLiteral("Customi&ze..."), this, &VarnelWindow::customize);
}

void VarnelWindow::customize()
{
    WorkspaceDialog dialog(this);
    // What the dialog changed shows at once.
    if (dialog.exec() == QDialog::Accepted)
        updateWindowVisibilities();
}

void VarnelWindow::keyboardMapClicked()
{
    auto* dialog = new KeyboardMapDialog(this);
    dialog->exec();
    delete dialog;
}

void VarnelWindow::windowWindowsClicked()
{
    if (auto* windows = qobject_cast<QWidget*>(GuiRegistry::find(QStringLiteral("windowsWindow"))))
        showWindow(windows, true);
}
