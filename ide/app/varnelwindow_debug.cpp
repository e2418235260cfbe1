// The debug commands and the activity state: setDebugState and the enabling it drives, the Debug
// menu's commands, what the window does when the debugger reports, the editors' data and margin
// tips, the start of a session and the script classes of every new script context.
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>

#include "buildsystem/buildsystem.h"
#include "core/base/hexception.h"
#include "debugger/msp430debugger.h"
#include "debugger/parserexception.h"
#include "ide/actions/actions.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/appoption.h"
#include "ide/app/targetlamps.h"
#include "ide/app/varnelwindow.h"
#include "ide/buildui/buildlog.h"
#include "ide/debugui/breakpointwindow.h"
#include "ide/debugui/callwindow.h"
#include "ide/debugui/debugwindowhost.h"
#include "ide/debugui/debugscriptobjects.h"
#include "ide/debugui/textvariableview.h"
#include "ide/debugui/threadswindow.h"
#include "ide/debugui/watchwindow.h"
#include "ide/editors/navigator/sourcebrowserwindow.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/frame/outputwindow.h"
#include "ide/frame/panes/consolewidget.h"
#include "ide/frame/varnelstatusbar.h"
#include "ide/options/smallwidgets.h"
#include "ide/projectui/projectwindow.h"
#include "ide/targetsui/debuglocatedialogs.h"
#include "project/projectsystem.h"
#include "targets/hmonitor.h"

namespace {

const QString kDebugMessagesPane = QStringLiteral("Debug Messages");

template <class T>
T* registered(const char* name)
{
    return qobject_cast<T*>(GuiRegistry::find(QString::fromLatin1(name)));
}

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
    bool number = false;
    pane->text(0).trimmed().toInt(&number);
    return !number;
}

SymbolicDebuggerInterface::debugMode asMode(int mode) { return SymbolicDebuggerInterface::debugMode(mode); }

// What the editor's tip says of a declaration of the source navigator.
QString declarationText(const SourceBrowserVariable& entry)
{
    QString text = entry.type;
    const QString name = entry.name();
    if (entry.kind == SourceBrowserObject::Method)
        text = text.isEmpty() ? name : text + QLatin1Char(' ') + name;
    else if (entry.namePosition >= 0 && entry.namePosition <= text.size())
        text.insert(entry.namePosition, name);
    else
        text = text.isEmpty() ? name : text + QLatin1Char(' ') + name;
    if (!entry.scope.isEmpty())
        text = entry.scope + QStringLiteral(": ") + text;
    return text.simplified();
}

QString breakpointDescription(const BreakpointListItem& row)
{
    QString text = QStringLiteral("Breakpoint at ") + row.locationText();
    if (row.state() == 3)
        text += QStringLiteral(" (disabled)");
    const QString status = row.statusText();
    if (!status.isEmpty())
        text += QStringLiteral(": ") + status;
    return text;
}

}  // namespace

// ---- The debugger

void VarnelWindow::createDebugger()
{
    debuggerObject = std::make_unique<MSP430Debugger>();
    // Under this name the command wiring connects its reports to the window.
    GuiRegistry::registerObject(debuggerObject.get(), QStringLiteral("Debugger"));
    // The mode follows its actions however they change, also when Toggle Mode switches them.
    for (VarnelAction* mode : {table->DebugSourceMode, table->DebugInterleavedMode, table->DebugAssemblyMode})
        connect(mode, &QAction::toggled, this, &VarnelWindow::debugModeChanged);
}

SymbolicDebuggerInterface* VarnelWindow::debugger() const { return debuggerObject.get(); }

void VarnelWindow::connectTargetInterface(TargetInterface* target, bool)
{
    // Nothing is connected, so a disconnect has nothing to do.
    if (target)
        Q_EMIT message(QStringLiteral("Targets connect in a debug session, which this version does not start yet."));
}

ConsoleWidget* VarnelWindow::debugMessages() const { return qobject_cast<ConsoleWidget*>(debugConsole.data()); }

// ---- The activity state

