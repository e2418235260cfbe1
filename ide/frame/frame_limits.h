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
// A floating window resized by its border keeps room for its header and a few lines of its page.
inline constexpr int kMinFloatingWidth = 100;
inline constexpr int kMinFloatingHeight = 70;
// Near the main window's left, right and bottom edges a floating window docks: the zones' depth.
inline constexpr int kDockEdgeZone = 50;
