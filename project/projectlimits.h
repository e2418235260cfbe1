#pragma once
// Every bound that the project system puts on outside input, in one place.
#include <QtGlobal>

// Solution and memory map files: the largest file read. A solution of tens of thousands of nodes is a
// few megabytes, a large device's memory map about one.
inline constexpr qint64 kMaxSolutionFileSize = 64LL * 1024 * 1024;
inline constexpr qint64 kMaxMemoryMapFileSize = 64LL * 1024 * 1024;

// Solutions importing solutions: the path check refuses a file that is already being loaded; this
// caps chains of distinct files (each level costs a file handle's worth of work and a stack frame).
inline constexpr int kMaxImportDepth = 64;

// Nesting of a solution's elements, imported solutions included: each file is bounded by the XML
// reader, and this bounds the tree that files importing files build (the tree is walked recursively).
inline constexpr int kMaxSolutionDepth = 1024;
