// The optimiser's passes on small item lists: the exact change each makes, and what it must leave
// alone. Items are separated by ";": "L:" a label, ".DW" a data word, "ALIGN [n]" (2 without n),
// "FILL n" (n bytes of data), or an instruction in assembly syntax where "=L" names label L as the
// target and a trailing "!n" sets the instruction flags.
#include <gtest/gtest.h>

#include <sstream>

#include "cmdline/tooldiagnostics.h"
#include "core/base/hexception.h"
#include "core/base/toolmain.h"
#include "objformat/msp430/kvax_msp430_insn.h"
#include "testsupport/msp430_testasm.h"
#include "tools/linker/hmsp430linker.h"
#include "tools/linker/msp430optimizer.h"

namespace {

using PassFn = int32_t (HOptimizer::*)(ItemList&);

struct Fixture {
    HMSP430Linker linker;
    MSP430Optimizer* opt = static_cast<MSP430Optimizer*>(linker.optimizer.get());
    KVAXSection* section = nullptr;
    KVAXFragment* fragment = nullptr;
    std::map<std::string, KVAXMarker*> labels;
    ItemList items;

    Fixture()
    {
        section = new KVAXSection(kvaxName("CODE"));
        fragment = section->newFragment();
        SectionInfo info;
        info.start = 0x4000;
        info.placed = true;
        linker.sectionTable.set(kvaxName("CODE"), info);
        opt->currentSection = section;
        opt->currentFragment = fragment;
        opt->mergedReturnOpcode = opt->returnOpcode;
    }

    KVAXMarker* label(const std::string& name)
    {
        KVAXMarker*& m = labels[name];
        if (!m) {
            m = new KVAXMarker;
            m->name_ = kvaxName(name);
            m->fragment = fragment;
        }
        return m;
    }

    void parse(const std::string& text)
    {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line, ';')) {
            line = testasm::trim(line);
            if (line.empty())
                continue;
            KVAXInsn* item = nullptr;
            if (line.back() == ':') {
                item = label(line.substr(0, line.size() - 1));
            } else if (line == ".DW") {
                item = new KVAXDefBytesInsn(KVAXConstExpr::create(0x1234), 2);
            } else if (line.rfind("ALIGN", 0) == 0) {
                item = new KVAXAlignInsn(line.size() > 5 ? std::stoi(line.substr(5)) : 2);
            } else if (line.rfind("FILL ", 0) == 0) {
                item = new KVAXFillInsn(0, std::stoi(line.substr(5)));
            } else {
                uint32_t flags = 0;
                if (size_t bang = line.find('!'); bang != std::string::npos) {
                    flags = std::stoul(line.substr(bang + 1), nullptr, 0);
                    line = testasm::trim(line.substr(0, bang));
                }
                std::string target;
                if (size_t eq = line.find('='); eq != std::string::npos) {
                    size_t end = line.find_first_of(" ,)", eq);
                    target = line.substr(eq + 1, end == std::string::npos ? std::string::npos : end - eq - 1);
                    line = line.substr(0, eq) + "0x4444" + (end == std::string::npos ? "" : line.substr(end));
                }
                const testasm::Insn a = testasm::assemble(line, 0x4000);
                auto expr = [](const std::optional<int64_t>& v) -> KVAXExpr* {
                    return v ? KVAXConstExpr::create(*v) : nullptr;
                };
                auto* insn =
                    new KVAXMSP430Insn(a.opcode, expr(a.source), expr(a.destination), !target.empty() ? false : true);
                if (!target.empty())
                    insn->operand1 = new KVAXMarkerExpr(label(target));
                insn->insnFlags = flags;
                item = insn;
            }
            item->fragment = fragment;
            items.push_back(item);
        }
        layout();
        opt->markComputedJumpEntries(std::vector<KVAXInsn*>(items.begin(), items.end()));
        for (KVAXInsn* item : items)
            if (auto* insn = dynamic_cast<KVAXProcessorInsn*>(item))
                opt->classify(insn);
    }

    void layout()
    {
        int32_t address = 0x4000;
        for (KVAXInsn* item : items) {
            item->setAddress(address);
            address += item->relaxedSize();
        }
    }

    // The list as text; labels the passes made are named N1, N2, ... in order of appearance.
    std::string text()
    {
        int made = 0;
        for (KVAXInsn* item : items)
            if (item->isMarker() && !item->name())
                item->name_ = kvaxName("N" + std::to_string(++made));
        std::string out;
        for (KVAXInsn* item : items) {
            std::string t;
            if (item->isMarker()) {
                t = kvaxText(item->name()) + ":";
            } else if (dynamic_cast<KVAXDefBytesInsn*>(item)) {
                t = ".DW";
            } else if (auto* align = dynamic_cast<KVAXAlignInsn*>(item)) {
                t = align->alignment == 2 ? "ALIGN" : "ALIGN " + std::to_string(align->alignment);
            } else if (auto* fill = dynamic_cast<KVAXFillInsn*>(item)) {
                t = "FILL " + std::to_string(fill->count);
            } else {
                // Without the listing's comment on a jump's target address.
                std::string listing = item->listingText();
                listing = listing.substr(0, listing.find(" ;"));
                std::istringstream words(listing);
                std::string w;
                while (words >> w)
                    t += (t.empty() ? "" : " ") + w;
                if (item->insnFlags & KVAXInsnFlags::LeavesFrame)
                    t += " !1";
            }
            out += (out.empty() ? "" : "; ") + t;
        }
        return out;
    }

    int32_t run(PassFn pass)
    {
        layout();
        return (opt->*pass)(items);
    }

    // The whole optimiser over the list as the CODE section of a module.
    void optimise()
    {
        auto* module = new KVAXModule;
        module->sections.set(kvaxName("CODE"), section);
        fragment->items.assign(items.begin(), items.end());
        opt->run(module);
        items.assign(fragment->items.begin(), fragment->items.end());
    }
};

