// Debugging information and the no-optimise marks on the items the assembler makes.
#include "azmo_fixture.h"

namespace {

std::vector<KVAXInsn*> items(KVAXSection* s)
{
    std::vector<KVAXInsn*> out;
    for (KVAXFragment* f : s->fragments)
        for (KVAXInsn* i : f->items)
            out.push_back(i);
    return out;
}

TEST(AzmoDebugInformation, EveryItemFollowsALocusOfItsLineAndLabelsCarryTheirDeclaration)
{
    azmotest::Run run;
    run.state->debugInfo = true;
    run.state->lexer.fileMarkers = true;
    ASSERT_EQ(run.assemble(" .text\nstart: NOP\n\n MOV R5, R6\n"), "");
    std::vector<std::pair<KVAXKind, int>> seen;
    for (KVAXInsn* i : items(run.section("CODE")))
        seen.emplace_back(i->kind(), i->kind() == KVAXKind::Locus ? static_cast<KVAXLocus*>(i)->line : 0);
    const std::vector<std::pair<KVAXKind, int>> expected{
        {KVAXKind::Marker, 0}, {KVAXKind::Locus, 2}, {KVAXKind::Insn, 0}, {KVAXKind::Locus, 4}, {KVAXKind::Insn, 0}};
    EXPECT_EQ(seen, expected);
    KVAXSymbol* start = azmo::findInModule(kvaxName("start"));
    ASSERT_TRUE(start && start->locus);
    EXPECT_EQ(start->locus->line, 2);
    EXPECT_EQ(start->locus->recordKind, 101);
    ASSERT_TRUE(start->locus->filename);
    EXPECT_EQ(kvaxText(start->locus->filename->fileName), azmo::fullPathOf("test.s43"));
}

// A label on reserved space is an array of its count of elements, one element included; without a
// constant count, or without debugging information, it stays untyped.
TEST(AzmoDebugInformation, ReservedSpaceTypesItsLabelAsAnArrayOfTheCount)
{
    for (const bool debug : {true, false}) {
        azmotest::Run run;
        run.state->debugInfo = debug;
        ASSERT_EQ(run.assemble(" .bss\nSUM .RMW 1\nbuf .DS 5\nlongs .RML 2\n .EXTERN n\nopen .DS n\n"), "");
        const struct {
            const char* label;
            const char* type;  // none: untyped
        } cases[] = {{"SUM", "WORD[1]"}, {"buf", "BYTE[5]"}, {"longs", "LONG[2]"}, {"open", nullptr}};
        for (const auto& c : cases) {
            KVAXSymbol* s = azmo::findInModule(kvaxName(c.label));
            ASSERT_NE(s, nullptr) << c.label;
            const std::string expected = debug && c.type ? c.type : "";
            EXPECT_EQ(s->type ? std::string(kvaxText(s->type->name())) : std::string(), expected)
                << c.label << " debug " << debug;
        }
    }
}

TEST(AzmoDebugInformation, WithoutItNoLocusIsMade)
{
    azmotest::Run run;
    ASSERT_EQ(run.assemble(" .text\nstart: NOP\n"), "");
    for (KVAXInsn* i : items(run.section("CODE")))
        EXPECT_NE(i->kind(), KVAXKind::Locus);
    EXPECT_FALSE(azmo::findInModule(kvaxName("start"))->locus);
}

// Calls carry no flag that would let the optimiser take them as leaving the caller's frame alone: the
// assembler cannot know what the callee reads.
TEST(AzmoNoOptimise, ItemsAreMarkedUntilOptSwitchesItOff)
{
    azmotest::Run run;
    ASSERT_EQ(run.assemble(" .text\n .MSP430X\na: NOP\n .OPT\nb: NOP\n CALL R5\n CALL #b\n CALLA #b\n .NOOPT\n RET\n"), "");
    std::vector<uint32_t> flags;
    for (KVAXInsn* i : items(run.section("CODE")))
        flags.push_back(i->insnFlags);
    EXPECT_EQ(flags, (std::vector<uint32_t>{0xC, 0xC, 0, 0, 0, 0, 0, 0xC}));
}

}  // namespace
