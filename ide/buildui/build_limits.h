#pragma once
// The bounds the IDE's builder and build log put on what they read and keep, in one place.
#include <QtGlobal>

// A tool line without a line end is cut here and goes on as a new line, so a tool that writes
// megabytes without one cannot make the log hold or measure one endless line.
inline constexpr qsizetype kMaxToolLineBytes = 64 * 1024;

// While a tool runs its lines are taken in passes without a look at the GUI for at most this long:
// the IDE answers input within it, and a tool printing fast is not slowed by an event pass per line.
inline constexpr int kToolReadSliceMilliseconds = 10;

// A tool's stream is no longer read while this much of it waits to go into the log: a tool that
// writes faster than the log takes lines waits on its pipe rather than filling the IDE's memory.
inline constexpr qsizetype kToolPendingBytes = 1024 * 1024;
