// Keys as a user presses them: every bound key recorded into a macro and played into a second
// editor, typing and its undo steps, the keys that type and those that reach the parent, templates
// on Space, and the macro's own rules.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QTest>
#include <QVBoxLayout>

#include "ide/editors/codeedit/testsupport/testedit.h"

namespace {

using Pos = QCodeBufferPosition;

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers Alt = Qt::AltModifier;

// One key press of the long macro, and the number the key's command records (0: none).
struct Press {
    int key;
    Qt::KeyboardModifiers modifiers;
    int number;
};

class Keys : public ::testing::Test {
protected:
    void SetUp() override
    {
        CodeEdit::cancelMacro();
        CodeEdit::setUndoMode(1);
        CodeEdit::setAutoSelect(true);
        settings->textEditorFindHistory()->setValue(QStringList{"return"});
    }
    void TearDown() override
    {
        CodeEdit::cancelMacro();
        CodeEdit::setUndoMode(1);
        e.setOverwrite(false);
    }
    guitest::SettingsFile settings;
    TestEdit e;
};

QStringList program(int copies)
{
    QStringList lines;
    for (int i = 0; i < copies; ++i)
        lines << "int main(void)" << "{" << "    int a[3] = {1, 2, 3};" << "\tif (a[0])" << "        return a[1];"
              << "    return 0;" << "}" << "";
    return lines;
}

TEST_F(Keys, AMacroOfEveryBoundKeyPlaysBackToTheSameDocument)
{
    // Every key of the table at least once. Keys whose commands record nothing (selecting all or a
    // line, scrolling, searching, going to a line) are followed by Ctrl+Home, which puts both
    // editors in the same place again; Insert comes last, as overwrite mode is not replayed.
    const std::vector<Press> presses = {
        {Qt::Key_Right, None, 46}, {Qt::Key_Right, Shift, 47}, {Qt::Key_Right, Ctrl, 50},
        {Qt::Key_Right, Ctrl | Shift, 51}, {Qt::Key_Left, None, 44}, {Qt::Key_Left, Shift, 45},
        {Qt::Key_Left, Ctrl, 48}, {Qt::Key_Left, Ctrl | Shift, 49}, {Qt::Key_Down, None, 54},
        {Qt::Key_Down, Shift, 55}, {Qt::Key_Up, None, 52}, {Qt::Key_Up, Shift, 53},
        {Qt::Key_End, None, 58}, {Qt::Key_Home, Shift, 57}, {Qt::Key_Home, None, 56},
        {Qt::Key_End, Shift, 59}, {Qt::Key_C, Ctrl, 16}, {Qt::Key_Insert, Ctrl, 16},
        {Qt::Key_Return, None, 42}, {Qt::Key_Return, Shift, 62}, {Qt::Key_Enter, None, 42},
        {Qt::Key_Enter, Shift, 62}, {Qt::Key_Backspace, None, 6}, {Qt::Key_Backspace, Shift, 6},
        {Qt::Key_Delete, None, 7}, {Qt::Key_Backspace, Ctrl, 8}, {Qt::Key_Delete, Ctrl, 9},
        {Qt::Key_Right, Ctrl | Alt, 60}, {Qt::Key_Left, Ctrl | Alt, 61}, {Qt::Key_Tab, None, 78},
        {Qt::Key_Backtab, Shift, 79}, {Qt::Key_Tab, Shift, 79}, {Qt::Key_Down, None, 54},
        {Qt::Key_End, None, 58}, {Qt::Key_Left, None, 44}, {Qt::Key_BracketRight, Ctrl, 95},
        {0x1D, Ctrl, 95}, {Qt::Key_BracketRight, Ctrl | Shift, 96}, {Qt::Key_Delete, Shift, 10},
        {Qt::Key_Insert, Shift, 29}, {Qt::Key_X, Ctrl, 10}, {Qt::Key_V, Ctrl, 29},
        {Qt::Key_X, Ctrl | Shift, 11}, {Qt::Key_Z, Ctrl, 38}, {Qt::Key_Y, Ctrl, 39},
        {Qt::Key_PageDown, None, 69}, {Qt::Key_PageDown, Shift, 70}, {Qt::Key_PageDown, Alt, 36},
        {Qt::Key_PageDown, Alt | Shift, 37}, {Qt::Key_PageUp, None, 67}, {Qt::Key_PageUp, Shift, 68},
        {Qt::Key_PageUp, Alt, 34}, {Qt::Key_PageUp, Alt | Shift, 35}, {Qt::Key_End, Ctrl, 74},
        {Qt::Key_Home, Ctrl | Shift, 72}, {Qt::Key_End, Ctrl | Shift, 73}, {Qt::Key_Delete, Ctrl | Shift, 14},
        {Qt::Key_A, Ctrl, 0}, {Qt::Key_F8, Ctrl, 0}, {Qt::Key_Home, Ctrl, 71},
        {Qt::Key_Down, Ctrl, 0}, {Qt::Key_Up, Ctrl, 0}, {Qt::Key_Home, Ctrl, 71},
        {Qt::Key_F3, None, 0}, {Qt::Key_Home, Ctrl, 71}, {Qt::Key_F3, Shift, 0},
        {Qt::Key_Home, Ctrl, 71}, {Qt::Key_F3, Ctrl, 0}, {Qt::Key_Home, Ctrl, 71},
        {Qt::Key_F3, Ctrl | Shift, 0}, {Qt::Key_Home, Ctrl, 71}, {Qt::Key_G, Ctrl, 0},
        {Qt::Key_PageDown, Ctrl, 0}, {Qt::Key_PageUp, Ctrl, 0}, {Qt::Key_Semicolon, Ctrl | Shift, 0},
        {Qt::Key_Insert, None, 0},
    };
    // The presses cover the whole table.
    QSet<int> pressed;
    for (const Press& p : presses)
        pressed << (p.key | int(p.key == Qt::Key_Backtab ? p.modifiers & ~Shift : p.modifiers));
    for (auto it = e.keyMap().cbegin(); it != e.keyMap().cend(); ++it)
        EXPECT_TRUE(pressed.contains(it.key())) << it.value();
    EXPECT_EQ(e.keyMap().size(), 68);

    const QStringList start = program(12);
    QGuiApplication::clipboard()->setText("clip");
    e.setLines(start);
    e.setCursorPosition({2, 8});
    CodeEdit::startMacro();
    for (const Press& p : presses) {
        if (p.key == Qt::Key_G)
            guitest::whenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        // As the window system delivers it (QTest has no character for 0x1D).
        QKeyEvent press(QEvent::KeyPress, p.key, p.modifiers);
        QApplication::sendEvent(&e, &press);
        QKeyEvent release(QEvent::KeyRelease, p.key, p.modifiers);
        QApplication::sendEvent(&e, &release);
    }
    CodeEdit::stopMacro();
    e.setOverwrite(false);
    EXPECT_TRUE(e.isModified());

    QList<int> expected, recorded;
    for (const Press& p : presses)
        if (p.number)
            expected << p.number;
    for (const CodeEditMacroStep& step : CodeEdit::macroSteps())
        recorded << step.command;
    EXPECT_EQ(recorded, expected);

    TestEdit second;
    QGuiApplication::clipboard()->setText("clip");
    second.setLines(start);
    second.setCursorPosition({2, 8});
    second.playMacro();
    EXPECT_EQ(second.text(), e.text());
    EXPECT_EQ(second.caretPosition(), e.caretPosition());
}

TEST_F(Keys, TypingMergesIntoUndoStepsByTheUndoMode)
{
    struct Case {
        int mode;
        int steps;
    };
    for (const Case c : {Case{1, 2}, Case{0, 5}, Case{2, 1}}) {
        CodeEdit::setUndoMode(c.mode);
        TestEdit t;
        t.setText("");
        QTest::keyClicks(&t, "ab cd");
        EXPECT_EQ(t.lines(), QStringList{"ab cd"});
        EXPECT_EQ(t.undoList().size(), c.steps) << "mode " << c.mode;
        t.undoAll();
        EXPECT_EQ(t.lines(), QStringList{""});
    }
}

TEST_F(Keys, TypingAfterACaretMoveOrWithARedoPendingStartsAStep)
{
    CodeEdit::setUndoMode(2);
    e.setText("");
    QTest::keyClicks(&e, "ab");
    QTest::keyClick(&e, Qt::Key_Left);
    QTest::keyClicks(&e, "c");
    EXPECT_EQ(e.lines(), QStringList{"acb"});
    EXPECT_EQ(e.undoList().size(), 2);
    // Undone, then the caret back where the first step ended: its end matches, but a redo waits.
    QTest::keyClick(&e, Qt::Key_Z, Ctrl);
    QTest::keyClick(&e, Qt::Key_Right);
    ASSERT_EQ(e.caretPosition(), e.undoList().first()->endCaret);
    QTest::keyClicks(&e, "d");
    EXPECT_EQ(e.lines(), QStringList{"abd"});
    EXPECT_EQ(e.undoList().size(), 2);
    EXPECT_FALSE(e.canRedo());
}

// A parent that hears the keys the editor passes on.
class KeyListener : public QWidget {
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // QTest presses the modifier keys themselves first.
        if (event->key() < Qt::Key_Shift || event->key() > Qt::Key_Alt)
            keys << (event->key() | int(event->modifiers()));
    }
};

