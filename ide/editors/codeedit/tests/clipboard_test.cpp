// The Edit-menu commands: cut, copy and paste with their variants and the clipboard ring, the C
// cast, inserting a file, undo by the user, case, comments and the editor's own bookmarks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>

#include "ide/editors/codeedit/codeeditservices.h"
#include "ide/editors/codeedit/testsupport/testedit.h"

namespace {

using Pos = QCodeBufferPosition;

QString clipboard() { return QGuiApplication::clipboard()->text(); }
// The clipboard is shared by the whole application and survives from one test to the next, so a
// test sets it before relying on its content.
void setClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }

// The clipboard ring as its pane keeps it: newest first on screen, the selection moving down.
class RingDouble : public CodeEditClipboardRing {
public:
    QStringList oldestFirst;
    int selected = 0;  // index into oldestFirst
    QString allText() const override { return oldestFirst.join(QString()); }
    // Out of range, as with an emptied list, value() gives an empty string where an index operator
    // would fail.
    QString currentText() const override { return oldestFirst.value(selected); }
    // Moves to the next older entry and wraps from the oldest to the newest. Adding the size less
    // one, where one could subtract 1, keeps the index from going negative: with two entries, 1
    // goes to 0 and 0 to 1. An empty list must not get here, as the remainder would divide by
    // zero.
    void selectNext() override { selected = (selected + oldestFirst.size() - 1) % oldestFirst.size(); }
};

class Clipboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        CodeEdit::setAutoSelect(true);
        // A recording is shared between editors, so one left running by a test that stopped early
        // would change the next test.
        CodeEdit::cancelMacro();
    }
    void TearDown() override
    {
        // The ring is a local of the test body and already destroyed here. The shared pointer to
        // it must not last into the next test.
        CodeEdit::setClipboardRing(nullptr);
        CodeEdit::setAutoSelect(true);
    }
    TestEdit e;
    // Declared after the editor, because members are built in order and the spy connects to the
    // editor at once.
    QSignalSpy messages{&e, &CodeEdit::message};
    QString lastMessage() const { return messages.isEmpty() ? QString() : messages.last().first().toString(); }
};

TEST_F(Clipboard, CutsAndCopiesWithTheirVariants)
{
    QSignalSpy cut(&e, &CodeEdit::textCut), copied(&e, &CodeEdit::textCopied);
    setMarked(e, "a«bc»|d\nef");
    setClipboard("x");
    e.cutAppend();
    EXPECT_EQ(clipboard(), "xbc");
    EXPECT_EQ(marked(e), "a|d\nef");
    EXPECT_EQ(lastMessage(), "Selection cut to clipboard");
    // Without a selection the line goes, as auto-select says.
    setClipboard("x\n");
    e.cutLinesAppend();
    EXPECT_EQ(clipboard(), "x\nad\n");
    EXPECT_EQ(marked(e), "e|f");
    EXPECT_EQ(lastMessage(), "Line cut and appended to clipboard");
    EXPECT_EQ(cut.count(), 2);
    // The signal carries just the text cut this time, while the clipboard also holds what was
    // there before.
    EXPECT_EQ(cut.last().first().toString(), "ad\n");
    // The last line: its text and a line feed go, an empty last line stays.
    e.cut();
    EXPECT_EQ(clipboard(), "ef\n");
    EXPECT_EQ(e.lines(), QStringList{""});
    // Copies, the Lines variant widening a selection to whole lines.
    setMarked(e, "ab\nc«d»|\nef");
    e.copyLines();
    EXPECT_EQ(clipboard(), "cd\n");
    EXPECT_EQ(lastMessage(), "Selection copied to clipboard");
    // The appended text is "cd\n" and not "d", since copyLines leaves the selection widened to the
    // whole line.
    e.copyAppend();
    EXPECT_EQ(clipboard(), "cd\ncd\n");
    EXPECT_EQ(copied.count(), 2);
    // With auto-select off and nothing selected, copy and cut have nothing to take: clipboard and
    // document both stay.
    CodeEdit::setAutoSelect(false);
    e.clearSelection();
    setClipboard("kept");
    e.copy();
    e.cut();
    EXPECT_EQ(clipboard(), "kept");
    EXPECT_EQ(e.lines(), (QStringList{"ab", "cd", "ef"}));
}

