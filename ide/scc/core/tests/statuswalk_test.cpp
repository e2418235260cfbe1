// The status walk over the project explorer's items.
#include "ide/scc/core/statuswalk.h"

#include "ide/scc/testsupport/explorerdouble.h"
#include "ide/scc/testsupport/recordingprovider.h"
#include "ide/scc/core/tests/cvsfixture.h"

namespace {

// solution / project / folder / file, with a file straight under the project and one outside CVS.
struct Tree {
    Tree()
    {
        project = solution.add(SourceControlItem::ProjectKind, QStringLiteral("/w/p"));
        folder = project->add(SourceControlItem::FolderKind, QStringLiteral("/w/p/src"));
        deep = folder->add(SourceControlItem::FileKind, QStringLiteral("/w/p/src/deep.c"));
        top = project->add(SourceControlItem::FileKind, QStringLiteral("/w/p/top.c"));
        loose = project->add(SourceControlItem::FileKind, QStringLiteral("/w/p/loose.c"));
    }
    ExplorerItem solution{SourceControlItem::SolutionKind, QStringLiteral("/w/s.kvp")};
    ExplorerItem *project, *folder, *deep, *top, *loose;
};

TEST(StatusWalk, WhatEachItemGets)
{
    Tree t;
    RecordingProvider provider;
    const SourceControlStatus controlled{true, QStringLiteral("/r/x,v"), true, true, false};
    for (ExplorerItem* item : {&t.solution, t.project, t.folder, t.deep, t.top})
        provider.statuses[item->element()] = controlled;
    setSourceControl(&provider);

    refreshSourceControlStatus(&t.solution);
    EXPECT_EQ(provider.calls, (QStringList{"beginStatusQuery", "endStatusQuery"}));
    EXPECT_EQ(provider.statusQuestions, 4);  // the solution and the three files
    EXPECT_EQ(t.solution.status, controlled);
    EXPECT_EQ(t.deep->status, controlled);
    EXPECT_EQ(t.loose->status, SourceControlStatus{});
    // Projects and folders are walked through, never asked.
    EXPECT_EQ(t.project->status, SourceControlStatus{});
    EXPECT_EQ(t.folder->status, SourceControlStatus{});

    // Projects only: the solution alone; not recursive: the item alone.
    provider.statuses[t.solution.element()].different = false;
    provider.statuses[t.deep->element()].checkedOut = false;
    updateSourceControlStatus(&t.solution, true, true);
    EXPECT_FALSE(t.solution.status.different);
    EXPECT_TRUE(t.deep->status.checkedOut);
    updateSourceControlStatus(t.folder, false, false);
    EXPECT_TRUE(t.deep->status.checkedOut);
    updateSourceControlStatus(t.deep, false, false);
    EXPECT_FALSE(t.deep->status.checkedOut);

    // Logged out, or no provider: nothing is controlled, whatever an item held.
    provider.loggedIn = false;
    refreshSourceControlStatus(&t.solution);
    EXPECT_EQ(t.top->status, SourceControlStatus{});
    provider.loggedIn = true;
    refreshSourceControlStatus(&t.solution);
    EXPECT_TRUE(t.top->status.controlled);
    setSourceControl(nullptr);
    refreshSourceControlStatus(&t.solution);
    EXPECT_EQ(t.top->status, SourceControlStatus{});
    EXPECT_EQ(t.solution.status, SourceControlStatus{});
}

}  // namespace
