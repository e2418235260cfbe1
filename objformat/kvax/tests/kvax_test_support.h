#pragma once
// Helpers of the KVAX tests (also used by the reader's fuzz target): a minimal processor instruction
// and its reader, a pool of its own per test, and byte helpers.
#include <cstdint>
#include <string>
#include <vector>

#include "objformat/kvax/kvax.h"

// A processor instruction of a made-up machine: a 16-bit opcode word and up to two operand words.
// Its record is the MSP430's form: operands (or NULL / NULL_NULL), opcode, INSN, flags, bytes.
class TestInsn : public KVAXProcessorInsn {
public:
    TestInsn(uint32_t opcode, KVAXExpr* a, KVAXExpr* b) : KVAXProcessorInsn(opcode)
    {
        operand1 = a;
        operand2 = b;
    }
    std::string listingText() override { return "\tOP\t" + std::to_string(opcode); }
    int32_t size() override { return 2 + (operand1 ? 2 : 0) + (operand2 ? 2 : 0); }
    void encode() override
    {
        clearBytes();
        appendValue(opcode, 2);
        for (KVAXExpr* e : {operand1, operand2})
            if (e)
                appendValue(e->evaluate().value, 2);
    }
    void write(KVAXWriter& w) override
    {
        writeLocation(w);
        if (!operand1 && !operand2) {
            w.writeOpcode(OP_NULL_NULL);
        } else {
            for (KVAXExpr* e : {operand1, operand2})
                if (e)
                    e->write(w);
                else
                    w.writeOpcode(OP_NULL);
        }
        w.writeConstant(opcode);
        w.writeOpcode(OP_INSN);
        if (insnFlags & 0xFFFF) {
            w.writeConstant(insnFlags & 0xFFFF);
            w.writeOpcode(OP_SET_INSN_FLAGS);
        }
        if (byteCount) {
            w.writeString(bytes, (uint32_t)byteCount);
            w.writeOpcode(OP_SETBYTES);
        }
    }
};

class TestReader : public KVAXReader {
public:
    using KVAXReader::KVAXReader;
    KVAXInsn* newProcessorInsn() override
    {
        uint32_t opcode = (uint32_t)popConstant();
        KVAXExpr* b = popExpr(true);
        KVAXExpr* a = popExpr(true);
        return new TestInsn(opcode, a, b);
    }
    const char* processorName() override { return "TEST"; }
};

// A fresh pool, current for the object's lifetime.
class ScopedPool {
public:
    ScopedPool() : previous(setCurrentPool(&pool)) {}
    ~ScopedPool() { setCurrentPool(previous); }
    ObjectPool pool;

private:
    ObjectPool* previous;
};

inline std::vector<uint8_t> imageOf(const KVAXWriter& w)
{
    return std::vector<uint8_t>(w.data(), w.data() + w.size());
}

inline std::vector<uint8_t> writeModule(KVAXModule* m)
{
    KVAXWriter w;
    m->write(w);
    return imageOf(w);
}

// A stream over given bytes.
inline HByteStream* streamOf(const std::vector<uint8_t>& bytes)
{
    auto* s = new HByteStream((uint32_t)bytes.size() + 1, 1024);
    s->append(bytes.data(), bytes.size());
    s->setReadPosition(s->data());
    return s;
}
