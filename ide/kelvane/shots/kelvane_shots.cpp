// The product main window as the user meets it: the example solution open and the simulator
// connected in the Targets window, the target label and the cycle counter in the status bar.
#include <QApplication>
#include <QSplitter>

#include "core/qt/macroexpander.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/frame/varnelstyle.h"
#include "ide/kelvane/msp430kelvanewindow.h"
#include "ide/projectui/projectwindow.h"
#include "ide/targetsui/targetwindow.h"
#include "targets/sim/msp430monitor.h"
#include "testsupport/shots.h"
#include "testsupport/xmlfixture.h"

KV_SHOT(connectedToSimulator, "kelvane-connected-simulator")
{
    if (!qobject_cast<VarnelStyle*>(QApplication::style()))
        QApplication::setStyle(new VarnelStyle);
    // The window is the shot's; the rest of the IDE stays for the process's end.
    static auto* ide = new apptest::IdeFixture({}, {}, [] { return new MSP430KelvaneWindow; });
    VarnelWindow* window = ide->window();
    window->resize(1240, 820);
    const QString solution = ide->scratchPath(QStringLiteral("solution"));
    copyTree(QStringLiteral(KV_SOURCE_DIR "/examples/solution"), solution);
    if (window->loadSolution(solution + QStringLiteral("/counter.kvp")))
        if (ProjectWindow* explorer = window->projectWindow())
            explorer->setActiveProject(QStringLiteral("Counter"));
    for (QSplitter* splitter : window->findChildren<QSplitter*>())
        if (splitter->orientation() == Qt::Horizontal && splitter->count() == 3) {
            splitter->setSizes({0, 860, 380});
            break;
        }
    // The simulator reads its device table from the build tree.
    macroExpander.setMacro(QStringLiteral("VarnelDir"), QStringLiteral(KV_BINARY_DIR));
    auto* targets = qobject_cast<TargetWindow*>(GuiRegistry::find(QStringLiteral("TargetsWindow")));
    if (!targets)
        return static_cast<QWidget*>(window);
    targets->objectTree()->clear();
    auto* sim = new MSP430Monitor;
    sim->setObjectName(QStringLiteral("MSP430 Core Simulator"));
    targets->objectTree()->addObject(sim);
    window->showWindow(targets, false);
    targets->objectTree()->setCurrentItem(targets->objectTree()->itemOf(sim));
    targets->runConnectSelected();
    return static_cast<QWidget*>(window);
}

KV_SHOTS_MAIN()
