// Commands whose work comes with the build, debug, layout and solution commands
// and the keyboard and options dialogs. Until it lands each says on the status bar that it is not
// there yet, and the commands of the debugger stay where their state leaves them.
#include <QStatusBar>

#include "ide/actions/actions.h"
#include "debugger/symbolicdebugger.h"
#include "ide/app/varnelwindow.h"

namespace {

void notYet(VarnelWindow* window, const char* what)
{
    window->statusMessage(MainWindowServices::NoteMessage,
                          QStringLiteral("%1: not available in this version.").arg(QString::fromLatin1(what)));
}

}  // namespace

void VarnelWindow::cascade() { notYet(this, "cascade"); }
void VarnelWindow::debugRestartClicked() { notYet(this, "debugRestartClicked"); }
void VarnelWindow::newHorizontalTabGroup() { notYet(this, "newHorizontalTabGroup"); }
void VarnelWindow::tileHorizontally() { notYet(this, "tileHorizontally"); }
void VarnelWindow::tileVertically() { notYet(this, "tileVertically"); }
void VarnelWindow::windowNextClicked() { notYet(this, "windowNextClicked"); }
void VarnelWindow::windowNextTabGroupClicked() { notYet(this, "windowNextTabGroupClicked"); }
void VarnelWindow::windowPrevClicked() { notYet(this, "windowPrevClicked"); }
void VarnelWindow::windowPrevTabGroupClicked() { notYet(this, "windowPrevTabGroupClicked"); }

// ---- The keyboard dialog and the rest

void VarnelWindow::helpAboutClicked() { notYet(this, "helpAboutClicked"); }
void VarnelWindow::interfaceChanged() {}

// ---- Shared operations, until the layout, debug and document work gives them their whole form
QWidget* VarnelWindow::activeWindow(bool) { return activeDocumentWindow(); }
