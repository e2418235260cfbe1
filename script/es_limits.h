#pragma once
// Every bound the script engine puts on what a script may ask of it, with its reason.
#include <cstdint>

// Value stack of a context, in values. Calls, temporaries, array and object literals all grow it;
// going past it raises RangeError "stack overflow" instead of writing beyond the block.
inline constexpr uint32_t kStackCapacity = 1u << 18;
// Script calls nest without recursion in C++, so only the value stack and this bound them.
inline constexpr uint32_t kMaxCallDepth = 20000;
// Native code calling back into scripts (sort comparators, eval, load, conversions) does recurse
// in C++; this keeps such chains well inside the thread's stack.
inline constexpr int kMaxNativeDepth = 180;
// Parser recursion (nested parentheses, blocks, function bodies) and the depth of the tree that the
// generator walks recursively: a deeper text gets a SyntaxError "stack overflow".
inline constexpr int kMaxSyntaxDepth = 300;
inline constexpr int kMaxTreeDepth = 3000;
// Code words of one compiled function or program: finally blocks are copied at every exit, so a
// text can make code much larger than itself; beyond this the compile fails with a SyntaxError.
inline constexpr uint32_t kMaxCodeWords = 1u << 22;
// Objects made per pool refill.
inline constexpr int kPoolChunk = 4096;
// The collector runs after this many bytes of new objects, strings and code, or after as many as
// survived the last collection, whichever is more (so collection time stays proportional).
inline constexpr uint64_t kMinCollectBytes = 8u << 20;
// Objects with more own properties than this get a hash index beside their property vector.
inline constexpr uint32_t kIndexThreshold = 12;
// Dense array elements: a put at index i beyond the dense part extends it with holes while i is
// below twice the dense size plus this slack; further indexes are ordinary named properties.
inline constexpr uint32_t kDenseSlack = 64;
// Concatenations that reach this length share a growable buffer, so that building a text by
// repeated "s = s + x" costs time in proportion to its length.
inline constexpr int kBufferedConcatLength = 64;
// Atoms: an atom sweep over all contexts runs after this many new atoms (or as many as live).
inline constexpr uint32_t kMinAtomSweep = 20000;
// Array length: an index name is the decimal text of 0 .. kMaxArrayIndex.
inline constexpr uint32_t kMaxArrayIndex = 2147483646u;
// Strings: the longest text a script may build, in UTF-16 code units.
inline constexpr int kMaxStringLength = 1 << 26;
// Array methods walk every index up to the length; longer (sparse) arrays are refused. The dense
// elements of an array stop here too: a loop that fills an array on past it gets RangeError "array
// too long" instead of memory that runs out (ESContext::arrayLimit, which tests make small).
inline constexpr uint32_t kMaxArrayWalk = 1u << 24;