TEST_F(Keys, WhatTypesAndWhatReachesTheParent)
{
    KeyListener parent;
    auto* editor = new TestEdit(&parent);
    editor->setText("");
    auto send = [&](int key, Qt::KeyboardModifiers modifiers, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(editor, &press);
    };
    send(Qt::Key_Backslash, Ctrl | Alt, "\\");   // AltGr as Ctrl+Alt
    send(Qt::Key_BraceLeft, None, "{");          // AltGr as X11 gives it
    send(Qt::Key_K, Ctrl, "\x0b");               // an unbound Ctrl letter
    send(Qt::Key_Q, Ctrl | Alt, "\x11");         // a control character from Ctrl+Alt
    send(Qt::Key_F, Alt, "f");                   // Alt alone: a menu's key
    send(Qt::Key_F5, None, "");                  // a key that is no text
    send(Qt::Key_A, None, QString("a\x01\tb"));  // control characters dropped, the tab kept
    EXPECT_EQ(editor->lines(), QStringList{"\\{a\tb"});
    EXPECT_EQ(parent.keys, (QList<int>{Qt::Key_K | int(Ctrl), Qt::Key_Q | int(Ctrl | Alt), Qt::Key_F | int(Alt),
                                       Qt::Key_F5}));
}

TEST_F(Keys, TabStaysInTheEditorAndOverwriteReplacesCharacters)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new TestEdit;
    auto* other = new TestEdit;
    layout->addWidget(first);
    layout->addWidget(other);
    first->editOptions().useTabs = false;
    first->setFocus();
    setMarked(*first, "ab|cd");
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(first->lines(), QStringList{"ab  cd"});
    first->setOverwrite(true);
    QTest::keyClicks(first, "XYZ");
    EXPECT_EQ(first->lines(), QStringList{"ab  XYZ"});  // at the line end it inserts
    first->setOverwrite(false);
}

