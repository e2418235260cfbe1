// The optimiser's driver: its switches, the order of the passes, the sweeps and their report, and
// the operations the passes share.
#include "tools/linker/hoptimizer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <unordered_set>

#include "core/base/identity.h"
#include "tools/linker/lenko_limits.h"

namespace {

// Interned on first use: the intern table is itself made during static initialisation.
KVAXName codeName()
{
    static const KVAXName name = kvaxName(codeSectionName());
    return name;
}

// A number of an option: blanks, one sign, digits up to the first other character; none gives 0.
int32_t optionNumber(const char* text)
{
    const long v = std::strtol(text, nullptr, 10);
    return (int32_t)std::clamp<long>(v, INT32_MIN, INT32_MAX);
}

bool hasPrefix(const std::string& s, const char* prefix, const char** rest)
{
    const size_t n = std::strlen(prefix);
    if (s.compare(0, n, prefix) != 0)
        return false;
    *rest = s.c_str() + n;
    return true;
}

// Every marker an expression refers to, through symbol definitions.
void collectMarkers(KVAXExpr* e, std::unordered_set<KVAXMarker*>& markers, std::unordered_set<KVAXSymbol*>& seen)
{
    while (e) {
        switch (e->kind()) {
        case KVAXKind::MarkerExpr: markers.insert(static_cast<KVAXMarkerExpr*>(e)->marker); return;
        case KVAXKind::SymbolExpr: {
            KVAXSymbol* s = static_cast<KVAXSymbolExpr*>(e)->symbol;
            if (!s || !seen.insert(s).second)
                return;
            e = s->definition;
            break;
        }
        case KVAXKind::BinaryExpr: {
            auto* b = static_cast<KVAXBinaryExpr*>(e);
            collectMarkers(b->left, markers, seen);
            e = b->right;
            break;
        }
        default: return;
        }
    }
}

void collectScopeMarkers(KVAXScope* scope, std::unordered_set<KVAXMarker*>& markers,
                         std::unordered_set<KVAXSymbol*>& seen)
{
    collectMarkers(scope->startMarker, markers, seen);
    collectMarkers(scope->endMarker, markers, seen);
    for (KVAXScope* child : scope->children)
        collectScopeMarkers(child, markers, seen);
}

}  // namespace

HOptimizer::HOptimizer(HLinker* linker) : linker(linker) {}

// ---- options

void HOptimizer::parseOption(const std::string& text)
{
    const char* rest = nullptr;
    if (hasPrefix(text, "-Oxcx=", &rest)) {
        factorCode = factorStopOnConflict = true;
        minFactorLength = std::clamp(optionNumber(rest), 6, 128);
    } else if (hasPrefix(text, "-Oxc=", &rest)) {
        factorCode = true;
        minFactorLength = std::clamp(optionNumber(rest), 4, 128);
    } else if (hasPrefix(text, "-Oxcp=", &rest)) {
        maxFactorSweeps = std::max(optionNumber(rest), 1);
    } else if (text == "-Oxc") {
        factorCode = true;
    } else if (text == "-Oxcx") {
        factorStopOnConflict = true;
    } else if (text == "-Oxj") {
        crossJump = true;
    } else if (text == "-Otm") {
        tailMerge = true;
    } else if (text == "-Ojt") {
        threadJumps = true;
    } else if (text == "-Ojc") {
        chainJumps = true;
    } else if (text == "-Oph") {
        peephole = true;
    } else if (text == "-Ocm") {
        moveCode = true;
    } else if (text == "-Ocp") {
        propagateCopies = true;
    } else if (text == "-Obl") {
        localizeBlocks = true;
    } else if (text == "-Odc") {
        eliminateDeadCode = true;
    } else if (text == "-Ofl") {
        flattenSubroutines = true;
    } else if (text == "-Ox" || text == "-Oxx") {
        crossJump = tailMerge = threadJumps = chainJumps = peephole = moveCode = propagateCopies = eliminateDeadCode =
            flattenSubroutines = true;
        const bool all = text == "-Oxx";
        factorCode = localizeBlocks = all;
        if (all)
            minFactorLength = 6;
    }
}

// ---- the run

