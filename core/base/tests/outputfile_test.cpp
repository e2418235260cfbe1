#include "core/base/outputfile.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "core/base/inputfile.h"
#include "testsupport/testdir.h"
#include "testsupport/unprivileged.h"

namespace {

using Dir = testsupport::TestDir;

void put(const std::string& path, const std::string& text, mode_t mode = 0644)
{
    std::ofstream(path, std::ios::binary) << text;
    ::chmod(path.c_str(), mode);
}

std::string get(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

mode_t modeOf(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

void writeWhole(const std::string& path, const std::string& text)
{
    OutputFile out(path);
    out.write(text.data(), text.size());
    out.commit();
}

// The kind and reason of the failure writing `text` to `path`, or "ok".
std::string attempt(const std::string& path, const std::string& text = "new")
{
    try {
        writeWhole(path, text);
        return "ok";
    } catch (const OutputFileError& e) {
        static const char* const kinds[] = {"can't open", "refused", "write failed"};
        return std::string(kinds[e.kind]) + ": " + e.reason;
    }
}

TEST(OutputFile, TargetsAndWhatBecomesOfThem)
{
    ::umask(022);
    struct Case {
        const char* what;
        std::function<void(const Dir&)> setUp;
        std::string output;  // relative to the directory
        std::string result;  // of attempt()
        std::function<void(const Dir&)> check;
    };
    const std::string name255(255, 'n');
    const std::vector<Case> cases = {
        {"a new file gets 0666 under the umask", [](const Dir&) {}, "new.o", "ok",
         [](const Dir& d) {
             EXPECT_EQ(get(d("new.o")), "new");
             EXPECT_EQ(modeOf(d("new.o")) & 07777, 0644u);
         }},
        {"a replaced file keeps its mode", [](const Dir& d) { put(d("old.o"), "old", 0600); }, "old.o", "ok",
         [](const Dir& d) {
             EXPECT_EQ(get(d("old.o")), "new");
             EXPECT_EQ(modeOf(d("old.o")) & 07777, 0600u);
         }},
        {"a link is written through",
         [](const Dir& d) {
             put(d("real.o"), "old", 0640);
             ASSERT_EQ(::symlink("real.o", d("link.o").c_str()), 0);
         },
         "link.o", "ok",
         [](const Dir& d) {
             struct stat st;
             ASSERT_EQ(::lstat(d("link.o").c_str(), &st), 0);
             EXPECT_TRUE(S_ISLNK(st.st_mode));
             EXPECT_EQ(get(d("real.o")), "new");
             EXPECT_EQ(modeOf(d("real.o")) & 07777, 0640u);
         }},
        {"a dangling link makes the file it names",
         [](const Dir& d) {
             ::mkdir(d("sub").c_str(), 0755);
             ASSERT_EQ(::symlink("sub/made.o", d("dangling").c_str()), 0);
         },
         "dangling", "ok", [](const Dir& d) { EXPECT_EQ(get(d("sub/made.o")), "new"); }},
        {"a link to a directory is refused",
         [](const Dir& d) {
             ::mkdir(d("dir").c_str(), 0755);
             ASSERT_EQ(::symlink("dir", d("dirlink").c_str()), 0);
         },
         "dirlink", "can't open: Is a directory", [](const Dir& d) { EXPECT_TRUE(S_ISDIR(modeOf(d("dirlink")))); }},
        {"a directory named with a slash", [](const Dir& d) { ::mkdir(d("empty").c_str(), 0755); }, "empty/",
         "can't open: Is a directory", [](const Dir& d) { EXPECT_TRUE(S_ISDIR(modeOf(d("empty")))); }},
        {"a directory named without one", [](const Dir& d) { ::mkdir(d("empty").c_str(), 0755); }, "empty",
         "can't open: Is a directory", [](const Dir& d) { EXPECT_TRUE(S_ISDIR(modeOf(d("empty")))); }},
        {"a missing directory", [](const Dir&) {}, "no/such/x.o", "can't open: No such file or directory",
         [](const Dir&) {}},
        {"the longest name the file system takes", [](const Dir&) {}, name255, "ok",
         [name255](const Dir& d) { EXPECT_EQ(get(d(name255)), "new"); }},
        {"a longest name replaced", [name255](const Dir& d) { put(d(name255), "old"); }, name255, "ok",
         [name255](const Dir& d) { EXPECT_EQ(get(d(name255)), "new"); }},
        {"one byte longer", [](const Dir&) {}, name255 + "x", "can't open: File name too long", [](const Dir&) {}},
        {"a link loop",
         [](const Dir& d) {
             ASSERT_EQ(::symlink("b", d("a").c_str()), 0);
             ASSERT_EQ(::symlink("a", d("b").c_str()), 0);
         },
         "a", "can't open: Too many levels of symbolic links", [](const Dir&) {}},
    };
    for (const Case& c : cases) {
        Dir d;
        c.setUp(d);
        std::set<std::string> before = d.entries();
        EXPECT_EQ(attempt(d(c.output)), c.result) << c.what;
        c.check(d);
        std::set<std::string> after = d.entries();
        for (const std::string& made : {std::string("new.o"), name255}) {
            before.erase(made);
            after.erase(made);
        }
        EXPECT_EQ(after, before) << c.what << ": nothing else appears";
    }
}

TEST(OutputFile, DevicesAndFifosAreWrittenInPlaceAtCommit)
{
    EXPECT_EQ(attempt("/dev/null"), "ok");
    EXPECT_TRUE(S_ISCHR(modeOf("/dev/null")));
    EXPECT_EQ(attempt("/dev/full"), "write failed: No space left on device");

    Dir d;
    ASSERT_EQ(::mkfifo(d("pipe").c_str(), 0666), 0);
    std::string received;
    std::thread reader([&] { received = get(d("pipe")); });
    {
        OutputFile out(d("pipe"));
        out.write("through", 7);
        out.commit();
    }
    reader.join();
    EXPECT_EQ(received, "through");
    EXPECT_TRUE(S_ISFIFO(modeOf(d("pipe"))));
}

// The program's own file (a session, a record) is replaced as a whole, never written through a link
// or into a FIFO or device in its place: those are refused and left as they are.
TEST(OutputFile, AnOwnFileRefusesLinksAndWhatIsNotARegularFile)
{
    Dir d;
    put(d("victim"), "keep");
    ASSERT_EQ(::symlink("victim", d("link").c_str()), 0);
    ASSERT_EQ(::symlink("gone", d("dangling").c_str()), 0);
    ASSERT_EQ(::mkfifo(d("pipe").c_str(), 0666), 0);  // nobody reads: a write in place would wait for ever
    put(d("plain"), "old");
    const auto own = [](const std::string& path) {
        try {
            OutputFile::Options options;
            options.ownFile = true;
            OutputFile out(path, options);
            out.write("new", 3);
            out.commit();
            return std::string("ok");
        } catch (const OutputFileError& e) {
            return std::string(e.kind == OutputFileError::Refused ? "refused: " : "failed: ") + e.reason;
        }
    };
    const struct {
        std::string path;
        std::string expected;
    } cases[] = {
        {d("link"), "refused: it is a symbolic link"},
        {d("dangling"), "refused: it is a symbolic link"},
        {d("pipe"), "refused: it is not a regular file"},
        {"/dev/null", "refused: it is not a regular file"},
        {d("plain"), "ok"},
        {d("new"), "ok"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(own(c.path), c.expected) << c.path;
    EXPECT_EQ(get(d("victim")), "keep");
    EXPECT_EQ(::access(d("gone").c_str(), F_OK), -1);
    struct stat st;
    ASSERT_EQ(::lstat(d("link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_TRUE(S_ISFIFO(modeOf(d("pipe"))));
    EXPECT_EQ(get(d("plain")), "new");
    EXPECT_EQ(get(d("new")), "new");
    // A file's plain writer still writes through the link, as for the outputs a user names.
    EXPECT_EQ(attempt(d("link"), "through"), "ok");
    EXPECT_EQ(get(d("victim")), "through");
}

TEST(OutputFile, AnOutputThatIsAnInputOrAnotherOutputIsRefused)
{
    Dir d;
    put(d("in.s43"), "source");
    ASSERT_EQ(::link(d("in.s43").c_str(), d("hard.s43").c_str()), 0);
    ASSERT_EQ(::symlink("in.s43", d("soft.s43").c_str()), 0);
    // Without a run nothing is recorded: the Qt side may rewrite what it read.
    {
        InputFile in;
        ASSERT_TRUE(in.open(d("in.s43")));
    }
    {
        RunFiles run;
        std::string text;
        ASSERT_TRUE(readRegularFile(d("in.s43"), text));
        for (const char* name : {"in.s43", "hard.s43", "soft.s43"}) {
            EXPECT_EQ(attempt(d(name)), "refused: it is the same file as the input " + d("in.s43")) << name;
            // The same check for a program that leaves the writing to another.
            try {
                OutputFile::refuseRunInput(d(name));
                ADD_FAILURE() << name << " not refused";
            } catch (const OutputFileError& e) {
                EXPECT_EQ(e.kind, OutputFileError::Refused);
                EXPECT_EQ(e.message, "output " + d(name) + " is the same file as the input " + d("in.s43"));
            }
        }
        EXPECT_EQ(get(d("in.s43")), "source");
        EXPECT_NO_THROW(OutputFile::refuseRunInput(d("new.kvx")));
        EXPECT_NO_THROW(OutputFile::refuseRunInput(d("")));

        EXPECT_EQ(attempt(d("x.kvx")), "ok");
        EXPECT_EQ(attempt(d("x.kvx"), "map"), "refused: it is the same file as the output " + d("x.kvx"));
        EXPECT_EQ(get(d("x.kvx")), "new");

        // An archive rewritten from its own members may replace its input.
        OutputFile::Options rewrite;
        rewrite.mayReplaceInput = true;
        OutputFile out(d("in.s43"), rewrite);
        out.write("archive", 7);
        out.commit();
    }
    EXPECT_EQ(get(d("in.s43")), "archive");
    EXPECT_EQ(attempt(d("in.s43")), "ok");
}

TEST(OutputFile, AnyFailureLeavesTheOldFileWholeAndNothingBehind)
{
    for (bool named : {false, true}) {
        OutputFile::useNamedTemporaries(named);
        Dir d;
        put(d("old.o"), "old contents");
        {
            OutputFile abandoned(d("old.o"));
            abandoned.write("partial", 7);
        }
        EXPECT_EQ(get(d("old.o")), "old contents");
        EXPECT_EQ(d.entries(), std::set<std::string>{"old.o"});

        // A write that the file-size limit stops half way.
        const int status = testsupport::runUnderFileSizeLimit(100, [&] {
            const std::string big(1 << 20, 'x');
            try {
                writeWhole(d("old.o"), big);
            } catch (const OutputFileError& e) {
                return e.kind == OutputFileError::WriteFailed && e.reason == std::strerror(EFBIG);
            }
            return false;
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(get(d("old.o")), "old contents");
        EXPECT_EQ(d.entries(), std::set<std::string>{"old.o"}) << "named " << named;

        OutputFile twice(d("old.o"));
        twice.commit();
        EXPECT_THROW(twice.commit(), OutputFileError);
    }
    OutputFile::useNamedTemporaries(false);
}

TEST(OutputFile, ASignalDuringTheWriteLeavesNothingBehind)
{
    for (bool named : {false, true})
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
            Dir d;
            put(d("old.o"), "old contents");
            std::fflush(nullptr);
            const pid_t pid = ::fork();
            if (pid == 0) {
                OutputFile::useNamedTemporaries(named);
                OutputFile out(d("old.o"));
                const std::string big(1 << 20, 'x');
                out.write(big.data(), big.size());
                ::raise(sig);
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
            EXPECT_EQ(get(d("old.o")), "old contents");
            EXPECT_EQ(d.entries(), std::set<std::string>{"old.o"}) << "signal " << sig << " named " << named;
        }
}

TEST(OutputFile, KeepsTheUmaskAndAskedModesAndTimes)
{
    Dir d;
    ::umask(027);
    writeWhole(d("new.o"), "x");
    EXPECT_EQ(modeOf(d("new.o")) & 07777, 0640u);
    EXPECT_EQ(::umask(022), 027u);

    OutputFile::Options own;
    own.newFileMode = 0600;
    {
        OutputFile out(d("private"), own);
        EXPECT_FALSE(out.existingMode());
        out.commit();
    }
    EXPECT_EQ(modeOf(d("private")) & 07777, 0600u);
    {
        OutputFile out(d("private"));
        ASSERT_TRUE(out.existingMode());
        EXPECT_EQ(*out.existingMode(), 0600u);
        out.setMode(0444);
        out.setTimes({1000, 0}, {2000, 0});
        out.commit();
    }
    struct stat st;
    ASSERT_EQ(::stat(d("private").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(st.st_mtime, 2000);
}

TEST(OutputFile, AFileOrDirectoryWeMayNotWriteIsRefused)
{
    Dir d;
    put(d("locked.o"), "kept", 0444);
    ::mkdir(d("ro").c_str(), 0555);
    const int status = testsupport::runUnprivileged([&] {
        return attempt(d("locked.o")) == "can't open: Permission denied" &&
               attempt(d("ro/x.o")) == "can't open: Permission denied" && get(d("locked.o")) == "kept";
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(d.entries(), (std::set<std::string>{"locked.o", "ro"}));
}

// Pieces below and above the block size reach the file in the order written, whether they pass
// through the buffer or go to the file directly.
TEST(OutputFile, PiecesKeepTheirOrder)
{
    const size_t block = kOutputBlock;
    const std::vector<std::vector<size_t>> cases = {
        {block}, {10, block + 5, 3}, {block - 1, 1, block * 3}, {block * 2, 7}, {5, 6, block, block},
    };
    Dir d;
    for (const auto& sizes : cases) {
        std::string expected;
        {
            OutputFile out(d("out"));
            for (size_t n : sizes) {
                std::string piece(n, char('a' + expected.size() % 26));
                piece[0] = '<';
                piece[n - 1] = '>';
                out.write(piece.data(), piece.size());
                expected += piece;
            }
            out.commit();
        }
        EXPECT_EQ(get(d("out")), expected) << sizes.size() << " pieces, first " << sizes[0];
    }
}

}  // namespace
