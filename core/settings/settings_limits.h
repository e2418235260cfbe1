// Every bound of the settings library, in one place.
#pragma once

// A history option (find, replace, file patterns, folders) keeps at most this many texts.
inline constexpr int kMaxHistoryItems = 10;
// Dock positions: TopLeft .. BottomRight and Floating (indexes 0 to 7).
inline constexpr int kDockPositionCount = 8;
// A settings or secrets file larger than this is not read (the real ones are a few kilobytes).
inline constexpr long long kMaxSettingsFileBytes = 16LL * 1024 * 1024;
