#pragma once
// Opcode numbers of the KVAX byte format. Constants 0 to 7 are their own opcode (LIT); the operator
// opcodes 11 to 28, 85, 94 and 105 are the operator numbers of kvax_expr.h.
#include <cstdint>

enum KVAXOpcode : uint8_t {
#define KVAX_OPCODE(number, id, traceName) id = number,
#include "objformat/kvax/kvax_opcodes.def"
#undef KVAX_OPCODE
};

// The name the trace prints for an opcode, or null for a byte that is no opcode.
const char* kvaxOpcodeName(uint8_t opcode);
