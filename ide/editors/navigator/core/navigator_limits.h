#pragma once
// Every bound of the source navigator, in one place.
#include <cstdint>

// Namespaces, classes and structures nested deeper than this are passed over: the parser, the
// removal of a file and the list recurse once a level, and no source may overflow the stack.
inline constexpr int kMaxNesting = 256;
// Base classes are expanded in the list at most this deep (a cycle stops sooner, at a class
// already open on its path).
inline constexpr int kMaxBaseDepth = 64;
// The largest source file the navigator reads.
inline constexpr uint64_t kMaxSourceFileBytes = 64ull << 20;
