// The navigator's tokenizer: token codes, texts and lines for the constructs the parser meets.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "ide/editors/navigator/core/sourcebrowsertokenizer.h"
#include "testsupport/qtprint.h"

namespace {

// "code:text@line" for every token up to the end.
QStringList tokens(const QByteArray& source)
{
    // Code 0 marks the end of the text. The text and line are read after nextToken() because they
    // describe the token it has just returned.
    SourceBrowserCTokenizer t(source);
    QStringList out;
    for (int code = t.nextToken(); code != 0; code = t.nextToken())
        out << QStringLiteral("%1:%2@%3").arg(code).arg(t.tokenText()).arg(t.tokenLine());
    return out;
}

}  // namespace

// A single-character token has its character code, such as 61 for "=", and words and literals
// start at 256. Names are 276, "::" is 277, numbers and character literals 278, strings 279.
// "signals" shares 258 with "public", so the signals section of a class reads as a public one.
TEST(SourceBrowserTokenizer, TokensCarryTheirCodeTextAndLine)
{
    const struct {
        const char* name;
        QByteArray source;
        QStringList expected;
    } cases[] = {
        {"an empty text", "", {}},
        {"a scoped name", "a::b", {"276:a@1", "277:::@1", "276:b@1"}},
        {"literals, a wide string and a string continued on the next line",
         "x = 'c' + L\"wide\" \"more\"\n  \"next\";",
         {"276:x@1", "61:=@1", "278:'c'@1", "43:+@1", "279:L\"wide\" \"more\"\n  \"next\"@1", "59:;@2"}},
        {"public slots and signals", "public slots:\nsignals:", {"258:public@1", "58::@1", "258:signals@2", "58::@2"}},
        {"dropped words", "inline Q_OBJECT int slots f", {"276:int@1", "276:f@1"}},
        {"keywords are case-sensitive", "Class class CLASS", {"276:Class@1", "256:class@1", "276:CLASS@1"}},
        {"interrupt keywords", "__interrupt __monitor __ctl_interrupt __toplevel",
         {"274:__interrupt@1", "274:__monitor@1", "274:__ctl_interrupt@1", "274:__toplevel@1"}},
        {"numbers are one token each, a period apart", "0x1F 10UL 1e5 1.5",
         {"278:0x1F@1", "278:10UL@1", "278:1e5@1", "278:1@1", "46:.@1", "278:5@1"}},
        {"an ellipsis, a lone period and a slash", "f(...) a.b / c",
         {"276:f@1", "40:(@1", "275:...@1", "41:)@1", "276:a@1", "46:.@1", "276:b@1", "47:/@1", "276:c@1"}},
        {"an unclosed string ends with its line", "s = \"open\nint x;",
         {"276:s@1", "61:=@1", "279:\"open@1", "276:int@2", "276:x@2", "59:;@2"}},
        {"escapes inside literals", "'\\'' \"a\\\"b\" '\\x41' '\\101'",
         {"278:'\\''@1", "279:\"a\\\"b\"@1", "278:'\\x41'@1", "278:'\\101'@1"}},
        {"a directive after blanks is skipped, a # inside a line is not",
         "  #define X 1\nint a # b;", {"276:int@2", "276:a@2", "276:b@2", "59:;@2"}},
        {"a directive at the very start", "#include <x.h>\nf", {"276:f@2"}},
        {"a directive continued over three lines", "#define X \\\n  1 \\\n  2\nnext", {"276:next@4"}},
        {"comments", "a // line comment\n/* block\n */ b", {"276:a@1", "276:b@3"}},
        {"unknown bytes are passed over", "a $ @ ` | % \\ \x01 \x7f \xe9 b", {"276:a@1", "276:b@1"}},
        {"CRLF and CR line ends count like LF", "a\r\nb\rc\n#x\r\nd", {"276:a@1", "276:b@2", "276:c@3", "276:d@5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tokens(c.source), c.expected);
    }
}

TEST(SourceBrowserTokenizer, TheLastBlockCommentIsRemembered)
{
    // Both comments are passed over by the first nextToken(), and the later one replaces the
    // earlier. Until then commentLine() is -1.
    SourceBrowserCTokenizer t("/* first */\n/*  second one  */ word");
    EXPECT_EQ(t.commentLine(), -1);
    EXPECT_EQ(t.nextToken(), 276);
    EXPECT_EQ(t.lastComment(), "  second one  ");
    EXPECT_EQ(t.commentLine(), 2);
    // "//" comments are never kept; an unclosed block comment runs to the end.
    SourceBrowserCTokenizer u("// not kept\n/* open\n to the end");
    // The unclosed comment takes the rest of the text, so no token is left and the end comes at
    // once.
    EXPECT_EQ(u.nextToken(), 0);
    EXPECT_EQ(u.lastComment(), " open\n to the end");
    EXPECT_EQ(u.commentLine(), 2);
}

TEST(SourceBrowserTokenizer, ZeroBytesAndTheEndAreSafe)
{
    // A zero byte inside a directive ends it; inside a text it is passed over.
    EXPECT_EQ(tokens(QByteArray("#if\0x\ny", 7)), (QStringList{"276:x@2", "276:y@3"}));
    // The five bytes end on a backslash with nothing left to escape; the token then holds what is
    // there.
    EXPECT_EQ(tokens(QByteArray("\"abc\\", 5)), (QStringList{"279:\"abc\\@1"}));
    EXPECT_EQ(tokens(QByteArray("'\\x", 3)), (QStringList{"278:'\\x@1"}));
    SourceBrowserCTokenizer t("a");
    EXPECT_EQ(t.nextToken(), 276);
    EXPECT_EQ(t.nextToken(), 0);
    // Asking again after the end gives 0 again, so a caller may look ahead past the last token.
    EXPECT_EQ(t.nextToken(), 0);
}
