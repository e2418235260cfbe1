#pragma once
// Every size and bound of the linker, in one place.
#include <cstddef>
#include <cstdint>

namespace LenkoLimits {
// A library member's stream starts with this many bytes (or the member's size) and grows by this step.
inline constexpr uint32_t kArchiveStreamStart = 1024;
inline constexpr uint32_t kArchiveStreamGrowth = 1024;
// Growth step of the writer's streams for the executable: an executable runs to megabytes, and each
// step may copy the whole stream.
inline constexpr uint32_t kExecutableStreamStep = 1u << 20;
// Address resolution with relaxation repeats until nothing moves. A group of n sections settles in
// about n passes and every jump lengthens at most once, so real programs need far fewer passes than
// this base plus two per output section and item; input whose sizes oscillate stops here with an
// internal error instead of looping for ever.
inline constexpr long kResolutionPassBase = 1000;
inline constexpr long kResolutionPassesPerObject = 2;
// A checksum image is built in memory: the MSP430X addresses 1 MiB, so a larger section cannot be a
// real program and is refused rather than allocated.
inline constexpr int64_t kMaxChecksumImage = 16 * 1024 * 1024;
// Names of sections listed in the internal error about resolution that does not settle.
inline constexpr int kMaxSectionsNamed = 20;
// An optimiser pass that repeats until a sweep changes nothing, and the optimiser's main loop, settle
// in a few dozen sweeps on real programs (every change removes or shortens code, or moves a jump on to
// a later target); input that keeps changing stops here with an internal error naming the pass.
inline constexpr int32_t kOptimizerPassSweeps = 10000;
inline constexpr int32_t kOptimizerMainSweeps = 2000;
// Jump threading follows a chain of jumps this far to see that it does not run in a circle.
inline constexpr int kJumpChainLength = 64;
}  // namespace LenkoLimits