void HOptimizer::run(KVAXModule* module)
{
    removeUnmarkedItems(module);
    runPass(module, &HOptimizer::relaxAlignConstraints, "relax align constraints", 999999);
    for (const auto& [name, section] : module->sections) {
        if (name != codeName())
            continue;
        for (KVAXFragment* fragment : section->fragments) {
            markComputedJumpEntries(fragment->items);
            for (KVAXInsn* item : fragment->items)
                if (auto* insn = dynamic_cast<KVAXProcessorInsn*>(item))
                    classify(insn);
        }
    }
    if (propagateCopies)
        runPass(module, &HOptimizer::copyPropagation, "copy propagation", 999999);
    if (threadJumps)
        runPass(module, &HOptimizer::jumpStraightening, "jump straightening", 1);
    if (eliminateDeadCode)
        runPass(module, &HOptimizer::deadCodeElimination, "dead code elimination", 999999);
    if (threadJumps)
        runPass(module, &HOptimizer::jumpThreading, "jump threading", 999999);
    if (crossJump) {
        runPass(module, &HOptimizer::crossJumping1, "cross jumping #1", 999999);
        runPass(module, &HOptimizer::crossJumping2, "cross jumping #2", 999999);
    }
    if (tailMerge) {
        mergedReturnOpcode = returnOpcode;
        runPass(module, &HOptimizer::tailMergeReturns, "tail merging returns", 999999);
        if (interruptReturnOpcode != 0) {
            mergedReturnOpcode = interruptReturnOpcode;
            runPass(module, &HOptimizer::tailMergeReturns, "tail merging returns", 999999);
        }
    }
    if (moveCode)
        runPass(module, &HOptimizer::codeMotion, "code motion", 999999);
    if (factorCode)
        runPass(module, &HOptimizer::codeFactoring, "code factoring", maxFactorSweeps);

    for (int32_t sweep = 1;; ++sweep) {
        changedPasses.clear();
        bool changed = removeUnmarkedItems(module);
        if (changed)
            changedPasses.push_back("removal of unreferenced labels");
        auto step = [&](Pass pass, const char* name, int32_t limit) {
            if (runPass(module, pass, name, limit) != 0) {
                changed = true;
                changedPasses.push_back(name);
            }
        };
        step(&HOptimizer::relaxAlignConstraints, "relax align constraints", 999999);
        if (tailMerge) {
            mergedReturnOpcode = returnOpcode;
            step(&HOptimizer::tailMergeReturns, "common function returning", 999999);
            if (interruptReturnOpcode != 0) {
                mergedReturnOpcode = interruptReturnOpcode;
                step(&HOptimizer::tailMergeReturns, "common interrupt returning", 999999);
            }
        }
        if (threadJumps)
            step(&HOptimizer::jumpStraightening, "jump straightening", 1);
        if (crossJump) {
            step(&HOptimizer::crossJumping1, "cross jumping #1", 999999);
            step(&HOptimizer::crossJumping2, "cross jumping #2", 999999);
        }
        if (moveCode)
            step(&HOptimizer::codeMotion, "code motion", 1);
        if (peephole)
            step(&HOptimizer::peepholes, "peepholes", 999999);
        if (eliminateDeadCode)
            step(&HOptimizer::deadCodeElimination, "dead code elimination", 999999);
        if (allowsSubroutineFlattening() && flattenSubroutines)
            step(&HOptimizer::subroutineFlattening, "subroutine flattening", 999999);
        if (threadJumps)
            step(&HOptimizer::jumpThreading, "jump threading", 999999);
        if (!changed)
            break;
        if (sweep >= LenkoLimits::kOptimizerMainSweeps) {
            std::string names;
            for (const std::string& n : changedPasses)
                names += (names.empty() ? "" : ", ") + n;
            linker->fatalEnd("internal error: the optimizer does not settle after " + std::to_string(sweep) +
                             " sweeps; still changing: " + names);
        }
    }
    if (localizeBlocks)
        runPass(module, &HOptimizer::blockLocalization, "block localization", 15);
    if (chainJumps)
        runPass(module, &HOptimizer::jumpChain, "jump chain", 1);
    restoreBoundaryMarkers(module);
}

