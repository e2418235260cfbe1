#pragma once
// The browser-like history of places in source files: jumps to includes, definitions and
// declarations push the place left behind; back and forward walk the two lists, and a marker the
// user drops is a place to come back to. Positions name a line and column (from 0) and are not
// moved when lines change: the editor clamps them when they are shown.
#include <QList>
#include <optional>

#include "core/qt/path.h"

struct SourcePosition {
    Path file;
    int line = 0;
    int column = 0;
    bool operator==(const SourcePosition& other) const
    {
        return file == other.file && line == other.line && column == other.column;
    }
};

class SourceHistory {
public:
    // The place to show for Back, recording `current` (when there is one) for Forward; none when
    // the back list is empty.
    std::optional<SourcePosition> back(const std::optional<SourcePosition>& current);
    std::optional<SourcePosition> forward(const std::optional<SourcePosition>& current);
    // A marker at the current place: Forward is forgotten.
    void drop(const std::optional<SourcePosition>& current);
    // A jump away from the current place.
    void jumpFrom(const std::optional<SourcePosition>& current) { drop(current); }

    bool canGoBack() const { return !backList.isEmpty(); }
    bool canGoForward() const { return !forwardList.isEmpty(); }
    const QList<SourcePosition>& backPositions() const { return backList; }        // most recent first
    const QList<SourcePosition>& forwardPositions() const { return forwardList; }  // most recent last

private:
    QList<SourcePosition> backList;
    QList<SourcePosition> forwardList;
};
