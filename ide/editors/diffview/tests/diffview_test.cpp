// The difference viewer as a user meets it: the two panes' lines with their colour codes and
// filler lines for each kind of change, the colours on screen, the panes scrolling and selecting
// together, stepping through the differences, the context menu, and the document and the dialog
// that read two files.
#include "ide/editors/diffview/diffdisplaywidget.h"
#include "ide/editors/diffview/diffdocument.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include "ide/frame/textlogtext.h"
#include "testsupport/guitest.h"

namespace {

// A pane's display lines: "number text/code", "~" for a line without text (a filler, or the
// second half of a line that takes two).
QStringList shown(const DiffTextView* view)
{
    // Takes apart what formatLine() builds. For number 7, code 30 and text x the groups are "7",
    // "30" and "x" with the closing escape still attached; withoutEscapes() drops that, and the
    // result is "7 x/30".
    static const QRegularExpression line(QStringLiteral("^ *(\\d+) \\x1b\\[1;(\\d+);m(.*)$"));
    QStringList out;
    // The last line is left out: each formatted line ends with a line feed, so an empty line
    // follows the real ones. A pane that has not been filled gives an empty list.
    for (int n = 0; n + 1 < view->lineCount(); ++n) {
        const QString raw = view->line(n);
        const QRegularExpressionMatch m = line.match(raw);
        if (!m.hasMatch()) {
            // A line that does not match but still has text is marked "?" and kept raw, so that it
            // shows up in the failed comparison and does not pass as a filler.
            out << (textlog::withoutEscapes(raw).isEmpty() ? QStringLiteral("~") : QStringLiteral("?") + raw);
            continue;
        }
        out << QStringLiteral("%1 %2/%3").arg(m.captured(1), textlog::withoutEscapes(m.captured(3)), m.captured(2));
    }
    return out;
}

// Turns "a,b,c" into three lines. Empty parts are skipped, so this helper cannot make an empty
// line.
QStringList letters(const char* text) { return QString::fromLatin1(text).split(u',', Qt::SkipEmptyParts); }

TEST(DiffView, LinesCodesAndFillersPerKindOfChange)
{
    guitest::SettingsFile settings;
    struct Case {
        const char* first;
        const char* second;
        QStringList firstView, secondView;
        QList<QPair<int, int>> ranges;
        const char* status;
    } cases[] = {
        {"a,b,c", "a,b,c", {"1 a/30", "2 b/30", "3 c/30"}, {"1 a/30", "2 b/30", "3 c/30"}, {}, "Files are identical"},
        {"a,b,c", "a,x,b,c", {"1 a/30", "~", "2 b/30", "3 c/30"}, {"1 a/30", "2 x/32", "3 b/30", "4 c/30"}, {{1, 2}},
         "Files have 1 difference"},
        {"a,b,c,d", "a,d", {"1 a/30", "2 b/34", "3 c/34", "4 d/30"}, {"1 a/30", "~", "~", "2 d/30"}, {{1, 3}},
         "Files have 1 difference"},
        {"a,b,c", "x,y,a,b,c", {"~", "~", "1 a/30", "2 b/30", "3 c/30"},
         {"1 x/32", "2 y/32", "3 a/30", "4 b/30", "5 c/30"}, {{0, 2}}, "Files have 1 difference"},
        {"x,a,b", "a,b", {"1 x/34", "2 a/30", "3 b/30"}, {"~", "1 a/30", "2 b/30"}, {{0, 1}}, "Files have 1 difference"},
        // Two lines changed into three: one filler under the first view's.
        {"a,b,c,d", "a,x,y,z,d", {"1 a/30", "2 b/31", "3 c/31", "~", "4 d/30"},
         {"1 a/30", "2 x/31", "3 y/31", "4 z/31", "5 d/30"}, {{1, 4}}, "Files have 1 difference"},
        {"a,b,c,d,e", "a,B,c,e", {"1 a/30", "2 b/31", "3 c/30", "4 d/34", "5 e/30"},
         {"1 a/30", "2 B/31", "3 c/30", "~", "4 e/30"}, {{1, 2}, {3, 4}}, "Files have 2 differences"},
    };
    for (const Case& c : cases) {
        DiffDisplayWidget w;
        // The spy must exist before compare(), because the note about identical files is sent
        // during that call.
        QSignalSpy notes(&w, &DiffDisplayWidget::note);
        w.compare(letters(c.first), letters(c.second));
        EXPECT_EQ(shown(w.firstView()), c.firstView) << c.first << " / " << c.second;
        EXPECT_EQ(shown(w.secondView()), c.secondView) << c.first << " / " << c.second;
        EXPECT_EQ(w.differences(), c.ranges) << c.first << " / " << c.second;
        // Equal line counts are what lets the panes scroll by the same line number.
        EXPECT_EQ(w.firstView()->lineCount(), w.secondView()->lineCount());
        EXPECT_EQ(w.statusLabel()->text(), QLatin1String(c.status));
        // Identical files send one note; with differences none has been sent by the time compare()
        // returns.
        EXPECT_EQ(notes.count(), c.ranges.isEmpty() ? 1 : 0);
    }
}

TEST(DiffView, NumbersAreRightAlignedInFourColumns)
{
    EXPECT_EQ(DiffTextView::formatLine(7, 4, 30, "x"), "   7 \x1b[1;30;mx\x1b[30;m\n");
    // A number too wide for the columns is not cut: 12345 keeps a blank before it and pushes the
    // text to the right. An empty text still gets both escapes, so an empty line of a file can be
    // told from a filler.
    EXPECT_EQ(DiffTextView::formatLine(12345, 4, 31, ""), " 12345 \x1b[1;31;m\x1b[30;m\n");
}

// Each kind of line shows on screen in its colour.
TEST(DiffView, DeletedChangedAndInsertedLinesInTheirColours)
{
    guitest::SettingsFile settings;
    DiffDisplayWidget w;
    w.resize(700, 300);
    w.show();
    // One difference of each kind: "gone" is deleted, "old" becomes "new", and "added" is inserted
    // at the end.
    w.compare(letters("same,gone,mid,old,same2"), letters("same,mid,new,same2,added"));
    // Before the first difference is located and selected.
    const QImage first = guitest::grabImage(w.firstView());
    const QImage second = guitest::grabImage(w.secondView());
    EXPECT_GT(guitest::countColor(first, DiffDisplayWidget::deletedColour()), 0);
    EXPECT_GT(guitest::countColor(first, DiffDisplayWidget::changedColour()), 0);
    EXPECT_GT(guitest::countColor(second, DiffDisplayWidget::changedColour()), 0);
    EXPECT_GT(guitest::countColor(second, DiffDisplayWidget::insertedColour()), 0);
    // Deleted lines stand in the first pane and inserted ones in the second, each with a
    // colourless filler opposite, so the other pane must not hold a single pixel of that colour.
    EXPECT_EQ(guitest::countColor(second, DiffDisplayWidget::deletedColour()), 0);
    EXPECT_EQ(guitest::countColor(first, DiffDisplayWidget::insertedColour()), 0);

    // The selected difference keeps its text colour on the light grey: white on it is unreadable.
    w.locateDifference();
    ASSERT_TRUE(w.firstView()->hasSelection());
    const QImage selected = guitest::grabImage(w.firstView());
    EXPECT_GT(guitest::countColor(selected, QColor(Qt::lightGray)), 0);
    // The located difference is "gone", the one deleted line, so any blue found here comes from
    // the selected text itself.
    EXPECT_GT(guitest::countColor(selected, DiffDisplayWidget::deletedColour()), 0);
}

TEST(DiffView, ThePanesScrollAndSelectTogether)
{
    guitest::SettingsFile settings;
    DiffDisplayWidget w;
    w.resize(500, 200);
    w.show();
    QStringList a, b;
    for (int i = 0; i < 300; ++i) {
        a << QStringLiteral("line %1 ").arg(i) + QString(100, u'a');
        b << (i == 150 ? QStringLiteral("changed") : a.last());
    }
    w.compare(a, b);
    QTest::qWait(20);  // the first difference is located once the panes are laid out
    EXPECT_EQ(w.firstView()->selectionAnchor(), QPoint(150, 0));
    EXPECT_EQ(w.secondView()->selectionEnd(), QPoint(151, 0));
    // Each direction is driven from a different pane, to show that either can lead.
    w.secondView()->verticalScrollBar()->setValue(40);
    EXPECT_EQ(w.firstView()->topLine(), 40);
    w.firstView()->horizontalScrollBar()->setValue(7);
    EXPECT_EQ(w.secondView()->leftColumn(), 7);
    // Moving sideways must not disturb the line reached before, as a pane passes on its column and
    // line together.
    EXPECT_EQ(w.secondView()->topLine(), 40);
    // A selection made in one pane clears the other's.
    QTest::mousePress(w.firstView(), Qt::LeftButton, {}, QPoint(30, 20));
    // Locating the difference has left a selection in both panes, so an empty second pane after
    // this drag means that it was cleared.
    QTest::mouseMove(w.firstView(), QPoint(90, 60));
    QTest::mouseRelease(w.firstView(), Qt::LeftButton, {}, QPoint(90, 60));
    EXPECT_TRUE(w.firstView()->hasSelection());
    EXPECT_FALSE(w.secondView()->hasSelection());
}

TEST(DiffView, SteppingThroughTheDifferences)
{
    guitest::SettingsFile settings;
    DiffDisplayWidget w;
    QSignalSpy notes(&w, &DiffDisplayWidget::note);
    QSignalSpy messages(&w, &DiffDisplayWidget::message);
    // The rows are a, b/B, c, d/filler, e and filler/f, so the three differences are a change, a
    // deletion and an insertion, in that order.
    w.compare(letters("a,b,c,d,e"), letters("a,B,c,e,f"));
    ASSERT_EQ(w.differences().size(), 3);
    // Reports the current difference, the first one, without moving on; the two steps below then
    // reach the second and the third.
    w.locateDifference();
    EXPECT_EQ(messages.last().first().toString(), "Lines changed");
    w.nextDifference();
    EXPECT_EQ(messages.last().first().toString(), "Lines deleted");
    w.nextDifference();
    EXPECT_EQ(messages.last().first().toString(), "Lines inserted");
    // Kept to show that a step past the end is refused with a note and leaves both the index and
    // the selection alone.
    const QPoint anchor = w.firstView()->selectionAnchor();
    w.nextDifference();
    EXPECT_EQ(notes.last().first().toString(), "No more differences");
    EXPECT_EQ(w.currentDifference(), 2);
    EXPECT_EQ(w.firstView()->selectionAnchor(), anchor);
    // Three steps back from index 2: the first two reach 1 and 0, and the third is refused.
    w.prevDifference();
    w.prevDifference();
    w.prevDifference();
    EXPECT_EQ(notes.last().first().toString(), "No previous differences");
    EXPECT_EQ(w.currentDifference(), 0);
}

// The context menu's difference entries, as many as the differences allow.
TEST(DiffView, TheContextMenuOffersWhatTheDifferencesAllow)
{
    guitest::SettingsFile settings;
    struct Case {
        const char* first;
        const char* second;
        QStringList entries;
    } cases[] = {
        {"a,b", "a,b", {}},
        {"a,b", "a,c", {"&Locate Difference"}},
        {"a,b,c", "x,b,y", {"&Next Difference", "P&revious Difference", "&Locate Difference"}},
    };
    // In the last case the first of two differences is current, and Previous is offered all the
    // same: the entries depend on how many differences there are, not on the position among them.
    for (const Case& c : cases) {
        DiffDisplayWidget w;
        w.show();
        w.compare(letters(c.first), letters(c.second));
        QStringList entries;
        // Must be set up before the event is sent, because the menu runs its own event loop inside
        // sendEvent(). The name filter leaves out the pane's other entries, and closing the menu
        // lets sendEvent() return.
        guitest::whenModal([&](QWidget* menu) {
            for (QAction* a : qobject_cast<QMenu*>(menu)->actions())
                if (a->text().contains("Difference"))
                    entries << a->text();
            menu->close();
        });
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(20, 20), w.firstView()->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(w.firstView(), &e);
        EXPECT_EQ(entries, c.entries) << c.first << " / " << c.second;
    }
}

TEST(DiffView, SideBySideOrAboveAndBelow)
{
    guitest::SettingsFile settings;
    DiffDisplayWidget w;
    w.resize(600, 400);
    w.show();
    EXPECT_TRUE(w.isSideBySide());
    // The second pane begins to the right of the first one's edge, with a gap between them.
    EXPECT_GT(w.secondView()->x(), w.firstView()->x() + w.firstView()->width());
    w.viewAboveAndBelow();
    // The new layout places the panes when events are handled; without this the old positions
    // would be read.
    QApplication::processEvents();
    EXPECT_FALSE(w.isSideBySide());
    EXPECT_EQ(w.secondView()->x(), w.firstView()->x());
    // Stacked panes share their left edge and keep at least 15 pixels between them.
    EXPECT_GE(w.secondView()->y(), w.firstView()->y() + w.firstView()->height() + 15);
}

// Each test gets a fresh fixture, and so its own temporary directory, which is removed with it.
class Files : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // The file is closed as f goes out of scope, so its bytes are on disk before the caller
        // uses the returned path.
        return f.fileName();
    }
    guitest::SettingsFile settings;
    QTemporaryDir dir;
};

