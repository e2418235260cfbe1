/*
 * Checks how a line number is followed through insertions and removals, first with one tracker and
 * then with a set of trackers kept by file. An edit is a line and a count, positive for lines put
 * in before it and negative for lines taken out from it on; a removed line is reported as -1. Each
 * edit's line refers to the text the earlier edits left, so their order matters.
 */
#include <gtest/gtest.h>

#include "ide/editors/text/linetracker.h"
#include "testsupport/qtprint.h"

namespace {

struct Edit {
    int line, count;
};

struct TrackCase {
    const char* name;
    std::vector<Edit> edits;
    int line10Becomes;
};

class Tracking : public ::testing::TestWithParam<TrackCase> {};

TEST_P(Tracking, FollowsTheReportedEdits)
{
    const TrackCase& c = GetParam();
    LineTracker tracker(Path("/src/main.c"), false);
    tracker.track(10);
    for (const Edit& e : c.edits)
        tracker.changed(e.line, e.count);
    EXPECT_EQ(tracker.trackedLine(10), c.line10Becomes);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, Tracking,
    ::testing::Values(TrackCase{"InsertedAbove", {{5, 2}}, 12},
                      TrackCase{"InsertedAtTheLineMovesIt", {{10, 1}}, 11},
                      TrackCase{"InsertedBelow", {{11, 1}}, 10},
                      TrackCase{"RemovedAbove", {{7, -3}}, 7},
                      TrackCase{"RemovedWithIt", {{8, -3}}, -1},
                      TrackCase{"RemovedStaysRemoved", {{5, 2}, {11, -3}, {1, 1}}, -1},
                      TrackCase{"RemovedJustBelow", {{11, -3}}, 10},
                      TrackCase{"RemovedStartingAtIt", {{10, -1}}, -1}),
    [](const ::testing::TestParamInfo<TrackCase>& info) { return std::string(info.param.name); });

TEST(Tracking, UntrackedLinesOnlyWithTheEditsKept)
{
    LineTracker quiet(Path("/a.c"), false);
    EXPECT_EQ(quiet.trackedLine(3), -1);
    LineTracker keeping(Path("/a.c"), true);
    EXPECT_EQ(keeping.trackedLine(3), 3);
    keeping.changed(1, 2);
    keeping.changed(5, -1);
    EXPECT_EQ(keeping.trackedLine(3), -1);  // moved to 5, then removed
    // With the edits kept, a line never tracked can still be worked out: 7 goes to 9 and then to
    // 8.
    EXPECT_EQ(keeping.trackedLine(7), 8);
    // Tracking again starts the line afresh; clearing forgets everything.
    keeping.track(7);
    EXPECT_EQ(keeping.trackedLine(7), 7);
    keeping.clear();
    EXPECT_EQ(keeping.trackedLine(7), 7);
}

TEST(FileTracking, OneTrackerPerFileInPathOrder)
{
    FileLineTracker files(false, nullptr, "output-log-file-line-tracker");
    const Path a("/src/a.c"), b("/src/b.c"), c("/src/c.c");
    files.changed(b, 1, 1);
    EXPECT_EQ(files.trackerCount(), 0);
    EXPECT_EQ(files.trackedLine(b, 4), -1);
    for (const Path& p : {c, a, b})
        files.track(p, 4);
    files.track(a, 9);
    EXPECT_EQ(files.trackerCount(), 3);
    files.changed(b, 2, 3);
    files.changed(a, 5, -1);
    EXPECT_EQ(files.trackedLine(a, 4), 4);
    EXPECT_EQ(files.trackedLine(a, 9), 8);
    EXPECT_EQ(files.trackedLine(b, 4), 7);
    EXPECT_EQ(files.trackedLine(c, 4), 4);
    EXPECT_EQ(files.findChildren<LineTracker*>("line-tracker").size(), 3);
    files.clear();
    EXPECT_EQ(files.trackedLine(b, 4), -1);
    // The trackers are children of files and have to be gone once clear() returns, as no event
    // loop runs here.
    EXPECT_TRUE(files.findChildren<LineTracker*>().isEmpty());
}

}  // namespace
