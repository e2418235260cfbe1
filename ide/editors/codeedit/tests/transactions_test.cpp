/*
 * Checks how edits become undo steps and how undo and redo replay them: nesting of transaction
 * brackets, joining of typed characters, the save point behind isModified, signals, locked
 * documents and selection flags. Edits go through insertText, deleteText and replaceText, whose
 * last argument says whether the change is recorded. Steps gather in undoList with the newest
 * first, move to redoList on undo, and come back on redo. The tests compare the lines, the caret
 * and these lists after each stage.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "ide/editors/codeedit/testsupport/testedit.h"

namespace {

using Pos = QCodeBufferPosition;

class Transactions : public ::testing::Test {
protected:
    // The undo mode is static and so shared by all editors. Setting it before and after each test
    // keeps a test that changes it from altering the next one.
    void SetUp() override { CodeEdit::setUndoMode(1); }
    void TearDown() override { CodeEdit::setUndoMode(1); }

    // One typed character as the keystroke handler records it: its own step of kind 9, then joined.
    void type(TestEdit& e, const QString& c)
    {
        // The step to join is looked up before the bracket opens, while it is still the newest
        // one. joinTypingStep gets it after the new step has been closed.
        CodeEditTransaction* previous = e.typingStepToJoin(c, false);
        e.beginTransaction(9);
        e.insertText(e.caretPosition(), c, true);
        e.endTransaction();
        e.joinTypingStep(previous);
    }
    TestEdit e;
};

TEST_F(Transactions, NestedBracketsMakeOneStepOfTheOuterKind)
{
    e.setText("abc");
    e.beginTransaction(1);
    // The inner bracket of kind 3 leaves no step of its own. Its deletion turns "abc" into "bc",
    // the outer insertion makes "xbc", and both actions end up in the one step named by kind 1.
    e.beginTransaction(3);
    e.deleteText({0, 0}, {0, 1}, true);
    e.endTransaction();
    e.insertText({0, 0}, "x", true);
    e.endTransaction();
    ASSERT_EQ(e.undoNames(), QStringList{"Cut"});
    EXPECT_EQ(e.undoList().first()->actions.size(), 2u);
    EXPECT_EQ(e.lines(), QStringList{"xbc"});
    e.undo();
    EXPECT_EQ(e.lines(), QStringList{"abc"});
    EXPECT_EQ(e.redoList().size(), 1);
    e.redo();
    EXPECT_EQ(e.lines(), QStringList{"xbc"});
}

TEST_F(Transactions, AnEmptyBracketKeepsTheRedoListAndAChangeDropsIt)
{
    e.setText("abc");
    e.insertText({0, 3}, "d", true);
    e.undo();
    ASSERT_TRUE(e.canRedo());
    // This bracket only moves the caret, so it records no action and makes no step. The redo list
    // therefore survives until the insertion below.
    e.beginTransaction(2);
    e.setCursorPosition({0, 1});
    e.endTransaction();
    EXPECT_TRUE(e.canRedo());
    EXPECT_FALSE(e.canUndo());
    e.insertText({0, 0}, "z", true);
    EXPECT_FALSE(e.canRedo());
    EXPECT_TRUE(e.canUndo());
}

TEST_F(Transactions, ModifiedFollowsTheSavePoint)
{
    e.setText("abc");
    EXPECT_FALSE(e.isModified());
    e.insertText({0, 0}, "1", true);
    e.insertText({0, 0}, "2", true);
    EXPECT_TRUE(e.isModified());
    // The save point is a pointer to the step that was newest at the save, and the document counts
    // as unmodified while that same step is the newest.
    e.savePoint_ = e.undoList().first();  // as a save leaves it
    EXPECT_FALSE(e.isModified());
    e.undo();
    EXPECT_TRUE(e.isModified());
    e.redo();
    EXPECT_FALSE(e.isModified());
    // After both undos the text is "abc" again as it was loaded, but the save was made with
    // "21abc", so the document is modified.
    e.undo();
    e.undo();
    EXPECT_TRUE(e.isModified());
    // A change now drops the step the save point was: the document stays modified, also when a new
    // step is made at the dropped one's address.
    e.insertText({0, 0}, "3", true);
    EXPECT_TRUE(e.isModified());
    e.undo();
    EXPECT_TRUE(e.isModified());
    // Many new steps give the allocator the chance to reuse the address of the dropped one, which
    // a comparison of stale pointers would take for the save point.
    for (int i = 0; i < 50; ++i) {
        e.insertText({0, 0}, "4", true);
        ASSERT_TRUE(e.isModified());
    }
}

TEST_F(Transactions, TypingJoinsStepsAsTheUndoModeSays)
{
    struct Case {
        int mode;
        int steps;
    };
    // Typing "ab cd" in mode 1 makes the steps "ab" and " cd", so one undo leaves "ab". In mode 0
    // each character is a step and undo leaves "ab c". Mode 2 joins all five, and undo empties the
    // line.
    for (const Case c : {Case{1, 2}, Case{0, 5}, Case{2, 1}}) {
        TestEdit t;
        t.setText("");
        CodeEdit::setUndoMode(c.mode);
        for (const char* ch : {"a", "b", " ", "c", "d"})
            type(t, ch);
        EXPECT_EQ(t.lines(), QStringList{"ab cd"}) << c.mode;
        EXPECT_EQ(t.undoList().size(), c.steps) << c.mode;
        t.undo();
        EXPECT_EQ(t.lines(), QStringList{c.mode == 1 ? "ab" : c.mode == 0 ? "ab c" : ""}) << c.mode;
    }
}

TEST_F(Transactions, TypingStartsANewStepAfterAMoveARedoOrASave)
{
    // Mode 2 would join all of this typing, so a new step here can come only from the caret move,
    // the pending redo or the save.
    CodeEdit::setUndoMode(2);
    e.setText("");
    type(e, "a");
    type(e, "b");
    e.setCursorPosition({0, 0});
    type(e, "c");
    EXPECT_EQ(e.undoList().size(), 2);
    e.undo();
    type(e, "d");  // a redo was pending
    EXPECT_EQ(e.undoList().size(), 2);
    // Joining "e" to the saved step would change the text while the save point still matched the
    // newest step, and isModified would wrongly be false.
    e.savePoint_ = e.undoList().first();
    type(e, "e");
    EXPECT_EQ(e.undoList().size(), 3);
    EXPECT_TRUE(e.isModified());
}

TEST_F(Transactions, PrimitivesReportLineCountChanges)
{
    QStringList ten;
    for (int i = 0; i < 10; ++i)
        ten << QStringLiteral("line %1").arg(i);
    struct Case {
        std::function<void(TestEdit&)> edit;
        QList<QVariantList> reports;
    };
    const Case cases[] = {
        {[](TestEdit& t) { t.deleteText({5, 3}, {7, 0}, true); }, {{7, -2}}},
        {[](TestEdit& t) { t.deleteText({5, 0}, {7, 0}, true); }, {{6, -2}}},
        {[](TestEdit& t) { t.insertText({3, 4}, "a\nb\nc", true); }, {{4, 2}}},
        {[](TestEdit& t) { t.insertText({3, 4}, "abc", true); }, {}},
        {[](TestEdit& t) { t.replaceText({2, 0}, "line", "x\ny", true); }, {{3, 1}}},
    };
    for (const Case& c : cases) {
        TestEdit t;
        t.setLines(ten);
        // The spy is attached after the document is loaded, so the lines set up for the case do
        // not count as reports.
        QSignalSpy spy(&t, &CodeEdit::numberOfLinesChanged);
        c.edit(t);
        QList<QVariantList> got;
        for (const QList<QVariant>& args : spy)
            got << args;
        EXPECT_EQ(got, c.reports);
    }
}

TEST_F(Transactions, FillingMakesThePositionExistAndIsAlwaysRecorded)
{
    e.setLines({"a", "b", "c"});
    // Position {4, 2} lies past the three lines, so two line feeds and two blanks are put in
    // first. The false flag keeps "x" itself out of the undo step.
    e.insertText({4, 2}, "x", false);
    EXPECT_EQ(e.lines(), (QStringList{"a", "b", "c", "", "  x"}));
    EXPECT_EQ(e.caretPosition(), (Pos{4, 3}));
    // Only the filling was recorded, the line feeds that made lines 3 and 4 among it: undo takes
    // them away and leaves the unrecorded text where they joined.
    ASSERT_EQ(e.undoList().size(), 1);
    EXPECT_EQ(e.undoList().first()->actions.size(), 2u);
    e.undo();
    EXPECT_EQ(e.lines(), (QStringList{"a", "b", "cx"}));

    // Replacing the character at the caret; at the end of a line it only inserts.
    e.setLines({"abc"});
    e.setCursorPosition({0, 1});
    e.replaceCharAtCaret(u'X');
    EXPECT_EQ(e.lines(), QStringList{"aXc"});
    EXPECT_EQ(e.caretPosition(), (Pos{0, 2}));
    e.setCursorPosition({0, 3});
    e.replaceCharAtCaret(u'Y');
    EXPECT_EQ(e.lines(), QStringList{"aXcY"});
}

TEST_F(Transactions, ReplaysRestoreTheTextAndTheCaret)
{
    e.setLines({"one two", "three"});
    // The positions follow one another: the replacement gives "one TWO", the deletion takes the
    // line end and "th" to give "one TWOree", and the "!" goes in at the caret, which the deletion
    // must have left at column 7.
    e.beginTransaction(10);
    e.replaceText({0, 4}, "two", "TWO", true);
    e.deleteText({0, 7}, {1, 2}, true);
    e.insertAtCaret("!");
    e.endTransaction();
    const QStringList after = e.lines();
    EXPECT_EQ(after, QStringList{"one TWO!ree"});
    // The actions are undone last to first, as each position holds only for the text its action
    // met. The replacement is undone last and leaves the caret behind the restored "two", at 4 + 3
    // = 7.
    e.undo();
    EXPECT_EQ(e.lines(), (QStringList{"one two", "three"}));
    EXPECT_EQ(e.caretPosition(), (Pos{0, 7}));
    e.redo();
    EXPECT_EQ(e.lines(), after);
    EXPECT_EQ(e.undoList().first()->name(), "Make Uppercase");
}

TEST_F(Transactions, UndoAllRedoAllAndTheirMessage)
{
    e.setText("x");
    // Each insertion outside a bracket is a step of its own. Putting 0, 1 and 2 in front of "x" in
    // turn gives "210x", and undoAll reports the three steps in one message.
    for (int i = 0; i < 3; ++i)
        e.insertText({0, 0}, QString::number(i), true);
    QSignalSpy messages(&e, &CodeEdit::message);
    e.undoAll();
    EXPECT_EQ(e.lines(), QStringList{"x"});
    e.redoAll();
    EXPECT_EQ(e.lines(), QStringList{"210x"});
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0][0].toString(), "Undone 3 actions");
    EXPECT_EQ(messages[1][0].toString(), "Redone 3 actions");
}

TEST_F(Transactions, ADocumentThatMayNotChangeIsLeftAlone)
{
    e.setText("abc");
    e.insertText({0, 0}, "1", true);
    e.setDocumentState(Edit::Locked, false);
    e.insertText({0, 0}, "2", true);
    e.deleteText({0, 0}, {0, 2}, true);
    e.undo();
    EXPECT_EQ(e.lines(), QStringList{"1abc"});
    EXPECT_EQ(e.undoList().size(), 1);

    // A read-only file asks first; its editing option allows the change.
    e.setDocumentState(Edit::ReadOnlyFile, true);
    // Nothing answers the signal here, so the insertion that raised it is dropped.
    QSignalSpy asked(&e, &CodeEdit::readOnlyFileEdit);
    e.insertText({0, 0}, "3", true);
    EXPECT_EQ(e.lines(), QStringList{"1abc"});
    EXPECT_EQ(asked.size(), 1);
    e.editOptions().editReadOnly = true;
    e.insertText({0, 0}, "4", true);
    EXPECT_EQ(e.lines(), QStringList{"41abc"});
}

TEST_F(Transactions, NamesAndDescriptions)
{
    EXPECT_EQ(CodeEditTransaction::kindName(0), "???");
    EXPECT_EQ(CodeEditTransaction::kindName(8), "Typing");
    EXPECT_EQ(CodeEditTransaction::kindName(15), "Sort Ascending");
    EXPECT_EQ(CodeEditTransaction::kindName(23), "Macro");
    EXPECT_EQ(CodeEditTransaction::kindName(24), "???");
    EXPECT_EQ(CodeEditTransaction::kindName(-1), "???");
    // A description cuts the text after 10 characters and adds dots only if something was cut: 12
    // characters are shortened here, while the 10 of the deletion below stay whole.
    EXPECT_EQ(CodeEditReplaceAction("abcdefghijkl", "x", {}).description(), "Replace \"abcdefghij...\"");
    EXPECT_EQ(CodeEditInsertAction("abc", {}, {}).description(), "Insert \"abc\"");
    EXPECT_EQ(CodeEditDeleteAction("0123456789", {}, {}).description(), "Delete \"0123456789\"");
    EXPECT_EQ(CodeEditAction::shortText("abcdef", 3), "abc...");
}

TEST_F(Transactions, SelectionFlagsAtBothEnds)
{
    e.setText("hello world");
    // The caret's place when the bracket opens becomes the anchor, and the closing call with the
    // same flag extends the selection to where the caret stands by then.
    e.beginTransaction(CodeEdit::ExtendSelection, 0);
    e.setCursorPosition({0, 5});
    e.endTransaction(CodeEdit::ExtendSelection);
    EXPECT_EQ(e.selectionRange(), CodeEditRange(0, 0, 0, 5));
    EXPECT_EQ(e.selectedText(), "hello");
    // An extend keeps the anchor.
    e.beginTransaction(CodeEdit::ExtendSelection, 0);
    e.setCursorPosition({0, 8});
    e.endTransaction(CodeEdit::ExtendSelection);
    EXPECT_EQ(e.selectionRange(), CodeEditRange(0, 0, 0, 8));
    e.beginTransaction(CodeEdit::ClearSelection, 0);
    e.endTransaction(CodeEdit::ClearSelection);
    EXPECT_FALSE(e.hasSelection());
    QSignalSpy finished(&e, &CodeEdit::finished);
    // The flag is given only at the opening and must still hold at the close, which passes none.
    e.beginTransaction(CodeEdit::NoFinished, 0);
    e.endTransaction();
    EXPECT_EQ(finished.size(), 0);
}

}  // namespace

namespace {

TEST(Replays, PutBackWhatTheyTookToTheCharacter)
{
    struct Case {
        QStringList lines;
        QCodeBufferPosition from, to;
    };
    // Carriage returns that end a piece of the deleted text, which an insertion would drop.
    const Case cases[] = {
        {{"ab\r", "cd"}, {0, 1}, {1, 1}},
        {{"a", " \rb"}, {0, 1}, {1, 2}},
        {{"x\r", "\r", "y"}, {0, 0}, {2, 1}},
    };
    // In the first case the deletion takes "b", the carriage return, the line end and "c". The
    // second undo restores what redo took away, so redo must keep the text as exactly as the first
    // deletion did.
    for (const Case& c : cases) {
        TestEdit e;
        e.setLines(c.lines);
        e.deleteText(c.from, c.to, true);
        e.undo();
        EXPECT_EQ(e.lines(), c.lines);
        e.redo();
        e.undo();
        EXPECT_EQ(e.lines(), c.lines);
    }
}

TEST(Replays, TypingPastTheLastLineLeavesNoLineBehind)
{
    TestEdit e;
    e.editOptions().virtualSpace = true;
    e.setLines({"a"});
    for (const QCodeBufferPosition at : {QCodeBufferPosition{1, 0}, QCodeBufferPosition{3, 2}}) {
        e.setCursorPosition(at);
        QTest::keyClicks(&e, "x");
        EXPECT_EQ(e.lineCount(), at.line + 1);
        e.undo();
        EXPECT_EQ(e.lines(), QStringList{"a"});
    }
}

}  // namespace
