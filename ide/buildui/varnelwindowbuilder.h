#pragma once
// The IDE's builder: runs every step of a build as teskbuild's does (buildsystem/steppolicy.h), a
// built-in command in process and any other as a program (buildsystem/buildtool.h), with the tools'
// output streamed line by line into the build log (a line of standard error before one of standard
// output) as it comes, while the IDE keeps answering; tells the Project Explorer which node is being
// built and what it makes.
//
// A command fails when it cannot be started ("Can't start process " and the program), when a
// built-in command reports an error, or when the program exits with a status other than 0, is ended
// by a signal (named in an error line) or is stopped. The build system's failed flag is then set, and
// of the files the command was to make each one it wrote is removed (buildsystem/stepoutputs.h), so
// that no partial output passes for built.
//
// A stop signal that reaches the IDE while a tool runs goes on to the tool's process group; once the
// tool is gone the IDE ends by it.
//
// The main window makes one for each build, clean or rebuild command and hands it to the build
// entry; its Stop command calls cancelBuild().
#include "project/builder.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "buildsystem/steppolicy.h"

class BuildLog;
class ChildProcess;
class ProjectElement;
class ProjectWindow;
class QWidget;

class VarnelWindowBuilder : public Builder {
public:
    // While `mainWindow` is not shown processEvents() does nothing. The explorer may be null.
    VarnelWindowBuilder(BuildLog* log, ProjectWindow* explorer, QWidget* mainWindow);
    ~VarnelWindowBuilder() override;

    void beginGroup(ProjectElement* node, const QString& title, bool emphasised) override;
    void endGroup(ProjectElement* node) override;
    void reset() override;
    void setWorkingDirectory(const QString& directory) override;
    void setCommand(const QStringList& arguments) override;
    void setOutputs(const QStringList& paths) override;
    void execute() override;
    void error(const QString& text) override;
    void note(const QString& text) override;
    void success(const QString& text) override;
    void message(const QString& text) override;
    void processEvents() override;

    // The Stop command: ends the running tool (and what it started; what outlives the grace time is
    // killed) when there is one, and asks the build system to stop, which the build notices at its
    // next check; the tool's lines not yet in the log are dropped.
    static void cancelBuild();
    // The tool being run, or null.
    static ChildProcess* currentProcess();

    struct Group {
        ProjectElement* node;
        QString title;
        bool emphasised;
    };
    const QList<Group>& groups() const { return groupStack; }

private:
    // Runs the program with its lines in the log, in an event loop of its own until it has ended.
    ToolRun runTool(const QStringList& command, const QString& directory);

    QPointer<BuildLog> log;
    QPointer<ProjectWindow> explorer;
    QPointer<QWidget> mainWindow;
    StepPolicy policy;
    QList<Group> groupStack;
    QString workingDirectory;
    QStringList command;
    QStringList outputs;
};
