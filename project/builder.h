#pragma once
// How a build is carried out: the build system describes every step, command and message through a
// Builder and never runs, prints or shows anything itself. The IDE, the console builder, the export
// and the listing each implement it. The project system sends it the reasons of its change checks.
//
// Calling order an implementation may rely on: processEvents at every node of the walk; reset and
// setWorkingDirectory before the first command of a step; beginGroup, then setCommand/setOutputs and
// execute (one or more times), then endGroup; endGroup may also come with no group open (do nothing
// then). A failed execute sets the build system's failed flag instead of returning anything.
#include <QString>
#include <QStringList>

class ProjectElement;

class Builder {
public:
    virtual void beginGroup(ProjectElement* node, const QString& title, bool emphasised) = 0;
    virtual void endGroup(ProjectElement* node) = 0;
    virtual void reset() = 0;
    virtual void setWorkingDirectory(const QString& directory) = 0;
    virtual void setCommand(const QStringList& arguments) = 0;
    virtual void setOutputs(const QStringList& paths) = 0;
    virtual void execute() = 0;
    virtual void error(const QString& text) = 0;
    virtual void note(const QString& text) { (void)text; }
    virtual void success(const QString& text) { (void)text; }
    virtual void message(const QString& text) { (void)text; }
    virtual void processEvents() {}
    virtual ~Builder() = default;
};
