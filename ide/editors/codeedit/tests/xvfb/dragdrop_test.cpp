// Text dragged with the real pointer of an X server: moved along its line and down the document,
// copied with Ctrl, dropped back into itself, refused by a document that may not change, and held
// over the top line of another editor, which scrolls at most one line every 50 ms.
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QTest>

#include "ide/editors/codeedit/testsupport/testedit.h"
#include "testsupport/xdotool.h"

namespace {

// An editor that notes when the dragged text scrolled it.
class WatchedEdit : public TestEdit {
public:
    void scrollDown() override
    {
        scrolls << clock.elapsed();
        TestEdit::scrollDown();
    }
    QElapsedTimer clock;
    QList<qint64> scrolls;
};

class RealDrags : public ::testing::Test {
protected:
    void SetUp() override
    {
        KV_REQUIRE_XDOTOOL();
        auto* layout = new QHBoxLayout(&window);
        source = new WatchedEdit;
        target = new WatchedEdit;
        layout->addWidget(source);
        layout->addWidget(target);
        source->setDragDropEditing(true);
        window.resize(900, 300);
        window.move(40, 40);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        source->setFocus();
        QTest::qWait(100);
    }
    void TearDown() override
    {
        if (source)
            source->setDragDropEditing(false);
    }

    // The global point of the caret boundary before a character cell.
    static QPoint at(const CodeEdit* e, int line, int column)
    {
        return e->mapToGlobal(QPoint(e->textLeft() + column * e->charWidth() + 2,
                                     (line - e->topLine()) * e->lineHeight() + e->lineHeight() / 2));
    }
    // Pressed at one point, moved in steps to another and released there; Ctrl held at the drop.
    bool drag(const QPoint& from, const QPoint& to, bool ctrl = false)
    {
        QStringList words = xdotool::moveWords(from);
        words << "mousedown" << "1" << xdotool::sleepWords(0.2);
        for (int step = 1; step <= 4; ++step)
            words << xdotool::moveWords(from + (to - from) * step / 4) << xdotool::sleepWords(0.1);
        words << xdotool::moveWords(to + QPoint(1, 0)) << xdotool::sleepWords(0.1) << xdotool::moveWords(to);
        if (ctrl)
            words << "keydown" << "ctrl" << xdotool::moveWords(to + QPoint(1, 0)) << xdotool::moveWords(to);
        words << xdotool::sleepWords(0.2) << "mouseup" << "1";
        if (ctrl)
            words << "keyup" << "ctrl";
        return xdotool::play(words);
    }

    QWidget window;
    WatchedEdit* source = nullptr;
    WatchedEdit* target = nullptr;
};

TEST_F(RealDrags, ASelectionMovesLaterOnItsLine)
{
    setMarked(*source, "a«bc»|defg\nxyz");
    ASSERT_TRUE(drag(at(source, 0, 2), at(source, 0, 5)));
    EXPECT_EQ(marked(*source), "ade«bc»|fg\nxyz");
    EXPECT_EQ(source->undoNames().first(), "Move");
}

TEST_F(RealDrags, ASelectionMovesToALaterLine)
{
    setMarked(*source, "«ab\ncd»|\nef\ngh");
    ASSERT_TRUE(drag(at(source, 0, 1), at(source, 3, 1)));
    EXPECT_EQ(marked(*source), "\nef\ng«ab\ncd»|h");
}

TEST_F(RealDrags, CtrlCopiesAndSelectsTheCopy)
{
    setMarked(*source, "«ab»| cd");
    ASSERT_TRUE(drag(at(source, 0, 1), at(source, 0, 4), true));
    EXPECT_EQ(marked(*source), "ab c«ab»|d");
    EXPECT_EQ(source->undoNames().first(), "Copy");
}

TEST_F(RealDrags, ADropBackIntoItselfChangesNothing)
{
    setMarked(*source, "a«bcd»|e");
    ASSERT_TRUE(drag(at(source, 0, 2), at(source, 0, 3)));
    EXPECT_EQ(source->text(), "abcde");
    EXPECT_FALSE(source->hasSelection());
    EXPECT_FALSE(source->canUndo());
}

TEST_F(RealDrags, AReadOnlyEditorRefusesAMoveAndTheSourceKeepsItsText)
{
    setMarked(*source, "«moved»| text");
    target->setText("fixed");
    target->setDocumentState(Edit::Locked, true);
    ASSERT_TRUE(drag(at(source, 0, 2), at(target, 0, 2)));
    EXPECT_EQ(source->text(), "moved text");
    EXPECT_EQ(target->text(), "fixed");
    // An editable one takes it, and the source gives it up.
    target->setDocumentState(Edit::Editable, true);
    setMarked(*source, "«moved»| text");
    ASSERT_TRUE(drag(at(source, 0, 2), at(target, 0, 0)));
    EXPECT_EQ(source->text(), " text");
    EXPECT_EQ(target->text(), "movedfixed");
}

TEST_F(RealDrags, HeldOverTheTopLineTheViewScrollsAtMostOneLineEach50Ms)
{
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines << QStringLiteral("line %1").arg(i);
    target->setLines(lines);
    target->setTopLine(30);
    setMarked(*source, "«x»|");
    const QPoint top = at(target, 30, 3);
    QStringList words = xdotool::moveWords(at(source, 0, 0)) << "mousedown" << "1" << xdotool::sleepWords(0.2);
    words << xdotool::moveWords(at(source, 0, 0) + QPoint(20, 0)) << xdotool::sleepWords(0.1);
    target->clock.start();
    // Held on the top row, the pointer twitching by a pixel so that the window system reports it.
    for (int i = 0; i < 40; ++i)
        words << xdotool::moveWords(top + QPoint(i % 2, 0)) << xdotool::sleepWords(0.02);
    words << xdotool::moveWords(top + QPoint(0, 5 * target->lineHeight())) << xdotool::sleepWords(0.2) << "mouseup"
          << "1";
    ASSERT_TRUE(xdotool::play(words));
    ASSERT_GE(target->scrolls.size(), 2);
    EXPECT_EQ(target->topLine(), 30 - target->scrolls.size());
    for (int i = 1; i < target->scrolls.size(); ++i)
        EXPECT_GE(target->scrolls[i] - target->scrolls[i - 1], 50) << "scroll " << i;
    EXPECT_TRUE(target->text().contains("x"));
}

}  // namespace
