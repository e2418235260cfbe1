// The driver from its installation: options sorted into the tools' command lines, file kinds,
// output names, temporary files in a private directory, children started from argument vectors,
// failures and user breaks.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <set>
#include <thread>

#include "core/base/childprocess.h"
#include "objformat/archive/objectarchive.h"
#include "tools/driver/driva.h"
#include "tools/driver/tests/driva_fixture.h"

namespace {

using namespace drivatest;

// The driver's verbose lines with the private directory made fixed: TMP/.
std::string normalised(const std::string& text)
{
    static const std::regex temporary(R"([^ "]*/driva-[A-Za-z0-9]{6}/)");
    return std::regex_replace(text, temporary, "TMP/");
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
    EXPECT_EQ(normalised(r.err), bin("cmira") + " -Q -O2 -I. -Ifoo -J" + inc + defines + "a.c -o TMP/a.kvo\n" +
                                     bin("azmo") + " -J" + inc + " -I. -Ifoo" + defines + "b.s43 -o TMP/b.kvo\n" +
                                     bin("tolvo") + " -J" + inc + " -I. -Ifoo" + defines + "e.txt -o TMP/e.kvo\n" +
                                     bin("lenko") + " " + libDir + "/crt0.kvo -L" + libDir +
                                     " -O2 -Fkvx TMP/a.kvo TMP/b.kvo c.kvo d.xyz TMP/e.kvo -o prog.kvx\n"
                                     "del TMP/a.kvo\ndel TMP/b.kvo\ndel TMP/e.kvo\n");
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
    EXPECT_NE(err.find(bin("jemra") + " -g -wt -classpath " + libDir + "/libj.jar:. h.class -o TMP/h.kvo"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("\njavac -O -g -wj -classpath " + libDir + "/libj.jar:. i.java\n"), std::string::npos) << err;
    EXPECT_NE(err.find(bin("jemra") + " -g -wt -classpath " + libDir + "/libj.jar:. i.class -o"), std::string::npos)
        << err;
    // -r drops the start-up object and its own value; -F names the format and the output's extension.
    EXPECT_NE(err.find(bin("lenko") + " -L" + libDir +
                       " -A -Aname=v -eentry -Gsec=RX -Hsec=crc16 -Kkeep -Llibs -lm -Mmap "
                       "-M- -mcpu -O -pure -Tsec=100 -we -w -g -wl -r -Fhex TMP/a.kvo"),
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
    EXPECT_NE(err.find("my-azmo -Jsys -Imine -DONLY -UGONE x.s43 -o TMP/x.kvo\n"), std::string::npos) << err;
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

TEST_F(DrivaTest, TemporariesLiveInAPrivateDirectoryNamedAfterTheirSources)
{
    fs::create_directory(work("sub"));
    write("a.s43", " .text\n NOP\n");
    write("sub/a.s43", " .text\n NOP\n NOP\n");
    write("a.c", " .text\n NOP\n");
    write("a_2.s43", " .text\n NOP\n");
    setenv("TMPDIR", (work("tmp") + "///").c_str(), 1);
    RunResult r = driva({"-v", "-r", "a.s43", "sub/a.s43", "a.c", "a_2.s43", "-Fkvx", "-o", "abc.kvx"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.err, m, std::regex(R"((\S+/driva-[A-Za-z0-9]{6})/a\.kvo)"))) << r.err;
    const std::string dir = m[1];
    EXPECT_EQ(dir.find("//"), std::string::npos) << dir;
    EXPECT_EQ(fs::path(dir).parent_path(), fs::path(work("tmp")));
    // Two sources of one base name apart, and never a name another source already gave.
    for (const char* n : {"a", "a_2", "a_3", "a_2_2"})
        EXPECT_NE(r.err.find("del " + dir + "/" + n + ".kvo\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("a_2.s43 -o " + dir + "/a_2_2.kvo\n"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(work("tmp")));
    EXPECT_TRUE(fs::exists(work("abc.kvx")));

    // Without TMPDIR, /tmp.
    unsetenv("TMPDIR");
    r = driva({"-n", "-v", "a.s43"});
    EXPECT_NE(r.err.find(" -o /tmp/driva-"), std::string::npos) << r.err;
}

// The members of a library the driver makes carry the names the user gave: a source's object its
// base name, an object its name as typed.
TEST_F(DrivaTest, ArchiveMembersAreNamedAfterWhatTheUserGave)
{
    auto memberNames = [this](const std::string& library) {
        ObjectArchive archive(ArchiveEntry::Tool);
        EXPECT_EQ(archive.open(work(library)), ObjectArchive::Ok);
        std::vector<std::string> names;
        for (const ArchiveMember& m : archive.members())
            names.push_back(m.entry.name);
        return names;
    };
    fs::create_directories(work("sub"));
    fs::create_directories(work("objs"));
    write("toggle.s43", " .text\n .PUBLIC toggle\ntoggle:\n NOP\n");
    write("delay.s43", " .text\n .PUBLIC delay\ndelay:\n NOP\n NOP\n");
    write("sub/toggle.s43", " .text\n .PUBLIC toggle2\ntoggle2:\n NOP\n NOP\n NOP\n");
    write("objs/user.s43", " .text\n .PUBLIC user\nuser:\n RET\n");
    ASSERT_EQ(driva({"-c", "objs/user.s43", "-o", "objs/user.kvo"}).status, 0);
    ASSERT_EQ(driva({"-c", "toggle.s43", "-o", "toggle.kvo"}).status, 0);
    const std::string userObject = slurpFile(work("objs/user.kvo"));

    RunResult r = driva({"-ar", "-o", "libd.kva", "toggle.s43", "delay.s43", "sub/toggle.s43", "objs/user.kvo",
                         "sub/../objs/user.kvo"});
    ASSERT_EQ(r.status, 0) << r.err;
    // A name that climbs with ".." is found by its absolute path.
    const std::vector<std::string> names{"toggle.kvo", "delay.kvo", "toggle_2.kvo", "objs/user.kvo",
                                         work.path + "/sub/../objs/user.kvo"};
    EXPECT_EQ(memberNames("libd.kva"), names);
    r = testsupport::runProgram(work.path, bin("bundo"), {"-d", "libd.kva", "toggle.kvo", "objs/user.kvo"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(memberNames("libd.kva"), (std::vector<std::string>{names[1], names[2], names[4]}));
    // The user's files are as they were, and nothing is left of the private directory.
    EXPECT_EQ(slurpFile(work("objs/user.kvo")), userObject);
    std::set<std::string> objs;
    for (const auto& e : fs::directory_iterator(work("objs")))
        objs.insert(e.path().filename().string());
    EXPECT_EQ(objs, (std::set<std::string>{"user.kvo", "user.s43"}));
    EXPECT_TRUE(fs::is_empty(work("tmp")));

    // An object of the user's that has a source's name keeps it; the source's object goes apart.
    r = driva({"-ar", "-o", "lib2.kva", "./toggle.kvo", "toggle.s43"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(memberNames("lib2.kva"), (std::vector<std::string>{"./toggle.kvo", "toggle_2.kvo"}));
    ObjectArchive archive(ArchiveEntry::Tool);
    ASSERT_EQ(archive.open(work("lib2.kva")), ObjectArchive::Ok);
    EXPECT_EQ(slurpFile(work("lib2.kva")).substr(archive.members()[0].entry.offset, archive.members()[0].entry.size),
              slurpFile(work("toggle.kvo")));
}

// An output that is one of the run's inputs, by name, by a link or by a derived name, is refused
// before anything runs, and the input stays as it was.
TEST_F(DrivaTest, AnOutputThatIsAnInputIsRefusedBeforeAnythingRuns)
{
    const std::string source = " .text\n .PUBLIC main\nmain:\n RET\n";
    write("counter.s43", source);
    write("triple.s43", " .text\n .PUBLIC triple\ntriple:\n RET\n");
    fs::create_symlink("counter.s43", work("link.s43"));
    struct Case {
        std::vector<std::string> args;
        std::string output;
        std::string input = "counter.s43";
    };
    const Case cases[] = {
        {{"counter.s43", "triple.s43", "-o", "counter.s43"}, "counter.s43"},
        {{"-Fhex", "counter.s43", "triple.s43", "-o", "counter.s43"}, "counter.s43"},
        {{"counter.s43", "triple.s43", "-o", "link.s43"}, "link.s43"},
        {{"triple.s43", "link.s43", "-o", "./counter.s43"}, "./counter.s43", "link.s43"},
        {{"-Fs43", "counter.s43"}, "counter.s43"},
        {{"-c", "counter.s43", "-o", "counter.s43"}, "counter.s43"},
        {{"-ar", "-o", "counter.s43", "triple.s43", "counter.s43"}, "counter.s43"},
        // The link map is an output of the run as well, by its own option or passed to the linker.
        {{"counter.s43", "triple.s43", "-o", "prog.kvx", "-Mcounter.s43"}, "counter.s43"},
        {{"-M-", "-Mlink.s43", "counter.s43", "-o", "prog.kvx"}, "link.s43"},
        {{"counter.s43", "-Wl,-Mcounter.s43", "-o", "prog.kvx"}, "counter.s43"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"-v", "-s-"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = driva(args);
        EXPECT_EQ(r.status, 1) << c.output;
        EXPECT_EQ(r.err, diag() + "output " + c.output + " is the same file as the input " + c.input + "\n") << r.err;
        EXPECT_EQ(slurpFile(work("counter.s43")), source);
        EXPECT_TRUE(fs::is_symlink(work("link.s43")));
        EXPECT_FALSE(fs::exists(work("prog.kvx")));
        EXPECT_TRUE(fs::is_empty(work("tmp")));
    }
    // A map that goes to standard output, or that a later option sends there, names no file.
    write("prog.s43", " .text\n .PUBLIC start\nstart:\n RET\n");
    for (const char* map : {"-M", "-M-", "-Wl,-M-"}) {
        RunResult r = driva({"-s-", "-TCODE=4000", "-Mcounter.s43", map, "prog.s43", "-o", "prog.kvx"});
        EXPECT_EQ(r.status, 0) << map << r.err;
        EXPECT_EQ(slurpFile(work("counter.s43")), source);
    }
    // The start-up object is an input of the link too.
    RunResult r = driva({"counter.s43", "-o", lib("crt0.kvo")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, diag() + "output " + lib("crt0.kvo") + " is the same file as the input " + lib("crt0.kvo") + "\n");
}

// A driver run that is interrupted while its translator works: the translator gets the signal, the
// objects made so far and the private directory go, "USER BREAK", and the driver ends by the signal.
TEST_F(DrivaTest, UserBreakRemovesTheTemporaries)
{
    write("a.s43", " .text\n NOP\n");
    write("b.c", " .text\n NOP\n");
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        const std::string ready = work("ready");
        fs::remove(ready);
        setenv("STANDIN_READY", ready.c_str(), 1);
        ChildOptions options;
        options.error = ChildOptions::ToFile;
        options.errorFile = work("err");
        options.workingDirectory = work.path;
        ChildProcess driver;
        ASSERT_TRUE(driver.start({installation->driva(), "-v", "a.s43", "b.c", "-o", "ab.kvx"}, options));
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
        ASSERT_EQ(::kill(driver.pid(), signal), 0);
        EXPECT_EQ(driver.wait(), 128 + signal);
        const std::string err = slurpFile(work("err"));
        EXPECT_NE(err.find("\nUSER BREAK\n"), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(object));
        EXPECT_TRUE(fs::is_empty(work("tmp"))) << err;
        EXPECT_FALSE(fs::exists(work("ab.kvx")));
    }
}

}  // namespace
