#include "core/base/tempdir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "core/base/hexception.h"
#include "testsupport/childprocess.h"
#include "testsupport/testdir.h"

namespace {

namespace fs = std::filesystem;

// Sets TMPDIR for one test and puts it back.
class TmpdirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* t = std::getenv("TMPDIR"))
            saved = t;
    }
    void TearDown() override
    {
        if (saved)
            setenv("TMPDIR", saved->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    std::optional<std::string> saved;
};

TEST_F(TmpdirTest, TheTemporaryDirectoryIsTmpdirWithoutTrailingSlashes)
{
    const std::pair<const char*, const char*> cases[] = {
        {nullptr, "/tmp"}, {"", "/tmp"}, {"/var/tmp/kv", "/var/tmp/kv"}, {"/var/tmp/kv///", "/var/tmp/kv"},
        {"/", "/"},        {"///", "/"}, {"rel/dir/", "rel/dir"},
    };
    for (const auto& [value, expected] : cases) {
        if (value)
            setenv("TMPDIR", value, 1);
        else
            unsetenv("TMPDIR");
        EXPECT_EQ(temporaryDirectory(), expected) << (value ? value : "(unset)");
    }
}

TEST_F(TmpdirTest, APrivateDirectoryIsOursAloneAndGoesWithWhatItHolds)
{
    testsupport::TestDir base;
    setenv("TMPDIR", (base.path + "//").c_str(), 1);
    std::ofstream(base("outside")) << "kept";
    std::string made;
    {
        PrivateDirectory dir("kv-unit");
        made = dir.path();
        EXPECT_EQ(fs::path(made).parent_path(), fs::path(base.path));
        EXPECT_EQ(fs::path(made).filename().string().rfind("kv-unit-", 0), 0u) << made;
        EXPECT_EQ(fs::path(made).filename().string().size(), 14u) << made;
        struct stat st {};
        ASSERT_EQ(::stat(made.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        fs::create_directories(dir("a/b"));
        std::ofstream(dir("a/b/file")) << "x";
        // A link to a file outside is removed, never followed.
        fs::create_symlink(base("outside"), dir("link"));
        fs::create_directory_symlink(base.path, dir("a/dirlink"));
        EXPECT_EQ(dir("x"), made + "/x");
    }
    EXPECT_FALSE(fs::exists(made));
    EXPECT_EQ(testsupport::slurpFile(base("outside")), "kept");
    EXPECT_EQ(base.entries(), (std::set<std::string>{"outside"}));

    PrivateDirectory later;
    EXPECT_FALSE(later.made());
    ASSERT_TRUE(later.make("kv-unit", base("")));
    EXPECT_EQ(fs::path(later.path()).parent_path(), fs::path(base.path));
    later.remove();
    EXPECT_FALSE(later.made());
    EXPECT_TRUE(base.entries() == std::set<std::string>{"outside"});

    // One that is kept stays with what it holds.
    std::string kept;
    {
        PrivateDirectory dir("kv-unit", base.path);
        std::ofstream(dir("file")) << "x";
        kept = dir.keep();
        EXPECT_FALSE(dir.made());
    }
    EXPECT_EQ(testsupport::slurpFile(kept + "/file"), "x");
}

TEST_F(TmpdirTest, ADirectoryThatCannotBeMadeIsReported)
{
    PrivateDirectory dir;
    EXPECT_FALSE(dir.make("kv-unit", "/nonexistent/dir"));
    EXPECT_EQ(dir.errorText(), "can't make a temporary directory in /nonexistent/dir: No such file or directory");
    setenv("TMPDIR", "/nonexistent/tmp/", 1);
    try {
        PrivateDirectory thrown("kv-unit");
        FAIL() << "made " << thrown.path();
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "can't make a temporary directory in /nonexistent/tmp: No such file or directory");
    }
}

}  // namespace