void VarnelWindow::setDebugState(int newState)
{
    const bool open = solutionOpen();
    const bool buildAllowed = open && newState != 1;
    state = newState;

    auto* buildPane = static_cast<TextIconLabel*>(statusPane(BuildPane));
    if (newState == 1) {
        setBuildErrorCounts(0, 0, 0);
    } else if (buildPane && buildPaneShowsNoCounts(buildPane)) {
        // Nothing in the build log: nothing was built yet (or the log was cleared) to be OK.
        const BuildLog* log = ideBuildLog();
        const bool built = log && !log->items().empty();
        buildPane->setIconSet(0, built ? QIcon(BuildLog::icon(BuildLog::SuccessIcon)) : QIcon());
        buildPane->setText(0, built ? QStringLiteral(" Built OK ") : QString());
    }

    updateDebugActions();

    // The 27 of the build kinds, from Build Solution to Export Selection Only.
    for (int id = int(ActionId::BuildBuildSolution); id <= int(ActionId::ExportBuildSelectionOnly); ++id)
        table->action(ActionId(id))->setEnabled(buildAllowed);
    for (VarnelAction* a : {table->ProjectDependencies, table->ProjectBuildOrder, table->ProjectConfigurations,
                            table->ViewBatchBuildConfigurations})
        a->setEnabled(buildAllowed);
    table->BuildCancelBuild->setEnabled(open && newState == 1);

    for (VarnelAction* a :
         {table->BreakpointDelete, table->BreakpointDeleteAll, table->BreakpointDisableAll, table->BreakpointEnableAll,
          table->BreakpointToggle, table->BreakpointToggleEnable, table->BreakpointGoToNext, table->BreakpointGoToPrev,
          table->BreakpointNew, table->BreakpointNewGroup, table->BreakpointDisableGroup, table->BreakpointEnableGroup,
          table->SetExpressionBreakpoint})
        a->setEnabled(open);

    auto* threads = registered<ThreadsWindow>("ThreadsWindow");
    if (newState == DebugWindowHost::Stopped) {
        updateDebugState();
        // The thread script is read again at the stop, and lists the threads there.
        if (threads)
            threads->invalidate();
    } else {
        clearExecutionMarkers();
        selectCallFrame(-1);
        if (threads)
            threads->reset();
    }

    if (auto* target = static_cast<TextIconLabel*>(statusPane(TargetPane))) {
        auto show = [target](TargetLamp lamp, const char* tip, bool setLamp) {
            if (setLamp)
                target->setIconSet(0, targetLamp(lamp));
            target->setToolTip(QString());
            target->setToolTip(QString::fromLatin1(tip));
        };
        switch (state) {
        case DebugWindowHost::Building:
            break;
        case DebugWindowHost::Running:
            show(TargetLamp::Running, "Running", true);
            targetBlink = true;
            break;
        case DebugWindowHost::Stopped:
            // While stepping automatically the lamp keeps blinking green instead of flickering red.
            show(TargetLamp::Stopped, "Stopped", !autoStep);
            break;
        default:
            show(isTargetConnected() ? TargetLamp::Connected : TargetLamp::Idle, "Idle", true);
            break;
        }
    }

    updateGUI(nullptr);
}

