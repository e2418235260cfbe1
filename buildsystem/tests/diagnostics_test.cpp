// The parser of the tools' diagnostics: which lines are diagnostics, their kind, file, line and text.
#include "buildsystem/diagnostics.h"

#include "testsupport/qtprint.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* line;
    bool accepted;
    int kind;
    const char* path;
    int lineNumber;
    const char* text;
};

const Case kCases[] = {
    {"c:\\work\\main.c(12): error: undeclared identifier", true, DiagnosticData::Error, "c:/work/main.c", 12,
     "undeclared identifier"},
    {"main.s43(7): warning: value truncated", true, DiagnosticData::Warning, "main.s43", 7, "value truncated"},
    {"lenko: error: cannot open file", true, DiagnosticData::Error, "", -1, "cannot open file"},
    {"main.c(3): note: see: declaration", true, DiagnosticData::Note, "main.c", 3, "declaration"},
    {"Compiling main.c", false, 0, "", -1, ""},
    // a note outranks an error wherever each stands
    {"a.c(1): error: b.c(2): note: here", true, DiagnosticData::Note, "a.c(1): error: b.c", 2, "here"},
    {"azmo: fatal: out of memory", true, DiagnosticData::Fatal, "", -1, "out of memory"},
    // no colon and white space after the word: nothing
    {"x.c(4): error:nothing", false, 0, "", -1, ""},
    {"tool: error", false, 0, "", -1, ""},
    // the short form does not count at the very first character
    {": error: at the start", false, 0, "", -1, ""},
    // the greedy forms: the last parenthesised number before the word, the text after the last ": "
    {"Src/Dir (2)/a.s43(10): error: bad: operand: R16", true, DiagnosticData::Error, "Src/Dir (2)/a.s43", 10, "R16"},
    // case matters
    {"a.c(1): Error: shouted", false, 0, "", -1, ""},
    {"Mixed/Case/File.S43(99): warning: kept", true, DiagnosticData::Warning, "Mixed/Case/File.S43", 99, "kept"},
};

TEST(KVAXDiagnosticParser, ReadsTheToolsLines)
{
    KVAXDiagnosticParser parser;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        DiagnosticData d;
        ASSERT_EQ(parser.parse("/ignored", QString::fromUtf8(c.line), d), c.accepted);
        if (!c.accepted)
            continue;
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(d.path.nativePath(), QString::fromUtf8(c.path));
        EXPECT_EQ(d.line, c.lineNumber);
        EXPECT_EQ(d.column, -1);
        EXPECT_EQ(d.text, QString::fromUtf8(c.text));
    }
}

TEST(DiagnosticData, Constructors)
{
    const DiagnosticData none;
    EXPECT_TRUE(none.path.isEmpty());
    EXPECT_EQ(none.line, -1);
    EXPECT_EQ(none.column, -1);
    EXPECT_EQ(none.kind, DiagnosticData::Plain);
    const DiagnosticData d(Path("a.c"), 3, 7, "t", DiagnosticData::Warning);
    const DiagnosticData copy = d;
    EXPECT_EQ(copy.path.nativePath(), "a.c");
    EXPECT_EQ(copy.line, 3);
    EXPECT_EQ(copy.column, 7);
    EXPECT_EQ(copy.kind, DiagnosticData::Warning);
}

}  // namespace
