// Cross jumping and the merging of returns: of two equal runs of instructions that end at the same
// place, the earlier goes and a jump into the other takes its place.
#include <algorithm>
#include <map>

#include "tools/linker/hoptimizer.h"

namespace {

inline KVAXProcessorInsn* asInsn(KVAXInsn* item) { return dynamic_cast<KVAXProcessorInsn*>(item); }

// The processor instructions of the list with their positions. `joined[i]` is false when an item other
// than a marker (data, an alignment, an origin, a LINKIF bound) stands between instruction i - 1 and i:
// a run never spans it, as removing the run would remove that item too.
struct InsnVector {
    std::vector<KVAXProcessorInsn*> insn;
    std::vector<ItemPos> pos;
    std::vector<bool> joined;

    void add(KVAXProcessorInsn* x, ItemPos at, bool join)
    {
        insn.push_back(x);
        pos.push_back(at);
        joined.push_back(join);
    }
};

bool breaksRun(KVAXInsn* item) { return !item->isMarker(); }

// Every processor instruction in item order.
InsnVector instructionsOf(ItemList& items)
{
    InsnVector v;
    bool join = false;
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (KVAXProcessorInsn* x = asInsn(*it)) {
            v.add(x, it, join);
            join = true;
        } else if (breaksRun(*it)) {
            join = false;
        }
    }
    return v;
}

}  // namespace

// Walks back from the instructions before a and b while they match and stay joined; gives the index
// of the last pair that did not match on a's side (a - 1 when none matched). b never goes below `lowest`.
static int32_t matchBackwards(HOptimizer& o, const InsnVector& v, int32_t a, int32_t b, int32_t lowest, int32_t& j)
{
    int32_t i = a - 1;
    j = b - 1;
    while (i >= lowest && j >= lowest && v.joined[i + 1] && v.joined[j + 1] &&
           o.matchesOrdinary(v.insn[i], v.insn[j])) {
        --i;
        --j;
    }
    return i;
}

int32_t HOptimizer::crossJumping1(ItemList& items)
{
    // Index 0 stands for no instruction.
    InsnVector v;
    v.add(nullptr, items.end(), false);
    std::unordered_map<KVAXMarker*, size_t> markerIndex;
    std::vector<size_t> jumps;
    bool join = false;
    for (auto it = items.begin(); it != items.end(); ++it) {
        if ((*it)->isMarker()) {
            markerIndex[static_cast<KVAXMarker*>(*it)] = v.insn.size();
        } else if (KVAXProcessorInsn* x = asInsn(*it)) {
            if (isUnconditionalJump(x))
                jumps.push_back(v.insn.size());
            v.add(x, it, join);
            join = true;
        } else if (breaksRun(*it)) {
            join = false;
        }
    }
    int32_t n = 0;
    for (size_t b : jumps) {
        KVAXProcessorInsn* x = v.insn[b];
        if (!x)
            continue;
        KVAXMarker* label = labelOf(x);
        if (!label)
            continue;
        auto found = markerIndex.find(label);
        const size_t t = found == markerIndex.end() ? 0 : found->second;
        if (t == 0 || t == b || t >= v.insn.size())
            continue;
        size_t j = b, k = t;
        // Both runs must end right where the jump stands and right in front of the instruction behind
        // the label (nothing but labels in between).
        while (v.insn[j - 1] && v.insn[k - 1] && v.joined[j] && v.joined[k] &&
               matchesOrdinary(v.insn[j - 1], v.insn[k - 1])) {
            --j;
            --k;
        }
        if (j == b)
            continue;
        KVAXMarker* target = labelBefore(items, v.pos[k]);
        KVAXProcessorInsn* jump = prepared(makeInsn(x->opcode, new KVAXMarkerExpr(target)));
        items.insert(v.pos[j], jump);
        removeDuplicateRun(items, v.pos[k], v.pos[j], int32_t(b - j + 1));
        for (size_t i = j; i <= b; ++i)
            v.insn[i] = nullptr;
        ++n;
    }
    return n;
}

int32_t HOptimizer::crossJumping2(ItemList& items)
{
    InsnVector v = instructionsOf(items);
    std::map<int32_t, std::vector<int32_t>> groups;
    for (size_t i = 0; i < v.insn.size(); ++i) {
        KVAXProcessorInsn* x = v.insn[i];
        if (!isUnconditionalJump(x) || !x->operand1)
            continue;
        const KVAXValue value = x->operand1->evaluate();
        if (!value.invalid)
            groups[int32_t(value.value)].push_back(int32_t(i));
    }
    int32_t best = 0, s1 = 0, s2 = 0, jumpAt = 0;
    for (const auto& [value, group] : groups)
        for (size_t ia = 0; ia < group.size(); ++ia)
            for (size_t ib = ia + 1; ib < group.size(); ++ib) {
                const int32_t a = group[ia], b = group[ib];
                int32_t j = 0;
                const int32_t i = matchBackwards(*this, v, a, b, 0, j);
                if (i == a - 1)
                    continue;
                const int32_t benefit = 2 * (a - 1 - i);
                if (benefit >= best) {
                    best = benefit;
                    s1 = i + 1;
                    s2 = j + 1;
                    jumpAt = a;
                }
            }
    if (best == 0)
        return 0;
    KVAXMarker* target = labelBefore(items, v.pos[s2]);
    items.insert(v.pos[s1], prepared(makeJump(new KVAXMarkerExpr(target))));
    removeDuplicateRun(items, v.pos[s2], v.pos[s1], jumpAt - s1 + 1);
    return 1;
}

int32_t HOptimizer::tailMergeReturns(ItemList& items)
{
    InsnVector v = instructionsOf(items);
    std::vector<int32_t> returns;
    for (size_t i = 0; i < v.insn.size(); ++i)
        if (int32_t(v.insn[i]->opcode) == mergedReturnOpcode && !isExempt(v.insn[i]))
            returns.push_back(int32_t(i));
    struct Candidate {
        int32_t start, ret, other, benefit;
    };
    std::vector<Candidate> candidates;
    int32_t best = 0;
    for (size_t a = 0; a < returns.size(); ++a)
        for (size_t b = a + 1; b < returns.size(); ++b) {
            const int32_t p = returns[a], q = returns[b];
            // The first instruction of the list is never compared.
            int32_t j = 0;
            const int32_t i = matchBackwards(*this, v, p, q, 1, j);
            if (i == p - 1)
                continue;
            const int32_t benefit = 2 * (p - 1 - i);
            if (benefit >= best) {
                best = benefit;
                candidates.push_back({i + 1, p, j + 1, benefit});
            }
        }
    if (best < 1)
        return 0;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& x, const Candidate& y) { return x.benefit > y.benefit; });
    std::vector<bool> gone(v.insn.size(), false);
    int32_t n = 0;
    for (const Candidate& c : candidates) {
        if (gone[c.start] || gone[c.ret] || gone[c.other])
            continue;
        KVAXMarker* target = labelBefore(items, v.pos[c.other]);
        items.insert(v.pos[c.start], prepared(makeJump(new KVAXMarkerExpr(target))));
        removeDuplicateRun(items, v.pos[c.other], v.pos[c.start], c.ret - c.start + 1);
        for (int32_t i = c.start; i <= c.ret; ++i)
            gone[i] = true;
        ++n;
    }
    return n;
}