TEST_F(Files, TheDocumentComparesOnceBothFilesAreNamed)
{
    // The two files differ in their line ends as well, and "one" must still count as unchanged.
    const QString a = write("a.c", "one\r\ntwo\r\n");
    const QString b = write("b.c", "one\nTWO\n");
    DiffDocument doc;
    doc.show();
    doc.activateWindow();
    // Keyboard focus needs an active window; without it the hasFocus() checks below would fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&doc));
    QTest::keyClicks(doc.leftEdit(), a);
    QTest::keyClick(doc.leftEdit(), Qt::Key_Return);
    EXPECT_TRUE(doc.rightEdit()->hasFocus());
    EXPECT_TRUE(shown(doc.viewer()->firstView()).isEmpty());  // the second edit is still empty
    QTest::keyClicks(doc.rightEdit(), b);
    QTest::keyClick(doc.rightEdit(), Qt::Key_Return);
    EXPECT_TRUE(doc.leftEdit()->hasFocus());
    EXPECT_EQ(doc.leftEdit()->selectedText(), a);
    // A file that ends with a line end has a last, empty line; CRLF reads as the editor reads it.
    EXPECT_EQ(shown(doc.viewer()->firstView()), (QStringList{"1 one/30", "2 two/31", "3 /30"}));
    EXPECT_EQ(shown(doc.viewer()->secondView()), (QStringList{"1 one/30", "2 TWO/31", "3 /30"}));
    doc.swapFiles();
    EXPECT_EQ(doc.leftEdit()->text(), b);
    // value(1) gives an empty string when the pane has fewer lines, so a failure is reported and
    // does not crash the test.
    EXPECT_EQ(shown(doc.viewer()->firstView()).value(1), "2 TWO/31");
    // A file that cannot be read leaves the viewer as it was.
    doc.setRightFileName(dir.filePath("missing.c"));
    // The edit now names the missing file, but the read fails before the viewer is called, and the
    // swapped comparison stays.
    doc.refresh();
    EXPECT_EQ(shown(doc.viewer()->firstView()).value(1), "2 TWO/31");
}

