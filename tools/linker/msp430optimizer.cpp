#include "tools/linker/msp430optimizer.h"

#include "core/base/hexception.h"
#include "objformat/msp430/kvax_msp430_insn.h"
#include "objformat/msp430/msp430_isa.h"

using namespace msp430;

namespace {

inline uint16_t wordOf(const KVAXProcessorInsn* insn) { return uint16_t(insn->opcode & 0xFFFF); }

// Format I with PC as destination in register mode (a branch or arithmetic on PC).
inline bool formatIToPc(uint16_t w) { return w >= kFormatIFirst && (w & kDestinationFieldsMask) == 0; }
inline bool isCallWord(uint16_t w) { return (w & 0xFF80) == CALL; }
inline bool isPushWord(uint16_t w) { return (w & 0xFF80) == PUSH; }
inline bool isCallaWord(uint16_t w) { return w >= CallaRegister && w <= (CallaImmediate | 0xF); }
inline bool isPushmPopm(uint16_t w) { return w >= PushmA && w <= (PopmW | 0xFF); }
// POP into a register: MOV(.B) @SP+, Rn.
inline bool isPopWord(uint32_t opcode) { return (opcode & 0xFFB0) == (MOV | kPopSource); }
constexpr uint32_t kPopSr = MOV | kPopSource | SR;

// One operand as the encoder sees it: its value and section, or nothing when it cannot be had.
bool sameOperand(KVAXExpr* a, KVAXExpr* b)
{
    if (!a || !b)
        return !a && !b;
    const KVAXValue x = a->evaluate();
    const KVAXValue y = b->evaluate();
    return !x.invalid && !y.invalid && x.value == y.value && x.section == y.section;
}

bool operandsEqual(KVAXProcessorInsn* a, KVAXProcessorInsn* b)
{
    if (a->operand1 == b->operand1 && a->operand2 == b->operand2)
        return true;
    return sameOperand(a->operand1, b->operand1) && sameOperand(a->operand2, b->operand2);
}

KVAXExpr* plusTwo(KVAXExpr* e) { return KVAXBinaryExpr::create(OP_ADD, e, KVAXConstExpr::create(2)); }

}  // namespace

MSP430Optimizer::MSP430Optimizer(HLinker* linker) : HOptimizer(linker)
{
    returnOpcode = RET;
    interruptReturnOpcode = RETI;
}

void MSP430Optimizer::run(KVAXModule* module)
{
    HOptimizer::run(module);
    if (avoidCpu6)
        runPass(module, static_cast<Pass>(&MSP430Optimizer::avoidCpu6Bug), "Avoid CPU6 Bug", 1);
}

bool MSP430Optimizer::writesPc(uint32_t word) const
{
    if (formatIToPc(uint16_t(word)))
        return true;
    // RRC, SWPB, RRA and SXT of PC in register mode.
    if (word >= kFormatIIFirst && word < PUSH && (word & kOperandFieldsMask) == PC)
        return true;
    // The MSP430X address instructions into PC (RETA, MOVA, ADDA ... to PC), not those that write memory.
    if (word < kFormatIIFirst) {
        const unsigned form = word & kAddressFormMask;
        return form != MovaToAbsolute && form != MovaToIndexed && (word & kRegisterFieldMask) == PC;
    }
    return false;
}

bool MSP430Optimizer::isControlTransfer(KVAXProcessorInsn* insn)
{
    if (isExempt(insn))
        return false;
    return insn->opcode == RET || insn->opcode == RETI || isJumpInsn(insn) || writesPc(wordOf(insn));
}

bool MSP430Optimizer::isUnconditionalTransfer(KVAXProcessorInsn* insn)
{
    if (isExempt(insn))
        return false;
    // Of the writes to PC only a plain MOV is a transfer that may be copied or end the code behind it:
    // ADD Rn, PC and the like reach the code that follows by offset.
    return insn->opcode == RET || insn->opcode == RETI || (wordOf(insn) & 0xFC00) == JMP ||
           (wordOf(insn) & kBranchMask) == kBranchForm;
}

bool MSP430Optimizer::isDirectCall(KVAXProcessorInsn* insn) { return insn->opcode == (CALL | kImmediateOperand); }

bool MSP430Optimizer::isReturn(KVAXProcessorInsn* insn) { return insn->opcode == RET; }

bool MSP430Optimizer::isJumpInsn(KVAXProcessorInsn* insn)
{
    if (isExempt(insn))
        return false;
    const uint16_t w = wordOf(insn) & 0xFC00;
    return w >= JNZ && w <= JMP;
}

