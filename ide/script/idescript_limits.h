#pragma once
// Bounds of the IDE's script runs.

namespace idescript_limits {

// A run that processes GUI events lets them through at most this often; Stop is checked at every
// safepoint regardless.
inline constexpr int kEventSliceMilliseconds = 10;
// A run without events (a target's reset and attach scripts) cannot be stopped from the GUI, so it
// is stopped with an error once it has run this long.
inline constexpr int kQuietRunMilliseconds = 10000;

}  // namespace idescript_limits