TEST_F(Clipboard, MarkedLines)
{
    e.setLines({"l0", "l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8"});
    // Without bookmarks a plain copy still replaces the clipboard, by an empty text.
    e.copyMarked();
    EXPECT_EQ(clipboard(), "");
    for (int line : {2, 3, 7})
        e.setBookmark(line);
    e.setCursorPosition({5, 1});
    e.copyMarkedAppend();
    EXPECT_EQ(clipboard(), "l2\nl3\nl7\n");
    EXPECT_EQ(lastMessage(), "Marked lines appended to clipboard");
    e.cutMarked();
    EXPECT_EQ(e.lines(), (QStringList{"l0", "l1", "l4", "l5", "l6", "l8"}));
    EXPECT_EQ(e.findFlaggedLine(0, 1), -1);
    EXPECT_EQ(e.caretPosition(), (Pos{0, 0}));
    setClipboard("x");
    // The bookmarks went with their lines, so this cut finds none. Appending nothing keeps the
    // "x", but the message is sent all the same.
    e.cutMarkedAppend();
    EXPECT_EQ(clipboard(), "x");
    EXPECT_EQ(lastMessage(), "Marked lines cut to clipboard");
    e.undo();
    e.undo();
    EXPECT_EQ(e.lines(), (QStringList{"l0", "l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8"}));
}

TEST_F(Clipboard, PasteAndItsConversions)
{
    struct Case {
        void (CodeEdit::*command)();
        const char* clip;
        const char* after;
    };
    const Case cases[] = {
        {&CodeEdit::paste, "x\ny", "ax\ny|d"},
        {&CodeEdit::pasteAsString, "say \"hi\"\\\n", "a\"say \\\"hi\\\"\\\\\\n\"|d"},
        {&CodeEdit::pasteAsComment, "a */ b", "a/*a ** b*/|d"},
        {&CodeEdit::pasteAsHTML, "<a&b>", "a&lt;a&amp;b&gt;|d"},
        {&CodeEdit::paste, "", "a«bc»|d"},
    };
    for (const Case& c : cases) {
        setMarked(e, "a«bc»|d");
        setClipboard(QString::fromUtf8(c.clip));
        // Without this the last case, which expects no message, would see the one from the case
        // before.
        messages.clear();
        (e.*c.command)();
        EXPECT_EQ(marked(e), QString::fromUtf8(c.after)) << c.clip;
        EXPECT_EQ(lastMessage(), *c.clip ? "Inserted from the clipboard" : "");
    }
}

