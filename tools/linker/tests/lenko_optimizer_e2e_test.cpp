// The optimiser proven by running its results: every program of the end-to-end table, and programs
// that give each pass work, linked at every level and with every single switch, run in mspdebug's
// simulator; each must end with the registers (PC aside) and RAM of the unoptimised link, and no
// switch but the CPU6 workaround may make the code larger.
#include <cstdio>
#include <iostream>

#include "tools/linker/tests/lenko_e2e_programs.h"

using namespace lenkotest;

namespace {

// A conditional jump beyond the short range, with an unconditional jump to the same place near it
// (the jump chain's work): between them and the target, a subroutine of distinct instructions.
const std::string kFarJumps = [] {
    std::string text = R"(
 .text
 .PUBLIC start
start:
 MOV #0x0400, SP
 MOV #5, R4
 CMP #5, R4
 JEQ far
 MOV #7, R6
 JMP far
fill:
)";
    for (int i = 1; i < 220; ++i)
        text += " XOR #" + std::to_string(i * 3 + 17) + ", R5\n RLA R5\n";
    return text + R"( RET
far:
 CALL #fill
 MOV R5, &0x0220
 MOV R6, &0x0222
done:
 JMP done
)";
}();

// Each source lets the optimiser work (.OPT) and ends at "done".
const std::pair<const char*, const char*> kPassPrograms[] = {
    {"a far jump beside a near one to the same place", kFarJumps.c_str()},
    {"duplicate tails, returns in many places and calls before returns", R"(
 .text
 .PUBLIC start
start:
 MOV #0x0400, SP
 MOV #table, R4
 CALL #f1
 CALL #f2
 CALL #f3
 CALL #g
 ADD @R4, R8
 CALL #h
 MOV R10, &0x0220
 MOV R11, &0x0222
done:
 JMP done
f1:
 MOV #1, R12
 ADD R12, R10
 RLA R10
 XOR #0x55, R10
 ADD #3, R11
 RET
f2:
 MOV #2, R12
 ADD R12, R10
 RLA R10
 XOR #0x55, R10
 ADD #3, R11
 RET
f3:
 MOV #3, R12
 ADD R12, R10
 RLA R10
 XOR #0x55, R10
 ADD #3, R11
 RET
g:
 ADD #0x100, R13
 CALL #f2
 RET
h:
 PUSH SR
 BIS #1, SR
 MOV #0x2222, R14
 JMP isr
isr:
 ADD #0x0100, R14
 POP SR
 RET
 .CONST
table: .DW 0x0707
)"},
    {"chains of jumps and code reached only through a label", R"(
 .text
 .PUBLIC start
start:
 MOV #0x0400, SP
 MOV #3, R5
 CLR R6
loop:
 CMP #0, R5
 JZ out1
 JMP body
out1:
 JMP out2
body:
 ADD R5, R6
 DEC R5
 JMP loop
back:
 MOV #0x99, R9
 JMP cont
 MOV #0xDEAD, R9
out2:
 JMP out3
out3:
 JMP back
cont:
 CMP #3, R5
 JNE alt
 MOV #1, R10
 ADD R10, R11
 JMP xj
alt:
 MOV #2, R12
 MOV #1, R10
 ADD R10, R11
xj:
 CMP #6, R6
 JNE bad
 MOV #0x600D, R7
 JMP done
bad:
 MOV #0x0BAD, R7
done:
 JMP done
)"},
    {"repeated sequences that read the stack", R"(
 .text
 .PUBLIC start
start:
 MOV #0x0400, SP
 CLR R7
 PUSH #0x1111
 PUSH #0x2222
 MOV 2(SP), R6
 ADD @SP, R6
 ADD R6, R7
 MOV R7, &0x0230
 CALL #sum
 MOV 2(SP), R6
 ADD @SP, R6
 ADD R6, R7
 MOV R7, &0x0230
 ADD #0x10, R7
 MOV 2(SP), R6
 ADD @SP, R6
 ADD R6, R7
 MOV R7, &0x0230
 MOV #0x1234, R8
 XOR R8, R9
 RRA R9
 ADD #0x0F0F, R9
 MOV R9, &0x0232
 MOV #0x1234, R8
 XOR R8, R9
 RRA R9
 ADD #0x0F0F, R9
 MOV R9, &0x0232
 ADD #4, SP
done:
 JMP done
sum:
 MOV 4(SP), R6
 ADD 2(SP), R6
 ADD R6, R7
 MOV R7, &0x0234
 MOV #0x1234, R8
 XOR R8, R9
 RRA R9
 ADD #0x0F0F, R9
 MOV R9, &0x0232
 RET
)"},
    {"a jump table reached by ADD Rn, PC", R"(
 .text
 .PUBLIC start
start:
 MOV #0x0400, SP
 CLR R5
 CLR R7
next:
 ADD R5, PC
 JMP c0
 JMP c1
 JMP c2
c0:
 ADD #0x10, R7
 JMP join
c1:
 ADD #0x200, R7
 JMP join
c2:
 ADD #0x3000, R7
join:
 INCD R5
 CMP #6, R5
 JNE next
 MOV R7, &0x0240
done:
 JMP done
)"},
    {"jump tables with labelled entries, one entered at an entry and one reaching the code behind it", R"(
 .text
 .PUBLIC start
start:
 MOV #0x0400, SP
 CLR R5
 CLR R7
 CLR R8
next:
 MOV R5, R12
 RLA R12
 ADD R12, PC
t0: BR #b0
t1: BR #b1
t2: BR #b2
 BR #b3
b0:
 ADD #1, R7
 JMP again
b1:
 ADD #0x10, R7
 JMP t0
b2:
 ADD #0x100, R7
 JMP t1
b3:
 ADD #0x1000, R7
again:
 INC R5
 CMP #4, R5
 JNE next
 CLR R5
next2:
 ADD R5, PC
j0: JMP k0
j1: JMP k1
 JMP k2
k3:
 ADD #3, R8
 JMP again2
k0:
 ADD #0x30, R8
 JMP again2
k1:
 ADD #0x300, R8
 JMP j0
k2:
 ADD #0x3000, R8
 JMP j1
again2:
 INCD R5
 CMP #8, R5
 JNE next2
 MOV R7, &0x0270
 MOV R8, &0x0272
done:
 JMP done
)"},
    {"callees that read their caller's frame, behind a call before a return and in repeated runs", R"(
 .text
 .PUBLIC start
start:
 MOV #0x0400, SP
 CLR R13
 PUSH #0x0042
 PUSH #0x1234
 CALL #f
 ADD #4, SP
 MOV R12, &0x0260
 PUSH #7
 MOV #0x1111, R10
 MOV #0x2222, R11
 CALL #h
 ADD R12, R13
 ADD #2, SP
 PUSH #0x70
 MOV #0x1111, R10
 MOV #0x2222, R11
 CALL #h
 ADD R12, R13
 ADD #2, SP
 PUSH #0x700
 MOV #0x1111, R10
 MOV #0x2222, R11
 CALL #h
 ADD R12, R13
 ADD #2, SP
 MOV R13, &0x0262
done:
 JMP done
f:
 CALL #g
 RET
g:
 MOV 4(SP), R12
 ADD 6(SP), R12
 RET
h:
 MOV 2(SP), R12
 ADD R10, R12
 XOR R11, R12
 RET
)"},
    {"blocks better placed elsewhere", R"(
 .text
 .PUBLIC start
start:
 MOV #0x0400, SP
 MOV #5, R5
 CLR R6
top:
 BIT #1, R5
 JNZ odd
 ADD #2, R6
 JMP step
even_tail:
 ADD #0x40, R6
 RET
odd:
 ADD #1, R6
 CALL #even_tail
 JMP step
step:
 DEC R5
 JNZ top
 JMP finish
far:
 MOV #0x7777, R12
 JMP back
finish:
 JMP far
back:
 MOV R6, &0x0250
done:
 JMP done
)"},
};

