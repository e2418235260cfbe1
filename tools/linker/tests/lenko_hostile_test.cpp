// Hostile inputs and outputs of the linker: each gives its message and status, and no output is
// written or damaged; a link that fails late writes neither its output nor its map.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <sstream>

#include "testsupport/lenko_fixture.h"

using namespace lenkotest;

namespace {

const std::vector<std::string> kPlace = {"-TCODE,CONST=4000-FFDF", "-TIDATA0,UDATA0=0200", "-TINTVEC=FFE0"};

class LenkoHostile : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        for (const char* name : {"counter", "triple"}) {
            const std::string source = std::string(KV_SOURCE_DIR) + "/examples/lenko/" + name + ".s43";
            RunResult r = azmo({source, "-o", std::string(name) + ".kvo"});
            ASSERT_EQ(r.status, 0) << r.err;
        }
    }
    RunResult link(std::vector<std::string> args)
    {
        args.insert(args.begin(), kPlace.begin(), kPlace.end());
        return lenko(args);
    }
    bool exists(const std::string& name) const { return ::access(path(name).c_str(), F_OK) == 0; }
};

TEST_F(LenkoHostile, EachGivesItsMessageAndStatusAndWritesNothingItShouldNot)
{
    struct Case {
        const char* what;
        std::function<void()> setUp;
        std::vector<std::string> args;
        int status;
        std::string message;                                         // a line the run must say
        std::vector<std::pair<std::string, std::string>> unchanged;  // files and what they still hold
        std::vector<std::string> absent;
    };
    const std::string triple = slurpFile(path("triple.kvo"));
    const std::vector<Case> cases = {
        {"an input as the output",
         [] {},
         {"counter.kvo", "triple.kvo", "-o", "triple.kvo", "-Mmap"},
         10,
         "fatal: output triple.kvo is the same file as the input triple.kvo\n",
         {{"triple.kvo", triple}},
         {"map"}},
        {"an unknown format after the whole link",
         [&] { writeText("old.map", "old map"); },
         {"counter.kvo", "triple.kvo", "-Fxyz", "-o", "out", "-Mold.map"},
         10,
         "fatal: format -Fxyz not recognised\n",
         {{"old.map", "old map"}},
         {"out"}},
        {"an overlap made an error by -we",
         [&] {
             writeText("old.map", "old map");
             writeText("old.kvx", "old executable");
         },
         {"-TCHECKSUM=4000", "-HCODE", "-we", "counter.kvo", "triple.kvo", "-o", "old.kvx", "-Mold.map"},
         10,
         " overlap\n",
         {{"old.map", "old map"}, {"old.kvx", "old executable"}},
         {}},
        {"a directory as the output",
         [&] { ::mkdir(path("empty").c_str(), 0755); },
         {"counter.kvo", "triple.kvo", "-o", "empty/", "-Mmap"},
         10,
         "fatal: can't open empty/ for writing: Is a directory\n",
         {},
         {"map"}},
        {"the zero device as an object",
         [] {},
         {"/dev/zero", "-o", "out"},
         10,
         "fatal: can't read file /dev/zero [/dev/zero]\n",
         {},
         {"out"}},
        {"a FIFO as an object",
         [&] { ::mkfifo(path("pipe.kvo").c_str(), 0666); },
         {"pipe.kvo", "-o", "out"},
         10,
         "fatal: can't read file pipe.kvo [pipe.kvo]\n",
         {},
         {"out"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        RunResult r = link(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        for (const auto& [file, text] : c.unchanged)
            EXPECT_EQ(slurpFile(path(file)), text) << file;
        for (const std::string& file : c.absent)
            EXPECT_FALSE(exists(file)) << file;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name[0] != '.' || name == ".stdout" || name == ".stderr") << "left behind: " << name;
        }
    }
}

// Outputs that a failing map must not cost, and outputs written in place.
TEST_F(LenkoHostile, TheMapNeverCostsTheOutputAndDevicesAreWrittenInPlace)
{
    RunResult r = link({"counter.kvo", "triple.kvo", "-Mx.kvx", "-o", "x.kvx"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Can't open x.kvx for writing: it is the same file as the output x.kvx\n"), std::string::npos)
        << r.err;
    EXPECT_FALSE(executableBytes(path("x.kvx")).empty());

    ::mkdir(path("dir").c_str(), 0755);
    r = link({"counter.kvo", "triple.kvo", "-Mdir", "-o", "y.kvx"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Can't open dir for writing: Is a directory\n"), std::string::npos) << r.err;
    EXPECT_TRUE(exists("y.kvx"));

    r = link({"counter.kvo", "triple.kvo", "-M/dev/null", "-Fhex", "-o", "/dev/null"});
    EXPECT_EQ(r.status, 0) << r.err;
    struct stat st;
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// Sizes and values that would make broken images: refused before anything is written.
TEST_F(LenkoHostile, SizesBeyondTheAddressSpaceAndFailedOperationsAreErrors)
{
    struct Case {
        const char* what;
        std::function<void(ObjectBuilder&, KVAXSection*)> build;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a negative fill", [](ObjectBuilder& b, KVAXSection* code) { b.add(code, new KVAXFillInsn(0xAB, -1)); },
         "lenko: negative size -1 in section CODE at 0x4000\n"},
        {"a fill beyond the address space",
         [](ObjectBuilder& b, KVAXSection* code) { b.add(code, new KVAXFillInsn(0xAB, 0x7FFFFFFF)); },
         "lenko: section CODE ends at 0x80003fff, beyond the address space of 1048576 bytes\n"},
        {"a space the link makes negative",
         [](ObjectBuilder& b, KVAXSection* code) {
             b.add(code, new KVAXSpaceInsn(KVAXBinaryExpr::create(OP_SUB, b.num(0), b.ref("start"))));
         },
         "lenko: negative size -16384 in section CODE at 0x4000\n"},
        {"an origin beyond the address space",
         [](ObjectBuilder& b, KVAXSection* code) {
             b.add(code, new KVAXOriginInsn(0x200000));
             b.bytes(code, {1});
         },
         "lenko: section CODE ends at 0x204001, beyond the address space of 1048576 bytes\n"},
        {"a division by zero the link finds",
         [](ObjectBuilder& b, KVAXSection* code) {
             b.word(code, KVAXBinaryExpr::create(OP_DIV, b.num(100),
                                                 KVAXBinaryExpr::create(OP_SUB, b.ref("start"), b.ref("start"))));
         },
         "lenko: division by zero in section CODE at 0x4000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectBuilder b;
        KVAXSection* code = b.section("CODE");
        b.label(code, "start");
        c.build(b, code);
        b.write(path("h.kvo"));
        writeText("old.hex", "old image");
        RunResult r = lenko({"-TCODE=4000", "h.kvo", "-Fhex", "-o", "old.hex", "-Mh.map"});
        EXPECT_EQ(r.status, 10);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(slurpFile(path("old.hex")), "old image");
        EXPECT_FALSE(exists("h.map"));
    }
}

// A division by zero in a source the assembler cannot evaluate (labels) is the linker's error, at
// the line that holds it.
TEST_F(LenkoHostile, AFailedOperationNamesItsLine)
{
    writeText("d.s43", " .text\n .PUBLIC start\nstart:\nhere:\n .DW 2\n .DW 100 / (here - start)\n");
    RunResult r = azmo({"-g", "d.s43", "-o", "d.kvo"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = lenko({"-TCODE=4000", "d.kvo", "-o", "d.kvx"});
    EXPECT_EQ(r.status, 10);
    EXPECT_NE(r.err.find("d.s43(6): error: division by zero in section CODE at 0x4002\n"), std::string::npos) << r.err;
    EXPECT_FALSE(exists("d.kvx"));
}

// Shifts whose counts only the link knows give what the assembler gives for known counts: the
// count is the low byte, and 64 to 255 shifts every bit out.
TEST_F(LenkoHostile, ShiftsTheLinkComputesTakeTheLowByteOfTheCount)
{
    writeText("s.s43", " .text\n .PUBLIC start\nstart:\nhere:\n"
                       " .DW 1 << (here - start + 64)\n"
                       " .DW 1 << (here - start + 258)\n"
                       " .DW -8 ASHR (here - start + 100)\n"
                       " .DW 8 ASHR (here - start + 100)\n"
                       " .DW -8 >> (here - start + 64)\n"
                       " .DW (1 << 63) ASHR (here - start + 62)\n");
    RunResult r = azmo({"s.s43", "-o", "s.kvo"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = lenko({"-TCODE=4000", "s.kvo", "-o", "s.kvx"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<uint32_t, uint8_t> image = executableBytes(path("s.kvx"));
    const uint8_t expected[] = {0, 0, 4, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0xFE, 0xFF};
    for (uint32_t i = 0; i < sizeof expected; ++i)
        EXPECT_EQ(image[0x4000 + i], expected[i]) << "byte " << i;
}

// A jump to an odd address would be encoded truncated (the processor keeps PC even): the linker
// finds the targets the assembler could not know, short, relaxed and relaxed into a branch alike.
TEST_F(LenkoHostile, AnOddJumpTargetIsAnErrorAtItsLine)
{
    writeText("j.s43",
              " .text\n .PUBLIC start\nstart:\n JMP start+1\n JNZ far+1\n JMP far+1\n JMP start\n"
              " .DS 2000\nfar: RET\n");
    RunResult r = azmo({"-g", "j.s43", "-o", "j.kvo"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = lenko({"-TCODE=4000", "j.kvo", "-o", "j.kvx"});
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.err,
              "j.s43(4): error: jump to odd address 0x4001 in section CODE at 0x4000\n"
              "j.s43(5): error: jump to odd address 0x47df in section CODE at 0x4002\n"
              "j.s43(6): error: jump to odd address 0x47df in section CODE at 0x4008\n");
    EXPECT_FALSE(exists("j.kvx"));
}

// An object cut at a record boundary, up to its last string, is the reader's error: it never links
// into an image with less in it.
TEST_F(LenkoHostile, AnObjectCutAtARecordBoundaryIsRefused)
{
    const std::string whole = slurpFile(path("counter.kvo"));
    // The record boundaries, from the reader's trace.
    std::ostringstream trace;
    {
        ObjectPool pool;
        ObjectPool* saved = setCurrentPool(&pool);
        HFileInputByteStream stream(path("counter.kvo"));
        KVAXMSP430Reader reader(stream, true);
        reader.setTraceStream(&trace);
        reader.read(true);
        setCurrentPool(saved);
    }
    std::vector<std::size_t> boundaries;
    std::size_t lastString = 0;
    std::istringstream lines(trace.str());
    std::string line, previous;
    while (std::getline(lines, line)) {
        const std::size_t at = std::stoul(line);
        if (!previous.empty() && previous.back() == '\t')
            boundaries.push_back(at - 1);
        if (line.find("\tMKSTRING\t") != std::string::npos && line.find("str: ") == std::string::npos)
            lastString = at;
        previous = line;
    }
    int cuts = 0;
    for (std::size_t b : boundaries) {
        if (b >= lastString)
            break;
        std::ofstream(path("cut.kvo"), std::ios::binary) << whole.substr(0, b);
        RunResult r = link({"cut.kvo", "triple.kvo", "-Fhex", "-o", "cut.hex"});
        EXPECT_EQ(r.status, 10) << "cut at " << b;
        EXPECT_NE(r.err.find("fatal: bad object file: "), std::string::npos) << "cut at " << b << ": " << r.err;
        EXPECT_FALSE(exists("cut.hex")) << "cut at " << b;
        ++cuts;
    }
    EXPECT_GT(cuts, 40);
}

}  // namespace
