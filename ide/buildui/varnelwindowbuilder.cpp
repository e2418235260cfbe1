#include "ide/buildui/varnelwindowbuilder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <memory>
#include <utility>

#include "buildsystem/buildlimits.h"
#include "buildsystem/buildsystem.h"
#include "core/qt/childwatch.h"
#include "core/qt/corelimits.h"
#include "core/settings/environment_settings.h"
#include "ide/buildui/build_limits.h"
#include "ide/buildui/buildlog.h"
#include "ide/buildui/toollinereader.h"
#include "ide/projectui/projectwindow.h"

namespace {

bool showsCommandLines()
{
    EnvironmentSettings* s = EnvironmentSettings::instance();
    return s && s->buildShowCommandLines()->boolValue();
}

// Whether Stop Build has come while a tool runs: one build runs at a time, and the Stop command
// reaches it from outside the builder.
bool stopFlag = false;

// A program of a build step with its lines going into the build log as they come, watched from an
// event loop of its own until it has ended: execute() returns only then, and the IDE answers
// meanwhile.
class LoggedTool {
public:
    explicit LoggedTool(BuildLog* log) : log(log) {}

    ToolRun run(const QStringList& command, const QString& directory);
    // Stop Build: the tool's group is asked to end, and killed when the grace time is over.
    void stop();
    ChildProcess& child() { return tool.child(); }

private:
    void read();
    void showLines();
    void ended();
    void noticeStopSignal();
    void dropLines();
    // Runs a piece of a slot: an exception ends the run and is thrown again by run().
    template <typename Step>
    void guarded(Step step);

    QPointer<BuildLog> log;
    BuildTool tool;
    ToolLineReader lines[2];
    ChildWatch* watch = nullptr;
    QEventLoop loop;
    QTimer more;   // the lines left after a slice, once the GUI has had its turn
    QTimer grace;  // kills what is left of the tool's group once the grace time after a stop is over
    bool showing = false;
    bool done = false;
    ToolRun outcome;
    std::exception_ptr failure;
};

// The tool that the IDE runs now, or null.
LoggedTool* runningTool = nullptr;

template <typename Step>
void LoggedTool::guarded(Step step)
{
    try {
        step();
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
        if (!done)
            tool.stop(SIGKILL);
        loop.quit();
    }
}

ToolRun LoggedTool::run(const QStringList& command, const QString& directory)
{
    if (!tool.start(command, directory, true))
        return tool.finish();
    if (log)
        log->setWorkingDirectory(directory);
    ChildWatch streams(tool.child());
    watch = &streams;
    QObject::connect(&streams, &ChildWatch::readable, &loop, [this] { guarded([&] { read(); }); });
    QObject::connect(&streams, &ChildWatch::ended, &loop, [this] { guarded([&] { ended(); }); });
    more.setSingleShot(true);
    more.setInterval(0);
    QObject::connect(&more, &QTimer::timeout, &loop, [this] { guarded([&] { showLines(); }); });
    grace.setSingleShot(true);
    grace.setInterval(kToolStopGraceMilliseconds);
    QObject::connect(&grace, &QTimer::timeout, &loop, [this] { tool.child().signal(SIGKILL); });
    // A stop signal that reached the IDE is a Stop of its own (the handler has passed it on already).
    std::unique_ptr<QSocketNotifier> stopNotifier;
    QTimer stopPoll;
    if (BuildTool::stopDescriptor() >= 0) {
        stopNotifier = std::make_unique<QSocketNotifier>(BuildTool::stopDescriptor(), QSocketNotifier::Read);
        QObject::connect(stopNotifier.get(), &QSocketNotifier::activated, &loop, [this] {
            ToolStopSignals::drain();
            noticeStopSignal();
        });
    } else {
        QObject::connect(&stopPoll, &QTimer::timeout, &loop, [this] { noticeStopSignal(); });
        stopPoll.start(kChildExitPollMilliseconds);
    }
    noticeStopSignal();
    loop.exec();
    watch = nullptr;
    if (!done)
        outcome = tool.finish();
    if (failure)
        std::rethrow_exception(failure);
    return outcome;
}

void LoggedTool::stop()
{
    if (!done) {
        tool.stop(SIGTERM);
        grace.start();
    }
    dropLines();
}

void LoggedTool::noticeStopSignal()
{
    if (const int signal = BuildTool::stopSignal(); signal && !stopFlag) {
        stopFlag = true;
        if (!done) {
            tool.stop(signal);
            grace.start();
        }
        dropLines();
    }
}

void LoggedTool::dropLines()
{
    for (ToolLineReader& stream : lines)
        stream = ToolLineReader();
    // Once it has ended there is nothing left to wait for.
    more.start();
}

// Both streams as they are now, whichever woke us: what came together goes into the log with standard
// error first.
void LoggedTool::read()
{
    if (!watch)
        return;
    for (const ChildProcess::Channel channel : {ChildProcess::Error, ChildProcess::Output}) {
        if (!watch->watching(channel))
            continue;
        std::string bytes;
        const bool open = watch->read(channel, bytes);
        // After Stop what comes is read all the same, so that the tool never waits on a full pipe.
        if (stopFlag)
            continue;
        lines[channel].feed(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())));
        if (!open)
            lines[channel].finish();
        else if (lines[channel].pending() > kToolPendingBytes)
            watch->pause(channel, true);
    }
    showLines();
}

