#pragma once
// Encodes one assembled table line the way the assembler and linker do: a KVAXMSP430Insn made with
// the constant generator, placed at the line's address, relaxed until it stops growing, encoded.
#include <vector>

#include "testsupport/msp430_testasm.h"
#include "objformat/kvax/kvax_expr.h"
#include "objformat/kvax/kvax_pool.h"
#include "objformat/msp430/kvax_msp430_insn.h"

inline std::vector<uint8_t> encodeLine(const testasm::Insn& line, uint32_t address)
{
    ObjectPool pool;
    ObjectPool* previous = setCurrentPool(&pool);
    auto expr = [](const std::optional<int64_t>& v) -> KVAXExpr* { return v ? KVAXConstExpr::create(*v) : nullptr; };
    auto* insn = new KVAXMSP430Insn(line.opcode, expr(line.source), expr(line.destination), true);
    insn->setAddress(int32_t(address));
    while (insn->relax()) {
    }
    std::vector<uint8_t> bytes;
    try {
        insn->encode();
        bytes.assign(insn->bytes, insn->bytes + insn->byteCount);
        if (int32_t(bytes.size()) != insn->size() || insn->size() != insn->relaxedSize())
            bytes.clear();  // a size that disagrees with the bytes shows as a mismatch
    } catch (...) {
        setCurrentPool(previous);
        throw;
    }
    setCurrentPool(previous);
    return bytes;
}
