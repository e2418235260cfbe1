// The main window's tool-window layout: the dock commands and services, which go to the dock layout
// (docklayout.h), and what is the window's own: full screen, the end of a debug session, the
// window's geometry and tool bars kept across runs, its keys and events, and the layout's menus.
#include "ide/app/varnelwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolBar>

#include <memory>

#include "core/base/hexception.h"
#include "core/settings/environment_settings.h"
#include "ide/actions/actions.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/appoption.h"
#include "ide/app/docklayout.h"
#include "ide/app/documentarea.h"
#include "ide/app/documentmanager.h"
#include "ide/app/varnelapplication.h"
#include "ide/debugui/displaywindow.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/frame/panes/keyboardmapdialog.h"
#include "ide/frame/varneldocksite.h"
#include "ide/frame/varneltabgroup.h"
#include "ide/frame/workspacedialog.h"

// ---- What the dock layout keeps

VarnelDockSite* VarnelWindow::dockSite(int index) { return dock->site(index); }
void VarnelWindow::addDockWindow(QWidget* window, int site, bool editing, bool debug, bool fullScreen)
{
    dock->addDockWindow(window, site, editing, debug, fullScreen);
}
void VarnelWindow::dockToolWindow(QWidget* window, int site, bool editing, bool debug, bool fullScreen)
{
    addDockWindow(window, site, editing, debug, fullScreen);
}
void VarnelWindow::dockWindow(QWidget* window, int site, int index) { dock->dockWindow(window, site, index); }
// These seven commands pass 0 to 6 to the dock layout and act on its context window, the one last
// set by a dock tab's menu or by the focus handling in layoutEventFilter. Index 3 is the bottom
// site, which keyPressEvent also uses.
void VarnelWindow::dockTopLeft() { dock->dockContextWindow(0); }
void VarnelWindow::dockMiddleLeft() { dock->dockContextWindow(1); }
void VarnelWindow::dockBottomLeft() { dock->dockContextWindow(2); }
void VarnelWindow::dockBottom() { dock->dockContextWindow(3); }
void VarnelWindow::dockTopRight() { dock->dockContextWindow(4); }
void VarnelWindow::dockMiddleRight() { dock->dockContextWindow(5); }
void VarnelWindow::dockBottomRight() { dock->dockContextWindow(6); }
void VarnelWindow::dockHide() { dock->hideWindow(dock->contextWindow()); }
void VarnelWindow::dockedWidget(VarnelDockSite* site, QWidget* window) { dock->docked(site, window); }
void VarnelWindow::undockedWidget(VarnelDockSite*, QWidget* window) { dock->undocked(window); }
void VarnelWindow::floatClosed(VarnelFloatingWindow* window) { dock->floatClosed(window); }
int VarnelWindow::workspace() const { return dock->workspace(); }
EnvironmentSettings::WindowOptions& VarnelWindow::workspaceSettings() { return dock->workspaceSettings(); }
void VarnelWindow::showWindow(QWidget* window, bool activate) { dock->showWindow(window, activate); }
void VarnelWindow::hideWindow(QWidget* window) { dock->hideWindow(window); }
// Showing through this call also activates the window; use showWindow with false to show it
// without that.
void VarnelWindow::setVisible(QWidget* window, bool on)
{
    on ? dock->showWindow(window, true) : dock->hideWindow(window);
}
void VarnelWindow::showToolWindow(QWidget* window, bool raise) { dock->showWindow(window, raise); }
void VarnelWindow::focusToolWindow(QWidget* window) { focusWindow(window); }
void VarnelWindow::slideToolWindow(QWidget* window) { dock->slideWindow(window); }
QList<QWidget*> VarnelWindow::visibleToolWindows() { return dock->visibleToolWindows(); }
void VarnelWindow::updateWindowVisibilities() { dock->applyVisibilities(); }
void VarnelWindow::switchWorkspace(int mode) { dock->switchWorkspace(mode); }
bool VarnelWindow::isCollapsed() const { return dock->isCollapsed(); }
QWidget* VarnelWindow::slidOutWindow() const { return dock->slidOutWindow(); }
QWidget* VarnelWindow::contextToolWindow() const { return dock->contextWindow(); }
QFrame* VarnelWindow::slideBar(int side) const { return dock->slideBar(side); }
void VarnelWindow::toggleCollapse() { dock->toggleCollapse(); }
void VarnelWindow::slideWindow(QWidget* window) { dock->slideWindow(window); }
void VarnelWindow::slideWindowNow() { dock->slideWindowNow(); }
void VarnelWindow::unslide() { dock->unslide(); }
void VarnelWindow::unslideNow() { dock->unslideNow(); }
void VarnelWindow::reverseLayout() { dock->reverse(); }

