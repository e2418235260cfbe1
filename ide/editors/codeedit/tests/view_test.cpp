/*
 * Checks where the caret may stand, how text columns, visual columns and pixels convert into each
 * other, and how selections, scrolling, the mouse, drags and the go-to-line dialog act on the
 * view. Lines and columns count from 0, and ranges end before their second position. The mouse
 * tests mostly set the editor's own press and drag fields and then call mouseTick or send a
 * release, so they need no real pointer. Expected values are worked out from visibleLines,
 * charWidth and lineHeight, because these depend on the font and window size.
 */
#include <gtest/gtest.h>

#include <QInputDialog>
#include <QMimeData>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

#include "ide/editors/codeedit/testsupport/testedit.h"

namespace {

using Pos = QCodeBufferPosition;

TEST(CaretAndSelection, WhereTheCaretMayStand)
{
    TestEdit e;
    e.setLines({"abc", "de", "fghij"});
    ASSERT_GE(e.visibleLines(), 4);
    // The caret is held to the last line and to the end of "fghij", which gives {2, 5}, while the
    // goal keeps the position that was asked for.
    e.setCursorPosition({5, 99});
    EXPECT_EQ(e.caretPosition(), (Pos{2, 5}));
    EXPECT_EQ(e.goalPosition(), (Pos{5, 99}));
    e.setCursorPosition({-3, -1});
    EXPECT_EQ(e.caretPosition(), (Pos{0, 0}));

    // Virtual space: past the line end and up to visibleLines - 1 lines below the last line.
    e.editOptions().virtualSpace = true;
    e.setCursorPosition({1, 40});
    EXPECT_EQ(e.caretPosition(), (Pos{1, 40}));
    e.setCursorPosition({1000, 2});
    EXPECT_EQ(e.caretPosition(), (Pos{3 + e.visibleLines() - 2, 2}));
    e.editOptions().virtualSpace = false;
    // With virtual space off again, the next move brings the caret from below the text back to the
    // last line and keeps its column 2.
    e.downLine();
    EXPECT_EQ(e.caretPosition(), (Pos{2, 2}));
}

TEST(CaretAndSelection, VisualColumnsAndPoints)
{
    TestEdit e;
    e.editOptions().tabSize = 4;
    // With tabs of 4 the first tab covers visual columns 0 to 3, "a" and "b" stand at 4 and 5, the
    // second tab covers 6 and 7, and "c" is at 8. A visual column inside a tab gives the position
    // after it, so 1 to 3 give column 1 and 7 gives column 4.
    e.setLines({"\tab\tc", "plain"});
    for (int v = 1; v <= 4; ++v)
        EXPECT_EQ(e.fromVisualColumn({0, v}).column, 1) << v;
    EXPECT_EQ(e.fromVisualColumn({0, 5}).column, 2);
    EXPECT_EQ(e.fromVisualColumn({0, 7}).column, 4);
    EXPECT_EQ(e.fromVisualColumn({1, 9}).column, 9);
    EXPECT_EQ(e.toVisualColumn({0, 4}).column, 8);
    EXPECT_EQ(e.toVisualColumn({0, 9}).column, 13);  // past the end, one a column

    // A point one pixel above the text area is the line above only while lines are at most 17 high.
    e.setLines(QStringList(40, "x"));
    e.setTopLine(10);
    const Pos above = e.positionAt({e.textLeft() + 1, -1});
    EXPECT_EQ(above.line, e.lineHeight() <= 17 ? 9 : 10);
    const int x = e.textLeft() + 2 * e.charWidth();
    // The point lies just past the middle of cell 2. positionAt rounds to the nearest boundary
    // between characters, which is 3, and charPositionAt names the cell itself.
    EXPECT_EQ(e.positionAt({x + e.charWidth() / 2 + 1, 0}).column, 3);
    EXPECT_EQ(e.charPositionAt({x + e.charWidth() / 2 + 1, 0}).column, 2);
}

TEST(CaretAndSelection, SelectionRanges)
{
    TestEdit e;
    e.setLines({"alpha", "beta", "gamma"});
    e.setSelection(CodeEditRange(2, 2, 0, 3));  // made upwards
    EXPECT_EQ(e.selectedText(), "ha\nbeta\nga");
    EXPECT_TRUE(e.isInSelection({1, 0}));
    EXPECT_FALSE(e.isInSelection({2, 2}));
    EXPECT_EQ(e.selectedLineRange(), std::make_pair(0, 3));
    e.extendSelectionToWholeLines();
    EXPECT_EQ(e.selectionRange().first(), (Pos{0, 0}));
    EXPECT_EQ(e.selectionRange().second(), (Pos{3, 0}));
    e.setSelection(CodeEditRange(0, 1, 2, 0));
    EXPECT_EQ(e.selectedLineRange(), std::make_pair(0, 2));
    e.clearSelection();
    EXPECT_EQ(e.selectionRange(), CodeEditRange());
}

TEST(CaretAndSelection, WordsAroundTheCaret)
{
    TestEdit e;
    e.setLines({"  foo_1(bar);", "while x", "for ("});
    struct Case {
        Pos caret;
        QString wordAt;
        QString before;
        int start, end;
    };
    // At {0, 7} the caret stands between "foo_1" and "(": the word at the caret looks right and
    // the word before it looks left. Inside a word, or at its start as in {1, 0}, the word before
    // is still the whole word. A blank on the side looked at gives an empty string.
    const Case cases[] = {
        {{0, 3}, "foo_1", "foo_1", 2, 7},
        {{0, 7}, "(", "foo_1", 2, 7},
        {{0, 0}, QString(), QString(), 0, 0},
        {{0, 13}, QString(), QString(), 0, 0},
        {{1, 0}, "while", "while", 0, 5},
        {{2, 3}, QString(), "for", 0, 3},
        {{2, 4}, "(", QString(), 0, 0},
    };
    for (const Case& c : cases) {
        e.setCursorPosition(c.caret);
        EXPECT_EQ(e.wordAtCaret(), c.wordAt) << c.caret.line << "," << c.caret.column;
        int start = 0, end = 0;
        EXPECT_EQ(e.wordBeforeCaret(&start, &end), c.before) << c.caret.line << "," << c.caret.column;
        if (!c.before.isEmpty()) {
            EXPECT_EQ(std::make_pair(start, end), std::make_pair(c.start, c.end));
        }
    }
    e.setCursorPosition({0, 12});
    e.selectWord();
    EXPECT_EQ(e.selectedText(), ";");
    e.setCursorPosition({1, 6});
    // With true the caret also goes to the end of the selected word, column 7 here.
    e.selectWordAt(true);
    EXPECT_EQ(e.selectedText(), "x");
    EXPECT_EQ(e.caretPosition(), (Pos{1, 7}));
    EXPECT_EQ(e.selectedWord(), "x");
    e.setCursorPosition({1, 5});
    e.selectWordAt(false);
    EXPECT_FALSE(e.hasSelection());
}

TEST(CaretAndSelection, IndentationHelpers)
{
    TestEdit e;
    e.editOptions().tabSize = 4;
    e.setLines({" \t x", "\t\tx", ""});
    // The first blank reaches column 1, the tab goes on to 4 and the second blank makes 5.
    EXPECT_EQ(e.lineIndentation(0), 5);
    EXPECT_EQ(e.lineIndentation(1), 8);
    EXPECT_EQ(e.lineIndentation(-1), 0);
    // The second argument is the column the text starts at: from column 2 a tab reaches the stop
    // at 4 and is only 2 wide.
    EXPECT_EQ(e.leadingWhitespaceWidth("\tx", 2), 2);
    EXPECT_EQ(e.leadingWhitespaceWidth(" \t", 0), 4);
    EXPECT_EQ(e.makeIndentation(false, 4, 6, 0), "      ");
    EXPECT_EQ(e.makeIndentation(true, 4, 6, 0), "\t  ");
    // Six columns from column 3 end at 9: one tab reaches 4, another reaches 8 and a blank fills
    // the rest. In the next case, columns 1 to 3 reach no stop, so blanks are used even though
    // tabs are allowed.
    EXPECT_EQ(e.makeIndentation(true, 4, 6, 3), "\t\t ");
    EXPECT_EQ(e.makeIndentation(true, 4, 2, 1), "  ");
    EXPECT_EQ(CodeEdit::fillString(u'-', 0), "");
    EXPECT_TRUE(CodeEdit::isBlank(" \t"));
    EXPECT_FALSE(CodeEdit::isBlank(" x"));
}

TEST(Scrolling, TopLineScrollBarsAndTheWheel)
{
    TestEdit e;
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("line %1").arg(i);
    e.setLines(lines);
    auto* bar = e.findChildren<QScrollBar*>().first();
    ASSERT_EQ(bar->orientation(), Qt::Vertical);
    EXPECT_EQ(bar->maximum(), 200 - e.visibleLines());

    QSignalSpy finished(&e, &CodeEdit::finished);
    e.setTopLine(50);
    EXPECT_EQ(e.topLine(), 50);
    EXPECT_EQ(bar->value(), 50);
    EXPECT_EQ(finished.size(), 0);  // no transaction was open
    e.setTopLine(50);
    e.setTopLine(-5);
    EXPECT_EQ(e.topLine(), 0);
    e.setTopLine(5000);
    // setTopLine lets the last line stand at the top of the view, which is further than the scroll
    // bar's maximum of 200 - visibleLines.
    EXPECT_EQ(e.topLine(), 199);
    bar->setValue(20);
    EXPECT_EQ(e.topLine(), 20);

    QWheelEvent notch({10, 10}, e.mapToGlobal(QPoint(10, 10)), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // A delta of -120 is one notch of the wheel and moves the view 4 lines, from 20 to 24.
    QApplication::sendEvent(&e, &notch);
    EXPECT_EQ(e.topLine(), 24);
    e.setCursorPosition({24, 0});
    QWheelEvent page({10, 10}, e.mapToGlobal(QPoint(10, 10)), {}, {0, -120}, Qt::NoButton, Qt::ControlModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(&e, &page);
    EXPECT_EQ(e.topLine(), 24 + e.visibleLines());
    // With Ctrl the view moves by a page and takes the caret along. It was put on the top line
    // first, so both end at the same number.
    EXPECT_EQ(e.caretPosition().line, 24 + e.visibleLines());
    QWheelEvent other({10, 10}, e.mapToGlobal(QPoint(10, 10)), {}, {0, 120}, Qt::NoButton, Qt::ShiftModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&e, &other);
    EXPECT_FALSE(other.isAccepted());

    // The caret brought into view: vertically by the caret move, sideways with 10 columns of context.
    e.setCursorPosition({150, 0});
    EXPECT_LE(e.topLine(), 150);
    EXPECT_GT(e.topLine() + e.visibleLines(), 150);
    e.ensureCaretVisible(true);
    // With true the caret's line is put in the middle of the view. scrollWindow then moves the
    // view by 3 lines and leaves the caret where it is.
    EXPECT_EQ(e.topLine(), 150 - e.visibleLines() / 2);
    e.scrollWindow(3);
    EXPECT_EQ(e.caretPosition().line, 150);
    EXPECT_EQ(e.topLine(), 153 - e.visibleLines() / 2);
}

TEST(Scrolling, HorizontalContextAndTheCursorFence)
{
    TestEdit e;
    e.setLines({QString(300, u'x'), "", ""});
    e.setLeftColumn(20);
    e.beginTransaction();
    e.setCursorPosition({0, 5});
    e.endTransaction();
    // Ten columns of context before column 5 would start at -5, so the left column stops at 0. At
    // column 200 the context lies to the right of the caret, and on the way back to 100 it lies to
    // the left, giving 90.
    EXPECT_EQ(e.leftColumn(), 0);
    e.beginTransaction();
    e.setCursorPosition({0, 200});
    e.endTransaction();
    EXPECT_EQ(e.leftColumn(), 200 - e.visibleColumns() + 10);
    e.beginTransaction();
    e.setCursorPosition({0, 100});
    e.endTransaction();
    EXPECT_EQ(e.leftColumn(), 90);

    // The fence keeps lines above and below the caret, but only in windows of 13 lines or more.
    QStringList many(300, "y");
    TestEdit tall;
    tall.resizeTo(400, 40 * tall.lineHeight());
    tall.setLines(many);
    tall.setMarginsEnabled(true);
    tall.setTopLine(100);
    tall.setCursorPosition({110, 0});
    tall.beginTransaction();
    tall.setCursorPosition({tall.topLine() + 2, 0});
    tall.endTransaction();
    EXPECT_EQ(tall.topLine(), tall.caretPosition().line - 6);
    TestEdit small;
    small.resizeTo(400, 8 * small.lineHeight());
    small.setLines(many);
    small.setTopLine(100);
    small.setCursorPosition({104, 0});
    small.beginTransaction();
    // In a window of 8 lines the caret may come within one line of the top without moving the
    // view.
    small.setCursorPosition({101, 0});
    small.endTransaction();
    EXPECT_EQ(small.topLine(), 100);
    tall.setMarginsEnabled(false);
}

TEST(Mouse, ReleaseInTheGutterTogglesBreakpointsOnlyWherePressed)
{
    TestEdit e;
    e.setLines(QStringList(20, "code"));
    const QPoint gutter(5, e.lineHeight() * 3 + 2);
    struct Case {
        int state;
        Qt::KeyboardModifiers modifiers;
        int action;
    };
    const Case cases[] = {{1, Qt::NoModifier, 2}, {2, Qt::NoModifier, 1}, {0, Qt::NoModifier, 2},
                          {3, Qt::NoModifier, 1}, {2, Qt::ControlModifier, 3}, {3, Qt::ControlModifier, 2},
                          {1, Qt::ControlModifier, 2}, {4, Qt::ControlModifier, 4}};
    for (const Case& c : cases) {
        e.actions.clear();
        e.states[3] = c.state;
        // The press is imitated by setting its two fields, and the release is a real event at the
        // same point.
        e.pressedInMargin_ = true;
        e.pressPos_ = gutter;
        QTest::mouseRelease(&e, Qt::LeftButton, c.modifiers, gutter);
        ASSERT_EQ(e.actions.size(), 1);
        EXPECT_EQ(e.actions[0], qMakePair(3, c.action)) << c.state;
    }
    e.actions.clear();
    // Neither of these releases may ask for an action: the first is a pixel away from pressPos_,
    // and the second comes with pressedInMargin_ off.
    QTest::mouseRelease(&e, Qt::LeftButton, {}, gutter + QPoint(1, 0));
    e.pressedInMargin_ = false;
    QTest::mouseRelease(&e, Qt::LeftButton, {}, gutter);
    EXPECT_TRUE(e.actions.isEmpty());
}

TEST(Mouse, SelectionByWordsAndLinesFollowsTheMouse)
{
    TestEdit e;
    e.setLines({"one two three", "four five", "six"});
    auto at = [&](int line, int column) {
        return QPoint(e.textLeft() + column * e.charWidth() + 1, line * e.lineHeight() + 2);
    };
    e.selectionOrigin_ = CodeEditRange(0, 4, 0, 7);  // "two", picked by a double click
    e.setSelection(e.selectionOrigin_);
    e.mouseSelectionMode_ = 2;
    e.mouseMoved_ = true;
    e.lastMousePos_ = at(1, 6);
    e.mouseTick();
    EXPECT_EQ(e.selectedText(), "two three\nfour five");
    e.lastMousePos_ = at(0, 1);
    e.mouseTick();
    EXPECT_EQ(e.selectedText(), "one two");
    EXPECT_EQ(e.caretPosition(), (Pos{0, 0}));

    e.setSelection(CodeEditRange(1, 0, 2, 0));
    e.mouseSelectionMode_ = 3;
    e.lastMousePos_ = at(2, 1);
    e.mouseTick();
    EXPECT_EQ(e.selectionRange(), CodeEditRange(1, 0, 3, 0));
    QTest::mouseRelease(&e, Qt::LeftButton, {}, at(2, 1));
    EXPECT_EQ(e.mouseSelectionMode_, 0);
}

TEST(Mouse, DraggedTextEntersOnlyAnEditableDocument)
{
    TestEdit e;
    e.setLines({"abc"});
    QMimeData text;
    text.setText("x");
    e.setDragDropEditing(true);
    QDragEnterEvent enter({5, 5}, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&e, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragLeaveEvent leave;
    QApplication::sendEvent(&e, &leave);
    e.setDocumentState(Edit::Locked, true);
    QDragEnterEvent refused({5, 5}, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&e, &refused);
    EXPECT_FALSE(refused.isAccepted());
    e.setDragDropEditing(false);
}

TEST(Dialogs, GoToLine)
{
    TestEdit e;
    e.setLines(QStringList(30, "l"));
    e.setCursorPosition({4, 0});
    // gotoLine does not return until its dialog closes, so the code that answers the dialog is
    // registered first.
    guitest::whenModal([](QWidget* w) {
        auto* d = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Go To Line");
        EXPECT_EQ(d->labelText(), "Enter Line Number");
        EXPECT_EQ(d->intValue(), 5);
        EXPECT_EQ(d->intMaximum(), 31);
        d->setIntValue(17);
        d->accept();
    });
    e.gotoLine();
    EXPECT_EQ(e.caretPosition(), (Pos{16, 0}));
}

}  // namespace
