// The driver from its installation: options sorted into the tools' command lines, file kinds,
// output names, temporary files in a private directory, children started from argument vectors,
// failures and user breaks.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <thread>

#include "tools/driver/driva.h"
#include "tools/driver/tests/driva_fixture.h"

extern char** environ;

namespace {

using namespace drivatest;

// The driver's verbose lines with the private directory and the process id made fixed: TMP/drivaP.
std::string normalised(const std::string& text)
{
    static const std::regex temporary(R"([^ "]*/driva-[A-Za-z0-9]{6}/driva[0-9]+([0-9a-z])\.)");
    return std::regex_replace(text, temporary, "TMP/drivaP$1.");
}

TEST(DrivaKinds, ByExtensionAndByType)
{
    struct {
        const char* name;
        int kind;
    } names[] = {
        {"a.c", kKindC},          {"a.C", kKindC},          {"x.bas", kKindBasic},      {"X.BAS", kKindBasic},
        {"f.fth", kKindForth},    {"j.java", kKindJava},    {"J.CLASS", kKindClass},    {"s.s", kKindAssembly},
        {"s.S", kKindAssembly},   {"s.asm", kKindAssembly}, {"s.s43", kKindAssembly},   {"S.S43", kKindAssembly},
        {"o.kvo", kKindObject},   {"o.KVO", kKindObject},   {"a.Asm", kKindOther},      {"lib.kva", kKindOther},
        {"noext", kKindOther},    {".c", kKindOther},       {"dir.c/file", kKindOther}, {"dir\\x.s43", kKindAssembly},
        {"d.x/.s43", kKindOther}, {"a.b.c", kKindC},        {"trailing.", kKindOther},  {"", kKindOther},
    };
    for (const auto& n : names)
        EXPECT_EQ(drivaKindOfName(n.name), n.kind) << n.name;
    struct {
        const char* type;
        int kind;
    } types[] = {{"C", kKindC},         {"Basic", kKindBasic},   {"Forth", kKindForth},       {"Java", kKindJava},
                 {"Class", kKindClass}, {"Object", kKindObject}, {"Assembly", kKindAssembly}, {"c", kKindOther},
                 {"asm", kKindOther},   {"", kKindOther}};
    for (const auto& t : types)
        EXPECT_EQ(drivaKindOfType(t.type), t.kind) << t.type;
}

