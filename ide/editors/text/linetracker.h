#pragma once
// Line trackers: a component that stored line numbers of a file (the build log keeps the line of
// every diagnostic) finds the same lines after the file was edited. A tracker follows the edits the
// editors report, lines inserted at a line (a positive count) or removed from it (a negative one),
// and maps a remembered line to its current number, or to -1 once the line was removed. Line
// numbers are the callers' own (the editors report 1-based ones); a removed line stays removed.
#include <QList>
#include <QMap>
#include <QObject>

#include <vector>

#include "core/qt/path.h"

struct LineTrackerDelta {
    int line;
    int count;
};

// Follows one file. With `recordDeltas` the edits are kept too, so that lines never tracked can be
// mapped as well.
class LineTracker : public QObject {
    Q_OBJECT
public:
    LineTracker(const Path& path, bool recordDeltas, QObject* parent = nullptr, const char* name = nullptr);

    const Path& path() const { return path_; }
    // The line's current number; -1 when it was removed, or was never tracked and no edits are kept.
    int trackedLine(int line) const;

    // Where an edit puts a line number.
    static int applied(int value, const LineTrackerDelta& edit);

public Q_SLOTS:
    void clear();
    void track(int line);
    void changed(int line, int count);

private:
    Path path_;
    bool recordDeltas_;
    QList<LineTrackerDelta> deltas_;
    QMap<int, int> trackedLines_;  // the line when it was tracked to its current number
};

// One tracker per file, kept in the order of their paths.
class FileLineTracker : public QObject {
    Q_OBJECT
public:
    explicit FileLineTracker(bool recordDeltas, QObject* parent = nullptr, const char* name = nullptr);

    int trackedLine(const Path& path, int line) const;
    int trackerCount() const { return int(trackers_.size()); }

public Q_SLOTS:
    void clear();
    void track(const Path& path, int line);
    void changed(const Path& path, int line, int count);

private:
    // The first tracker whose path is not less than the path.
    std::vector<LineTracker*>::const_iterator lowerBound(const Path& path) const;
    LineTracker* trackerOf(const Path& path) const;

    bool recordDeltas_;
    std::vector<LineTracker*> trackers_;
};
