#pragma once
// The files one command of a step is to make, with how each stood before the command ran. When the
// command fails or is stopped, each file it wrote goes, since it may be cut short and must never
// pass for built; a file it left as it was (the tools write a whole file or none) stays, and so does
// every input of the running build, whatever the command did to it. Both the console builder and the
// IDE's builder remove a failed command's outputs through this one rule.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class BuildSystem;

class StepOutputs {
public:
    StepOutputs() = default;
    // Takes the stamps of the files now, before the command runs.
    explicit StepOutputs(const QStringList& paths);

    const QStringList& paths() const { return files; }
    // Removes each file that the command wrote, unless it is an input of the system's running build
    // (with no build system, nothing counts as an input).
    void removeWritten(const BuildSystem* system) const;

private:
    QStringList files;
    QList<QByteArray> before;
};