void VarnelWindow::defaultLayout()
{
    dock->resetSplitterSizes();
    // Without a GUI builder just the splitter sizes go back to their defaults.
    if (GUIBuilder* builder = guiBuilder())
        builder->layoutWindows(0);
}

// The order matters: a hidden widget cannot take the keyboard focus, so the window is shown and
// raised first and focused last. Null is accepted and ignored, so callers may pass the result of a
// lookup.
void VarnelWindow::focusWindow(QWidget* window)
{
    if (!window)
        return;
    dock->showWindow(window, true);
    // Focus alone does not bring a workspace window forward.
    documents->area().raiseInWorkspace(window);
    window->setFocus();
}

void VarnelWindow::dockTabContextMenuRequested(QWidget* page, const QPoint& globalPos)
{
    // Comes before the menu opens, because the dock commands in it act on the context window. A
    // null page disables the hide command and empties the name in its text.
    dock->setContextWindow(page);
    table->WindowDockHide->setEnabled(page != nullptr);
    table->WindowDockHide->setMenuTextArgument(page ? page->windowTitle() : QString());
    std::unique_ptr<QMenu> menu(menuFromDefinition(QStringLiteral("DockTabContextMenu"), this));
    menu->exec(globalPos);
}

// ---- The end of a debug session

void VarnelWindow::endDebugSession()
{
    // Emitted before the state changes, so directly connected receivers still find the session's
    // state, its editors and its markers in place.
    Q_EMIT stoppingDebugger();
    setDebugState(ActivityState::Idle);
    // Follows the change to Idle, so the editing workspace is laid out with the session already
    // over.
    switchWorkspace(EnvironmentSettings::EditingWorkspace);
    for (VarnelCodeEdit* editor : codeEditors()) {
        // Editors with workspaceId 1 or 2 do not outlive the session. The others stay open and
        // just lose their debug markers.
        if (editor->workspaceId() == 1 || editor->workspaceId() == 2)
            delete editor;
        else
            editor->clearDebugMarkers();
    }
    // The next session starts in source mode, whichever mode this one ended in.
    table->DebugSourceMode->setChecked(true);
    table->DebugInterleavedMode->setChecked(false);
    table->DebugAssemblyMode->setChecked(false);
    for (DisplayWindow* display : findChildren<DisplayWindow*>())
        display->reset();
    clearExecutionMarkers();
}

// ---- Full screen

void VarnelWindow::viewFullScreenToggled(bool on)
{
    {
        // restoreLayout calls this method directly, so the action's check mark has to be set here.
        // Without the blocker, setChecked would emit toggled and could enter this method again.
        // The inner braces end the blocking before the rest runs.
        QSignalBlocker quiet(table->ViewFullScreen);
        table->ViewFullScreen->setChecked(on);
    }
    // Entering full screen twice therefore leaves one exit item. Deleting null does nothing, and a
    // deleted QAction removes itself from the menu bar.
    delete exitFullScreenItem.data();
    if (on) {
        auto* item = new QAction(table->ViewFullScreen->icon(), QString(), menuBar());
        item->setObjectName(QStringLiteral("exit-full-screen"));
        item->setToolTip(QStringLiteral("Exit Full Screen"));
        // Without an icon the entry would be blank in the menu bar, so it gets text instead.
        if (item->icon().isNull())
            item->setText(QStringLiteral("Exit Full Screen"));
        connect(item, &QAction::triggered, this, &VarnelWindow::exitFullScreenMode);
        menuBar()->addAction(item);
        exitFullScreenItem = item;
        switchWorkspace(EnvironmentSettings::FullScreenWorkspace);
        statusBar()->hide();
        showFullScreen();
    } else {
        // Full screen hides the status bar whatever the option says, so on the way out the option
        // decides whether it returns.
        if (option(OptionId::statusBar)->boolValue())
            statusBar()->show();
        showNormal();
        // A session may have started or ended during full screen, so the workspace is chosen from
        // the present debug state and not from the one left on entry.
        switchWorkspace(isDebugging(ActivityState(debugState())) ? EnvironmentSettings::DebugWorkspace
                                                              : EnvironmentSettings::EditingWorkspace);
    }
}

