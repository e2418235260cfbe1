// The clipboard ring: trimming to the maximum plus one, the selection cycling from the oldest back
// to the newest, the texts kept in the private file (mode 0600, never the settings file) across a
// restart with deleted fragments staying deleted, the move of an earlier version's entry, and the
// code editor's copy, Paste All and Cycle Clipboard Ring over it.
#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <sys/stat.h>

#include "core/qt/escapedlist.h"
#include "core/settings/secret_store.h"
#include "ide/actions/varnelaction.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/frame/panes/clipboardring.h"
#include "testsupport/guitest.h"

namespace {

// Runs the ring against a settings file of its own and reads the result back through the fragment
// buttons. The list of fragments runs from oldest to newest, while the pane's layout has the
// newest on top, so texts() and top() look at opposite ends. Tests about restarts build one ring
// after another over the same settings, with inner blocks ending the earlier ring first. The last
// test joins a code editor to the ring through signals and a static pointer.
class Ring : public ::testing::Test {
protected:
    QStringList texts(const ClipboardRingWindow& ring) const
    {
        QStringList out;
        for (const ClipboardToolButton* b : ring.fragments())
            out << b->fragmentText();
        return out;
    }
    // The newest at the top of the pane.
    QString top(const ClipboardRingWindow& ring) const
    {
        // The button's parent holds the layout, so the layout is reached through any fragment; an
        // empty ring has none to start from and gives a null string.
        const QWidget* first = ring.fragments().isEmpty() ? nullptr : ring.fragments().first()->parentWidget();
        auto* b = first ? qobject_cast<ClipboardToolButton*>(first->layout()->itemAt(0)->widget()) : nullptr;
        return b ? b->fragmentText() : QString();
    }
    static QStringList numbered(int from, int to)
    {
        QStringList out;
        for (int i = from; i <= to; ++i)
            out << QStringLiteral("copy %1").arg(i);
        return out;
    }

    guitest::SettingsFile settings;
};

TEST_F(Ring, TwentyCopiesLeaveThirteenAndTheSelectionCycles)
{
    ClipboardRingWindow ring;
    // One more than the maximum is kept: the 13 left, copies 8 to 20, mean a maximum of 12, just
    // as 5 leaves six further down.
    for (const QString& t : numbered(1, 20))
        ring.addClipboardItem(t);
    EXPECT_EQ(texts(ring), numbered(8, 20));
    EXPECT_EQ(ring.storedContents(), numbered(8, 20));
    EXPECT_EQ(top(ring), "copy 20");
    EXPECT_EQ(ring.currentText(), "copy 20");
    EXPECT_EQ(ring.allText(), numbered(8, 20).join(QString()));

    ring.clearRing();
    EXPECT_EQ(ring.currentText(), "");
    EXPECT_EQ(ring.allText(), "");
    // A text equal to the newest one is dropped, as are a lone line feed, a lone carriage return
    // and an empty text. The last "a" is kept because "b" is the newest by then.
    for (const char* t : {"a", "a", "\n", "\r", "", "b", "a"})
        ring.addClipboardItem(t);
    EXPECT_EQ(texts(ring), (QStringList{"a", "b", "a"}));
    ring.selectNext();
    EXPECT_EQ(ring.currentText(), "b");
    ring.selectNext();
    EXPECT_EQ(ring.currentText(), "a");
    // The first and last texts are both "a", so the checked button and not the text tells which
    // one is selected.
    EXPECT_TRUE(ring.fragments()[0]->isChecked());
    ring.selectNext();
    EXPECT_TRUE(ring.fragments()[2]->isChecked()) << "from the oldest back to the newest";

    settings->clipboardRingMaxEntries()->setValue(5);
    for (const QString& t : numbered(1, 9))
        ring.addClipboardItem(t);
    EXPECT_EQ(texts(ring), numbered(4, 9));
    settings->clipboardRingMaxEntries()->setValueText(QStringLiteral("-3"));
    // Six left again means a maximum of 5 is in force and not the -3 in the settings.
    ring.addClipboardItem(QStringLiteral("x"));
    EXPECT_EQ(ring.fragments().size(), 6) << "a hand-edited bound stays in the option's range";
}

TEST_F(Ring, TheTextsOutliveARestartInThePrivateFileOnly)
{
    {
        ClipboardRingWindow ring;
        for (const char* t : {"one", "secret\nline two\n\nthree\nfour", "three"})
            ring.addClipboardItem(t);
        // Its menu deletes a fragment, which does not come back.
        ring.fragments()[0]->deleteAction()->activate();
        // Deferred deletions wait for an event loop, which this test does not run, so they are
        // delivered by hand before the fragments are counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(texts(ring), (QStringList{"secret\nline two\n\nthree\nfour", "three"}));
        EXPECT_EQ(ring.allText(), "secret\nline two\n\nthree\nfourthree");
    }
    EXPECT_FALSE(settings.bytes().contains("secret"));
    EXPECT_TRUE(settings->secretStore()->secret(QLatin1String(ClipboardRingWindow::kContentsKey)).contains("line two"));
    EXPECT_FALSE(settings->secretStore()->secret(QLatin1String(ClipboardRingWindow::kContentsKey)).contains("one"));
    const QString secrets = settings->secretStore()->fileName();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(secrets).constData(), &st), 0);
    // The mask strips the file type bits from the mode and leaves the permissions: read and write
    // for the owner, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600);

    {
    ClipboardRingWindow again;
    EXPECT_EQ(texts(again), (QStringList{"secret\nline two\n\nthree\nfour", "three"}));
    EXPECT_EQ(again.currentText(), "three");
    // A button shows the first three lines that are not blank, so "four" is left out; its height
    // is three line spacings plus 4, against one plus 4 for a single line.
    EXPECT_EQ(ClipboardToolButton::shownLines(again.fragments()[0]->fragmentText()),
              (QStringList{"secret", "line two", "three"}));
    const int lineSpacing = QFontMetrics(again.fragments()[0]->font()).lineSpacing();
    EXPECT_EQ(again.fragments()[0]->height(), 3 * lineSpacing + 4);
    EXPECT_EQ(again.fragments()[1]->height(), lineSpacing + 4);
    again.clearRing();
    }
    ClipboardRingWindow afterClear;
    EXPECT_TRUE(afterClear.fragments().isEmpty());
}