// The options of each link; the first is the reference.
const std::vector<std::vector<std::string>> kOptionSets = {
    {"-O0"},
    {"-O1"},
    {"-O2"},
    {"-O3"},
    {"-O4"},
    {"-O5"},
    {"-O6"},
    {"-O7"},
    {"-O8"},
    {"-O9"},
    {"-O"},
    {"-Oxc"},
    {"-Oxc=4"},
    {"-Oxcx"},
    {"-Oxcx=8"},
    {"-Oxcp=1", "-Oxc"},
    {"-Oxj"},
    {"-Otm"},
    {"-Ojt"},
    {"-Ojc"},
    {"-Oph"},
    {"-Ocm"},
    {"-Ocp"},
    {"-Obl"},
    {"-Odc"},
    {"-Ofl"},
    {"-Ox"},
    {"-Oxx"},
    {"-O9", "-Oxx", "-Oxc=4"},
    {"-fcpu6"},
    {"-O9", "-Oxx", "-fcpu6"},
};

// RAM below the stack: the stack holds return addresses, which move with the code.
constexpr uint32_t kRamStart = 0x0200;
constexpr size_t kRamCompared = 0x180;
constexpr uint32_t kCodeStart = 0x4000, kCodeEnd = 0x5000;

struct Outcome {
    std::map<std::string, uint32_t> registers;
    std::vector<uint8_t> ram;
    uint32_t codeSize = 0;
};