struct PassCase {
    const char* name;
    PassFn pass;
    const char* before;
    const char* after;  // null: unchanged
    int32_t changes;
};

// Passes of the MSP430 optimiser proper, as functions of the base.
const PassFn kPeepholes = &HOptimizer::peepholes;
const PassFn kCpu6 = static_cast<PassFn>(&MSP430Optimizer::avoidCpu6Bug);

const PassCase kCases[] = {
    // alignments
    {"second alignment after instructions goes", &HOptimizer::relaxAlignConstraints,
     "ALIGN; MOV R5, R6; MOV R6, R7; L1:; ALIGN; ALIGN", "ALIGN; MOV.W R5, R6; MOV.W R6, R7; L1:", 2},
    {"a wider alignment after code stays", &HOptimizer::relaxAlignConstraints,
     "ALIGN; MOV R5, R6; ALIGN 4; MOV R6, R7; ALIGN 4; L:; ALIGN 4; ALIGN",
     "ALIGN; MOV.W R5, R6; ALIGN 4; MOV.W R6, R7; ALIGN 4; L:", 2},
    {"data between alignments keeps both", &HOptimizer::relaxAlignConstraints, "ALIGN; MOV R5, R6; .DW; ALIGN", nullptr,
     0},
    // jump straightening
    {"JZ over a jump becomes JNZ", &HOptimizer::jumpStraightening, "L2:; RET; JZ =L1; JMP =L2; L1:; RET",
     "L2:; RET; JNZ L2; L1:; RET", 1},
    {"JNZ over a jump becomes JZ", &HOptimizer::jumpStraightening, "L2:; RET; JNZ =L1; JMP =L2; L1:; RET",
     "L2:; RET; JZ L2; L1:; RET", 1},
    {"JC over a jump becomes JNC", &HOptimizer::jumpStraightening, "L2:; RET; JC =L1; JMP =L2; L1:; RET",
     "L2:; RET; JNC L2; L1:; RET", 1},
    {"JNC over a jump becomes JC", &HOptimizer::jumpStraightening, "L2:; RET; JNC =L1; JMP =L2; L1:; RET",
     "L2:; RET; JC L2; L1:; RET", 1},
    {"JGE over a jump becomes JL", &HOptimizer::jumpStraightening, "L2:; RET; JGE =L1; JMP =L2; L1:; RET",
     "L2:; RET; JL L2; L1:; RET", 1},
    {"JL over a jump becomes JGE", &HOptimizer::jumpStraightening, "L2:; RET; JL =L1; JMP =L2; L1:; RET",
     "L2:; RET; JGE L2; L1:; RET", 1},
    {"JN is not reversible", &HOptimizer::jumpStraightening, "L2:; RET; JN =L1; JMP =L2; L1:; RET", nullptr, 0},
    {"a label between stops it", &HOptimizer::jumpStraightening, "L2:; RET; JZ =L1; JMP =L2; L3:; L1:; RET", nullptr,
     0},
    // dead code
    {"unreachable code and a jump to the next item", &HOptimizer::deadCodeElimination,
     "JMP =L; MOV R5, R6; ADD R6, R7; L:; RET", "L:; RET", 3},
    {"data stops the removal", &HOptimizer::deadCodeElimination, "RET; .DW; MOV R5, R6", nullptr, 0},
    {"a jump table behind ADD Rn, PC stays", &HOptimizer::deadCodeElimination,
     "ADD R5, PC; JMP =A; JMP =B; A:; RET; B:; RETI", nullptr, 0},
    {"labelled entries of a jump table stay", &HOptimizer::deadCodeElimination,
     "RLA R5; ADD R5, PC; JMP =A; E1:; JMP =B; E2:; MOV #=A, PC; RET; A:; RET; B:; RETI", nullptr, 0},
    {"an exempt computed jump keeps its table", &HOptimizer::deadCodeElimination,
     "ADD R5, PC !12; JMP =A; E1:; JMP =B; JMP =A; A:; RET; B:; RETI", nullptr, 0},
    {"the first instruction that is no transfer ends the table", &HOptimizer::deadCodeElimination,
     "ADD R5, PC; JMP =A; E1:; JMP =B; MOV R5, R6; JMP =B; MOV R6, R7; A:; RET; B:; RETI",
     "ADD.W R5, PC; JMP A; E1:; JMP B; MOV.W R5, R6; JMP B; A:; RET; B:; RETI", 1},
    {"data ends the table", &HOptimizer::deadCodeElimination,
     "ADD R5, PC; JMP =A; .DW; JMP =B; MOV R6, R7; A:; RET; B:; RETI",
     "ADD.W R5, PC; JMP A; .DW; JMP B; A:; RET; B:; RETI", 1},
    {"code behind a branch is dead", &HOptimizer::deadCodeElimination, "MOV R5, PC; MOV R6, R7; L:; RET",
     "BR R5; L:; RET", 1},
    // jump threading
    {"jump to a jump", &HOptimizer::jumpThreading, "JZ =L; RET; L:; JMP =M; M:; RET", "JZ M; RET; L:; RET; M:; RET", 2},
    {"jump to a return becomes the return", &HOptimizer::jumpThreading, "JMP =L; RET; L:; RETI", "RETI; RET; L:; RETI",
     1},
    {"a conditional jump to a return stays", &HOptimizer::jumpThreading, "JZ =L; RET; L:; RET", nullptr, 0},
    {"a jump to ADD Rn, PC is not copied", &HOptimizer::jumpThreading, "JMP =L; RET; L:; ADD R5, PC; JMP =L", nullptr,
     0},
    {"a jump to a branch copies it", &HOptimizer::jumpThreading, "JMP =L; RET; L:; MOV R5, PC", "BR R5; RET; L:; BR R5",
     1},
    {"a call of a jump", &HOptimizer::jumpThreading, "CALL #=L; RET; L:; JMP =M; M:; RET",
     "CALL #L; RET; L:; RET; M:; RET", 1},
    {"a jump to itself is not threaded", &HOptimizer::jumpThreading, "JMP =L; L:; JMP =L", nullptr, 0},
    {"a circle of jumps is left alone", &HOptimizer::jumpThreading, "A:; JMP =B; B:; JMP =A", nullptr, 0},
    // cross jumping and returns
    {"cross jumping #1", &HOptimizer::crossJumping1, "MOV R5, R6; JMP =L; RETI; MOV R5, R6; L:; RET",
     "JMP N1; RETI; N1:; MOV.W R5, R6; L:; RET", 1},
    {"cross jumping #1 moves a label of the removed run", &HOptimizer::crossJumping1,
     "MOV R4, R5; K:; MOV R5, R6; JMP =L; RETI; MOV R4, R5; MOV R5, R6; L:; RET",
     "JMP N1; RETI; N1:; MOV.W R4, R5; K:; MOV.W R5, R6; L:; RET", 1},
    {"a jump whose label stands right before it", &HOptimizer::crossJumping1, "MOV R5, R6; L:; JMP =L", nullptr, 0},
    {"cross jumping #2", &HOptimizer::crossJumping2,
     "MOV R5, R6; MOV R6, R7; JMP =L; RETI; MOV R5, R6; MOV R6, R7; JMP =L; L:; RET",
     "JMP N1; RETI; N1:; MOV.W R5, R6; MOV.W R6, R7; JMP L; L:; RET", 1},
    {"data inside a run ends the match", &HOptimizer::crossJumping2,
     "MOV R5, R6; .DW; MOV R6, R7; JMP =L; RETI; MOV R5, R6; MOV R6, R7; JMP =L; L:; RET",
     "MOV.W R5, R6; .DW; JMP N1; RETI; MOV.W R5, R6; N1:; MOV.W R6, R7; JMP L; L:; RET", 1},
    {"tail merging returns", &HOptimizer::tailMergeReturns,
     "MOV #1, R4; MOV R5, R6; MOV R6, R7; ADD R7, R8; RET; MOV R5, R6; MOV R6, R7; ADD R7, R8; RET",
     "MOV.W #1, R4; JMP N1; N1:; MOV.W R5, R6; MOV.W R6, R7; ADD.W R7, R8; RET", 1},
    {"three equal tails leave one", &HOptimizer::tailMergeReturns,
     "MOV #1, R4; MOV R5, R6; RET; MOV R5, R6; RET; MOV R5, R6; RET",
     "MOV.W #1, R4; JMP N1; N1:; JMP N2; N2:; MOV.W R5, R6; RET", 2},
    {"the first instruction is never merged", &HOptimizer::tailMergeReturns, "MOV R5, R6; RET; MOV R5, R6; RET",
     nullptr, 0},
    {"returns are not interrupt returns", &HOptimizer::tailMergeReturns,
     "MOV #1, R4; MOV R5, R6; RETI; MOV R5, R6; RETI", nullptr, 0},
    // peepholes
    {"a call that leaves the frame, then a return", kPeepholes, "CALL #=F !1; RET; F:; RET", "JMP F; RET; F:; RET", 1},
    {"a call without the bit stays", kPeepholes, "CALL #=F; RET; F:; RET", nullptr, 0},
    {"a call through a register becomes a branch", kPeepholes, "CALL R12 !1; RET; RET; .DW", "BR R12; .DW", 3},
    {"POP SR, RET becomes RETI", kPeepholes, "POP SR; RET", "RETI; RET", 1},
    {"a label between call and return", kPeepholes, "CALL #=F !1; F:; RET", nullptr, 0},
    // the CPU6 rewrite
    {"ADD @Rn, Rm takes an index", kCpu6,
     "ADD @R5, R6; ADD.B @R5, R6; ADD @R5, PC; ADD R5, R6; SUB @R5, R6; ADD #2, R6; ADD #4, R6",
     "ADD.W 0(R5), R6; ADD.B 0(R5), R6; ADD.W @R5, PC; ADD.W R5, R6; SUB.W @R5, R6; ADD.W #2, R6; ADD.W #4, R6", 2},
    // code motion
    {"the target block moves behind the jump", &HOptimizer::codeMotion,
     "RET; A:; MOV R5, R6; JMP =L; B:; MOV R7, R8; RET; L:; MOV R9, R10; RET",
     "RET; A:; MOV.W R5, R6; L:; MOV.W R9, R10; RET; B:; MOV.W R7, R8; RET", 1},
    {"a block that code falls into stays", &HOptimizer::codeMotion,
     "RET; A:; MOV R5, R6; JMP =L; B:; MOV R7, R8; L:; MOV R9, R10; RET", nullptr, 0},
    {"the jumping block moves in front of a block with a branch", &HOptimizer::codeMotion,
     "RET; A:; MOV R5, R6; JMP =L; L:; MOV R9, R10; JZ =A; RET", "RET; A:; MOV.W R5, R6; L:; MOV.W R9, R10; JZ A; RET",
     1},
    {"exempt jump never moves", &HOptimizer::codeMotion,
     "RET; A:; MOV R5, R6; JMP =L !12; B:; MOV R7, R8; RET; L:; MOV R9, R10; RET", nullptr, 0},
    {"labelled entries of a jump table never move", &HOptimizer::codeMotion,
     "RET; X:; ADD R5, PC; E0:; JMP =A; E1:; JMP =B; E2:; JMP =C; A:; MOV R7, R8; RET; B:; MOV R9, R10; JMP =E0; "
     "C:; MOV R11, R12; RET",
     nullptr, 0},
    {"data behind the jump keeps the block in place", &HOptimizer::codeMotion,
     "RET; A:; MOV R5, R6; JMP =L; .DW; B:; MOV R7, R8; RET; L:; MOV R9, R10; RET", nullptr, 0},
    // block localization: the move stays, but one that saves nothing is no improvement
    {"a block moves next to its jump", &HOptimizer::blockLocalization,
     "X0:; JMP =T; X1:; MOV R5, R6; RET; FILL 400; X2:; MOV R7, R8; RET; T:; MOV R9, R10; RET",
     "X0:; JMP T; T:; MOV.W R9, R10; RET; X1:; MOV.W R5, R6; RET; FILL 400; X2:; MOV.W R7, R8; RET", 0},
    {"two moves that make the code smaller report no change", &HOptimizer::blockLocalization,
     "X0:; JMP =T1; X1:; JMP =T2; X2:; MOV R5, R6; FILL 1100; RET; T1:; MOV R9, R10; RET; T2:; MOV R11, R12; RET",
     "X0:; JMP T1; T1:; MOV.W R9, R10; RET; X1:; JMP T2; T2:; MOV.W R11, R12; RET; X2:; MOV.W R5, R6; FILL 1100; RET",
     0},
    {"three moves that make the code smaller report three", &HOptimizer::blockLocalization,
     "X0:; JMP =T1; X1:; JMP =T2; X2:; JMP =T3; X3:; MOV R5, R6; FILL 1100; RET; T1:; MOV R9, R10; RET; T2:; MOV "
     "R11, R12; RET; T3:; MOV R13, R14; RET",
     "X0:; JMP T1; T1:; MOV.W R9, R10; RET; X1:; JMP T2; T2:; MOV.W R11, R12; RET; X2:; JMP T3; T3:; MOV.W R13, R14; "
     "RET; X3:; MOV.W R5, R6; FILL 1100; RET",
     3},
    {"a jump table's entries are no place for a block", &HOptimizer::blockLocalization,
     "X0:; ADD R5, PC; JMP =T; E1:; JMP =X2; E2:; JMP =X2; X1:; MOV R5, R6; FILL 1100; RET; X2:; RET; T:; MOV R9, "
     "R10; RET",
     nullptr, 0},
    {"a block out of reach of every other block stays", &HOptimizer::blockLocalization,
     "X0:; RET; FILL 600; X1:; JZ =T; MOV R5, R6; MOV R6, R7; RET; T:; MOV R9, R10; RET", nullptr, 0},
    // jump chain
    {"a far jump goes through a near one", &HOptimizer::jumpChain, "JZ =M; FILL 800; JZ =M; FILL 1200; M:; RET",
     "JZ N1; FILL 800; N1:; JZ M; FILL 1200; M:; RET", 1},
    {"a near jump stays", &HOptimizer::jumpChain, "JZ =M; FILL 900; M:; RET", nullptr, 0},
    // code factoring
    {"two runs become calls of one subroutine", &HOptimizer::codeFactoring,
     "A:; MOV #0x1234, R5; MOV #0x5678, R6; ADD R5, R6; XOR R6, R7; RET; B:; MOV #0x1234, R5; MOV #0x5678, R6; ADD R5, "
     "R6; XOR R6, R7; RET",
     "A:; CALL #N1 !1; RET; B:; CALL #N1 !1; RET; N1:; MOV.W #0x1234, R5; MOV.W #0x5678, R6; ADD.W R5, R6; XOR.W R6, "
     "R7; RET",
     1},
    {"two runs of 8 bytes would make the code grow", &HOptimizer::codeFactoring,
     "A:; MOV #0x1234, R5; ADD R5, R6; XOR R6, R7; RET; B:; MOV #0x1234, R5; ADD R5, R6; XOR R6, R7; RET", nullptr, 0},
    {"stack operands gain the return address", &HOptimizer::codeFactoring,
     "A:; MOV 2(SP), R5; ADD @SP, R6; MOV R6, 4(SP); XOR R6, R7; RET; B:; MOV 2(SP), R5; ADD @SP, R6; MOV R6, 4(SP); "
     "XOR R6, R7; RET",
     "A:; CALL #N1; RET; B:; CALL #N1; RET; N1:; MOV.W 4(SP), R5; ADD.W 2(SP), R6; MOV.W R6, 6(SP); XOR.W R6, R7; RET",
     1},
    {"three copies in a row in one step", &HOptimizer::codeFactoring,
     "A:; MOV #0x1234, R5; XOR R6, R7; ADD R5, R6; MOV #0x1234, R5; XOR R6, R7; ADD R5, R6; MOV #0x1234, R5; XOR R6, "
     "R7; ADD R5, R6; RET",
     "A:; CALL #N1 !1; CALL #N1 !1; CALL #N1 !1; RET; N1:; MOV.W #0x1234, R5; XOR.W R6, R7; ADD.W R5, R6; RET", 2},
    {"one instruction is never factored", &HOptimizer::codeFactoring,
     "A:; MOV #0x1234, 0x0200(R5); RET; B:; MOV #0x1234, 0x0200(R5); RET; C:; MOV #0x1234, 0x0200(R5); RET; D:; MOV "
     "#0x1234, 0x0200(R5); RET",
     nullptr, 0},
    {"a label ends a run", &HOptimizer::codeFactoring,
     "A:; MOV #0x1234, R5; MOV #0x5678, R6; L:; ADD R5, R6; XOR R6, R7; RET; B:; MOV #0x1234, R5; MOV #0x5678, R6; M:; "
     "ADD R5, R6; XOR R6, R7; RET",
     nullptr, 0},
    {"pushes and calls that read the frame stay", &HOptimizer::codeFactoring,
     "A:; PUSH R5 !1; CALL #=A; MOV #0x1234, R5; RET; B:; PUSH R5 !1; CALL #=A; MOV #0x1234, R5; RET; C:; PUSH R5 !1; "
     "CALL #=A; MOV #0x1234, R5; RET",
     nullptr, 0},
};