// An editor with a template for "for" and a slot of its own bound to Ctrl+apostrophe.
class TemplateEdit : public TestEdit {
    Q_OBJECT
public:
    TemplateEdit() { bindKey(int(Ctrl) | 0x27, "1preview()"); }
    bool expandTemplateAt(const QString& word, int start, int end) override
    {
        calls << QStringLiteral("%1 %2 %3").arg(word).arg(start).arg(end);
        if (word != "for")
            return false;
        beginTransaction(0, 19);
        deleteText({caretPosition().line, start}, {caretPosition().line, end}, true);
        insertText({caretPosition().line, start}, "for (;;)", true);
        endTransaction();
        return true;
    }
    QStringList calls;
    int previews = 0;

public Q_SLOTS:
    void preview() { ++previews; }
};

TEST_F(Keys, SpaceExpandsATemplateAloneOnItsLineExceptWhileRecording)
{
    TemplateEdit t;
    t.setText("");
    QTest::keyClicks(&t, "for ");
    EXPECT_EQ(t.lines(), QStringList{"for (;;)"});
    EXPECT_EQ(t.calls, QStringList{"for 0 3"});
    // Not alone on the line: a plain space.
    t.setText("x = for");
    t.setCursorPosition({0, 7});
    QTest::keyClick(&t, Qt::Key_Space);
    EXPECT_EQ(t.lines(), QStringList{"x = for "});
    t.setText("for");
    t.setCursorPosition({0, 3});
    CodeEdit::startMacro();
    QTest::keyClick(&t, Qt::Key_Space);
    CodeEdit::stopMacro();
    EXPECT_EQ(t.lines(), QStringList{"for "});
    EXPECT_EQ(CodeEdit::macroSteps(), (QList<CodeEditMacroStep>{{113, " "}}));
    // The subclass's own binding; a plain editor passes the key on.
    QTest::keyClick(&t, Qt::Key_Apostrophe, Ctrl);
    EXPECT_EQ(t.previews, 1);
    KeyListener parent;
    auto* plain = new TestEdit(&parent);
    QTest::keyClick(plain, Qt::Key_Apostrophe, Ctrl);
    EXPECT_EQ(parent.keys, QList<int>{Qt::Key_Apostrophe | int(Ctrl)});
}