void VarnelWindow::updateDebugActions()
{
    const bool open = solutionOpen();
    const bool idle = state == DebugWindowHost::Idle;
    const bool stopped = state == DebugWindowHost::Stopped;
    const bool busy = state == DebugWindowHost::Running || stopped;
    const bool stepping = autoStep;
    const bool connected = isTargetConnected();
    const bool selected = hasAutoConnectTarget();
    const bool memory = targetCanAccessMemory();

    const bool canStart = open && idle && (connected || selected) && targetCanLoad() && targetCanDebug();
    const bool canExecute = open && idle && connected && targetCanLoad() && targetCanRun();
    const bool canVerify = open && idle && connected && targetCanVerify();
    const bool canAttach = open && idle && connected && targetCanAttach();

    BuildSystem* builds = BuildSystem::instance();
    const QString configuration = buildConfiguration();
    auto executable = [&](ProjectElement* element) {
        return element && builds && builds->isExecutable(element, configuration);
    };
    const bool activeExecutable = open && executable(activeProjectElement());
    ProjectWindow* projects = projectWindow();
    const bool selectedExecutable = open && projects && executable(projects->currentElement());

    SymbolicDebuggerInterface* d = debugger();
    const int frames = stopped && d ? d->frameCount() : 0;
    const int frame = stopped ? frameIndex : 0;

    const struct {
        VarnelAction* action;
        bool on;
    } rows[] = {
        {table->BuildAndDebug, canStart && activeExecutable},
        {table->DebugStartActive, canStart && activeExecutable},
        {table->DebugResetActive, canStart && activeExecutable},
        {table->BuildAndRun, canExecute && activeExecutable},
        {table->DebugExecuteActive, canExecute && activeExecutable},
        {table->DebugAttachActive, canAttach && activeExecutable},
        {table->DebugVerifyActive, canVerify && activeExecutable},
        {table->DebugStart, canStart && selectedExecutable},
        {table->DebugReset, canStart && selectedExecutable},
        {table->DebugExecute, canExecute && selectedExecutable},
        {table->DebugAttach, canAttach && selectedExecutable},
        {table->DebugVerify, canVerify && selectedExecutable},
        {table->DebugGo, stopped && connected && !stepping},
        {table->DebugStop, busy},
        {table->DebugBreak, state == DebugWindowHost::Running || (stopped && stepping)},
        {table->DebugAutoStep, busy},
        {table->DebugStepInto, stopped && frames != 0 && !stepping},
        {table->DebugStepOver, stopped && frames != 0 && !stepping},
        {table->DebugShowNextStatement, stopped && frames != 0 && !stepping},
        {table->DebugStepOut, stopped && frames > 1 && !stepping},
        {table->DebugRunToCursor, stopped && !stepping},
        {table->DebugRestart, stopped && !stepping},
        {table->DebugSetNextStatement, stopped && !stepping},
        {table->DebugFrameUp, stopped && frame != -1 && frame + 1 < frames && !stepping},
        {table->DebugFrameDown, stopped && frame != -1 && frame > 0 && !stepping},
        {table->DebugLocate, busy && !stepping},
        {table->DebugQuickWatch, busy && !stepping},
        {table->DebugLocateMemory, connected && memory},
        {table->DebugLocateDisassembly, connected && memory},
        {table->ShowExecutionTraceWindow, connected && d && d->traceModes() != 0},
        {table->ShowExecutionCountsWindow, connected && d && d->supportsExecutionCounts()},
        {table->DebugSetToZero, busy},
        {table->DebugSetToOne, busy},
        {table->DebugIncrement, busy},
        {table->DebugDecrement, busy},
        {table->DebugInvert, busy},
        {table->DebugNegate, busy},
    };
    for (const auto& row : rows)
        row.action->setEnabled(row.on);

    // F5 goes on while stopped, and starts while a start is possible.
    VarnelAction* go = table->DebugGo;
    VarnelAction* start = table->DebugStartActive;
    VarnelAction* withKey = go->isEnabled() || !start->isEnabled() ? go : start;
    VarnelAction* without = withKey == go ? start : go;
    const QKeySequence f5(Qt::Key_F5);
    if (!without->shortcut().isEmpty())
        without->setAccel(QKeySequence());
    if (withKey->shortcut() != f5)
        withKey->setAccel(f5);
}

void VarnelWindow::updateDebugState()
{
    if (BreakpointWindow* breakpoints = BreakpointWindow::instance())
        breakpoints->showStopBreakpoint();
    clearCallFrames();
    if (CallWindow* calls = CallWindow::instance())
        calls->updateFrames();
    if (auto* autos = registered<AutosWindow>("AutosWindow"))
        autos->setFirstUpdate();
    selectCallFrame(0);
}

void VarnelWindow::checkDebugDisplays()
{
    clearExecutionMarkers();
    setDebugState(state);
}

void VarnelWindow::clearExecutionMarkers()
{
    for (VarnelCodeEdit* editor : codeEditors()) {
        editor->setHighlightedLine(-1);
        editor->update();
    }
}

void VarnelWindow::clearCallStackDisplay()
{
    clearCallFrames();
    if (CallWindow* calls = CallWindow::instance())
        calls->list()->clear();
}

// ---- Starting, executing and verifying projects

