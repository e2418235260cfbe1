#pragma once
// What the panes bound, and why.

// A target program that prints in a loop must not use up the IDE's memory (and with it the user's
// unsaved work): the debug I/O terminal keeps this many lines, dropping the oldest.
inline constexpr int kMaxDebugTerminalLines = 100000;
// The terminal emulator reads its port this often (ms).
inline constexpr int kTerminalPollInterval = 100;
// A file sent to the port goes in pieces of this size, the next one once the port has taken all
// but this much of the last, so that the IDE stays live while a slow line drains.
inline constexpr int kSendFileChunk = 4096;
inline constexpr int kSendFileBacklog = 1024;
// The splash screen's strip shows this many icons of the windows made so far, the newest.
inline constexpr int kSplashIcons = 17;
// Lines from a session file beyond this are no text file's: the line arithmetic of the bookmarks
// stays clear of the int range.
inline constexpr int kMaxBookmarkLine = 100000000;
// The clipboard ring's texts reach the private file this long after the last change (and when the
// pane goes): the file is synced to disk on every write, which takes longer than a copy may.
inline constexpr int kRingSaveDelay = 2000;
