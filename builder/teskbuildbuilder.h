#pragma once
// The console builder of teskbuild: prints every group title, message and (when asked) command line
// to standard output, indented two blanks per open group, and runs the commands, built-in ones in
// process and the rest as child processes that write straight to the console.
//
// A command is carried out as every builder that runs commands does (buildsystem/steppolicy.h): it
// fails when it cannot be started ("can't execute command" with the program in double quotes), when a
// built-in command reports an error, or when the program exits with a status other than 0 or is
// ended by a signal (the tool has printed its own messages). The build system's failed flag is then
// set, and of the files the command was to make (those named by setOutputs since the command before
// it) each one it wrote is removed, so that no partial output is ever taken for a built one. A file
// it left as it was stays (the tools write a whole file or none), and so does every input of the
// build, whatever the command did to it.
//
// SIGINT, SIGTERM or SIGHUP while a program runs goes on to its process group (the program and all
// it started), and once it has ended the build stops as failed; stoppedBy() then names the signal,
// which the program ends by. At any other moment a signal ends the program as it would anyway.
#include "buildsystem/steppolicy.h"
#include "project/builder.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <iosfwd>

class TeskBuildBuilder : public Builder {
public:
    // With `show` nothing is run; `echo` prints each command line first.
    TeskBuildBuilder(bool echo, bool show);
    TeskBuildBuilder(bool echo, bool show, std::ostream& out);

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

    // Indent blanks, the text's printable ASCII characters (others are left out), a line end.
    void printLine(const QString& text);
    // The stop signal that ended a program of the build, or 0.
    static int stoppedBy();

private:
    bool echo;
    StepPolicy policy;  // with show, commands are echoed and not run
    std::ostream& out;
    QString workingDirectory;
    QStringList command;
    QStringList outputs;
    int indent = 0;
};

// Runs a program of the build as execute() does (buildsystem/buildtool.h), its output on the console,
// and waits for its end or a stop signal; how it ended. `started` is called once the program runs.
ToolRun runBuildTool(const QStringList& command, const QString& directory, const std::function<void()>& started = {});