TEST_F(Files, TheDialogOpensOnlyOnDifferentFiles)
{
    const QString a = write("a.c", "x\ny\n");
    const QString same = write("same.c", "x\ny\n");
    const QString b = write("b.c", "x\nz\n");
    QWidget parent;
    QString caption, text;
    // Runs while compareFiles() is blocked in the modal window. The text is taken just from a
    // message box, so a difference dialog opened by mistake would leave it empty; accepting lets
    // the call return.
    guitest::whenModal([&](QWidget* w) {
        caption = w->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(w))
            text = box->text();
        static_cast<QDialog*>(w)->accept();
    });
    DiffDialog::compareFiles(a, "working", same, "stored", &parent);
    EXPECT_EQ(caption, "File Difference");
    EXPECT_EQ(text, "Files are identical");

    QStringList titles, actions;
    guitest::whenModal([&](QWidget* w) {
        auto* d = qobject_cast<DiffDialog*>(w);
        ASSERT_NE(d, nullptr);
        titles << d->titleLabel(0)->text() << d->titleLabel(1)->text();
        // The bar's blank stretch has an action without an object name, which is skipped here.
        for (QAction* act : d->toolBar()->actions())
            if (!act->objectName().isEmpty())
                actions << act->objectName();
        // The files read as x, y, "" and x, z, "", so y against z is the one difference.
        EXPECT_EQ(d->viewer()->differences().size(), 1);
        d->accept();
    });
    DiffDialog::compareFiles(a, "working", b, "stored", &parent);
    EXPECT_EQ(titles, (QStringList{"working", "stored"}));
    EXPECT_EQ(actions, (QStringList{"diff-dialog-next-difference", "diff-dialog-previous-difference",
                                    "CompareSideBySide", "CompareAboveAndBelow"}));
    // Nothing of the dialog stays behind with its parent.
    EXPECT_TRUE(parent.findChildren<QAction*>().isEmpty());
    // A file that cannot be read shows nothing.
    bool shownAny = false;
    guitest::whenModal([&](QWidget* w) {
        shownAny = true;
        static_cast<QDialog*>(w)->accept();
    }, nullptr, 300);
    DiffDialog::compareFiles(a, "working", dir.filePath("missing"), "stored", &parent);
    // Waits longer than the 300 passed to whenModal(), so that a window opening late would still
    // set the flag.
    QTest::qWait(350);
    EXPECT_FALSE(shownAny);
}

}  // namespace
