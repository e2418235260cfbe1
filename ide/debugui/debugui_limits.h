#pragma once
// Every bound the debugger windows put on what a program, a session file or the user can make them
// do, in one place.
namespace DebugUiLimits {
// Elements one array or pointer row unfolds into: the count dialog offers no more, and a count
// from a session file is cut to it when the row is listed (it is saved back as it was read).
inline constexpr int kMaxElements = 10000;
// Characters of an expression the autos window scans on the caret line.
inline constexpr int kMaxAutosLine = 4096;
// Breakpoint and watch elements one session element restores.
inline constexpr int kMaxSessionRows = 10000;
// Bytes one memory window shows, saves or exports at once (the largest MSP430X memory).
inline constexpr unsigned kMaxMemoryShown = 1u << 20;
// Units in one row of a memory window.
inline constexpr int kMaxMemoryColumns = 256;
// Registers one register window lists from its description file and the memory map together.
inline constexpr int kMaxRegisterRows = 10000;
// Element depth of a register description file or memory map the window walks.
inline constexpr int kMaxRegisterDepth = 64;
// How long one run of a solution's thread script (its loading, or one update()) may take before
// it is stopped with an error row, so a looping script cannot hang the IDE at a stop.
inline constexpr int kThreadsScriptMilliseconds = 5000;
// Rows one thread script may add to the Threads window between two clears.
inline constexpr int kMaxThreadRows = 10000;
// Saved register values one thread row keeps (more than any target's register set).
inline constexpr int kMaxThreadRegisters = 64;
// Rows the trace window lists and saves from one walk of the trace buffer (the simulator's largest
// buffer); a target that reports more is cut there.
inline constexpr int kMaxTraceRows = 1 << 20;
// Rows the execution counts window lists (one per address of the MSP430X's 1 MB space).
inline constexpr int kMaxCountRows = 1 << 20;
}  // namespace DebugUiLimits
