#pragma once
// The assembler program: what main() runs, and the pieces tests and the fuzzer drive directly.
#include <iosfwd>
#include <string>

namespace azmo {

// The whole program: options, preprocessing, assembly, the object file. Returns the exit status.
int azmoMain(int argc, const char* const* argv, std::ostream& err);

// With a current AzmoState: the tables and the start-up state of a run.
void initialiseRun();
// Assembles one (already preprocessed) text into the run's module, as an input file named `name`.
void assembleText(const std::string& name, std::string text);
// The checks after the last input file (exported symbols that were never defined).
void finishRun();

}  // namespace azmo
