#pragma once
// Every bound the help puts on what it reads: the contents file, help pages, the cache and the
// converted outlines of PDF manuals all come from files a user or another program may have changed.
#include <QtGlobal>

// Nesting of the contents tree, of a converted outline and of the cache's item records: deeper
// levels are not read (a real help set nests a handful of levels).
inline constexpr int kMaxHelpTreeDepth = 64;
// A help page is read whole for preparation and indexing; larger files are read as empty pages.
inline constexpr qint64 kMaxHelpPageBytes = 64LL * 1024 * 1024;
// The cache is read whole; a larger file is taken as damaged and the help generated again.
inline constexpr qint64 kMaxHelpCacheBytes = 1024LL * 1024 * 1024;
// A converted outline file is read whole; a larger one is skipped like an unreadable one.
inline constexpr qint64 kMaxOutlineFileBytes = 64LL * 1024 * 1024;
// Section headings one page may add to the contents (each is an item of the tree).
inline constexpr int kMaxSectionsPerPage = 100000;
// Names a converted outline may take ("guide.xml", "guide-2.xml", ...) before the last is reused.
inline constexpr int kMaxOutlineNameTries = 1000;
