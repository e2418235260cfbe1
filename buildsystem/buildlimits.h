#pragma once
// Every bound that the build system puts on what it reads, in one place.
#include <QtGlobal>

// The fingerprint file of an output directory: one line per output, a few dozen bytes each. A file
// larger than this is not ours (or is damaged) and is read as empty, so every output in the
// directory is rebuilt once.
inline constexpr qint64 kMaxFingerprintFileSize = 16LL * 1024 * 1024;

// Object files whose recorded dependencies are read: larger files are not looked into (the source
// alone is then checked), since an object of this tool chain is a few hundred kilobytes at most.
inline constexpr qint64 kMaxDependencyObjectSize = 256LL * 1024 * 1024;
