#pragma once
// The object dumper: prints the listing, sections, symbols, scopes, publics, entry points,
// attributes and link order priority of one KVAX object file or executable.
#include <iosfwd>

// Exit statuses: every failure (usage, an unreadable or malformed file, a failed write) is 1.
inline constexpr int kDumpaOk = 0;
inline constexpr int kDumpaFailed = 1;

// The whole program: what it prints goes to `out`, diagnostics (and banner and usage) to `err`.
// Without releaseModel the model read is left to the system (a program about to exit).
int dumpaMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err, bool releaseModel = true);
