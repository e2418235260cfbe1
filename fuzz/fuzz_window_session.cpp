// The session file of a solution as the IDE's main window opens it: any bytes stand as the session
// file beside a copy of the example solution, which the whole IDE then closes and opens again.
// Nothing crashes, hangs or escapes as an exception; the solution always opens, with one of its
// projects active and one of that project's configurations chosen, and the window is live again
// (state 0, updates on). "@DIR@" in an input stands for the solution's folder, so that records can
// name its real sources.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz/fuzz_guiapp.h"
#include "fuzz_workdir.h"
#include "ide/app/startup.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/app/varnelwindow.h"
#include "project/projectsystem.h"
#include "testsupport/xmlfixture.h"

namespace {

struct World {
    std::unique_ptr<guitest::SettingsFile> settings;
    std::unique_ptr<apptest::Installation> installation;
    Ide ide;
    QString dir, solution, session;
};

World& world()
{
    static World* w = [] {
        startOffscreenApplication("fuzz_window_session");
        auto* made = new World;
        made->dir = QString::fromStdString(fuzzwork::path("solution"));
        copyTree(QStringLiteral(KV_SOURCE_DIR "/examples/solution"), made->dir);
        made->solution = made->dir + QStringLiteral("/counter.kvp");
        made->session = made->dir + QStringLiteral("/counter.kvs");
        made->settings = std::make_unique<guitest::SettingsFile>();
        made->installation = std::make_unique<apptest::Installation>();
        made->ide.makeWindow = apptest::makeBaseWindow;
        if (!buildIde(made->ide, {QStringLiteral("kelvane"), made->solution}) || !made->ide.window)
            std::abort();
        made->ide.window->resize(1000, 700);
        made->ide.window->show();
        // A question a document asks as it reopens would wait for ever: it is answered No at once.
        auto* answer = new QTimer(made->ide.window.data());
        QObject::connect(answer, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        answer->start(5);
        return made;
    }();
    return *w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16 * 1024)
        return 0;
    World& w = world();
    VarnelWindow* window = w.ide.window.data();
    // Closing writes the session of what was open: the input replaces it before the solution opens.
    window->closeSolution();
    if (ProjectSystem::instance()->root())
        std::abort();
    QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    text.replace("@DIR@", QFile::encodeName(w.dir));
    QFile file(w.session);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        std::abort();
    file.close();

    if (!window->loadSolution(w.solution))
        std::abort();
    const QString project = window->activeProject();
    const QString configuration = window->buildConfiguration();
    if (project != QLatin1String("Counter") && project != QLatin1String("MathLib"))
        std::abort();
    if (configuration != QLatin1String("Debug") && configuration != QLatin1String("Release"))
        std::abort();
    if (window->debugState() != 0 || !window->updatesEnabled())
        std::abort();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
