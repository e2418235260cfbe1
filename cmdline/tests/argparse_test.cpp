#include "cmdline/argparse.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/tempdir.h"

namespace {

// Records what the parser did, in order, as short texts: "h:<option>=<value>", "f:<word>".
class TestParser : public ArgParse {
public:
    explicit TestParser(ToolDiagnostics& d) : ArgParse(d)
    {
        addOption("-v", NoValue, &TestParser::onOption);
        addOption("-o", NextWord, &TestParser::onOption);
        addOption("-W", Joined, &TestParser::onOption);
        addOption("-Wa,", Joined, &TestParser::onOption);
        addOption("-I", Joined, &include);
        addOption("-q", NoValue, &quiet);
        addOption("-l", NextWord, &library, &libraryGiven);
    }
    void fileArgument(const char* word) override { log.push_back(std::string("f:") + word); }
    void onOption(const char* option, const char* value)
    {
        log.push_back(std::string("h:") + option + "=" + (value ? value : "<null>"));
    }

    std::vector<std::string> log;
    const char* include = nullptr;
    const char* library = nullptr;
    bool libraryGiven = false;
    bool quiet = false;
};

std::string joined(const std::vector<std::string>& v)
{
    std::string s;
    for (const auto& e : v)
        s += (s.empty() ? "" : " ") + e;
    return s;
}

class ArgParseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(directory.make("argparse")) << directory.errorText();
        dir = directory.path();
    }
    void TearDown() override { ArgParse::releaseIndirectWords(); }
    std::string file(const std::string& name, const std::string& content)
    {
        std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // The words stay alive with the fixture, as argv does in a program.
    void parse(std::vector<std::string> words)
    {
        std::vector<const char*> argv;
        for (auto& w : words)
            argv.push_back(kept.emplace_back(w).c_str());
        parser.parse(int(argv.size()), argv.data());
    }

    PrivateDirectory directory;
    std::string dir;
    std::deque<std::string> kept;
    std::ostringstream err;
    ToolDiagnostics diagnostics{"tool", err};
    TestParser parser{diagnostics};
};

struct ParseCase {
    std::vector<std::string> words;
    const char* log;     // the parser's actions, joined by blanks
    const char* errors;  // what reached the diagnostics stream
};

TEST_F(ArgParseTest, CommandLineWords)
{
    const ParseCase cases[] = {
        {{"-v", "a.s"}, "h:-v=<null> f:a.s", ""},
        {{"-o", "-x"}, "h:-o=-x", ""},  // the next word is taken unchanged
        {{"-o", "@f"}, "h:-o=@f", ""},
        {{"-W"}, "h:-W=", ""},                        // Joined given exactly: empty value
        {{"-Wa,-x", "-Wb"}, "h:-Wa,=-x h:-W=b", ""},  // the longest Joined prefix wins
        {{"-vx"}, "", "tool: unrecognised option -vx\n"},
        {{"-", "b"}, "f:b", "tool: unrecognised option -\n"},
        {{"x", "-o"}, "f:x", "tool: expected argument for option -o\n"},
        {{"-o", "a", "-o"}, "h:-o=a", "tool: expected argument for option -o\n"},
        {{""}, "f:", ""},
    };
    for (const auto& c : cases) {
        TestParser p{diagnostics};
        err.str("");
        std::vector<const char*> argv;
        for (auto& w : c.words)
            argv.push_back(w.c_str());
        p.parse(int(argv.size()), argv.data());
        EXPECT_EQ(joined(p.log), c.log) << c.words[0];
        EXPECT_EQ(err.str(), c.errors) << c.words[0];
    }
}

TEST_F(ArgParseTest, TargetsAndReplacement)
{
    parse({"-Iinc", "-q", "-l", "m"});
    EXPECT_STREQ(parser.include, "inc");
    EXPECT_TRUE(parser.quiet);
    EXPECT_TRUE(parser.libraryGiven);
    EXPECT_STREQ(parser.library, "m");

    // The last registration of a text wins.
    bool flag = false;
    parser.addOption("-v", ArgParse::NoValue, &flag);
    parse({"-v"});
    EXPECT_TRUE(flag);
    EXPECT_TRUE(parser.log.empty());
    EXPECT_EQ(diagnostics.errorCount, 0);
}

