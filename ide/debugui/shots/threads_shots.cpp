// The Threads window for ./dev shots, on a real session of a small kernel in the simulator: the
// shipped threads.js lists its two queues, with the waiting thread's context located; and the row
// a looping script leaves when the time bound stops it.
#include "testsupport/shots.h"

#include <QVBoxLayout>

#include "ide/debugui/callwindow.h"
#include "ide/debugui/threadswindow.h"
#include "project/projectelement.h"
#include "testsupport/debug_session.h"
#include "testsupport/debugui_doubles.h"
#include "testsupport/debugui_kernel.h"

namespace {

// Runs a small kernel up to idle with a thread script attached to the project. An empty script
// argument selects the shipped threads.js; other text is written to a file of that name in the
// session's directory.
class ThreadsShot : public QWidget {
public:
    explicit ThreadsShot(const QString& script)
    {
        setWindowTitle(QStringLiteral("Threads"));
        session.build({{"tasks", debuguitest::kTasksSource}});
        session.start();
        host.debuggerObject = session.debugger.get();
        if (script.isEmpty()) {
            file->setPathInfo(QFileInfo(debuggerfixture::toolDirectory(QString()) + QStringLiteral("/threads.js")));
        } else {
            const QString path = session.directoryPath() + QStringLiteral("/threads.js");
            // The file object ends with this block, which closes the file and flushes the text
            // before a window can read it.
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.write(script.toUtf8());
            file->setPathInfo(QFileInfo(path));
        }
        project.appendChild(file);
        // The host receives the address of a member, so the project lives as long as this widget's
        // other members. It is set before the windows are built, so they can find the script
        // through it.
        host.project = &project;
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        calls = new CallWindow(this);
        threads = new ThreadsWindow(this);
        // Bounds the run of a script. The picture with the endless loop depends on it to return at
        // all.
        threads->setRunLimit(300);
        layout->addWidget(calls, 1);
        layout->addWidget(threads, 2);
        // The breakpoint is in place before the run, which ends in idle, once the kernel has set
        // up its queues.
        session.debugger->setExpressionBreakpoint(nullptr, QStringLiteral("idle"), 0, false, true, 0, 0, 0, false,
                                                  false);
        host.startSession();
        host.resumed();
        session.debugger->goFrom(session.symbol(QStringLiteral("start")), 0);
        session.pollUntilReported();
        host.stopped();
    }

    sessiontest::SimulatorSession session;
    debuguitest::DebugHostDouble host;
    ProjectElement project{ProjectElement::Project, QStringLiteral("Kernel")};
    // Initialised before the constructor body runs, so both branches there can set its path.
    ProjectElement* file = new ProjectElement(ProjectElement::File, QStringLiteral("threads.js"));
    CallWindow* calls = nullptr;
    ThreadsWindow* threads = nullptr;
};

}  // namespace

KV_SHOT(threadsTwoQueues, "debug-threads-two-queues")
{
    auto* shot = new ThreadsShot(QString());
    shot->resize(460, 360);
    shot->QWidget::show();
    // Has the script run again now that the window is visible, so the rows looked up next exist.
    shot->threads->invalidate();
    // The waiting thread's context, as a double-click shows it.
    if (QTreeWidgetItem* waiting = shot->threads->list()->topLevelItem(1); waiting && waiting->childCount())
        QMetaObject::invokeMethod(shot->threads, "locate", Q_ARG(QTreeWidgetItem*, waiting->child(0)));
    return shot;
}

KV_SHOT(threadsStopped, "debug-threads-script-stopped")
{
    // The script empties the list and then never returns, so what the picture shows is the row
    // left when the run limit ends it.
    auto* shot = new ThreadsShot(QStringLiteral("function update() {\n    Threads.clear();\n    for (;;) {}\n}\n"));
    shot->resize(460, 260);
    shot->QWidget::show();
    shot->threads->invalidate();
    return shot;
}
