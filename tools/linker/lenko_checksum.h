#pragma once
// The checksum algorithms of the -H option, as pure functions over a byte image.
#include <cstddef>
#include <cstdint>

namespace lenko {
// Sum of all bytes, unsigned 32-bit.
uint32_t checksumSum(const uint8_t* data, std::size_t n);
// Exclusive OR of all bytes.
uint32_t checksumXor(const uint8_t* data, std::size_t n);
// CRC-16/XMODEM: polynomial 0x1021, initial 0, no reflection, no final XOR.
uint32_t crc16(const uint8_t* data, std::size_t n);
// CRC-32 (ISO-HDLC): reflected polynomial 0xEDB88320, initial and final XOR 0xFFFFFFFF.
uint32_t crc32(const uint8_t* data, std::size_t n);
// By method code (0 sum, 1 xor, 2 crc16, 3 crc32).
uint32_t checksum(int method, const uint8_t* data, std::size_t n);
}  // namespace lenko
