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
// How often a running cvs is looked at for new output and for the time-out.
inline constexpr int kCvsPollMilliseconds = 50;
// Backups of a working file are named "<file>.removed", then "<file>.removed.1" and on; past this
// many taken names the operation gives up rather than overwrite one.
inline constexpr int kMaxBackupNameTries = 1000;
