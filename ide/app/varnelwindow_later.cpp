// Commands whose work comes with the build, debug, layout and solution commands
// and the keyboard and options dialogs. Until it lands each says on the status bar that it is not
// there yet, and the commands of the debugger stay where their state leaves them.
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

void VarnelWindow::cascade() { notYet(this, "cascade"); }
void VarnelWindow::debugAttachActiveClicked() { notYet(this, "debugAttachActiveClicked"); }
void VarnelWindow::debugAttachSelectedClicked() { notYet(this, "debugAttachSelectedClicked"); }
void VarnelWindow::debugBreakClicked() { notYet(this, "debugBreakClicked"); }
void VarnelWindow::debugExecuteActiveClicked() { notYet(this, "debugExecuteActiveClicked"); }
void VarnelWindow::debugExecuteSelectedClicked() { notYet(this, "debugExecuteSelectedClicked"); }
void VarnelWindow::debugGoClicked() { notYet(this, "debugGoClicked"); }
void VarnelWindow::debugResetActiveClicked() { notYet(this, "debugResetActiveClicked"); }
void VarnelWindow::debugResetSelectedClicked() { notYet(this, "debugResetSelectedClicked"); }
void VarnelWindow::debugRestartClicked() { notYet(this, "debugRestartClicked"); }
void VarnelWindow::debugRunToClicked() { notYet(this, "debugRunToClicked"); }
void VarnelWindow::debugSetNextStatementClicked() { notYet(this, "debugSetNextStatementClicked"); }
void VarnelWindow::debugShowNextClicked() { notYet(this, "debugShowNextClicked"); }
void VarnelWindow::debugStartActiveClicked() { notYet(this, "debugStartActiveClicked"); }
void VarnelWindow::debugStartSelectedClicked() { notYet(this, "debugStartSelectedClicked"); }
void VarnelWindow::debugStepIntoClicked() { notYet(this, "debugStepIntoClicked"); }
void VarnelWindow::debugStepOutClicked() { notYet(this, "debugStepOutClicked"); }
void VarnelWindow::debugStepOverClicked() { notYet(this, "debugStepOverClicked"); }
void VarnelWindow::debugStopClicked() { notYet(this, "debugStopClicked"); }
void VarnelWindow::debugToggleModeClicked() { notYet(this, "debugToggleModeClicked"); }
void VarnelWindow::debugVerifyActiveClicked() { notYet(this, "debugVerifyActiveClicked"); }
void VarnelWindow::debugVerifySelectedClicked() { notYet(this, "debugVerifySelectedClicked"); }
void VarnelWindow::locateToAddress() { notYet(this, "locateToAddress"); }
void VarnelWindow::newHorizontalTabGroup() { notYet(this, "newHorizontalTabGroup"); }
void VarnelWindow::tileHorizontally() { notYet(this, "tileHorizontally"); }
void VarnelWindow::tileVertically() { notYet(this, "tileVertically"); }
void VarnelWindow::windowNextClicked() { notYet(this, "windowNextClicked"); }
void VarnelWindow::windowNextTabGroupClicked() { notYet(this, "windowNextTabGroupClicked"); }
void VarnelWindow::windowPrevClicked() { notYet(this, "windowPrevClicked"); }
void VarnelWindow::windowPrevTabGroupClicked() { notYet(this, "windowPrevTabGroupClicked"); }

// ---- The keyboard dialog and the rest

void VarnelWindow::helpAboutClicked() { notYet(this, "helpAboutClicked"); }
void VarnelWindow::debugModeChanged() {}
void VarnelWindow::interfaceChanged() {}
void VarnelWindow::debugAutoStepToggled(bool) { updateGUI(); }

// ---- Shared operations, until the layout, debug and document work gives them their whole form
void VarnelWindow::clearExecutionMarkers() {}
QWidget* VarnelWindow::activeWindow(bool) { return activeDocumentWindow(); }
