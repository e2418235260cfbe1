/*
 * Walks the project explorer's tree, asks the logged-in provider about solution and file items and
 * stores each answer in its item; the full refresh runs that walk between the provider's begin and
 * end calls.
 */
#include "ide/scc/core/statuswalk.h"

void updateSourceControlStatus(SourceControlItem* item, bool recursive, bool projectsOnly)
{
    if (!item)
        return;
    const bool asked = item->isSolutionKind() || (item->isFileKind() && !projectsOnly);
    if (asked) {
        // Starts afresh for each asked item, so a failed query overwrites what an earlier walk
        // stored.
        SourceControlStatus status;
        SourceCodeControlSystemInterface* provider = sourceControl();
        if (provider && provider->isLoggedIn() && item->element()) {
            QString repositoryPath;
            bool checkedOut = false, different = false, oldVersion = false;
            if (provider->fileStatus(item->element(), repositoryPath, checkedOut, different, oldVersion))
                status = {true, repositoryPath, checkedOut, different, oldVersion};
        }
        item->setSourceControlStatus(status);
    }
    // A file item ends the walk even when recursive is set.
    if (!recursive || item->isFileKind())
        return;
    for (int i = 0; i < item->childCount(); ++i)
        updateSourceControlStatus(item->child(i), true, projectsOnly);
}

void refreshSourceControlStatus(SourceControlItem* top)
{
    SourceCodeControlSystemInterface* provider = sourceControl();
    if (provider)
        provider->beginStatusQuery();
    updateSourceControlStatus(top, true, false);
    if (provider)
        provider->endStatusQuery();
}
