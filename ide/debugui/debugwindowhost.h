#pragma once
// What the debugger windows ask of the main window during a debug session: the debugger object and
// the session's state, the selected call frame, the editors' margin markers, the Properties pane,
// and the signals that tell the windows a session started, stopped or must be redrawn. Windows
// connect to the host that is installed when they are made and refresh themselves on its signals.
// The main window implements it and installs itself; tests run the session road through the double
// of testsupport/debugui_doubles.h. The status bar, the showing of tool windows and the untitled
// editors come from the main window's services (ide/frame/mainwindowservices.h).
#include <QObject>
#include <QString>

#include "core/qt/path.h"
#include "ide/frame/base/activitystate.h"

class CodeEdit;
class ProjectElement;
class PropertyValueList;
class QWidget;
class SymbolicDebuggerInterface;
class TargetInterface;
struct DebugFrame;

class DebugWindowHost : public QObject {
    Q_OBJECT
public:
    // The main window's states, by name: DebugWindowHost::Stopped and so on.
    using enum ActivityState;

    using QObject::QObject;
    ~DebugWindowHost() override;

    // The one debugger; null before the main window made it.
    virtual SymbolicDebuggerInterface* debugger() = 0;
    virtual ActivityState debugState() = 0;
    bool isDebugging() { return ::isDebugging(debugState()); }
    // The selected call frame while debugging, else null; its index, -1 for none.
    virtual DebugFrame* currentFrame() = 0;
    virtual int selectedFrameIndex() = 0;
    // Selects the frame (-1 none) for every window: the call-stack window marks it and, when it
    // exists, invalidateDisplayWindows is emitted.
    virtual void selectCallFrame(int index) = 0;
    // Refreshes the editors' breakpoint markers.
    virtual void updateEditor() = 0;
    // Opens or raises the file's editor at the 1-based line (column 0: none).
    virtual void locateTextEditor(const QString& file, int column, int line) = 0;
    // The Properties pane: registers (or replaces) a named set and shows it when asked; the pane
    // owns the list from then on.
    virtual void addPropertySet(const QString& name, QWidget* owner, const QString& title, PropertyValueList* list,
                                bool show) = 0;
    virtual void showPropertySet(const QString& name) = 0;
    // The connected target, or null while none is (only the main window changes it).
    virtual TargetInterface* targetInterface() { return nullptr; }
    // Shows the source position of a call frame in an editor: by default the debugger's source
    // mapping of the frame opens the file at its line; nothing for a frame without one.
    virtual void locateEditor(DebugFrame* frame);
    // The project explorer's active project, or null (the Threads window looks for its script
    // there).
    virtual ProjectElement* activeProjectElement() { return nullptr; }
    // Whether a target interface is connected; the trace is read only from one.
    virtual bool isTargetConnected() { return debugger() != nullptr; }
    // The main window's code view mode, as the debugger's look-ups take it: 0 source, 1 interleaved,
    // 2 assembly.
    virtual int debugMode() { return 0; }
    // After the debugger's located position moved: stopLocated, then call frame 0 is selected and
    // its source shown.
    virtual void updateDebugState();

Q_SIGNALS:
    // The debug state changed; emitted once the main window is in the new state.
    void debugStateChanged(ActivityState state);
    // The program stopped, or where it stopped was read again: the breakpoint, call stack and
    // autos windows read it afresh. Call frame 0 is selected right after.
    void stopLocated();
    // The selected call frame changed: its index, -1 for none.
    void callFrameChanged(int index);
    void startingDebugger();
    void stoppingDebugger();
    void invalidateDisplayWindows();
    // Target memory changed behind the memory windows (an erase, a download): they read it again.
    void invalidateMemoryWindows();
    // Lines were inserted (count > 0) or removed (count < 0) at a 1-based line of a file.
    void fileLinesChanged(const Path& file, int line, int count);
};

// The main window's host, set once by it (null: none).
void setDebugWindowHost(DebugWindowHost* host);
DebugWindowHost* debugWindowHost();
// The host's debugger, or null.
SymbolicDebuggerInterface* hostDebugger();

// The memory window that every "Locate Memory" reaches: the one that updated last.
class MemoryLocateTarget {
public:
    virtual ~MemoryLocateTarget() = default;
    // Shows memory from the location text (as the debugger writes it) for so many bytes.
    virtual void locateExpression(const QString& location, const QString& size) = 0;
    virtual QWidget* memoryWindow() = 0;
};
void setCurrentMemoryWindow(MemoryLocateTarget* window);
MemoryLocateTarget* currentMemoryWindow();