TEST_F(DrivaTest, UsageHelpAndVersion)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"-help"}, {"a.c", "-help", "-nonsense"}}) {
        RunResult r = driva(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err.rfind("Orvanta for MSP430 Compiler Driver   Release 1.4\n", 0), 0u) << r.err;
        EXPECT_NE(
            r.err.find("\n\nUsage: driva [option | file]...\n\n-Aname        define object file attribute 'name'\n"),
            std::string::npos);
        EXPECT_NE(r.err.find("\n-x type       subsequent files are considered to be of the type 'type'\n"),
                  std::string::npos);
        EXPECT_EQ(standInRuns().size(), 0u);
    }
    // -V shows the banner and passes itself on; -Ename is no option (-E takes no value).
    RunResult r = driva({"-n", "-v", "-V", "-Ename", "x.s43"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Release build on "), std::string::npos);
    EXPECT_NE(r.err.find(diag() + "unrecognised option -Ename\n"), std::string::npos);
    EXPECT_NE(r.err.find(bin("azmo") + " -V -J"), std::string::npos) << r.err;
}

TEST_F(DrivaTest, CommandLinesOfEachStep)
{
    RunResult r = driva({"-n", "-v", "-Ifoo", "-DX=1", "-Wc,-Q", "-O2", "a.c", "b.s43", "c.kvo", "d.xyz", "c.kvo", "-x",
                         "Basic", "e.txt", "-o", "prog.kvx"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string inc = installation->prefix("include"), libDir = installation->prefix("lib");
    const std::string defines = " -D__ORVANTA_MSP430 -D__ORVANTA -DX=1 ";
    EXPECT_EQ(normalised(r.err),
              bin("cmira") + " -Q -O2 -I. -Ifoo -J" + inc + defines + "a.c -o TMP/drivaP0.kvo\n" + bin("azmo") + " -J" +
                  inc + " -I. -Ifoo" + defines + "b.s43 -o TMP/drivaP1.kvo\n" + bin("tolvo") + " -J" + inc +
                  " -I. -Ifoo" + defines + "e.txt -o TMP/drivaP2.kvo\n" + bin("lenko") + " " + libDir + "/crt0.kvo -L" +
                  libDir +
                  " -O2 -Fkvx TMP/drivaP0.kvo TMP/drivaP1.kvo c.kvo d.xyz TMP/drivaP2.kvo -o prog.kvx\n"
                  "del TMP/drivaP0.kvo\ndel TMP/drivaP1.kvo\ndel TMP/drivaP2.kvo\n");
    EXPECT_EQ(standInRuns().size(), 0u) << "-n runs nothing";
    EXPECT_TRUE(fs::is_empty(work("tmp")));

    // Every option of the table reaches the lists it names, in the order given.
    r = driva({"-n",       "-v",        "-A",      "-Aname=v", "-ansi", "-eentry",   "-Gsec=RX", "-Hsec=crc16",
               "-Kkeep",   "-Llibs",    "-lm",     "-Mmap",    "-M-",   "-mcpu",     "-O",       "-pure",
               "-Rc,TEXT", "-Tsec=100", "-we",     "-w",       "-g",    "-g",        "-Wa,-wa",  "-Wb,-wb",
               "-Wf,-wf",  "-Wj,-wj",   "-Wt,-wt", "-Wl,-wl",  "-Fhex", "-rignored", "a.c",      "b.s43",
               "f.fth",    "g.bas",     "h.class", "i.java"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string err = normalised(r.err);
    const std::string tail = " -I. -J" + inc + " -D__ORVANTA_MSP430 -D__ORVANTA ";
    EXPECT_NE(err.find(bin("cmira") + " -ansi -mcpu -O -Rc,TEXT -we -w -g" + tail + "a.c -o"), std::string::npos)
        << err;
    EXPECT_NE(
        err.find(bin("azmo") + " -mcpu -Rc,TEXT -we -w -wa -J" + inc + " -I. -g -D__ORVANTA_MSP430 -D__ORVANTA b.s43"),
        std::string::npos)
        << err;
    EXPECT_NE(err.find(bin("fexa") + " -O -g -wf -J"), std::string::npos) << err;
    EXPECT_NE(err.find(bin("tolvo") + " -g -wb -J"), std::string::npos) << err;
    EXPECT_NE(err.find(bin("jemra") + " -g -wt -classpath " + libDir + "/libj.jar:. h.class -o TMP/drivaP"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("\njavac -O -g -wj -classpath " + libDir + "/libj.jar:. i.java\n"), std::string::npos) << err;
    EXPECT_NE(err.find(bin("jemra") + " -g -wt -classpath " + libDir + "/libj.jar:. i.class -o"), std::string::npos)
        << err;
    // -r drops the start-up object and its own value; -F names the format and the output's extension.
    EXPECT_NE(err.find(bin("lenko") + " -L" + libDir +
                       " -A -Aname=v -eentry -Gsec=RX -Hsec=crc16 -Kkeep -Llibs -lm -Mmap "
                       "-M- -mcpu -O -pure -Tsec=100 -we -w -g -wl -r -Fhex TMP/drivaP"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(" -o a.hex\n"), std::string::npos) << err;
}

TEST_F(DrivaTest, DefinesIncludesProgramsAndTheJavaCardClassPath)
{
    RunResult r = driva({"-n", "-v", "-D-", "-DONLY", "-UGONE", "-I-", "-Imine", "-Jsys", "-Xa=my-azmo", "-Xt,my-jemra",
                         "-jc", "-s", "mystart", "-sother", "x.s43", "y.class"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string err = normalised(r.err);
    const std::string libDir = installation->prefix("lib");
    EXPECT_NE(err.find("my-azmo -Jsys -Imine -DONLY -UGONE x.s43 -o TMP/drivaP0.kvo\n"), std::string::npos) << err;
    EXPECT_NE(err.find("my-jemra -jc -classpath " + libDir + "/libjavacard.jar:" + libDir +
                       "/libjavacardapplet.jar:" + libDir + "/libj.jar:. y.class -o"),
              std::string::npos)
        << err;
    // "-s mystart" is -s with an empty value and a file; the last -s names the start-up object.
    EXPECT_NE(err.find(bin("lenko") + " " + libDir + "/other.kvo -L"), std::string::npos) << err;
    EXPECT_NE(err.find(" mystart "), std::string::npos) << err;
    EXPECT_NE(err.find(" -o x.kvx\n"), std::string::npos) << err;

    // Options from an indirect file keep their place among the others.
    write("opts", "-Wc,-two \"-Wc,-three 3\"\n# a comment\n-Wc,-four\n");
    r = driva({"-n", "-v", "-c", "-Wc,-one", "@opts", "-Wc,-five", "a.c"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.rfind(bin("cmira") + " -one -two \"-three 3\" -four -five -I.", 0), 0u) << r.err;

    // -s- leaves the start-up object out; only objects of no known kind give a.kvx.
    r = driva({"-n", "-v", "-s-", "one.o", "two"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, bin("lenko") + " -L" + libDir + " -Fkvx one.o two -o a.kvx\n");
}

TEST_F(DrivaTest, CompileOnlyNamesObjectsInTheCurrentDirectory)
{
    write("one.s43", " .text\n NOP\n");
    write("two.c", " .text\n NOP\n NOP\n");
    fs::create_directory(work("sub"));
    RunResult r = driva({"-c", "one.s43", "sub/../two.c", "-o", "ignored.kvo"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, diag() + "warning: -o ignored.kvo ignored: conflicts with -c\n");
    EXPECT_TRUE(fs::exists(work("one.kvo")));
    EXPECT_TRUE(fs::exists(work("two.kvo")));
    EXPECT_FALSE(fs::exists(work("ignored.kvo")));
    EXPECT_TRUE(fs::is_empty(work("tmp")));

    r = driva({"-c", "one.s43", "-o", "named.kvo"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(fs::exists(work("named.kvo")));
}

TEST_F(DrivaTest, ArgumentsReachTheChildWhole)
{
    // Spaces, quotes and dollar signs are the child's business, never a shell's.
    const std::string name = "we'ird $HOME \"name\".c";
    write(name, " .text\n NOP\n");
    fs::create_directory(work("dir with space"));
    RunResult r = driva({"-c", "-v", "-Idir with space", "-DQ=\"$PATH\"", name});
    EXPECT_EQ(r.status, 0) << r.err;
    auto runs = standInRuns();
    ASSERT_EQ(runs.size(), 1u);
    const std::vector<std::string>& words = runs[0];
    EXPECT_EQ(std::count(words.begin(), words.end(), "-Idir with space"), 1) << r.err;
    EXPECT_EQ(std::count(words.begin(), words.end(), "-DQ=\"$PATH\""), 1);
    EXPECT_EQ(std::count(words.begin(), words.end(), name), 1);
    EXPECT_TRUE(fs::exists(work("we'ird $HOME \"name\".kvo")));
    // The verbose line shows such a word in double quotes.
    EXPECT_NE(r.err.find(" \"-Idir with space\" "), std::string::npos) << r.err;
}

TEST_F(DrivaTest, FailuresAndMissingPrograms)
{
    write("good.s43", " .text\n .PUBLIC start\nstart:\n NOP\n");
    write("bad.c", "FAIL\n");
    write("broken.s43", " .text\n NOSUCH R4\n");

    // A file that is not there: the others are still translated and linked.
    RunResult r = driva({"-s-", "-TCODE=4000", "missing.s43", "good.s43", "-o", "out.kvx"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, diag() + "can't find 'missing.s43'\n");
    EXPECT_TRUE(fs::exists(work("out.kvx")));

    // A failing translator: its message comes through, no link, status 1, temporaries gone.
    r = driva({"-s-", "good.s43", "bad.c", "-o", "never.kvx"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("bad.c(1): error: stand-in failure\n"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(work("never.kvx")));
    EXPECT_TRUE(fs::is_empty(work("tmp")));
    r = driva({"-s-", "broken.s43", "-o", "never.kvx"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("broken.s43"), std::string::npos) << r.err;

    // A translator that is not installed is named.
    write("prog.bas", "10 PRINT\n");
    r = driva({"-c", "prog.bas"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, diag() + "can't run " + bin("tolvo") + ": No such file or directory\n");
    r = driva({"-c", "-Xc=no-such-compiler", "x.c"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("can't find 'x.c'"), std::string::npos);
    write("x.c", "NOP\n");
    r = driva({"-c", "-Xc=no-such-compiler", "x.c"});
    EXPECT_EQ(r.err, diag() + "can't run no-such-compiler: No such file or directory\n");

    r = driva({"-ar", "good.s43"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, diag() + "-o option required with -ar\n");
    EXPECT_TRUE(fs::is_empty(work("tmp")));
}

TEST_F(DrivaTest, TemporariesLiveInAPrivateDirectory)
{
    write("a.s43", " .text\n NOP\n");
    write("b.s43", " .text\n NOP\n");
    write("c.s43", " .text\n NOP\n");
    setenv("TMPDIR", (work("tmp") + "///").c_str(), 1);
    RunResult r = driva({"-v", "-r", "a.s43", "b.s43", "c.s43", "-Fkvx", "-o", "abc.kvx"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.err, m, std::regex(R"((\S+/driva-[A-Za-z0-9]{6})/driva([0-9]+)0\.kvo)"))) << r.err;
    const std::string dir = m[1];
    EXPECT_EQ(dir.find("//"), std::string::npos) << dir;
    EXPECT_EQ(fs::path(dir).parent_path(), fs::path(work("tmp")));
    const std::string pid = m[2];
    for (const char* n : {"0", "1", "2"})
        EXPECT_NE(r.err.find("del " + dir + "/driva" + pid + n + ".kvo\n"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(work("tmp")));
    EXPECT_TRUE(fs::exists(work("abc.kvx")));

    // Without TMPDIR, /tmp.
    unsetenv("TMPDIR");
    r = driva({"-n", "-v", "a.s43"});
    EXPECT_NE(r.err.find(" -o /tmp/driva-"), std::string::npos) << r.err;
}

// A driver run that is interrupted while its translator works: the translator gets the signal, the
// objects made so far and the private directory go, "USER BREAK", status 1.
TEST_F(DrivaTest, UserBreakRemovesTheTemporaries)
{
    write("a.s43", " .text\n NOP\n");
    write("b.c", " .text\n NOP\n");
    for (int signal : {SIGTERM, SIGINT}) {
        const std::string ready = work("ready");
        fs::remove(ready);
        setenv("STANDIN_READY", ready.c_str(), 1);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, work("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::string program = installation->driva();
        const std::string cwd = fs::current_path();
        fs::current_path(work.path);
        std::vector<std::string> words{program, "-v", "a.s43", "b.c", "-o", "ab.kvx"};
        std::vector<char*> argv;
        for (auto& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
        fs::current_path(cwd);
        posix_spawn_file_actions_destroy(&actions);
        for (int i = 0; i < 600 && !fs::exists(ready); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(fs::exists(ready));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::string object = slurpFile(ready).substr(0, slurpFile(ready).size() - 1);
        EXPECT_TRUE(fs::exists(object));
        // The temporaries' directory is the driver's alone.
        struct stat private_ {};
        ASSERT_EQ(::stat(fs::path(object).parent_path().c_str(), &private_), 0);
        EXPECT_EQ(private_.st_mode & 07777, 0700u);
        EXPECT_EQ(fs::path(object).parent_path().parent_path(), fs::path(work("tmp")));
        ASSERT_EQ(::kill(pid, signal), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        const std::string err = slurpFile(work("err"));
        EXPECT_NE(err.find("\nUSER BREAK\n"), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(object));
        EXPECT_TRUE(fs::is_empty(work("tmp"))) << err;
        EXPECT_FALSE(fs::exists(work("ab.kvx")));
    }
}

}  // namespace
