#include "ide/app/debugsession.h"

DebugSession::DebugSession(QObject* parent) : QObject(parent) {}

void DebugSession::setState(ActivityState state) { Transition transition(*this, state); }

void DebugSession::selectFrame(int index, DebugFrame* debuggerFrame)
{
    if (index == frameIndex && debuggerFrame == frame)
        return;
    frameIndex = index;
    frame = debuggerFrame;
    Q_EMIT frameChanged(index);
}

void DebugSession::setDebugMode(int newMode)
{
    if (newMode == mode)
        return;
    mode = newMode;
    Q_EMIT debugModeChanged(newMode);
}

DebugSession::Transition::Transition(DebugSession& session, ActivityState state) : session(session)
{
    ++session.transitions;
    session.current = state;
}

DebugSession::Transition::~Transition()
{
    // A follower that writes the state meanwhile announces its own state itself.
    if (--session.transitions > 0 || session.announced == session.current)
        return;
    session.announced = session.current;
    Q_EMIT session.stateChanged(session.current);
}
