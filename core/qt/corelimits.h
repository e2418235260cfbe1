#pragma once
// Every bound that the core library puts on outside input, in one place.
#include <QtGlobal>

#include <cstddef>

// Macro expansion: further passes stop when a pass changes nothing; this caps texts that keep growing.
inline constexpr int kMaxMacroPasses = 64;
// ... and this bounds the text a pass may build (values that double at every pass would otherwise
// need memory far beyond any real command line); a longer input is its own bound.
inline constexpr qsizetype kMaxMacroTextLength = 1 << 20;

// XML preprocessors: element nesting accepted when reading a document, nesting of includes,
// and the depth below which the directive walk still descends (an include that could take the tree
// beyond it is refused, so preprocessed trees stay within kMaxXmlWalkDepth + kMaxXmlDepth levels).
inline constexpr int kMaxXmlDepth = 256;
inline constexpr int kMaxIncludeDepth = 32;
inline constexpr int kMaxXmlWalkDepth = 1024;
// ... and the size of one configuration file or include: the largest the suite ships is a few
// hundred kilobytes, a solution with its imports is bounded far below this.
inline constexpr qint64 kMaxXmlFile = 64LL * 1024 * 1024;

// Script files (a target's reset and target scripts, the simulator's peripheral file, a script's
// load()): scripts are small texts.
inline constexpr qint64 kMaxScriptFile = 64LL * 1024 * 1024;

// Compressed files: the largest expanded size we accept (support packages are a few megabytes).
inline constexpr qint64 kMaxUncompressedSize = 256LL * 1024 * 1024;
// Blocks of a file copy.
inline constexpr int kCopyBufferSize = 131072;

// A child watched from the event loop (the job queue, the IDE's builder): how often it is asked
// whether it ended, where the system gives no descriptor that says so; and the most read from one of
// its streams at a time, so that the event loop takes its turn between reads.
inline constexpr int kChildExitPollMilliseconds = 50;
inline constexpr std::size_t kChildWatchReadBytes = 64 * 1024;
