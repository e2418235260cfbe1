#pragma once
// Every limit of the target layer, in one place.
#include <cstdint>

namespace target_limits {

// Bytes of the pattern buffer that fill() writes from, and of the chunks of the typed array
// accesses: small enough for a stack buffer, large enough that a JTAG link sends few blocks.
constexpr uint32_t kFillBuffer = 256;
constexpr uint32_t kArrayChunk = 256;
// Bytes verify() reads back per comparison.
constexpr uint32_t kVerifyBuffer = 1024;
// The executable download's run buffer: one flash row of the larger parts, a multiple of 4.
constexpr uint32_t kProgramBuffer = 8192;

// The simulated address space: 1 MB, addresses 0 to 0xFFFFF.
constexpr uint32_t kAddressSpace = 0x100000;
// Below this address the CPU's accesses go to the peripherals.
constexpr uint32_t kPeripheralEnd = 0x200;
// Byte-wide peripherals lie below this address, word-wide ones above it.
constexpr uint32_t kWordPeripheralStart = 0x100;
// Every byte of a fresh image holds this, so unwritten memory stands out.
constexpr uint8_t kImageFill = 0xCD;

// Entries the trace buffer keeps unless the target's property says otherwise; at most 2^20 of
// 12 bytes each (0 records none).
constexpr int kDefaultTraceEntries = 8;
constexpr int kMaxTraceEntries = 1 << 20;
// Simulated cycles between interrupt polls unless the property says otherwise; the GUI gets its
// events at each poll, so a stop reaches a run only that often: at most a million cycles apart.
constexpr int kDefaultPollInterval = 100;
constexpr int kMaxPollInterval = 1000000;
// The highest supply voltage the family runs at, in millivolts (0 switches the supply off).
constexpr int kMaxSupplyMillivolts = 3600;
// Instructions a run executes between two looks at the events when the poll interval is
// not reached (a program that loops in zero-cycle instructions still lets the GUI in).
constexpr uint32_t kInstructionsPerSlice = 4096;
// Wall-clock milliseconds one call into the peripheral script may take: a handler runs per access
// or poll, so one that takes longer has hung (a loop that never ends) and stops the simulation.
constexpr int kPeripheralCallMilliseconds = 3000;

}  // namespace target_limits
