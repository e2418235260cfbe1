// The dumper on the linker's output for a small program of two modules built with source positions:
// attributes, publics, symbols, scopes, the listing with its source lines found through -S, the
// section table and the entry points, against the golden text kept beside the sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testsupport/childprocess.h"
#include "testsupport/testdir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RunResult;

std::string tool(const std::string& name) { return std::string(KV_BINARY_DIR) + "/bin/" + name; }
const std::string kGolden = std::string(KV_SOURCE_DIR) + "/tools/dumper/tests/golden";

TEST(DumpaGolden, TheLinkersOutputOfASmallProgram)
{
    testsupport::TestDir dir;
    fs::create_directory(dir("src"));
    for (const char* file : {"sum.s43", "sum.h", "twice.s43"})
        fs::copy_file(kGolden + "/" + file, dir("src/" + std::string(file)));
    for (const char* source : {"sum", "twice"}) {
        RunResult r = testsupport::runProgram(
            dir("src"), tool("azmo"), {"-g", "-I.", std::string(source) + ".s43", "-o", std::string(source) + ".kvo"});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    RunResult r = testsupport::runProgram(dir.path, tool("lenko"),
                                          {"-g", "-TCODE,CONST=4000-FFDF", "-TIDATA0,UDATA0=0200", "-TINTVEC=FFE0",
                                           "src/sum.kvo", "src/twice.kvo", "-o", "sum.kvx"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Run where the sources are not: they are found through the search directory.
    r = testsupport::runProgram(dir.path, tool("dumpa"),
                                {"-A", "-P", "-s", "-b", "-d", "-t", "-e", "-L", "-Ssrc", "sum.kvx"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The assembler records the files it read by their full names.
    std::string dump = r.out;
    for (std::size_t at; (at = dump.find(dir.path)) != std::string::npos;)
        dump.replace(at, dir.path.size(), "DIR");
    if (std::getenv("DUMPA_UPDATE_GOLDEN"))
        std::ofstream(kGolden + "/sum.dump") << dump;
    EXPECT_EQ(dump, testsupport::slurpFile(kGolden + "/sum.dump"));
    EXPECT_NE(dump.find("    16: next:   MOV     @R4+, R12\n"), std::string::npos) << "a source line";
}

}  // namespace
