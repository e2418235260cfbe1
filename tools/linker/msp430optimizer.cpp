#include "tools/linker/msp430optimizer.h"

#include "core/base/hexception.h"
#include "objformat/msp430/kvax_msp430_insn.h"
#include "objformat/msp430/msp430_isa.h"

using namespace msp430;

namespace {

inline uint16_t wordOf(const KVAXProcessorInsn* insn) { return uint16_t(insn->opcode & 0xFFFF); }
// What the opcode word is; an extension word or a relaxed jump's mark in the high half changes none
// of what the passes ask.
inline Instruction decoded(uint32_t opcode) { return decodeWord(uint16_t(opcode)); }
inline Instruction decoded(const KVAXProcessorInsn* insn) { return decoded(insn->opcode); }

inline bool isCall(const Instruction& i) { return i.format == Format::FormatII && i.operation == CALL; }
inline bool isPush(const Instruction& i) { return i.format == Format::FormatII && i.operation == PUSH; }
inline bool isJump(const Instruction& i, uint16_t condition) { return i.format == Format::Jump && i.operation == condition; }
// POP into a register: MOV(.B) @SP+, Rn, not extended.
inline bool isPop(uint32_t opcode)
{
    const Instruction i = decoded(opcode);
    return opcode <= 0xFFFF && i.format == Format::FormatI && i.operation == MOV && i.sourceRegister == SP &&
           i.sourceMode == IncrementMode && i.destinationMode == RegisterMode;
}
constexpr uint32_t kPopSr = MOV | kPopSource | SR;
// SP itself or @SP+ as the one operand or the source: what the instruction does moves the stack.
inline bool readsSpItself(unsigned reg, unsigned mode)
{
    return reg == SP && (mode == RegisterMode || mode == IncrementMode);
}
// The opcode with the source's (Format II: the operand's) addressing mode replaced.
inline uint32_t withSourceMode(uint32_t opcode, unsigned mode)
{
    return (opcode & ~uint32_t(sourceFields(0, IncrementMode))) | sourceFields(0, mode);
}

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
    const Instruction i = decoded(word);
    switch (i.format) {
    // A branch or arithmetic on PC.
    case Format::FormatI: return i.destinationRegister == PC && i.destinationMode == RegisterMode;
    // RRC, SWPB, RRA and SXT of PC in register mode.
    case Format::FormatII: return i.operation < PUSH && i.sourceRegister == PC && i.sourceMode == RegisterMode;
    // The MSP430X address instructions into PC (RETA, MOVA, ADDA ... to PC), not those that write memory.
    case Format::Address:
        return i.operation != MovaToAbsolute && i.operation != MovaToIndexed && i.destinationRegister == PC;
    default: return false;
    }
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
    const Instruction i = decoded(insn);
    const bool branch = i.format == Format::FormatI && i.operation == MOV && i.width == Width::Word &&
                        i.destinationRegister == PC && i.destinationMode == RegisterMode;
    return insn->opcode == RET || insn->opcode == RETI || isJump(i, JMP) || branch;
}

bool MSP430Optimizer::isDirectCall(KVAXProcessorInsn* insn) { return insn->opcode == (CALL | kImmediateOperand); }

bool MSP430Optimizer::isReturn(KVAXProcessorInsn* insn) { return insn->opcode == RET; }

bool MSP430Optimizer::isJumpInsn(KVAXProcessorInsn* insn)
{
    if (isExempt(insn))
        return false;
    return decoded(insn).format == Format::Jump;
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
    return !isExempt(insn) && isJump(decoded(insn), JMP);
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

bool MSP430Optimizer::usesSpDirectly(uint32_t word) const
{
    const Instruction i = decoded(word);
    switch (i.format) {
    case Format::FormatI:
        return readsSpItself(i.sourceRegister, i.sourceMode) ||
               (i.destinationRegister == SP && i.destinationMode == RegisterMode);
    case Format::Address: return i.sourceRegister == SP || i.destinationRegister == SP;  // in any form
    case Format::FormatII:
    case Format::Calla:
    case Format::PushPop: return readsSpItself(i.sourceRegister, i.sourceMode);
    default: return false;
    }
}

void MSP430Optimizer::classify(KVAXProcessorInsn* insn)
{
    // Exempt instructions take part in nothing.
    if (isExempt(insn))
        return;
    const uint16_t w = wordOf(insn);
    const Instruction i = decoded(w);
    const uint32_t op = insn->opcode;
    const bool transfer = op == RET || op == RETI || isJumpInsn(insn) || writesPc(w);
    // Every word of CALLA's row counts as a call, those no processor runs too.
    if (isCall(i) || i.format == Format::Calla) {
        // A call moves into a subroutine only when it leaves the caller's frame alone.
        if (insn->insnFlags & KVAXInsnFlags::LeavesFrame)
            insn->insnFlags |= OptimizerMarks::StackNeutral;
    } else if (!transfer && !isPush(i) && !isPop(op) && i.format != Format::PushPop && w != RETI &&
               !usesSpDirectly(w)) {
        // A push is never stack-neutral: inside a subroutine it would stand where RET looks.
        insn->insnFlags |= OptimizerMarks::StackNeutral;
    }
    if (!transfer)
        insn->insnFlags |= OptimizerMarks::Ordinary;
}

void MSP430Optimizer::adjustStackOperands(KVAXProcessorInsn* insn, uint32_t& flags)
{
    const Instruction i = decoded(insn);
    const uint32_t toIndexed = withSourceMode(insn->opcode, IndexedMode);
    // Format I's source, or the one operand. CALLA's absolute, symbolic and immediate forms hold
    // address bits where the others name a register.
    const bool oneOperand =
        i.format == Format::FormatII || (i.format == Format::Calla && i.operation < CallaAbsolute);
    if (i.format == Format::FormatI || oneOperand) {
        if (i.sourceRegister == SP && i.sourceMode == IndexedMode) {
            insn->operand1 = plusTwo(insn->operand1);
            flags &= ~KVAXInsnFlags::LeavesFrame;
        } else if (i.sourceRegister == SP && i.sourceMode == IndirectMode) {
            insn->opcode = toIndexed;
            insn->operand1 = KVAXConstExpr::create(2);
            flags &= ~KVAXInsnFlags::LeavesFrame;
        }
    }
    if (i.format == Format::FormatI && i.destinationRegister == SP && i.destinationMode == IndexedMode) {
        insn->operand2 = plusTwo(insn->operand2);
        flags &= ~KVAXInsnFlags::LeavesFrame;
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
        } else if (const Instruction call = decoded(insn); isCall(call) && leavesFrame) {
            if (next == items.end())
                return n;
            if (nextIsReturn()) {
                // CALL x then RET: MOV x, PC.
                insn->opcode = MOV | sourceFields(call.sourceRegister, call.sourceMode) | PC;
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
        // ADD(.B) @Rn, Rd becomes ADD 0(Rn), Rd.
        const Instruction i = decoded(insn);
        if (i.format != Format::FormatI || i.operation != ADD || i.sourceMode != IndirectMode ||
            i.destinationMode != RegisterMode)
            continue;
        const unsigned src = i.sourceRegister;
        if (i.destinationRegister == PC || src == PC || src == SR || src == CG)
            continue;
        insn->opcode = withSourceMode(insn->opcode, IndexedMode);
        insn->operand1 = KVAXConstExpr::create(0);
        ++n;
    }
    return n;
}
