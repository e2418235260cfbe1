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

void VarnelWindow::buildAndDebug() { notYet(this, "buildAndDebug"); }
void VarnelWindow::buildAndRun() { notYet(this, "buildAndRun"); }
void VarnelWindow::cancelBuild() { notYet(this, "cancelBuild"); }
void VarnelWindow::customize() { notYet(this, "customize"); }
void VarnelWindow::debugAttachActiveClicked() { notYet(this, "debugAttachActiveClicked"); }
void VarnelWindow::debugAttachSelectedClicked() { notYet(this, "debugAttachSelectedClicked"); }
void VarnelWindow::debugBreakClicked() { notYet(this, "debugBreakClicked"); }
void VarnelWindow::debugExecuteActiveClicked() { notYet(this, "debugExecuteActiveClicked"); }
void VarnelWindow::debugExecuteSelectedClicked() { notYet(this, "debugExecuteSelectedClicked"); }
void VarnelWindow::debugFrameDownClicked() { notYet(this, "debugFrameDownClicked"); }
void VarnelWindow::debugFrameUpClicked() { notYet(this, "debugFrameUpClicked"); }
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
void VarnelWindow::dockBottom() { notYet(this, "dockBottom"); }
void VarnelWindow::dockBottomLeft() { notYet(this, "dockBottomLeft"); }
void VarnelWindow::dockBottomRight() { notYet(this, "dockBottomRight"); }
void VarnelWindow::dockHide() { notYet(this, "dockHide"); }
void VarnelWindow::dockMiddleLeft() { notYet(this, "dockMiddleLeft"); }
void VarnelWindow::dockMiddleRight() { notYet(this, "dockMiddleRight"); }
void VarnelWindow::dockTopLeft() { notYet(this, "dockTopLeft"); }
void VarnelWindow::dockTopRight() { notYet(this, "dockTopRight"); }
void VarnelWindow::downloadPackages() { notYet(this, "downloadPackages"); }
void VarnelWindow::fileOpenSolutionClicked() { notYet(this, "fileOpenSolutionClicked"); }
void VarnelWindow::locateToAddress() { notYet(this, "locateToAddress"); }
void VarnelWindow::reverseLayout() { notYet(this, "reverseLayout"); }
void VarnelWindow::toggleCollapse() { notYet(this, "toggleCollapse"); }
void VarnelWindow::windowWindowsClicked() { notYet(this, "windowWindowsClicked"); }

// ---- The keyboard dialog and the rest

void VarnelWindow::keyboardMapClicked() { notYet(this, "keyboardMapClicked"); }
void VarnelWindow::helpAboutClicked() { notYet(this, "helpAboutClicked"); }
void VarnelWindow::build(int number) { notYet(this, QByteArray("build ").append(QByteArray::number(number)).constData()); }
void VarnelWindow::debugModeChanged() {}
void VarnelWindow::viewFullScreenToggled(bool) {}
void VarnelWindow::debugAutoStepToggled(bool) { updateGUI(); }
void VarnelWindow::showBuildLog() { notYet(this, "showBuildLog"); }

// ---- Shared operations, until the layout, debug and document work gives them their whole form
void VarnelWindow::switchWorkspace(int mode) { workspaceMode = mode; }
void VarnelWindow::endDebugSession() { switchWorkspace(1); }
void VarnelWindow::restoreLayout() {}
void VarnelWindow::clearExecutionMarkers() {}
void VarnelWindow::locateEditor(DebugFrame*) {}
void VarnelWindow::setBuildErrorCounts(int, int, int) {}
void VarnelWindow::selectCallFrame(int) {}
void VarnelWindow::saveSettings() {}
