#pragma once
// Every limit of the assembler, in one place, with why it exists.
#include <cstdint>

namespace azmo {

constexpr int kMaxSourceLevel = 1024;     // pushed texts and included files open at once
constexpr int kMaxNumericLiteral = 127;   // characters of one numeric literal
constexpr int kMaxLoopPasses = 100;       // passes of a .LOOP (and the bound of a .REPTI record)
// A .REPT count is a signed 32-bit number; a block runs at most this many passes, so that a
// count nobody can mean (negative counts never run at all) cannot keep the assembler busy for ever.
constexpr int32_t kMaxReptPasses = 1 << 20;
constexpr int kMaxExpressionDepth = 256;      // nested parentheses and unary operators of one operand
// Lines read in one run, repeat passes and macro expansions included: nested repeats multiply, and
// a few lines could otherwise keep the assembler busy for ever. Past it the run stops with an error.
constexpr int64_t kMaxLinesRead = 100'000'000;
// Scalar elements one .DV initialiser fills; a bigger type is refused instead of made item by item.
constexpr int64_t kMaxInitialisedElements = 1 << 20;
constexpr int kMaxTypeDimensions = 64;        // "[n]" and PTR suffixes of one type

constexpr int kTargetWordSize = 2;     // bytes of WORD
constexpr int kTargetAddressSize = 3;  // bytes of ADDR and of address items

}  // namespace azmo
