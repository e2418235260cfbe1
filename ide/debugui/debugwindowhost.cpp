/*
 * Holds the installed host and the current memory window as plain pointers it does not own, and
 * turns the debugger's call frames into editor positions.
 */
#include "ide/debugui/debugwindowhost.h"

#include "debugger/symbolicdebugger.h"

namespace {
DebugWindowHost* theHost = nullptr;
MemoryLocateTarget* theMemoryWindow = nullptr;
}  // namespace

DebugWindowHost::~DebugWindowHost()
{
    // Only the installed host clears the pointer: one destroyed after another was installed leaves
    // the newer in place.
    if (theHost == this)
        theHost = nullptr;
}

void DebugWindowHost::locateEditor(DebugFrame* frame)
{
    SymbolicDebuggerInterface* d = debugger();
    if (!d || !frame)
        return;
    SymbolicDebuggerInterface::debugMode mode = SymbolicDebuggerInterface::Source;
    QString file, function;
    int line = 0;
    unsigned pc = 0;
    if (d->locateFrame(&mode, frame, 0, &file, &function, &line, &pc) && mode == SymbolicDebuggerInterface::Source)
        locateTextEditor(file, 0, line);
}

void DebugWindowHost::updateDebugState()
{
    // The windows hear of the stop before frame 0 is selected; both happen even when there is no
    // debugger.
    Q_EMIT stopLocated();
    selectCallFrame(0);
    SymbolicDebuggerInterface* d = debugger();
    DebugFrame* frame = d ? d->frameAt(0) : nullptr;
    if (!frame)
        return;
    // The look-up starts from the main window's mode, and a result in any mode but source leaves
    // the text editors where they are.
    auto mode = SymbolicDebuggerInterface::debugMode(debugMode());
    QString file, function;
    int line = 0;
    unsigned pc = 0;
    if (d->locateFrame(&mode, frame, 0, &file, &function, &line, &pc) && mode == SymbolicDebuggerInterface::Source &&
        !file.isEmpty())
        locateTextEditor(file, 0, line);
}

void setDebugWindowHost(DebugWindowHost* host) { theHost = host; }
DebugWindowHost* debugWindowHost() { return theHost; }
SymbolicDebuggerInterface* hostDebugger() { return theHost ? theHost->debugger() : nullptr; }

void setCurrentMemoryWindow(MemoryLocateTarget* window) { theMemoryWindow = window; }
MemoryLocateTarget* currentMemoryWindow() { return theMemoryWindow; }
