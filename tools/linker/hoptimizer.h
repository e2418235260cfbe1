#pragma once
// The link-time optimiser: the "-O" switches, the order in which the passes run and repeat, the
// verbose report of each sweep, and the operations several passes share. The passes work on the
// item list of the CODE section's fragment; every processor question goes through a virtual hook
// that the target supplies (MSP430Optimizer). The optimiser never changes what the program computes.
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "objformat/kvax/kvax.h"
#include "tools/linker/hlinker.h"

// The item list a pass works on: the fragment's items, copied into a list for the sweep so that
// passes insert and remove at a position in constant time.
using ItemList = std::list<KVAXInsn*>;
using ItemPos = ItemList::iterator;

// insnFlags bits of the optimiser; bits 16 and up never reach a file.
namespace OptimizerMarks {
inline constexpr uint32_t Ordinary = 0x10000;      // may merge with an identical instruction
inline constexpr uint32_t StackNeutral = 0x20000;  // may move into a factored subroutine
// An entry of the table that a computed jump (ADD Rn, PC and the like) reaches by offset: the row of
// transfers behind it, across labels and position markers. An entry keeps its place and its size, so
// every hook treats it as exempt.
inline constexpr uint32_t InPlace = 0x40000;
inline constexpr uint32_t Exempt = KVAXInsnFlags::NoOptimise1 | KVAXInsnFlags::NoOptimise2 | InPlace;
}  // namespace OptimizerMarks

// One block of the block-based passes.
struct CodeBlock {
    std::vector<KVAXInsn*> items;
    bool endsInTransfer = false;
    bool straight = true;
    bool enteredByFallThrough = true;
    bool moved = false;
    KVAXProcessorInsn* firstInsn = nullptr;
    KVAXProcessorInsn* lastInsn = nullptr;
    std::vector<KVAXMarker*> markers;
    std::vector<KVAXProcessorInsn*> sources;
};

class HOptimizer : public LinkOptimizer {
public:
    explicit HOptimizer(HLinker* linker);

    void parseOption(const std::string& text) override;
    void run(KVAXModule* module) override;

    // ---- target hooks
    virtual bool isControlTransfer(KVAXProcessorInsn* insn) = 0;
    virtual bool isUnconditionalTransfer(KVAXProcessorInsn* insn) = 0;
    virtual bool isDirectCall(KVAXProcessorInsn* insn) = 0;
    virtual bool isReturn(KVAXProcessorInsn* insn) = 0;
    virtual bool isReversibleJump(KVAXProcessorInsn* insn) = 0;
    virtual bool isJumpInsn(KVAXProcessorInsn* insn) = 0;
    virtual bool isUnconditionalJump(KVAXProcessorInsn* insn) = 0;
    virtual void adjustStackOperands(KVAXProcessorInsn* insn, uint32_t& flags) = 0;
    virtual void reverseJump(KVAXProcessorInsn* insn) = 0;
    virtual int32_t jumpSize(int32_t from, int32_t to) = 0;
    virtual KVAXProcessorInsn* makeReturn() = 0;
    virtual KVAXProcessorInsn* makeCall(KVAXExpr* target) = 0;
    virtual KVAXProcessorInsn* makeJump(KVAXExpr* target) = 0;
    virtual KVAXProcessorInsn* makeInsn(uint32_t opcode, KVAXExpr* target) = 0;
    virtual void classify(KVAXProcessorInsn* insn) = 0;
    virtual bool allowsSubroutineFlattening() = 0;
    // A write of PC that is neither a jump nor a transfer that can be copied (ADD Rn, PC): the code
    // behind it is reached by offset from it.
    bool isComputedTransfer(KVAXProcessorInsn* insn)
    {
        return isControlTransfer(insn) && !isUnconditionalTransfer(insn) && !isJumpInsn(insn);
    }
    bool isExempt(KVAXProcessorInsn* insn) { return (insn->insnFlags & OptimizerMarks::Exempt) != 0; }
    virtual bool matchesStackNeutral(KVAXProcessorInsn* a, KVAXProcessorInsn* b) = 0;
    virtual bool matchesOrdinary(KVAXProcessorInsn* a, KVAXProcessorInsn* b) = 0;

