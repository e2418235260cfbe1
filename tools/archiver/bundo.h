#pragma once
// The archiver: lists, creates, replaces members in and removes members from one object library
// per run. A new library replaces the old one only when it is complete.
#include <iosfwd>

// Exit statuses: every failure (a bad or unreadable archive, a file that cannot be read, a member
// that is not there, a failed write) is 1, and leaves the archive as it was.
inline constexpr int kBundoOk = 0;
inline constexpr int kBundoFailed = 1;

// The whole program: the listing and the banner go to `out`, usage and diagnostics to `err`.
int bundoMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