bool MSP430Optimizer::isReversibleJump(KVAXProcessorInsn* insn)
{
    if (!isJumpInsn(insn))
        return false;
    const uint32_t c = insn->opcode & kJumpMask;
    return c == JNZ || c == JZ || c == JNC || c == JC || c == JGE || c == JL;
}

bool MSP430Optimizer::isUnconditionalJump(KVAXProcessorInsn* insn)
{
    return !isExempt(insn) && (wordOf(insn) & 0xFC00) == JMP;
}

void MSP430Optimizer::reverseJump(KVAXProcessorInsn* insn)
{
    if (!isReversibleJump(insn))
        throw HException("problem in reverseJump: not a reversible jump #1");
    switch (insn->opcode & kJumpMask) {
    case JNZ: insn->opcode = JZ; break;
    case JZ: insn->opcode = JNZ; break;
    case JNC: insn->opcode = JC; break;
    case JC: insn->opcode = JNC; break;
    case JGE: insn->opcode = JL; break;
    default: insn->opcode = JGE; break;
    }
}

int32_t MSP430Optimizer::jumpSize(int32_t from, int32_t to)
{
    const int32_t d = int32_t(uint32_t(to) - uint32_t(from));
    return d >= -1022 && d <= 1021 ? 2 : 4;
}

KVAXProcessorInsn* MSP430Optimizer::makeReturn() { return new KVAXMSP430Insn(RET, nullptr, nullptr, true); }
KVAXProcessorInsn* MSP430Optimizer::makeCall(KVAXExpr* target)
{
    return new KVAXMSP430Insn(CALL | kImmediateOperand, target, nullptr, true);
}
KVAXProcessorInsn* MSP430Optimizer::makeJump(KVAXExpr* target)
{
    return new KVAXMSP430Insn(JMP, target, nullptr, true);
}
KVAXProcessorInsn* MSP430Optimizer::makeInsn(uint32_t opcode, KVAXExpr* target)
{
    return new KVAXMSP430Insn(opcode, target, nullptr, true);
}

bool MSP430Optimizer::usesSpDirectly(uint32_t w) const
{
    if (w >= kFormatIFirst) {
        const uint32_t src = w & kSourceFieldsMask;
        return src == sourceFields(SP, RegisterMode) || src == sourceFields(SP, IncrementMode) ||
               (w & kDestinationFieldsMask) == destinationFields(SP, RegisterMode);
    }
    if (w < kFormatIIFirst)  // address instructions: SP as either register, in any form
        return sourceRegister(uint16_t(w)) == SP || destinationRegister(uint16_t(w)) == SP;
    if (w < kExtensionWord) {
        const uint32_t op = w & kOperandFieldsMask;
        return op == operandFields(SP, RegisterMode) || op == operandFields(SP, IncrementMode);
    }
    return false;
}

void MSP430Optimizer::classify(KVAXProcessorInsn* insn)
{
    // Exempt instructions take part in nothing.
    if (isExempt(insn))
        return;
    const uint16_t w = wordOf(insn);
    const uint32_t op = insn->opcode;
    const bool transfer = op == RET || op == RETI || isJumpInsn(insn) || writesPc(w);
    if (isCallWord(w) || isCallaWord(w)) {
        // A call moves into a subroutine only when it leaves the caller's frame alone.
        if (insn->insnFlags & KVAXInsnFlags::LeavesFrame)
            insn->insnFlags |= OptimizerMarks::StackNeutral;
    } else if (!transfer && !isPushWord(w) && !isPopWord(op) && !isPushmPopm(w) && w != RETI && !usesSpDirectly(w)) {
        // A push is never stack-neutral: inside a subroutine it would stand where RET looks.
        insn->insnFlags |= OptimizerMarks::StackNeutral;
    }
    if (!transfer)
        insn->insnFlags |= OptimizerMarks::Ordinary;
}