    // ---- passes: each returns its number of changes
    virtual int32_t codeFactoring(ItemList& items);
    virtual int32_t codeMotion(ItemList& items);
    virtual int32_t tailMergeReturns(ItemList& items);
    virtual int32_t jumpThreading(ItemList& items);
    virtual int32_t jumpChain(ItemList& items);
    virtual int32_t jumpStraightening(ItemList& items);
    virtual int32_t deadCodeElimination(ItemList& items);
    virtual int32_t relaxAlignConstraints(ItemList& items);
    virtual int32_t blockLocalization(ItemList& items);
    virtual int32_t subroutineFlattening(ItemList& items);
    virtual int32_t peepholes(ItemList& items) = 0;
    virtual int32_t copyPropagation(ItemList& items) = 0;
    virtual int32_t crossJumping1(ItemList& items);
    virtual int32_t crossJumping2(ItemList& items);

    using Pass = int32_t (HOptimizer::*)(ItemList&);
    // Runs the pass in sweeps over every CODE section until a sweep changes nothing or the limit is
    // used up; returns the total of changes.
    int32_t runPass(KVAXModule* module, Pass pass, const char* name, int32_t limit);

    // ---- shared operations
    static KVAXMarkerExpr* resolveLabel(KVAXExpr* expr);
    // The label of an instruction's first operand, or null.
    static KVAXMarker* labelOf(KVAXInsn* insn);
    // A marker standing right before the item at `at`, made there when there is none.
    KVAXMarker* labelBefore(ItemList& items, ItemPos at);
    bool removeUnmarkedItems(KVAXModule* module);
    void layoutCodeSections(KVAXModule* module);
    void restoreBoundaryMarkers(KVAXModule* module);
    // A new instruction made ready for the list: owned by the current fragment, classified, marked.
    KVAXProcessorInsn* prepared(KVAXProcessorInsn* insn);
    // Lays the blocks out as if their items stood in this order; the address behind the last item.
    int64_t layoutBlocks(const std::vector<CodeBlock*>& blocks);
    // Cuts the items into label blocks; alignments join the head of a block when `alignInHead`.
    void cutLabelBlocks(ItemList& items, bool alignInHead, std::vector<CodeBlock>& blocks,
                        std::unordered_map<KVAXMarker*, size_t>& markerBlock);
    // Removes a duplicated run (and its closing transfer) whose counterpart starts at `keep`; labels
    // of the removed run move in front of the matching instructions of the kept one.
    void removeDuplicateRun(ItemList& items, ItemPos keep, ItemPos remove, int32_t count);
    // Marks the instructions that a computed jump reaches by offset (see OptimizerMarks::InPlace).
    void markComputedJumpEntries(const std::vector<KVAXInsn*>& items);

    // ---- switches
    bool factorCode = false;
    bool factorStopOnConflict = false;
    bool crossJump = false;
    bool tailMerge = false;
    bool threadJumps = false;
    bool chainJumps = false;
    bool peephole = false;
    bool moveCode = false;
    bool localizeBlocks = false;
    bool propagateCopies = false;
    bool eliminateDeadCode = false;
    bool flattenSubroutines = false;
    int32_t minFactorLength = 6;
    int32_t maxFactorSweeps = 2147483647;

    // ---- run state
    KVAXSection* currentSection = nullptr;
    KVAXFragment* currentFragment = nullptr;
    int32_t returnOpcode = 0;
    int32_t interruptReturnOpcode = 0;
    HLinker* linker;
    int32_t mergedReturnOpcode = 0;

protected:
    // Names of the passes that changed something in the current sweep of the main loop.
    std::vector<std::string> changedPasses;
};