TEST_F(Ring, AnEarlierVersionsEntryMovesAndPreserveOffStartsEmpty)
{
    settings->clipboardRingContents()->setValue(QStringList{"old password", "old text"});
    // Shows that the text really was in the settings file, without which its absence after the
    // ring starts would prove nothing.
    ASSERT_TRUE(settings.bytes().contains("old password"));
    {
        ClipboardRingWindow ring;
        EXPECT_EQ(texts(ring), (QStringList{"old password", "old text"}));
        EXPECT_FALSE(settings.bytes().contains("old password"));
        ring.addClipboardItem(QStringLiteral("new"));
    }
    settings->clipboardRingSave()->setValue(false);
    // The ring before this one held three texts. With saving off, a new ring must both start empty
    // and clear what was stored.
    ClipboardRingWindow off;
    EXPECT_TRUE(off.fragments().isEmpty());
    EXPECT_TRUE(off.storedContents().isEmpty()) << "nothing kept for a later start";
}

TEST_F(Ring, TheCodeEditorCopiesIntoAndPastesFromTheRing)
{
    ClipboardRingWindow ring;
    CodeEdit editor;
    CodeEdit::setClipboardRing(&ring);
    QObject::connect(&editor, &CodeEdit::textCopied, &ring, &ClipboardRingWindow::addClipboardItem);
    QObject::connect(&editor, &CodeEdit::textCut, &ring, &ClipboardRingWindow::addClipboardItem);
    QSignalSpy pasted(&ring, &ClipboardRingWindow::pasteText);
    editor.setText(QStringLiteral("alpha beta\n"));
    editor.setSelection(CodeEditRange(QCodeBufferPosition(0, 0), QCodeBufferPosition(0, 5)));
    editor.copy();
    editor.setSelection(CodeEditRange(QCodeBufferPosition(0, 6), QCodeBufferPosition(0, 10)));
    editor.cut();
    EXPECT_EQ(texts(ring), (QStringList{"alpha", "beta"}));
    editor.setCursorPosition(QCodeBufferPosition(1, 0));
    // Joins the texts from oldest to newest with nothing between them.
    editor.pasteAll();
    EXPECT_EQ(editor.lineText(1), "alphabeta");
    editor.cycleClipboardRing();  // the selected (newest) text
    // The first call put in "beta", giving "alphabetabeta"; this one swaps that last part for
    // "alpha". Pasting adds nothing to the ring, which still holds two texts.
    editor.cycleClipboardRing();  // replaced by the next one
    EXPECT_EQ(editor.lineText(1), "alphabetaalpha");
    EXPECT_EQ(texts(ring).size(), 2);

    ring.fragments()[1]->click();
    ring.fragments()[0]->pasteAction()->activate();
    // Two signals for two actions also show that the editor's own pasting above did not emit
    // pasteText.
    ASSERT_EQ(pasted.size(), 2);
    EXPECT_EQ(pasted[0][0].toString(), "beta");
    EXPECT_EQ(pasted[1][0].toString(), "alpha");
    // The pointer is static and the ring is local, so it would otherwise dangle for editors in
    // later tests.
    CodeEdit::setClipboardRing(nullptr);
}

}  // namespace
