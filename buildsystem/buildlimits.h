#pragma once
// Every bound that the build system and its builders put on what they read and wait for, in one place.
#include <QtGlobal>

// The fingerprint file of an output directory: one line per output, a few dozen bytes each. A file
// larger than this is not ours (or is damaged) and is read as empty, so every output in the
// directory is rebuilt once.
inline constexpr qint64 kMaxFingerprintFileSize = 16LL * 1024 * 1024;

// Object files whose recorded dependencies are read: larger files are not looked into (the source
// alone is then checked), since an object of this tool chain is a few hundred kilobytes at most.
inline constexpr qint64 kMaxDependencyObjectSize = 256LL * 1024 * 1024;

// A tool that a stop signal reached (teskbuild's SIGINT, SIGTERM, SIGHUP) has this long to end with
// what it started before they are killed: long enough to remove its temporary files, short enough
// that a tool which ignores the signal cannot keep the build from stopping.
inline constexpr int kToolStopGraceMilliseconds = 5000;
