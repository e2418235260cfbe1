#include "builder/teskbuildbuilder.h"

#include "buildsystem/standardbuildsystem.h"

#include "core/qt/fileutil.h"

#include <QFileInfo>

#include <iostream>
#include <utility>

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

void TeskBuildBuilder::fail(const QStringList& made)
{
    if (StandardBuildSystem* system = StandardBuildSystem::instance())
        system->failed = true;
    for (const QString& path : made) {
        // A file the command began may be cut short: it must not pass for one it built.
        if (QFileInfo(path).isFile())
            removeFile(path);
    }
}

void TeskBuildBuilder::execute()
{
    if (echo)
        printLine(command.join(u' '));
    if (show)
        return;
    // The outputs named belong to this command alone: a later one (a post-build command, a change
    // of permissions) that fails has not cut them short.
    const QStringList made = std::exchange(outputs, QStringList());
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
    const int status = runProcess(command, true, workingDirectory, false);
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
