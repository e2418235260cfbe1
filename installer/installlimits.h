#pragma once
// Every bound the installer puts on what it reads and runs, in one place.
#include <QtGlobal>

// Macro expansion: values that refer to themselves never settle; a text that keeps changing after
// this many passes is an error that names the macro. Values that grow at each pass are cut off by
// the length bound first.
inline constexpr int kMaxMacroPasses = 32;
inline constexpr qsizetype kMaxExpandedLength = 64 * 1024;

// The installed-state file: a tree of some thirty items whose archives list their members (tens
// of thousands of names at most).
inline constexpr qint64 kMaxStateFileBytes = 64LL * 1024 * 1024;
// Files of the desktop we read and rewrite: desktop entries, mimeapps.list, our menu files, the
// settings file. Each is a few lines.
inline constexpr qint64 kMaxKeyFileBytes = 4LL * 1024 * 1024;

// The system tools started for the device rule and the desktop's databases (udevadm, modprobe,
// update-mime-database, update-desktop-database) get this long before they are stopped.
inline constexpr int kSystemToolTimeoutMs = 60000;

// While an archive extracts, the window is kept alive at most this often (once per file would
// cost more than the copy of a small file).
inline constexpr int kProgressEventIntervalMs = 40;
