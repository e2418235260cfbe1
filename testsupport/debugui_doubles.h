#pragma once
// The debugger windows' stand-ins for the main window and the memory window: a debug host that runs
// the session road as the main window does (the breakpoints applied at the start; at each stop the
// windows told through stopLocated and frame 0 selected; the breakpoints told at the end; the state
// and the selected frame announced through the host's signals) and records what the windows ask of
// it, and a memory window that records every Locate Memory. Header-only, without Qt signals of its
// own.
#include <map>
#include <memory>

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "core/qt/property.h"
#include "debugger/symbolicdebugger.h"
#include "ide/debugui/breakpointwindow.h"
#include "ide/debugui/callwindow.h"
#include "ide/debugui/debugwindowhost.h"
#include "ide/debugui/watchwindow.h"
#include "ide/editors/codeedit/codeedit.h"

namespace debuguitest {

class DebugHostDouble : public DebugWindowHost {
public:
    DebugHostDouble() { setDebugWindowHost(this); }
    ~DebugHostDouble() override
    {
        if (debugWindowHost() == this)
            setDebugWindowHost(nullptr);
    }

    // ---- DebugWindowHost
    SymbolicDebuggerInterface* debugger() override { return debuggerObject; }
    ActivityState debugState() override { return state; }
    DebugFrame* currentFrame() override
    {
        if (!isDebugging() || !debuggerObject || selected < 0)
            return nullptr;
        return debuggerObject->frameAt(selected);
    }
    int selectedFrameIndex() override { return selected; }
    void selectCallFrame(int index) override
    {
        DebugFrame* frame = debuggerObject && index >= 0 ? debuggerObject->frameAt(index) : nullptr;
        selected = frame ? index : -1;
        Q_EMIT callFrameChanged(selected);
        ++selections;
        if (frame)
            Q_EMIT invalidateDisplayWindows();
    }
    void updateEditor() override
    {
        ++editorUpdates;
        for (const QPointer<CodeEdit>& e : editors)
            if (e)
                e->update();
    }
    void locateTextEditor(const QString& file, int column, int line) override
    {
        calls << QStringLiteral("locateTextEditor %1 %2 %3").arg(file).arg(column).arg(line);
    }
    void addPropertySet(const QString& name, QWidget*, const QString& title, PropertyValueList* list,
                        bool show) override
    {
        propertySets[name].reset(list);
        titles[name] = title;
        if (show)
            shownSet = name;
    }
    void showPropertySet(const QString& name) override
    {
        shownSet = name;
        calls << QStringLiteral("showPropertySet ") + name;
    }
    TargetInterface* targetInterface() override { return connectedTarget; }
    ProjectElement* activeProjectElement() override { return project; }
    void updateDebugState() override
    {
        ++debugStateUpdates;
        DebugWindowHost::updateDebugState();
    }

    bool isTargetConnected() override { return targetConnected && debuggerObject; }

    // ---- the session road
    void startSession()
    {
        Q_EMIT startingDebugger();
        enter(Running);
        if (BreakpointWindow* b = BreakpointWindow::instance())
            applied = b->applyBreakpoints();
    }
    // The program stopped (the caller polled the debugger until it reported).
    void stopped()
    {
        // As the main window does: the windows read the stop and frame 0 is selected before the
        // state is announced.
        const bool changed = state != Stopped;
        state = Stopped;
        Q_EMIT stopLocated();
        selectCallFrame(0);
        if (changed)
            Q_EMIT debugStateChanged(Stopped);
    }
    // The program runs again.
    void resumed() { enter(Running); }
    void endSession()
    {
        Q_EMIT stoppingDebugger();
        if (BreakpointWindow* b = BreakpointWindow::instance())
            b->debuggingStopped();
        selected = -1;
        enter(Idle);
        if (debuggerObject)
            debuggerObject->endSession();
    }
    // The state, announced when it changes as the main window announces it.
    void enter(ActivityState next)
    {
        if (next == state)
            return;
        state = next;
        Q_EMIT debugStateChanged(next);
    }
    // An editor's line change as the main window passes it on (1-based line).
    void linesChanged(const Path& file, int line, int count) { Q_EMIT fileLinesChanged(file, line, count); }

    // The value of a property of the set last registered under the name; empty when none.
    QString property(const QString& set, const QString& key) const
    {
        auto it = propertySets.find(set);
        if (it == propertySets.end() || !it->second)
            return QString();
        for (PropertyValue* v : *it->second)
            if (v->definition() && v->definition()->key() == key)
                return v->valueText();
        return QString();
    }
    bool hasProperty(const QString& set, const QString& key) const
    {
        auto it = propertySets.find(set);
        if (it == propertySets.end() || !it->second)
            return false;
        for (PropertyValue* v : *it->second)
            if (v->definition() && v->definition()->key() == key)
                return true;
        return false;
    }

    SymbolicDebuggerInterface* debuggerObject = nullptr;
    TargetInterface* connectedTarget = nullptr;
    ProjectElement* project = nullptr;
    int debugStateUpdates = 0;
    bool targetConnected = true;
    QList<QPointer<CodeEdit>> editors;
    ActivityState state = Idle;
    int selected = -1;
    int applied = -1;
    int selections = 0;
    int editorUpdates = 0;
    QStringList calls;
    std::map<QString, std::unique_ptr<PropertyValueList>> propertySets;
    std::map<QString, QString> titles;
    QString shownSet;
};

class MemoryWindowDouble : public MemoryLocateTarget {
public:
    MemoryWindowDouble()
    {
        window.setWindowTitle(QStringLiteral("Memory 1"));
        setCurrentMemoryWindow(this);
    }
    ~MemoryWindowDouble() override
    {
        if (currentMemoryWindow() == this)
            setCurrentMemoryWindow(nullptr);
    }
    void locateExpression(const QString& location, const QString& size) override
    {
        located << location + QLatin1Char(' ') + size;
    }
    QWidget* memoryWindow() override { return &window; }

    QWidget window;
    QStringList located;
};

// Starts the host's session and runs the program from `start` to a stop in the function, as the
// shots and fuzz targets of the session windows need it; false when it did not stop there.
template <class Session>
bool stopIn(Session& session, DebugHostDouble& host, const QString& function)
{
    session.debugger->setExpressionBreakpoint(nullptr, function, 0, false, true, 0, 0, 0, false, false);
    host.startSession();
    host.resumed();
    session.debugger->goFrom(session.symbol(QStringLiteral("start")), 0);
    const bool stopped = session.pollUntilReported();
    host.stopped();
    return stopped;
}

template <class Session>
bool stopInInner(Session& session, DebugHostDouble& host)
{
    return stopIn(session, host, QStringLiteral("inner"));
}

}  // namespace debuguitest