void VarnelWindow::projectCommand(bool selected, int operation)
{
    ProjectElement* project = selected ? (projectWindow() ? projectWindow()->currentElement() : nullptr)
                                       : activeProjectElement();
    if (!project)
        return;
    try {
        switch (operation) {
        case StartProject: startDebugging(project, true, true); break;
        case ResetProject: startDebugging(project, true, false); break;
        case AttachProject: startDebugging(project, false, false); break;
        case ExecuteProject: executeProject(project); break;
        case VerifyProject: verifyProject(project); break;
        }
    } catch (const HException& e) {
        displayError(QString::fromStdString(e.message));
    }
}

// The Debug menu's five for the active project, and the explorer's five for its current element.
void VarnelWindow::debugStartActiveClicked() { projectCommand(false, StartProject); }
void VarnelWindow::debugResetActiveClicked() { projectCommand(false, ResetProject); }
void VarnelWindow::debugAttachActiveClicked() { projectCommand(false, AttachProject); }
void VarnelWindow::debugExecuteActiveClicked() { projectCommand(false, ExecuteProject); }
void VarnelWindow::debugVerifyActiveClicked() { projectCommand(false, VerifyProject); }
void VarnelWindow::debugStartSelectedClicked() { projectCommand(true, StartProject); }
void VarnelWindow::debugResetSelectedClicked() { projectCommand(true, ResetProject); }
void VarnelWindow::debugAttachSelectedClicked() { projectCommand(true, AttachProject); }
void VarnelWindow::debugExecuteSelectedClicked() { projectCommand(true, ExecuteProject); }
void VarnelWindow::debugVerifySelectedClicked() { projectCommand(true, VerifyProject); }

void VarnelWindow::debuggingStarted()
{
    Q_EMIT startingDebugger();
    setDebugState(DebugWindowHost::Running);
    for (VarnelCodeEdit* editor : codeEditors())
        editor->clearDebugMarkers();
    BreakpointWindow* breakpoints = BreakpointWindow::instance();
    const int set = breakpoints ? breakpoints->applyBreakpoints() : 0;
    const QString when = option(OptionId::debuggerSetInitialBreakpoint)->valueText();
    const QString initial = option(OptionId::debuggerInitialBreakpoint)->valueText();
    if ((when == QLatin1String("Always") || (when == QLatin1String("Only With No Breakpoints Set") && set == 0)) &&
        !initial.isEmpty() && debugger()) {
        try {
            // A one-off stop: once there, the user's own breakpoints take over.
            debugger()->setExpressionBreakpoint(nullptr, initial, 0, false, true, 0, TargetBreakpoint::Stop, 0, false, true);
        } catch (const DebuggerBreakpointFailure&) {
            // No such place in this program: it starts without the stop.
        } catch (const ParserException&) {
        }
    }
    clearExecutionMarkers();
    setDebugState(state);
}

// The base window has no target: a stop ends what a session there is and goes back to editing.
void VarnelWindow::debugStopClicked()
{
    if (state != DebugWindowHost::Running && state != DebugWindowHost::Stopped)
        return;
    Q_EMIT stoppingDebugger();
    if (SymbolicDebuggerInterface* d = debugger()) {
        d->stop();
        d->endSession();
    }
    if (BreakpointWindow* breakpoints = BreakpointWindow::instance())
        breakpoints->debuggingStopped();
    setDebugState(DebugWindowHost::Idle);
    endDebugSession();
}

// ---- Run control

void VarnelWindow::debugGoClicked()
{
    setDebugState(DebugWindowHost::Running);
    if (SymbolicDebuggerInterface* d = debugger())
        d->go();
}

void VarnelWindow::debugBreakClicked()
{
    if (state == DebugWindowHost::Running)
        if (SymbolicDebuggerInterface* d = debugger())
            d->stop();
    autoStep = false;
    table->DebugAutoStep->setChecked(false);
}

void VarnelWindow::stepOnce(int kind)
{
    SymbolicDebuggerInterface* d = debugger();
    if (!d)
        return;
    setDebugState(DebugWindowHost::Running);
    const auto mode = asMode(debugModeValue);
    static const char* const refusals[] = {"can't step into", "can't step over", "can't step out"};
    try {
        const bool started = kind == 0 ? d->stepInto(mode) : kind == 1 ? d->stepOver(mode) : d->stepOut(mode);
        // A refused step leaves nothing running: the program is still where it stopped.
        if (!started) {
            QMessageBox::warning(this, QStringLiteral("Warning"), QString::fromLatin1(refusals[kind]));
            setDebugState(DebugWindowHost::Stopped);
        }
    } catch (const DebuggerBreakpointFailure& failure) {
        QMessageBox::warning(this, QStringLiteral("Warning"), failure.message);
        setDebugState(DebugWindowHost::Stopped);
    }
}

