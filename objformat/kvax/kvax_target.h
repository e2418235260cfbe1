#pragma once
// The target's sizes as the object model knows them: the MSP430X addresses 20 bits, held in 3 bytes.
// The one copy; the assembler's types, the linker's checksum table and the address items use it.
#include <cstdint>

inline constexpr int32_t targetWordSize = 2;                // bytes of a word (WORD)
inline constexpr int32_t targetAddressSize = 3;             // bytes of an address (ADDR, DA items)
inline constexpr uint32_t kvaxTargetAddressMask = 0xFFFFF;  // the 20-bit address space
