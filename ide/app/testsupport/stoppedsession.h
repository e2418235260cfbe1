#pragma once
// The main window debugging the simulator session of testsupport/debug_session.h, stopped in the
// fixture program's `inner`, for the tests and shots of the window's debug views. Until the window
// owns a debugger, a debug host of its kind answers with the session's; the window's own host comes
// back at the end. The window may go first (a shot's does): the session then leaves it alone.
#include <QComboBox>
#include <QPointer>

#include "ide/actions/guiregistry.h"
#include "ide/app/mainhosts.h"
#include "ide/app/varnelwindow.h"
#include "ide/debugui/callwindow.h"
#include "objformat/services/source_text_cache.h"
#include "testsupport/debug_session.h"

namespace apptest {

class SessionHost : public MainDebugHost {
public:
    SessionHost(VarnelWindow* window, SymbolicDebuggerInterface* debugger) : MainDebugHost(window), object(debugger) {}
    SymbolicDebuggerInterface* debugger() override { return object; }
    SymbolicDebuggerInterface* object;
};

class StoppedSession {
public:
    explicit StoppedSession(VarnelWindow* window) : window(window)
    {
        failure = session.open();
        if (!failure.isEmpty())
            return;
        clearOpenFiles();
        // The debug information names the sources relative to where they were assembled.
        window->setDebugSearchPath({session.directoryPath()});
        host = new SessionHost(window, session.debugger.get());
        session.debugger->setExpressionBreakpoint(nullptr, QStringLiteral("inner"), 0, false, true, 0, 0, 0, false,
                                                  false);
        session.debugger->goFrom(session.symbol(QStringLiteral("start")), 0);
        if (!session.pollUntilReported()) {
            failure = QStringLiteral("no stop in inner");
            return;
        }
        // What the stop does in the debug state.
        window->setDebugState(ActivityState::Stopped);
        calls()->updateFrames();
    }
    ~StoppedSession()
    {
        if (window) {
            window->setDebugState(ActivityState::Idle);
            delete host.data();
            setDebugWindowHost(previous);
        }
        clearOpenFiles();
    }
    static CallWindow* calls() { return qobject_cast<CallWindow*>(GuiRegistry::find(QStringLiteral("CallsWindow"))); }
    QComboBox* combo() const { return window->findChild<QComboBox*>(QStringLiteral("DebugCallFrameComboBox")); }
    // Where the debugger puts the frame in the mode.
    int lineOf(int frame, SymbolicDebuggerInterface::debugMode mode, QString* file = nullptr)
    {
        QString f, function;
        int line = 0;
        unsigned pc = 0;
        session.debugger->locateFrame(&mode, session.debugger->frameAt(frame), 0, &f, &function, &line, &pc);
        if (file)
            *file = f;
        return line;
    }

    QPointer<VarnelWindow> window;
    DebugWindowHost* previous = debugWindowHost();
    sessiontest::SimulatorSession session;
    QPointer<SessionHost> host;  // the window's child
    QString failure;
};

}  // namespace apptest
