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

// The S0 header's count is one byte: the name may take 255 - 2 (address) - 1 (checksum) bytes.
constexpr size_t kMaxHeaderName = 252;

// Pages of the binary image writer.
constexpr uint32_t kBinaryPageSize = 4096;

}  // namespace loadfile_limits
