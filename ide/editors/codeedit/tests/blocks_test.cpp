// The line and block commands: sorting, tabs and spaces against the system's own tools (sort,
// expand, unexpand) over C source and random lines, then columns, aligning, the line and word
// deletions and transposing, each from a document with its caret and selection.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <random>

#include "ide/editors/codeedit/testsupport/testedit.h"

namespace {

// Real tab characters stand between words, after statements and in the indentation, next to runs
// of spaces and a line with blanks at its end. Conversions therefore meet tab stops at many
// different columns. An editor set to turn tabs into spaces on saving would quietly empty these
// tests of their meaning.
const char* const kSource = R"(/* Timer A0: toggles the LED every PERIOD ticks. */
#include <msp430.h>

#define PERIOD  50	/* ticks */

static volatile unsigned int ticks = 0;

__interrupt void timer_a0(void)
{
	if (++ticks >= PERIOD) {
	    P1OUT ^= BIT0;		// toggle
		ticks = 0;   
	}
  	return;
}

int main(void)
{
    WDTCTL = WDTPW | WDTHOLD;	P1DIR |= BIT0;
	for (;;) { __bis_SR_register(LPM0_bits | GIE); }
}
)";

// Lines of words, spaces and tabs in every mix, the spaces and tabs at the start and end too.
QStringList randomLines(unsigned seed, const QString& letters)
{
    // The seed fixes the lines, so a failure can be repeated. Taking the remainder directly, in
    // place of a standard distribution, keeps them equal across standard libraries too.
    std::mt19937 random(seed);
    QStringList lines;
    for (int i = 0; i < 300; ++i) {
        QString line;
        const int n = int(random() % 24);
        for (int k = 0; k < n; ++k) {
            const unsigned r = random() % 10;
            // Of the ten values, 0 to 2 give a space, 3 and 4 a tab and 5 to 9 a letter, so half
            // the characters are blanks and long mixed runs are common.
            line += r < 3 ? QChar(u' ') : r < 5 ? QChar(u'\t') : letters[int(random() % letters.size())];
        }
        lines << line;
    }
    return lines;
}

// The tool's output for the lines (LC_ALL=C), as lines.
QStringList run(const QString& program, const QStringList& arguments, const QStringList& lines)
{
    QProcess p;
    // Starting from the system's environment keeps PATH, through which the tools are found. The C
    // locale makes sort compare bytes, where another locale could order letters by its own rules.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C");
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    p.write((lines.join(u'\n') + u'\n').toUtf8());
    // The tools read until the end of their input. Without closing the channel they would wait for
    // more, and the wait below would run into its ten seconds.
    p.closeWriteChannel();
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return {QStringLiteral("%1 failed").arg(program)};
    QString out = QString::fromUtf8(p.readAllStandardOutput());
    // Takes off the final line feed that was added to the input, so that the split yields no extra
    // empty line.
    out.chop(1);
    return out.split(u'\n');
}

// Trimming drops the final line feed, which would give an empty last line. No indentation is lost,
// since the first line starts with the comment.
QStringList sourceLines() { return QString::fromUtf8(kSource).trimmed().split(u'\n'); }

// Returns the run of spaces and tabs a line starts with. The first-only comparison needs it
// because tabify also converts blanks further along the line, which unexpand leaves alone there.
QString leading(const QString& s)
{
    int k = 0;
    while (k < s.size() && (s[k] == u' ' || s[k] == u'\t'))
        ++k;
    return s.left(k);
}

// Every line, selected from the start of the first to the end of the last, through the command.
QStringList applied(const QStringList& lines, void (CodeEdit::*command)(), int tabSize)
{
    TestEdit e;
    e.editOptions().tabSize = tabSize;
    e.setLines(lines);
    // The end position comes from the document, so the lines must be set before this.
    e.setSelection(CodeEditRange({0, 0}, e.documentEndPosition()));
    (e.*command)();
    return e.lines();
}

// The parameter is the tab size. It also seeds the random lines, with 10 or 20 added in the later
// tests, so that no two runs share their lines.
class AgainstTools : public ::testing::TestWithParam<int> {};

TEST_P(AgainstTools, UntabifyIsExpand)
{
    const int n = GetParam();
    for (const QStringList& lines : {sourceLines(), randomLines(n, "ab;{")})
        EXPECT_EQ(applied(lines, &CodeEdit::untabify, n), run("expand", {"-t", QString::number(n)}, lines));
}

