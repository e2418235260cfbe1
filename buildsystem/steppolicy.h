#pragma once
// What the builders that carry a build out (teskbuild's and the IDE's) do with one command of a
// step, in one place; where they differ is a field of StepPolicy.
//
//  - An empty command does nothing. With `echo` the command comes first as a message line, its words
//    joined with single blanks, unquoted; a policy that does not `run` stops there.
//  - A built-in command (StandardBuildSystem::runInternalCommand) runs in process; an error text it
//    gives is an error line, and the command has failed.
//  - Any other command is a program, run by the builder's own runner (buildtool.h). It fails when it
//    cannot be started (the policy's error line), when it exits with a status other than 0, when a
//    signal ends it (an error line naming the signal where the policy says so) and when it is stopped
//    (Stop, or a stop signal: the whole build stops).
//  - A command that fails sets the build system's failed flag, and of the files it was to make each
//    one it wrote is removed (stepoutputs.h): no partial output passes for built.
#include <QString>
#include <QStringList>

#include <functional>

#include "buildsystem/buildtool.h"

class Builder;

struct StepPolicy {
    // The error line for a program that cannot be started, "%1" the program.
    QString cannotStart;
    // Whether a program that a signal ended (other than by a stop) gets an error line naming it.
    bool namesSignal = false;
    // false: commands are echoed, never run.
    bool run = true;

    // Runs a program of the build in the directory, as the builder runs it.
    using Runner = std::function<ToolRun(const QStringList& command, const QString& directory)>;

    // Carries the command out, the lines going to the builder's message() and error(); `outputs`
    // are the files it is to make. True when it succeeded (or did nothing).
    bool execute(Builder& builder, const QStringList& command, const QString& directory, const QStringList& outputs,
                 bool echo, const Runner& runner) const;
};
