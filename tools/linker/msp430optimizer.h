#pragma once
// The optimiser of the MSP430 linker: the processor's answers to the passes' questions, and its two
// own passes (the peepholes around returns and the CPU6 workaround).
#include "tools/linker/hoptimizer.h"

class MSP430Optimizer : public HOptimizer {
public:
    explicit MSP430Optimizer(HLinker* linker);

    void run(KVAXModule* module) override;

    bool isControlTransfer(KVAXProcessorInsn* insn) override;
    bool isUnconditionalTransfer(KVAXProcessorInsn* insn) override;
    bool isDirectCall(KVAXProcessorInsn* insn) override;
    bool isReturn(KVAXProcessorInsn* insn) override;
    bool isReversibleJump(KVAXProcessorInsn* insn) override;
    bool isJumpInsn(KVAXProcessorInsn* insn) override;
    bool isUnconditionalJump(KVAXProcessorInsn* insn) override;
    void adjustStackOperands(KVAXProcessorInsn* insn, uint32_t& flags) override;
    void reverseJump(KVAXProcessorInsn* insn) override;
    int32_t jumpSize(int32_t from, int32_t to) override;
    KVAXProcessorInsn* makeReturn() override;
    KVAXProcessorInsn* makeCall(KVAXExpr* target) override;
    KVAXProcessorInsn* makeJump(KVAXExpr* target) override;
    KVAXProcessorInsn* makeInsn(uint32_t opcode, KVAXExpr* target) override;
    void classify(KVAXProcessorInsn* insn) override;
    bool allowsSubroutineFlattening() override { return false; }
    bool matchesStackNeutral(KVAXProcessorInsn* a, KVAXProcessorInsn* b) override;
    bool matchesOrdinary(KVAXProcessorInsn* a, KVAXProcessorInsn* b) override;
    int32_t peepholes(ItemList& items) override;
    int32_t copyPropagation(ItemList&) override { return 0; }
    virtual int32_t avoidCpu6Bug(ItemList& items);

    bool avoidCpu6 = false;

private:
    bool usesSpDirectly(uint32_t word) const;
    bool writesPc(uint32_t word) const;
};
