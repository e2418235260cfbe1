#pragma once
// Every bound the debugger core puts on what an expression or a program's debug information can
// make it do, in one place.
#include <cstdint>

namespace DebuggerLimits {
// Parenthesised and prefix-operator nesting of one expression: each level costs the parser about
// fifteen frames of machine stack. Far deeper than anyone types.
inline constexpr int kMaxNesting = 100;
// Depth of an expression tree (a long chain of binary operators is deep without any nesting):
// evaluating, printing and destroying a tree recurse over it.
inline constexpr int kMaxTreeDepth = 400;
// Nodes one evaluation of a tree visits. An increment or compound assignment evaluates its target
// twice, so nesting them doubles the work at each level.
inline constexpr int64_t kMaxTreeWeight = 100000;
// Bytes of one location read or written at once: the MSP430X address space is 1 MB, and a
// program's types or a cast can claim gigabytes.
inline constexpr uint32_t kMaxLocationBytes = 1u << 20;
// Bytes of a location in the register sequence: far more than any register file holds, so that a
// register reinterpreted as a huge array is not read register by register.
inline constexpr uint64_t kMaxRegisterBytes = 256;
// Widest bit field the target value codec reads and writes.
inline constexpr int kMaxBitFieldWidth = 31;
// Pointers followed and qualifiers stripped while a type is looked through: a file can make a
// type refer to itself.
inline constexpr int kMaxTypeChain = 64;
// Bytes of code either side of an address that a disassembly block covers.
inline constexpr unsigned kDisassemblyReach = 200;
// Instructions the step analysis follows from the program counter before it gives up and stops there.
inline constexpr int kMaxStepInstructions = 100;
// Stack words the unwinder looks at: a corrupt stack must not keep it reading for ever.
inline constexpr int kMaxUnwindSteps = 100;
// Bytes of stack memory the unwinder reads at once.
inline constexpr uint32_t kUnwindBlock = 256;
// Bytes of a character string that a char pointer shows.
inline constexpr uint32_t kMaxPointedString = 256;
// Milliseconds between two looks at a running target, and while the program performs debug I/O.
inline constexpr int kPollInterval = 100;
inline constexpr int kDebugIOPollInterval = 2;
}  // namespace DebuggerLimits
