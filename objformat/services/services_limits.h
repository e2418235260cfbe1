#pragma once
// Every bound that the object services put on what a file can make them do, in one place.
#include <cstdint>

namespace ServicesLimits {
// Load images: the bytes of all loadable items together. The MSP430X address space is 1 MB; a few
// bytes of a hostile executable can claim gigabytes of reserved space.
inline constexpr uint64_t kMaxLoadImageBytes = 16u << 20;
// Source files read for the debugger's views: larger files are treated as unreadable rather than
// taking the IDE's memory (real sources are far smaller).
inline constexpr int64_t kMaxSourceFileBytes = 64 << 20;
inline constexpr int64_t kSourceReadBlock = 64 << 10;
// Pointer types followed to find the structure a symbol's type points to; a file can make a pointer
// point to itself.
inline constexpr int kMaxPointerChain = 64;
}  // namespace ServicesLimits