TEST_P(AgainstTools, TabifyOfLeadingWhitespaceIsUnexpandFirstOnly)
{
    const int n = GetParam();
    for (const QStringList& lines : {sourceLines(), randomLines(n + 10, "ab;{")}) {
        const QStringList ours = applied(lines, &CodeEdit::tabify, n);
        const QStringList theirs = run("unexpand", {"--first-only", "-t", QString::number(n)}, lines);
        // A failed tool gives a single line of text. Stopping here keeps the loop from indexing
        // past the end of the shorter list.
        ASSERT_EQ(ours.size(), theirs.size());
        for (int i = 0; i < ours.size(); ++i)
            EXPECT_EQ(leading(ours[i]), leading(theirs[i])) << "line " << i;
    }
}

TEST_P(AgainstTools, TabifyOfWholeLinesIsUnexpandAllButForALoneSpace)
{
    const int n = GetParam();
    for (const QStringList& lines : {sourceLines(), randomLines(n + 20, "ab;{")}) {
        QStringList theirs = run("unexpand", {"-a", "-t", QString::number(n)}, lines);
        // unexpand keeps a lone space that reaches a tab stop; the editor writes a tab for it.
        for (QString& line : theirs) {
            // The screen column of character i, counted from 0. It differs from i as soon as a tab
            // has been passed.
            int v = 0;
            for (int i = 0; i < line.size(); ++i) {
                const bool blankBefore = i > 0 && (line[i - 1] == u' ' || line[i - 1] == u'\t');
                const bool blankAfter = i + 1 < line.size() && (line[i + 1] == u' ' || line[i + 1] == u'\t');
                // With n = 4 the space in "abc d" stands at column 3, and (3 + 1) % 4 is 0, so it
                // becomes a tab.
                if (line[i] == u' ' && !blankBefore && !blankAfter && (v + 1) % n == 0)
                    line[i] = u'\t';
                // A tab moves to the next multiple of n. From column 3 with n = 4 that is 4, the
                // same column a space would reach, so the replacement shifts nothing behind it.
                v = line[i] == u'\t' ? (v / n + 1) * n : v + 1;
            }
        }
        EXPECT_EQ(applied(lines, &CodeEdit::tabify, n), theirs);
    }
}

INSTANTIATE_TEST_SUITE_P(TabSizes, AgainstTools, ::testing::Values(2, 4, 8));

TEST(Sorting, IsTheBytewiseSortOfTheLines)
{
    // Letters of both cases, digits, punctuation and characters beyond ASCII below U+FFFF.
    const QString letters = QString::fromUtf8("aAbBzZ09_;é\u00ff\u0100\u20ac\uff21");
    // Random lines pick single UTF-16 units, so a character made of two would be torn apart. Below
    // the surrogates' range and above it, as here, comparing units also gives the same order as
    // comparing UTF-8 bytes.
    for (const QStringList& lines : {sourceLines(), randomLines(7, letters)}) {
        QStringList input = lines;
        input << "last";  // a last line with text, so that the whole selection covers it
        EXPECT_EQ(applied(input, &CodeEdit::sortAscending, 4), run("sort", {}, input));
        EXPECT_EQ(applied(input, &CodeEdit::sortDescending, 4), run("sort", {"-r"}, input));
    }
}

struct BlockCase {
    const char* name;
    void (CodeEdit::*command)();
    const char* before;
    const char* after;
    const char* step = "";  // the undo step's name, when one is made
};

class Blocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(Blocks, LeaveTheExpectedDocument)
{
    const BlockCase& c = GetParam();
    TestEdit e;
    e.editOptions().tabSize = 8;
    e.editOptions().useTabs = false;
    setMarked(e, QString::fromUtf8(c.before));
    // The expected text after undo cannot be taken from c.before, which still contains the caret
    // and selection signs. A second editor parses the same string and supplies the plain text.
    TestEdit original;
    setMarked(original, QString::fromUtf8(c.before));
    (e.*c.command)();
    EXPECT_EQ(marked(e), QString::fromUtf8(c.after));
    if (*c.step) {
        // Exactly one step means that the command is undone as a whole, however many lines it
        // rewrote, and that setting up the document left no step of its own.
        ASSERT_EQ(e.undoNames().size(), 1);
        EXPECT_EQ(e.undoNames().first(), QString::fromUtf8(c.step));
        e.undo();
        EXPECT_EQ(e.text(), original.text());
    } else {
        EXPECT_FALSE(e.canUndo());
    }
}