TEST(LenkoOptimizer, PassesOnItemLists)
{
    for (const PassCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.parse(c.before);
        const std::string before = f.text();
        const int32_t n = f.run(c.pass);
        EXPECT_EQ(f.text(), c.after ? std::string(c.after) : before);
        EXPECT_EQ(n, c.changes);
    }
}

TEST(LenkoOptimizer, FactorsShorterThanTheMinimumStay)
{
    // Five copies of a 6-byte run: worth a subroutine at the default minimum, not at 8.
    for (int32_t minimum : {6, 8}) {
        Fixture f;
        f.opt->minFactorLength = minimum;
        std::string list;
        for (int i = 0; i < 5; ++i)
            list += "L" + std::to_string(i) + ":; MOV #0x1234, R5; XOR R6, R7; RET; ";
        f.parse(list);
        EXPECT_EQ(f.run(&HOptimizer::codeFactoring), minimum == 6 ? 4 : 0) << minimum;
    }
}

// The entries of a table behind a computed jump, one letter per instruction: E an entry, - not. A
// transfer behind a label may be an entry of its own, so it counts as one.
TEST(LenkoOptimizer, JumpTableEntriesReachToTheEndOfTheTable)
{
    const std::pair<const char*, const char*> cases[] = {
        {"ADD R5, PC; JMP =A; JMP =A; A:; MOV R5, R6; RET", "-EE--"},
        {"RLA R5; ADD R5, PC; E0:; MOV #=A, PC; E1:; MOV #=A, PC; MOV @R4, PC; RET; RETI; A:; MOV R5, R6; RET",
         "--EEEEE--"},
        {"ADD R5, PC; JMP =A; E1:; JMP =A; MOV R5, R6; JMP =A; A:; RET", "-EE---"},
        {"ADD R5, PC; JMP =A; .DW; JMP =A; A:; RET", "-E--"},
        {"ADD R5, PC !12; JMP =A; JMP =A !4; A:; MOV R5, R6", "-EE-"},
        {"SUB R5, PC; JMP =A; ADD R6, PC; JMP =A; A:; RET", "-E-EE"},
        {"JMP =A; JMP =A; MOV R5, PC; JMP =A; A:; RET", "-----"},
    };
    for (const auto& [list, expected] : cases) {
        Fixture f;
        f.parse(list);
        std::string entries;
        for (KVAXInsn* item : f.items)
            if (dynamic_cast<KVAXProcessorInsn*>(item))
                entries += item->insnFlags & OptimizerMarks::InPlace ? 'E' : '-';
        EXPECT_EQ(entries, expected) << list;
    }
}

