// A program built by the driver alone: an assembly source through azmo, a "C" source through the
// stand-in compiler, a library the driver archives with bundo, the start-up object of the
// installation, linked by lenko into Intel hex that runs in mspdebug's simulator.
#include <regex>

#include "tools/driver/tests/driva_fixture.h"

namespace {

using namespace drivatest;

using testsupport::onPath;

const char* const kMain = R"(
 .text
 .PUBLIC main
main:
 MOV #7, R12
 CALL #triple
 CALL #addten
 MOV R12, &0x0200
 RET
)";

// What the stand-in compiler takes for C is assembly text.
const char* const kCalc = R"(
 .text
 .PUBLIC triple
triple:
 MOV R12, R13
 ADD R12, R12
 ADD R13, R12
 RET
)";

const char* const kHelper = R"(
 .text
 .PUBLIC addten
addten:
 ADD #10, R12
 RET
)";

const char* const kUnused = R"(
 .text
 .PUBLIC unused
unused:
 MOV #0xDEAD, R12
 RET
)";

TEST_F(DrivaTest, BuildsAProgramThatRunsInTheSimulator)
{
    if (!onPath("mspdebug"))
        GTEST_SKIP() << "mspdebug is not installed";
    write("main.s43", kMain);
    write("calc.c", kCalc);
    write("helper.s43", kHelper);
    write("unused.s43", kUnused);

    RunResult r = driva({"-ar", "-o", "libmath.kva", "helper.s43", "unused.s43"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = testsupport::runProgram(work.path, bin("bundo"), {"-t", "libmath.kva"});
    EXPECT_EQ(r.status, 0);
    // Members named after their sources.
    EXPECT_EQ(r.out.rfind("helper.kvo   ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\nunused.kvo   "), std::string::npos) << r.out;

    r = driva({"-TCODE,CONST=4000-FFDF", "-TIDATA0,UDATA0=0200", "-TINTVEC=FFE0", "-Mprog.map", "-Fhex", "main.s43",
               "calc.c", "libmath.kva", "-o", "prog.hex"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto runs = standInRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0][0], "cmira");
    EXPECT_TRUE(fs::is_empty(work("tmp")));

    const std::string map = slurpFile(work("prog.map"));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(map, m, std::regex(R"(\n\s*([0-9a-f]+) CODE\s+done\s)"))) << map;
    EXPECT_EQ(map.find("unused"), std::string::npos) << "only the member that is needed is linked";
    r = testsupport::runProgram(work.path, "mspdebug",
                                {"-n", "-q", "sim", "prog prog.hex", "setbreak 0x" + m[1].str(), "run", "md 0x0200 2"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // 7 * 3 + 10.
    EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(\n\s*00200: 1f 00 )"))) << r.out;
}

}  // namespace
