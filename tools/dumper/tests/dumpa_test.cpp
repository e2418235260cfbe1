// The dumper on modules built in memory: every part of the dump, which options turn the listing on
// and off, and every failure with its message and status 1.
#include "tools/dumper/dumpa.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/testdir.h"
#include "testsupport/module_builder.h"

namespace {

using kvaxtest::ModuleBuilder;
using kvaxtest::nm;

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome dumpa(const std::vector<std::string>& args)
{
    std::vector<const char*> argv{"dumpa"};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    std::ostringstream out, err;
    const int status = dumpaMain((int)argv.size(), argv.data(), out, err);
    return {status, out.str(), err.str()};
}

// Unnamed markers take their listing numbers from a counter of the process: each run here goes on
// counting.
std::string unnumbered(const std::string& text)
{
    static const std::regex number("@[0-9]+");
    return std::regex_replace(text, number, "@N");
}

class Dumpa : public ::testing::Test {
protected:
    // A module with one of each thing the dump shows, written to sample.kvx.
    std::string writeSample()
    {
        ModuleBuilder b;
        KVAXModule* m = b.module;
        m->setAttribute(nm("dependencies"), nm("main.s43;defs.h"));
        m->setAttribute(nm("empty"), nm(""));
        m->linkOrderPriority = 3;
        using namespace KVAXSectionFlags;
        KVAXSection* code = b.section("CODE", Code | Readable | Executable | Load);
        KVAXSection* one = b.section("ONE", Const | Readable);
        KVAXSection* data = b.section("DATA", Data | Writable);
        KVAXSection* ee = b.section("EE", Eeprom | Load);
        KVAXSymbol* start = b.label(code, "start", 0x4400);
        start->locus = b.declaration("main.s43", 12);
        start->codelet = 3;
        m->codeletSymbols.push_back(start);
        m->addObject(start);
        b.insn(code, 0x4400, 0x4303);
        b.insn(code, 0x4402, 0x4303);
        b.bytes(one, 0x100, 1);
        b.bytes(data, -1, 4);
        b.bytes(ee, 0x1000, 2);

        KVAXSymbol* k = b.absolute("k", 5);
        k->patchable = true;
        m->addObject(k);
        auto* marker = static_cast<KVAXMarkerExpr*>(start->definition);
        b.symbol("neg",
                 KVAXBinaryExpr::create(OP_SUB, new KVAXMarkerExpr(marker->marker), KVAXConstExpr::create(0x4402)));
        KVAXSymbol* lost = b.symbol("lost", new KVAXSymbolExpr(new KVAXSymbol(nm("nowhere"))));
        lost->codelet = 5;
        m->codeletSymbols.push_back(lost);
        b.absolute("p", 0)->patched = true;

        KVAXSymbol* f = b.label(code, "f", 0x4402);
        auto* function =
            new KVAXScope(m, new KVAXMarkerExpr(b.marker(code, 0x4402)), new KVAXMarkerExpr(b.marker(code, 0x4404)));
        function->scopeKind = SCOPE_FUNCTION;
        function->functionSymbol = f;
        auto* charType = new KVAXSimpleType(KVAX_CHAR, 1);
        charType->name_ = nm("char");
        b.symbol("c", KVAXConstExpr::create(7), function)->type = charType;
        auto* block = new KVAXScope;
        block->setScope(function);
        b.symbol("blk", KVAXConstExpr::create(1), block);
        KVAXSection* zero = b.section("ZERO", Const | Load);
        b.label(zero, "z", 0);
        b.bytes(zero, 0, 1);

        const std::string path = dir("sample.kvx");
        b.write(path);
        return path;
    }