// Code factoring that ends a sweep at the first candidate another one took (-Oxcx), and the sweep
// limit (-Oxcp=1) that keeps a factored subroutine from being factored again.
namespace factoring {
// ABCDE twice, CDE once more, FG three times: ABCDE goes first and takes the CDE candidates' runs.
const char* const kRuns =
    "P1:; MOV #0x1111, R4; MOV #0x2222, R5; MOV #0x3333, R6; MOV #0x4444, R7; MOV #0x5555, R8; RET; "
    "P2:; MOV #0x1111, R4; MOV #0x2222, R5; MOV #0x3333, R6; MOV #0x4444, R7; MOV #0x5555, R8; RET; "
    "P3:; MOV #0x3333, R6; MOV #0x4444, R7; MOV #0x5555, R8; RET; "
    "P4:; MOV #0x6666, R9; MOV #0x7777, R10; RET; P5:; MOV #0x6666, R9; MOV #0x7777, R10; RET; "
    "P6:; MOV #0x6666, R9; MOV #0x7777, R10; RET";
}  // namespace factoring

TEST(LenkoOptimizer, FactoringStopsAtAConflictOnlyWhenAsked)
{
    for (bool stop : {false, true}) {
        SCOPED_TRACE(stop);
        Fixture f;
        f.opt->factorStopOnConflict = stop;
        f.parse(factoring::kRuns);
        // Without the stop, the FG runs follow in the same sweep; with it, later sweeps take them.
        std::vector<int32_t> sweeps;
        while (sweeps.size() < 5 && (sweeps.empty() || sweeps.back() != 0))
            sweeps.push_back(f.run(&HOptimizer::codeFactoring));
        const std::vector<int32_t> expected = stop ? std::vector<int32_t>{1, 1, 2, 0} : std::vector<int32_t>{3, 1, 0};
        EXPECT_EQ(sweeps, expected);
    }
}

