#pragma once
// What the frame refuses or bounds, and why.
#include <cstdint>

// A session file is a few kilobytes per open document; one larger than this, or naming more
// documents than this, was not written by the IDE and counts as broken (nothing is restored).
inline constexpr std::uint64_t kMaxSessionFileBytes = 16u * 1024 * 1024;
inline constexpr int kMaxSessionRecords = 10000;
// A caret column or first visible column restored from a session stays below this, so that the
// editor's pixel arithmetic (column times character width) cannot overflow.
inline constexpr int kMaxRestoredColumn = 1000000;
