// The main window's face of the debug session: setDebugState and the window's own share of a state
// change (the build pane and commands, the target pane), and the debug, frame and locate slots,
// which forward to the session's parts (ide/app/debugsession.h, debugcommands.h, sourcelocator.h).
#include <QComboBox>
#include <QStringView>

#include "debugger/symbolicdebugger.h"
#include "ide/actions/actions.h"
#include "ide/app/debugcommands.h"
#include "ide/app/debugsession.h"
#include "ide/app/sourcelocator.h"
#include "ide/app/targetlamps.h"
#include "ide/app/varnelwindow.h"
#include "ide/buildui/buildlog.h"
#include "ide/debugui/debugscriptobjects.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/frame/varnelstatusbar.h"
#include "ide/options/filedialog.h"
#include "ide/options/smallwidgets.h"
#include "project/projectsystem.h"

namespace {

// Both the project system and its root can be null, so this can be asked when there is no project
// system at all and then answers false.
bool solutionOpen()
{
    ProjectSystem* projects = ProjectSystem::instance();
    return projects && projects->root();
}

// The build pane shows what the build log last counted: a count in any place means diagnostics.
bool buildPaneShowsNoCounts(const TextIconLabel* pane)
{
    if (!pane->text(1).isEmpty() || !pane->text(2).isEmpty())
        return false;
    // Only the first text is parsed as a number. "0" parses, so a zero count still makes this
    // return false; " Built OK " and an empty text do not parse, so the caller may rewrite them.
    bool number = false;
    pane->text(0).trimmed().toInt(&number);
    return !number;
}

}  // namespace

// ---- The state

int VarnelWindow::debugState() const { return int(session->state()); }
int VarnelWindow::selectedFrameIndex() const { return session->selectedFrameIndex(); }
DebugFrame* VarnelWindow::currentFrame() const { return session->currentFrame(); }
int VarnelWindow::debugMode() const { return session->debugMode(); }
bool VarnelWindow::isAutoStepping() const { return session->isAutoStepping(); }

// The transition is a named local, so it lasts until the closing brace and covers all four
// updates. As an unnamed temporary it would end at its own statement, before any pane had been
// brought up to date.
void VarnelWindow::setDebugState(int newState)
{
    // Whoever follows the session's state hears of it once the window below is in it.
    DebugSession::Transition transition(*session, ActivityState(newState));
    // showBuildState and showTargetState read the state back from the session instead of taking
    // newState, so they have to run after the transition has been opened.
    showBuildState();
    debug->applyState();
    showTargetState();
    updateGUI(nullptr);
}

// Brings the build pane and the build commands in line with the session's state. It derives
// everything afresh from the session, the solution and the build log, so it can be called
// repeatedly.
void VarnelWindow::showBuildState()
{
    const bool open = solutionOpen();
    const bool building = session->state() == ActivityState::Building;
    const bool buildAllowed = open && !session->isBusy();

    auto* buildPane = static_cast<TextIconLabel*>(statusPane(BuildPane));
    if (building) {
        // A build starts from zero counts, so the figures of the previous build do not stay in the
        // pane.
        setBuildErrorCounts(0, 0, 0);
    } else if (buildPane && buildPaneShowsNoCounts(buildPane)) {
        // Nothing in the build log: nothing was built yet (or the log was cleared) to be OK.
        const BuildLog* log = ideBuildLog();
        // The OK mark needs at least one item in the log. Once the log is emptied, the next call
        // finds " Built OK " without a number in it and replaces both icon and text with nothing.
        const bool built = log && !log->items().empty();
        buildPane->setIconSet(0, built ? QIcon(BuildLog::icon(BuildLog::SuccessIcon)) : QIcon());
        buildPane->setText(0, built ? QStringLiteral(" Built OK ") : QString());
    }

    // The 27 of the build kinds, from Build Solution to Export Selection Only.
    for (int id = int(ActionId::BuildBuildSolution); id <= int(ActionId::ExportBuildSelectionOnly); ++id)
        table->action(ActionId(id))->setEnabled(buildAllowed);
    // These four ids are listed by hand because the loop above covers just the contiguous range of
    // build kinds, yet they follow the same condition.
    for (VarnelAction* a : {table->ProjectDependencies, table->ProjectBuildOrder, table->ProjectConfigurations,
                            table->ViewBatchBuildConfigurations})
        a->setEnabled(buildAllowed);
    // Cancel cannot use buildAllowed, because it has to be available during a build.
    table->BuildCancelBuild->setEnabled(open && building);
}

