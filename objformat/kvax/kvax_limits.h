#pragma once
// Every size and bound of the KVAX model, writer and reader, in one place.
#include <cstddef>
#include <cstdint>

namespace KVAXLimits {
// Pool: the standard chunk; a larger request gets a chunk of its own, rounded to 8 bytes.
inline constexpr uint32_t kPoolChunkSize = 8192;
inline constexpr uint32_t kPoolAlignment = 8;
// Items: the byte buffer every item starts with.
inline constexpr int32_t kInsnInitialBytes = 8;
// Section copies (INIT) larger than this are not copied but read through the section's items: the
// MSP430X address space is 1 MB, and a file of a few bytes can give a section a 2 GB extent.
inline constexpr uint32_t kMaxSectionCopy = 16u << 20;
// Writer: start capacity and growth step of the code and string-pool streams; spare bytes of the image.
inline constexpr uint32_t kWriterStreamSize = 50000;
inline constexpr uint32_t kImageSpare = 256;
inline constexpr uint32_t kImageGrowth = 1024;
// Byte streams of at least this capacity are mapped pages of their own, grown by remapping: a heap
// block may have to be copied whole at every growth step, which makes a large image quadratic.
inline constexpr std::size_t kStreamMapSize = 1u << 20;
// Reader: operand stack entries; the largest string pool the format allows (2^24 - 1).
inline constexpr int kReaderStackSize = 100;
inline constexpr uint32_t kMaxStringPool = 16777215;
// Reader: operator expressions nested deeper than this are refused, so that evaluating, printing,
// marking or writing what was read never runs out of machine stack.
inline constexpr uint32_t kMaxExpressionDepth = 1000;
// Models from files can chain symbols, types and scopes without end. Writing, evaluating and naming
// follow such chains recursively; beyond these depths they stop with an error (the writer throws
// HException, an evaluation is invalid, a type name shows "...") instead of exhausting the stack.
inline constexpr uint32_t kMaxWriteNesting = 2000;
// Writer: a symbol met at this nesting or deeper has the symbols of its definition written before
// its own record. Each nesting level leaves at most three entries on the reader's operand stack, so
// this keeps well inside kReaderStackSize.
inline constexpr uint32_t kWriteFlatNesting = 16;
inline constexpr uint32_t kMaxEvaluationDepth = 2000;
inline constexpr uint32_t kMaxTypeNameDepth = 200;
// Marking follows references recursively up to this depth; what lies deeper is queued and marked
// from the top once the walk returns, so long reference chains never exhaust the stack.
inline constexpr uint32_t kMaxMarkDepth = 500;
// Reader: alias and marker numbers must stay below the input size (each needs bytes of its own in a
// valid file), so that the tables never grow beyond what the file justifies.
}  // namespace KVAXLimits
