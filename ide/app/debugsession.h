#pragma once
// The main window's debug session state, and nothing else: the activity state (idle, building,
// running, stopped), whether a solution is loading, the selected call frame, the code view mode and
// the auto-step flag. The main window writes it; the debugger windows and the product layer read it
// and follow its signals (through the debug host, ide/debugui/debugwindowhost.h).
//
// Each signal is emitted once per change and never for a value written again. A state written
// inside a Transition is readable at once but announced when the outermost Transition ends, so
// that whoever follows stateChanged finds the whole main window in the new state (its frame
// selected, its commands enabled); a transition that ends where the last announcement left off
// announces nothing.
#include <QObject>

#include "ide/frame/base/activitystate.h"

struct DebugFrame;

class DebugSession : public QObject {
    Q_OBJECT
public:
    explicit DebugSession(QObject* parent = nullptr);

    ActivityState state() const { return current; }
    bool isDebugging() const { return ::isDebugging(current); }
    // Stores and announces the state (a transition of its own).
    void setState(ActivityState state);

    // While a solution loads the main window holds its build and start commands; the state stays.
    bool isLoadingSolution() const { return loading; }
    void setLoadingSolution(bool on) { loading = on; }
    // A build runs or a solution loads: neither another build nor a debug start may begin.
    bool isBusy() const { return current == ActivityState::Building || loading; }

    // The selected call frame: its index (0 the innermost, -1 none) and, while a program is being
    // debugged, the debugger's frame of that index (none otherwise).
    int selectedFrameIndex() const { return frameIndex; }
    DebugFrame* currentFrame() const { return isDebugging() ? frame : nullptr; }
    void selectFrame(int index, DebugFrame* debuggerFrame);

    // The code view mode the debugger locates in: 0 source, 1 interleaved, 2 assembly.
    int debugMode() const { return mode; }
    void setDebugMode(int newMode);

    // Set while Auto Step steps repeatedly.
    bool isAutoStepping() const { return autoStep; }
    void setAutoStepping(bool on) { autoStep = on; }

    // Where the program stopped was read (again): the windows that show the stop read it afresh.
    void locateStop() { Q_EMIT stopLocated(); }

    // Stores the state at once and announces it when the outermost transition ends.
    class Transition {
    public:
        Transition(DebugSession& session, ActivityState state);
        ~Transition();
        Transition(const Transition&) = delete;
        Transition& operator=(const Transition&) = delete;

    private:
        DebugSession& session;
    };

Q_SIGNALS:
    void stateChanged(ActivityState state);
    // The selected frame's index, or the frame at it, changed (-1: none selected).
    void frameChanged(int index);
    void debugModeChanged(int mode);
    void stopLocated();

private:
    ActivityState current = ActivityState::Idle;
    ActivityState announced = ActivityState::Idle;
    int transitions = 0;
    bool loading = false;
    int frameIndex = -1;
    DebugFrame* frame = nullptr;
    int mode = 0;
    bool autoStep = false;
};
