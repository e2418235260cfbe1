// Searching the code editor: find with its wrap notes, the repeated searches, replacing one match
// and all of them, marking the lines that hold matches, and searching for the selected word.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTest>

#include "ide/editors/codeedit/codeeditservices.h"
#include "ide/editors/codeedit/testsupport/testedit.h"

namespace {

using Pos = QCodeBufferPosition;

// Each test puts a document, selection and caret into one TestEdit, runs a search command and
// compares the result. Commands without arguments take their texts and flags from the settings
// that options() fills, while direct find() calls pass them in. Signal spies gather the messages
// and notes the editor emits. In the marked strings « and » bound the selection and | is the
// caret. The doubles for dialog and bookmarks pane are locals of a test, so they are detached
// again.
class BookmarksDouble : public CodeEditBookmarks {
public:
    QStringList added;
    void addBookmark(const Path& path, int line, int column, int number) override
    {
        added << QStringLiteral("%1:%2:%3:%4").arg(path.nativePath()).arg(line).arg(column).arg(number);
    }
};

class DialogDouble : public CodeEditFindDialog {
public:
    bool inSelection = false, replaceShown = false;
    int hidden = 0;
    bool searchInSelection() const override { return inSelection; }
    bool isReplaceShown() const override { return replaceShown; }
    void hide() override { ++hidden; }
};

class Find : public ::testing::Test {
protected:
    // The bookmarks pointer is static and outlives the test, so one left behind would lead a later
    // markAll() to a pane already destroyed.
    void TearDown() override { CodeEdit::setBookmarks(nullptr); }

    // Writes all six settings on each call, so no flag from an earlier call in the same test
    // carries over. Limiting a search to the selection comes from the dialog instead.
    void options(const QString& find, const QString& replace, bool regExp = false, bool word = false,
                 bool matchCase = true, bool up = false)
    {
        settings->textEditorFindHistory()->setValue(QStringList{find});
        settings->textEditorReplaceHistory()->setValue(QStringList{replace});
        settings->textEditorFindUseRegExp()->setValue(regExp);
        settings->textEditorFindMatchWholeWord()->setValue(word);
        settings->textEditorFindMatchCase()->setValue(matchCase);
        settings->textEditorFindSearchUp()->setValue(up);
    }
    QString lastMessage() const { return messages.isEmpty() ? QString() : messages.last().first().toString(); }

