// A solution's thread script, as the Threads window runs it while a small kernel stands stopped in
// the simulator: the input is the text of threads.js. It is loaded and its update() called, with
// the Debug and Threads objects reaching the debugger and the list; the run is bounded in time.
// Nothing may crash, and the list stays within its bound.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz/fuzz_quiet.h"
#include "ide/debugui/debugui_limits.h"
#include "ide/debugui/threadswindow.h"
#include "project/projectelement.h"
#include "testsupport/debug_session.h"
#include "testsupport/debugui_doubles.h"
#include "testsupport/debugui_kernel.h"
#include "testsupport/guiapp.h"

namespace {

struct Session {
    Session()
    {
        silenceQtMessages();
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        guitest::makeApplication("fuzz_threads_script");
        settings = std::make_unique<guitest::SettingsFile>();
        if (!session.build({{"tasks", debuguitest::kTasksSource}}).isEmpty())
            std::abort();
        session.start();
        host.debuggerObject = session.debugger.get();
        file->setPathInfo(QFileInfo(directory.filePath(QStringLiteral("threads.js"))));
        project.appendChild(file);
        host.project = &project;
        window = std::make_unique<ThreadsWindow>();
        window->setRunLimit(100);
        window->show();
        if (!debuguitest::stopIn(session, host, QStringLiteral("idle")))
            std::abort();
    }

    std::unique_ptr<guitest::SettingsFile> settings;
    sessiontest::SimulatorSession session;
    debuguitest::DebugHostDouble host;
    QTemporaryDir directory;
    ProjectElement project{ProjectElement::Project, QStringLiteral("Kernel")};
    ProjectElement* file = new ProjectElement(ProjectElement::File, QStringLiteral("threads.js"));
    std::unique_ptr<ThreadsWindow> window;
};

// Rows of the list, depth-first.
int rowCount(QTreeWidgetItem* item)
{
    int n = 1;
    for (int i = 0; i < item->childCount(); ++i)
        n += rowCount(item->child(i));
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Session s;
    QFile f(s.directory.filePath(QStringLiteral("threads.js")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    f.close();
    s.window->reload();
    s.window->invalidate();
    int rows = 0;
    for (int i = 0; i < s.window->list()->topLevelItemCount(); ++i)
        rows += rowCount(s.window->list()->topLevelItem(i));
    // The script's rows, and at most one message row of each of the three runs (load, two updates).
    if (rows > DebugUiLimits::kMaxThreadRows + 3)
        std::abort();
    return 0;
}