// Bytes of data records of an Intel hex file within the code range.
uint32_t codeBytes(const std::string& hex)
{
    uint32_t n = 0;
    std::istringstream in(hex);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 11 || line[0] != ':' || line.substr(7, 2) != "00")
            continue;
        const uint32_t count = std::stoul(line.substr(1, 2), nullptr, 16);
        const uint32_t address = std::stoul(line.substr(3, 4), nullptr, 16);
        if (address >= kCodeStart && address < kCodeEnd)
            n += count;
    }
    return n;
}

// How the objects are assembled and linked: with -g every line has a position marker.
struct DebugInfo {
    const char* name;
    bool assembler, linker;
};

void PrintTo(const DebugInfo& d, std::ostream* os) { *os << d.name; }

const DebugInfo kPlain = {"plain", false, false};
const DebugInfo kDebugInfo[] = {kPlain, {"azmo_g", true, false}, {"azmo_g_lenko_g", true, true}};

class LenkoOptimizerDifferential : public LinkTest {
protected:
    // Assembles the sources (and library) into objects; returns the link's inputs and options.
    std::vector<std::string> assemble(const std::vector<std::pair<std::string, std::string>>& sources,
                                      const std::vector<std::pair<std::string, std::string>>& library,
                                      const DebugInfo& debug = kPlain)
    {
        auto assembled = [&](const std::string& file, const std::string& object) {
            std::vector<std::string> args = {file, "-o", object};
            if (debug.assembler)
                args.insert(args.begin(), "-g");
            return azmo(args);
        };
        std::vector<std::string> inputs;
        bool first = true;
        for (const auto& [file, text] : sources) {
            writeText(file, std::string(" .OPT\n") + text + (first ? kVector : ""));
            first = false;
            const std::string object = file.substr(0, file.find('.')) + ".kvo";
            RunResult r = assembled(file, object);
            EXPECT_EQ(r.status, 0) << file << ": " << r.err;
            inputs.push_back(object);
        }
        if (!library.empty()) {
            std::vector<std::pair<std::string, std::string>> members;
            for (const auto& [file, text] : library) {
                writeText(file, std::string(" .OPT\n") + text);
                const std::string object = file.substr(0, file.find('.')) + ".kvo";
                EXPECT_EQ(assembled(file, object).status, 0) << file;
                members.emplace_back(object, path(object));
            }
            writeLibrary(path("libm.kva"), members);
        }
        return inputs;
    }