TEST(LenkoOptimizer, OneFactoringSweepDoesNoNesting)
{
    auto subroutineCalls = [](const std::vector<std::string>& options) {
        Fixture f;
        f.linker.debugInfo = true;  // keeps the labels
        f.parse(factoring::kRuns);
        for (const std::string& o : options)
            f.opt->parseOption(o);
        f.optimise();
        // The calls inside factored subroutines: those behind the last original return.
        const std::string text = f.text();
        const std::string tail = text.substr(text.rfind("P6:"));
        size_t calls = 0;
        for (size_t at = tail.find("CALL"); at != std::string::npos; at = tail.find("CALL", at + 1))
            ++calls;
        return calls;
    };
    EXPECT_EQ(subroutineCalls({"-Oxc", "-Oxcp=1"}), 1u);  // P6's own call
    EXPECT_EQ(subroutineCalls({"-Oxc"}), 2u);             // and the CDE subroutine called from ABCDE's
}

TEST(LenkoOptimizer, HooksOfTheMsp430)
{
    Fixture f;
    f.parse("JN =L; JMP =L; MOV R5, PC; RET; RETI; CALL #=L; JZ =L !4; RET !8; ADD R5, PC; L:");
    std::vector<KVAXProcessorInsn*> v;
    for (KVAXInsn* item : f.items)
        if (auto* insn = dynamic_cast<KVAXProcessorInsn*>(item))
            v.push_back(insn);
    MSP430Optimizer& o = *f.opt;
    struct Row {
        bool control, unconditional, jump, reversible, uncondJump, call, ret;
    };
    const Row rows[] = {
        {true, false, true, false, false, false, false},    // JN
        {true, true, true, false, true, false, false},      // JMP
        {true, true, false, false, false, false, false},    // MOV R5, PC
        {true, true, false, false, false, false, true},     // RET
        {true, true, false, false, false, false, false},    // RETI
        {false, false, false, false, false, true, false},   // CALL #L
        {false, false, false, false, false, false, false},  // exempt JZ
        {false, false, false, false, false, false, true},   // exempt RET: still a return
        {true, false, false, false, false, false, false},   // ADD R5, PC: arithmetic on PC ends a block only
    };
    for (size_t i = 0; i < v.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(o.isControlTransfer(v[i]), rows[i].control);
        EXPECT_EQ(o.isUnconditionalTransfer(v[i]), rows[i].unconditional);
        EXPECT_EQ(o.isJumpInsn(v[i]), rows[i].jump);
        EXPECT_EQ(o.isReversibleJump(v[i]), rows[i].reversible);
        EXPECT_EQ(o.isUnconditionalJump(v[i]), rows[i].uncondJump);
        EXPECT_EQ(o.isDirectCall(v[i]), rows[i].call);
        EXPECT_EQ(o.isReturn(v[i]), rows[i].ret);
    }
    EXPECT_THROW(o.reverseJump(v[0]), HException);
    EXPECT_EQ(o.jumpSize(100, 1121), 2);
    EXPECT_EQ(o.jumpSize(100, 1122), 4);
    EXPECT_EQ(o.jumpSize(1122, 100), 2);
    EXPECT_EQ(o.jumpSize(1123, 100), 4);
}

