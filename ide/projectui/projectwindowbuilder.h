#pragma once
// A builder that tells the Project Explorer about a build while another builder carries it out: the
// opening of each group (beginBuild), the outputs of each step of the innermost open group
// (setOutputFiles) and the closing (endBuild), as the IDE's builder does; everything else is passed
// on unchanged.
#include "project/builder.h"

#include <QList>
#include <QPointer>

class ProjectWindow;

class ProjectWindowBuilder : public Builder {
public:
    ProjectWindowBuilder(Builder& inner, ProjectWindow* window);

    void beginGroup(ProjectElement* node, const QString& title, bool emphasised) override;
    void endGroup(ProjectElement* node) override;
    void reset() override { inner.reset(); }
    void setWorkingDirectory(const QString& directory) override { inner.setWorkingDirectory(directory); }
    void setCommand(const QStringList& arguments) override { inner.setCommand(arguments); }
    void setOutputs(const QStringList& paths) override;
    void execute() override { inner.execute(); }
    void error(const QString& text) override { inner.error(text); }
    void note(const QString& text) override { inner.note(text); }
    void success(const QString& text) override { inner.success(text); }
    void message(const QString& text) override { inner.message(text); }
    void processEvents() override { inner.processEvents(); }

private:
    Builder& inner;
    QPointer<ProjectWindow> window;
    QList<ProjectElement*> groups;  // the open groups' nodes, innermost last
};
