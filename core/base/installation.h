#pragma once
// Where the running program is installed: programs in <prefix>/bin, libraries in <prefix>/lib,
// headers in <prefix>/include, the prefix found from the program's own file. The build tree has the
// same layout under out/<build>, so that every program finds its siblings there too.
#include <string>

// The running program's own file, through /proc/self/exe; empty when the system cannot tell.
std::string ownProgramPath();

// The prefix for a program's file: the parent of the directory that holds it ("/" at the top), or
// empty for a path without a directory.
std::string installationPrefixOf(const std::string& programPath);
