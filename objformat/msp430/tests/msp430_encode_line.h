#pragma once
// Encodes one assembled table line the way the assembler and linker do: constant generator,
// relaxation at the line's address, then the machine bytes.
#include <vector>

#include "msp430_testasm.h"
#include "objformat/msp430/msp430_encoding.h"

inline std::vector<uint8_t> encodeLine(testasm::Insn insn, uint32_t address)
{
    if (insn.source)
        if (auto cg = msp430::constantGenerator(insn.opcode, *insn.source)) {
            insn.opcode = *cg;
            insn.source.reset();
        }
    while (auto relaxed = msp430::relax(insn.opcode, insn.source, address))
        insn.opcode = *relaxed;
    std::vector<uint8_t> bytes;
    msp430::encode(insn.opcode, address, {insn.source, insn.destination}, bytes);
    return bytes;
}