    testsupport::TestDir dir;
};

TEST_F(Dumpa, EveryPartOfTheDump)
{
    const std::string file = writeSample();
    Outcome r = dumpa({"-A", "-P", "-s", "-b", "-t", "-e", "-L", file});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string symbols =
        "start = CODE+17408 declared at main.s43:12   (MODULE)\n"
        "k = 5 (patchable)   (MODULE)\n"
        "neg = CODE-2   (MODULE)\n"
        "lost = nowhere   (MODULE)\n"
        "nowhere\n"  // written with the symbol that refers to it
        "p = 0 (patched)   (MODULE)\n"
        "f = CODE+17410   (MODULE)\n"
        "z = ZERO+0   (MODULE)\n"
        "c :: char = 7   (FUNCTION CODE+17410 to CODE+17412; function symbol=f)\n"
        "blk = 1   (BLOCK)\n";
    EXPECT_EQ(r.out,
              "dependencies = main.s43;defs.h\n"
              "empty = \n"
              // publics
              "start = CODE+17408 declared at main.s43:12   (MODULE)\n"
              "k = 5 (patchable)   (MODULE)\n" +
                  symbols +
                  // scopes
                  "MODULE\n"
                  "  start = CODE+17408 declared at main.s43:12   (MODULE)\n"
                  "  k = 5 (patchable)   (MODULE)\n"
                  "  neg = CODE-2   (MODULE)\n"
                  "  lost = nowhere   (MODULE)\n"
                  "  p = 0 (patched)   (MODULE)\n"
                  "  f = CODE+17410   (MODULE)\n"
                  "  z = ZERO+0   (MODULE)\n"
                  "  FUNCTION CODE+17410 to CODE+17412; function symbol=f\n"
                  "    c :: char = 7   (FUNCTION CODE+17410 to CODE+17412; function symbol=f)\n"
                  "    BLOCK\n"
                  "      blk = 1   (BLOCK)\n"
                  // sections
                  "   start     stop    size  decimal  type         name\n"
                  "00004400 00004403       4        4  CODE  [RXL]  CODE\n"
                  "00000100 00000100       1        1  CONST [R]    ONE\n"
                  "00001000 00001001       2        2  (unk)  [L]    EE\n"
                  "00000000 00000000       1        1  CONST [L]    ZERO\n"
                  // entry points
                  "\n\nENTRY POINTS\n"
                  "  004400  start  ID=3\n"
                  "  000005  k  ID=-1\n"  // a patchable symbol is one too
                  "          lost  ID=5\n"
                  "Link order priority: 3\n");
}

TEST_F(Dumpa, WhichOptionsListTheSections)
{
    const std::string file = writeSample();
    const std::string listing = unnumbered(dumpa({"-d", file}).out);
    EXPECT_NE(listing.find("CODE SECTION CODE [LOAD=YES]\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("\n004400  0343"), std::string::npos) << listing;
    EXPECT_EQ(unnumbered(dumpa({file}).out), listing);
    EXPECT_EQ(dumpa({"-g", "-v", file}).out.rfind(listing.substr(0, 40), 0), 0u);
    // -e is not one of the options that turn the default listing off; -x is, and shows nothing.
    EXPECT_EQ(unnumbered(dumpa({"-e", file}).out),
              listing + "\n\nENTRY POINTS\n  004400  start  ID=3\n  000005  k  ID=-1\n          lost  ID=5\n");
    Outcome x = dumpa({"-x", file});
    EXPECT_EQ(x.status, 0);
    EXPECT_EQ(x.out, "");
    EXPECT_EQ(dumpa({"-t", file}).out.find("SECTION"), std::string::npos);
    // -p lists with the profiling column, also with an option that turns the listing off.
    const std::string profiled = dumpa({"-p", "-L", file}).out;
    EXPECT_NE(profiled.find("\n          004400  0343"), std::string::npos) << profiled;
    EXPECT_NE(profiled.find("Link order priority: 3\n"), std::string::npos);
    // The reader's trace comes first.
    const std::string trace = dumpa({"-z", "-L", file}).out;
    EXPECT_GT(trace.size(), std::string("Link order priority: 3\n").size());
    EXPECT_EQ(trace.substr(trace.size() - 23), "Link order priority: 3\n");
}

TEST_F(Dumpa, UsageVersionAndFailures)
{
    Outcome r = dumpa({});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err.rfind("Orvanta for MSP430 Object File Decoder   Release 1.4\n", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("\n\nUsage: dumpa [-options] file\n\n-A          show object file attributes\n"),
              std::string::npos);
    EXPECT_NE(r.err.find("\n-V          show version\n"), std::string::npos);

    r = dumpa({"-V"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find(". All rights reserved.\n\nRelease build on "), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");

    const std::string file = writeSample();
    std::ofstream(dir("garbage.kvo"), std::ios::binary) << "\x01\x02 this is no object file";
    std::ofstream(dir("empty.kvo"), std::ios::binary);
    struct {
        std::vector<std::string> args;
        std::string err;  // the start of what goes to standard error
    } failures[] = {
        {{file, file}, "dumpa: more than one input file supplied\n"},
        {{"-o", "a", "-o", "b", file}, "dumpa: more than one output file supplied\n"},
        {{"-t"}, "dumpa: no input file\n"},
        {{"-q", file}, "dumpa: unrecognised option -q\n"},
        {{"-S"}, "dumpa: no input file\n"},
        {{"-o"}, "dumpa: expected argument for option -o\n"},
        {{dir("missing.kvo")},
         "dumpa: fatal: can't open file " + dir("missing.kvo") + " [" + dir("missing.kvo") + "]\n"},
        {{dir.path}, "dumpa: fatal: can't read file " + dir.path},
        {{dir("garbage.kvo")}, "dumpa: fatal: bad object file: "},
        {{dir("empty.kvo")}, "dumpa: fatal: bad object file: no module [" + dir("empty.kvo") + "]\n"},
    };
    for (const auto& f : failures) {
        r = dumpa(f.args);
        EXPECT_EQ(r.status, 1) << f.err;
        EXPECT_EQ(r.err.substr(0, f.err.size()), f.err);
        EXPECT_EQ(r.err.empty() ? ' ' : r.err.back(), '\n');
    }
    // Standard output that cannot be written is a failure too.
    {
        std::ostringstream err;
        std::ostream broken(nullptr);
        const char* argv[] = {"dumpa", "-t", file.c_str()};
        EXPECT_EQ(dumpaMain(3, argv, broken, err), 1);
        EXPECT_EQ(err.str(), "dumpa: fatal: error writing standard output [" + file + "]\n");
    }
    // A malformed file is named after its message.
    r = dumpa({dir("garbage.kvo")});
    EXPECT_NE(r.err.find(" [" + dir("garbage.kvo") + "]\n"), std::string::npos) << r.err;
    // -V with a file shows the banner and goes on.
    r = dumpa({"-V", "-L", file});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Link order priority: 3\n");
    EXPECT_EQ(r.err.find("Release build"), std::string::npos);
}

}  // namespace
