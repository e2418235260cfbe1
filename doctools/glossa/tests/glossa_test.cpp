/*
 * Checks the colouriser at three depths: page() makes a page in memory, GlossaRun::run calls
 * runGlossa in process with its messages captured, and TheProgram starts the built binary. The
 * in-memory tests compare whole pages byte for byte, so each opening and closing of a font is
 * pinned. The others work on files in the fixture's directory and look at the exit status, the
 * messages and what is left on disk.
 */
#include "doctools/glossa/glossa.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QString>

#include <sstream>
#include <string>
#include <vector>

#include "doctools/manuo/testsupport/samplehelp.h"
#include "ide/editors/text/colourisers.h"
#include "testsupport/childprocess.h"
#include "testsupport/testdir.h"
#include "testsupport/unprivileged.h"

namespace {

const std::string kBlack = "<font color=\"#000000\">";
const std::string kNavy = "<font color=\"#000080\"><b>";
const std::string kRed = "<font color=\"#ff0000\">";
const std::string kGreen = "<font color=\"#008000\"><i>";
const std::string kTeal = "<font color=\"#008080\">";

// The parser carries state from line to line, so each call takes a fresh one and no expectation
// depends on the one before. The view ends at the first null unit, so a text here cannot hold one.
std::string page(const char16_t* text)
{
    CodeEditCParser parser;
    return colouredPage(parser, QStringView(text)).toStdString();
}

TEST(Glossa, ColoursEachRunInItsFont)
{
    // With no characters the line loop never runs, so not even a newline is written, and finish()
    // has no font to close.
    EXPECT_EQ(page(u""), "<html><pre></pre></html>");
    // The last newline lies inside the font: line() appends it before finish() closes what is
    // still open.
    EXPECT_EQ(page(u"int x"), "<html><pre>" + kNavy + "int</b></font>" + kBlack + " x\n</font></pre></html>");
    // Black runs that touch are not merged. A font is switched when the class number changes, and
    // several numbers share the black default of fontOf, so "(" and "<" get fonts of their own
    // beside plain text.
    EXPECT_EQ(page(u"if (a < b) s = \"x&y\";"),
              "<html><pre>" + kNavy + "if</b></font>" + kBlack + " </font><font color=\"#000000\">(</font>" + kBlack +
                  "a </font>" + kBlack + "&lt;</font>" + kBlack + " b</font>" + kBlack + ")</font>" + kBlack +
                  " s </font>" + kBlack + "=</font>" + kBlack + " </font>" + kRed + "&quot;x&amp;y&quot;</font>" +
                  kBlack + ";\n</font></pre></html>");
}

TEST(Glossa, ABlockCommentStaysInOneFontOverItsLines)
{
    // "\r\n" counts as one line end and the lone "\r" as another, which gives three lines. The
    // green font stays open across them because the writer's current class outlives each line.
    EXPECT_EQ(page(u"/* one\r\n two\r three */ int"),
              "<html><pre>" + kGreen + "/* one\n two\n three */</i></font>" + kBlack + " </font>" + kNavy +
                  "int\n</b></font></pre></html>");
}

TEST(Glossa, KeepsEveryCharacterOfLinesOfAnyLength)
{
    // Text before the first marker has no font; a line that begins in plain text leaves the
    // previous line's keyword font.
    EXPECT_EQ(page(u"x\nreturn\n  y;\n\n#define \u03a9 \"\u00e9\U0001F600\"\n"),
              "<html><pre>x\n" + kNavy + "return\n</b></font>" + kBlack + "  y</font>" + kBlack + ";\n\n</font>" +
                  kTeal + "#define</font>" + kBlack + " &#937; </font>" + kRed + "&quot;&#233;&#128512;&quot;\n</font></pre></html>");
    // 200005 units in one line. The output buffer is sized from the line through maxOutput, so the
    // long name must come back uncut and as a single run.
    const std::u16string longLine = u"int " + std::u16string(200000, u'a') + u";";
    const std::string out = page(longLine.c_str());
    EXPECT_EQ(out, "<html><pre>" + kNavy + "int</b></font>" + kBlack + " " + std::string(200000, 'a') + "</font>" +
                       kBlack + ";\n</font></pre></html>");
}

// Each test gets its own directory and message stream; dir("name") gives the path of a file in
// that directory.
class GlossaRun : public ::testing::Test {
protected:
    // Takes the arguments without a program name, as runGlossa does. The vector holds bare
    // pointers into strings that dir(...) returns, and these live only to the end of the full
    // expression, so the list has to be written inside the call itself.
    int run(std::vector<const char*> args)
    {
        // Emptied first, so that an expectation sees the messages of the last run alone.
        messages.str("");
        CodeEditCParser parser;
        return runGlossa(static_cast<int>(args.size()), args.data(), parser, messages);
    }
    testsupport::TestDir dir;
    std::ostringstream messages;
};

TEST_F(GlossaRun, ThePageReadsBackAsItsSource)
{
    // Holds what a page could lose or alter: markup characters inside a literal, a tab, one CRLF
    // among LF line ends, two-byte UTF-8 characters and a last line with no newline.
    const std::string source =
        "/* A listing\n   for the help */\n#include <msp430.h>\r\n\nint main(void)\n{\n\tchar* s = \"<&>\\\"\";\n"
        "    return s[0] == '\\'' && 1 < 2; // \xce\xa9 \xc3\xa9\n}";
    samplehelp::writeFile(dir("main.c"), source);
    ASSERT_EQ(run({dir("main.c").c_str(), dir("main.htm").c_str()}), 0) << messages.str();
    EXPECT_EQ(messages.str(), "");
    const testsupport::RunResult lint = testsupport::runProgram(dir.path, "xmllint", {"--html", "--noout", "main.htm"});
    EXPECT_EQ(lint.status, 0);
    EXPECT_EQ(lint.err, "");
    // The parser turns references back into characters and joins the text. Opening the page as
    // ASCII makes the script fail on a byte above 0x7F, so this also proves the page to be 7-bit.
    const testsupport::RunResult text = testsupport::runProgram(
        dir.path, "python3",
        {"-c",
         "import html.parser, sys\n"
         "class Text(html.parser.HTMLParser):\n"
         "    def __init__(self):\n"
         "        super().__init__(convert_charrefs=True)\n"
         "        self.parts = []\n"
         "    def handle_data(self, data):\n"
         "        self.parts.append(data)\n"
         "p = Text()\n"
         "p.feed(open(sys.argv[1], encoding='ascii').read())\n"
         "p.close()\n"
         "sys.stdout.buffer.write(''.join(p.parts).encode('utf-8'))\n",
         "main.htm"});
    ASSERT_EQ(text.status, 0) << text.err;
    std::string expected = source;
    // The source has a single "\r", the one of its CRLF, and the page writes that line end as
    // "\n".
    expected.erase(expected.find('\r'), 1);
    // The page ends every line with "\n", the last one too, though the source does not.
    EXPECT_EQ(text.out, expected + "\n");
}

TEST_F(GlossaRun, ErrorsSayWhatAndEndWithTen)
{
    EXPECT_EQ(run({}), kGlossaFailure);
    EXPECT_EQ(messages.str(), "Input and output file name required\n");
    EXPECT_EQ(run({"only.c"}), kGlossaFailure);
    // The first argument is echoed after the message; with no arguments there is nothing to echo
    // and the text stands alone.
    EXPECT_EQ(messages.str(), "Input and output file name required only.c\n");
    EXPECT_EQ(run({dir("missing.c").c_str(), dir("out.htm").c_str()}), kGlossaFailure);
    EXPECT_EQ(messages.str(), "Can't open " + dir("missing.c") + "\n");
    // A directory is not a regular file and gets the same message as a missing one.
    EXPECT_EQ(run({dir.path.c_str(), dir("out.htm").c_str()}), kGlossaFailure);
    EXPECT_EQ(messages.str(), "Can't open " + dir.path + "\n");
    samplehelp::writeFile(dir("a.c"), "int a;\n");
    // The input is read before the output is opened, so a message naming the output means that the
    // input was readable.
    EXPECT_EQ(run({dir("a.c").c_str(), dir("no/such/out.htm").c_str()}), kGlossaFailure);
    EXPECT_EQ(messages.str(), "Can't open " + dir("no/such/out.htm") + "\n");
    // Never over its own source.
    EXPECT_EQ(run({dir("a.c").c_str(), dir("a.c").c_str()}), kGlossaFailure);
    EXPECT_EQ(messages.str(), "Can't open " + dir("a.c") + "\n");
    EXPECT_EQ(testsupport::slurpFile(dir("a.c")), "int a;\n");
    // A read-only page of an earlier run is replaced.
    samplehelp::writeFile(dir("a.htm"), "old");
    ::chmod(dir("a.htm").c_str(), 0444);
    EXPECT_EQ(run({dir("a.c").c_str(), dir("a.htm").c_str()}), 0) << messages.str();
    // rfind with position 0 can match only at the very start, so a result of 0 means the page
    // begins with this text.
    EXPECT_EQ(testsupport::slurpFile(dir("a.htm")).rfind("<html><pre>", 0), 0u);
}

// What an ordinary user's read-only files get: the page's own file is replaced (as deleting it and
// writing it afresh would), a read-only file a link names is not, nor the source itself, and no mode
// is changed on the way.
TEST_F(GlossaRun, ReadOnlyFilesAndLinks)
{
    samplehelp::writeFile(dir("a.c"), "int a;\n");
    samplehelp::writeFile(dir("old.htm"), "old");
    samplehelp::writeFile(dir("notes.txt"), "the user's notes");
    // The link's target is relative and is looked up from the link's own directory.
    ASSERT_EQ(::symlink("notes.txt", dir("link.htm").c_str()), 0);
    for (const char* f : {"a.c", "old.htm", "notes.txt"}) {
        ::chmod(dir(f).c_str(), 0444);
        ::chown(dir(f).c_str(), testsupport::kNobody, testsupport::kNobody);
    }
    // stat follows links, and the mask drops the file type. A failed call gives -1, which equals
    // no mode expected below.
    const auto mode = [this](const char* f) {
        struct stat st;
        return ::stat(dir(f).c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    // One output name tried with a.c as the input; untouched is null where the output is meant to
    // be replaced.
    struct Case {
        const char* output;
        int status;
        const char* untouched;  // the file that must keep its bytes and mode 0444
    };
    const Case cases[] = {
        {"link.htm", kGlossaFailure, "notes.txt"},
        {"a.c", kGlossaFailure, "a.c"},
        {"old.htm", 0, nullptr},
    };
    for (const Case& c : cases) {
        const std::string before = c.untouched ? testsupport::slurpFile(dir(c.untouched)) : "";
        // The callback reports whether the exit status was the expected one, and 0 from the child
        // stands for yes.
        const int child = testsupport::runUnprivileged(
            [&] { return run({dir("a.c").c_str(), dir(c.output).c_str()}) == c.status; });
        EXPECT_EQ(child, 0) << c.output;
        if (c.untouched) {
            EXPECT_EQ(testsupport::slurpFile(dir(c.untouched)), before) << c.output;
            EXPECT_EQ(mode(c.untouched), 0444) << c.output;
        } else {
            EXPECT_EQ(testsupport::slurpFile(dir(c.output)).rfind("<html><pre>", 0), 0u);
            // The old mode 0444 plus the owner's write bit 0200 gives 0644.
            EXPECT_EQ(mode(c.output), 0644) << "made writable for its owner";
        }
    }
    // Root is kept from the link's read-only file too: its mode is all that guards it.
    EXPECT_EQ(run({dir("a.c").c_str(), dir("link.htm").c_str()}), kGlossaFailure);
    EXPECT_EQ(testsupport::slurpFile(dir("notes.txt")), "the user's notes");
}

TEST_F(GlossaRun, TheProgram)
{
    // KV_BINARY_DIR has to be a string literal, since it is joined to the rest at compile time.
    const std::string glossa = KV_BINARY_DIR "/bin/glossa";
    samplehelp::writeFile(dir("a.c"), "int a; /* \xce\xa9 */\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    // Run in this order in one directory. Only the last case writes a.htm, which is compared after
    // the loop. The names are relative, so the messages show them just as given.
    const Case cases[] = {
        {{}, kGlossaFailure, "Input and output file name required\n"},
        {{"a.c"}, kGlossaFailure, "Input and output file name required a.c\n"},
        {{"missing.c", "a.htm"}, kGlossaFailure, "Can't open missing.c\n"},
        {{"a.c", "no/a.htm"}, kGlossaFailure, "Can't open no/a.htm\n"},
        {{"a.c", "a.htm"}, 0, ""},
    };
    for (const Case& c : cases) {
        const testsupport::RunResult r = testsupport::runProgram(dir.path, glossa, c.args);
        EXPECT_EQ(r.status, c.status) << c.out;
        EXPECT_EQ(r.out, c.out);
        // Errors too go to standard output, so this stream stays empty in every case.
        EXPECT_EQ(r.err, "");
    }
    CodeEditCParser parser;
    // The two bytes CE A9 in the file must be decoded to U+03A9 for the program's page to equal
    // the one made in memory.
    EXPECT_EQ(QByteArray::fromStdString(testsupport::slurpFile(dir("a.htm"))), colouredPage(parser, u"int a; /* \u03a9 */\n"));
}

}  // namespace
