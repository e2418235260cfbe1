#pragma once
// The KVAX item of one MSP430 or MSP430X machine instruction.
#include <cstdint>
#include <string>

#include "objformat/kvax/kvax_expr.h"
#include "objformat/kvax/kvax_insn.h"
#include "objformat/msp430/msp430_encoding.h"

// opcode bits 0-15: the opcode word; bits 16-31: zero, the MSP430X extension word, or the mark of
// a relaxed long jump. The source (operand1) is the source-side operand, a jump's target or the one
// operand of Format II and CALLA; the destination (operand2) the destination-side operand or the
// 20-bit operand of the MOVA forms that write memory. Each is present only when its operand needs
// a word of its own.
class KVAXMSP430Insn : public KVAXProcessorInsn {
public:
    // With useConstantGenerator, an absolute immediate source that R2/R3 can supply is folded into
    // the opcode and dropped.
    KVAXMSP430Insn(uint32_t opcode, KVAXExpr* source, KVAXExpr* destination, bool useConstantGenerator);

    KVAXExpr* source() const { return operand1; }
    KVAXExpr* destination() const { return operand2; }

    std::string listingText() override;
    std::string addressText() override;  // "%06X"
    int32_t size() override;
    int32_t relaxedSize() override;
    bool relax() override;
    // Replaces the byte buffer with the machine bytes; on HException the buffer is left as it was.
    void encode() override;
    void write(KVAXWriter& writer) override;

    bool isJump() const { return msp430::isJump(opcode); }
    bool isLowOpcode() const { return msp430::isLowOpcode(opcode); }

private:
    std::optional<int64_t> sourceValue() const;
};

// "PC", "SP", "SR", "R3" ... "R15" for a register number modulo 16.
std::string msp430RegisterName(int32_t number);
// A value within the 20-bit address space.
inline int64_t targetAddressMask(int64_t value) { return value & msp430::kAddressMask; }
