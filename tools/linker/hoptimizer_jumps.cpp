// The passes over single jumps and their surroundings: redundant alignments, conditional jumps over
// jumps, unreachable code, jumps to jumps, far jumps through near ones, calls followed by returns.
#include <algorithm>
#include <unordered_set>

#include "tools/linker/hoptimizer.h"
#include "tools/linker/lenko_limits.h"

namespace {

inline KVAXProcessorInsn* asInsn(KVAXInsn* item) { return dynamic_cast<KVAXProcessorInsn*>(item); }

bool sameValue(KVAXExpr* a, KVAXExpr* b)
{
    if (!a || !b)
        return false;
    const KVAXValue x = a->evaluate();
    const KVAXValue y = b->evaluate();
    return !x.invalid && !y.invalid && x.value == y.value;
}

}  // namespace

int32_t HOptimizer::relaxAlignConstraints(ItemList& items)
{
    // `governing` is the alignment in force since the last one kept, 0 when data broke it. The code
    // between keeps only evenness (every instruction is a whole number of words), so a later alignment
    // is redundant when it asks for no more than that, or for no more than the first when nothing
    // but labels stands between.
    int32_t governing = 0;
    bool code = false;
    int32_t n = 0;
    for (auto it = items.begin(); it != items.end();) {
        KVAXInsn* item = *it;
        if (auto* align = dynamic_cast<KVAXAlignInsn*>(item)) {
            const int32_t a = align->alignment;
            if (governing > 0 && (a <= 1 || (a <= 2 && governing >= 2) || (!code && a <= governing))) {
                it = items.erase(it);
                ++n;
                continue;
            }
            governing = std::max(a, 1);
            code = false;
        } else if (asInsn(item)) {
            code = true;
        } else if (item->size() != 0) {
            governing = 0;
        }
        ++it;
    }
    return n;
}

int32_t HOptimizer::jumpStraightening(ItemList& items)
{
    int32_t n = 0;
    for (auto it = items.begin(); it != items.end(); ++it) {
        KVAXProcessorInsn* c = asInsn(*it);
        if (!c || !isReversibleJump(c))
            continue;
        auto jp = std::next(it);
        if (jp == items.end())
            break;
        auto mp = std::next(jp);
        if (mp == items.end())
            break;
        KVAXProcessorInsn* j = asInsn(*jp);
        if (j && isUnconditionalJump(j) && (*mp)->isMarker() && labelOf(c) == *mp) {
            reverseJump(c);
            c->operand1 = j->operand1;
            classify(c);
            items.erase(jp);
            ++n;
            it = mp;
        }
    }
    return n;
}

int32_t HOptimizer::deadCodeElimination(ItemList& items)
{
    int32_t n = 0;
    for (auto it = items.begin(); it != items.end();) {
        KVAXProcessorInsn* c = asInsn(*it);
        if (!c || !isUnconditionalTransfer(c)) {
            ++it;
            continue;
        }
        auto next = std::next(it);
        while (next != items.end() && asInsn(*next)) {
            next = items.erase(next);
            ++n;
        }
        bool toNext = false;
        if (isUnconditionalJump(c))
            if (KVAXMarker* label = labelOf(c))
                for (auto m = next; m != items.end() && (*m)->isMarker() && !toNext; ++m)
                    toNext = *m == label;
        if (toNext) {
            ++n;
            it = items.erase(it);
        } else {
            ++it;
        }
    }
    return n;
}

int32_t HOptimizer::jumpThreading(ItemList& items)
{
    std::vector<CodeBlock> blocks;
    std::unordered_map<KVAXMarker*, size_t> markerBlock;
    cutLabelBlocks(items, false, blocks, markerBlock);
    std::vector<KVAXProcessorInsn*> jumps, calls;
    for (CodeBlock& block : blocks)
        for (KVAXInsn* item : block.items) {
            KVAXProcessorInsn* insn = asInsn(item);
            if (!insn)
                continue;
            if (!block.firstInsn)
                block.firstInsn = insn;
            if (isJumpInsn(insn))
                jumps.push_back(insn);
            else if (isDirectCall(insn))
                calls.push_back(insn);
        }
    auto blockOf = [&](KVAXProcessorInsn* insn) -> KVAXProcessorInsn* {
        KVAXMarker* label = labelOf(insn);
        if (!label)
            return nullptr;
        auto found = markerBlock.find(label);
        return found == markerBlock.end() ? nullptr : blocks[found->second].firstInsn;
    };
    // A chain of unconditional jumps that runs in a circle (an idle loop through two labels) would
    // send its jumps round for ever: such a chain is left as it is.
    auto circular = [&](KVAXProcessorInsn* e) {
        std::unordered_set<KVAXProcessorInsn*> seen;
        for (int i = 0; e && isUnconditionalJump(e) && i < LenkoLimits::kJumpChainLength; ++i) {
            if (!seen.insert(e).second)
                return true;
            e = blockOf(e);
        }
        return e && isUnconditionalJump(e);
    };
    int32_t n = 0;
    for (KVAXProcessorInsn* p : jumps) {
        KVAXProcessorInsn* e = blockOf(p);
        if (!e)
            continue;
        if (isJumpInsn(p) && isUnconditionalJump(e)) {
            if (sameValue(p->operand1, e->operand1) || circular(e))
                continue;
            p->operand1 = e->operand1;
            ++n;
        } else if (isUnconditionalJump(p) && isUnconditionalTransfer(e)) {
            p->opcode = e->opcode;
            p->operand1 = e->operand1;
            p->operand2 = e->operand2;
            classify(p);
            ++n;
        }
    }
    for (KVAXProcessorInsn* p : calls) {
        KVAXProcessorInsn* e = blockOf(p);
        if (!e || isReturn(e) || !isUnconditionalJump(e))
            continue;
        if (sameValue(p->operand1, e->operand1) || circular(e))
            continue;
        p->operand1 = e->operand1;
        ++n;
    }
    return n;
}

int32_t HOptimizer::jumpChain(ItemList& items)
{
    std::vector<std::pair<KVAXProcessorInsn*, ItemPos>> jumps;
    for (auto it = items.begin(); it != items.end(); ++it)
        if (KVAXProcessorInsn* insn = asInsn(*it); insn && isJumpInsn(insn))
            jumps.emplace_back(insn, it);
    int32_t n = 0;
    for (auto& [s, sPos] : jumps) {
        if (!s->operand1)
            continue;
        const KVAXValue v = s->operand1->evaluate();
        if (v.invalid || jumpSize(s->address, int32_t(v.value)) <= 2)
            continue;
        for (auto& [q, qPos] : jumps) {
            if (q == s || (q->opcode != s->opcode && !isUnconditionalJump(q)) || !q->operand1)
                continue;
            const KVAXValue w = q->operand1->evaluate();
            if (w.invalid || w.value != v.value || jumpSize(s->address, q->address) >= 3)
                continue;
            s->operand1 = new KVAXMarkerExpr(labelBefore(items, qPos));
            ++n;
            break;
        }
    }
    return n;
}

int32_t HOptimizer::subroutineFlattening(ItemList& items)
{
    int32_t n = 0;
    for (auto it = items.begin(); it != items.end(); ++it) {
        KVAXProcessorInsn* c = asInsn(*it);
        if (!c || !isDirectCall(c))
            continue;
        auto r = std::next(it);
        while (r != items.end() && (*r)->isMarker())
            ++r;
        if (r == items.end())
            continue;
        KVAXProcessorInsn* ret = asInsn(*r);
        if (ret && isReturn(ret)) {
            *it = prepared(makeJump(c->operand1));
            ++n;
        }
    }
    return n;
}
