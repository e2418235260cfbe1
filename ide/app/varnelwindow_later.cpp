// Commands whose work comes with the product layer (restarting a debug session).
// Until it lands each says on the status bar that it is not there yet.
#include <QStatusBar>

#include "ide/actions/actions.h"
#include "ide/app/varnelwindow.h"

namespace {

void notYet(VarnelWindow* window, const char* what)
{
    window->statusMessage(MainWindowServices::NoteMessage,
                          QStringLiteral("%1: not available in this version.").arg(QString::fromLatin1(what)));
}

}  // namespace

void VarnelWindow::debugRestartClicked() { notYet(this, "debugRestartClicked"); }
