// The passes that reorder whole blocks: code motion lets execution fall through where it jumped, block
// localization moves a block next to the jumps and calls that reach it.
#include <list>

#include "tools/linker/hoptimizer.h"

namespace {

inline KVAXProcessorInsn* asInsn(KVAXInsn* item) { return dynamic_cast<KVAXProcessorInsn*>(item); }
inline bool isAlign(KVAXInsn* item) { return dynamic_cast<KVAXAlignInsn*>(item) != nullptr; }

// An alignment ahead of a block's first instruction: code that falls into the block would run
// through its padding.
bool alignedHead(const CodeBlock& block)
{
    for (KVAXInsn* item : block.items) {
        if (asInsn(item))
            return false;
        if (isAlign(item))
            return true;
    }
    return false;
}

void writeBack(ItemList& items, const std::vector<CodeBlock*>& blocks)
{
    items.clear();
    for (CodeBlock* block : blocks)
        items.insert(items.end(), block->items.begin(), block->items.end());
}

uint32_t distance(int32_t a, int32_t b) { return a > b ? uint32_t(a) - uint32_t(b) : uint32_t(b) - uint32_t(a); }

}  // namespace

int32_t HOptimizer::codeMotion(ItemList& items)
{
    std::vector<CodeBlock> blocks;
    std::unordered_map<KVAXMarker*, size_t> markerBlock;
    cutLabelBlocks(items, true, blocks, markerBlock);

    bool fallsOn = false;
    for (CodeBlock& block : blocks) {
        block.straight = true;
        block.endsInTransfer = false;
        KVAXProcessorInsn* previous = nullptr;
        for (KVAXInsn* item : block.items) {
            KVAXProcessorInsn* insn = asInsn(item);
            if (!insn)
                continue;
            if (!block.firstInsn)
                block.firstInsn = insn;
            if (previous && isControlTransfer(previous))
                block.straight = false;
            previous = insn;
        }
        block.lastInsn = previous;
        if (block.lastInsn)
            block.endsInTransfer = isUnconditionalTransfer(block.lastInsn);
        block.enteredByFallThrough = fallsOn;
        if (block.lastInsn)
            fallsOn = !isUnconditionalTransfer(block.lastInsn);
    }

    for (size_t b = 0; b < blocks.size(); ++b) {
        for (size_t r = b + 1; r < blocks.size() && blocks[r].enteredByFallThrough && blocks[r].straight; ++r) {
            CodeBlock& next = blocks[r];
            if (next.items.empty() && !next.lastInsn)
                continue;
            blocks[b].items.insert(blocks[b].items.end(), next.items.begin(), next.items.end());
            if (next.lastInsn) {
                blocks[b].lastInsn = next.lastInsn;
                blocks[b].endsInTransfer = next.endsInTransfer;
            }
            next.items.clear();
            next.lastInsn = nullptr;
            next.endsInTransfer = false;
        }
    }

    int32_t n = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        CodeBlock& from = blocks[i];
        // Only a jump names where it goes: a branch through a label's contents (MOV L, PC) does not.
        if (from.moved || !from.endsInTransfer || !from.lastInsn || isExempt(from.lastInsn) ||
            !isUnconditionalJump(from.lastInsn) || from.items.empty() || from.items.back() != from.lastInsn)
            continue;
        KVAXMarker* label = labelOf(from.lastInsn);
        if (!label)
            continue;
        auto found = markerBlock.find(label);
        const size_t t = found == markerBlock.end() ? 0 : found->second;
        if (t == 0 || t == i || blocks[t].moved)
            continue;
        CodeBlock& to = blocks[t];
        if (alignedHead(to))
            continue;
        if (to.straight) {
            if (to.enteredByFallThrough)
                continue;
            if (to.endsInTransfer) {
                from.items.pop_back();
                from.items.insert(from.items.end(), to.items.begin(), to.items.end());
                to.items.clear();
                from.moved = to.moved = true;
                ++n;
                continue;
            }
        }
        if (!to.enteredByFallThrough && from.straight && !from.enteredByFallThrough) {
            from.items.pop_back();
            to.items.insert(to.items.begin(), from.items.begin(), from.items.end());
            from.items.clear();
            from.moved = to.moved = true;
            ++n;
        }
    }
    std::vector<CodeBlock*> order;
    for (CodeBlock& block : blocks)
        order.push_back(&block);
    writeBack(items, order);
    return n;
}

