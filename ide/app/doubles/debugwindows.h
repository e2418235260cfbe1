#pragma once
// Stand-ins for the debugger's windows still being built and the Targets window.
#include "ide/app/doubles/panedouble.h"

class SymbolsWindow : public PaneDouble {
    Q_OBJECT
public:
    explicit SymbolsWindow(QWidget* parent) : PaneDouble(parent, QStringLiteral("Symbol Browser")) {}
public Q_SLOTS:
    void invalidate() { record("invalidate"); }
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
