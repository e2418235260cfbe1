#pragma once
// Stand-ins for the debugger's windows still being built.
#include "ide/app/doubles/panedouble.h"

// The windows of the debugger that the wiring reaches by nothing but their place.
class DebugPaneDouble : public PaneDouble {
    Q_OBJECT
public:
    DebugPaneDouble(QWidget* parent, const QString& caption) : PaneDouble(parent, caption) {}
};
