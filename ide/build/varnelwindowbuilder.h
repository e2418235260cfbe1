#pragma once
// The IDE's builder: runs every step of a build, a built-in command in process and any other as a
// child process, with the tools' output streamed line by line into the build log (standard error
// before standard output) while the IDE keeps answering; tells the Project Explorer which node is
// being built and what it makes.
//
// A command fails when it cannot be started, when a built-in command reports an error, or when the
// program exits with a status other than 0 or is ended by a signal (a crash, or Stop Build). The
// build system's failed flag is then set, and of the files the command was to make each one it wrote
// is removed (buildsystem/stepoutputs.h), so that no partial output passes for built.
//
// The main window makes one for each build, clean or rebuild command and hands it to the build
// entry; its Stop command calls cancelBuild().
#include "project/builder.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class BuildLog;
class ProjectElement;
class ProjectWindow;
class QProcess;
class QWidget;

class VarnelWindowBuilder : public Builder {
public:
    // `mainWindow` is the parent of the child processes; while it is not shown processEvents() does
    // nothing. The explorer may be null.
    VarnelWindowBuilder(BuildLog* log, ProjectWindow* explorer, QWidget* mainWindow);
    ~VarnelWindowBuilder() override;

    void beginGroup(ProjectElement* node, const QString& title, bool emphasised) override;
    void endGroup(ProjectElement* node) override;
    void reset() override;
    void setWorkingDirectory(const QString& directory) override;
    void setCommand(const QStringList& arguments) override;
    void setEnvironment(const QStringList& environment) override;
    void setOutputs(const QStringList& paths) override;
    void setExtraOutputs(const QStringList& paths) override;
    void execute() override;
    void error(const QString& text) override;
    void note(const QString& text) override;
    void success(const QString& text) override;
    void message(const QString& text) override;
    void processEvents() override;

    // The Stop command: ends the running tool (and what it started) when there is one, and asks the
    // build system to stop; the reading of the tool's output ends at once.
    static void cancelBuild();
    // The tool being run, or null.
    static QProcess* currentProcess();

    struct Group {
        ProjectElement* node;
        QString title;
        bool emphasised;
    };
    const QList<Group>& groups() const { return groupStack; }

private:
    // Runs the command as a child process; false when it failed.
    bool runTool();

    QPointer<BuildLog> log;
    QPointer<ProjectWindow> explorer;
    QPointer<QWidget> mainWindow;
    QList<Group> groupStack;
    QString workingDirectory;
    QStringList command;
    QStringList environment;
    QStringList extraOutputs;
    QStringList outputs;
};
