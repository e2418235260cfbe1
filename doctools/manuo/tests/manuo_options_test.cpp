/*
 * Checks how the help preparer reads its command line. Parsed runs the option parser over a list
 * of words, and the tests look at the options, the run state and the diagnostics that result.
 * Unknown options and missing arguments are counted as errors while parsing goes on; a malformed
 * -define throws.
 */
#include "doctools/manuo/helppreparer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cmdline/tooldiagnostics.h"
#include "core/base/hexception.h"
#include "doctools/manuo/preparerstate.h"
#include "testsupport/qtprint.h"

namespace {

// Members are initialised in the order declared, so errors and state must stand before the members
// built on them. The words begin with the first option, without a program name.
struct Parsed {
    std::ostringstream errors;
    ToolDiagnostics diagnostics{"manuo", errors};
    HelpPreparerState state;
    HelpPreparerOptions options{state};
    explicit Parsed(std::vector<const char*> words) { options.parse(static_cast<int>(words.size()), words.data()); }
};

TEST(ManuoOptions, ValuesListsAndDefinitions)
{
    // A repeated -t keeps the last value, while a repeated -ph keeps both.
    Parsed p({"-t", "a.htm", "-t", "b.htm", "-ph", "x.htm", "-ph", "x.htm", "-cp", "c.css", "-cph", "y.htm", "-hc",
              "toc.htm", "-hct", "ttpl.htm", "-hctarg", "main", "-define", "A=b=c", "-define", "B", "-nocp",
              "-buildall", "one.xml", "out", "in", "tpl.htm", "five"});
    EXPECT_EQ(p.diagnostics.errorCount, 0);
    EXPECT_EQ(p.options.templateFile, "b.htm");
    EXPECT_EQ(p.state.ordinaryPages.list(), QStringList({"x.htm", "x.htm"}));
    EXPECT_EQ(p.state.filesToCopy.list(), QStringList({"c.css"}));
    EXPECT_EQ(p.options.copiedPages, QStringList({"y.htm"}));
    EXPECT_EQ(p.options.contentsPageFile, "toc.htm");
    EXPECT_EQ(p.options.contentsPageTemplate, "ttpl.htm");
    EXPECT_EQ(p.options.anchorTarget, "main");
    EXPECT_TRUE(p.options.skipContents);
    EXPECT_TRUE(p.state.buildAll);
    EXPECT_EQ(p.options.positional, QStringList({"one.xml", "out", "in", "tpl.htm", "five"}));
    // Only the first "=" splits a definition, so A becomes "b=c". B has none and is stored with a
    // null value; "output" is defined without being asked for.
    const auto& defs = p.options.contentsPreprocessor->definitionTable();
    EXPECT_EQ(defs.value("A"), "b=c");
    EXPECT_TRUE(defs.contains("B"));
    EXPECT_TRUE(defs.value("B").isNull());
    EXPECT_EQ(defs.value("output"), "html");
}

TEST(ManuoOptions, Errors)
{
    try {
        Parsed p({"-define", "=x"});
        ADD_FAILURE() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "format for option should be \"-define VAR=VALUE\"");
    }
    // The -t is the last word, so no argument is left for it.
    Parsed p({"-bogus", "-t"});
    EXPECT_EQ(p.diagnostics.errorCount, 2);
    EXPECT_EQ(p.errors.str(), "manuo: unrecognised option -bogus\nmanuo: expected argument for option -t\n");
}

}  // namespace
