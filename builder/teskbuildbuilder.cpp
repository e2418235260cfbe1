#include "builder/teskbuildbuilder.h"

#include "buildsystem/buildlimits.h"
#include "buildsystem/standardbuildsystem.h"
#include "buildsystem/stepoutputs.h"

#include "core/base/childprocess.h"
#include "core/base/stopsignals.h"
#include "core/qt/fileutil.h"


#include <cerrno>
#include <iostream>
#include <utility>

#include <signal.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// The stop signals are held from before the tool starts until it has been waited for, and let in only
// inside the wait, which also wakes when the tool ends: a signal that comes at any moment in between
// is taken there, and none is missed while the tool could still run on.
int runBuildTool(const QStringList& command, const QString& directory, const std::function<void()>& started)
{
    ChildOptions options;
    options.workingDirectory = QFile::encodeName(directory).toStdString();
    options.ownProcessGroup = true;
    ChildProcess tool;
    sigset_t stops, held;
    sigemptyset(&stops);
    for (int i = 0; i < ToolStopSignals::kCount; ++i)
        sigaddset(&stops, ToolStopSignals::list()[i]);
    pthread_sigmask(SIG_BLOCK, &stops, &held);
    const ToolStopSignals passed;
    if (ToolStopSignals::caught() || !tool.start(childWords(command), options)) {
        pthread_sigmask(SIG_SETMASK, &held, nullptr);
        return ToolStopSignals::caught() ? 128 + ToolStopSignals::caught() : -1;
    }
    ToolStopSignals::setGroup(tool.pid());
    if (started)
        started();
    sigset_t inWait = held;
    for (int i = 0; i < ToolStopSignals::kCount; ++i)
        sigdelset(&inWait, ToolStopSignals::list()[i]);
    const int ends = tool.exitDescriptor();
    const int wake = ToolStopSignals::wakeDescriptor();
    while (!ToolStopSignals::caught() && !tool.ended()) {
        struct pollfd watched[2];
        nfds_t count = 0;
        if (ends >= 0)
            watched[count++] = {ends, POLLIN, 0};
        if (wake >= 0)
            watched[count++] = {wake, POLLIN, 0};
        // Without a descriptor for its end the tool is looked at now and then.
        struct timespec now = {0, 20'000'000};
        ::ppoll(watched, count, ends >= 0 && wake >= 0 ? nullptr : &now, &inWait);
    }
    ToolStopSignals::drain();
    ToolStopSignals::setGroup(0);
    // The handler has passed the signal on to the tool's group; one that outlives it by the grace time
    // is killed with what it started.
    const int signal = ToolStopSignals::caught();
    const int status = signal ? tool.stop(signal, kToolStopGraceMilliseconds) : tool.wait();
    // A signal that came after the tool ended is taken here, by the handler still in place.
    pthread_sigmask(SIG_SETMASK, &held, nullptr);
    return status;
}


int TeskBuildBuilder::stoppedBy() { return ToolStopSignals::caught(); }

TeskBuildBuilder::TeskBuildBuilder(bool echo, bool show) : TeskBuildBuilder(echo, show, std::cout) {}

TeskBuildBuilder::TeskBuildBuilder(bool echo, bool show, std::ostream& out) : echo(echo || show), show(show), out(out)
{
}

void TeskBuildBuilder::printLine(const QString& text)
{
    std::string line(std::size_t(indent), ' ');
    for (const QChar c : text)
        if (c.unicode() >= u' ' && c.unicode() <= u'~')
            line += char(c.unicode());
    line += '\n';
    out << line;
}

void TeskBuildBuilder::beginGroup(ProjectElement*, const QString& title, bool)
{
    indent += 2;
    printLine(title);
}

void TeskBuildBuilder::endGroup(ProjectElement*)
{
    // An end with no group open changes nothing.
    if (indent >= 2)
        indent -= 2;
}

void TeskBuildBuilder::reset()
{
    workingDirectory = QString();
    command.clear();
    environment.clear();
    outputs.clear();
}

void TeskBuildBuilder::setWorkingDirectory(const QString& directory) { workingDirectory = directory; }

void TeskBuildBuilder::setCommand(const QStringList& arguments) { command = arguments; }

void TeskBuildBuilder::setEnvironment(const QStringList& list) { environment = list; }

void TeskBuildBuilder::setOutputs(const QStringList& paths)
{
    for (const QString& path : paths)
        BuildSystem::createOutputDirectory(path);
    outputs = paths;
}

void TeskBuildBuilder::setExtraOutputs(const QStringList& paths)
{
    for (const QString& path : paths)
        BuildSystem::createOutputDirectory(path);
}

void TeskBuildBuilder::fail(const StepOutputs& made)
{
    StandardBuildSystem* system = StandardBuildSystem::instance();
    if (system)
        system->failed = true;
    made.removeWritten(system);
}

void TeskBuildBuilder::execute()
{
    if (echo)
        printLine(command.join(u' '));
    if (show)
        return;
    // The outputs named belong to this command alone: a later one (a post-build command, a change
    // of permissions) that fails has not cut them short.
    const StepOutputs made(std::exchange(outputs, QStringList()));
    QString errorText;
    StandardBuildSystem* system = StandardBuildSystem::instance();
    if (system && system->runInternalCommand(workingDirectory, command, errorText)) {
        if (!errorText.isEmpty()) {
            printLine(errorText);
            fail(made);
        }
        return;
    }
    // The child writes to our standard output too: what we printed comes first.
    out.flush();
    std::cout.flush();
    const int status = runBuildTool(command, workingDirectory);
    if (ToolStopSignals::caught()) {
        // Stopped with the tool: what it wrote goes, and the build ends here.
        fail(made);
        if (system)
            system->requestStop();
        return;
    }
    if (status == 0)
        return;
    if (status == -1)
        printLine(QStringLiteral("can't execute command \"") + command.value(0) + u'"');
    fail(made);
}

void TeskBuildBuilder::error(const QString& text) { printLine(text); }

void TeskBuildBuilder::note(const QString& text) { printLine(text); }

void TeskBuildBuilder::success(const QString& text) { printLine(text); }

void TeskBuildBuilder::message(const QString& text) { printLine(text); }
