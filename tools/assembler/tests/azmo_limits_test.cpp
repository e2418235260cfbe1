// The limits that keep hostile sources from running the assembler without end.
#include "azmo_fixture.h"

namespace {

TEST(AzmoLimits, NestedRepeatsStopAtTheLineBudget)
{
    azmotest::Run run;
    run.state->lineBudget = 1000;
    const std::string messages = run.assemble(" .data\n .REPT 1000\n .REPT 1000\n .DB 1\n .ENDR\n .ENDR\n NOP\n");
    EXPECT_EQ(messages,
              "test.s43(4): fatal: more than 1000 lines read in one run, repeats and macro expansions "
              "included\n");
    EXPECT_EQ(run.stopped, 1);
}

// Sources that would use memory without bound: each stops at its budget with the fatal message and
// the failure status, and never does more of the work than the budget allows.
TEST(AzmoLimits, HostileSourcesStopAtTheirBudgetBeforeTheWork)
{
    const std::string bytes(1 << 16, 'x');
    struct Case {
        const char* what;
        std::string source;
        std::string message;
    };
    const Case cases[] = {
        {"three nested REPTs around one instruction",
         " .text\n .REPT 1000\n .REPT 1000\n .REPT 1000\n NOP\n .ENDR\n .ENDR\n .ENDR\n",
         "test.s43(5): fatal: more than 5000 items (instructions, data, labels and source positions) in one run\n"},
        {"four nested LOOPs",
         " .text\n .LOOP 1\n .LOOP 1\n .LOOP 1\n .LOOP 1\n .ENDLOOP\n .ENDLOOP\n .ENDLOOP\n .ENDLOOP\n",
         "fatal: more than 20000 lines read in one run, repeats and macro expansions included\n"},
        {"a macro that calls itself with its argument doubled", "m .MACRO x\n m x##x\n .ENDM\n m ab\n",
         "fatal: macro expansions made more than 65536 bytes of text in one run\n"},
        {"a binary include of many bytes", " .data\n .INCLUDEBIN \"big.bin\"\n",
         "test.s43(2): fatal: more than 5000 items (instructions, data, labels and source positions) in one run\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        azmotest::Run run;
        run.state->lineBudget = 20000;
        run.state->itemBudget = 5000;
        run.state->expansionBudget = 1 << 16;
        run.state->reader = [&bytes](const std::string& path, std::string& contents, InputError*) {
            contents = bytes;
            return path == "big.bin";
        };
        const std::string messages = run.assemble(c.source);
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
        EXPECT_EQ(run.stopped, 1);
        std::size_t items = 0;
        for (const auto& [name, section] : run.state->module->sections)
            for (KVAXFragment* f : section->fragments)
                items += f->items.size();
        EXPECT_LE(items, 5000u);
        EXPECT_LE(run.state->expansionBytes, 1 << 16);
        EXPECT_LE(run.state->linesRead, 20001);
    }
}

TEST(AzmoLimits, DeepParenthesesAreRefused)
{
    azmotest::Run run;
    const std::string messages = run.assemble(" .data\n .DB " + std::string(5000, '(') + "1\n");
    EXPECT_EQ(messages.rfind("test.s43(2): error: expression nested too deeply\n", 0), 0u) << messages;
}

TEST(AzmoLimits, AFileThatIncludesItselfStopsAtTheLevelLimit)
{
    azmotest::Run run;
    run.state->reader = [](const std::string& path, std::string& contents, InputError*) {
        contents = " .INCLUDE \"self.inc\"\n";
        return path == "self.inc";
    };
    const std::string messages = run.assemble(" .INCLUDE \"self.inc\"\n");
    EXPECT_EQ(messages, azmo::fullPathOf("self.inc") + "(1): error: exceeded INCLUDE level limit 1024\n");
}

}  // namespace
