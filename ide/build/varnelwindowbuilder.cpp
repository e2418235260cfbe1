#include "ide/build/varnelwindowbuilder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <QWidget>

#include <signal.h>
#include <unistd.h>

#include "buildsystem/buildlimits.h"
#include "buildsystem/standardbuildsystem.h"
#include "buildsystem/stepoutputs.h"
#include "core/base/stopsignals.h"
#include "core/settings/environment_settings.h"
#include "ide/build/build_limits.h"
#include "ide/build/buildlog.h"
#include "ide/build/toollinereader.h"
#include "ide/projectui/projectwindow.h"

namespace {

// The tool that the IDE runs now, and whether Stop Build has come while it runs: one build runs at a
// time, and the Stop command reaches them from outside the builder.
QPointer<QProcess> runningTool;
bool stopFlag = false;
QElapsedTimer stopping;

void signalTool(QProcess* process, int signal)
{
    const qint64 pid = process ? process->processId() : 0;
    // The tool leads a process group of its own: what it started goes with it.
    if (pid > 0)
        ::kill(-pid_t(pid), signal);
}

bool showsCommandLines()
{
    EnvironmentSettings* s = EnvironmentSettings::instance();
    return s && s->buildShowCommandLines()->boolValue();
}

}  // namespace

VarnelWindowBuilder::VarnelWindowBuilder(BuildLog* log, ProjectWindow* explorer, QWidget* mainWindow)
    : log(log), explorer(explorer), mainWindow(mainWindow)
{
}

VarnelWindowBuilder::~VarnelWindowBuilder() = default;

QProcess* VarnelWindowBuilder::currentProcess() { return runningTool; }

void VarnelWindowBuilder::cancelBuild()
{
    if (runningTool && !stopFlag) {
        signalTool(runningTool, SIGTERM);
        stopping.start();
    }
    if (BuildSystem* system = BuildSystem::instance())
        system->requestStop();
    stopFlag = true;
}

void VarnelWindowBuilder::beginGroup(ProjectElement* node, const QString& title, bool emphasised)
{
    if (log)
        log->beginGroup(title, BuildLog::CollapseOnEnd | (emphasised ? BuildLog::Bold : 0));
    if (explorer)
        explorer->beginBuild(node);
    groupStack.append({node, title, emphasised});
}

void VarnelWindowBuilder::endGroup(ProjectElement* node)
{
    if (log)
        log->endGroup();
    if (explorer && node)
        explorer->endBuild(node);
    if (!groupStack.isEmpty())
        groupStack.removeLast();
}

void VarnelWindowBuilder::reset()
{
    workingDirectory = QString();
    command.clear();
    environment.clear();
    extraOutputs.clear();
    outputs.clear();
}

void VarnelWindowBuilder::setWorkingDirectory(const QString& directory) { workingDirectory = directory; }

void VarnelWindowBuilder::setCommand(const QStringList& arguments) { command = arguments; }

void VarnelWindowBuilder::setEnvironment(const QStringList& list) { environment = list; }

void VarnelWindowBuilder::setOutputs(const QStringList& paths)
{
    for (const QString& path : paths)
        BuildSystem::createOutputDirectory(path);
    if (explorer && !groupStack.isEmpty())
        explorer->setOutputFiles(groupStack.last().node, paths);
    outputs = paths;
}

void VarnelWindowBuilder::setExtraOutputs(const QStringList& paths)
{
    for (const QString& path : paths)
        BuildSystem::createOutputDirectory(path);
    extraOutputs = paths;
}

void VarnelWindowBuilder::error(const QString& text)
{
    if (log)
        log->addMessage(text, BuildLog::Error);
}

void VarnelWindowBuilder::note(const QString& text)
{
    if (log)
        log->addNote(text);
}

void VarnelWindowBuilder::success(const QString& text)
{
    if (log)
        log->addSuccess(text, BuildLog::MakeVisible);
}

void VarnelWindowBuilder::message(const QString& text)
{
    if (log)
        log->addMessage(text, 0);
}

void VarnelWindowBuilder::processEvents()
{
    if (mainWindow && mainWindow->isVisible())
        QCoreApplication::processEvents();
}

