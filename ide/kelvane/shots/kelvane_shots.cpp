// The product main window as the user meets it: the example solution open and the simulator
// connected in the Targets window, the target label and the cycle counter in the status bar.
#include "ide/actions/guiregistry.h"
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

KV_SHOTS_MAIN()