int32_t HOptimizer::runPass(KVAXModule* module, Pass pass, const char* name, int32_t limit)
{
    // A pass asked to repeat until nothing changes stops at the cap with an internal error.
    const bool untilStable = limit > LenkoLimits::kOptimizerPassSweeps;
    int32_t total = 0;
    for (int32_t sweeps = 1;; ++sweeps) {
        layoutCodeSections(module);
        int32_t sweepTotal = 0;
        for (const auto& [sectionName, section] : module->sections) {
            if (sectionName != codeName())
                continue;
            currentSection = section;
            if (linker->verbose)
                std::cout << "Performing " << name << std::flush;
            int32_t n = 0;
            currentFragment = section->fragments.empty() ? nullptr : section->fragments.front();
            if (currentFragment) {
                ItemList items(currentFragment->items.begin(), currentFragment->items.end());
                n = (this->*pass)(items);
                currentFragment->items.assign(items.begin(), items.end());
            }
            if (linker->verbose) {
                if (n != 0)
                    std::cout << " - " << n << " changes\n";
                else
                    std::cout << " - no change\n";
                std::cout << std::flush;
            }
            sweepTotal += n;
            total += n;
        }
        if (limit < 2 || sweepTotal == 0)
            break;
        --limit;
        if (untilStable && sweeps >= LenkoLimits::kOptimizerPassSweeps)
            linker->fatalEnd(std::string("internal error: optimizer pass ") + name + " does not settle after " +
                             std::to_string(sweeps) + " sweeps");
    }
    return total;
}

// ---- shared operations

KVAXMarkerExpr* HOptimizer::resolveLabel(KVAXExpr* expr)
{
    // A chain of symbols that ends where it started has no label.
    for (int guard = 0; expr && expr->kind() == KVAXKind::SymbolExpr && guard < 1000; ++guard) {
        KVAXSymbol* s = static_cast<KVAXSymbolExpr*>(expr)->symbol;
        expr = s ? s->definition : nullptr;
    }
    if (expr && expr->kind() == KVAXKind::MarkerExpr)
        return static_cast<KVAXMarkerExpr*>(expr);
    return nullptr;
}

KVAXMarker* HOptimizer::labelOf(KVAXInsn* insn)
{
    KVAXMarkerExpr* label = resolveLabel(insn->operand1);
    return label ? label->marker : nullptr;
}

KVAXMarker* HOptimizer::labelBefore(ItemList& items, ItemPos at)
{
    if (at != items.begin()) {
        ItemPos before = std::prev(at);
        if ((*before)->isMarker())
            return static_cast<KVAXMarker*>(*before);
    }
    auto* marker = new KVAXMarker;
    marker->fragment = currentFragment;
    marker->setMark(true);
    items.insert(at, marker);
    return marker;
}

KVAXProcessorInsn* HOptimizer::prepared(KVAXProcessorInsn* insn)
{
    insn->fragment = currentFragment;
    classify(insn);
    insn->setMark(true);
    return insn;
}

bool HOptimizer::removeUnmarkedItems(KVAXModule* module)
{
    if (linker->debugInfo)
        return false;
    // The markers something refers to: the operands of every item that is not a marker, the scopes,
    // and the public symbols, whose addresses the map and the output show.
    std::unordered_set<KVAXMarker*> referenced;
    std::unordered_set<KVAXSymbol*> seen;
    for (const auto& [name, section] : module->sections)
        for (KVAXFragment* fragment : section->fragments)
            for (KVAXInsn* item : fragment->items) {
                if (item->isMarker())
                    continue;
                for (KVAXExpr* e : {item->operand1, item->operand2, item->operand3, item->operand4})
                    collectMarkers(e, referenced, seen);
            }
    collectScopeMarkers(module, referenced, seen);
    for (const auto& [name, symbol] : linker->globalSymbols)
        if (symbol->marked)
            collectMarkers(symbol->definition, referenced, seen);
    bool removed = false;
    for (const auto& [name, section] : module->sections)
        for (KVAXFragment* fragment : section->fragments) {
            auto& items = fragment->items;
            auto end = std::remove_if(items.begin(), items.end(), [&](KVAXInsn* item) {
                return item->isMarker() && !referenced.count(static_cast<KVAXMarker*>(item));
            });
            if (end != items.end()) {
                removed = true;
                items.erase(end, items.end());
            }
        }
    return removed;
}

void HOptimizer::layoutCodeSections(KVAXModule* module)
{
    for (const auto& [name, section] : module->sections)
        if (name == codeName())
            linker->layoutSection(section, false, true);
}

