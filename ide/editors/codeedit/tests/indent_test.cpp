// Enter, Tab, Shift+Tab, Backspace and Delete as keys, in the three indent modes, and the smart
// indentation that follows a line break or a brace typed alone on its line.
#include <gtest/gtest.h>

#include <QTest>

#include "ide/editors/codeedit/testsupport/testedit.h"

namespace {

// Each row of the table gives the options, a marked text and one key, and the parameterized test
// compares the marked text afterwards, then undoes everything to get the starting text back. Two
// separate tests cover overwrite mode and a locked document. In the marked strings « and » bound
// the selection, | is the caret, and each ~ is a column past the line's end that holds no
// character. The last two members have defaults, so rows that press a key can leave them out.
struct KeyCase {
    const char* name;
    int indentMode;  // 0 none, 1 indent, 2 smart
    bool useTabs;
    // The tab size is the width of a tab character, the indent size the distance between stops.
    // With 8 and 4 and tabs on, the first Tab on an empty line gives four spaces, and the second
    // reaches column 8 and turns them into one tab.
    int tabSize, indentSize;
    const char* before;
    int key;  // 0: type `text`
    Qt::KeyboardModifiers modifiers;
    const char* after;
    const char* text = "";
    // Decides where a closing brace typed alone on its line goes in smart mode: with true it lands
    // at column 4 in the rows below, with false at column 0.
    bool indentCloseBrace = true;
};

class IndentKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(IndentKeys, LeaveTheExpectedTextAndCaret)
{
    const KeyCase& c = GetParam();
    TestEdit e;
    // Has to be a reference, as the assignments below are meant to change the editor's own
    // options.
    CodeEditOptions& o = e.editOptions();
    o.indentMode = c.indentMode;
    o.useTabs = c.useTabs;
    o.tabSize = c.tabSize;
    o.indentSize = c.indentSize;
    o.indentCloseBrace = c.indentCloseBrace;
    setMarked(e, QString::fromUtf8(c.before));
    if (c.key)
        QTest::keyClick(&e, Qt::Key(c.key), c.modifiers);
    else
        QTest::keyClicks(&e, QString::fromUtf8(c.text));
    EXPECT_EQ(marked(e), QString::fromUtf8(c.after));
    // Whatever the key did, undo takes back.
    TestEdit fresh;
    // The second editor serves to strip the marks from the starting string. Only the text is
    // compared, not the caret, and a row whose key changed nothing passes with nothing to undo.
    setMarked(fresh, QString::fromUtf8(c.before));
    e.undoAll();
    EXPECT_EQ(e.text(), fresh.text());
}

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;

// Stops are multiples of the indent size: with 4, Tab at column 5 adds three spaces to reach 8,
// and at column 4, already a stop, it adds four. Shift+Tab without a selection only moves the
// caret, from 9 to 8 or from 8 to 4, and leaves the spaces in place. Enter at the end of an
// indented line adds no spaces; the caret waits at virtual column 4. The function at the end makes
// each row's name part of its test name, so names must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Keys, IndentKeys,
    ::testing::Values(
        // Tab: to the next indentation stop, or the selected lines one level in.
        KeyCase{"TabAtColumn5", 1, false, 8, 4, "abcde|f", Qt::Key_Tab, None, "abcde   |f"},
        KeyCase{"TabAtColumn4", 1, false, 8, 4, "abcd|e", Qt::Key_Tab, None, "abcd    |e"},
        KeyCase{"TabOnAnEmptyLineWithTabs", 1, true, 8, 4, "|", Qt::Key_Tab, None, "    |"},
        KeyCase{"SecondTabMakesOneTab", 1, true, 8, 4, "    |", Qt::Key_Tab, None, "\t|"},
        KeyCase{"TabInVirtualSpacePadsFirst", 1, false, 8, 4, "ab~|", Qt::Key_Tab, None, "ab  |"},
        KeyCase{"TabIndentsTheSelectedLines", 1, false, 8, 2, "a«b\nc»|d\ne", Qt::Key_Tab, None,
                "«  ab\n|  cd\n»e"},
        // Shift+Tab: back to the previous stop, or the selected lines one level out.
        KeyCase{"BacktabFromColumn9", 1, false, 8, 4, "         |x", Qt::Key_Backtab, Shift, "        | x"},
        KeyCase{"BacktabFromColumn8", 1, false, 8, 4, "        |x", Qt::Key_Backtab, Shift, "    |    x"},
        KeyCase{"BacktabAtColumn0", 1, false, 8, 4, "|x", Qt::Key_Backtab, Shift, "|x"},
        KeyCase{"BacktabOutdentsTheSelectedLines", 1, false, 8, 4, "    a«b\n  cd\n»|ef", Qt::Key_Backtab, Shift,
                "«ab\ncd\n»|ef"},
        // Enter keeps the indentation in mode 1, none in mode 0.
        KeyCase{"EnterBeforeTheSecondWord", 1, false, 8, 4, "    ab |cd", Qt::Key_Return, None, "    ab \n    |cd"},
        KeyCase{"EnterAtAnIndentedLineEnd", 1, false, 8, 4, "    ab|", Qt::Key_Return, None, "    ab\n~~~~|"},
        KeyCase{"EnterWithoutIndentation", 0, false, 8, 4, "    ab|", Qt::Key_Return, None, "    ab\n|"},
        KeyCase{"EnterReplacesTheSelection", 1, false, 8, 4, "a«bc»|d", Qt::Key_Return, None, "a\n|d"},
        // Backspace removes one level just after the leading whitespace in mode 1.
        KeyCase{"BackspaceRemovesALevel", 1, false, 8, 4, "        |x", Qt::Key_Backspace, None, "    |x"},
        KeyCase{"BackspaceAfterText", 1, false, 8, 4, "ab|c", Qt::Key_Backspace, None, "a|c"},
        KeyCase{"BackspaceInModeNone", 0, false, 8, 4, "        |x", Qt::Key_Backspace, None, "       |x"},
        KeyCase{"BackspaceJoinsLines", 1, false, 8, 4, "ab\n|cd", Qt::Key_Backspace, None, "ab|cd"},
        KeyCase{"DeleteJoinsLines", 1, false, 8, 4, "ab|\ncd", Qt::Key_Delete, None, "ab|cd"},
        KeyCase{"DeleteAtTheEndDoesNothing", 1, false, 8, 4, "ab|", Qt::Key_Delete, None, "ab|"},
        KeyCase{"CtrlBackspaceTakesTheSelectionThenAWord", 1, false, 8, 4, "foo bar«baz»|", Qt::Key_Backspace, Ctrl,
                "foo |"},
        KeyCase{"CtrlDeleteTakesTheWordAndItsSpaces", 1, false, 8, 4, "|foo  bar", Qt::Key_Delete, Ctrl, "|bar"},
        KeyCase{"IndentLine", 1, false, 8, 2, "ab|c", Qt::Key_Right, Ctrl | Qt::AltModifier, "  ab|c"},
        KeyCase{"OutdentLine", 1, false, 8, 2, "    ab|c", Qt::Key_Left, Ctrl | Qt::AltModifier, "  ab|c"},
        // Smart indentation counts braces, statements and whole keywords above the caret.
        KeyCase{"SmartEnterAfterAKeyword", 2, false, 8, 4, "{\n    a\n    if (x)|", Qt::Key_Return, None,
                "{\n    a\n    if (x)\n        |"},
        KeyCase{"SmartEnterAfterAWordHoldingDo", 2, false, 8, 4, "{\n    a\n    document = 1|", Qt::Key_Return, None,
                "{\n    a\n    document = 1\n    |"},
        KeyCase{"SmartEnterAfterAStatementOfTheKeyword", 2, false, 8, 4, "{\n    a\n    if (x)\n        b;|",
                Qt::Key_Return, None, "{\n    a\n    if (x)\n        b;\n    |"},
        KeyCase{"SmartClosingBraceOutdents", 2, false, 8, 4, "{\n    a\n    |", 0, None, "{\n    a\n}|", "}", false},
        KeyCase{"SmartClosingBraceKeptIn", 2, false, 8, 4, "{\n    a\n|", 0, None, "{\n    a\n    }|", "}"},
        KeyCase{"SmartOtherCharactersLeaveTheIndentation", 2, false, 8, 4, "{\n    a\nb|", 0, None, "{\n    a\nbc|",
                "c"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// A plain TEST that shares the suite name but not the parameterized fixture. Enter leaves the line
// unsplit and takes the caret to its indentation, column 4, one column past the end of xyz.
TEST(IndentKeys, EnterInOverwriteModeOnlyMovesToTheNextLine)
{
    TestEdit e;
    e.editOptions().indentMode = 1;
    setMarked(e, "    ab|cd\nxyz");
    e.setOverwrite(true);
    QTest::keyClick(&e, Qt::Key_Return);
    e.setOverwrite(false);
    EXPECT_EQ(marked(e), "    abcd\nxyz~|");
}

TEST(IndentKeys, AReadOnlyDocumentTakesNoKey)
{
    TestEdit e;
    setMarked(e, "  ab|");
    e.setDocumentState(Edit::Locked, true);
    for (int key : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_X})
        QTest::keyClick(&e, Qt::Key(key));
    QTest::keyClick(&e, Qt::Key_Backspace, Ctrl);
    EXPECT_EQ(marked(e), "  ab|");
    // The same text could also come from a change that was taken back, so the undo list is checked
    // as well.
    EXPECT_FALSE(e.canUndo());
}

}  // namespace
