#pragma once
// Every limit of the load-file readers and writers, in one place.
#include <cstddef>
#include <cstdint>

namespace loadfile_limits {

// Largest span (lowest to highest address) that mergeSections lays out as one block. The MSP430X
// address space is 1 MB; sixteen times that leaves room for any real image while refusing a
// gigabyte-sized block made from two records of a tiny file.
constexpr uint64_t kMaxMergeSpan = 16u << 20;

// Bytes in one data record of every record-based writer.
constexpr size_t kRecordBytes = 16;

// Writers hand their text to the file in blocks of this size.
constexpr size_t kOutputBlock = 64u << 10;

// Characters of the target's name kept in the name of its temporary sibling (names are at most
// 255 bytes on Linux file systems).
constexpr size_t kTempBaseChars = 200;

// The S0 header's count is one byte: the name may take 255 - 2 (address) - 1 (checksum) bytes.
constexpr size_t kMaxHeaderName = 252;

// Pages of the binary image writer.
constexpr uint32_t kBinaryPageSize = 4096;

}  // namespace loadfile_limits