// ---- Keeping the layout across runs

void VarnelWindow::saveSettings()
{
    // saveState returns raw bytes; Base64 turns them into plain Latin-1 text that a text option
    // can hold. restoreLayout reverses both steps.
    option(OptionId::mainWindowToolbarState)->setValueText(QString::fromLatin1(saveState().toBase64()));
    // This is the last geometry in the normal state, not the present one. A window closed while
    // maximized thus still has a sensible size to return to in the next run.
    if (normalGeometryRect.isValid())
        option(OptionId::mainWindowGeometry)->setValue(normalGeometryRect);
    // Full screen is tested first, so it wins if the window is maximized as well. restoreLayout
    // compares with the same three words, so a change here needs one there.
    const QString shown = table->ViewFullScreen->isChecked() ? QStringLiteral("Fulled")
                          : isMaximized()                    ? QStringLiteral("Maximized")
                                                             : QStringLiteral("Normal");
    option(OptionId::mainWindowState)->setValueText(shown);
}

// Brings back the window in steps that build on each other: tool bars, option values, geometry,
// dock layout, and last the window state, because entering full screen switches the workspace of a
// dock layout that must be restored by then.
void VarnelWindow::restoreLayout()
{
    const bool large = option(OptionId::largeIcons)->boolValue();
    const int extent = style()->pixelMetric(QStyle::PM_ToolBarIconSize);
    for (QToolBar* bar : findChildren<QToolBar*>())
        bar->setIconSize(large ? QSize(32, 32) : QSize(extent, extent));
    // With nothing stored, as on a first run, the tool bars keep the arrangement they were built
    // with.
    const QByteArray toolbars = QByteArray::fromBase64(option(OptionId::mainWindowToolbarState)->valueText().toLatin1());
    if (!toolbars.isEmpty())
        restoreState(toolbars);
    // The signal connected below reports later changes, so the stored values are applied by
    // calling the handler directly. UniqueConnection keeps a second call of this method from
    // connecting the handler twice.
    settingChanged(QStringLiteral("Environment/Status Bar"));
    settingChanged(QStringLiteral("Environment/General/Status Bar"));
    settingChanged(QStringLiteral("Environment/Show Contents While Sizing"));
    connect(EnvironmentSettings::instance(), &EnvironmentSettings::settingChanged, this, &VarnelWindow::settingChanged,
            Qt::UniqueConnection);

    QRect g = option(OptionId::mainWindowGeometry)->rectValue();
    // QRect's corners are inclusive, so this default is 650 wide and 440 high.
    if (!g.isValid())
        g = QRect(QPoint(50, 50), QPoint(699, 489));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        g &= screen->availableVirtualGeometry();
    if (g.isValid()) {
        setGeometry(g);
        normalGeometryRect = g;
    }

    dock->restore();

    const QString shown = option(OptionId::mainWindowState)->valueText();
    // A value that is neither of these two words, an empty one included, gives a normal window.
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
    // Stored before the exit check, so the layout is recorded as it stood when the close was
    // requested, and also when the exit is then refused.
    dock->store();
    // An exit check that fails unexpectedly keeps the window, and the unsaved work, open.
    bool mayExit = false;
    try {
        // A cancelled check is the user's answer and is not reported, while other failures are
        // shown. In each of these cases mayExit stays false, so the event is ignored and the
        // window stays open.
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
    // Reached once the exit is agreed. The tool bars, geometry and state are read here while the
    // window is still in the state the next run should restore.
    saveSettings();
    QMainWindow::closeEvent(e);
}

// ---- Window events

void VarnelWindow::moveEvent(QMoveEvent* e)
{
    QMainWindow::moveEvent(e);
    // Here and in resizeEvent the geometry is noted just in the normal state. Otherwise the
    // full-screen or maximized rectangle would replace the size that saveSettings keeps for later.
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
    // Dropping the keypad flag makes the keypad's keys match as the main ones do, so Alt+0 works
    // from either.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    VarnelDockSite* bottom = dockSite(3);
    if (e->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        bool inEditor = false;
        // The focused widget may be a child inside an editor, so its parents are searched too. In
        // an editor Escape hides the bottom site; elsewhere it returns the focus to the active
        // document, if there is one. Shift+Escape hides the site wherever the focus is.
        for (QWidget* w = QApplication::focusWidget(); w && !inEditor; w = w->parentWidget())
            inEditor = dynamic_cast<Edit*>(w) != nullptr;
        if (inEditor)
            bottom->hide();
        else if (QWidget* document = activeWindow(true))
            document->setFocus();
    } else if (e->key() == Qt::Key_Escape && mods == Qt::ShiftModifier) {
        bottom->hide();
    } else if (e->key() == Qt::Key_0 && mods == Qt::AltModifier) {
        // isHidden tells whether the site itself was hidden, while isVisible would also be false
        // because of a hidden parent.
        bottom->setVisible(bottom->isHidden());
    } else {
        // Keys not handled here go to the base class, and the return skips accept so that its
        // decision about the event stands.
        QMainWindow::keyPressEvent(e);
        return;
    }
    e->accept();
}

// Returns true for a keypad command it has carried out, which keeps the event from its receiver.
// Otherwise it just observes and lets the event pass.
bool VarnelWindow::layoutEventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Done on press and release alike, before any key is taken as a command.
        updateLockKeys();
        auto* key = static_cast<QKeyEvent*>(e);
        // Needs the keypad's own minus or plus and the option turned on. Minus cuts lines and plus
        // copies them; with Shift the appending variants run.
        if (e->type() == QEvent::KeyPress && (key->modifiers() & Qt::KeypadModifier) &&
            (key->key() == Qt::Key_Minus || key->key() == Qt::Key_Plus) &&
            option(OptionId::textEditorNumericKeypadEnabled)->boolValue()) {
            const bool shift = key->modifiers() & Qt::ShiftModifier;
            VarnelAction* command = key->key() == Qt::Key_Minus ? (shift ? table->EditCutLinesAppend : table->EditCutLines)
                                                                : (shift ? table->EditCopyLinesAppend : table->EditCopyLines);
            command->activate();
            // Without this the receiver would also get the key, and an editor could insert the
            // character.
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
        // Menus and dialogs are used on behalf of the window that had the focus before, so the
        // dock context and the commands keep referring to that window.
        if (qobject_cast<QMenuBar*>(w) || qobject_cast<QDialog*>(w->window()))
            break;
        // Must run before contextWindow is read below, so that the hide command is named after the
        // window the focus has just entered.
        dock->focusEntered(w);
        VarnelTabGroup* group = nullptr;
        // Climbs to the nearest tab group around the widget. It is noted just if it holds editors
        // and lies in this main window, so a group in a separate floating window does not count.
        for (QWidget* p = w; p && !group; p = p->parentWidget())
            group = qobject_cast<VarnelTabGroup*>(p);
        if (group && group->isEditorGroup() && w->window() == this)
            documents->area().noteTabGroup(group);
        QWidget* context = dock->contextWindow();
        table->WindowDockHide->setEnabled(context != nullptr);
        table->WindowDockHide->setMenuTextArgument(context ? context->windowTitle() : QString());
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
    // Built anew each time it opens, so tool bars added, removed or hidden since then are listed
    // correctly. Those without a title have nothing to show and are left out.
    toolbarMenu->clear();
    for (QToolBar* bar : findChildren<QToolBar*>()) {
        if (bar->windowTitle().isEmpty() || !bar->inherits("QToolBar"))
            continue;
        QAction* item = toolbarMenu->addAction(bar->windowTitle());
        item->setCheckable(true);
        item->setChecked(bar->isVisible());
        // Connected after setChecked, so that setting the initial mark does not itself change the
        // bar's visibility.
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
    // If no widget is registered under this name, the command does nothing.
    if (auto* windows = qobject_cast<QWidget*>(GuiRegistry::find(QStringLiteral("windowsWindow"))))
        showWindow(windows, true);
}