    guitest::SettingsFile settings;
    TestEdit e;
    QSignalSpy messages{&e, &CodeEdit::message};
    QSignalSpy notes{&e, &CodeEdit::note};
};

TEST_F(Find, FromTheSelectionOneColumnOnOrBack)
{
    options("abc", "");
    setMarked(e, "x abc\n«abc»| abc");
    // The selection starts at column 0, so the search starts at column 1 and finds the match at
    // column 4. Starting at column 0 would find the selected text again.
    e.findNext();
    EXPECT_EQ(marked(e), "x abc\nabc «abc»|");
    setMarked(e, "x abc\n«abc»| abc");
    e.findPrev();  // from column -1: nothing more on this line, then upwards
    EXPECT_EQ(marked(e), "x «abc»|\nabc abc");
    EXPECT_TRUE(notes.isEmpty());
}

TEST_F(Find, WrapsOnceWithANote)
{
    options("key", "");
    setMarked(e, "a key\nb\nc|");
    e.findNext();
    EXPECT_EQ(marked(e), "a «key»|\nb\nc");
    ASSERT_EQ(notes.count(), 1);
    EXPECT_EQ(notes.first().first().toString(), "Passed the end of file");
    // A match only before the caret on the starting line is found last.
    setMarked(e, "key |x\ny");
    notes.clear();
    e.findNext();
    EXPECT_EQ(marked(e), "«key»| x\ny");
    EXPECT_EQ(notes.count(), 1);
    setMarked(e, "a\nb|\nkey");
    notes.clear();
    e.findPrev();
    EXPECT_EQ(marked(e), "a\nb\n«key»|");
    EXPECT_EQ(notes.first().first().toString(), "Passed the start of file");
}

TEST_F(Find, WithoutWrapOrAMatch)
{
    setMarked(e, "key\nab|");
    bool shown = false;
    guitest::whenModal([&shown](QWidget* w) {
        shown = true;
        static_cast<QDialog*>(w)->accept();
    }, nullptr, 300);
    // The last two arguments ask for a box on failure and for wrapping. The only key lies above
    // the caret, so without wrapping it is not found, and then no box appears even though one is
    // asked for.
    EXPECT_FALSE(e.find(e.caretPosition(), "key", false, false, true, false, true, false));
    QTest::qWait(400);
    EXPECT_FALSE(shown);
    EXPECT_EQ(marked(e), "key\nab|");
    QString text, caption;
    // Has to be set up before find(), which does not return until the modal box is closed.
    guitest::whenModal([&](QWidget* w) {
        caption = w->windowTitle();
        text = static_cast<QMessageBox*>(w)->text();
        static_cast<QDialog*>(w)->accept();
    });
    EXPECT_FALSE(e.find(e.caretPosition(), "zz", false, false, true, false, true, true));
    EXPECT_EQ(caption, "Find");
    EXPECT_EQ(text, "Cannot find the string 'zz'");
    EXPECT_EQ(messages.first().first().toString(), "Ready");
}

TEST_F(Find, UpwardsFromBelowTheLastLineEnds)
{
    e.editOptions().virtualSpace = true;
    e.setLines({"one", "two"});
    e.setCursorPosition({5, 2});
    ASSERT_EQ(e.caretPosition(), (Pos{5, 2}));
    EXPECT_TRUE(e.find(e.caretPosition(), "o", false, false, true, true, false, true));
    EXPECT_EQ(e.selectionRange(), CodeEditRange(1, 2, 1, 3));
    e.setCursorPosition({6, 0});
    e.clearSelection();
    EXPECT_FALSE(e.find(e.caretPosition(), "q", false, false, true, true, false, true));
    EXPECT_FALSE(e.find(e.caretPosition(), "q", false, false, true, false, false, true));
}

TEST_F(Find, OptionsShapeTheMatch)
{
    struct Case {
        const char* text;
        bool regExp, word, matchCase;
        const char* after;
    };
    // An unchanged caret means no match, since these searches do not wrap. As plain text a. needs
    // a real dot and finds none; as an expression it takes the ab at column 1. Whole-word search
    // passes over that ab and takes the one at column 5.
    const Case cases[] = {
        {"AB", false, false, false, "x«ab»|c ab"},
        {"AB", false, false, true, "|xabc ab"},
        {"ab", false, true, true, "xabc «ab»|"},
        {"a.", false, false, true, "|xabc ab"},
        {"a.", true, false, true, "x«ab»|c ab"},
        {"[bc]+", true, false, true, "xa«bc»| ab"},
    };
    for (const Case& c : cases) {
        setMarked(e, "|xabc ab");
        e.find(e.caretPosition(), c.text, c.regExp, c.word, c.matchCase, false, false, false);
        EXPECT_EQ(marked(e), QString::fromUtf8(c.after)) << c.text;
    }
}

TEST_F(Find, PlainTextsOnLinesOfEveryWidth)
{
    // Lines beyond Latin-1 are kept two bytes a character; the whole-word test is the same.
    struct Case {
        const char* before;
        bool up;
        const char* after;
    };
    // In the first row the ab at column 1 is followed by an underscore, which counts as part of a
    // word, so the match is at column 5. Neither € nor é counts as a word character, which is why
    // the last row matches directly after é.
    const Case cases[] = {
        {"|€ab_ ab€\nab", false, "€ab_ «ab»|€\nab"},
        {"€ab_ ab€\nab|", true, "€ab_ ab€\n«ab»|"},
        {"€ab_ ab€|\nx", true, "€ab_ «ab»|€\nx"},
        {"|éab_ ab\nx", false, "éab_ «ab»|\nx"},
        {"|€b\néab", false, "€b\né«ab»|"},
    };
    for (const Case& c : cases) {
        setMarked(e, QString::fromUtf8(c.before));
        e.find(e.caretPosition(), "ab", false, true, true, c.up, false, true);
        EXPECT_EQ(marked(e), QString::fromUtf8(c.after)) << c.before;
    }
}

TEST_F(Find, TheDialogCloses)
{
    DialogDouble dialog;
    e.setFindDialog(&dialog);
    options("b", "");
    setMarked(e, "|abab");
    e.findAgain();
    EXPECT_EQ(dialog.hidden, 1);
    dialog.replaceShown = true;
    e.findAgain();
    EXPECT_EQ(dialog.hidden, 1);
    dialog.replaceShown = false;
    settings->textEditorFindKeepFindDialogOpen()->setValue(true);
    e.findAgain();
    EXPECT_EQ(dialog.hidden, 1);
    EXPECT_EQ(marked(e), "a«b»|ab");  // the third search wrapped to the first b
    // The dialog is destroyed before the fixture's editor, so the editor has to let go of it
    // first.
    e.setFindDialog(nullptr);
}

TEST_F(Find, ReplaceOnlyAMatchingSelection)
{
    options("(\\w)=(\\w)", "\\2=\\1", true);
    setMarked(e, "«a=b»| c=d");
    e.replaceNext();
    EXPECT_EQ(marked(e), "b=a «c=d»|");
    EXPECT_EQ(e.undoList().size(), 1);
    // A selection that is no match stays and the next match is found.
    setMarked(e, "«xy»| c=d");
    e.replaceNext();
    EXPECT_EQ(marked(e), "xy «c=d»|");
    EXPECT_EQ(e.undoList().size(), 1);
    // A match under other options is not one under these.
    options("ab", "X", false, true);
    // With whole words on, the selected ab runs on into c and is no match, so the search moves to
    // column 4.
    setMarked(e, "«ab»|c ab");
    e.replaceNext();
    EXPECT_EQ(marked(e), "abc «ab»|");
}

TEST_F(Find, ReplaceAllReachesTheEndOfItsRange)
{
    // The replacement contains the search text, so each search has to go on after the inserted
    // text or it would keep finding its own output.
    options("a", "aa");
    e.setLines({"aaa", "b", "aaa"});
    e.replaceAll();
    EXPECT_EQ(e.lines(), (QStringList{"aaaaaa", "b", "aaaaaa"}));
    EXPECT_EQ(lastMessage(), "6 occurrences have been replaced.");
    EXPECT_EQ(e.undoList().size(), 1);
    e.undo();
    EXPECT_EQ(e.lines(), (QStringList{"aaa", "b", "aaa"}));
    // In the dialog's selection: the end column moves with the text, and a match past it stays.
    DialogDouble dialog;
    dialog.inSelection = true;
    e.setFindDialog(&dialog);
    options("a", "xyz");
    setMarked(e, "a«aa\nb\naa»|a");
    e.replaceAll();
    EXPECT_EQ(e.lines(), (QStringList{"axyzxyz", "b", "xyzxyza"}));
    EXPECT_EQ(lastMessage(), "4 occurrences have been replaced.");
    EXPECT_TRUE(e.hasSelection());
    e.clearSelection();
    // The dialog still asks for the selection, and without one the range is empty, not the whole
    // document.
    e.replaceAll();
    EXPECT_EQ(lastMessage(), "0 occurrences have been replaced.");
    e.setFindDialog(nullptr);
    options("b", "B");
    e.replaceAll();
    EXPECT_EQ(lastMessage(), "1 occurrence has been replaced.");
    // A locked document is not searched for replacements.
    e.setDocumentState(Edit::Locked, true);
    options("", "x");
    e.replaceAll();
    options("x", "");
    e.replaceAll();
    EXPECT_EQ(e.lines(), (QStringList{"axyzxyz", "B", "xyzxyza"}));
}

TEST_F(Find, ReplacementsWithLineBreaksUndoAndRedo)
{
    options(",", ",\n  ");
    e.setLines({"f(a, b, c);", "g(d, e);"});
    e.replaceAll();
    const QStringList replaced{"f(a,", "   b,", "   c);", "g(d,", "   e);"};
    EXPECT_EQ(e.lines(), replaced);
    e.undo();
    EXPECT_EQ(e.lines(), (QStringList{"f(a, b, c);", "g(d, e);"}));
    e.redo();
    EXPECT_EQ(e.lines(), replaced);
    // The range's end follows the lines a replacement brings.
    DialogDouble dialog;
    dialog.inSelection = true;
    e.setFindDialog(&dialog);
    setMarked(e, "«x, y, z»|, w");
    e.replaceAll();
    EXPECT_EQ(e.lines(), (QStringList{"x,", "   y,", "   z, w"}));
    e.setFindDialog(nullptr);
}

TEST_F(Find, MarkAllBookmarksEachLineOnce)
{
    options("ab", "");
    e.setLines({"ab ab", "x", "cab"});
    e.markAll();
    EXPECT_EQ(lastMessage(), "2 occurrences have been marked.");
    EXPECT_EQ(e.findFlaggedLine(0, 1), 0);
    EXPECT_EQ(e.findFlaggedLine(1, 1), 2);
    BookmarksDouble pane;
    CodeEdit::setBookmarks(&pane);
    options("ab", "", false, true);
    e.markAll();
    EXPECT_EQ(pane.added, QStringList{":0:-1:0"});
    EXPECT_EQ(lastMessage(), "1 occurrence has been marked.");
}

TEST_F(Find, TheSelectedWord)
{
    e.setLines({"int count;", "count = 2;", "x = count;"});
    e.setCursorPosition({0, 6});
    e.findNextSelected();
    EXPECT_EQ(e.selectionRange(), CodeEditRange(1, 0, 1, 5));
    e.findNextSelected();
    EXPECT_EQ(e.selectionRange(), CodeEditRange(2, 4, 2, 9));
    e.findPrevSelected();
    EXPECT_EQ(e.selectionRange(), CodeEditRange(1, 0, 1, 5));
    EXPECT_EQ(settings->textEditorFindHistory()->stringListValue().first(), "count");
    // Without a word at the caret there is nothing to search for.
    setMarked(e, " | ");
    e.findNextSelected();
    EXPECT_FALSE(e.hasSelection());
}

}  // namespace