void VarnelWindowBuilder::execute()
{
    if (command.isEmpty())
        return;
    if (showsCommandLines() && log)
        log->addMessage(command.join(u' '), 0);
    // The outputs named belong to this command alone: a later one of the step (a post-build command)
    // that fails has not cut them short.
    const StepOutputs made(extraOutputs + std::exchange(outputs, QStringList()));
    extraOutputs.clear();
    StandardBuildSystem* system = StandardBuildSystem::instance();
    QString errorText;
    bool ok = true;
    if (system && system->runInternalCommand(workingDirectory, command, errorText)) {
        if (!errorText.isEmpty()) {
            error(errorText);
            ok = false;
        }
    } else {
        ok = runTool();
    }
    if (ok)
        return;
    if (BuildSystem* build = BuildSystem::instance()) {
        build->failed = true;
        made.removeWritten(build);
    } else {
        made.removeWritten(nullptr);
    }
}

bool VarnelWindowBuilder::runTool()
{
    // SIGINT, SIGTERM or SIGHUP while the tool runs goes on to its group first: the IDE never leaves
    // it running when it ends.
    const ToolStopSignals passed;
    auto* process = new QProcess(mainWindow);
    runningTool = process;
    stopFlag = false;
    process->setWorkingDirectory(workingDirectory);
    process->setProgram(command.value(0));
    process->setArguments(command.mid(1));
    process->setStandardInputFile(QProcess::nullDevice());
    if (!environment.isEmpty()) {
        QProcessEnvironment env;
        for (const QString& entry : environment) {
            const qsizetype at = entry.indexOf(u'=');
            if (at > 0)
                env.insert(entry.left(at), entry.mid(at + 1));
        }
        process->setProcessEnvironment(env);
    }
    process->setChildProcessModifier([] { ::setpgid(0, 0); });
    process->start();
    if (!process->waitForStarted(-1)) {
        delete process;
        runningTool = nullptr;
        if (const int signal = ToolStopSignals::caught())
            ToolStopSignals::endBy(signal);
        error(QStringLiteral("Can't start process ") + command.value(0));
        return false;
    }
    ToolStopSignals::setGroup(pid_t(process->processId()));
    if (log)
        log->setWorkingDirectory(workingDirectory);

    ToolLineReader errors, output;
    auto pump = [&] {
        errors.feed(process->readAllStandardError());
        output.feed(process->readAllStandardOutput());
    };
    auto show = [&](const QString& line) {
        if (log)
            log->processOutput(line);
    };
    QElapsedTimer slice;
    slice.start();
    auto breathe = [&](bool idle) {
        if (idle) {
            // Nothing to show: wait in the event loop until the tool writes or ends, or a while passes.
            QEventLoop wait;
            QObject::connect(process, &QProcess::readyReadStandardError, &wait, &QEventLoop::quit);
            QObject::connect(process, &QProcess::readyReadStandardOutput, &wait, &QEventLoop::quit);
            QObject::connect(process, &QProcess::finished, &wait, &QEventLoop::quit);
            QTimer::singleShot(kToolIdleWaitMilliseconds, &wait, &QEventLoop::quit);
            wait.exec();
            slice.restart();
        } else if (slice.elapsed() >= kToolReadSliceMilliseconds) {
            QCoreApplication::processEvents();
            slice.restart();
        }
        // A stop signal that reached the IDE is a Stop of its own (the handler passed it on already).
        if (const int signal = ToolStopSignals::caught(); signal && runningTool == process && !stopping.isValid()) {
            signalTool(process, signal);
            stopping.start();
            stopFlag = true;
        }
        // A tool that outlives the grace time after Stop is killed with what it started.
        if (stopFlag && runningTool == process && stopping.isValid() &&
            stopping.elapsed() > kToolStopGraceMilliseconds)
            signalTool(process, SIGKILL);
    };

    // 6. While the tool runs: a line of each stream per pass, standard error first.
    while (process->state() != QProcess::NotRunning) {
        pump();
        bool any = false;
        QString line;
        if (!stopFlag && errors.takeLine(line)) {
            show(line);
            any = true;
        }
        if (!stopFlag && output.takeLine(line)) {
            show(line);
            any = true;
        }
        breathe(!any);
    }
    // 7. What is still waiting once it has ended, unless Stop came.
    pump();
    errors.finish();
    output.finish();
    for (QString line; !stopFlag && (errors.takeLine(line) || output.takeLine(line));) {
        show(line);
        breathe(false);
    }

    ToolStopSignals::setGroup(0);
    // The tool is gone: the IDE now ends as the signal would have ended it.
    if (const int signal = ToolStopSignals::caught())
        ToolStopSignals::endBy(signal);
    const bool stopped = stopFlag;
    const bool crashed = process->exitStatus() != QProcess::NormalExit;
    const int status = process->exitCode();
    delete process;
    runningTool = nullptr;
    stopping.invalidate();
    if (crashed && !stopped)
        error(command.value(0) + QStringLiteral(" was ended by signal ") + QString::number(status));
    return !stopped && !crashed && status == 0;
}
