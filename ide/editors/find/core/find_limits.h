#pragma once
// What the searches over many files refuse or pace, and why.
#include <cstdint>

#include "ide/editors/text/text_limits.h"

// A file larger than the editor would open is not searched either: both read it whole.
inline constexpr std::uint64_t kMaxSearchedFileBytes = kMaxTextFileBytes;

// A running search lets the IDE handle its events at most this often (milliseconds): often enough
// for Stop to answer at once, seldom enough that a tree of small files is not paced by it.
inline constexpr int kSearchEventInterval = 20;

// Folder and file names in the results' group lines are shortened to this many characters.
inline constexpr unsigned kResultPathDisplayLength = 40;
