#include "objformat/msp430/kvax_msp430_insn.h"

#include <cstdio>

#include "objformat/kvax/kvax_opcodes.h"
#include "objformat/kvax/kvax_writer.h"

namespace {

// Register expressions of the model print with the MSP430's names once this library is linked.
const bool kRegisterNamesInstalled = [] {
    kvaxRegisterName = msp430RegisterName;
    return true;
}();

// The value an operand encodes as: invalid values encode their value field.
std::optional<int64_t> valueOf(KVAXExpr* expr)
{
    if (!expr)
        return std::nullopt;
    // Most operands are constants: their value needs no evaluation record.
    if (expr->kind() == KVAXKind::ConstExpr)
        return static_cast<KVAXConstExpr*>(expr)->value;
    return expr->evaluate().value;
}

std::optional<std::string> textOf(KVAXExpr* expr)
{
    if (!expr)
        return std::nullopt;
    return expr->text();
}

}  // namespace

std::string msp430RegisterName(int32_t number) { return msp430::registerName(unsigned(number) % 16); }

KVAXMSP430Insn::KVAXMSP430Insn(uint32_t opcode, KVAXExpr* source, KVAXExpr* destination, bool useConstantGenerator)
    : KVAXProcessorInsn(opcode)
{
    (void)kRegisterNamesInstalled;
    operand1 = source;
    operand2 = destination;
    if (!useConstantGenerator || !source)
        return;
    const KVAXValue v = source->evaluate();
    if (v.invalid || v.section)
        return;
    if (auto folded = msp430::constantGenerator(opcode, v.value)) {
        this->opcode = *folded;
        operand1 = nullptr;
    }
}

std::optional<int64_t> KVAXMSP430Insn::sourceValue() const { return valueOf(operand1); }

std::string KVAXMSP430Insn::listingText()
{
    msp430::OperandTexts texts{textOf(operand1), textOf(operand2), std::nullopt};
    if (operand1 && msp430::classify(opcode) == msp430::InsnClass::Jump) {
        const KVAXValue target = operand1->evaluate();
        if (!target.invalid)
            texts.targetValue = target.value;
    }
    return msp430::listingText(opcode, texts);
}

std::string KVAXMSP430Insn::addressText()
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06X", unsigned(address));
    return buf;
}

int32_t KVAXMSP430Insn::size() { return msp430::size(opcode, operand1 != nullptr, operand2 != nullptr); }

int32_t KVAXMSP430Insn::relaxedSize()
{
    // Only a short jump's size depends on where its target lies: the others need no evaluation.
    if (!msp430::isShortJump(opcode))
        return KVAXMSP430Insn::size();
    return msp430::relaxedSize(opcode, operand2 != nullptr, sourceValue(), address);
}

bool KVAXMSP430Insn::relax()
{
    if (!msp430::isShortJump(opcode))
        return false;
    auto relaxed = msp430::relax(opcode, sourceValue(), address);
    if (!relaxed)
        return false;
    opcode = *relaxed;
    return true;
}

void KVAXMSP430Insn::encode()
{
    uint8_t out[msp430::kMaxInsnBytes];
    const std::optional<int64_t> source = sourceValue();
    const int n = msp430::encode(opcode, uint32_t(address), {source, valueOf(operand2)}, out);
    if (valueFaultHook && msp430::jumpsToOddAddress(opcode, source)) {
        char text[48];
        std::snprintf(text, sizeof text, "jump to odd address 0x%llx",
                      (unsigned long long)(uint64_t(*source) & msp430::kAddressMask));
        valueFaultHook(text);
    }
    // The few machine bytes fit the buffer the item has (appendBytes grows it when they reach its
    // capacity): copied in place, they need no call.
    if (n < byteCapacity) {
        for (int i = 0; i < n; ++i)
            bytes[i] = out[i];
        byteCount = n;
        return;
    }
    clearBytes();
    appendBytes(out, n);
}

void KVAXMSP430Insn::write(KVAXWriter& writer)
{
    writeLocation(writer);
    if (!operand1 && !operand2) {
        writer.writeOpcode(OP_NULL_NULL);
    } else {
        for (KVAXExpr* e : {operand1, operand2}) {
            if (e)
                e->write(writer);
            else
                writer.writeOpcode(OP_NULL);
        }
    }
    writer.writeConstant(opcode);
    writer.writeOpcode(OP_INSN);
    if (insnFlags & KVAXInsnFlags::FileMask) {
        writer.writeConstant(insnFlags & KVAXInsnFlags::FileMask);
        writer.writeOpcode(OP_SET_INSN_FLAGS);
    }
    if (byteCount > 0) {
        writer.writeString(bytes, uint32_t(byteCount));
        writer.writeOpcode(OP_SETBYTES);
    }
    writeInstrumentation(writer);
}