void VarnelWindow::debugStepIntoClicked() { stepOnce(0); }
void VarnelWindow::debugStepOverClicked() { stepOnce(1); }
void VarnelWindow::debugStepOutClicked() { stepOnce(2); }

void VarnelWindow::debugAutoStepToggled(bool on)
{
    // Switched off, or on again while the loop below still runs: that loop goes on deciding.
    if (!on || autoStep)
        return;
    SymbolicDebuggerInterface* d = debugger();
    if (!d)
        return;
    autoStep = true;
    const QPointer<VarnelWindow> self(this);
    try {
        while (autoStep) {
            if (!table->DebugAutoStep->isChecked() ||
                (state != DebugWindowHost::Running && state != DebugWindowHost::Stopped))
                break;
            setDebugState(DebugWindowHost::Running);
            bool started = false;
            try {
                started = d->stepInto(asMode(debugModeValue));
            } catch (const DebuggerBreakpointFailure& failure) {
                status->error(failure.message);
                setDebugState(DebugWindowHost::Stopped);
                break;
            }
            if (!started) {
                status->error(QStringLiteral("Can't step into"));
                setDebugState(DebugWindowHost::Stopped);
                break;
            }
            // The stop arrives as breakpointHit, inside this loop.
            while (self && !closing && state == DebugWindowHost::Running)
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
            if (!self || closing)
                return;
        }
    } catch (const HException& e) {
        autoStep = false;
        displayError(QString::fromStdString(e.message));
    }
    autoStep = false;
    table->DebugAutoStep->setChecked(false);
    setDebugState(state);
    updateDebugActions();
    updateGUI(nullptr);
}

VarnelCodeEdit* VarnelWindow::activeDebugEditor() { return dynamic_cast<VarnelCodeEdit*>(activeWindow(true)); }

void VarnelWindow::debugRunToClicked()
{
    VarnelCodeEdit* editor = activeDebugEditor();
    SymbolicDebuggerInterface* d = debugger();
    if (!editor || !d)
        return;
    try {
        d->setSourceBreakpoint(asMode(editor->workspaceId()), QString(), editor->path().nativePath(),
                               editor->caretPosition().line + 1, true, false, TargetBreakpoint::Stop, 0);
        setDebugState(DebugWindowHost::Running);
        d->go();
    } catch (const DebuggerBreakpointFailure& failure) {
        QMessageBox::warning(this, QStringLiteral("Warning"), failure.message);
        setDebugState(DebugWindowHost::Stopped);
    }
}

void VarnelWindow::debugSetNextStatementClicked()
{
    VarnelCodeEdit* editor = activeDebugEditor();
    SymbolicDebuggerInterface* d = debugger();
    if (!editor || !d)
        return;
    // The debugger moves the program counter of the frame it is handed; none outside a session.
    const QString frameName;
    const bool debugging = state == DebugWindowHost::Running || state == DebugWindowHost::Stopped;
    const QString* frame = debugging && callFrame ? &frameName : nullptr;
    if (d->setNextStatement(asMode(editor->workspaceId()), frame, editor->path().nativePath(),
                            editor->caretPosition().line + 1))
        selectCallFrame(0);
}

void VarnelWindow::debugShowNextClicked()
{
    if (SymbolicDebuggerInterface* d = debugger())
        d->refreshContext();
    updateDebugState();
    if (auto* threads = registered<ThreadsWindow>("ThreadsWindow"))
        if (threads->list()->currentItem() || !threads->list()->selectedItems().isEmpty()) {
            threads->list()->clearSelection();
            threads->list()->setCurrentItem(nullptr);
        }
}

void VarnelWindow::debugToggleModeClicked()
{
    if (table->DebugSourceMode->isChecked())
        table->DebugInterleavedMode->setChecked(true);
    else
        table->DebugSourceMode->setChecked(true);
}