void VarnelWindow::showTargetState()
{
    auto* target = static_cast<TextIconLabel*>(statusPane(TargetPane));
    if (!target)
        return;
    // With setLamp false the icon stays as it is and only the tip changes, which the Stopped case
    // needs during automatic stepping.
    auto show = [target](TargetLamp lamp, const char* tip, bool setLamp) {
        if (setLamp)
            target->setIconSet(0, targetLamp(lamp));
        target->setToolTip(QString());
        target->setToolTip(QString::fromLatin1(tip));
    };
    switch (session->state()) {
    // A build leaves the lamp and the tip as the previous state set them, because building says
    // nothing about the target.
    case ActivityState::Building:
        break;
    case ActivityState::Running:
        show(TargetLamp::Running, "Running", true);
        // This function only raises the blink flag; the other cases leave it as it is.
        targetBlink = true;
        break;
    case ActivityState::Stopped:
        // While stepping automatically the lamp keeps blinking green instead of flickering red.
        show(TargetLamp::Stopped, "Stopped", !session->isAutoStepping());
        break;
    // This covers every state not named above. The lamp tells a connected target from an absent
    // one, but the tip reads "Idle" for both.
    default:
        show(isTargetConnected() ? TargetLamp::Connected : TargetLamp::Idle, "Idle", true);
        break;
    }
}

void VarnelWindow::updateDebugActions() { debug->updateDebugActions(); }
void VarnelWindow::updateDebugState() { debug->locateStop(); }

// The old execution markers go first, so that a refresh which finds no stop does not leave the
// previous one marked.
void VarnelWindow::checkDebugDisplays()
{
    debug->clearExecutionMarkers();
    refreshDebugState();
}

void VarnelWindow::clearExecutionMarkers() { debug->clearExecutionMarkers(); }
void VarnelWindow::clearCallStackDisplay() { debug->clearCallStackDisplay(); }

// Adding items to an empty, non-editable combo box selects the first of them, so the index has to
// be set last. With two frames and current 1 the selection goes from none to 0 to 1; a current of
// -1 leaves nothing selected. Each of these changes makes the combo box emit currentIndexChanged.
void VarnelWindow::showCallFrames(const QStringList& frames, int current)
{
    callFrameCombo->clear();
    callFrameCombo->addItems(frames);
    callFrameCombo->setCurrentIndex(current);
}

// Gives a view created elsewhere the same wiring as the editors the window creates itself,
// including deletion on close. The connections are made before the view enters the workspace, so
// signals sent while it is being added are already heard.
void VarnelWindow::addCodeView(VarnelCodeEdit* view)
{
    connectEditor(view);
    addWindow(view);
}

// ---- The debugger

SymbolicDebuggerInterface* VarnelWindow::debugger() const { return debug->debugger(); }
ConsoleWidget* VarnelWindow::debugMessages() const { return debug->debugMessages(); }

void VarnelWindow::connectTargetInterface(TargetInterface* target, bool)
{
    // Nothing is connected, so a disconnect has nothing to do.
    if (target)
        Q_EMIT message(QStringLiteral("Targets connect in a debug session, which this version does not start yet."));
}

// ---- Starting, executing and verifying projects: the Debug menu's five for the active project,
// and the explorer's five for its current element

void VarnelWindow::debugStartActiveClicked() { debug->projectCommand(false, DebugCommands::StartProject); }
void VarnelWindow::debugResetActiveClicked() { debug->projectCommand(false, DebugCommands::ResetProject); }
void VarnelWindow::debugAttachActiveClicked() { debug->projectCommand(false, DebugCommands::AttachProject); }
void VarnelWindow::debugExecuteActiveClicked() { debug->projectCommand(false, DebugCommands::ExecuteProject); }
void VarnelWindow::debugVerifyActiveClicked() { debug->projectCommand(false, DebugCommands::VerifyProject); }
// The first argument picks the project: false takes the active one, true the explorer's current
// element. The command constants are the same in both groups.
void VarnelWindow::debugStartSelectedClicked() { debug->projectCommand(true, DebugCommands::StartProject); }
void VarnelWindow::debugResetSelectedClicked() { debug->projectCommand(true, DebugCommands::ResetProject); }
void VarnelWindow::debugAttachSelectedClicked() { debug->projectCommand(true, DebugCommands::AttachProject); }
void VarnelWindow::debugExecuteSelectedClicked() { debug->projectCommand(true, DebugCommands::ExecuteProject); }
void VarnelWindow::debugVerifySelectedClicked() { debug->projectCommand(true, DebugCommands::VerifyProject); }

void VarnelWindow::debuggingStarted() { debug->debuggingStarted(); }
void VarnelWindow::debugStopClicked() { debug->stopSession(); }

// A restart runs the program again on its target; the base window has none to run it on.
void VarnelWindow::debugRestartClicked()
{
    statusMessage(NoteMessage, QStringLiteral("debugRestartClicked: not available in this version."));
}

// ---- Run control

