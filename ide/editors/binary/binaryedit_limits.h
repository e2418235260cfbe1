#pragma once
// Every size and bound of the binary editor, in one place.
#include <cstdint>

// The largest buffer: addresses are tested as signed 32-bit numbers (a step back past 0 is a negative
// one), so every address, and the place just past the last byte, stays below 2^31. Files larger
// than this are refused when read; the caret never grows a buffer beyond it.
inline constexpr uint32_t kMaxBinaryBytes = 0x7FFFFFFFu;
// Bytes shown on one line of the dump.
inline constexpr int kBytesPerLine = 16;
// The fewest hex digits of an address; more when the buffer's addresses need them.
inline constexpr int kMinAddressDigits = 4;
// The vertical scroll bar's width, in pixels.
inline constexpr int kScrollBarWidth = 16;
// Lines a wheel notch (120 units) scrolls.
inline constexpr int kWheelLines = 3;
// A sector move steps this many bytes.
inline constexpr int kSectorBytes = 256;
// A word move steps this many bytes.
inline constexpr int kWordBytes = 4;
// The editor's font size in points.
inline constexpr int kBinaryPointSize = 10;
