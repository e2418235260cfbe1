#pragma once
// Every size and bound of the code editors' document library, in one place.
#include <QtGlobal>

#include <cstdint>

// Lines are kept in blocks: an insertion or removal moves at most one block's records, and finding a
// line by index searches the blocks' starts. A block that grows past the largest size is split into
// blocks of the usual size; one that shrinks below the smallest joins a neighbour when both fit.
inline constexpr int kLineBlockSize = 256;
inline constexpr int kLineBlockMax = 512;
inline constexpr int kLineBlockMin = 64;

// The colourisers' scratch areas start this large (16-bit units) and only grow.
inline constexpr qsizetype kInitialScanArea = 1024;
// The standard scanner writes at most this many units per character of a line, plus the end unit and
// one to spare: a '#' alone is a marker pair, itself and another marker pair.
inline constexpr qsizetype kScanUnitsPerChar = 5;
inline constexpr qsizetype kScanExtraUnits = 2;

// The largest file the editors load: what the one reader allows every input. A line holds at most
// UINT32_MAX units, far beyond what such a file can make.
inline constexpr std::uint64_t kMaxTextFileBytes = 256ull << 20;
inline constexpr std::uint64_t kMaxLineUnits = UINT32_MAX;

// The XML check stops a document whose entities expand to this many characters more than the
// document holds: Qt bounds each entity's expansion, not the sum over many references, and the
// check runs on the GUI thread.
inline constexpr qsizetype kMaxXmlEntityExpansion = 16 << 20;