TEST(LenkoOptimizer, StackNeutralMarks)
{
    const std::pair<const char*, bool> cases[] = {
        {"MOV @SP+, R5", false},  {"ADD @SP+, R5", false}, {"MOV SP, R5", false},     {"ADD #2, SP", false},
        {"PUSH R5 !1", false},    {"CALL #0x4400", false}, {"CALL #0x4400 !1", true}, {"MOV 2(SP), R5", true},
        {"MOV @R4, 4(SP)", true}, {"MOV R5, PC", false},   {"JMP 0x4000", false},     {"MOV R5, R6 !4", false},
    };
    for (const auto& [line, neutral] : cases) {
        Fixture f;
        f.parse(line);
        auto* insn = static_cast<KVAXProcessorInsn*>(f.items.front());
        EXPECT_EQ((insn->insnFlags & OptimizerMarks::StackNeutral) != 0, neutral) << line;
    }
}

// Words as the decoder reads them: what writes PC ends a block, what moves the stack is never
// stack-neutral, and every word of CALLA's row is a call (neutral only when marked so).
TEST(LenkoOptimizer, EachWordIsClassifiedByWhatItDoes)
{
    struct Case {
        uint32_t word;
        uint32_t flags;
        bool control, neutral;
        const char* what;
    };
    const Case cases[] = {
        {0x1000, 0, true, false, "RRC PC"},
        {0x1040, 0, true, false, "RRC.B PC"},
        {0x1180, 0, true, false, "SXT PC"},
        {0x1005, 0, false, true, "RRC R5"},
        {0x1010, 0, false, true, "RRC 0(PC): memory, not PC"},
        {0x1200, 0, false, false, "PUSH PC"},
        {0x1101, 0, false, false, "RRA SP"},
        {0x1131, 0, false, false, "RRA @SP+"},
        {0x1121, 0, false, true, "RRA @SP"},
        {0x0110, 0, true, false, "RETA: MOVA @SP+, PC"},
        {0x05E0, 0, true, false, "ADDA R5, PC"},
        {0x0560, 0, false, true, "MOVA R5, &abs20: memory, whatever bits 3-0 hold"},
        {0x0170, 0, false, false, "MOVA SP, x(R0)"},
        {0x0511, 0, false, false, "MOVA @R5+, SP"},
        {0x4135, 0, false, false, "POP R5"},
        {0x4175, 0, false, false, "POP.B R5"},
        {0x41B5, 0, false, false, "MOV @SP+, 0(R5)"},
        {0x4105, 0, false, false, "MOV SP, R5"},
        {0x4501, 0, false, false, "MOV R5, SP"},
        {0x4581, 0, false, true, "MOV R5, 0(SP)"},
        {0x4500, 0, true, false, "MOV R5, PC"},
        {0x4580, 0, false, true, "MOV R5, 0(PC): memory, not PC"},
        {0x1285, 0, false, false, "CALL R5"},
        {0x1285, 1, false, true, "CALL R5, leaving the frame alone"},
        {0x1345, 0, false, false, "CALLA R5"},
        {0x13B0, 1, false, true, "CALLA #imm20, leaving the frame alone"},
        {0x13C0, 0, false, false, "a word of CALLA's row that no processor runs"},
        {0x13FF, 0, false, false, "the last of them"},
        {0x13FF, 1, false, true, "the last of them, marked"},
        {0x1505, 0, false, false, "PUSHM.W #1, R5"},
        {0x1705, 0, false, false, "POPM.W #1, R5"},
        {0x2000, 0, true, false, "JNZ"},
        {0x3FFF, 0, true, false, "JMP"},
    };
    for (const Case& c : cases) {
        Fixture f;
        auto* insn = static_cast<KVAXMSP430Insn*>(f.opt->makeInsn(c.word, nullptr));
        insn->insnFlags = c.flags;
        f.opt->classify(insn);
        EXPECT_EQ(f.opt->isControlTransfer(insn), c.control) << c.what;
        EXPECT_EQ((insn->insnFlags & OptimizerMarks::StackNeutral) != 0, c.neutral) << c.what;
        EXPECT_EQ((insn->insnFlags & OptimizerMarks::Ordinary) != 0, !c.control) << c.what;
        delete insn;
    }
}

