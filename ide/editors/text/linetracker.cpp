/*
 * Keeps remembered line numbers valid while files are edited. FileLineTracker finds a file's
 * LineTracker by path and passes calls on to it; LineTracker moves its tracked lines at each edit
 * and, with recording on, replays the stored edits for lines never tracked. Both ways go through
 * applied, and edits have to arrive in the order they were made.
 */
#include "ide/editors/text/linetracker.h"

#include <algorithm>

LineTracker::LineTracker(const Path& path, bool recordDeltas, QObject* parent, const char* name)
    : QObject(parent), path_(path), recordDeltas_(recordDeltas)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

int LineTracker::applied(int value, const LineTrackerDelta& edit)
{
    if (value == -1)
        return -1;
    // Removing 3 lines at 10 turns 10 to 12 into -1 and 13 into 10; inserting 2 there turns 10
    // into 12.
    if (edit.count < 0 && value >= edit.line && value < edit.line - edit.count)
        return -1;
    return value >= edit.line ? value + edit.count : value;
}

void LineTracker::clear()
{
    deltas_.clear();
    trackedLines_.clear();
}

// Tracking the same number again replaces its entry, which then starts afresh from that number.
void LineTracker::track(int line) { trackedLines_.insert(line, line); }

void LineTracker::changed(int line, int count)
{
    const LineTrackerDelta edit{line, count};
    if (recordDeltas_)
        deltas_.append(edit);
    for (int& v : trackedLines_)
        v = applied(v, edit);
}

int LineTracker::trackedLine(int line) const
{
    const auto it = trackedLines_.constFind(line);
    if (it != trackedLines_.cend())
        return it.value();
    if (!recordDeltas_)
        return -1;
    int v = line;
    for (const LineTrackerDelta& edit : deltas_) {
        v = applied(v, edit);
        if (v == -1)
            break;
    }
    return v;
}

FileLineTracker::FileLineTracker(bool recordDeltas, QObject* parent, const char* name)
    : QObject(parent), recordDeltas_(recordDeltas)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

std::vector<LineTracker*>::const_iterator FileLineTracker::lowerBound(const Path& path) const
{
    return std::lower_bound(trackers_.begin(), trackers_.end(), path,
                            [](const LineTracker* t, const Path& p) { return t->path() < p; });
}

LineTracker* FileLineTracker::trackerOf(const Path& path) const
{
    const auto it = lowerBound(path);
    return it != trackers_.end() && (*it)->path() == path ? *it : nullptr;
}

void FileLineTracker::clear()
{
    // The trackers are also children of this object; deleting one takes it off that list, so it is
    // not deleted twice.
    for (LineTracker* t : trackers_)
        delete t;
    trackers_.clear();
}

void FileLineTracker::track(const Path& path, int line)
{
    LineTracker* t = trackerOf(path);
    if (!t) {
        t = new LineTracker(path, recordDeltas_, this, "line-tracker");
        // Inserting at the lower bound keeps the paths sorted, as the binary search needs.
        trackers_.insert(trackers_.begin() + (lowerBound(path) - trackers_.begin()), t);
    }
    t->track(line);
}

void FileLineTracker::changed(const Path& path, int line, int count)
{
    // Edits made before a file's first track are dropped, even with recording on.
    if (LineTracker* t = trackerOf(path))
        t->changed(line, count);
}

int FileLineTracker::trackedLine(const Path& path, int line) const
{
    const LineTracker* t = trackerOf(path);
    return t ? t->trackedLine(line) : -1;
}
