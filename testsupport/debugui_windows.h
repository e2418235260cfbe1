#pragma once
// The debugger windows in a real session: the fixture program on the simulator, the windows in a
// fake main window, and the debug host double running the session road.
#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <memory>

#include "debugger/parserexception.h"
#include "ide/debugui/breakpointwindow.h"
#include "ide/debugui/callwindow.h"
#include "ide/debugui/watchwindow.h"
#include "testsupport/debug_session.h"
#include "testsupport/debugui_doubles.h"
#include "testsupport/fakemainwindow.h"
#include "testsupport/guitest.h"

namespace debuguitest {

class Windows : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        session = new sessiontest::SimulatorSession(QStringLiteral(KV_BINARY_DIR "/bin"));
        failure = new QString(session->build());
    }
    static void TearDownTestSuite()
    {
        delete session;
        session = nullptr;
        delete failure;
        failure = nullptr;
    }

    void SetUp() override
    {
        if (!failure->isEmpty())
            FAIL() << failure->toStdString();
        session->start();
        debugger = session->debugger.get();
        host.debuggerObject = debugger;
        main = std::make_unique<FakeMainWindow>();
        auto* central = new QWidget(main.get());
        auto* layout = new QVBoxLayout(central);
        main->setCentralWidget(central);
        watch = new WatchWindow(central, nullptr, true);
        autos = new AutosWindow(central);
        locals = new LocalsWindow(central);
        globals = new GlobalsWindow(central);
        breakpoints = new BreakpointWindow(central);
        calls = new CallWindow(central);
        for (QWidget* w : std::initializer_list<QWidget*>{watch, autos, locals, globals, breakpoints, calls})
            layout->addWidget(w);
        QObject::connect(&host, &DebugWindowHost::fileLinesChanged, watch, &WatchWindow::editorLinesChanged);
        QObject::connect(&host, &DebugWindowHost::fileLinesChanged, breakpoints, &BreakpointWindow::editorLinesChanged);
        main->resize(700, 1100);
        main->show();
    }
    void TearDown() override
    {
        if (host.isDebugging())
            host.endSession();
        main.reset();
        session->close();
    }

    // Runs from the address (the session starts with it) until the debugger reports a stop.
    bool runFrom(const char* symbol)
    {
        if (!host.isDebugging())
            host.startSession();
        const unsigned address = session->symbol(QLatin1String(symbol));
        if (!address)
            return false;
        host.resumed();
        debugger->goFrom(address, 0);
        if (!session->pollUntilReported())
            return false;
        host.stopped();
        return true;
    }
    // Ends the session and starts the next one as the IDE does: a fresh download and debugger.
    void nextSession()
    {
        if (host.isDebugging())
            host.endSession();
        host.debuggerObject = nullptr;
        session->start();
        debugger = session->debugger.get();
        host.debuggerObject = debugger;
    }
    bool resume()
    {
        host.resumed();
        debugger->go();
        if (!session->pollUntilReported())
            return false;
        host.stopped();
        return true;
    }
    // A stop in `inner`: frames inner, main, start.
    void stopInInner()
    {
        ASSERT_NE(debugger->setExpressionBreakpoint(nullptr, QStringLiteral("inner"), 0, false, true, 0, 0, 0, false,
                                                    false),
                  nullptr);
        ASSERT_TRUE(runFrom("start"));
    }
    uint16_t word(unsigned address) { return session->target->memory()->readUint16(address); }
    QString loops() { return session->sourceFile(QStringLiteral("loops.s43")); }
    int loopsLine(const char* marker) { return debuggerfixture::markedLine(debuggerfixture::kLoopsSource, marker); }
    // The top-level row of a view by its name.
    static VariableViewItem* row(VariableView* view, const QString& name)
    {
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            if (view->topLevelItem(i)->text(0) == name)
                return dynamic_cast<VariableViewItem*>(view->topLevelItem(i));
        return nullptr;
    }
    static VariableViewItem* child(QTreeWidgetItem* parent, const QString& name)
    {
        for (int i = 0; parent && i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == name)
                return dynamic_cast<VariableViewItem*>(parent->child(i));
        return nullptr;
    }
    static QStringList names(QTreeWidget* view)
    {
        QStringList out;
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            out << view->topLevelItem(i)->text(0);
        return out;
    }

    static sessiontest::SimulatorSession* session;
    static QString* failure;

    guitest::SettingsFile settings;
    DebugHostDouble host;
    MemoryWindowDouble memory;
    MSP430Debugger* debugger = nullptr;
    std::unique_ptr<FakeMainWindow> main;
    WatchWindow* watch = nullptr;
    AutosWindow* autos = nullptr;
    LocalsWindow* locals = nullptr;
    GlobalsWindow* globals = nullptr;
    BreakpointWindow* breakpoints = nullptr;
    CallWindow* calls = nullptr;
};

inline sessiontest::SimulatorSession* Windows::session = nullptr;
inline QString* Windows::failure = nullptr;

}  // namespace debuguitest