TEST_F(ArgParseTest, IndirectFileLines)
{
    const char* text =
        "a \"b c\" d\r\n"
        "# comment\n"
        "  # not a comment\n"
        "\"x\"y  -o\n"  // the quote ends a word; -o does not take the next line
        "next\ttab\n"
        "-Wvalue   \n"
        "\n"
        "\"\"";
    std::string path = file("args", text);
    parse({"@" + path, "tail"});
    EXPECT_EQ(joined(parser.log), "f:a f:b c f:d f:# f:not f:a f:comment f:x f:y f:next\ttab h:-W=value f: f:tail");
    EXPECT_EQ(err.str(), "tool: expected argument for option -o\n");
    EXPECT_EQ(parser.depth, 0);
}

TEST_F(ArgParseTest, BadLinesGiveNoWords)
{
    std::string many;
    for (int i = 0; i < ArgParseLimits::kMaxWordsPerLine; ++i)
        many += "w ";
    std::string path = file("bad", "one \"two\nthree\n" + many + "\n" + many + "extra\nlast\n");
    parse({"@" + path});
    EXPECT_EQ(parser.log.size(), 1u + ArgParseLimits::kMaxWordsPerLine + 1u);
    EXPECT_EQ(parser.log.front(), "f:three");
    EXPECT_EQ(parser.log.back(), "f:last");
    EXPECT_EQ(err.str(), "tool: unterminated string in indirect file " + path + "(1)\n" +
                             "tool: too many words in indirect file " + path + "(4)\n");
    EXPECT_EQ(diagnostics.errorCount, 2);
}

TEST_F(ArgParseTest, LongLineKeepsItsWords)
{
    std::string longWord(3000, 'p');
    std::string path = file("long", "a " + longWord + " b\nc\n");
    parse({"@" + path});
    EXPECT_EQ(joined(parser.log), "f:a f:" + longWord + " f:b f:c");
}

TEST_F(ArgParseTest, OpenFailures)
{
    parse({"@", "@" + dir + "/missing", "@" + dir});
    std::string noEntry = std::strerror(ENOENT);
    EXPECT_EQ(err.str(), "tool: can't open indirect file : " + noEntry + "\n" + "tool: can't open indirect file " +
                             dir + "/missing: " + noEntry + "\n" + "tool: can't open indirect file " + dir + ": " +
                             std::strerror(EISDIR) + "\n");
    EXPECT_EQ(diagnostics.errorCount, 3);
}

TEST_F(ArgParseTest, SelfReferenceStopsAtDepthLimit)
{
    std::string path = dir + "/self";
    file("self", "x @" + path + " y\n");
    parse({"@" + path});
    EXPECT_EQ(err.str(), "tool: too many indirect files\n");
    // Each of the 100 open files gives its x before nesting and its y after.
    ASSERT_EQ(parser.log.size(), 2u * ArgParseLimits::kMaxIndirectDepth);
    EXPECT_EQ(parser.log[ArgParseLimits::kMaxIndirectDepth - 1], "f:x");
    EXPECT_EQ(parser.log[ArgParseLimits::kMaxIndirectDepth], "f:y");
    EXPECT_EQ(parser.depth, 0);
}

TEST_F(ArgParseTest, FanOutIsBounded)
{
    // Two self references per file would otherwise open 2^100 files.
    std::string path = dir + "/fan";
    file("fan", "@" + path + "\n@" + path + "\n");
    parse({"@" + path});
    EXPECT_GT(diagnostics.errorCount, 0);
    EXPECT_LE(diagnostics.errorCount, 2 * ArgParseLimits::kMaxIndirectFilesPerParse);
    EXPECT_EQ(parser.depth, 0);
    // A new top-level parse starts a fresh allowance.
    err.str("");
    std::string ok = file("ok", "z\n");
    parse({"@" + ok});
    EXPECT_EQ(parser.log.back(), "f:z");
}

TEST(ToolDiagnosticsTest, PrefixesAndCounts)
{
    std::ostringstream out;
    ToolDiagnostics d("bin/bundo", out);
    EXPECT_EQ(ToolDiagnostics::instance(), &d);
    d.error() << "can't open x.kvo for reading\n";
    d.warning() << "w\n";
    d.fatal() << "f\n";
    d.errorAt("a.s", 12) << "e\n";
    d.errorAt(nullptr, 3) << "n\n";
    EXPECT_EQ(out.str(),
              "bin/bundo: can't open x.kvo for reading\n"
              "bin/bundo: warning: w\n"
              "bin/bundo: fatal: f\n"
              "a.s(12): error: e\n"
              "<no file>(3): error: n\n");
    EXPECT_EQ(d.errorCount, 3);
    EXPECT_EQ(d.warningCount, 1);
    {
        std::ostringstream inner;
        ToolDiagnostics nested("t", inner);
        EXPECT_EQ(ToolDiagnostics::instance(), &nested);
    }
    EXPECT_EQ(ToolDiagnostics::instance(), &d);
}

}  // namespace
