// Code factoring: an instruction sequence that occurs several times becomes a subroutine at the end
// of the code, and every occurrence a call of it; the longest sequences go first.
#include <algorithm>
#include <iostream>
#include <map>

#include "tools/linker/hoptimizer.h"

namespace {

struct Candidate {
    int32_t start, end, other, length;
};

}  // namespace

int32_t HOptimizer::codeFactoring(ItemList& items)
{
    // S with an empty entry after every run of instructions; N the list position of each entry.
    std::vector<KVAXProcessorInsn*> s;
    std::vector<ItemPos> positions;
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (auto* insn = dynamic_cast<KVAXProcessorInsn*>(*it)) {
            s.push_back(insn);
            positions.push_back(it);
        } else if (!s.empty() && s.back()) {
            s.push_back(nullptr);
            positions.push_back(items.end());
        }
    }
    if (s.empty() || s.back()) {
        s.push_back(nullptr);
        positions.push_back(items.end());
    }
    std::map<int32_t, std::vector<int32_t>> index;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] && !isUnconditionalTransfer(s[i]))
            index[int32_t(s[i]->opcode)].push_back(int32_t(i));

    std::vector<Candidate> candidates;
    int32_t longest = 2;
    for (const auto& [opcode, list] : index)
        for (size_t a = 0; a < list.size(); ++a)
            for (size_t b = a + 1; b < list.size(); ++b) {
                const int32_t p = list[a], q = list[b];
                int32_t i = p, k = q;
                // Unequal opcodes end most walks: tested here before the hook is asked.
                while (s[k] && s[k]->opcode == s[i]->opcode && matchesStackNeutral(s[i], s[k])) {
                    ++i;
                    ++k;
                    if (!s[i])
                        break;
                }
                const int32_t last = i - 1;
                if (!(p < last && last < q))
                    continue;
                const int32_t length = s[last]->address + s[last]->size() - s[p]->address;
                if (length >= minFactorLength)
                    candidates.push_back({p, last, q, length});
                longest = std::max(longest, length);
            }
    if (longest < minFactorLength)
        return 0;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& x, const Candidate& y) { return x.length > y.length; });

    // Removes n instructions from the position of `x` on, stepping over other items.
    auto removeInstructions = [&](ItemPos at, int32_t n) {
        while (n > 0) {
            if (at == items.end()) {
                std::cout << "should not happen\n" << std::flush;
                std::abort();
            }
            if (dynamic_cast<KVAXProcessorInsn*>(*at)) {
                at = items.erase(at);
                --n;
            } else {
                ++at;
            }
        }
    };

    // A subroutine pays only when the calls and its return take less than the copies they replace.
    auto* probe = new KVAXMarker;
    const int32_t callSize = makeCall(new KVAXMarkerExpr(probe))->size();
    const int32_t returnSize = makeReturn()->size();

    int32_t changes = 0;
    for (const Candidate& c : candidates) {
        if (!s[c.start] || !s[c.end] || !s[c.other]) {
            if (factorStopOnConflict)
                return changes;
            continue;
        }
        const int32_t count = c.end - c.start + 1;
        std::vector<int32_t> accepted;
        for (int32_t p0 : index[int32_t(s[c.start]->opcode)]) {
            int32_t i = c.start, k = p0;
            while (i <= c.end && s[i] && s[k] && matchesStackNeutral(s[i], s[k])) {
                ++i;
                ++k;
            }
            if (k - p0 != count)
                continue;
            const bool clearOfOwn = p0 + count - 1 < c.start || p0 > c.end;
            const bool clearOfOthers = std::none_of(accepted.begin(), accepted.end(), [&](int32_t a) {
                return !(p0 + count - 1 < a || p0 > a + count - 1);
            });
            if (clearOfOwn && clearOfOthers)
                accepted.push_back(p0);
        }
        const int32_t copies = int32_t(accepted.size()) + 1;
        if (accepted.empty() || copies * c.length <= copies * callSize + c.length + returnSize)
            continue;

        // The subroutine: a label, the sequence (its stack operands corrected for the return
        // address), a return.
        std::vector<KVAXInsn*> subroutine;
        auto* label = new KVAXMarker;
        subroutine.push_back(label);
        label->setMark(true);
        uint32_t flags = KVAXInsnFlags::LeavesFrame;
        for (int32_t i = c.start; i <= c.end; ++i) {
            adjustStackOperands(s[i], flags);
            subroutine.push_back(s[i]);
        }
        KVAXProcessorInsn* ret = makeReturn();
        classify(ret);
        ret->fragment = currentFragment;
        ret->setMark(true);
        subroutine.push_back(ret);

        auto replace = [&](int32_t at) {
            KVAXProcessorInsn* call = makeCall(new KVAXMarkerExpr(label));
            call->insnFlags = flags;
            call->setMark(true);
            classify(call);
            call->fragment = currentFragment;
            items.insert(positions[at], call);
            removeInstructions(positions[at], count);
        };
        replace(c.start);
        for (int32_t p0 : accepted) {
            replace(p0);
            ++changes;
        }
        for (int32_t i = 0; i < count; ++i) {
            s[c.start + i] = nullptr;
            for (int32_t p0 : accepted)
                s[p0 + i] = nullptr;
        }

        // In a normal link the section's current fragment is the one being optimised: the subroutine
        // joins the end of its item list.
        if (!currentSection->currentFragment)
            currentSection->newFragment();
        KVAXFragment* owner = currentSection->currentFragment;
        for (KVAXInsn* item : subroutine) {
            item->fragment = owner;
            if (owner == currentFragment)
                items.push_back(item);
            else
                owner->items.push_back(item);
        }
    }
    return changes;
}