    bool linkAndRun(const std::vector<std::string>& inputs, const std::vector<std::string>& extra,
                    const std::vector<std::string>& options, Outcome& out)
    {
        std::vector<std::string> args = {
            "-TCODE=4000-4FFF", "-TCONST=E000-EFFF", "-TINTVEC=FFE0", "-Mp.map", "-Fhex", "-o", "p.hex"};
        args.insert(args.end(), extra.begin(), extra.end());
        if (std::none_of(extra.begin(), extra.end(), [](const std::string& o) { return o.rfind("-TIDATA0", 0) == 0; }))
            args.push_back("-TIDATA0,UDATA0=0200");
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), inputs.begin(), inputs.end());
        RunResult r = lenko(args);
        if (r.status != 0) {
            ADD_FAILURE() << joined(args) << "\n" << r.err;
            return false;
        }
        const std::string map = slurpFile(path("p.map"));
        std::smatch m;
        if (!std::regex_search(map, m, std::regex(R"(\n\s*([0-9a-f]+) CODE\s+done\s)"))) {
            ADD_FAILURE() << "no done in the map\n" << map;
            return false;
        }
        char md[64];
        std::snprintf(md, sizeof md, "md 0x%x %zu", kRamStart, kRamCompared);
        // A program the optimiser broke may never reach done: the simulator is stopped after a while.
        r = runProgram(
            dir, "timeout",
            {"20", "mspdebug", "-n", "-q", "sim", "prog p.hex", "setbreak 0x" + m[1].str(), "run", "regs", md});
        if (r.status != 0) {
            ADD_FAILURE() << joined(options) << ": the simulator ended with " << r.status << "\n" << r.out << r.err;
            return false;
        }
        out.registers = parseRegisters(r.out);
        out.registers.erase("PC");
        out.ram = parseMemory(r.out, kRamStart, kRamCompared);
        out.codeSize = codeBytes(slurpFile(path("p.hex")));
        return true;
    }

    void differential(const std::string& name, const std::vector<std::pair<std::string, std::string>>& sources,
                      const std::vector<std::pair<std::string, std::string>>& library,
                      std::vector<std::string> extra, const DebugInfo& debug)
    {
        SCOPED_TRACE(name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        const std::vector<std::string> inputs = assemble(sources, library, debug);
        if (debug.linker)
            extra.push_back("-g");
        Outcome reference;
        ASSERT_TRUE(linkAndRun(inputs, extra, kOptionSets.front(), reference));
        std::string sizes = name + " (" + debug.name + "):";
        for (const auto& options : kOptionSets) {
            Outcome o;
            if (!linkAndRun(inputs, extra, options, o))
                continue;
            sizes += " " + joined(options) + "= " + std::to_string(o.codeSize);
            EXPECT_EQ(o.registers, reference.registers) << joined(options);
            EXPECT_EQ(o.ram, reference.ram) << joined(options);
            const bool cpu6 = std::find(options.begin(), options.end(), "-fcpu6") != options.end();
            if (!cpu6) {
                EXPECT_LE(o.codeSize, reference.codeSize) << joined(options);
            }
        }
        std::cout << sizes << "\n";
    }

    bool toolsPresent()
    {
        return std::filesystem::exists(binDir() + "/azmo") && onPath("mspdebug") && onPath("timeout");
    }
};

// Each program at every switch, assembled and linked with and without debugging information.
class LenkoOptimizerDifferentialRuns : public LenkoOptimizerDifferential,
                                       public ::testing::WithParamInterface<DebugInfo> {};

TEST_P(LenkoOptimizerDifferentialRuns, EndToEndProgramsAtEveryLevel)
{
    if (!toolsPresent())
        GTEST_SKIP() << "azmo, mspdebug or timeout missing";
    for (const Program& p : kPrograms)
        differential(p.name, p.sources, p.library, p.options, GetParam());
}

TEST_P(LenkoOptimizerDifferentialRuns, ProgramsThatGiveEachPassWork)
{
    if (!toolsPresent())
        GTEST_SKIP() << "azmo, mspdebug or timeout missing";
    for (const auto& [name, source] : kPassPrograms)
        differential(name, {{"a.s43", source}}, {}, {}, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Debug, LenkoOptimizerDifferentialRuns, ::testing::ValuesIn(kDebugInfo),
                         [](const ::testing::TestParamInfo<DebugInfo>& info) { return std::string(info.param.name); });

// The passes really work on these programs: together they make the code smaller.
TEST_F(LenkoOptimizerDifferential, EveryPassReportsWork)
{
    if (!toolsPresent())
        GTEST_SKIP() << "azmo, mspdebug or timeout missing";
    std::string report;
    for (const auto& [name, source] : kPassPrograms) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        const std::vector<std::string> inputs = assemble({{"a.s43", source}}, {});
        // The jump chain runs last: alone, it finds the far jump that the other passes take away.
        for (const std::vector<std::string>& set :
             {std::vector<std::string>{"-O9", "-Oxx"}, {"-O9", "-Oxx", "-Oxc=4"}, {"-Ojc"}}) {
            std::vector<std::string> args = {
                "-TCODE=4000-4FFF", "-TCONST=E000-EFFF", "-TINTVEC=FFE0", "-TIDATA0,UDATA0=0200", "-v", "-o", "p.kvx"};
            args.insert(args.end(), set.begin(), set.end());
            args.insert(args.end(), inputs.begin(), inputs.end());
            RunResult r = lenko(args);
            ASSERT_EQ(r.status, 0) << r.err;
            report += r.out;
        }
    }
    for (const char* pass : {"jump straightening", "dead code elimination", "jump threading", "cross jumping #1",
                             "tail merging returns", "code motion", "code factoring", "peepholes", "jump chain"}) {
        const std::regex changed(std::string("Performing ") + pass + " - [1-9][0-9]* changes\n");
        EXPECT_TRUE(std::regex_search(report, changed)) << pass;
    }
}

