// First forms of the operations the product window's other layers call before theirs are built.
#include "ide/kelvane/kelvanewindow.h"

QString KelvaneWindow::executableSummary(const QString&) { return {}; }
