// The movement and selection commands, each from a document with its caret and selection to the
// document it leaves.
#include <gtest/gtest.h>

#include "ide/editors/codeedit/testsupport/testedit.h"

namespace {

using Pos = QCodeBufferPosition;

// One command run on one document. In before and after, « is the anchor of the selection, » its
// moving end and | the caret, so a selection made leftwards reads backwards: extending from column
// 2 of abc to column 1 gives a»|b«c.
struct MoveCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, or gtest refuses the suite.
    const char* name;
    const char* before;
    void (CodeEdit::*command)();
    const char* after;
    // Stands last with a default so that a case can leave it out.
    bool virtualSpace = false;
};

// TEST_P registers under Commands/Moves, so the plain TESTs below can share the name Moves without
// gtest seeing two fixtures in one suite.
class Moves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(Moves, LeaveTheCaretAndSelectionWhereExpected)
{
    const MoveCase& c = GetParam();
    TestEdit e;
    e.editOptions().virtualSpace = c.virtualSpace;
    e.editOptions().tabSize = 4;
    setMarked(e, QString::fromUtf8(c.before));
    (e.*c.command)();
    // One string holds text, caret and selection, so a command that changes the text or loses the
    // anchor fails here as well.
    EXPECT_EQ(marked(e), QString::fromUtf8(c.after));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, Moves,
    ::testing::Values(
        MoveCase{"CharLeftAtColumn0GoesToThePreviousLineEnd", "ab\n|cd", &CodeEdit::charLeft, "ab|\ncd"},
        MoveCase{"CharLeftWrapsInVirtualSpaceToo", "ab\n|cd", &CodeEdit::charLeft, "ab|\ncd", true},
        MoveCase{"CharLeftAtTheStartStays", "|ab", &CodeEdit::charLeft, "|ab"},
        MoveCase{"CharLeftWithASelectionGoesToItsStart", "a»|bc«d", &CodeEdit::charLeft, "a|bcd"},
        MoveCase{"CharRightWithASelectionGoesToItsEnd", "a«bc»|d", &CodeEdit::charRight, "abc|d"},
        MoveCase{"CharRightWrapsAtALineEnd", "ab|\ncd", &CodeEdit::charRight, "ab\n|cd"},
        MoveCase{"CharRightStaysAtTheDocumentEnd", "ab|", &CodeEdit::charRight, "ab|"},
        MoveCase{"CharRightExtendKeepsTheAnchor", "«ab»|c", &CodeEdit::charRightExtend, "«abc»|"},
        MoveCase{"CharLeftExtendAnchorsAtTheCaret", "ab|c", &CodeEdit::charLeftExtend, "a»|b«c"},
        MoveCase{"WordRightOverAWordAndItsSpaces", "|foo   bar", &CodeEdit::wordRight, "foo   |bar"},
        MoveCase{"WordRightOverPunctuationAndSpaces", "a|.+ b", &CodeEdit::wordRight, "a.+ |b"},
        MoveCase{"WordRightFromALineEndToTheNextWord", "ab|\n  cd", &CodeEdit::wordRight, "ab\n  |cd"},
        MoveCase{"WordRightAtTheLastLineEndStays", "ab|", &CodeEdit::wordRight, "ab|"},
        MoveCase{"WordRightClearsTheSelection", "«a»|b c", &CodeEdit::wordRight, "ab |c"},
        MoveCase{"WordLeftToTheWordStart", "foo   |bar", &CodeEdit::wordLeft, "|foo   bar"},
        MoveCase{"WordLeftOverPunctuation", "a.+ |b", &CodeEdit::wordLeft, "a|.+ b"},
        MoveCase{"WordLeftFromColumn0ToThePreviousLine", "ab cd\n|x", &CodeEdit::wordLeft, "ab |cd\nx"},
        MoveCase{"WordLeftExtend", "ab cd|", &CodeEdit::wordLeftExtend, "ab »|cd«"},
        MoveCase{"LineStartToTheFirstNonBlank", "  ab|c", &CodeEdit::lineStart, "  |abc"},
        MoveCase{"LineStartFromTheFirstNonBlankToColumn0", "  |abc", &CodeEdit::lineStart, "|  abc"},
        MoveCase{"LineStartOnABlankLine", "   |", &CodeEdit::lineStart, "|   "},
        MoveCase{"LineEndClears", "«a»|bc", &CodeEdit::lineEnd, "abc|"},
        MoveCase{"LineEndExtend", "a|bc", &CodeEdit::lineEndExtend, "a«bc»|"},
        MoveCase{"LineUpWithASelectionStartsFromIt", "ab\nc«d\nef»|", &CodeEdit::lineUp, "a|b\ncd\nef"},
        MoveCase{"LineDownWithASelectionStartsFromItsEnd", "«a»|b\ncd\nef", &CodeEdit::lineDown, "ab\nc|d\nef"},
        MoveCase{"LineUpOnTheFirstLineStays", "a|b", &CodeEdit::lineUp, "a|b"},
        MoveCase{"LineNextEndGoesToTheNextLinesEnd", "a|b\n  cd\nef", &CodeEdit::lineNextEnd, "ab\n  cd|\nef"},
        MoveCase{"DocumentEndExtend", "a|b\ncd", &CodeEdit::documentEndExtend, "a«b\ncd»|"},
        MoveCase{"DocumentStartClears", "ab\n«c»|d", &CodeEdit::documentStart, "|ab\ncd"},
        MoveCase{"TextStartKeepsTheSelection", "«x»\n  ab|", &CodeEdit::textStart, "«x»\n  |ab"},
        MoveCase{"SelectAllLeavesTheCaret", "a|b\ncd", &CodeEdit::selectAll, "«a|b\ncd»"},
        MoveCase{"SelectLineTakesTheLineBreak", "ab\nc|d\nef", &CodeEdit::selectLine, "ab\n«c|d\n»ef"},
        MoveCase{"SelectWordFromTrailingSpace", "ab cd  |", &CodeEdit::selectWord, "ab «cd»|  "},
        MoveCase{"SelectWordOfPunctuation", "a |;", &CodeEdit::selectWord, "a «;»|"},
        MoveCase{"SelectWordOnABlankLineSelectsNothing", "«a»\n  |", &CodeEdit::selectWord, "a\n  |"}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST(Moves, VerticalMovesReturnToTheGoalScreenColumn)
{
    TestEdit e;
    e.editOptions().tabSize = 4;
    // The caret stands on the b, screen column 5; the short line clamps it, the long one gives it
    // back at the same screen column, not at the same character index.
    setMarked(e, "\ta|bc\nx\nabcdefgh\n\tabcdef");
    e.lineDown();
    EXPECT_EQ(e.caretPosition(), (Pos{1, 1}));
    // The goal stays 5 although the caret was clamped to column 1. In the last line the tab fills
    // screen columns 0 to 3, so 5 is index 2 there.
    e.lineDown();
    EXPECT_EQ(e.caretPosition(), (Pos{2, 5}));
    e.lineDown();
    EXPECT_EQ(e.caretPosition(), (Pos{3, 2}));
    e.lineUp();
    e.lineUp();
    e.lineUp();
    EXPECT_EQ(e.caretPosition(), (Pos{0, 2}));
    // A screen column inside a tab's cells lands after the tab.
    setMarked(e, "ab|cd\n\tx");
    e.lineDown();
    EXPECT_EQ(e.caretPosition(), (Pos{1, 1}));
}

TEST(Moves, CharRightGoesIntoVirtualSpaceOnlyWhenItIsOn)
{
    TestEdit e;
    e.editOptions().virtualSpace = true;
    setMarked(e, "ab|\ncd");
    e.charRight();
    EXPECT_EQ(e.caretPosition(), (Pos{0, 3}));
    // The line ends at column 2 and the caret is already past it, so the anchor at 3 and the new
    // caret at 4 both lie in virtual space.
    e.charRightExtend();
    EXPECT_EQ(e.caretPosition(), (Pos{0, 4}));
    EXPECT_EQ(e.selectionRange(), CodeEditRange(0, 3, 0, 4));
}

TEST(Moves, WordLeftAtTheStartOpensNoTransaction)
{
    TestEdit e;
    setMarked(e, "|ab");
    QSignalSpy finished(&e, &CodeEdit::finished);
    e.wordLeft();
    EXPECT_EQ(finished.count(), 0);
    // The same spy hears one signal from a move that does happen, so the zero above is not a spy
    // that hears nothing.
    e.wordRight();
    EXPECT_EQ(finished.count(), 1);
}

TEST(Moves, PagesWindowAndDocument)
{
    TestEdit e;
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("line %1").arg(i);
    e.setLines(lines);
    // The expectations are written in v, so they do not depend on the font's height. Each step
    // starts from the caret and top line the one before it left, so the order matters.
    const int v = e.visibleLines();
    ASSERT_GT(v, 5);
    e.setCursorPosition({2, 3});
    e.pageDown();
    EXPECT_EQ(e.caretPosition(), (Pos{2 + v, 3}));
    // The top line moves by v like the caret, which therefore keeps its row in the window, the
    // third.
    EXPECT_EQ(e.topLine(), v);
    e.pageDownExtend();
    EXPECT_EQ(e.selectionRange(), CodeEditRange(2 + v, 3, 2 + 2 * v, 3));
    e.pageUp();
    EXPECT_FALSE(e.hasSelection());
    EXPECT_EQ(e.caretPosition(), (Pos{2 + v, 3}));
    EXPECT_EQ(e.topLine(), v);
    e.bottomOfWindow();
    // With v at the top, the window shows lines v to 2v - 1.
    EXPECT_EQ(e.caretPosition(), (Pos{2 * v - 1, 3}));
    e.topOfWindowExtend();
    // The range names the anchor first and the caret second, so one made upwards has its larger
    // line first.
    EXPECT_EQ(e.selectionRange(), CodeEditRange(2 * v - 1, 3, v, 3));
    e.topOfWindow();
    EXPECT_FALSE(e.hasSelection());
    e.documentEnd();
    EXPECT_EQ(e.caretPosition(), (Pos{199, 8}));
    e.gotoPosition(2, 7);
    EXPECT_EQ(e.caretPosition(), (Pos{7, 2}));
    // Scrolling leaves the caret where it stands, off the window too.
    const int top = e.topLine();
    e.scrollWindow(100);
    EXPECT_EQ(e.topLine(), top + 100);
    EXPECT_EQ(e.caretPosition(), (Pos{7, 2}));
}

TEST(Moves, MatchingDelimiters)
{
    // Declared before the editor so that it is destroyed after it; setParser gets only its
    // address.
    CWords words;
    TestEdit e;
    e.setParser(&words);
    // Between a closing and an opening parenthesis the opening one after the caret is taken.
    setMarked(e, "(x)|(y)");
    e.matchDelimiter();
    // The caret lands on the outer side of the partner: after a closing one, as here, and before
    // an opening one, as in the next case.
    EXPECT_EQ(marked(e), "(x)(y)|");
    // One column after a closing one and three before an opening one: the closing one.
    setMarked(e, "(a)|xy(b)");
    e.matchDelimiter();
    EXPECT_EQ(marked(e), "|(a)xy(b)");
    // Nesting is counted over lines, and Extend selects both delimiters.
    setMarked(e, "|{ a[1]\n{ }\n} x");
    e.matchDelimiterExtend();
    EXPECT_EQ(marked(e), "«{ a[1]\n{ }\n}»| x");
    // No partner: nothing moves.
    setMarked(e, "a|b (");
    e.matchDelimiter();
    EXPECT_EQ(marked(e), "a|b (");
}

}  // namespace
