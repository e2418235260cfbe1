#include "builder/teskbuildbuilder.h"

#include "buildsystem/buildsystem.h"
#include "buildsystem/buildtool.h"
#include "core/base/baselimits.h"

#include <poll.h>

#include <iostream>
#include <utility>

// The tool writes to the console itself; the wait wakes when it ends or a stop signal comes.
ToolRun runBuildTool(const QStringList& command, const QString& directory, const std::function<void()>& started)
{
    BuildTool tool;
    if (tool.start(command, directory, false)) {
        if (started)
            started();
        ChildProcess& child = tool.child();
        const int ends = child.exitDescriptor();
        const int wake = BuildTool::stopDescriptor();
        while (!BuildTool::stopSignal() && !child.ended()) {
            struct pollfd watched[2];
            nfds_t count = 0;
            if (ends >= 0)
                watched[count++] = {ends, POLLIN, 0};
            if (wake >= 0)
                watched[count++] = {wake, POLLIN, 0};
            // Without a descriptor for its end the tool is looked at now and then.
            ::poll(watched, count, ends >= 0 && wake >= 0 ? -1 : kChildPollMilliseconds);
        }
    }
    return tool.finish();
}

int TeskBuildBuilder::stoppedBy() { return ToolStopSignals::caught(); }

TeskBuildBuilder::TeskBuildBuilder(bool echo, bool show) : TeskBuildBuilder(echo, show, std::cout) {}

TeskBuildBuilder::TeskBuildBuilder(bool echo, bool show, std::ostream& out) : echo(echo || show), out(out)
{
    policy.cannotStart = QStringLiteral("can't execute command \"%1\"");
    policy.run = !show;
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
    outputs.clear();
}

void TeskBuildBuilder::setWorkingDirectory(const QString& directory) { workingDirectory = directory; }

void TeskBuildBuilder::setCommand(const QStringList& arguments) { command = arguments; }

void TeskBuildBuilder::setOutputs(const QStringList& paths)
{
    for (const QString& path : paths)
        BuildSystem::createOutputDirectory(path);
    outputs = paths;
}

void TeskBuildBuilder::execute()
{
    // The outputs named belong to this command alone: a later one (a post-build command, a change
    // of permissions) that fails has not cut them short.
    const QStringList made = std::exchange(outputs, QStringList());
    policy.execute(*this, command, workingDirectory, made, echo, [this](const QStringList& words, const QString& dir) {
        // The tool writes to our standard output too: what we printed comes first.
        out.flush();
        std::cout.flush();
        return runBuildTool(words, dir);
    });
}

void TeskBuildBuilder::error(const QString& text) { printLine(text); }

void TeskBuildBuilder::note(const QString& text) { printLine(text); }

void TeskBuildBuilder::success(const QString& text) { printLine(text); }

void TeskBuildBuilder::message(const QString& text) { printLine(text); }
