// The execution trace and counts windows for ./dev shots, on a real session of the fixture program
// in the simulator, stopped where the five passes of its loop are done.
#include "testsupport/shots.h"

#include <QVBoxLayout>

#include "ide/debugui/tracewindows.h"
#include "testsupport/debug_session.h"
#include "testsupport/debugui_doubles.h"

namespace {

template <class Window>
class TraceShot : public QWidget {
public:
    explicit TraceShot(const char* title)
    {
        setWindowTitle(QLatin1String(title));
        session.open();
        host.debuggerObject = session.debugger.get();
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        window = new Window(this);
        layout->addWidget(window);
        session.target->setProperty("traceBufferSize", 4096);
        session.debugger->setExpressionBreakpoint(nullptr, QStringLiteral("recurse"), 0, false, true, 0, 0, 0, false,
                                                  false);
        host.startSession();
        host.resumed();
        session.debugger->goFrom(session.symbol(QStringLiteral("loops")), 0);
        session.pollUntilReported();
        host.stopped();
    }

    sessiontest::SimulatorSession session;
    debuguitest::DebugHostDouble host;
    Window* window = nullptr;
};

// Shown, listed once more and with its columns as wide as their texts.
template <class Window>
QWidget* shot(const char* title)
{
    auto* shot = new TraceShot<Window>(title);
    shot->resize(560, 420);
    shot->QWidget::show();
    shot->window->update();
    QTreeWidget* list = shot->window->list();
    for (int c = 0; c < list->columnCount(); ++c)
        list->resizeColumnToContents(c);
    return shot;
}

}  // namespace

KV_SHOT(executionTrace, "debug-execution-trace") { return shot<TraceWindow>("Execution Trace"); }

KV_SHOT(executionCounts, "debug-execution-counts") { return shot<ExecutionCountWindow>("Execution Counts"); }
