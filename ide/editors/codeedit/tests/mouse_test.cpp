// The mouse and dragged text as the editor receives them: presses and double clicks at character
// cells, drops from this editor and from elsewhere, the paced scroll at the top edge, and
// templates expanded from the word before the caret. Real drags between windows are the xvfb tests.
#include <gtest/gtest.h>

#include <QMimeData>
#include <QTest>

#include "ide/editors/codeedit/testsupport/testedit.h"

namespace {

using Pos = QCodeBufferPosition;

class MouseAndDrops : public ::testing::Test {
protected:
    void SetUp() override { e.setDragDropEditing(true); }
    void TearDown() override { e.setDragDropEditing(false); }

    // The middle of the left edge of a character cell: the caret boundary before the character.
    QPoint at(int line, int column) const
    {
        return {e.textLeft() + column * e.charWidth() + 1, (line - e.topLine()) * e.lineHeight() + e.lineHeight() / 2};
    }
    void drop(int line, int column, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMimeData data;
        data.setText(text);
        // Straight to the handler: outside a drag the application delivers no drop.
        QDropEvent event(at(line, column), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
        event.setDropAction(modifiers & Qt::ControlModifier ? Qt::CopyAction : Qt::MoveAction);
        e.dropEvent(&event);
        accepted = event.isAccepted();
    }
    void doubleClick(const QPoint& p)
    {
        QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(p), QPointF(e.mapToGlobal(p)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&e, &event);
    }
    bool dragMove(int line, int column)
    {
        QMimeData data;
        data.setText("x");
        QDragMoveEvent event(at(line, column), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        e.dragMoveEvent(&event);
        return event.isAccepted();
    }

    TestEdit e;
    bool accepted = false;
};

TEST_F(MouseAndDrops, DoubleClicksSelectAWordACharacterOrTheLine)
{
    struct Case {
        int column;
        const char* after;
        int mode;
    };
    const Case cases[] = {
        {4, "x=«abc_1»|; y\nz", 2},  // on the c of abc_1
        {7, "x=abc_1«;»| y\nz", 2},
        {8, "«x=abc_1;| y\n»z", 3},  // on a space: the line with its break
        {20, "«x=abc_1; y|\n»z", 3},  // past the end
    };
    e.setDragDropEditing(false);
    for (const Case& c : cases) {
        setMarked(e, "|x=abc_1; y\nz");
        doubleClick(at(0, c.column));
        EXPECT_EQ(marked(e), QString::fromUtf8(c.after)) << c.column;
        EXPECT_EQ(e.mouseSelectionMode_, c.mode);
        QTest::mouseRelease(&e, Qt::LeftButton, Qt::NoModifier, at(0, c.column));
    }
    // In the margin nothing changes, not even the caret.
    setMarked(e, "ab|c");
    doubleClick(QPoint(2, e.lineHeight() / 2));
    EXPECT_EQ(marked(e), "ab|c");
}

TEST_F(MouseAndDrops, PressesPlaceTheCaretAndSelections)
{
    e.setDragDropEditing(false);
    setMarked(e, "a«bc»|def\nghi");
    // Inside the selection without drag-and-drop editing: a new start there.
    QTest::mousePress(&e, Qt::LeftButton, Qt::NoModifier, at(0, 2));
    EXPECT_EQ(marked(e), "ab|cdef\nghi");
    QTest::mouseRelease(&e, Qt::LeftButton, Qt::NoModifier, at(0, 2));
    // Nothing is selected until the mouse moves: a key acts on the caret.
    QTest::keyClick(&e, Qt::Key_Right);
    EXPECT_EQ(marked(e), "abc|def\nghi");
    QTest::mouseClick(&e, Qt::LeftButton, Qt::ShiftModifier, at(1, 1));
    EXPECT_EQ(marked(e), "abc«def\ng»|hi");
    QTest::mouseClick(&e, Qt::RightButton, Qt::NoModifier, at(0, 5));
    EXPECT_EQ(marked(e), "abc«de|f\ng»hi");
    // Ctrl alone selects the word, as a double click does.
    QTest::mouseClick(&e, Qt::LeftButton, Qt::ControlModifier, at(1, 1));
    EXPECT_EQ(marked(e), "abcdef\n«ghi»|");
    // The gutter only remembers the press for the release.
    QTest::mousePress(&e, Qt::LeftButton, Qt::NoModifier, QPoint(3, 4));
    EXPECT_TRUE(e.pressedInMargin_);
    EXPECT_EQ(marked(e), "abcdef\n«ghi»|");
    QTest::mouseRelease(&e, Qt::LeftButton, Qt::NoModifier, QPoint(3, 4));
}

TEST_F(MouseAndDrops, DropsFromElsewhereAndFromItself)
{
    // From another window: inserted at the point as one paste, not selected.
    setMarked(e, "abc|\ndef");
    drop(1, 1, "XY");
    EXPECT_TRUE(accepted);
    EXPECT_EQ(marked(e), "abc\ndXY|ef");
    EXPECT_EQ(e.undoNames(), QStringList{"Paste"});
    // Its own selection dropped back inside itself: cleared, nothing moves, no step.
    setMarked(e, "a«bcd»|e");
    e.mouseSelectionMode_ = 4;
    drop(0, 2, "bcd");
    EXPECT_EQ(marked(e), "abcd|e");
    EXPECT_EQ(e.mouseSelectionMode_, 0);
    EXPECT_EQ(e.undoNames(), QStringList{"Paste"});
    // Moved later on its line: it lands where the pointer was, counted in the text before the move.
    setMarked(e, "a«bc»|defg");
    e.mouseSelectionMode_ = 4;
    drop(0, 5, "bc");
    EXPECT_EQ(marked(e), "ade«bc»|fg");
    EXPECT_EQ(e.undoNames().first(), "Move");
    // Two lines moved further down land at the pointed line.
    setMarked(e, "«ab\ncd»|\nef\ngh");
    e.mouseSelectionMode_ = 4;
    drop(3, 1, "ab\ncd");
    EXPECT_EQ(marked(e), "\nef\ng«ab\ncd»|h");
    // Copied with Ctrl: the text stays and the copy is selected.
    setMarked(e, "«ab»| cd");
    e.mouseSelectionMode_ = 4;
    drop(0, 4, "ab", Qt::ControlModifier);
    EXPECT_EQ(marked(e), "ab c«ab»|d");
    EXPECT_EQ(e.undoNames().first(), "Copy");
}

TEST_F(MouseAndDrops, ADocumentThatMayNotChangeRefusesDraggedText)
{
    setMarked(e, "abc|");
    e.setDocumentState(Edit::Locked, true);
    EXPECT_FALSE(dragMove(0, 1));
    drop(0, 1, "XY");
    EXPECT_FALSE(accepted);
    EXPECT_EQ(marked(e), "abc|");
    // Without drag-and-drop editing the editor takes no dragged text either.
    e.setDocumentState(Edit::Editable, true);
    e.setDragDropEditing(false);
    EXPECT_FALSE(dragMove(0, 1));
    drop(0, 1, "XY");
    EXPECT_EQ(marked(e), "abc|");
}

TEST_F(MouseAndDrops, DraggedTextOverTheTopLineScrollsAtMostOneLineEach50Ms)
{
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines << QStringLiteral("line %1").arg(i);
    e.setLines(lines);
    e.setTopLine(20);
    ASSERT_TRUE(dragMove(20, 2));
    EXPECT_EQ(e.topLine(), 19);
    EXPECT_EQ(e.caretPosition(), (Pos{19, 2}));
    ASSERT_TRUE(dragMove(19, 2));
    EXPECT_EQ(e.topLine(), 19);
    QTest::qWait(60);
    dragMove(19, 2);
    EXPECT_EQ(e.topLine(), 18);
    // Lower in the window the caret follows without a scroll; at the document's top nothing scrolls.
    dragMove(25, 0);
    EXPECT_EQ(e.topLine(), 18);
    EXPECT_EQ(e.caretPosition(), (Pos{25, 0}));
    e.setTopLine(0);
    QTest::qWait(60);
    dragMove(0, 0);
    EXPECT_EQ(e.topLine(), 0);
}

class TemplateHook : public TestEdit {
public:
    bool expandTemplateAt(const QString& word, int start, int end) override
    {
        asked << QStringLiteral("%1 %2 %3").arg(word).arg(start).arg(end);
        return false;
    }
    QStringList asked;
};

TEST(Templates, TheWordBeforeTheCaret)
{
    struct Case {
        const char* text;
        const char* asked;
    };
    const Case cases[] = {
        {"for| (", "for 0 3"},
        {"|while x", "while 0 5"},
        {"fo|r", "for 0 3"},
        {"x = a_1|;", "a_1 4 7"},
        {"for |x", ""},
        {"for~~|", ""},
    };
    for (const Case& c : cases) {
        TemplateHook e;
        QSignalSpy messages(&e, &CodeEdit::message);
        setMarked(e, QString::fromUtf8(c.text));
        e.expandTemplate();
        const QString asked = QString::fromUtf8(c.asked);
        EXPECT_EQ(e.asked, asked.isEmpty() ? QStringList() : QStringList{asked}) << c.text;
        if (asked.isEmpty())
            EXPECT_TRUE(messages.isEmpty());
        else
            EXPECT_EQ(messages.last().first().toString(),
                      QStringLiteral("No template found for '%1'.").arg(asked.section(u' ', 0, 0)));
    }
}

}  // namespace
