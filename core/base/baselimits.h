#pragma once
// Every size and bound of the Qt-free core base, in one place.

// Intern table: slots at start (the count doubles whenever entries would fill more than seven eighths of
// them), and the extra bytes of a text-pool block beyond the text that opens it.
inline constexpr int kInternInitialBuckets = 1024;
inline constexpr int kInternPoolBlockExtra = 4096;
// Intern table: texts folded through a working copy on the stack up to this size, longer ones on the heap.
inline constexpr int kInternStackCopy = 256;

// Number conversions: result buffer of formatUInt64/formatInt64 (64 binary digits, a sign, the NUL)
// and of formatDouble.
inline constexpr int kIntegerTextBuffer = 66;
inline constexpr int kDoubleTextBuffer = 512;
// A printf format for one double that comes from a setting or a file: its total length, and the
// largest width and precision it may ask for (so that any double fits in kDoubleTextBuffer).
inline constexpr int kMaxDoubleFormatLength = 64;
inline constexpr int kMaxDoubleFormatWidth = 99;
inline constexpr int kMaxDoubleFormatPrecision = 99;

// Input files: the largest file the reader takes. Every input of the tools (sources, objects,
// archives, load files, argument files) is far smaller: the MSP430X addresses 1 MB.
inline constexpr unsigned long long kMaxInputFileBytes = 256ull << 20;

// Output files: text waiting in the writer's buffer goes to the file in blocks of this size.
inline constexpr unsigned long kOutputBlock = 64ul << 10;
// Named temporary files that may exist at once (each output's, between its link and its rename),
// kept where the signal handler finds them.
inline constexpr int kMaxPendingTemporaries = 16;
// Symbolic links followed to the file an output replaces.
inline constexpr int kMaxOutputLinks = 40;

// Child processes: bytes read from a captured stream at a time; how often, where the system gives
// no descriptor for a child's end, a waiting parent asks whether it ended; and how long, after the
// end, it still takes what a grandchild writes to the child's pipes.
inline constexpr int kChildReadBlock = 4096;
inline constexpr int kChildPollMilliseconds = 100;
inline constexpr int kChildDrainMilliseconds = 500;
