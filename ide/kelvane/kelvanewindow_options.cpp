// The product's environment options: the shared pages with the target and terminal emulator pages.
#include "ide/kelvane/kelvanewindow.h"
#include "ide/options/environmentoptionsdialog.h"

EnvironmentOptionsDialog* KelvaneWindow::createEnvironmentOptionsDialog()
{
    return new KelvaneEnvironmentOptionsDialog(this);
}