void VarnelWindow::debugModeChanged()
{
    int mode = debugModeValue;
    if (table->DebugSourceMode->isChecked())
        mode = 0;
    else if (table->DebugInterleavedMode->isChecked())
        mode = 1;
    else if (table->DebugAssemblyMode->isChecked())
        mode = 2;
    if (mode == debugModeValue)
        return;
    debugModeValue = mode;
    if (state == DebugWindowHost::Running || state == DebugWindowHost::Stopped) {
        clearExecutionMarkers();
        setDebugState(state);
    }
}

void VarnelWindow::locateToAddress()
{
    DebugLocateDialog dialog(debugger(), this);
    if (dialog.exec() == QDialog::Accepted)
        updateDebugState();
}

void VarnelWindow::resetCard()
{
    if (state == DebugWindowHost::Stopped)
        setDebugState(DebugWindowHost::Running);
}

// ---- What the debugger reports

void VarnelWindow::breakpointHit()
{
    if (state != DebugWindowHost::Running && state != DebugWindowHost::Stopped && workspaceMode != 2)
        switchWorkspace(2);
    setDebugState(DebugWindowHost::Stopped);
}

void VarnelWindow::packageLoaded(const char*)
{
    if (state != DebugWindowHost::Running && state != DebugWindowHost::Stopped) {
        setDebugState(DebugWindowHost::Running);
        if (workspaceMode != 2)
            switchWorkspace(2);
    }
    if (BreakpointWindow* breakpoints = BreakpointWindow::instance())
        breakpoints->applyBreakpoints();
    clearExecutionMarkers();
    setDebugState(state);
}

void VarnelWindow::exceptionThrown(const char*, const char*, bool&) {}

void VarnelWindow::packageDeleted(const char*) {}

void VarnelWindow::debugMessage(const char* text)
{
    if (!debugConsole) {
        auto* console = new ConsoleWidget(this);
        console->setObjectName(QStringLiteral("debug-messages"));
        debugConsole = console;
        if (auto* output = registered<OutputWindow>("OutputWindow"))
            output->addPane(kDebugMessagesPane, console);
    }
    debugMessages()->appendLine(QString::fromUtf8(text));
}

void VarnelWindow::newBreakpoint()
{
    if (BreakpointWindow* breakpoints = BreakpointWindow::instance())
        breakpoints->newBreakpoint();
}

void VarnelWindow::showAPDULog()
{
    if (auto* output = registered<OutputWindow>("OutputWindow")) {
        showWindow(output, true);
        output->showPane(QStringLiteral("APDU Log"));
    }
}

// ---- Tips over the editors

void VarnelWindow::dataTipRequested(CodeEdit* edit, int line, const QString& word)
{
    if (!edit || word.isEmpty())
        return;
    if (state == DebugWindowHost::Idle || state == DebugWindowHost::Building) {
        auto* navigator = registered<SourceBrowserWindow>("SourceNavigator");
        if (!navigator)
            return;
        const SourceBrowserContainer* root = navigator->container();
        QList<const SourceBrowserVariable*> found;
        for (const SourceBrowserVariable* v : root->variables())
            if (v->entryName == word)
                found << v;
        for (const SourceBrowserMethod* m : root->methodsWithName(word))
            found << m;
        if (found.size() == 1)
            edit->addTipText(declarationText(*found.front()));
        return;
    }
    if (!callFrame)
        return;
    DebugContext context;
    context.frame = callFrame;
    if (auto* code = qobject_cast<VarnelCodeEdit*>(edit))
        context.file = code->path().nativePath();
    context.line = line + 1;
    const QString tip = dataTipText(debugger(), context, word);
    if (!tip.isEmpty())
        edit->addTipText(tip);
}

void VarnelWindow::marginTipRequested(CodeEdit* edit, int line)
{
    auto* code = qobject_cast<VarnelCodeEdit*>(edit);
    BreakpointWindow* breakpoints = BreakpointWindow::instance();
    if (!code || !breakpoints)
        return;
    if (BreakpointListItem* row = breakpoints->findBreakpoint(code->path(), line + 1, code->workspaceId()))
        edit->addTipText(breakpointDescription(*row));
}

// ---- Scripts

void VarnelWindow::installScriptClasses(ESContext* context)
{
    installScriptObjects(context);
    installIdeScriptObjects(context);
}
