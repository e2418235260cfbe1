// The command line: usage, version, option errors and exit statuses.
#include "testsupport/lenko_fixture.h"

using namespace lenkotest;

namespace {

class LenkoOptions : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        // A minimal object: start in CODE.
        ObjectBuilder b;
        KVAXSection* code = b.section("CODE");
        b.label(code, "start");
        b.insn(code, 0x4130);
        b.write(path("a.kvo"));
    }
    std::string prefix() const { return binDir() + "/lenko: "; }
};

TEST_F(LenkoOptions, UsageAndVersion)
{
    RunResult r = lenko({});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("Orvanta for MSP430 Linker    Release 1.4\n"), std::string::npos);
    EXPECT_NE(r.err.find("\nUsage: lenko [-options] <file>\n\n-Aname      define object file attribute 'name'\n"),
              std::string::npos);
    EXPECT_NE(r.err.find("-we         treat warnings as erros\n"), std::string::npos);
    EXPECT_EQ(r.err.find("-fcpu6"), std::string::npos);

    r = lenko({"-V"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err.rfind("Orvanta for MSP430 Linker    Release 1.4\n", 0), 0u);
    EXPECT_NE(r.err.find("\nRelease build on "), std::string::npos);
    EXPECT_EQ(r.err.find("Usage"), std::string::npos);

    // With an object file the banner comes and the link runs.
    r = lenko({"-V", "-TCODE=4000", "a.kvo", "-o", "out.kvx"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Release build on "), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(path("out.kvx")));
}

struct OptionCase {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> messages;  // each must appear, with the program prefix
    const char* absent = nullptr;       // text that must not appear
};

TEST_F(LenkoOptions, MessagesAndStatuses)
{
    const OptionCase cases[] = {
        {{"-ofoo.kvx", "lib.kva"}, 10, {"no input files"}},
        {{"a.kvo"}, 10, {"no output file"}},
        {{"a.kvo", "-o", "x.kvx", "-o", "y.kvx"}, 10, {"multiple output files not allowed"}},
        {{"a.kvo", "-o"}, 10, {"-o requires a file name"}},
        {{"a.kvo", "-o", "-v"}, 10, {"-o requires a file name"}},
        {{"a.kvo", "-ox.kvx", "-wx"}, 10, {"unknown option '-wx'"}},
        {{"a.kvo", "-ox.kvx", "-l"}, 10, {"unknown option '-l'"}},
        {{"a.kvo", "-ox.kvx", "-fcpu6x"}, 10, {"unknown option '-fcpu6x'"}},
        {{"a.kvo", "-ox.kvx", "-TCODE=4000", "-fcpu6", "-we", "-l-foo", "-Ojt", "-O", "-O-1"}, 0, {}, "unknown"},
        {{"a.kvo", "-ox.kvx", "-G"}, 10, {"need section name with -G option"}},
        {{"a.kvo", "-ox.kvx", "-GCODE"}, 10, {"need flags with -G option"}},
        {{"a.kvo", "-ox.kvx", "-GCODE=Rzq"}, 10, {"unsupported section flag zq"}},
        {{"a.kvo", "-ox.kvx", "-e"}, 10, {"need symbol name after -e"}},
        {{"a.kvo", "-ox.kvx", "-F"}, 10, {"need output format after -F"}},
        {{"a.kvo", "-ox.kvx", "-L"}, 10, {"need library directory after -L"}},
        {{"a.kvo", "-ox.kvx", "-K"}, 10, {"need symbol name after -K"}},
        {{"a.kvo", "-ox.kvx", "-Dx"}, 10, {"need value for -D"}},
        {{"a.kvo", "-ox.kvx", "-TCODE"}, 10, {"bad start address specified in CODE"}},
        {{"a.kvo", "-ox.kvx", "-TCODE=zz"}, 10, {"bad start address specified in CODE"}},
        {{"a.kvo", "-ox.kvx", "-TCODE=4000-q"}, 10, {"bad end specified in CODE"}},
        {{"a.kvo", "-ox.kvx", "-TCODE=4000", "-TCODE=8000"}, 10, {"section CODE allocated to more than one group"}},
        {{"a.kvo", "-ox.kvx", "-eNoSuch", "-TCODE=4000"}, 10, {"can't find entry symbol 'NoSuch'"}},
        {{"a.kvo", "-ox.hex", "-Fxyz", "-TCODE=4000"}, 10, {"fatal: format -Fxyz not recognised"}},
        {{"missing.kvo", "-ox.kvx"}, 10, {"fatal: can't open file missing.kvo [missing.kvo]"}},
        {{"a.kvo", "-ono/such/x.kvx", "-TCODE=4000"},
         10,
         {"fatal: can't open no/such/x.kvx for writing: No such file or directory"}},
        {{"a.kvo", "-ono/such/x.hex", "-Fhex", "-TCODE=4000"},
         10,
         {"fatal: can't open no/such/x.hex for writing: No such file or directory"}},
        {{"a.KVA", "-ox.kvx"},
         10,
         {"fatal: can't open file a.KVA [a.KVA]"}},  // capitals: an object file, not a library
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(joined(c.args));
        RunResult r = lenko(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        for (const auto& m : c.messages)
            EXPECT_NE(r.err.find(prefix() + m + "\n"), std::string::npos) << r.err;
        if (c.absent) {
            EXPECT_EQ(r.err.find(c.absent), std::string::npos) << r.err;
        }
    }
    // An unknown format is found only after the whole link ran, before any file is written.
    EXPECT_FALSE(std::filesystem::exists(path("x.hex")));
}

TEST_F(LenkoOptions, CountedErrorStopsAfterMarking)
{
    // The unknown option is reported, the link goes on through reading and marking (so the
    // undefined symbol is reported too), and ends with status 10 before any output.
    ObjectBuilder b;
    KVAXSection* code = b.section("CODE");
    b.label(code, "start");
    b.word(code, b.ref("nowhere"));
    b.write(path("u.kvo"));
    RunResult r = lenko({"-zz", "u.kvo", "-o", "u.kvx"});
    EXPECT_EQ(r.status, 10);
    EXPECT_NE(r.err.find(prefix() + "unknown option '-zz'\n"), std::string::npos);
    EXPECT_NE(r.err.find(prefix() + "undefined symbol 'nowhere'\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path("u.kvx")));
}

}  // namespace
