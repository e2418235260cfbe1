// What a debugger takes from a program: source names in one form, public addresses, and the two
// words of the debug I/O channel.
#include <gtest/gtest.h>

#include "objformat/services/debug_program.h"
#include "objformat/services/kvax_module_index.h"
#include "testsupport/services_fixture.h"

using servicestest::ModuleBuilder;

namespace {

TEST(DebugProgram, NormalisedPathsKeepTheirCaseAndTakeBackslashesAsSlashes)
{
    const struct {
        const char* path;
        const char* normalised;
    } rows[] = {{"C:\\Src\\Main.s43", "C:/Src/Main.s43"}, {"a\\b/", "a/b/"}, {"../x\\..\\Y", "../x/../Y"}, {"", ""}};
    for (const auto& r : rows)
        EXPECT_EQ(normalisedPath(QString::fromLatin1(r.path)), QString::fromLatin1(r.normalised)) << r.path;
}

TEST(DebugProgram, TheChannelNeedsBothWordsAndAFailedLookupKeepsItsAddress)
{
    struct Case {
        bool control, comm, present;
        uint32_t controlAddress, commAddress;
    } cases[] = {
        {true, true, true, 0x200, 0x202},
        {true, false, false, 0x200, 0x7777},   // the comm word keeps what it held
        {false, true, false, 0x6666, 0x7777},  // the comm word is not even looked up
        {false, false, false, 0x6666, 0x7777},
    };
    for (const Case& c : cases) {
        ModuleBuilder b;
        KVAXSection* data = b.section("IDATA0", KVAXSectionFlags::Data | KVAXSectionFlags::Load);
        if (c.control)
            b.module->addObject(b.label(data, "_dbgCntrlWord", 0x200));
        if (c.comm)
            b.module->addObject(b.label(data, "__dbgCommWord", 0x202));  // found with one more "_"
        KVAXModuleIndex index("p.kvx", b.shared(), nullptr);
        DebugIOChannel channel{true, 0x6666, 0x7777};
        findDebugIOChannel(&index, channel);
        EXPECT_EQ(channel.present, c.present) << c.control << c.comm;
        EXPECT_EQ(channel.controlWordAddress, c.controlAddress);
        EXPECT_EQ(channel.commWordAddress, c.commAddress);
    }
    DebugIOChannel none{true, 1, 2};
    findDebugIOChannel(nullptr, none);
    EXPECT_FALSE(none.present);
    uint32_t address = 9;
    EXPECT_FALSE(publicAddress(nullptr, QStringLiteral("main"), &address));
    EXPECT_EQ(address, 9u);
}

}  // namespace