TEST_F(Keys, MacroStatesAndPlayback)
{
    e.setText("");
    CodeEdit::startMacro();
    QTest::keyClicks(&e, "ab");
    CodeEdit::pauseMacro();
    QTest::keyClicks(&e, "c");
    CodeEdit::resumeMacro();
    QTest::keyClick(&e, Qt::Key_Home);
    // A number outside the table never comes from a command; playback passes over it.
    e.recordMacroStep(200);
    // Playing while recording does nothing.
    e.playMacro();
    EXPECT_EQ(e.lines(), QStringList{"abc"});
    CodeEdit::stopMacro();
    EXPECT_EQ(CodeEdit::macroSteps(), (QList<CodeEditMacroStep>{{113, "a"}, {113, "b"}, {56, ""}, {200, ""}}));
    e.playMacro();
    EXPECT_EQ(e.lines(), QStringList{"ababc"});
    EXPECT_EQ(e.caretPosition(), (Pos{0, 0}));
    // Each played command is its own undo step.
    EXPECT_EQ(e.undoList().size(), 3);
    // Starting again empties it; cancelling ends and empties.
    CodeEdit::startMacro();
    EXPECT_TRUE(CodeEdit::macroSteps().isEmpty());
    QTest::keyClick(&e, Qt::Key_End);
    CodeEdit::cancelMacro();
    EXPECT_EQ(CodeEdit::macroState(), 0);
    EXPECT_TRUE(CodeEdit::macroSteps().isEmpty());
    // A binding to a name that is no slot does nothing.
    e.bindKey(int(Ctrl) | Qt::Key_K, "1noSuchSlot()");
    QTest::keyClick(&e, Qt::Key_K, Ctrl);
    EXPECT_EQ(e.lines(), QStringList{"ababc"});
}

TEST_F(Keys, ACommandRunByAnotherRecordsNothing)
{
    e.setLines({"ab cd", "ef"});
    e.setCursorPosition({0, 5});
    CodeEdit::startMacro();
    e.deleteWordLeft();  // extends a word left inside
    e.lineNextEnd();     // runs lineStart, lineDown and lineEnd
    e.undoAll();         // runs undo for each step
    CodeEdit::stopMacro();
    EXPECT_EQ(CodeEdit::macroSteps(), (QList<CodeEditMacroStep>{{8, ""}, {62, ""}, {40, ""}}));
}

}  // namespace

#include "keys_test.moc"
