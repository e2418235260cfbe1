#pragma once
// The main window's debug commands and what it does when the debugger reports, over the window's
// debug session (ide/app/debugsession.h): which debug and breakpoint commands the state allows, the
// run, step and auto-step commands, the start of a session with its initial breakpoint, the
// selected call frame with its view (source, interleaved or disassembly), an address in the
// disassembly, the editors' data and margin tips and the "Debug Messages" pane. It owns the
// product's debugger.
//
// State changes go through the main window's setDebugState, which the product layer extends; the
// debugger windows follow the session's signals and are not reached from here. Failures of the
// debugger are shown to the user (a box, or the status bar while auto-stepping) and leave the
// program stopped.
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class CodeEdit;
class ConsoleWidget;
class DebugSession;
class SymbolicDebuggerInterface;
class VarnelCodeEdit;
class VarnelWindow;
class QWidget;
struct DebugFrame;

class DebugCommands {
public:
    DebugCommands(VarnelWindow& window, DebugSession& session);
    ~DebugCommands();
    DebugCommands(const DebugCommands&) = delete;
    DebugCommands& operator=(const DebugCommands&) = delete;

    // The product's debugger, once: registered as "Debugger" for the command wiring; the mode
    // follows the three mode commands from then on.
    void adoptDebugger(std::unique_ptr<SymbolicDebuggerInterface> made);
    SymbolicDebuggerInterface* debugger() const { return theDebugger.get(); }
    ConsoleWidget* debugMessages() const;

    // The debug side of a state change: the debug and breakpoint commands, then at a stop the
    // windows read the stop and frame 0 is selected, else the markers and the frame go.
    void applyState();
    void updateDebugActions();
    // The program's stop was read again: the windows that show it follow, frame 0 is selected.
    void locateStop();
    void clearExecutionMarkers();
    void clearCallStackDisplay();

    // ---- Starting, running and stopping
    enum ProjectOperation { StartProject, ResetProject, AttachProject, ExecuteProject, VerifyProject };
    // On the active project, or the explorer's current element; its failure shown.
    void projectCommand(bool selected, ProjectOperation operation);
    void debuggingStarted();
    void stopSession();
    void go();
    void breakRun();
    // 0 into, 1 over, 2 out.
    void stepOnce(int kind);
    void autoStep(bool on);
    void runToCursor();
    void setNextStatement();
    void showNextStatement();
    void toggleMode();
    void modeActionsChanged();
    void locateToAddress();
    void resetCard();

    // ---- What the debugger reports
    void breakpointHit();
    void packageLoaded();
    void debugMessage(const char* text);
    void newBreakpoint();
    void showAPDULog();
    void dataTipRequested(CodeEdit* edit, int line, const QString& word);
    void marginTipRequested(CodeEdit* edit, int line);

    // ---- The selected frame and its view
    void selectCallFrame(int index);
    // Item i of the call-frame combo, which lists the outermost frame first.
    void callFrameSelected(int item, int items);
    void frameUp();
    void frameDown();
    void locateEditor(DebugFrame* frame);
    void locateDisassembly(unsigned address);

private:
    VarnelCodeEdit* activeDebugEditor() const;
    QWidget* sourceView(const QString& debugPath);
    QWidget* interleavedView(const QString& file);
    // Moved to the address, the line of the execution address marked when there is one.
    QWidget* disassemblyView(const QString& range, unsigned address, const std::optional<unsigned>& execution);

    VarnelWindow& window;
    DebugSession& session;
    std::unique_ptr<SymbolicDebuggerInterface> theDebugger;
    QPointer<QWidget> debugConsole;  // a ConsoleWidget
    QPointer<QWidget> executionEditor;
};
