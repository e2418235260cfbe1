#pragma once
// Every limit of the assembler, in one place, with why it exists.
#include <cstdint>

#include "core/base/baselimits.h"
#include "objformat/msp430/msp430_encoding.h"

namespace azmo {

constexpr int kMaxSourceLevel = 1024;    // pushed texts and included files open at once
constexpr int kMaxNumericLiteral = 127;  // characters of one numeric literal
constexpr int kMaxLoopPasses = 100;      // passes of a .LOOP (and the bound of a .REPTI record)
// A .REPT count is a signed 32-bit number; a block runs at most this many passes, so that a
// count nobody can mean (negative counts never run at all) cannot keep the assembler busy for ever.
constexpr int32_t kMaxReptPasses = 1 << 20;
constexpr int kMaxExpressionDepth = 256;  // nested parentheses and unary operators of one operand
// Scalar elements one .DV initialiser fills; a bigger type is refused before any element is made.
constexpr int64_t kMaxInitialisedElements = 1 << 20;
constexpr int kMaxTypeDimensions = 64;  // "[n]" and PTR suffixes of one type
// .ALIGN n aligns to 2 to the power n, a signed 32-bit number.
constexpr int kMaxAlignExponent = 30;

// The total work of one run, whatever the source says: nested repeats multiply lines, a macro that
// calls itself with its argument doubled doubles its text at every level, and every item costs
// memory. Each is checked before the work it limits; past one the run stops with a fatal message.
// Lines read, repeat passes and macro expansions included (a real source reads a few hundred thousand).
constexpr int64_t kMaxLinesRead = 1 << 24;
// Items of all sections: instructions, data, labels, source positions (a full 1 MB image of bytes
// with debugging information needs two million).
constexpr int64_t kMaxItems = 1 << 22;
// Bytes of text that macro expansions make.
constexpr int64_t kMaxExpansionBytes = 1 << 26;
// The object file: no larger than the tools that read it take.
constexpr uint64_t kMaxObjectBytes = kMaxInputFileBytes;

// The target's address space: the MSP430X addresses 1 MB. A size, origin or section beyond it
// cannot be placed, so it is an error before anything is written.
constexpr int64_t kAddressSpace = int64_t(msp430::kAddressMask) + 1;

// The exit status of a run that failed.
constexpr int kStatusFailed = 1;

}  // namespace azmo
