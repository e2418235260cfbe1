// manuo run as a program on sample help trees: what it writes, what it says, what it leaves alone.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "doctools/manuo/testsupport/samplehelp.h"
#include "testsupport/childprocess.h"
#include "testsupport/testdir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RunResult;
using testsupport::runProgram;
using testsupport::slurpFile;

// KV_BINARY_DIR has to be a string literal, as the compiler joins it to the text after it.
const std::string kManuo = KV_BINARY_DIR "/bin/manuo";
const char* const kPages[] = {"index.htm", "guide/start.htm", "guide/install.htm", "glossary.htm",
                              "api/group.htm", "more.htm",       "plain.htm"};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Overlapping matches count too, since the search resumes one character after the last hit: "aa"
// occurs twice in "aaa".
std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Every regular file below a directory (relative name to modification time).
std::map<std::string, fs::file_time_type> filesBelow(const std::string& dir)
{
    // Two of these maps are equal only if the same names carry the same times, so a file rewritten
    // with identical bytes still shows up as a change.
    std::map<std::string, fs::file_time_type> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            files[fs::relative(e.path(), dir).string()] = e.last_write_time();
    return files;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own sample tree and
// an empty output directory.
class ManuoRun : public ::testing::Test {
protected:
    ManuoRun()
    {
        samplehelp::write(dir.path);
        // Made here because manuo does not create the output directory itself: CommandLine expects
        // "../missing/dir" to fail.
        fs::create_directories(out);
    }
    // Relative arguments count from the directory the program runs in, which is the source
    // directory unless a test names another. That is why "../out" reaches the fixture's output.
    RunResult run(std::vector<std::string> args, const std::string& where = "")
    {
        return runProgram(where.empty() ? src : where, kManuo, args);
    }
    std::string output(const std::string& name) const { return slurpFile(out + "/" + name); }

    // Has to stay the first member: src and out are initialised from it, and members are
    // initialised in the order they are declared.
    testsupport::TestDir dir;
    std::string src = dir("src");
    std::string out = dir("out");
};

TEST_F(ManuoRun, PreparesAHelpSetWithoutBrokenLinks)
{
    const RunResult r = run(samplehelp::fullRun());
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<std::string> names;
    for (const auto& [name, time] : filesBelow(out))
        names.insert(name);
    // Comparing the whole set catches surplus files as well as missing ones. vendor/index.htm is
    // absent because its entry says copy="No", and the template is not copied either;
    // extra/tips.htm is there only because index.htm links to it.
    EXPECT_EQ(names, (std::set<std::string>{"contents.xml", "index.htm", "guide/start.htm", "guide/install.htm",
                                            "glossary.htm", "api/group.htm", "notes.txt", "more.htm", "plain.htm",
                                            "extra/tips.htm", "images/logo.png", "images/more.png",
                                            "guide/pics/board.png", "style/help.css", "scripts/help.js"}));
    EXPECT_EQ(output("notes.txt"), slurpFile(src + "/notes.txt"));

    const std::string index = output("index.htm");
    EXPECT_TRUE(contains(index, "<div id=\"banner\">Kelvane Help &#8212; ")) << index;
    EXPECT_TRUE(contains(index, "<b>MSP430</b> <i>family</i>.&nbsp;Start")) << index;
    // The source says "/images/logo.png" with src before alt. The page lies at the root, so the
    // path becomes "./images/logo.png", and the attributes come out in the other order.
    EXPECT_TRUE(contains(index, "<img alt=\"logo\" src=\"./images/logo.png\" />")) << index;
    EXPECT_TRUE(contains(index, "<a href=\"guide/install.htm#steps\">")) << index;
    // The footer of the template says "/index.htm"; it is rewritten for the page it lands in,
    // "./index.htm" here and "../index.htm" in guide/start.htm.
    EXPECT_TRUE(contains(index, "<a href=\"./index.htm\">Home</a>")) << index;
    EXPECT_TRUE(contains(index, "<pre><b>int</b> main(void);</pre>")) << index;
    // The template holds two known macros and one named "Unknown"; none of the elements may
    // survive in the page.
    EXPECT_FALSE(contains(index, "macro")) << index;
    const std::string start = output("guide/start.htm");
    // Characters outside ASCII have to stay numeric references, not turn into raw bytes.
    EXPECT_TRUE(contains(start, "<title>Getting started &#8212; &#937;mega</title>")) << start;
    EXPECT_TRUE(contains(start, "<a href=\"../index.htm\">Home</a>")) << start;
    // The source of this page has no style sheet, so its absence passes; if there is one, its path
    // must climb out of guide/.
    EXPECT_TRUE(contains(start, "<link href=\"../style/help.css\"") || !contains(start, "help.css")) << start;
    // The doxygen page lost its navigation; -ph goes through the template, -cph does not.
    const std::string api = output("api/group.htm");
    // The doxygen filter wraps text standing directly in the body in a paragraph.
    EXPECT_TRUE(contains(api, "<p>Loose text from the generator\n</p>")) << api;
    EXPECT_FALSE(contains(api, "navtab") || contains(api, "Main page") || contains(api, "Tab</a>")) << api;
    // The neighbouring cell held a navigation tab; dropping that must not take the rest of the row
    // along.
    EXPECT_TRUE(contains(api, "<td>Kept cell</td>")) << api;
    EXPECT_TRUE(contains(output("more.htm"), "id=\"banner\""));
    EXPECT_FALSE(contains(output("plain.htm"), "id=\"banner\""));
    // rfind with position 0 can only match at the very start, which makes it a prefix test.
    EXPECT_EQ(output("contents.xml").rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<help>", 0), 0u);

    EXPECT_TRUE(contains(r.err, "\n\nORPHANED FILES REPORT\n\n"));
    EXPECT_TRUE(contains(r.err, "/extra/tips.htm referenced by html files but not in contents.xml (copying file anyway)"));
    EXPECT_TRUE(contains(r.err, "Copying image ./images/logo.png verbatim..."));
    // The two pages spell it differently, "/images/logo.png" and "../images/logo.png", so the
    // single copy shows that references are compared after resolving.
    EXPECT_EQ(count(r.err, "Copying image ./images/logo.png"), 1u);  // though two pages use it

    for (const char* page : kPages) {
        const RunResult lint = runProgram(out, "xmllint", {"--html", "--noout", page});
        EXPECT_EQ(lint.status, 0) << page << lint.err;
        EXPECT_FALSE(contains(lint.err, "error")) << page << lint.err;
    }
    const RunResult links = runProgram(out, "linkchecker", {"--no-status", "--no-warnings", "index.htm"});
    EXPECT_EQ(links.status, 0) << links.out << links.err;
}

// Four runs over the same output: the first fills it, the second finds it up to date, the third
// sees a newer template and the last is forced with -buildall. Each depends on what the one before
// left behind.
TEST_F(ManuoRun, RemakesOnlyWhatIsOutOfDate)
{
    ASSERT_EQ(run(samplehelp::fullRun()).status, 0);
    auto before = filesBelow(out);
    before.erase("contents.xml");  // written on every run

    const RunResult again = run(samplehelp::fullRun());
    ASSERT_EQ(again.status, 0) << again.err;
    for (const char* page : kPages) {
        // A page is announced before its age is checked, so both messages appear for a page that
        // is not remade.
        EXPECT_TRUE(contains(again.err, std::string("Processing html file ./") + page)) << page;
        EXPECT_TRUE(contains(again.err, std::string("Nothing to do for html file ./") + page)) << page;
    }
    EXPECT_FALSE(contains(again.err, "Copying")) << again.err;
    auto after = filesBelow(out);
    after.erase("contents.xml");
    // Equal maps mean equal modification times: no output but contents.xml was written again.
    EXPECT_EQ(after, before);

    // A newer template remakes every page it frames (the -cph page has none).
    samplehelp::setAge(src + "/tpl/page.htm", std::chrono::seconds(-3600));
    // The negative age dates the template an hour into the future, so it is newer than outputs
    // made a moment ago, however coarse the file times are.
    const RunResult touched = run(samplehelp::fullRun());
    ASSERT_EQ(touched.status, 0) << touched.err;
    // Of the seven pages six are framed, which leaves plain.htm.
    EXPECT_EQ(count(touched.err, "Nothing to do for html file"), 1u) << touched.err;
    EXPECT_TRUE(contains(touched.err, "Nothing to do for html file ./plain.htm"));
    EXPECT_FALSE(contains(touched.err, "Copying")) << touched.err;

    const RunResult all = run([] {
        auto args = samplehelp::fullRun();
        args.push_back("-buildall");
        return args;
    }());
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_FALSE(contains(all.err, "Nothing to do")) << all.err;
    EXPECT_FALSE(contains(all.err, "No need to copy")) << all.err;
    // logo.png, more.png and board.png, once each.
    EXPECT_EQ(count(all.err, "Copying image"), 3u) << all.err;
}

TEST_F(ManuoRun, ContentsPage)
{
    const RunResult r = run({"contents.xml", "../out", ".", "-nocp", "-hc", "../out/toc.htm", "-hctarg", "main"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.err, "Creating contents HTML file ../out/toc.htm"));
    // The entry for this page has no title attribute, so the title comes from the page itself.
    EXPECT_TRUE(contains(r.err, "Getting title of guide/start.htm"));
    const std::string toc = output("toc.htm");
    EXPECT_EQ(toc.rfind("<html>\n  <body>\n    <ul>\n      <li><a href=\"index.htm\" target=\"main\"><div id=\"content\">"
                        "Kelvane Help</div></a>\n        <ul>\n",
                        0),
              0u)
        << toc;
    EXPECT_TRUE(contains(toc, "\n          <li><a href=\"guide/start.htm\" target=\"main\"><div id=\"content\">"
                              "Getting started &#8212; &#937;mega</div></a>\n            <ul>\n"
                              "              <li><a href=\"guide/install.htm#steps\" target=\"main\">"))
        << toc;
    // An entry without a url becomes plain text, not a link, and its title is escaped again on
    // output.
    EXPECT_TRUE(contains(toc, "<li><div id=\"content\">Reference: R&amp;D &lt;beta&gt;</div>\n")) << toc;
    // glossary.htm has a title neither in its entry nor in the page, so its url stands in.
    EXPECT_TRUE(contains(toc, "<div id=\"content\">glossary.htm</div>")) << toc;
    // The closing text is 17 characters long, 9 + 1 + 7, so this also shows that no newline
    // follows it.
    EXPECT_EQ(toc.substr(toc.size() - 17), "  </body>\n</html>");

    auto xpath = [&](const std::string& expression) {
        return runProgram(out, "xmllint", {"--html", "--xpath", expression, "toc.htm"}).out;
    };
    // Third-level entries: one below "Getting started" and four below "Reference".
    EXPECT_EQ(xpath("count(/html/body/ul/li/ul/li/ul/li)"), "5\n");
    // Eight entries, less the one without a url. The vendor page is linked although copy="No"
    // keeps it from being copied.
    EXPECT_EQ(xpath("count(//a)"), "7\n");
    EXPECT_EQ(xpath("count(//a[@target='main'])"), "7\n");
    EXPECT_EQ(xpath("string(/html/body/ul/li/ul/li[2]/div)"), "Reference: R&D <beta>\n");
    const RunResult lint = runProgram(out, "xmllint", {"--html", "--noout", "toc.htm"});
    EXPECT_EQ(lint.status, 0);
    EXPECT_FALSE(contains(lint.err, "parser error")) << lint.err;
    // Without -nocp nothing else changes, and with -hct the page is framed and written once.
    const RunResult framed =
        run({"contents.xml", "../out", ".", "-hc", "../out/toc.htm", "-hct", "tpl/page.htm", "-cp", "notes.txt"});
    ASSERT_EQ(framed.status, 0) << framed.err;
    EXPECT_TRUE(contains(framed.err, "Apply template to contents HTML file ../out/toc.htm"));
    const std::string page = output("toc.htm");
    EXPECT_TRUE(contains(page, "<div id=\"banner\">Kelvane Help &#8212; ")) << page;
    // The template's references are recorded for copying, but the page keeps them as written.
    EXPECT_TRUE(contains(page, "<a href=\"/index.htm\">Home</a>")) << page;
    EXPECT_TRUE(contains(page, "<li><div id=\"content\">Reference: R&amp;D &lt;beta&gt;</div>")) << page;
}

TEST_F(ManuoRun, CommandLine)
{
    // -help wins over the unknown option after it: status 0 and no message. The same -bogus
    // without -help ends with status 1 further down.
    RunResult r = run({"-t", "x.htm", "-help", "-bogus"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Usage: manuo [contents_file] [output_directory] [input_directory] [template_file]\nOptions:\n"
                          "  -t 'file'             Use a template file\n",
                          0),
              0u)
        << r.out;
    EXPECT_TRUE(contains(r.out, "  -buildall             Build all files.\n\n"));
    EXPECT_EQ(r.err, "");

    r = run({"missing.xml", "../out"});
    EXPECT_EQ(r.status, 1);
    // The file could not be opened, so there is no position to report and both numbers are 0.
    EXPECT_TRUE(contains(r.err, "Cannot load contents file missing.xml. No such file or directory at line 0, column 0"))
        << r.err;
    samplehelp::writeFile(src + "/broken.xml", "<help>\n<content url=\"a.htm\">\n</help>\n");
    r = run({"broken.xml", "../out"});
    EXPECT_EQ(r.status, 1);
    // The unclosed element is only noticed at </help>, which is on the third line. The column is
    // left open.
    EXPECT_TRUE(contains(r.err, "Cannot load contents file broken.xml. ") && contains(r.err, " at line 3, column "))
        << r.err;
    r = run({"contents.xml", "../missing/dir"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, "Cannot write xml file: ../missing/dir/contents.xml")) << r.err;
    // Without arguments: "contents.xml" here, pages from here, the output in "../debug/msp430/html".
    fs::create_directories(dir("debug/msp430/html"));
    r = run({});
    EXPECT_EQ(r.status, 0) << r.err;
    // A page in a subfolder shows that folders below the output directory are created as needed.
    EXPECT_TRUE(fs::exists(dir("debug/msp430/html/guide/install.htm")));
    // The output tree is the source tree: refused before anything is written.
    r = run({"contents.xml", "."});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, "The output directory . is the input directory .")) << r.err;
    // Relies on contents.xml being the first entry of sources().
    EXPECT_EQ(slurpFile(src + "/contents.xml"), samplehelp::sources()[0].second);
    r = run({"-bogus", "contents.xml", "../out"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, "unrecognised option -bogus")) << r.err;
    // The name before "=" is empty, which is refused like a malformed option.
    r = run({"-define", "=x"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "format for option should be \"-define VAR=VALUE\"\n");

    // -define splits at the first "="; the fourth argument is the template when -t is not given.
    samplehelp::writeFile(src + "/defined.xml",
                          "<help><if A=\"b=c\"><content title=\"D\" url=\"defined.htm\"/></if>"
                          "<if A=\"b\"><content title=\"N\" url=\"not.htm\"/></if></help>");
    samplehelp::writeFile(src + "/defined.htm", "<html><head><title>d</title></head><body>defined</body></html>");
    // "A=b=c" sets A to "b=c", so the first condition holds. Had the value been cut to "b", the
    // second one would have asked for not.htm.
    r = run({"-define", "A=b=c", "defined.xml", "../out", ".", "tpl/page.htm"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(output("defined.htm"), "id=\"banner\""));
    EXPECT_FALSE(contains(r.err, "not.htm"));
}

TEST_F(ManuoRun, OnePageWithoutTheContents)
{
    // With -nocp not even contents.xml is written: only the named page and the image it shows
    // arrive. The options may also stand before the positional arguments.
    const RunResult r = run({"-nocp", "-ph", "more.htm", "-t", "tpl/page.htm", "contents.xml", "../out"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<std::string> names;
    for (const auto& [name, time] : filesBelow(out))
        names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{"more.htm", "images/more.png"}));
    EXPECT_FALSE(contains(r.err, "ORPHANED"));
}

TEST_F(ManuoRun, OrphansThatAreMissing)
{
    samplehelp::writeFile(src + "/o.xml", "<help><content title=\"P\" url=\"p.htm\"/></help>");
    // Five links, two reports: gone.htm does not exist and sub/ is a directory. p.htm is in the
    // contents, "#top" stays within the page and the mailto link names no file.
    samplehelp::writeFile(src + "/p.htm",
                          "<html><body><a href=\"gone.htm#x\">gone</a> <a href=\"sub/\">dir</a> "
                          "<a href=\"p.htm#top\">self</a> <a href=\"#top\">top</a> <a href=\"mailto:a@b\">m</a></body></html>");
    fs::create_directories(src + "/sub");
    const RunResult r = run({"o.xml", "../out"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The newline right after "contents.xml" rules out the "(copying file anyway)" ending that an
    // existing orphan gets.
    EXPECT_TRUE(contains(r.err, "warning: /gone.htm referenced by html files but not in contents.xml\n")) << r.err;
    EXPECT_TRUE(contains(r.err, "warning: /sub/ referenced by html files but not in contents.xml\n")) << r.err;
    EXPECT_EQ(count(r.err, "referenced by html files"), 2u) << r.err;
}

TEST_F(ManuoRun, NothingIsWrittenOutsideTheOutputTree)
{
    samplehelp::writeFile(dir("secret.txt"), "secret");
    samplehelp::writeFile(dir("victim.css"), "victim");
    // Paths that climb out by each route: plain, hidden in the middle of a path, and through a
    // verbatim copy. The options -cp, -ph and -cph below add theirs.
    samplehelp::writeFile(src + "/h.xml",
                          "<help><content title=\"Out\" url=\"../escape.htm\"/><content url=\"sub/../../up.htm\"/>"
                          "<content title=\"Copy out\" url=\"../secret.txt\" manuo_analyze=\"false\"/>"
                          "<content title=\"H\" url=\"h.htm\"/></help>");
    samplehelp::writeFile(src + "/h.htm",
                          "<html><head><link rel=\"stylesheet\" href=\"../victim.css\"/>"
                          "<script src=\"/../victim.css\"></script></head><body>"
                          "<img src=\"x%2F..%2F..%2F..%2Fvictim.css\"/><img src=\"../../victim.css\"/>"
                          "<a href=\"../secret.txt\">s</a><a href=\"file:///../secret.txt\">f</a></body></html>");
    // Has to be taken after the last sample file is written and before the run. The output
    // directory is still empty, so no "out/" names are in it.
    const auto before = filesBelow(dir.path);
    const RunResult r = run({"h.xml", "../out", ".", "-cp", "../secret.txt", "-ph", "../escape.htm", "-cph", "../x.htm"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto after = filesBelow(dir.path);
    // Drops what the run wrote below out/. erase returns the next iterator, so the loop advances
    // by itself only when it keeps an entry.
    for (auto it = after.begin(); it != after.end();)
        it = it->first.rfind("out/", 0) == 0 ? after.erase(it) : std::next(it);
    EXPECT_EQ(after, before);
    EXPECT_EQ(filesBelow(out).size(), 2u);  // contents.xml and h.htm
    // Refused names are reported, yet the run ends with status 0. The space after each name makes
    // the match stop at the end of the path.
    for (const char* ref : {"../escape.htm", "sub/../../up.htm", "../secret.txt", "../victim.css", "/../victim.css",
                            "x%2F..%2F..%2F..%2Fvictim.css", "../../victim.css", "../x.htm"})
        EXPECT_TRUE(contains(r.err, std::string(ref) + " ")) << ref << "\n" << r.err;
    // A reference left out stays as it was written.
    EXPECT_TRUE(contains(output("h.htm"), "href=\"../victim.css\""));
}

// The output directory named as the input, by another spelling or through a link: refused with a
// message, and the input tree is left exactly as it was (no "images" folder made in it).
TEST_F(ManuoRun, AnOutputThatIsTheInputLeavesNothingBehind)
{
    const std::string tree = dir("same");
    samplehelp::writeFile(tree + "/contents.xml", "<help><content title=\"A\" url=\"a.htm\"/></help>");
    samplehelp::writeFile(tree + "/a.htm", "<html><body><img src=\"pic.png\"/>a</body></html>");
    samplehelp::writeFile(tree + "/pic.png", "PNG");
    fs::create_directory_symlink(tree, dir("alias"));
    const auto before = filesBelow(tree);
    // The same directory as ".", as a longer relative path and through a link, so comparing the
    // arguments as text would not be enough.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"contents.xml", ".", "."},
                                                 {"contents.xml", "../same/", "."},
                                                 {"contents.xml", dir("alias"), tree}}) {
        const RunResult r = run(args, tree);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_TRUE(contains(r.err, "is the input directory")) << r.err;
        EXPECT_EQ(filesBelow(tree), before) << r.err;
        // Needs its own check, because filesBelow lists regular files and would miss an empty
        // folder.
        EXPECT_FALSE(fs::exists(tree + "/images")) << args[1];
    }
}

// A help tree someone sent: its contents file, pages and references may point anywhere, through
// "..", includes or links. Only what lies in the tree is read; the rest is named and left out.
TEST_F(ManuoRun, ReadsOnlyItsTree)
{
    // The outside files carry marker texts, "stolen" or "root:secret", so that the outputs can be
    // searched for their content further down.
    samplehelp::writeFile(dir("outside.xml"), "<content title=\"stolen\" url=\"stolen.htm\"/>");
    samplehelp::writeFile(dir("outside.htm"), "<p>stolen page</p>");
    samplehelp::writeFile(dir("shadow"), "root:secret");
    samplehelp::writeFile(dir("style.css"), "stolen style");
    samplehelp::writeFile(src + "/inside.xml", "<content title=\"Inside\" url=\"inside.htm\"/>");
    samplehelp::writeFile(src + "/inside.htm", "<html><body>inside</body></html>");
    // A relative link target counts from the directory of the link, so "../outside.xml" is the
    // file beside src.
    fs::create_symlink("../outside.xml", src + "/linked.xml");
    fs::create_symlink("../shadow", src + "/pic.png");
    fs::create_symlink("../style.css", src + "/look.css");
    fs::create_symlink("../outside.htm", src + "/away.htm");
    fs::create_symlink("images/logo.png", src + "/logo-alias.png");
    // "../../nowhere.xml" does not exist, but is expected to be named like the outside files that
    // do.
    samplehelp::writeFile(src + "/t.xml",
                          "<help><include filename=\"../outside.xml\"/><include filename=\"../../nowhere.xml\"/>"
                          "<include filename=\"linked.xml\"/>"
                          "<include filename=\"inside.xml\"/><content title=\"P\" url=\"p.htm\"/>"
                          "<content title=\"Away\" url=\"away.htm\"/><content title=\"I\" url=\"inside.htm\"/></help>");
    samplehelp::writeFile(src + "/p.htm",
                          "<html><head><link rel=\"stylesheet\" href=\"look.css\"/></head><body>"
                          "<include filename=\"../outside.htm\"/><img src=\"pic.png\"/><img src=\"logo-alias.png\"/>"
                          "</body></html>");
    const RunResult r = run({"t.xml", "../out", ".", "-hc", "../out/toc.htm"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* named : {"../outside.xml", "../../nowhere.xml", "linked.xml", "../outside.htm", "./pic.png", "./look.css",
                              "./away.htm"})
        EXPECT_TRUE(contains(r.err, named) && contains(r.err, "lies outside")) << named << "\n" << r.err;
    for (const auto& [name, time] : filesBelow(out)) {
        const std::string text = slurpFile(out + "/" + name);
        for (const char* stolen : {"stolen", "root:secret"})
            EXPECT_FALSE(contains(text, stolen)) << name << ": " << text;
    }
    // Includes are replaced by what they bring in: the entry from inside.xml stands in the written
    // contents.
    EXPECT_FALSE(contains(output("contents.xml"), "include")) << "no include left for a later reader";
    EXPECT_TRUE(contains(output("contents.xml"), "title=\"Inside\"")) << output("contents.xml");
    EXPECT_FALSE(fs::exists(out + "/pic.png"));
    EXPECT_FALSE(fs::exists(out + "/look.css"));
    EXPECT_FALSE(fs::exists(out + "/away.htm"));
    // The copy keeps the name of the link and holds the bytes of its target.
    EXPECT_EQ(output("logo-alias.png"), slurpFile(src + "/images/logo.png")) << "a link inside the tree is followed";
    EXPECT_TRUE(fs::exists(out + "/inside.htm"));
}

// With a template, the contents page that cannot be written says so as it does without one.
TEST_F(ManuoRun, AContentsPageThatCannotBeWrittenSaysSo)
{
    // The empty string stands for the run without -hct. In both runs the folder "no" is absent
    // from the output, and manuo does not make it for the contents page.
    for (const char* tpl : {"", "tpl/page.htm"}) {
        std::vector<std::string> args{"contents.xml", "../out", ".", "-nocp", "-hc", "../out/no/toc.htm"};
        if (*tpl)
            args.insert(args.end(), {"-hct", tpl});
        const RunResult r = run(args);
        EXPECT_EQ(r.status, 1) << tpl;
        EXPECT_TRUE(contains(r.err, "Cannot open ../out/no/toc.htm for writing")) << tpl << r.err;
    }
}

TEST_F(ManuoRun, EachOutputIsWrittenOnce)
{
    // a.htm is named three times, as "a.htm", as "./a.htm#x" and with -ph, and must be processed
    // once. t.htm is listed first for a verbatim copy and then for processing.
    samplehelp::writeFile(src + "/twice.xml",
                          "<help><content title=\"A\" url=\"a.htm\"/><content title=\"A again\" url=\"./a.htm#x\"/>"
                          "<content title=\"T\" url=\"t.htm\" manuo_analyze=\"false\"/><content title=\"T\" url=\"t.htm\"/>"
                          "<content title=\"Big\" url=\"big.htm\"/><content title=\"F\" url=\"f.htm\" manuo_analyze=\"FALSE\"/>"
                          "</help>");
    samplehelp::writeFile(src + "/f.htm", "<html><body>f</body></html>");
    samplehelp::writeFile(src + "/a.htm", "<html><body>a</body></html>");
    samplehelp::writeFile(src + "/t.htm", "<html><body>verbatim</body></html>");
    samplehelp::writeFile(src + "/big.htm", "");
    // One byte over the limit: 64 << 20 is 67108864. Leaving the page out is not a failure, and
    // the status stays 0.
    fs::resize_file(src + "/big.htm", (64ull << 20) + 1);
    // A read-only output from an earlier run is made writable and replaced.
    samplehelp::writeFile(out + "/a.htm", "old");
    ::chmod((out + "/a.htm").c_str(), 0444);
    // -buildall matters here: the old a.htm was written after its source and would otherwise pass
    // as up to date.
    const RunResult r = run({"twice.xml", "../out", ".", "-ph", "a.htm", "-buildall"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count(r.err, "Processing html file ./a.htm"), 1u) << r.err;
    EXPECT_EQ(output("a.htm"), "<html><body>a</body></html>\n");
    // A processed page ends with a newline, as a.htm does. None here shows that the first entry
    // for t.htm, the verbatim one, won.
    EXPECT_EQ(output("t.htm"), "<html><body>verbatim</body></html>");
    EXPECT_EQ(output("f.htm"), "<html><body>f</body></html>\n");  // processed: only "false" copies verbatim
    EXPECT_TRUE(contains(r.err, "./big.htm is larger than 67108864 bytes and is left out")) << r.err;
    EXPECT_FALSE(fs::exists(out + "/big.htm"));
}

TEST_F(ManuoRun, FailuresEndTheRunWithAMessage)
{
    samplehelp::writeFile(src + "/f.xml", "<help><content title=\"B\" url=\"bad.htm\"/></help>");
    // Pages are read as XML, so a <p> left open, which HTML allows, ends the run and leaves no
    // output page.
    samplehelp::writeFile(src + "/bad.htm", "<html><body><p>unclosed</body></html>");
    RunResult r = run({"f.xml", "../out"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, "Cannot load xml file: ./bad.htm - ")) << r.err;
    EXPECT_FALSE(fs::exists(out + "/bad.htm"));

    samplehelp::writeFile(src + "/bad.htm", "<html><head><link rel=\"stylesheet\" href=\"none.css\"/></head></html>");
    r = run({"f.xml", "../out"});
    // A missing style sheet is fatal, whereas a missing page that is only linked to gives a
    // warning.
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, "can't open ./none.css for reading")) << r.err;

    // The page still names the missing style sheet, but the message looked for is the one about
    // the template.
    r = run({"f.xml", "../out", ".", "-t", "missing.htm"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, "cannot open xml file missing.htm")) << r.err;
}

}  // namespace
