#include "ide/script/varnelscriptsystem.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include <algorithm>
#include <memory>

#include "core/widgets/messageboxes.h"
#include "ide/actions/actions.h"
#include "ide/frame/mainwindowservices.h"

MyESContext::MyESContext(VarnelScriptSystem* system, bool processEvents) : system(system), processEvents(processEvents)
{
    sinceEvents.start();
}

MyESContext::~MyESContext() = default;

bool MyESContext::poll()
{
    // Events in slices: before every instruction they would make a script crawl.
    if (processEvents && sinceEvents.elapsed() >= idescript_limits::kEventSliceMilliseconds) {
        QApplication::processEvents();
        sinceEvents.restart();
    }
    const ScriptSystem* scripts = ScriptSystem::current() ? ScriptSystem::current() : system;
    if (scripts->stopRequested())
        return false;
    return ESTimedContext::poll();
}

VarnelScriptSystem::VarnelScriptSystem() = default;

VarnelScriptSystem::~VarnelScriptSystem() = default;

void VarnelScriptSystem::addObjectInstaller(std::function<void(ESContext*)> install)
{
    installers.push_back(std::move(install));
}

void VarnelScriptSystem::setCommands(bool runningNow)
{
    if (Actions* table = Actions::instance()) {
        table->JavaScriptStopScript->setEnabled(runningNow);
        table->JavaScriptRunScript->setEnabled(!runningNow);
    }
}

bool VarnelScriptSystem::report(const QString& caption, const QString& text)
{
    MainWindowServices* services = mainWindowServices();
    showMessageBox(services ? services->mainWindow() : nullptr, QMessageBox::Critical, caption, text);
    return false;
}

bool VarnelScriptSystem::run(const QString& script, bool processEvents)
{
    if (running)
        return report(QStringLiteral("Error"), QStringLiteral("Script already running."));
    running = true;
    stopping = false;

    auto* made = new MyESContext(this, processEvents);
    std::unique_ptr<ESContext> context(ESContext::create(nullptr, made));
    current = made;
    if (!processEvents)
        made->startTiming(quietLimit,
                          QStringLiteral("script stopped after running longer than %1 ms without events").arg(quietLimit));
    // Whatever way the run ends, the next one may start and the commands say so.
    struct Idle {
        VarnelScriptSystem& s;
        std::unique_ptr<ESContext>& context;
        ~Idle()
        {
            s.running = false;
            s.current = nullptr;
            context.reset();
            s.setCommands(false);
        }
    } idle{*this, context};

    for (const auto& install : installers)
        install(context.get());
    setCommands(true);

    ESContext* c = context.get();
    QString caption;
    QString failure;
    try {
        const ESCompletion completion = c->evaluate(script);
        if (completion.kind != ESCompletion::Throw)
            return true;
        caption = QStringLiteral("Script Runtime Error");
        failure = thrownValueText(c, completion.value, QStringLiteral("Uncaught exception: "));
    } catch (const ESFatalError& e) {
        caption = QStringLiteral("Script Fatal Error");
        failure = e.text;
    }
    // The box is shown while the run still counts as running, so a script started from it is refused.
    return report(caption, failure);
}

bool VarnelScriptSystem::delay(uint32_t milliseconds)
{
    const bool events = current && current->processesEvents();
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (stopping)
            return false;
        const qint64 left = qint64(milliseconds) - clock.elapsed();
        if (left <= 0)
            return true;
        const int slice = int(std::min<qint64>(left, idescript_limits::kEventSliceMilliseconds));
        if (events)
            QApplication::processEvents();
        QThread::msleep(ulong(slice));
    }
}