TEST(LenkoOptimizer, OptionTable)
{
    struct Row {
        std::vector<std::string> options;
        bool factor, stopOnConflict, localize, cross;
        int32_t minimum, sweeps;
    };
    const Row rows[] = {
        {{"-Oxc=2"}, true, false, false, false, 4, 2147483647},
        {{"-Oxc=1000"}, true, false, false, false, 128, 2147483647},
        {{"-Oxcx=3"}, true, true, false, false, 6, 2147483647},
        {{"-Oxcx=20"}, true, true, false, false, 20, 2147483647},
        {{"-Oxcx"}, false, true, false, false, 6, 2147483647},
        {{"-Oxcp=0"}, false, false, false, false, 6, 1},
        {{"-Oxc= 12"}, true, false, false, false, 12, 2147483647},
        {{"-Ox", "-Obl"}, false, false, true, true, 6, 2147483647},
        {{"-Oxx", "-Ox"}, false, false, false, true, 6, 2147483647},
        {{"-Oxc=9", "-Oxx"}, true, false, true, true, 6, 2147483647},
        {{"-OXC", "-Ounknown", "-Oxj2"}, false, false, false, false, 6, 2147483647},
    };
    for (const Row& r : rows) {
        Fixture f;
        for (const std::string& o : r.options)
            f.opt->parseOption(o);
        SCOPED_TRACE(r.options.front());
        EXPECT_EQ(f.opt->factorCode, r.factor);
        EXPECT_EQ(f.opt->factorStopOnConflict, r.stopOnConflict);
        EXPECT_EQ(f.opt->localizeBlocks, r.localize);
        EXPECT_EQ(f.opt->crossJump, r.cross);
        EXPECT_EQ(f.opt->minFactorLength, r.minimum);
        EXPECT_EQ(f.opt->maxFactorSweeps, r.sweeps);
    }
}

