#pragma once
// Every bound that the project system puts on outside input, in one place.
#include <QtGlobal>

// Solution files: all the text one solution reads, each import counted every time it is read (a file
// imported along many chains is read along each); it is also the largest single file. While files are
// open their text, its tokens and the values taken from them cost about five bytes per byte read: 31 MB
// of attribute text peaks at 170 MB. A solution of tens of thousands of nodes is a few megabytes.
inline constexpr qint64 kMaxSolutionBytes = 32LL * 1024 * 1024;

// Elements of one solution: its own, those of every import (each time it is read) and those its
// projects take from templates, counted before the tree is built. A node of the tree costs 1.5 to
// 2 KB (its properties, its configurations, its cached path): 100,000 files with a property each peak
// at 210 MB. Real solutions hold thousands.
inline constexpr int kMaxSolutionElements = 100000;

// Memory map files: the largest file read; a large device's map is about one megabyte.
inline constexpr qint64 kMaxMemoryMapFileSize = 64LL * 1024 * 1024;

// Solutions importing solutions: the path check refuses a file that is already being loaded; this
// caps chains of distinct files (each level costs a file handle's worth of work and a stack frame).
inline constexpr int kMaxImportDepth = 64;

// Nesting of a solution's elements, imported solutions included: each file is bounded by the XML
// reader, and this bounds the tree that files importing files build (the tree is walked recursively).
inline constexpr int kMaxSolutionDepth = 1024;

// Support packages: members of one package. A board's package holds a few hundred files; every member
// is checked before anything is written, so the table is held whole (about 1 KB a row).
inline constexpr int kMaxPackageMembers = 100000;

// New-project templates: the folders, files, properties and configurations one "project" element of
// the template data may give a new project (each becomes an element or a value, about 2 KB), and how
// deep its folders may nest (the wizard walks them recursively).
inline constexpr int kMaxTemplateItems = 20000;
inline constexpr int kMaxTemplateDepth = 64;
// A file the wizard copies into the new project from its template's "source": read whole.
inline constexpr qint64 kMaxTemplateSourceBytes = 64LL * 1024 * 1024;
