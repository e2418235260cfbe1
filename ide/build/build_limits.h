#pragma once
// The bounds the IDE's builder and build log put on what they read and keep, in one place.
#include <QtGlobal>

// A tool line without a line end is cut here and goes on as a new line, so a tool that writes
// megabytes without one cannot make the log hold or measure one endless line.
inline constexpr qsizetype kMaxToolLineBytes = 64 * 1024;

// While a tool runs its lines are taken in passes without a look at the GUI for at most this long:
// the IDE answers input within it, and a tool printing fast is not slowed by an event pass per line.
inline constexpr int kToolReadSliceMilliseconds = 10;

// When no line is waiting the builder sleeps in the event loop for at most this long before it looks
// at the tool again (a tool's output and its end wake it at once).
inline constexpr int kToolIdleWaitMilliseconds = 50;
