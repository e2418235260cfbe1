#pragma once
// The simulator connected in the Targets window as the user connects it: listed in the tree,
// selected, Connect. Shared by the product window's tests, shots and benchmarks.
#include <QString>

#include "core/qt/macroexpander.h"
#include "ide/actions/guiregistry.h"
#include "ide/targetsui/targetwindow.h"
#include "targets/sim/msp430monitor.h"

namespace kelvanetest {

// `installation` holds lib/ with the device table and the peripherals the simulator reads. The tree
// keeps the simulator alone, so a test does not depend on what the target definitions list. The
// connected simulator, or null when there is no Targets window or the connect failed.
inline MSP430Monitor* connectSimulator(const QString& installation)
{
    macroExpander.setMacro(QStringLiteral("VarnelDir"), installation);
    auto* targets = qobject_cast<TargetWindow*>(GuiRegistry::find(QStringLiteral("TargetsWindow")));
    if (!targets)
        return nullptr;
    ObjectTree* tree = targets->objectTree();
    tree->clear();
    tree->clearSelection();
    auto* sim = new MSP430Monitor;
    sim->setObjectName(QStringLiteral("MSP430 Core Simulator"));
    if (!tree->addObject(sim)) {
        delete sim;
        return nullptr;
    }
    tree->setCurrentItem(tree->itemOf(sim));
    targets->runConnectSelected();
    return sim->isConnected() ? sim : nullptr;
}

}  // namespace kelvanetest