TEST_F(Clipboard, TheRing)
{
    RingDouble ring;
    CodeEdit::setClipboardRing(&ring);
    ring.oldestFirst = {"one", "two"};
    ring.selected = 1;
    setMarked(e, "<|>");
    // Joins the entries from oldest to newest with nothing between them.
    e.pasteAll();
    EXPECT_EQ(marked(e), "<onetwo|>");
    EXPECT_EQ(lastMessage(), "Inserted from the clipboard ring");
    // Cycling inserts the selected entry, then replaces it by the next one, round the ring.
    setMarked(e, "<|>");
    e.cycleClipboardRing();
    EXPECT_EQ(marked(e), "<«two»|>");
    EXPECT_EQ(clipboard(), "two");
    // The selected text equals the current entry "two", which is how the command knows it is
    // cycling. It moves the ring on to "one" and replaces the selection.
    e.cycleClipboardRing();
    EXPECT_EQ(marked(e), "<«one»|>");
    e.cycleClipboardRing();
    EXPECT_EQ(marked(e), "<«two»|>");
    // A selection that is not the entry stays, and the entry goes in at the caret.
    setMarked(e, "«ab»|");
    // "ab" differs from the current entry, so the ring does not move: "two" goes in again, behind
    // the selection.
    e.cycleClipboardRing();
    EXPECT_EQ(marked(e), "ab«two»|");
    ring.oldestFirst.clear();
    setMarked(e, "x|");
    messages.clear();
    e.pasteAll();
    EXPECT_EQ(marked(e), "x|");
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Clipboard, CastsAroundTheSelection)
{
    setMarked(e, "f(|x);");
    // With nothing selected the type goes in bare, followed by a space and without parentheses, as
    // for a declaration.
    e.cast("int");
    EXPECT_EQ(marked(e), "f(int |x);");
    setMarked(e, "a = «b + c»|;");
    // The parentheses around the operand are needed, as a cast binds tighter than the plus sign
    // and would otherwise apply to b alone.
    e.cast("long");
    EXPECT_EQ(marked(e), "a = (long)(b + c)|;");
    setMarked(e, "x«a\nb»|y");
    e.cast("char");
    EXPECT_EQ(e.lines(), (QStringList{"x(char)(a", "b)y"}));
    // Not while recording a macro.
    setMarked(e, "|x");
    CodeEdit::startMacro();
    e.cast("void");
    CodeEdit::cancelMacro();
    EXPECT_EQ(marked(e), "|x");
    // Even a cancelled recording leaves its step on the undo list.
    EXPECT_EQ(e.undoNames().first(), "Macro");
}

TEST_F(Clipboard, InsertsAFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("part.c");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The byte E9 followed by a semicolon is not valid UTF-8, which makes the reader fall back
        // to Latin-1.
        f.write("\n\nint x;\r\nint \xE9;\n");  // Latin-1, blank lines first, a line end last
    }
    // Answers the file dialog with the file, then whatever shows next with `next`.
    auto choose = [](const QString& file, std::function<void(QWidget*)> next = {}) {
        // The dialog runs its own event loop inside insertFile, so the answer has to be arranged
        // before that call.
        guitest::whenModal([file, next](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(d, nullptr);
            d->selectFile(file);
            if (next)
                guitest::whenModal(next, d);
            // QFileDialog makes accept protected, while it is public in QDialog. The call is
            // virtual and still runs the file dialog's own version.
            static_cast<QDialog*>(d)->accept();
        });
    };
    setMarked(e, "ab|cd");
    choose(path);
    e.insertFile();
    // The blank lines at the start are kept and CR LF counts as one line end. The final line end
    // is dropped, so "cd" follows directly on the last line.
    EXPECT_EQ(marked(e), "ab\n\nint x;\nint \u00E9;|cd");
    EXPECT_EQ(lastMessage(), "Inserted from file '" + path + "'");
    EXPECT_EQ(e.undoNames().first(), "Paste");
    // A file that cannot be read changes nothing and says why.
    const QString before = marked(e);
    const QString fifo = dir.filePath("pipe");
    // A plain open of a pipe for reading waits until someone opens it for writing. The command has
    // to refuse it without getting stuck there.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    bool warned = false;
    choose(fifo, [&warned](QWidget* w) {
        warned = qobject_cast<QMessageBox*>(w) != nullptr;
        static_cast<QDialog*>(w)->accept();
    });
    e.insertFile();
    EXPECT_TRUE(warned);
    EXPECT_EQ(marked(e), before);
    EXPECT_TRUE(lastMessage().startsWith("Can't open " + fifo + " for reading")) << lastMessage().toStdString();
}