int32_t HOptimizer::blockLocalization(ItemList& items)
{
    std::list<CodeBlock> storage;
    std::unordered_map<KVAXMarker*, CodeBlock*> markerOwner;
    for (auto it = items.begin(); it != items.end();) {
        CodeBlock& block = storage.emplace_back();
        while (it != items.end() && !asInsn(*it)) {
            block.items.push_back(*it);
            if ((*it)->isMarker()) {
                block.markers.push_back(static_cast<KVAXMarker*>(*it));
                markerOwner[static_cast<KVAXMarker*>(*it)] = &block;
            }
            ++it;
        }
        while (it != items.end()) {
            KVAXInsn* item = *it++;
            block.items.push_back(item);
            if (KVAXProcessorInsn* insn = asInsn(item)) {
                if (!block.firstInsn)
                    block.firstInsn = insn;
                block.lastInsn = insn;
                if (isUnconditionalTransfer(insn))
                    break;
            }
        }
    }
    for (KVAXInsn* item : items) {
        KVAXProcessorInsn* insn = asInsn(item);
        if (!insn || !(isDirectCall(insn) || isJumpInsn(insn)))
            continue;
        if (KVAXMarker* label = labelOf(insn)) {
            auto owner = markerOwner.find(label);
            if (owner != markerOwner.end())
                owner->second->sources.push_back(insn);
        }
    }
    std::list<CodeBlock*> order;
    for (CodeBlock& block : storage)
        order.push_back(&block);
    auto asVector = [&] { return std::vector<CodeBlock*>(order.begin(), order.end()); };
    const int64_t size0 = layoutBlocks(asVector());
    int64_t current = size0;
    CodeBlock sentinel;
    order.push_back(&sentinel);

    int32_t improvements = 0;
    for (auto bi = order.begin(); bi != order.end();) {
        CodeBlock* b = *bi;
        auto nextAtOldPlace = std::next(bi);
        // Only a block that nothing falls out of may leave its place (its labels go with it).
        if (!b->firstInsn || b->sources.empty() || !b->lastInsn || !isUnconditionalTransfer(b->lastInsn) ||
            b->items.back() != b->lastInsn) {
            bi = nextAtOldPlace;
            continue;
        }
        const int32_t head = b->items.front()->address;
        uint64_t cost = 0;
        for (KVAXProcessorInsn* s : b->sources)
            cost += distance(s->address, head);
        const uint32_t low = uint32_t(b->sources.front()->address);
        const uint32_t high = uint32_t(b->sources.back()->address);
        uint64_t best = cost;
        auto place = order.end();
        for (auto ci = order.begin(); ci != order.end(); ++ci) {
            CodeBlock* c = *ci;
            // A block may stand only behind one that never runs on into it.
            if (c == b || !c->lastInsn || !isUnconditionalTransfer(c->lastInsn) || c->items.back() != c->lastInsn)
                continue;
            const uint32_t m = uint32_t(c->lastInsn->address);
            if (!(low < m + 256 && m < high + 255))
                continue;
            uint64_t sum = 0;
            for (KVAXProcessorInsn* s : b->sources)
                sum += distance(s->address, int32_t(m));
            if (sum < best) {
                best = sum;
                place = std::next(ci);
            }
        }
        if (best < cost && place != order.end() && place != bi && place != nextAtOldPlace) {
            order.erase(bi);
            auto moved = order.insert(place, b);
            const int64_t v = layoutBlocks(asVector());
            if (v > current) {
                order.erase(moved);
                order.insert(nextAtOldPlace, b);
            } else if (v < current) {
                ++improvements;
                current = v;
            }
        }
        bi = nextAtOldPlace;
    }
    order.pop_back();
    writeBack(items, asVector());
    if (improvements > 2)
        return current < size0 ? improvements : 0;
    return 0;
}
