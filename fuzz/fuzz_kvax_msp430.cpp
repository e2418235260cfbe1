// MSP430 instructions read from an object file: the input is read by the MSP430 reader, and every
// instruction it makes, whatever its opcode and operands, is listed, sized, relaxed and encoded;
// only HException may come out of it, and a successful encode leaves whole words.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/hexception.h"
#include "objformat/kvax/kvax.h"
#include "objformat/msp430/kvax_msp430_insn.h"
#include "objformat/msp430/kvax_msp430_reader.h"

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

void exercise(KVAXMSP430Insn* insn, int32_t address)
{
    insn->setAddress(address);
    try {
        insn->listingLine();
    } catch (const HException&) {
    }
    check(insn->size() >= 2 && insn->size() <= 8);
    check(insn->relaxedSize() >= 2 && insn->relaxedSize() <= 8);
    insn->relax();
    try {
        insn->encode();
        check(insn->byteCount % 2 == 0 && insn->byteCount >= 2 && insn->byteCount <= 8);
    } catch (const HException&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ObjectPool pool;
    ObjectPool* previous = setCurrentPool(&pool);
    HByteStream stream(uint32_t(size) + 1, 1024);
    stream.append(data, size);
    stream.setReadPosition(stream.data());
    KVAXMSP430Reader reader(stream, true);
    KVAXModule* m = nullptr;
    try {
        m = reader.read();
    } catch (const HException&) {
    }
    if (m) {
        for (const auto& [name, section] : m->sections)
            for (KVAXFragment* f : section->fragments)
                for (KVAXInsn* item : f->items)
                    if (auto* insn = dynamic_cast<KVAXMSP430Insn*>(item)) {
                        exercise(insn, insn->address);
                        exercise(insn, 0xFFFFE);
                    }
        m->releasePool();
    }
    setCurrentPool(previous);
    return 0;
}
