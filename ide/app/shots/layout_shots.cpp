// Pictures of the main window's layout for ./dev shots: a tool window floating beside the main
// window, and the main window full screen with the menu bar's exit item.
#include <QScreen>

#include "ide/actions/guiregistry.h"
#include "ide/app/shots/freshide.h"
#include "ide/frame/varneldocksite.h"
#include "ide/frame/varnelfloatingwindow.h"
#include "ide/frame/varneltabgroup.h"
#include "testsupport/shots.h"

// The Symbol Browser taken out of its site, as a drag out of the main window leaves it.
KV_SHOT(floatingToolWindow, "app-floating-tool-window")
{
    apptest::IdeFixture& ide = freshIde();
    VarnelWindow* window = ide.window();
    window->resize(900, 640);
    window->move(20, 20);
    auto* symbols = qobject_cast<QWidget*>(GuiRegistry::find(QStringLiteral("SymbolsWindow")));
    if (!symbols)
        return window;
    window->showWindow(symbols, true);
    window->undockedWidget(window->dockSite(5), symbols);
    auto* floating = new VarnelFloatingWindow(symbols, window);
    floating->setParent(window, Qt::Tool | Qt::FramelessWindowHint);
    floating->setGeometry(960, 120, 320, 420);
    symbols->show();
    floating->show();
    return window;
}

// Full screen: the Full Screen workspace, no status bar, the exit item at the end of the menu bar.
KV_SHOT(fullScreen, "app-full-screen")
{
    apptest::IdeFixture& ide = freshIde();
    ide.window()->commands()->ViewFullScreen->trigger();
    // Without a window manager the screen is taken as the window's geometry.
    ide.window()->setGeometry(ide.window()->screen()->geometry());
    return ide.window();
}
