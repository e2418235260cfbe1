// The product main window as the user meets it: the example solution open and the simulator
// connected in the Targets window, the target label and the cycle counter in the status bar; a
// breakpoint's properties; the Target menu.
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "ide/actions/guiregistry.h"
#include "ide/debugui/breakpointwindow.h"
#include "ide/frame/base/varnellistview.h"
#include "ide/kelvane/testsupport/stoppedprogram.h"
#include "ide/kelvane/shots/freshkelvaneide.h"
#include "ide/kelvane/testsupport/simulatorconnection.h"
#include "ide/targetsui/targetwindow.h"
#include "testsupport/shots.h"

KV_SHOT(connectedToSimulator, "kelvane-connected-simulator")
{
    VarnelWindow* window = freshKelvaneIde().window();
    if (auto* targets = qobject_cast<TargetWindow*>(GuiRegistry::find(QStringLiteral("TargetsWindow"))))
        window->showWindow(targets, false);
    kelvanetest::connectSimulator(QStringLiteral(KV_BINARY_DIR));
    return static_cast<QWidget*>(window);
}

// The breakpoint on the loop's ADD selected in the Breakpoints window, its properties in the
// Properties window, where its count is given.
KV_SHOT(breakpointProperties, "kelvane-breakpoint-properties")
{
    apptest::IdeFixture& ide = freshKelvaneIde();
    VarnelWindow* window = ide.window();
    kelvanetest::connectSimulator(QStringLiteral(KV_BINARY_DIR));
    const QString main = ide.scratchPath(QStringLiteral("solution/counter/main.s43"));
    BreakpointWindow* breakpoints = BreakpointWindow::instance();
    if (const int line = kelvanetest::lineOf(main, "ADD     R12, &TOTAL"))
        breakpoints->toggleBreakpoint(Path(main), line, 0);
    window->showWindow(breakpoints, false);
    window->showWindow(qobject_cast<QWidget*>(GuiRegistry::find(QStringLiteral("PropertiesWindow"))), false);
    // The row's context menu's Properties, as the user asks for them.
    QTimer::singleShot(100, window, [breakpoints] {
        if (!breakpoints->breakpoints().isEmpty())
            breakpoints->list()->setCurrentItem(breakpoints->breakpoints().first());
        breakpoints->properties();
    });
    return static_cast<QWidget*>(window);
}

// The menu bar's Target menu: the Targets window's numbered connect items with their keys, its
// target commands and the layout file's entries after them.
KV_SHOT(targetMenu, "kelvane-target-menu")
{
    VarnelWindow* window = freshKelvaneIde().window();
    kelvanetest::connectSimulator(QStringLiteral(KV_BINARY_DIR));
    auto* targets = qobject_cast<TargetWindow*>(GuiRegistry::find(QStringLiteral("TargetsWindow")));
    QTimer::singleShot(150, window, [window, targets] {
        for (QAction* a : window->menuBar()->actions())
            if (targets && a->menu() == targets->targetMenu()) {
                window->menuBar()->setActiveAction(a);
                break;
            }
    });
    return static_cast<QWidget*>(window);
}

KV_SHOTS_MAIN()
