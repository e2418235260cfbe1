// The IDE at work: start-up of the kelvane program to its event loop (offscreen) and, under an X
// server, to the map of its main window after the splash (fresh home each time), the menus and
// tool bars of a 3,000-element layout file, the commands' update after a focus change, the
// main window's event filter on event dispatch, refreshEditors over 200 documents and a workspace
// switch among every dock window. Each figure against its target.
#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_app_x11.h"
#include "bench_timing.h"
#include "core/settings/environment_settings.h"
#include "ide/actions/actions.h"
#include "ide/app/guibuilder.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/editors/codeedit/codeedit.h"
#include "testsupport/guiapp.h"

// The environment of a first start: a home of its own.
QProcessEnvironment freshHome(const QTemporaryDir& home, const char* platform)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        env.insert(QString::fromLatin1(name), home.filePath(QString::fromLatin1(name)));
    QDir().mkpath(home.filePath(QStringLiteral("runtime")));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(platform));
    return env;
}

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }



// The program of this tree, offscreen, from its start to the log line it writes when its event loop
// is about to run.
double startUpMs()
{
    QTemporaryDir home;
    const QProcessEnvironment env = freshHome(home, "offscreen");
    const QString log = home.filePath(QStringLiteral("XDG_STATE_HOME/kelvane/kelvane.log"));
    QProcess ide;
    ide.setProcessEnvironment(env);
    ide.setWorkingDirectory(home.path());
    const auto start = Clock::now();
    ide.start(QStringLiteral(KV_BINARY_DIR "/bin/kelvane"), {});
    double took = -1;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000 && ide.state() != QProcess::NotRunning) {
        QFile f(log);
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains("info: kelvane: running\n")) {
            took = ms(start, Clock::now());
            break;
        }
        QThread::msleep(2);
    }
    ide.kill();
    ide.waitForFinished();
    return took;
}

QString bigLayout(const Actions& table)
{
    QStringList names;
    for (int i = 0; i < static_cast<int>(ActionId::Count); ++i)
        if (const char* n = Actions::name(static_cast<ActionId>(i)); n && *n && table.action(static_cast<ActionId>(i)))
            names << QString::fromLatin1(n);
    QString text = QStringLiteral("<varnel><definemenubar name=\"MainMenuBar\">");
    int elements = 0;
    for (int m = 0; m < 25; ++m) {
        text += QStringLiteral("<menu caption=\"Menu %1\">").arg(m);
        ++elements;
        for (int i = 0; i < 99; ++i, ++elements)
            text += i % 10 == 9 ? QStringLiteral("<separator/>")
                                : QStringLiteral("<action name=\"%1\"/>").arg(names.at((m * 99 + i) % names.size()));
        text += QStringLiteral("</menu>");
    }
    text += QStringLiteral("</definemenubar>");
    for (int t = 0; t < 10; ++t) {
        text += QStringLiteral("<definetoolbar name=\"Bar%1\">").arg(t);
        ++elements;
        for (int i = 0; i < 49; ++i, ++elements)
            text += QStringLiteral("<action name=\"%1\"/>").arg(names.at((t * 49 + i) % names.size()));
        text += QStringLiteral("</definetoolbar>");
    }
    std::printf("layout file: %d elements\n", elements);
    return text + QStringLiteral("</varnel>");
}

// A widget that counts the events it is sent: the IDE's events go to widgets.
struct Counter : QWidget {
    int seen = 0;
    bool event(QEvent* e) override
    {
        seen += e->type() == QEvent::User;
        return QWidget::event(e);
    }
};

double dispatchMs(Counter& target, int events)
{
    QEvent e(QEvent::User);
    const auto start = Clock::now();
    for (int i = 0; i < events; ++i)
        QCoreApplication::sendEvent(&target, &e);
    return ms(start, Clock::now());
}

}  // namespace

int main()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    guitest::makeApplication("bench_app");
    std::vector<double> starts;
    for (int i = 0; i < 5; ++i)
        starts.push_back(startUpMs());
    std::sort(starts.begin(), starts.end());
    reportFigure("start-up to the event loop (offscreen)", starts[starts.size() / 2], "ms", 1500, true);