void MSP430Optimizer::adjustStackOperands(KVAXProcessorInsn* insn, uint32_t& flags)
{
    const uint16_t w = wordOf(insn);
    const uint32_t toIndexed = (insn->opcode & ~uint32_t(0x20)) | 0x10;
    if (w >= kFormatIFirst) {
        const uint32_t src = w & kSourceFieldsMask;
        if (src == sourceFields(SP, IndexedMode)) {
            insn->operand1 = plusTwo(insn->operand1);
            flags &= ~KVAXInsnFlags::LeavesFrame;
        } else if (src == sourceFields(SP, IndirectMode)) {
            insn->opcode = toIndexed;
            insn->operand1 = KVAXConstExpr::create(2);
            flags &= ~KVAXInsnFlags::LeavesFrame;
        }
        if ((w & kDestinationFieldsMask) == destinationFields(SP, IndexedMode)) {
            insn->operand2 = plusTwo(insn->operand2);
            flags &= ~KVAXInsnFlags::LeavesFrame;
        }
    } else if (w >= kFormatIIFirst && w < kExtensionWord) {
        const uint32_t o = w & kOperandFieldsMask;
        if (o == operandFields(SP, IndexedMode)) {
            insn->operand1 = plusTwo(insn->operand1);
            flags &= ~KVAXInsnFlags::LeavesFrame;
        } else if (o == operandFields(SP, IndirectMode)) {
            insn->opcode = toIndexed;
            insn->operand1 = KVAXConstExpr::create(2);
            flags &= ~KVAXInsnFlags::LeavesFrame;
        }
    }
}

bool MSP430Optimizer::matchesStackNeutral(KVAXProcessorInsn* a, KVAXProcessorInsn* b)
{
    // Both must carry the mark: a call that reads the caller's frame is the same word as one that
    // does not, and must not move into a subroutine with it.
    return a->opcode == b->opcode && (a->insnFlags & OptimizerMarks::StackNeutral) &&
           (b->insnFlags & OptimizerMarks::StackNeutral) && a->size() == b->size() && operandsEqual(a, b);
}

bool MSP430Optimizer::matchesOrdinary(KVAXProcessorInsn* a, KVAXProcessorInsn* b)
{
    return a->opcode == b->opcode && (a->insnFlags & OptimizerMarks::Ordinary) && a->size() == b->size() &&
           operandsEqual(a, b);
}

int32_t MSP430Optimizer::peepholes(ItemList& items)
{
    int32_t n = 0;
    auto msp = [](KVAXInsn* item) { return dynamic_cast<KVAXMSP430Insn*>(item); };
    for (auto it = items.begin(); it != items.end(); ++it) {
        KVAXMSP430Insn* insn = msp(*it);
        if (!insn || isExempt(insn))
            continue;
        const auto next = std::next(it);
        auto nextIsReturn = [&] {
            KVAXMSP430Insn* r = next == items.end() ? nullptr : msp(*next);
            return r && r->opcode == RET;
        };
        const bool leavesFrame = insn->insnFlags & KVAXInsnFlags::LeavesFrame;
        if (insn->opcode == (CALL | kImmediateOperand) && leavesFrame) {
            if (next == items.end())
                return n;
            if (nextIsReturn()) {
                insn->opcode = JMP;
                insn->insnFlags = 0;
                classify(insn);
                ++n;
            }
        } else if (isCallWord(wordOf(insn)) && leavesFrame) {
            if (next == items.end())
                return n;
            if (nextIsReturn()) {
                const uint32_t op = insn->opcode;
                insn->opcode = ((op & 0xF) + 0x40) * 0x100 + (op & 0x30);
                insn->insnFlags = 0;
                classify(insn);
                int32_t removed = 0;
                for (auto r = next; r != items.end() && msp(*r);) {
                    r = items.erase(r);
                    ++removed;
                }
                return n + 1 + removed;
            }
        }
        if (insn->opcode == kPopSr) {
            if (next == items.end())
                return n;
            if (nextIsReturn()) {
                insn->opcode = RETI;
                insn->insnFlags = 0;
                classify(insn);
                ++n;
            }
        }
    }
    return n;
}

int32_t MSP430Optimizer::avoidCpu6Bug(ItemList& items)
{
    int32_t n = 0;
    for (KVAXInsn* item : items) {
        auto* insn = dynamic_cast<KVAXMSP430Insn*>(item);
        if (!insn || (insn->insnFlags & OptimizerMarks::InPlace))
            continue;
        const uint16_t w = wordOf(insn);
        if ((w & 0xF0B0) != (ADD | sourceFields(0, IndirectMode)))
            continue;
        const unsigned src = sourceRegister(w);
        if (destinationRegister(w) == PC || src == PC || src == SR || src == CG)
            continue;
        insn->opcode = (insn->opcode & ~uint32_t(0x20)) | 0x10;
        insn->operand1 = KVAXConstExpr::create(0);
        ++n;
    }
    return n;
}
