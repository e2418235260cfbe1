#include "ide/debugui/debugwindowhost.h"

namespace {
DebugWindowHost* theHost = nullptr;
MemoryLocateTarget* theMemoryWindow = nullptr;
}  // namespace

DebugWindowHost::~DebugWindowHost()
{
    if (theHost == this)
        theHost = nullptr;
}

void setDebugWindowHost(DebugWindowHost* host) { theHost = host; }
DebugWindowHost* debugWindowHost() { return theHost; }
SymbolicDebuggerInterface* hostDebugger() { return theHost ? theHost->debugger() : nullptr; }

void setCurrentMemoryWindow(MemoryLocateTarget* window) { theMemoryWindow = window; }
MemoryLocateTarget* currentMemoryWindow() { return theMemoryWindow; }
