#pragma once
// What source control sees of the project explorer: its items with the status each keeps, its
// current item, and the walk that asks the current provider for the status of items.
#include "ide/scc/core/sourcecontrol.h"

class ProjectElement;

// One item of the project explorer tree. The explorer's own items implement it.
class SourceControlItem {
public:
    enum Kind { SolutionKind = 0, ProjectKind = 1, FolderKind = 2, FileKind = 3 };

    virtual ~SourceControlItem() = default;
    virtual ProjectElement* element() const = 0;
    virtual int itemKind() const = 0;
    virtual int childCount() const = 0;
    virtual SourceControlItem* child(int index) const = 0;
    virtual const SourceControlStatus& sourceControlStatus() const = 0;
    virtual void setSourceControlStatus(const SourceControlStatus& status) = 0;

    bool isSolutionKind() const { return itemKind() == SolutionKind; }
    bool isFileKind() const { return itemKind() == FileKind; }
};

// The project explorer window as source control uses it.
class SourceControlExplorer {
public:
    virtual ~SourceControlExplorer() = default;
    // The current item of the tree, or null.
    virtual SourceControlItem* currentItem() = 0;
    // Asks the provider again for the item (and, recursively, the items below it); the explorer
    // implements it with the walk below and redraws what changed.
    virtual void updateSourceControlStatus(SourceControlItem* item, bool recursive, bool projectsOnly) = 0;
};

// The solution's item, and a file item unless projectsOnly is set, get controlled from the current
// provider: true only when one exists, is logged in and answers true from fileStatus, whose other
// values are then kept. An item that is not controlled keeps no other value. With recursive set
// the walk goes on into the children of solution, project and folder items; project and folder
// items themselves are only walked through.
void updateSourceControlStatus(SourceControlItem* item, bool recursive, bool projectsOnly);
// A whole-tree refresh from the top item: beginStatusQuery, the recursive walk, endStatusQuery.
// Without a provider the walk still runs and marks every item not controlled.
void refreshSourceControlStatus(SourceControlItem* top);