void HOptimizer::restoreBoundaryMarkers(KVAXModule* module)
{
    for (const auto& [name, section] : module->sections) {
        if (section->fragments.empty())
            continue;
        const SectionInfo info = linker->sectionTable.get(name);
        auto& items = section->fragments.front()->items;
        if (KVAXMarker* begin = info.beginMarker) {
            auto at = std::find(items.begin(), items.end(), begin);
            if (at != items.end())
                items.erase(at);
            items.insert(items.begin(), begin);
        }
        if (KVAXMarker* end = info.endMarker) {
            auto at = std::find(items.begin(), items.end(), end);
            if (at != items.end())
                items.erase(at);
            items.push_back(end);
        }
    }
}

void HOptimizer::markComputedJumpEntries(const std::vector<KVAXInsn*>& items)
{
    // The entries are found by what the words are, whatever exemption an instruction already has.
    auto asIfNotExempt = [](KVAXProcessorInsn* insn, auto hook) {
        const uint32_t flags = insn->insnFlags;
        insn->insnFlags &= ~OptimizerMarks::Exempt;
        const bool holds = hook(insn);
        insn->insnFlags = flags;
        return holds;
    };
    auto computed = [&](KVAXProcessorInsn* insn) {
        return asIfNotExempt(insn, [this](KVAXProcessorInsn* i) { return isComputedTransfer(i); });
    };
    auto entry = [&](KVAXProcessorInsn* insn) {
        return asIfNotExempt(insn, [this](KVAXProcessorInsn* i) { return isUnconditionalTransfer(i); });
    };
    // A table is the row of transfers (JMP, BR, RET) behind the computed jump; labels and position
    // markers among them do not end it, the first other instruction or any data does.
    bool inTable = false;
    for (KVAXInsn* item : items) {
        auto* insn = dynamic_cast<KVAXProcessorInsn*>(item);
        if (!insn) {
            if (item->size() != 0)
                inTable = false;
            continue;
        }
        if (inTable && entry(insn)) {
            insn->insnFlags |= OptimizerMarks::InPlace;
            continue;
        }
        inTable = computed(insn);
    }
}

int64_t HOptimizer::layoutBlocks(const std::vector<CodeBlock*>& blocks)
{
    const int64_t start = currentSection ? linker->sectionTable.get(currentSection->name()).start : 0;
    int64_t addr = start;
    for (int pass = 0; pass < 3; ++pass) {
        bool changed = false;
        addr = start;
        for (CodeBlock* block : blocks)
            for (KVAXInsn* item : block->items) {
                const int32_t before = item->address;
                if (linker->originItems.count(item))
                    item->setAddress((int32_t)(uint32_t)(start + static_cast<KVAXOriginInsn*>(item)->origin));
                else
                    item->setAddress((int32_t)(uint32_t)addr);
                changed |= item->address != before;
                addr = (int64_t)(uint32_t)item->address + item->relaxedSize();
            }
        if (!changed)
            break;
    }
    return addr;
}

void HOptimizer::cutLabelBlocks(ItemList& items, bool alignInHead, std::vector<CodeBlock>& blocks,
                                std::unordered_map<KVAXMarker*, size_t>& markerBlock)
{
    blocks.assign(1, CodeBlock());
    auto isAlign = [](KVAXInsn* item) { return dynamic_cast<KVAXAlignInsn*>(item) != nullptr; };
    auto it = items.begin();
    while (it != items.end()) {
        blocks.emplace_back();
        CodeBlock& block = blocks.back();
        const size_t index = blocks.size() - 1;
        while (it != items.end() && ((*it)->isMarker() || (alignInHead && isAlign(*it)))) {
            if ((*it)->isMarker())
                markerBlock[static_cast<KVAXMarker*>(*it)] = index;
            block.items.push_back(*it++);
        }
        while (it != items.end() && !(*it)->isMarker()) {
            block.items.push_back(*it++);
            if (it != items.end() && isAlign(*it))
                break;
        }
    }
}

void HOptimizer::removeDuplicateRun(ItemList& items, ItemPos keep, ItemPos remove, int32_t count)
{
    while (count > 0) {
        if (remove == items.end())
            linker->fatalEnd("internal error: optimizer run to remove ends early");
        KVAXInsn* x = *remove;
        if (x->isMarker()) {
            items.insert(keep, x);
        } else if (dynamic_cast<KVAXProcessorInsn*>(x)) {
            while (keep != items.end() && !dynamic_cast<KVAXProcessorInsn*>(*keep))
                ++keep;
            if (keep != items.end())
                ++keep;
            --count;
        }
        remove = items.erase(remove);
    }
}
