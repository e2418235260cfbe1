/*
 * The calls defined here go to the inner builder first and then to the window, which is skipped
 * once its guarded pointer is null; the group stack is kept either way, so outputs reach the
 * innermost open node.
 */
#include "ide/projectui/projectwindowbuilder.h"

#include "ide/projectui/projectwindow.h"

ProjectWindowBuilder::ProjectWindowBuilder(Builder& inner, ProjectWindow* window) : inner(inner), window(window) {}

void ProjectWindowBuilder::beginGroup(ProjectElement* node, const QString& title, bool emphasised)
{
    inner.beginGroup(node, title, emphasised);
    if (window)
        window->beginBuild(node);
    groups.append(node);
}

void ProjectWindowBuilder::endGroup(ProjectElement* node)
{
    inner.endGroup(node);
    if (window)
        window->endBuild(node);
    if (!groups.isEmpty())
        groups.removeLast();
}

void ProjectWindowBuilder::setOutputs(const QStringList& paths)
{
    inner.setOutputs(paths);
    if (window && !groups.isEmpty())
        window->setOutputFiles(groups.last(), paths);
}