#ifdef KV_HAVE_X11
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::vector<double> mapped;
        for (int i = 0; i < 7; ++i)
            mapped.push_back(mappedStartUpMs());
        std::sort(mapped.begin(), mapped.end());
        if (mapped.front() >= 0)
            reportFigure("cold start to the mapped main window, with the splash", mapped[mapped.size() / 2], "ms", 200, true);
        else
            std::printf("cold start to the mapped main window: the X server did not answer\n");
    }
#endif

    Counter plain;
    constexpr int kEvents = 2000000;
    dispatchMs(plain, kEvents / 10);
    const double bare = medianMs(5, [&] { dispatchMs(plain, kEvents); });

    apptest::IdeFixture ide;
    if (!ide.built) {
        std::fprintf(stderr, "bench_app: the IDE did not build\n");
        return 1;
    }
    // With the IDE built, Qt itself dispatches more slowly (its gesture manager, which the first
    // scroll area starts, looks at every widget event): the filter's share is taken against the
    // same IDE with the filter out, rounds alternating.
    std::vector<double> with, without;
    for (int round = 0; round < 7; ++round) {
        with.push_back(medianMs(1, [&] { dispatchMs(plain, kEvents); }));
        qApp->removeEventFilter(ide.window());
        without.push_back(medianMs(1, [&] { dispatchMs(plain, kEvents); }));
        qApp->installEventFilter(ide.window());
    }
    std::sort(with.begin(), with.end());
    std::sort(without.begin(), without.end());
    const double withMs = with[with.size() / 2], withoutMs = without[without.size() / 2];
    std::printf("event dispatch of %d events: %.2f ms in a bare application, %.2f ms with the IDE built, "
                "%.2f ms with the IDE and its filter\n",
                kEvents, bare, withoutMs, withMs);
    reportFigure("event dispatch with the main window's filter (added)", (withMs / withoutMs - 1) * 100, "%", 5, true);

    // Two documents, the focus going back and forth.
    VarnelWindow* w = ide.window();
    auto* a = dynamic_cast<CodeEdit*>(w->openFile(Path(ide.file(QStringLiteral("a.c"), "int a;\n")), false, Edit::Editable));
    auto* b = dynamic_cast<CodeEdit*>(w->openFile(Path(ide.file(QStringLiteral("b.c"), "int b;\n")), false, Edit::Editable));
    if (!a || !b)
        return 1;
    constexpr int kChanges = 10000;
    const double update = medianMs(3, [&] {
        for (int i = 0; i < kChanges; ++i)
            w->updateGUI(i % 2 ? a : b);
    });
    reportFigure("updateGUI after a focus change", update / kChanges, "ms", 0.5, true);

    for (int i = 0; i < 198; ++i)
        w->openFile(Path(ide.file(QStringLiteral("doc%1.c").arg(i), "int x;\n")), false, Edit::Editable);
    reportFigure("refreshEditors with 200 documents", medianMs(5, [&] { w->refreshEditors(); }), "ms", 10, true);

    // Every dock window of start-up; a dozen shown in each of the two workspaces, some in both.
    const QList<QObject*> docked = EnvironmentSettings::instance()->dockWindows();
    for (int i = 0; i < docked.size(); ++i)
        if (auto* tool = qobject_cast<QWidget*>(docked[i])) {
            if (i % 3 == 0)
                w->showWindow(tool, false);
            if (i % 3 != 2 && i % 2 == 0) {
                w->switchWorkspace(2);
                w->showWindow(tool, false);
                w->switchWorkspace(1);
            }
        }
    QCoreApplication::processEvents();
    std::printf("dock windows: %d\n", int(docked.size()));
    int mode = 1;
    const double switched = medianMs(21, [&] {
        mode = mode == 1 ? 2 : 1;
        w->switchWorkspace(mode);
        QCoreApplication::processEvents();
    });
    reportFigure("a workspace switch, shown and laid out", switched, "ms", 50, true);

    const QString layout = ide.file(QStringLiteral("big.xml"), bigLayout(*w->commands()).toUtf8());
    GUIBuilder* builder = ide.ide.builder.get();
    builder->load(layout);
    const double build = medianMs(3, [&] {
        w->menuBar()->clear();
        w->loadGUIConfiguration();
    });
    reportFigure("loadGUIConfiguration of 3,000 elements", build, "ms", 50, true);
    reportFigure("the layout file of 3,000 elements read and preprocessed", medianMs(3, [&] { builder->load(layout); }), "ms",
                 50, true);
    return 0;
}