// A line of each stream per pass, standard error first, for one slice; then the GUI has its turn.
void LoggedTool::showLines()
{
    // The log may run the event loop: lines come in order from the outer call.
    if (showing)
        return;
    showing = true;
    QElapsedTimer slice;
    slice.start();
    bool left = false;
    while (!stopFlag && !left) {
        bool any = false;
        QString line;
        for (const ChildProcess::Channel channel : {ChildProcess::Error, ChildProcess::Output}) {
            if (lines[channel].takeLine(line)) {
                if (log)
                    log->processOutput(line);
                any = true;
            }
        }
        if (!any)
            break;
        left = slice.elapsed() >= kToolReadSliceMilliseconds;
    }
    showing = false;
    // A stream held back for the lines it had waiting goes on once they are in the log.
    for (const ChildProcess::Channel channel : {ChildProcess::Error, ChildProcess::Output})
        if (watch && lines[channel].pending() <= kToolPendingBytes)
            watch->pause(channel, false);
    if (left)
        more.start();
    else if (done)
        loop.quit();
}

void LoggedTool::ended()
{
    // What the streams still hold comes in with the end; after a stop what is left of the group goes.
    outcome = tool.finish();
    grace.stop();
    if (!stopFlag) {
        const std::string& error = tool.child().errorOutput();
        const std::string& output = tool.child().output();
        lines[ChildProcess::Error].feed(QByteArray::fromRawData(error.data(), qsizetype(error.size())));
        lines[ChildProcess::Output].feed(QByteArray::fromRawData(output.data(), qsizetype(output.size())));
    }
    for (ToolLineReader& stream : lines)
        stream.finish();
    done = true;
    showLines();
}

}  // namespace

VarnelWindowBuilder::VarnelWindowBuilder(BuildLog* log, ProjectWindow* explorer, QWidget* mainWindow)
    : log(log), explorer(explorer), mainWindow(mainWindow)
{
    policy.cannotStart = QStringLiteral("Can't start process %1");
    policy.namesSignal = true;
}

VarnelWindowBuilder::~VarnelWindowBuilder() = default;

ChildProcess* VarnelWindowBuilder::currentProcess() { return runningTool ? &runningTool->child() : nullptr; }

void VarnelWindowBuilder::cancelBuild()
{
    if (runningTool && !stopFlag)
        runningTool->stop();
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
    outputs.clear();
}

void VarnelWindowBuilder::setWorkingDirectory(const QString& directory) { workingDirectory = directory; }

void VarnelWindowBuilder::setCommand(const QStringList& arguments) { command = arguments; }

void VarnelWindowBuilder::setOutputs(const QStringList& paths)
{
    for (const QString& path : paths)
        BuildSystem::createOutputDirectory(path);
    if (explorer && !groupStack.isEmpty())
        explorer->setOutputFiles(groupStack.last().node, paths);
    outputs = paths;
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
    // The outputs named belong to this command alone: a later one of the step (a post-build command)
    // that fails has not cut them short.
    const QStringList made = std::exchange(outputs, QStringList());
    policy.execute(*this, command, workingDirectory, made, showsCommandLines(),
                   [this](const QStringList& words, const QString& directory) { return runTool(words, directory); });
}

ToolRun VarnelWindowBuilder::runTool(const QStringList& words, const QString& directory)
{
    LoggedTool tool(log);
    LoggedTool* const outer = std::exchange(runningTool, &tool);
    stopFlag = false;
    ToolRun run;
    try {
        run = tool.run(words, directory);
    } catch (...) {
        runningTool = outer;
        throw;
    }
    runningTool = outer;
    // The tool is gone: the IDE now ends as the stop signal would have ended it.
    if (const int signal = ToolStopSignals::caught())
        ToolStopSignals::endBy(signal);
    return run;
}
