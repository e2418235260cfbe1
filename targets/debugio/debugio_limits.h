#pragma once
// Every bound the debug I/O server and its print and scan engines put on what a target program's
// requests can make the host do, in one place.
#include <cstdint>

namespace debugio_limits {

// Characters of a target string: longer strings are cut (the last byte becomes the terminator).
constexpr int kMaxTargetString = 1023;
// Target strings are read in pieces of this many bytes until their zero byte.
constexpr uint32_t kStringPiece = 16;
// The terminal buffer of one formatted request; what does not fit is not shown, but counted.
constexpr int kTerminalBuffer = 1024;
// Host files a program may hold open: handles 3 to 199 of a table of 200 entries.
constexpr int kHandleTable = 200;
constexpr int kFirstFileHandle = 3;
// Field width and precision of one conversion: a program's "%*d" with a huge argument would
// otherwise pad for minutes or fill the disk. Far beyond anything a display line needs.
constexpr int kMaxFieldWidth = 4096;
// Bytes one fread, fwrite, fgets or gets moves between a host file or the terminal and the target,
// whatever sizes the program asks for: the MSP430X address space holds no more.
constexpr uint64_t kMaxTransfer = 1u << 20;
// Bytes of a formatted integer or the integer part of a fixed-style double: 1.8e308 printed with
// "%f" needs 309 digits, plus sign, prefix and grouping room.
constexpr int kNumberBuffer = 400;
// Digits of a floating value computed from its binary value; further digits print as zeros.
constexpr int kComputedDigits = 16;

}  // namespace debugio_limits
