#pragma once
// The compiler driver: runs the right translator on each source file of its command line (by
// extension or -x type), then the linker or the archiver over every object. Most options only pass
// through, sorted into the option lists of the tools that take them.
#include <iosfwd>
#include <string>

// Exit statuses: 1 when a step failed or an error was reported.
inline constexpr int kDrivaOk = 0;
inline constexpr int kDrivaFailed = 1;

// File kinds, by extension or -x type.
enum DrivaFileKind : int {
    kKindOther = 0,  // not translated: handed to the linker
    kKindC = 1,
    kKindBasic = 2,
    kKindForth = 3,
    kKindJava = 4,
    kKindClass = 5,
    kKindAssembly = 6,
    kKindObject = 7,
};

// The kind of a file name from its extension (the text after the last '.' of the last component,
// that '.' not its first character); kKindOther for none or an unknown one.
int drivaKindOfName(const std::string& name);
// The kind named by an -x type ("C", "Basic", "Forth", "Java", "Class", "Assembly", "Object").
int drivaKindOfType(const std::string& type);

// The whole program; diagnostics, banner and usage go to `err`, the children's output to the
// process's own standard output and error.
int drivaMain(int argc, const char* const* argv, std::ostream& err);
