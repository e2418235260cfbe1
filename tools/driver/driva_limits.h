#pragma once
// Every bound of the compiler driver, in one place.

namespace DrivaLimits {
// Bytes of a child's output copied at a time.
inline constexpr int kRelayBlock = 4096;
// How often, while its pipes are quiet, the driver asks whether the child ended (a grandchild may
// hold the pipes open after it).
inline constexpr int kChildPollMilliseconds = 100;
}  // namespace DrivaLimits