void VarnelWindow::debugGoClicked() { debug->go(); }
void VarnelWindow::debugBreakClicked() { debug->breakRun(); }
// The step kinds are plain numbers: 0 steps into, 1 over and 2 out.
void VarnelWindow::debugStepIntoClicked() { debug->stepOnce(0); }
void VarnelWindow::debugStepOverClicked() { debug->stepOnce(1); }
void VarnelWindow::debugStepOutClicked() { debug->stepOnce(2); }
void VarnelWindow::debugAutoStepToggled(bool on) { debug->autoStep(on); }
void VarnelWindow::debugRunToClicked() { debug->runToCursor(); }
void VarnelWindow::debugSetNextStatementClicked() { debug->setNextStatement(); }
void VarnelWindow::debugShowNextClicked() { debug->showNextStatement(); }
void VarnelWindow::debugToggleModeClicked() { debug->toggleMode(); }
void VarnelWindow::debugModeChanged() { debug->modeActionsChanged(); }
void VarnelWindow::locateToAddress() { debug->locateToAddress(); }
void VarnelWindow::resetCard() { debug->resetCard(); }

// ---- What the debugger reports

void VarnelWindow::breakpointHit() { debug->breakpointHit(); }
void VarnelWindow::packageLoaded(const char*) { debug->packageLoaded(); }
// The empty body leaves the bool reference untouched, so the caller keeps whatever value it put
// there.
void VarnelWindow::exceptionThrown(const char*, const char*, bool&) {}
void VarnelWindow::packageDeleted(const char*) {}
void VarnelWindow::debugMessage(const char* text) { debug->debugMessage(text); }
void VarnelWindow::newBreakpoint() { debug->newBreakpoint(); }
void VarnelWindow::showAPDULog() { debug->showAPDULog(); }

// ---- Tips over the editors

void VarnelWindow::dataTipRequested(CodeEdit* edit, int line, const QString& word)
{
    debug->dataTipRequested(edit, line, word);
}

void VarnelWindow::marginTipRequested(CodeEdit* edit, int line) { debug->marginTipRequested(edit, line); }

// ---- Call frames and their views

void VarnelWindow::selectCallFrame(int index) { debug->selectCallFrame(index); }
// The number of entries goes along with the chosen item, so the session part does not need to
// reach for the combo box.
void VarnelWindow::callFrameSelected(int item) { debug->callFrameSelected(item, callFrameCombo->count()); }
void VarnelWindow::debugFrameUpClicked() { debug->frameUp(); }
void VarnelWindow::debugFrameDownClicked() { debug->frameDown(); }
void VarnelWindow::locateEditor(DebugFrame* frame) { debug->locateEditor(frame); }
void VarnelWindow::locateDisassembly(unsigned address) { debug->locateDisassembly(address); }

// Reads an address typed as text, with the prefixes of C: "0x1F0" is hexadecimal and gives 496,
// "010" is octal and gives 8, "10" is decimal. Case does not matter in the prefix, and surrounding
// blanks are dropped.
void VarnelWindow::locateDisassembly(const QString& address)
{
    const QString text = address.trimmed();
    int base = 10;
    // This is a view into text and holds no characters of its own, so text has to stay alive and
    // unchanged until the conversion below is done.
    QStringView digits(text);
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits = digits.mid(2);
    } else if (text.size() > 1 && text.startsWith(QLatin1Char('0'))) {
        // The leading zero can stay, since it adds nothing to an octal value. The size test above
        // keeps a lone "0" decimal.
        base = 8;
    }
    bool ok = false;
    const unsigned value = digits.toUInt(&ok, base);
    // The conversion fails for empty text, for digits outside the base such as "08", and for
    // values too large for an unsigned. Nothing is located then.
    if (!ok) {
        statusMessage(ErrorMessage, QStringLiteral("Not an address: ") + text);
        return;
    }
    // An unsigned argument selects the other overload, so this is not a recursion.
    locateDisassembly(value);
}

// ---- Locating sources

FilePath VarnelWindow::locateSourceFile(const FilePath& debugPath) { return locator->locateSourceFile(debugPath); }
FilePath VarnelWindow::findSourceFile(const FilePath& debugPath) { return locator->findSourceFile(debugPath); }
QString VarnelWindow::sourceLine(const FilePath& debugPath, int n) { return locator->sourceLine(debugPath, n); }
void VarnelWindow::resetSourceLineCache() { locator->resetSourceLineCache(); }
QStringList VarnelWindow::debugSearchPath() const { return locator->searchPath(); }
QStringList VarnelWindow::debugSearchFileMap() const { return locator->fileMap(); }
void VarnelWindow::setDebugSearchPath(const QStringList& paths) { locator->setSearchPath(paths); }
void VarnelWindow::setDebugSearchFileMap(const QStringList& map) { locator->setFileMap(map); }
void VarnelWindow::debugEditSearchPaths() { locator->editSearchPaths(); }

QString VarnelWindow::chooseExistingFile(const QString& directory, const QString& name, const QString& caption)
{
    return fileDialog->getOpenFileName(true, false, directory, name, caption, QString());
}

// ---- Scripts

void VarnelWindow::installScriptClasses(ESContext* context)
{
    installScriptObjects(context);
    installIdeScriptObjects(context);
}
