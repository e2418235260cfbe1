// First forms of the operations the product window's other layers call before theirs are built.
#include "ide/kelvane/kelvanewindow.h"

void KelvaneWindow::restartCycleCounter() {}

TargetIOServer* KelvaneWindow::ioServer() const { return nullptr; }

void KelvaneWindow::clearDebugTerminal() {}
