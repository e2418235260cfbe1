#include "debugger/debuggerhost.h"

#include <cstdio>

namespace {

class NoHost : public DebuggerHost {
public:
    TargetInterface* targetInterface() override { return nullptr; }
    TargetIOServer* ioServer() override { return nullptr; }
    void warning(const QString& title, const QString& text) override
    {
        std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(), text.toLocal8Bit().constData());
    }
    QString activeProjectDirectory() override { return QString(); }
};

NoHost noHost;
DebuggerHost* current = nullptr;

}  // namespace

void setDebuggerHost(DebuggerHost* host) { current = host; }

DebuggerHost& debuggerHost() { return current ? *current : noHost; }
