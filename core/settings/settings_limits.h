// Every bound of the settings library, in one place.
#pragma once

// A history option (find, replace, file patterns, folders) keeps at most this many texts.
inline constexpr int kMaxHistoryItems = 10;
// Dock positions: TopLeft .. BottomRight and Floating (indexes 0 to 7).
inline constexpr int kDockPositionCount = 8;
