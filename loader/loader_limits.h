#pragma once
// What the loader fixes and why, in one place.
namespace loader_limits {

// Columns of the progress line when standard output is no terminal or the terminal says none.
constexpr int kDefaultBarColumns = 80;
// The task name, " [", "] " and the percentage take this many columns besides the bar itself.
constexpr int kBarFrameColumns = 10;
// How often a run that only returns when the program stops (the simulator's) is looked at to see
// whether the program has come to rest.
constexpr int kRestPollMilliseconds = 5;
// How long such a run goes on when the program never comes to rest (a main loop that waits for
// ever): long enough for any program that computes a result, short enough for a command line. A
// script (a target's reset script, say) is bounded alike.
constexpr int kSimulatedRunMilliseconds = 3000;

}  // namespace loader_limits