TEST_F(Clipboard, UndoAllSaysHowManySteps)
{
    e.setText("");
    for (const char* t : {"a", "b", "c"}) {
        e.insertAsPaste(t);
        // Back at the start, the next text goes in front of the last one: "a", "ba", "cba".
        e.setCursorPosition({0, 0});
    }
    e.undoAll();
    EXPECT_EQ(lastMessage(), "Undone 3 actions");
    e.redoAll();
    EXPECT_EQ(lastMessage(), "Redone 3 actions");
    EXPECT_EQ(e.lines(), QStringList{"cba"});
    // Inside another command the message still comes.
    e.beginTransaction();
    // Everything has been redone already, hence the count of 0.
    e.redoAll();
    EXPECT_EQ(lastMessage(), "Redone 0 actions");
    e.endTransaction();
}

TEST_F(Clipboard, CaseCommands)
{
    struct Case {
        void (CodeEdit::*command)();
        const char* before;
        const char* after;
    };
    // The sharp s has no single upper-case character to take its place one for one, so it stays. A
    // selection made backwards keeps its direction. Without a selection the character at the caret
    // changes and the caret steps over it, at a line's end to the start of the next line.
    const Case cases[] = {
        {&CodeEdit::uppercase, "a«bß»|c", "a«Bß»|c"},
        {&CodeEdit::lowercase, "«ABC»|", "«abc»|"},
        {&CodeEdit::switchcase, "»|aB1c«", "»|Ab1C«"},
        {&CodeEdit::uppercase, "a|bc", "aB|c"},
        {&CodeEdit::switchcase, "ab|C", "abc|"},
        {&CodeEdit::lowercase, "ab|\ncd", "ab\n|cd"},
    };
    for (const Case& c : cases) {
        setMarked(e, QString::fromUtf8(c.before));
        (e.*c.command)();
        EXPECT_EQ(marked(e), QString::fromUtf8(c.after)) << c.before;
    }
}

TEST_F(Clipboard, CommentsAtColumn0)
{
    struct Case {
        void (CodeEdit::*command)();
        const char* before;
        const char* after;
    };
    // A selection that ends at column 0 does not include that line, so "w" is commented only when
    // the selection reaches past it. Uncommenting looks for the slashes at column 0: indented ones
    // stay, and lines without any pass unchanged.
    const Case cases[] = {
        {&CodeEdit::commentSelection, "a\nb|c", "a\n//b|c"},
        {&CodeEdit::commentSelection, "x\ny«y\nz\n»|w", "x\n«//yy\n//|z\n»w"},
        {&CodeEdit::commentSelection, "x\ny«y\nz\nw»|", "x\n«//yy\n//z\n//|w"},
        {&CodeEdit::uncommentSelection, "//a|b", "a|b"},
        {&CodeEdit::uncommentSelection, "    //a|b", "    //a|b"},
        {&CodeEdit::uncommentSelection, "«//a\nb\n//c»|", "«a\nb\nc|"},
    };
    for (const Case& c : cases) {
        setMarked(e, QString::fromUtf8(c.before));
        (e.*c.command)();
        EXPECT_EQ(marked(e), QString::fromUtf8(c.after)) << c.before;
    }
}

TEST_F(Clipboard, BookmarksOfTheEditorWrapAround)
{
    e.setLines({"a", "b", "c", "d", "e"});
    setMarked(e, "a\nb\n«c»|\nd\ne");
    e.bookmarkNext();
    EXPECT_TRUE(e.hasSelection());  // no bookmark: nothing at all happens
    e.bookmarkToggle();
    e.setCursorPosition({4, 0});
    e.bookmarkToggle();
    e.bookmarkNext();
    EXPECT_EQ(e.caretPosition(), (Pos{2, 0}));
    EXPECT_FALSE(e.hasSelection());
    e.bookmarkNext();
    EXPECT_EQ(e.caretPosition(), (Pos{4, 0}));
    e.bookmarkNext();
    EXPECT_EQ(e.caretPosition(), (Pos{2, 0}));
    e.bookmarkPrev();
    EXPECT_EQ(e.caretPosition(), (Pos{4, 0}));
    e.bookmarkClearAll();
    EXPECT_EQ(e.findFlaggedLine(0, 1), -1);
}

}  // namespace