// The verbose report: no optimiser without an option; with -O0 the fixed steps (the alignment pass
// before and in the main loop); the CPU6 pass only with -fcpu6; subroutine flattening never.
TEST_F(LenkoOptimizerDifferential, VerboseReportOfTheSweeps)
{
    ObjectBuilder b;
    KVAXSection* code = b.section("CODE");
    b.label(code, "start");
    b.insn(code, msp430::ADD | msp430::sourceFields(5, msp430::IndirectMode) | 6);
    b.insn(code, msp430::RET);
    b.write(path("a.kvo"));
    struct Row {
        std::vector<std::string> options;
        std::vector<std::string> present, absent;
    };
    const Row rows[] = {
        {{}, {}, {"Performing", "Run optimizer"}},
        {{"-O0"},
         {"Run optimizer at level 0...\nPerforming relax align constraints - no change\n",
          "Performing relax align constraints - no change\nPerforming relax align constraints - no change\n"},
         {"Avoid CPU6 Bug", "jump threading"}},
        {{"-O", "-fcpu6"},
         {"Run optimizer at level 9...", "Performing Avoid CPU6 Bug - 1 changes\nRun address resolution"},
         {}},
        {{"-Ox", "-Ofl"},
         {"Performing jump threading - no change\n", "Performing common interrupt returning - no change\n"},
         {"subroutine flattening", "block localization", "code factoring"}},
    };
    for (const Row& r : rows) {
        std::vector<std::string> args = {"-TCODE=4000", "-v", "a.kvo", "-o", "a.kvx"};
        args.insert(args.end(), r.options.begin(), r.options.end());
        RunResult res = lenko(args);
        ASSERT_EQ(res.status, 0) << res.err;
        for (const std::string& p : r.present)
            EXPECT_NE(res.out.find(p), std::string::npos) << joined(args) << " lacks " << p << "\n" << res.out;
        for (const std::string& a : r.absent)
            EXPECT_EQ(res.out.find(a), std::string::npos) << joined(args) << " has " << a;
    }
}

// Only the section named exactly CODE is optimised; without -g a label nothing refers to goes, and the
// code behind it with it, while -g keeps every label.
TEST_F(LenkoOptimizerDifferential, OnlyCodeIsOptimisedAndDebugInformationKeepsLabels)
{
    ObjectBuilder b;
    for (const char* name : {"CODE", "code", "CODE1"}) {
        KVAXSection* s = b.section(name, KVAXSectionFlags::Code | KVAXSectionFlags::Keep);
        if (std::string(name) == "CODE")
            b.label(s, "start");
        KVAXMarker* target = new KVAXMarker;
        b.insn(s, msp430::JMP, new KVAXMarkerExpr(target));
        b.label(s, std::string("unused_") + name, false);
        b.insn(s, msp430::MOV | msp430::sourceFields(5, msp430::RegisterMode) | 6);
        b.add(s, target);
        b.insn(s, msp430::RET);
    }
    b.write(path("a.kvo"));
    auto sizes = [&](const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"-TCODE=4000", "-Tcode=5000", "-TCODE1=6000", "-Odc", "a.kvo", "-o", "a.kvx"};
        args.insert(args.end(), extra.begin(), extra.end());
        RunResult r = lenko(args);
        EXPECT_EQ(r.status, 0) << r.err;
        std::map<uint32_t, int> bytes;
        for (const auto& [address, byte] : executableBytes(path("a.kvx")))
            ++bytes[address & 0xF000];
        return std::vector<int>{bytes[0x4000], bytes[0x5000], bytes[0x6000]};
    };
    EXPECT_EQ(sizes({}), (std::vector<int>{2, 6, 6}));
    EXPECT_EQ(sizes({"-g"}), (std::vector<int>{6, 6, 6}));
}

}  // namespace
