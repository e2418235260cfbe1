// The limits that keep hostile sources from running the assembler without end.
#include "azmo_fixture.h"

namespace {

TEST(AzmoLimits, NestedRepeatsStopAtTheLineBudget)
{
    azmotest::Run run;
    run.state->lineBudget = 1000;
    const std::string messages = run.assemble(" .data\n .REPT 1000\n .REPT 1000\n .DB 1\n .ENDR\n .ENDR\n NOP\n");
    EXPECT_EQ(messages, "test.s43(4): error: more than 1000 lines read, repeats and macro expansions included; "
                        "assembly stopped\n");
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
    azmo::fileReader = [](const std::string& path, std::string& contents) {
        contents = " .INCLUDE \"self.inc\"\n";
        return path == "self.inc";
    };
    const std::string messages = run.assemble(" .INCLUDE \"self.inc\"\n");
    azmo::fileReader = azmo::readFileFromDisk;
    EXPECT_EQ(messages, azmo::fullPathOf("self.inc") + "(1): error: exceeded INCLUDE level limit 1024\n");
}

}  // namespace
