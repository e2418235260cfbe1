#pragma once
// Stand-ins for the debugger's windows and the Targets window.
#include "core/qt/path.h"
#include "ide/app/doubles/panedouble.h"

class SymbolsWindow : public PaneDouble {
    Q_OBJECT
public:
    explicit SymbolsWindow(QWidget* parent) : PaneDouble(parent, QStringLiteral("Symbol Browser")) {}
public Q_SLOTS:
    void invalidate() { record("invalidate"); }
};

class BreakpointWindow : public PaneDouble {
    Q_OBJECT
public:
    explicit BreakpointWindow(QWidget* parent) : PaneDouble(parent, QStringLiteral("Breakpoints")) {}
public Q_SLOTS:
    void deleteAllBreakpoints() { record("deleteAllBreakpoints"); }
    void enableAllBreakpoints() { record("enableAllBreakpoints"); }
    void disableAllBreakpoints() { record("disableAllBreakpoints"); }
    void enableBreakpointGroup() { record("enableBreakpointGroup"); }
    void disableBreakpointGroup() { record("disableBreakpointGroup"); }
    void nextBreakpoint() { record("nextBreakpoint"); }
    void previousBreakpoint() { record("previousBreakpoint"); }
    void newBreakpointGroup() { record("newBreakpointGroup"); }
    void deleteBreakpointGroup() { record("deleteBreakpointGroup"); }
    void newBreakpoint() { record("newBreakpoint"); }
    void editorLinesChanged(const Path& path, int first, int count)
    {
        calls << QStringLiteral("editorLinesChanged %1 %2 %3").arg(path.nativePath()).arg(first).arg(count);
    }
};

class WatchWindow : public PaneDouble {
    Q_OBJECT
public:
    WatchWindow(QWidget* parent, const QString& caption) : PaneDouble(parent, caption) {}
public Q_SLOTS:
    void clearAllWatches() { record("clearAllWatches"); }
    void editorLinesChanged(const Path& path, int first, int count)
    {
        calls << QStringLiteral("editorLinesChanged %1 %2 %3").arg(path.nativePath()).arg(first).arg(count);
    }
};

class AutosWindow : public PaneDouble {
    Q_OBJECT
public:
    explicit AutosWindow(QWidget* parent) : PaneDouble(parent, QStringLiteral("Autos")) {}
public Q_SLOTS:
    void reset() { record("reset"); }
};

class CallWindow : public PaneDouble {
    Q_OBJECT
public:
    explicit CallWindow(QWidget* parent) : PaneDouble(parent, QStringLiteral("Call Stack")) {}
public Q_SLOTS:
    void setUpColumns() { record("setUpColumns"); }
};

// The windows of the debugger that the wiring reaches by nothing but their place.
class DebugPaneDouble : public PaneDouble {
    Q_OBJECT
public:
    DebugPaneDouble(QWidget* parent, const QString& caption) : PaneDouble(parent, caption) {}
};

class TargetWindow : public PaneDouble {
    Q_OBJECT
public:
    explicit TargetWindow(QWidget* parent) : PaneDouble(parent, QStringLiteral("Targets")) {}
    // Reads the target definitions; the real window may throw an HException.
    void load() { record("load"); }
};