// The tab size is 8 throughout. In the Untabify case "a" stands at column 8 and the tab after it
// runs from 9 to 16, hence seven spaces. In the Tabify case the caret at column 11 falls inside
// the new tab and ends up behind it. Center puts (10 - 4) / 2 = 3 spaces before "abcd".
INSTANTIATE_TEST_SUITE_P(
    Commands, Blocks,
    ::testing::Values(
        BlockCase{"SortPutsUpperCaseFirst", &CodeEdit::sortAscending, "«b\na\nB»|", "«B\na\nb|", "Sort Ascending"},
        BlockCase{"SortDescending", &CodeEdit::sortDescending, "«a\nB\nb»|", "«b\na\nB|", "Sort Descending"},
        BlockCase{"SortStopsAtAColumn0End", &CodeEdit::sortAscending, "«b\na\n»|0", "«a\nb\n»|0", "Sort Ascending"},
        BlockCase{"SortWithoutASelection", &CodeEdit::sortAscending, "b\n|a", "b\n|a"},
        BlockCase{"Columnize", &CodeEdit::columnize, "«a bb\nccc   d»|", "«a   bb \nccc d  |", "Sort Ascending"},
        BlockCase{"AlignLeftToTheLeast", &CodeEdit::alignLeft, "«        a\n    b»|", "«    a\n|    b", "Align"},
        BlockCase{"AlignLeftWithAnEmptyLine", &CodeEdit::alignLeft, "«    a\n\n  b»|", "«a\n\n|b", "Align"},
        BlockCase{"AlignRight", &CodeEdit::alignRight, "«ab\nabcd»|", "«  ab\n|abcd", "Align"},
        BlockCase{"Center", &CodeEdit::center, "«0123456789\nabcd»|", "«0123456789\n|   abcd", "Align"},
        BlockCase{"UntabifyTheCaretLine", &CodeEdit::untabify, "\ta\tb|\n\tc", "        a       b|\n\tc",
                  "Untabify"},
        BlockCase{"TabifyKeepsTheCaretsScreenColumn", &CodeEdit::tabify, "        a  |     b", "\ta\t|b",
                  "Tabify"},
        BlockCase{"DeleteLine", &CodeEdit::deleteLine, "a\nb|c\nd", "a\n|d", "Delete"},
        BlockCase{"DeleteWord", &CodeEdit::deleteWord, "ab c|de f", "ab | f", "Delete"},
        BlockCase{"DeleteStartOfLine", &CodeEdit::deleteStartOfLine, "x\nab|cd", "x\n|cd", "Delete"},
        BlockCase{"DeleteEndOfLine", &CodeEdit::deleteEndOfLine, "ab|cd\nx", "ab|\nx", "Delete"},
        BlockCase{"DeleteSentence", &CodeEdit::deleteSentence, "|a\nb\n\nc", "|\nc", "Delete"},
        BlockCase{"DeleteSentenceToTheEnd", &CodeEdit::deleteSentence, "x\n|\n  \na\nb", "x\n|", "Delete"},
        BlockCase{"JoinLineKeepsTheLeadingWhitespace", &CodeEdit::joinLine, "a|b\n  c", "ab|  c", "Delete"},
        BlockCase{"JoinLineOnTheLastLine", &CodeEdit::joinLine, "a|b", "a|b"},
        BlockCase{"TransposeLinesWithTheOneAbove", &CodeEdit::transposeLines, "a\nb\nc|c\nd", "a\ncc\n|b\nd",
                  "Transpose Lines"},
        BlockCase{"TransposeTheFirstLineWithTheSecond", &CodeEdit::transposeLines, "a|a\nb\nc", "b\n|aa\nc",
                  "Transpose Lines"},
        BlockCase{"TransposeWords", &CodeEdit::transposeWords, "one two th|ree", "one three |two",
                  "Transpose Words"},
        BlockCase{"TransposeWordsOverLines", &CodeEdit::transposeWords, "alpha\n|beta", "beta\n|alpha",
                  "Transpose Words"},
        BlockCase{"TransposeOneWord", &CodeEdit::transposeWords, "  on|ly", "  on|ly", "Transpose Words"}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

TEST(Blocks, RewritingKeepsTheLinesMarksAndCount)
{
    TestEdit e;
    e.setLines({"b", "a", "c"});
    e.setBookmark(1);
    // Connected after the lines are set, so the change of count made by the setup is not recorded.
    QSignalSpy counts(&e, &CodeEdit::numberOfLinesChanged);
    e.setSelection(CodeEditRange(0, 0, 2, 1));
    e.sortAscending();
    e.tabify();
    e.transposeLines();
    EXPECT_EQ(e.findFlaggedLine(0, 1), 1);
    EXPECT_TRUE(counts.isEmpty());
}

}  // namespace
