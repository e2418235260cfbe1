#include "core/base/installation.h"

#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(Installation, ThePrefixIsTheParentOfTheProgramsDirectory)
{
    struct {
        const char* program;
        const char* prefix;
    } cases[] = {
        {"/opt/kelvane/bin/driva", "/opt/kelvane"},
        {"/home/a b/out/test/bin/driva", "/home/a b/out/test"},
        {"/bin/driva", "/"},
        {"/driva", "/"},
        {"out/release/bin/hex", "out/release"},
        {"driva", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(installationPrefixOf(c.program), c.prefix) << c.program;
}

TEST(Installation, TheProgramsOwnFile)
{
    const std::string self = ownProgramPath();
    ASSERT_FALSE(self.empty());
    EXPECT_EQ(self.front(), '/');
    EXPECT_EQ(::access(self.c_str(), X_OK), 0);
    EXPECT_EQ(self.substr(self.rfind('/') + 1), "core_base_tests");
}

}  // namespace
