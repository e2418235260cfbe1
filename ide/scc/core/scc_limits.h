#pragma once
// Every bound source control puts on the programs it runs and the text it reads.
#include <QtGlobal>

// A cvs run that writes nothing for this long is taken to wait for something that never comes (a
// password prompt, a server that does not answer): it is stopped and fails. A run that keeps
// writing is never cut short, so a long commit finishes.
inline constexpr int kCvsInactivityMilliseconds = 120 * 1000;
// What one cvs run may write on both streams together before it is stopped as runaway: the output
// is held in memory until the run ends.
inline constexpr qint64 kMaxCvsOutputBytes = 1024LL * 1024 * 1024;
// A working copy's CVS/Root holds one line.
inline constexpr qint64 kMaxCvsRootFileBytes = 64 * 1024;
// How often a running cvs is looked at for new output and for the time-out.
inline constexpr int kCvsPollMilliseconds = 50;
// Backups of a working file are named "<file>.removed", then "<file>.removed.1" and on; past this
// many taken names the operation gives up rather than overwrite one.
inline constexpr int kMaxBackupNameTries = 1000;

// ---- SourceOffSite client: what a server may send before it is taken to be broken or hostile.
// A message head (code line and headers) longer than this is refused unread.
inline constexpr int kSosMaxHeadBytes = 64 * 1024;
// A body, as sent or inflated, larger than this is refused before anything is allocated for it.
inline constexpr qint64 kSosMaxBodyBytes = 512LL * 1024 * 1024;
// Digits a length header or an enciphered length field may hold (more cannot be a valid length).
inline constexpr int kSosMaxLengthDigits = 10;
// A server that sends nothing for this long fails the exchange (a stalled peer never hangs the IDE).
inline constexpr int kSosSocketTimeoutMilliseconds = 60 * 1000;
// Answers to earlier requests skipped while waiting for one's own; past this the wait gives up.
inline constexpr int kSosMaxStaleAnswers = 1000;
// Nesting of projects read from a server's tree or a cache file; deeper is refused as malformed.
inline constexpr int kSosMaxProjectDepth = 256;
// Key files are a few hundred bytes; cache files hold one line per project and four per file.
inline constexpr qint64 kSosMaxKeyFileBytes = 64 * 1024;
inline constexpr qint64 kSosMaxCacheFileBytes = 256LL * 1024 * 1024;
// Pieces in which plain file bodies are streamed to and from the socket.
inline constexpr int kSosFilePieceBytes = 64 * 1024;
