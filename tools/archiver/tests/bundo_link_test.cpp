// Libraries made and maintained by bundo that lenko links from: a member replaced by a new version
// is the one linked, a removed member is missing from the link.
#include <gtest/gtest.h>

#include <fstream>

#include "testsupport/childprocess.h"
#include "testsupport/testdir.h"

namespace {

using testsupport::RunResult;

std::string tool(const std::string& name) { return std::string(KV_BINARY_DIR) + "/bin/" + name; }

const char* const kMain = " .text\n .PUBLIC start\nstart:\n CALL #value\n CALL #helper\nstop:\n JMP stop\n";

// A member whose value is the version's number four times over in hex digits: 0x1111, 0x2222.
std::string member(int version)
{
    return " .text\n .PUBLIC value\nvalue:\n MOV #0x" + std::string(4, char('0' + version)) + ", R12\n RET\n";
}

// The bytes of MOV #0xNNNN, R12 in the linked image.
bool linkedVersion(const std::string& image, int version)
{
    const char byte = char(version * 0x11);
    return image.find(std::string("\x3c\x40") + byte + byte) != std::string::npos;
}

TEST(BundoLink, LenkoLinksFromTheLibraryAsMaintained)
{
    testsupport::TestDir dir;
    auto run = [&](const std::string& program, const std::vector<std::string>& args) {
        return testsupport::runProgram(dir.path, tool(program), args);
    };
    auto assemble = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir(name + ".s43")) << text;
        RunResult r = run("azmo", {name + ".s43", "-o", name + ".kvo"});
        ASSERT_EQ(r.status, 0) << r.err;
    };
    auto link = [&] { return run("lenko", {"-TCODE=4000-FFDF", "-Fbin", "main.kvo", "lib.kva", "-o", "p.bin"}); };
    assemble("main", kMain);
    assemble("value", member(1));
    assemble("helper", " .text\n .PUBLIC helper\nhelper:\n RET\n");

    ASSERT_EQ(run("bundo", {"-c", "lib.kva", "value.kvo", "helper.kvo"}).status, 0);
    RunResult r = run("bundo", {"-t", "lib.kva"});
    EXPECT_NE(r.out.find("value.kvo "), std::string::npos);
    EXPECT_NE(r.out.find("helper.kvo "), std::string::npos);
    r = link();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(linkedVersion(testsupport::slurpFile(dir("p.bin")), 1));

    // A new version of the member replaces the old one.
    assemble("value", member(2));
    ASSERT_EQ(run("bundo", {"-r", "lib.kva", "value.kvo"}).status, 0);
    r = link();
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string image = testsupport::slurpFile(dir("p.bin"));
    EXPECT_TRUE(linkedVersion(image, 2));
    EXPECT_FALSE(linkedVersion(image, 1));

    // Without the member the link misses its symbol.
    ASSERT_EQ(run("bundo", {"-d", "lib.kva", "helper.kvo"}).status, 0);
    r = link();
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("helper"), std::string::npos) << r.err;
}

}  // namespace
