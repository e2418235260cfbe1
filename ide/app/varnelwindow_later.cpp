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

void VarnelWindow::buildAndDebug() { notYet(this, "buildAndDebug"); }
void VarnelWindow::buildAndRun() { notYet(this, "buildAndRun"); }
void VarnelWindow::cancelBuild() { notYet(this, "cancelBuild"); }
void VarnelWindow::cascade() { notYet(this, "cascade"); }
void VarnelWindow::customize() { notYet(this, "customize"); }
void VarnelWindow::debugRestartClicked() { notYet(this, "debugRestartClicked"); }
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
void VarnelWindow::newHorizontalTabGroup() { notYet(this, "newHorizontalTabGroup"); }
void VarnelWindow::reverseLayout() { notYet(this, "reverseLayout"); }
void VarnelWindow::tileHorizontally() { notYet(this, "tileHorizontally"); }
void VarnelWindow::tileVertically() { notYet(this, "tileVertically"); }
void VarnelWindow::toggleCollapse() { notYet(this, "toggleCollapse"); }
void VarnelWindow::windowNextClicked() { notYet(this, "windowNextClicked"); }
void VarnelWindow::windowNextTabGroupClicked() { notYet(this, "windowNextTabGroupClicked"); }
void VarnelWindow::windowPrevClicked() { notYet(this, "windowPrevClicked"); }
void VarnelWindow::windowPrevTabGroupClicked() { notYet(this, "windowPrevTabGroupClicked"); }
void VarnelWindow::windowWindowsClicked() { notYet(this, "windowWindowsClicked"); }

// ---- The keyboard dialog and the rest

void VarnelWindow::keyboardMapClicked() { notYet(this, "keyboardMapClicked"); }
void VarnelWindow::helpAboutClicked() { notYet(this, "helpAboutClicked"); }
void VarnelWindow::build(int number) { notYet(this, QByteArray("build ").append(QByteArray::number(number)).constData()); }
void VarnelWindow::interfaceChanged() {}
void VarnelWindow::viewFullScreenToggled(bool) {}
void VarnelWindow::showBuildLog() { notYet(this, "showBuildLog"); }

// ---- Shared operations, until the layout, debug and document work gives them their whole form
void VarnelWindow::switchWorkspace(int mode) { workspaceMode = mode; }
void VarnelWindow::endDebugSession() { switchWorkspace(1); }
void VarnelWindow::restoreLayout() {}
void VarnelWindow::locateEditor(DebugFrame*) {}
QWidget* VarnelWindow::activeWindow(bool) { return activeDocumentWindow(); }
void VarnelWindow::setBuildErrorCounts(int, int, int) {}
void VarnelWindow::selectCallFrame(int index)
{
    selectedFrame = index;
    currentCallFrame = debugger() ? debugger()->frameAt(index) : nullptr;
    if (currentCallFrame)
        Q_EMIT invalidateDisplayWindows();
}
void VarnelWindow::saveSettings() {}
