#include "ide/app/debugcommands.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>

#include "buildsystem/buildsystem.h"
#include "core/base/hexception.h"
#include "core/widgets/messageboxes.h"
#include "debugger/parserexception.h"
#include "debugger/symbolicdebugger.h"
#include "ide/actions/actions.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/appoption.h"
#include "ide/app/debugsession.h"
#include "ide/app/varnelwindow.h"
#include "ide/debugui/breakpointwindow.h"
#include "ide/debugui/callwindow.h"
#include "ide/debugui/debugwindowhost.h"
#include "ide/debugui/disassemblyview.h"
#include "ide/debugui/textvariableview.h"
#include "ide/debugui/threadswindow.h"
#include "ide/editors/navigator/sourcebrowserwindow.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/frame/outputwindow.h"
#include "ide/frame/panes/consolewidget.h"
#include "ide/projectui/projectwindow.h"
#include "ide/targetsui/debuglocatedialogs.h"
#include "project/projectsystem.h"
#include "targets/hmonitor.h"

namespace {

using Mode = SymbolicDebuggerInterface::debugMode;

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

DebugCommands::DebugCommands(VarnelWindow& window, DebugSession& session) : window(window), session(session) {}

DebugCommands::~DebugCommands() = default;

void DebugCommands::adoptDebugger(std::unique_ptr<SymbolicDebuggerInterface> made)
{
    theDebugger = std::move(made);
    // Under this name the command wiring connects its reports to the window.
    if (theDebugger)
        GuiRegistry::registerObject(theDebugger.get(), QStringLiteral("Debugger"));
    // The mode follows its actions however they change, also when Toggle Mode switches them.
    Actions* table = window.commands();
    for (VarnelAction* mode : {table->DebugSourceMode, table->DebugInterleavedMode, table->DebugAssemblyMode})
        QObject::connect(mode, &QAction::toggled, &window, &VarnelWindow::debugModeChanged);
}

ConsoleWidget* DebugCommands::debugMessages() const { return qobject_cast<ConsoleWidget*>(debugConsole.data()); }

// ---- The state

void DebugCommands::applyState()
{
    updateDebugActions();
    Actions* table = window.commands();
    for (VarnelAction* a :
         {table->BreakpointDelete, table->BreakpointDeleteAll, table->BreakpointDisableAll, table->BreakpointEnableAll,
          table->BreakpointToggle, table->BreakpointToggleEnable, table->BreakpointGoToNext, table->BreakpointGoToPrev,
          table->BreakpointNew, table->BreakpointNewGroup, table->BreakpointDisableGroup, table->BreakpointEnableGroup,
          table->SetExpressionBreakpoint})
        a->setEnabled(solutionOpen());
    if (session.state() == ActivityState::Stopped) {
        locateStop();
    } else {
        clearExecutionMarkers();
        selectCallFrame(-1);
    }
}

void DebugCommands::updateDebugActions()
{
    const ActivityState state = session.state();
    const bool open = solutionOpen();
    const bool idle = state == ActivityState::Idle && !session.isBusy();
    const bool stopped = state == ActivityState::Stopped;
    const bool busy = session.isDebugging();
    const bool stepping = session.isAutoStepping();
    const bool connected = window.isTargetConnected();
    const bool selected = window.hasAutoConnectTarget();
    const bool memory = window.targetCanAccessMemory();

    const bool canStart =
        open && idle && (connected || selected) && window.targetCanLoad() && window.targetCanDebug();
    const bool canExecute = open && idle && connected && window.targetCanLoad() && window.targetCanRun();
    const bool canVerify = open && idle && connected && window.targetCanVerify();
    const bool canAttach = open && idle && connected && window.targetCanAttach();

    BuildSystem* builds = BuildSystem::instance();
    const QString configuration = window.buildConfiguration();
    auto executable = [&](ProjectElement* element) {
        return element && builds && builds->isExecutable(element, configuration);
    };
    const bool activeExecutable = open && executable(window.activeProjectElement());
    ProjectWindow* projects = window.projectWindow();
    const bool selectedExecutable = open && projects && executable(projects->currentElement());

    SymbolicDebuggerInterface* d = debugger();
    const int frames = stopped && d ? d->frameCount() : 0;
    const int frame = stopped ? session.selectedFrameIndex() : 0;

    Actions* table = window.commands();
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
        {table->DebugBreak, state == ActivityState::Running || (stopped && stepping)},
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

void DebugCommands::locateStop()
{
    session.locateStop();
    window.clearCallFrames();
    selectCallFrame(0);
}

void DebugCommands::clearExecutionMarkers()
{
    for (VarnelCodeEdit* editor : window.codeEditors()) {
        editor->setHighlightedLine(-1);
        editor->update();
    }
}

void DebugCommands::clearCallStackDisplay()
{
    window.clearCallFrames();
    if (CallWindow* calls = CallWindow::instance())
        calls->list()->clear();
}

// ---- Starting, executing and verifying projects

void DebugCommands::projectCommand(bool selected, ProjectOperation operation)
{
    ProjectWindow* explorer = window.projectWindow();
    ProjectElement* project = selected ? (explorer ? explorer->currentElement() : nullptr) : window.activeProjectElement();
    if (!project)
        return;
    try {
        switch (operation) {
        case StartProject: window.startDebugging(project, true, true); break;
        case ResetProject: window.startDebugging(project, true, false); break;
        case AttachProject: window.startDebugging(project, false, false); break;
        case ExecuteProject: window.executeProject(project); break;
        case VerifyProject: window.verifyProject(project); break;
        }
    } catch (const HException& e) {
        window.displayError(QString::fromStdString(e.message));
    }
}

void DebugCommands::debuggingStarted()
{
    Q_EMIT window.startingDebugger();
    window.setDebugState(ActivityState::Running);
    for (VarnelCodeEdit* editor : window.codeEditors())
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
    window.refreshDebugState();
}

// The base window has no target: a stop ends what a session there is and goes back to editing.
void DebugCommands::stopSession()
{
    if (!session.isDebugging())
        return;
    Q_EMIT window.stoppingDebugger();
    if (SymbolicDebuggerInterface* d = debugger()) {
        d->stop();
        d->endSession();
    }
    if (BreakpointWindow* breakpoints = BreakpointWindow::instance())
        breakpoints->debuggingStopped();
    window.setDebugState(ActivityState::Idle);
    window.endDebugSession();
}

// ---- Run control

void DebugCommands::go()
{
    window.setDebugState(ActivityState::Running);
    if (SymbolicDebuggerInterface* d = debugger())
        d->go();
}

void DebugCommands::breakRun()
{
    if (session.state() == ActivityState::Running)
        if (SymbolicDebuggerInterface* d = debugger())
            d->stop();
    session.setAutoStepping(false);
    window.commands()->DebugAutoStep->setChecked(false);
}

void DebugCommands::stepOnce(int kind)
{
    SymbolicDebuggerInterface* d = debugger();
    if (!d)
        return;
    window.setDebugState(ActivityState::Running);
    const auto mode = Mode(session.debugMode());
    static const char* const refusals[] = {"can't step into", "can't step over", "can't step out"};
    try {
        const bool started = kind == 0 ? d->stepInto(mode) : kind == 1 ? d->stepOver(mode) : d->stepOut(mode);
        // A refused step leaves nothing running: the program is still where it stopped.
        if (!started) {
            showMessageBox(&window, QMessageBox::Warning, QStringLiteral("Warning"), QString::fromLatin1(refusals[kind]));
            window.setDebugState(ActivityState::Stopped);
        }
    } catch (const DebuggerBreakpointFailure& failure) {
        showMessageBox(&window, QMessageBox::Warning, QStringLiteral("Warning"), failure.message);
        window.setDebugState(ActivityState::Stopped);
    }
}

void DebugCommands::autoStep(bool on)
{
    // Switched off, or on again while the loop below still runs: that loop goes on deciding.
    if (!on || session.isAutoStepping())
        return;
    SymbolicDebuggerInterface* d = debugger();
    if (!d)
        return;
    Actions* table = window.commands();
    session.setAutoStepping(true);
    const QPointer<VarnelWindow> self(&window);
    try {
        while (session.isAutoStepping()) {
            if (!table->DebugAutoStep->isChecked() || !session.isDebugging())
                break;
            window.setDebugState(ActivityState::Running);
            bool started = false;
            try {
                started = d->stepInto(Mode(session.debugMode()));
            } catch (const DebuggerBreakpointFailure& failure) {
                window.statusMessage(VarnelWindow::ErrorMessage, failure.message);
                window.setDebugState(ActivityState::Stopped);
                break;
            }
            if (!started) {
                window.statusMessage(VarnelWindow::ErrorMessage, QStringLiteral("Can't step into"));
                window.setDebugState(ActivityState::Stopped);
                break;
            }
            // The stop arrives as breakpointHit, inside this loop.
            while (self && !window.isClosing() && session.state() == ActivityState::Running)
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
            if (!self || window.isClosing())
                return;
        }
    } catch (const HException& e) {
        session.setAutoStepping(false);
        window.displayError(QString::fromStdString(e.message));
    }
    session.setAutoStepping(false);
    table->DebugAutoStep->setChecked(false);
    window.refreshDebugState();
    updateDebugActions();
    window.updateGUI(nullptr);
}

VarnelCodeEdit* DebugCommands::activeDebugEditor() const { return dynamic_cast<VarnelCodeEdit*>(window.activeWindow(true)); }

void DebugCommands::runToCursor()
{
    VarnelCodeEdit* editor = activeDebugEditor();
    SymbolicDebuggerInterface* d = debugger();
    if (!editor || !d)
        return;
    try {
        d->setSourceBreakpoint(Mode(editor->workspaceId()), QString(), editor->path().nativePath(),
                               editor->caretPosition().line + 1, true, false, TargetBreakpoint::Stop, 0);
        window.setDebugState(ActivityState::Running);
        d->go();
    } catch (const DebuggerBreakpointFailure& failure) {
        showMessageBox(&window, QMessageBox::Warning, QStringLiteral("Warning"), failure.message);
        window.setDebugState(ActivityState::Stopped);
    }
}

void DebugCommands::setNextStatement()
{
    VarnelCodeEdit* editor = activeDebugEditor();
    SymbolicDebuggerInterface* d = debugger();
    if (!editor || !d)
        return;
    // The debugger moves the program counter of the frame it is handed; none outside a session.
    const QString frameName;
    const QString* frame = session.currentFrame() ? &frameName : nullptr;
    if (d->setNextStatement(Mode(editor->workspaceId()), frame, editor->path().nativePath(),
                            editor->caretPosition().line + 1))
        selectCallFrame(0);
}

void DebugCommands::showNextStatement()
{
    if (SymbolicDebuggerInterface* d = debugger())
        d->refreshContext();
    locateStop();
    if (auto* threads = registered<ThreadsWindow>("ThreadsWindow"))
        if (threads->list()->currentItem() || !threads->list()->selectedItems().isEmpty()) {
            threads->list()->clearSelection();
            threads->list()->setCurrentItem(nullptr);
        }
}

void DebugCommands::toggleMode()
{
    Actions* table = window.commands();
    if (table->DebugSourceMode->isChecked())
        table->DebugInterleavedMode->setChecked(true);
    else
        table->DebugSourceMode->setChecked(true);
}

void DebugCommands::modeActionsChanged()
{
    Actions* table = window.commands();
    int mode = session.debugMode();
    if (table->DebugSourceMode->isChecked())
        mode = 0;
    else if (table->DebugInterleavedMode->isChecked())
        mode = 1;
    else if (table->DebugAssemblyMode->isChecked())
        mode = 2;
    if (mode == session.debugMode())
        return;
    session.setDebugMode(mode);
    if (session.isDebugging()) {
        clearExecutionMarkers();
        window.refreshDebugState();
    }
}

void DebugCommands::locateToAddress()
{
    DebugLocateDialog dialog(debugger(), &window);
    if (dialog.exec() == QDialog::Accepted)
        locateStop();
}

void DebugCommands::resetCard()
{
    if (session.state() == ActivityState::Stopped)
        window.setDebugState(ActivityState::Running);
}

// ---- What the debugger reports

void DebugCommands::breakpointHit()
{
    if (!session.isDebugging() && window.workspace() != 2)
        window.switchWorkspace(2);
    window.setDebugState(ActivityState::Stopped);
}

void DebugCommands::packageLoaded()
{
    if (!session.isDebugging()) {
        window.setDebugState(ActivityState::Running);
        if (window.workspace() != 2)
            window.switchWorkspace(2);
    }
    if (BreakpointWindow* breakpoints = BreakpointWindow::instance())
        breakpoints->applyBreakpoints();
    clearExecutionMarkers();
    window.refreshDebugState();
}

void DebugCommands::debugMessage(const char* text)
{
    if (!debugConsole) {
        auto* console = new ConsoleWidget(&window);
        console->setObjectName(QStringLiteral("debug-messages"));
        debugConsole = console;
        if (auto* output = registered<OutputWindow>("OutputWindow"))
            output->addPane(kDebugMessagesPane, console);
    }
    debugMessages()->appendLine(QString::fromUtf8(text));
}

void DebugCommands::newBreakpoint()
{
    if (BreakpointWindow* breakpoints = BreakpointWindow::instance())
        breakpoints->newBreakpoint();
}

void DebugCommands::showAPDULog()
{
    if (auto* output = registered<OutputWindow>("OutputWindow")) {
        window.showWindow(output, true);
        output->showPane(QStringLiteral("APDU Log"));
    }
}

// ---- Tips over the editors

void DebugCommands::dataTipRequested(CodeEdit* edit, int line, const QString& word)
{
    if (!edit || word.isEmpty())
        return;
    if (!session.isDebugging()) {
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
    DebugFrame* frame = session.currentFrame();
    if (!frame)
        return;
    DebugContext context;
    context.frame = frame;
    if (auto* code = qobject_cast<VarnelCodeEdit*>(edit))
        context.file = code->path().nativePath();
    context.line = line + 1;
    const QString tip = dataTipText(debugger(), context, word);
    if (!tip.isEmpty())
        edit->addTipText(tip);
}

void DebugCommands::marginTipRequested(CodeEdit* edit, int line)
{
    auto* code = qobject_cast<VarnelCodeEdit*>(edit);
    BreakpointWindow* breakpoints = BreakpointWindow::instance();
    if (!code || !breakpoints)
        return;
    if (BreakpointListItem* row = breakpoints->findBreakpoint(code->path(), line + 1, code->workspaceId()))
        edit->addTipText(breakpointDescription(*row));
}

// ---- Call frames: as the debugger windows see them, through their host's debugger

void DebugCommands::selectCallFrame(int index)
{
    SymbolicDebuggerInterface* d = hostDebugger();
    const int count = d ? d->frameCount() : 0;
    DebugFrame* frame = index != -1 && count > 0 ? d->frameAt(index) : nullptr;
    // The call stack window follows the selection itself.
    session.selectFrame(index, frame);
    Actions* table = window.commands();
    if (index != -1 && count > 0) {
        // The combo shows the call stack window's rows: the outermost frame first.
        QStringList rows;
        if (CallWindow* calls = CallWindow::instance())
            for (int row = 0; row < calls->list()->topLevelItemCount(); ++row)
                rows << calls->list()->topLevelItem(row)->text(0);
        window.showCallFrames(rows, count - index - 1);
        table->DebugFrameUp->setEnabled(index + 1 < count);
        table->DebugFrameDown->setEnabled(index > 0);
        if (frame)
            locateEditor(frame);
    } else {
        window.clearCallFrames();
        table->DebugFrameUp->setEnabled(false);
        table->DebugFrameDown->setEnabled(false);
    }
    if (frame)
        Q_EMIT window.invalidateDisplayWindows();
}

void DebugCommands::callFrameSelected(int item, int items) { selectCallFrame(items - item - 1); }

void DebugCommands::frameUp()
{
    SymbolicDebuggerInterface* d = hostDebugger();
    const int index = session.selectedFrameIndex();
    if (d && index + 1 < d->frameCount())
        selectCallFrame(index + 1);
}

void DebugCommands::frameDown()
{
    if (const int index = session.selectedFrameIndex(); index > 0)
        selectCallFrame(index - 1);
}

// ---- The views of a frame

QWidget* DebugCommands::sourceView(const QString& debugPath)
{
    const FilePath path(debugPath);
    if (VarnelCodeEdit* open = window.findCodeEditor(path, Mode::Source))
        return open;
    const FilePath located = window.locateSourceFile(path);
    if (located.isEmpty())
        return nullptr;
    if (VarnelCodeEdit* open = window.findCodeEditor(located, Mode::Source))
        return open;
    // The editor keeps the file's own path: the debugger knows which of its names stands for it,
    // so breakpoints and markers are the same whichever way the file was opened.
    return dynamic_cast<VarnelCodeEdit*>(window.openTextFile(located, true, Edit::Editable));
}

QWidget* DebugCommands::interleavedView(const QString& file)
{
    if (VarnelCodeEdit* open = window.findCodeEditor(FilePath(file), Mode::Interleaved))
        return open;
    SymbolicDebuggerInterface* d = hostDebugger();
    QStringList lines;
    if (!d || !d->sourceText(Mode::Interleaved, file, &lines))
        return nullptr;
    auto* view = new IntermixedCodeEdit(&window);
    view->setFileName(FilePath(file), true);
    view->setLines(lines);
    view->setWindowIcon(window.commands()->DebugInterleavedMode->icon());
    view->setWindowTitle(QFileInfo(file).fileName() + QStringLiteral(" [interleaved]"));
    window.addCodeView(view);
    return view;
}

QWidget* DebugCommands::disassemblyView(const QString& range, unsigned address, const std::optional<unsigned>& execution)
{
    DisassemblyCodeEdit* view = nullptr;
    for (VarnelCodeEdit* e : window.codeEditors())
        if (auto* d = qobject_cast<DisassemblyCodeEdit*>(e); d && d->fileName().nativePath() == QLatin1String("disassembly"))
            view = d;
    if (!view) {
        view = new DisassemblyCodeEdit(&window);
        view->setWindowIcon(window.commands()->DebugAssemblyMode->icon());
        view->setWindowTitle(QStringLiteral("disassembly"));
        window.addCodeView(view);
    }
    view->locate(FilePath(range), address, execution.has_value(), execution.value_or(0));
    return view;
}

void DebugCommands::locateEditor(DebugFrame* frame)
{
    executionEditor = nullptr;
    clearExecutionMarkers();
    SymbolicDebuggerInterface* d = hostDebugger();
    if (!d || !frame)
        return;
    auto mode = Mode(session.debugMode());
    QWidget* view = nullptr;
    QString file, function;
    int line = 0;
    for (;;) {
        unsigned pc = 0;
        if (d->locateFrame(&mode, frame, 0, &file, &function, &line, &pc)) {
            if (mode == Mode::Source) {
                view = sourceView(file);
                executionEditor = view;
            } else if (mode == Mode::Interleaved) {
                view = interleavedView(file);
            } else {
                view = disassemblyView(file, pc, pc);
            }
        }
        if (view)
            break;
        if (mode == Mode::Disassembly) {
            showMessageBox(&window, QMessageBox::Warning, QStringLiteral("Debug"), QStringLiteral("Can't locate to instruction"));
            return;
        }
        // Without a source or an interleaved text the disassembly shows the frame.
        mode = Mode::Disassembly;
    }
    window.focusWindow(view);
    if (mode == Mode::Disassembly)
        return;
    auto* code = static_cast<VarnelCodeEdit*>(view);
    view->raise();
    code->setHighlightedLine(line - 1);
    code->setCursorPosition(QCodeBufferPosition{qMax(0, line - 1), 0});
    code->ensureCaretVisible();
}

// ---- Addresses

void DebugCommands::locateDisassembly(unsigned address)
{
    if (session.isDebugging()) {
        SymbolicDebuggerInterface* d = hostDebugger();
        auto mode = Mode::Disassembly;
        QString file, function;
        int line = 0;
        // Only the caret moves: the marked line stays the selected frame's.
        std::optional<unsigned> execution;
        if (DebugFrame* frame = session.currentFrame(); frame && frame->registers)
            execution = frame->registers->pc();
        if (d && d->isCodeAddress(address) && d->locateAddress(&mode, address, 0, &file, &function, &line))
            window.focusWindow(disassemblyView(file, address, execution));
        return;
    }
    ProjectElement* project = window.activeProjectElement();
    BuildSystem* system = BuildSystem::instance();
    if (!project || !system)
        return;
    const QString type = ProjectSystem::projectType(project);
    if (type != QLatin1String("Executable") && type != QLatin1String("Externally Built Executable"))
        return;
    const FilePath output(system->outputFile(project, window.buildConfiguration(), true));
    Edit* open = window.findEditor(output);
    if (!open) {
        if (FileType* fileType = window.fileTypeFor(output.nativePath()))
            fileType->view(output.nativePath(), false);
        open = window.findEditor(output);
    }
    if (auto* view = dynamic_cast<DisassemblyCodeEdit2*>(open)) {
        view->locateAddress(address);
        window.focusWindow(view);
    }
}
