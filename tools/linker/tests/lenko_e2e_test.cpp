// The tool chain end to end: MSP430 sources assembled by azmo, linked by lenko into Intel hex, run in
// mspdebug's simulator up to the label "done", registers and memory compared.
#include <regex>

#include "tools/linker/tests/lenko_e2e_programs.h"

using namespace lenkotest;

namespace {

using LenkoEndToEnd = LinkTest;

TEST_F(LenkoEndToEnd, ProgramsRunInTheSimulator)
{
    if (!std::filesystem::exists(binDir() + "/azmo"))
        GTEST_SKIP() << "azmo is not built";
    if (!onPath("mspdebug"))
        GTEST_SKIP() << "mspdebug is not installed";
    for (const Program& p : kPrograms) {
        SCOPED_TRACE(p.name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        std::vector<std::string> args = {"-TCODE,CONST=4000-FFDF", "-TINTVEC=FFE0", "-Mp.map", "-Fhex", "-o", "p.hex"};
        args.insert(args.end(), p.options.begin(), p.options.end());
        if (std::find_if(p.options.begin(), p.options.end(),
                         [](const std::string& o) { return o.rfind("-TIDATA0", 0) == 0; }) == p.options.end())
            args.push_back("-TIDATA0,UDATA0=0200");
        bool first = true;
        for (const auto& [file, text] : p.sources) {
            writeText(file, first ? text + kVector : text);
            first = false;
            std::string object = file.substr(0, file.find('.')) + ".kvo";
            RunResult r = azmo({file, "-o", object});
            ASSERT_EQ(r.status, 0) << file << ": " << r.err;
            args.push_back(object);
        }
        if (!p.library.empty()) {
            std::vector<std::pair<std::string, std::string>> members;
            for (const auto& [file, text] : p.library) {
                writeText(file, text);
                std::string object = file.substr(0, file.find('.')) + ".kvo";
                RunResult r = azmo({file, "-o", object});
                ASSERT_EQ(r.status, 0) << file << ": " << r.err;
                members.emplace_back(object, path(object));
            }
            writeLibrary(path("libm.kva"), members);
        }
        RunResult r = lenko(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string map = slurpFile(path("p.map"));
        std::smatch m;
        ASSERT_TRUE(std::regex_search(map, m, std::regex(R"(\n\s*([0-9a-f]+) CODE\s+done\s)"))) << map;
        const std::string done = "0x" + m[1].str();
        EXPECT_EQ(map.find("libunused"), std::string::npos) << "an unreferenced member stays out";

        std::vector<std::string> sim = {"-n", "-q", "sim", "prog p.hex", "setbreak " + done, "run", "regs"};
        if (!p.memory.empty()) {
            char md[64];
            std::snprintf(md, sizeof md, "md 0x%x %zu", p.memoryAddress, p.memory.size());
            sim.push_back(md);
        }
        r = runProgram(dir, "mspdebug", sim);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        auto regs = parseRegisters(r.out);
        EXPECT_EQ(regs["PC"], std::stoul(done, nullptr, 16)) << r.out;
        for (const auto& [name, value] : p.registers)
            EXPECT_EQ(regs[name], value) << name << "\n" << r.out;
        if (!p.memory.empty()) {
            std::vector<uint8_t> got = parseMemory(r.out, p.memoryAddress, p.memory.size());
            got.resize(std::min(got.size(), p.memory.size()));
            EXPECT_EQ(got, p.memory) << r.out;
        }
    }
}

TEST_F(LenkoEndToEnd, UndefinedSymbolAtItsSourcePosition)
{
    if (!std::filesystem::exists(binDir() + "/azmo"))
        GTEST_SKIP() << "azmo is not built";
    writeText("u.s43", " .text\n .PUBLIC start\nstart:\n MOV #1, R5\n CALL #missing\n CALL #missing\n JMP start\n");
    ASSERT_EQ(azmo({"-g", "u.s43", "-o", "u.kvo"}).status, 0);
    RunResult r = lenko({"-TCODE=4000", "u.kvo", "-o", "u.kvx"});
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.err, "u.s43(5): error: undefined symbol 'missing'\n");
}

}  // namespace
