#include "core/base/inputfile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "testsupport/testdir.h"
#include "testsupport/unprivileged.h"

namespace {

using Dir = testsupport::TestDir;

// The outcome of reading `path` whole: its bytes, or the status and reason.
std::string outcome(const std::string& path, uint64_t limit = kMaxInputFileBytes)
{
    std::string bytes;
    InputError error;
    if (readRegularFile(path, bytes, &error, limit))
        return "bytes " + bytes;
    static const char* const names[] = {"ok", "can't open", "not regular", "too large", "read failed"};
    return std::string(names[(int)error.status]) + ": " + error.reason();
}

TEST(InputFile, OnlyRegularFilesWithinTheBoundAreRead)
{
    Dir d;
    std::ofstream(d("four")) << "four";
    std::ofstream(d("empty"));
    ::mkdir(d("dir").c_str(), 0755);
    ASSERT_EQ(::mkfifo(d("fifo").c_str(), 0666), 0);  // nobody writes: a read would wait for ever
    ASSERT_EQ(::symlink("four", d("link").c_str()), 0);
    const struct {
        std::string path;
        uint64_t limit;
        std::string expected;
    } cases[] = {
        {d("four"), kMaxInputFileBytes, "bytes four"},
        {d("link"), kMaxInputFileBytes, "bytes four"},
        {d("empty"), kMaxInputFileBytes, "bytes "},
        {d("four"), 4, "bytes four"},
        {d("four"), 3, "too large: larger than 3 bytes"},
        {d("dir"), kMaxInputFileBytes, std::string("not regular: ") + std::strerror(EISDIR)},
        {d("fifo"), kMaxInputFileBytes, "not regular: not a regular file"},
        {"/dev/zero", kMaxInputFileBytes, "not regular: not a regular file"},
        {"/dev/null", kMaxInputFileBytes, "not regular: not a regular file"},
        // The kernel's files look regular (and empty) but are not data to read.
        {"/proc/self/mem", kMaxInputFileBytes, "not regular: not a regular file"},
        {"/proc/self/status", kMaxInputFileBytes, "not regular: not a regular file"},
        {d("missing"), kMaxInputFileBytes, std::string("can't open: ") + std::strerror(ENOENT)},
        {"", kMaxInputFileBytes, std::string("can't open: ") + std::strerror(ENOENT)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(c.path, c.limit), c.expected) << c.path;
}

TEST(InputFile, AFileWeMayNotReadAndOneThatShrinks)
{
    Dir d;
    std::ofstream(d("secret")) << "x";
    ::chmod(d("secret").c_str(), 0);
    EXPECT_EQ(testsupport::runUnprivileged(
                  [&] { return outcome(d("secret")) == std::string("can't open: ") + std::strerror(EACCES); }),
              0);

    std::ofstream(d("shrinks")) << "0123456789";
    InputFile f;
    ASSERT_TRUE(f.open(d("shrinks")));
    EXPECT_EQ(f.size(), 10u);
    ASSERT_EQ(::truncate(d("shrinks").c_str(), 4), 0);
    std::string bytes;
    EXPECT_FALSE(f.readAll(bytes));
    EXPECT_EQ(f.error().status, InputStatus::ReadFailed);
    EXPECT_EQ(f.error().reason(), "file shorter than when it was opened");
    char two[2];
    EXPECT_TRUE(f.readAt(2, two, 2));
    EXPECT_EQ(std::string(two, 2), "23");
}

TEST(InputFile, ARunRecordsWhatItOpenedByDeviceAndInode)
{
    Dir d;
    std::ofstream(d("a")) << "a";
    struct stat st;
    ASSERT_EQ(::stat(d("a").c_str(), &st), 0);
    std::string bytes;
    ASSERT_TRUE(readRegularFile(d("a"), bytes));
    EXPECT_EQ(RunFiles::current(), nullptr);
    {
        RunFiles run;
        EXPECT_EQ(RunFiles::current(), &run);
        EXPECT_EQ(run.findInput(st.st_dev, st.st_ino), nullptr);
        ASSERT_TRUE(readRegularFile(d("a"), bytes));
        ASSERT_NE(run.findInput(st.st_dev, st.st_ino), nullptr);
        EXPECT_EQ(*run.findInput(st.st_dev, st.st_ino), d("a"));
        EXPECT_FALSE(readRegularFile(d("missing"), bytes));
    }
    EXPECT_EQ(RunFiles::current(), nullptr);
}

}  // namespace