// A pass that never stops finding work ends the link with an internal error naming it, both when it
// repeats on its own and when it keeps the main loop going.
struct Restless : MSP430Optimizer {
    using MSP430Optimizer::MSP430Optimizer;
    int32_t peepholes(ItemList&) override { return 1; }
    int32_t jumpStraightening(ItemList&) override { return 1; }
};

TEST(LenkoOptimizer, PassesThatNeverSettleStopWithAnInternalError)
{
    const std::pair<const char*, const char*> cases[] = {
        {"-Oph", "internal error: optimizer pass peepholes does not settle after 10000 sweeps"},
        {"-Ojt", "internal error: the optimizer does not settle after 2000 sweeps; still changing: jump straightening"},
    };
    for (const auto& [option, message] : cases) {
        std::ostringstream err;
        ToolDiagnostics reporter("lenko", err);
        Fixture f;
        Restless restless(&f.linker);
        restless.parseOption(option);
        auto* module = new KVAXModule;
        KVAXSection* code = module->newSection(kvaxName("CODE"));
        code->addInsn(new KVAXMSP430Insn(msp430::RET, nullptr, nullptr, false));
        EXPECT_THROW(restless.run(module), ToolExit) << option;
        EXPECT_NE(err.str().find(message), std::string::npos) << err.str();
    }
}

}  // namespace
