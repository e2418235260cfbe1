// The Bookmarks pane over real code editors in the fake main window: dropping, replacing, going to
// and wrapping with the pane's texts, moving within a document, following edits (the editor's own
// line reports among them), and the session file round trip checked by xmllint.
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "buildsystem/diagnostics.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/frame/panes/bookmarkswindow.h"
#include "ide/frame/sessionmanager.h"
#include "testsupport/childprocess.h"
#include "testsupport/fakemainwindow.h"
#include "testsupport/guitest.h"

namespace {

class Bookmarks : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The counter is static and outlives each pane. Without the reset, names would depend on
        // which tests ran before; from 0, the first bookmark without a number is "Unnamed 1".
        BookmarksWindow::unnamedCount = 0;
        for (const char* name : {"a.c", "b.c"}) {
            QFile f(dir.filePath(QLatin1String(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            for (int i = 0; i < 60; ++i)
                f.write(QByteArray("line ") + QByteArray::number(i + 1) + "\n");
        }
        a = open("a.c");
        b = open("b.c");
        ASSERT_TRUE(a && b);
        main.setActive(a);
        // The number in brackets is the diagnostic's kind: the tests expect 2 for a move that
        // wrapped and 0 for a plain one.
        QObject::connect(&pane, &BookmarksWindow::locateResult, [this](const DiagnosticData& d) {
            located << QStringLiteral("%1:%2 %3 (%4)").arg(QFileInfo(d.path.nativePath()).fileName()).arg(d.line).arg(d.text).arg(d.kind);
        });
        QObject::connect(&pane, &BookmarksWindow::message, [this](const QString& m) { messages << m; });
    }
    CodeEdit* open(const char* name)
    {
        // The cast gives null for anything but a code editor, and the assertion in SetUp stops the
        // test before such a pointer is used.
        return dynamic_cast<CodeEdit*>(main.openTextFile(path(name), false, Edit::Editable, QPixmap()));
    }
    Path path(const char* name) const { return Path(dir.filePath(QLatin1String(name))); }
    // Each row as "name|file|line".
    QStringList rows() const
    {
        QStringList out;
        for (int i = 0; i < pane.count(); ++i) {
            const QTreeWidgetItem* r = pane.item(i);
            out << r->text(0) + QLatin1Char('|') + r->text(1) + QLatin1Char('|') + r->text(2);
        }
        return out;
    }
    static bool marked(CodeEdit* e, int line) { return e->document().flags(line) & CodeEdit::BookmarkFlag; }
    void caret(CodeEdit* e, int line) { e->setCursorPosition(QCodeBufferPosition(line, 2)); }

    // Members are built in this order and destroyed in reverse: the settings file exists before
    // the window and the pane are built, and the pane goes before the window and the directory.
    guitest::SettingsFile settings;
    QTemporaryDir dir;
    FakeMainWindow main;
    BookmarksWindow pane;
    CodeEdit* a = nullptr;
    CodeEdit* b = nullptr;
    QStringList located, messages;
};

TEST_F(Bookmarks, ANumberedDropMovesItsBookmarkAndSortsBeforeTheUnnamed)
{
    // Number 0 asks for an unnamed bookmark. It is added first yet expected in the last row, so
    // the order comes from sorting and not from the time of the drop.
    pane.addBookmark(path("a.c"), 20, -1, 0);
    caret(a, 3);
    pane.dropBookmark2();
    main.setActive(b);
    caret(b, 40);
    pane.dropBookmark3();
    caret(b, 5);
    pane.dropBookmark1();
    EXPECT_TRUE(marked(b, 40));
    main.setActive(a);
    caret(a, 12);
    pane.dropBookmark3();
    EXPECT_FALSE(marked(b, 40)) << "the other editor's flag goes with the old bookmark 3";
    EXPECT_TRUE(marked(a, 12));
    EXPECT_EQ(rows(), (QStringList{"Bookmark 1|b.c|6", "Bookmark 2|a.c|4", "Bookmark 3|a.c|13", "Unnamed 1|a.c|21"}));
    EXPECT_EQ(pane.item(2)->column(), 2);
    EXPECT_EQ(pane.list()->currentItem(), pane.item(2));

    // A bookmark on a line that holds one replaces it, an unnamed one with the next number.
    pane.addBookmark(path("a.c"), 20, -1, 0);
    pane.addBookmark(path("a.c"), 12, -1, 0);
    EXPECT_EQ(rows(), (QStringList{"Bookmark 1|b.c|6", "Bookmark 2|a.c|4", "Unnamed 2|a.c|21", "Unnamed 3|a.c|13"}));
    pane.goToBookmark3();  // gone: nothing
    pane.goToBookmark1();
    EXPECT_EQ(located, QStringList{"b.c:6 At 'Bookmark 1' (0)"});

    pane.removeBookmark(path("a.c"), 20);
    EXPECT_FALSE(marked(a, 20));
    EXPECT_EQ(pane.list()->currentItem(), pane.item(0));
    pane.removeBookmark(path("b.c"), 33);  // none there: nothing
    EXPECT_EQ(pane.count(), 3);
    caret(a, 12);
    pane.clearBookmark();
    EXPECT_EQ(rows(), (QStringList{"Bookmark 1|b.c|6", "Bookmark 2|a.c|4"}));
    pane.clearAllBookmarks();
    EXPECT_EQ(pane.count(), 0);
    EXPECT_FALSE(marked(a, 3));
    EXPECT_FALSE(marked(b, 5));
}

TEST_F(Bookmarks, MovingOverAllBookmarksWrapsWithANote)
{
    // On an empty list each move gives a message and locates nothing; the seven located texts
    // below belong to the seven moves made after the bookmarks are added.
    pane.nextBookmark();
    pane.prevBookmark();
    EXPECT_EQ(messages, (QStringList{"No bookmarks", "No bookmarks"}));
    pane.addBookmark(path("a.c"), 1, -1, 0);
    pane.addBookmark(path("b.c"), 2, -1, 0);
    pane.addBookmark(path("a.c"), 3, -1, 0);
    pane.prevBookmark();  // no current one: the last, wrapped
    pane.nextBookmark();  // from the last: the first, wrapped
    pane.nextBookmark();
    pane.prevBookmark();  // from the second
    pane.prevBookmark();  // from the first: the last, wrapped
    pane.lastBookmark();
    pane.firstBookmark();
    EXPECT_EQ(located, (QStringList{"a.c:4 Search wrapped, at 'Unnamed 3' (2)", "a.c:2 Search wrapped, at 'Unnamed 1' (2)",
                                    "b.c:3 At 'Unnamed 2' (0)", "a.c:2 At 'Unnamed 1' (0)",
                                    "a.c:4 Search wrapped, at 'Unnamed 3' (2)", "a.c:4 At 'Unnamed 3' (0)",
                                    "a.c:2 At 'Unnamed 1' (0)"}));
    EXPECT_EQ(pane.currentBookmark(), pane.item(0));
    // Removing the current bookmark makes the first one current.
    pane.nextBookmark();
    // The move before made Unnamed 2 current, so this removes the current bookmark. Unnamed 3 then
    // becomes item 1, the row that is double-clicked below.
    pane.removeBookmark(path("b.c"), 2);
    EXPECT_EQ(pane.currentBookmark(), pane.item(0));
    // Double click and Return go to the item.
    located.clear();
    pane.resize(300, 200);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    const QRect r = pane.list()->visualItemRect(pane.item(1));
    // The plain click and the later setCurrentItem must not locate anything: just two texts are
    // expected, one from the double click and one from Return.
    QTest::mouseClick(pane.list()->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(pane.list()->viewport(), Qt::LeftButton, {}, r.center());
    pane.list()->setCurrentItem(pane.item(0));
    QTest::keyClick(pane.list(), Qt::Key_Return);
    EXPECT_EQ(located, (QStringList{"a.c:4 At 'Unnamed 3' (0)", "a.c:2 At 'Unnamed 1' (0)"}));
}

TEST_F(Bookmarks, MovingWithinTheActiveDocument)
{
    pane.nextBookmarkInDocument();
    EXPECT_EQ(messages, QStringList{"No bookmarks in document"});
    pane.addBookmark(path("a.c"), 9, -1, 0);
    pane.addBookmark(path("b.c"), 5, -1, 0);
    pane.addBookmark(path("a.c"), 3, -1, 0);
    caret(a, 9);
    pane.nextBookmarkInDocument();
    pane.prevBookmarkInDocument();
    caret(a, 3);
    pane.prevBookmarkInDocument();
    caret(a, 4);
    pane.nextBookmarkInDocument();
    pane.lastBookmarkInDocument();
    pane.firstBookmarkInDocument();
    EXPECT_EQ(located, (QStringList{"a.c:4 Search wrapped, at 'Unnamed 3' (2)", "a.c:4 At 'Unnamed 3' (0)",
                                    "a.c:10 Search wrapped, at 'Unnamed 1' (2)", "a.c:10 At 'Unnamed 1' (0)",
                                    "a.c:10 At 'Unnamed 1' (0)", "a.c:4 At 'Unnamed 3' (0)"}));
    // The lines come back in the order of the list and not sorted, so the 9 added first precedes
    // the 3.
    EXPECT_EQ(pane.bookmarkLines(path("a.c")), (QList<int>{9, 3}));
    EXPECT_EQ(pane.bookmarkLines(path("none.c")), QList<int>{});
    pane.clearAllBookmarksInDocument();
    EXPECT_EQ(rows(), QStringList{"Unnamed 2|b.c|6"});
    EXPECT_FALSE(marked(a, 9));
    // With no active editor even the "No bookmarks in document" note is left out: messages still
    // holds the single one from the start of the test.
    main.setActive(nullptr);
    pane.nextBookmarkInDocument();  // no editor: nothing at all
    pane.dropBookmark1();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(pane.count(), 1);
}

TEST_F(Bookmarks, EditsMoveAndRemoveBookmarks)
{
    for (int line : {3, 4, 5, 7, 10, 11, 30})
        pane.addBookmark(path("a.c"), line, -1, 0);
    pane.addBookmark(path("b.c"), 7, -1, 0);
    pane.linesDeleted(path("a.c"), 4, 2);
    EXPECT_EQ(pane.bookmarkLines(path("a.c")), (QList<int>{3, 5, 8, 9, 28}));
    EXPECT_TRUE(marked(a, 4)) << "a removal by an edit leaves the editor's lines alone";
    EXPECT_EQ(pane.bookmarkLines(path("b.c")), QList<int>{7});
    // New lines go in after the given line, so the bookmark on 8 stays while 9 becomes 11 and 28
    // becomes 30.
    pane.linesInserted(path("a.c"), 8, 2);
    EXPECT_EQ(pane.bookmarkLines(path("a.c")), (QList<int>{3, 5, 8, 11, 30}));
    EXPECT_EQ(pane.item(3)->text(2), "12") << "the Line column follows";

    // The editor's own reports: two lines inserted after line 5, then those and line 8 removed.
    QObject::connect(a, &CodeEdit::numberOfLinesChanged, &pane,
                     [this](int line, int count) { pane.editorLinesChanged(path("a.c"), line, count); });
    a->insertText(QCodeBufferPosition(5, 3), QStringLiteral("x\ny\n"), true);
    EXPECT_EQ(pane.bookmarkLines(path("a.c")), (QList<int>{3, 5, 10, 13, 32}));
    // Lines 6 to 8 (0-based) go: joined from the middle of line 5, the report names the next line.
    a->deleteText(QCodeBufferPosition(5, 3), QCodeBufferPosition(8, 0), true);
    EXPECT_EQ(pane.bookmarkLines(path("a.c")), (QList<int>{3, 5, 7, 10, 29}));
    const BookmarkList ordered = pane.bookmarksInDocument(path("a.c").nativePath());
    ASSERT_EQ(ordered.size(), 5);
    EXPECT_EQ(ordered.first()->line(), 3);
    EXPECT_EQ(ordered.last()->line(), 29);
}

TEST_F(Bookmarks, TheSessionKeepsTheListInOrder)
{
    caret(a, 7);
    pane.dropBookmark4();
    pane.addBookmark(path("b.c"), 2, 5, 0);
    pane.addBookmark(path("a.c"), 9, -1, 0);
    caret(a, 1);
    pane.dropBookmark2();
    const QStringList before = rows();

    SessionManager session;
    session.registerObject(QStringLiteral("Bookmarks"), &pane);
    const QString file = dir.filePath("blinky.kvs");
    ASSERT_TRUE(session.save(file));
    const testsupport::RunResult lint = testsupport::runProgram(dir.path().toStdString(), "xmllint",
                                                                {"--noout", file.toStdString()});
    EXPECT_EQ(lint.status, 0) << lint.err;

    // Emptying the pane first means that the rows compared below can come from nothing but the
    // file.
    pane.clearAllBookmarks();
    EXPECT_FALSE(marked(a, 7));
    // Loaded items keep their saved names, so reading them back must not advance the counter.
    const int counted = BookmarksWindow::unnamedCount;
    ASSERT_TRUE(session.load(file));
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(pane.item(2)->path(), path("b.c").nativePath());
    EXPECT_EQ(pane.item(2)->column(), 5);
    EXPECT_EQ(BookmarksWindow::unnamedCount, counted);
    EXPECT_FALSE(marked(a, 7)) << "loading leaves the editors' flags to the editors";
    // The items follow edits as if they had been made here.
    pane.linesInserted(path("a.c"), 0, 1);
    EXPECT_EQ(pane.bookmarkLines(path("a.c")), (QList<int>{2, 8, 10}));

    // Sorted by number as they load; any other child still makes an item.
    QDomDocument doc;
    // Sorting by number gives -5, 0, 9. The huge line is cut to 100000000, which leaves room for
    // the 1 added for display; the element without attributes gets line -1 and shows 0.
    ASSERT_TRUE(doc.setContent(QStringLiteral("<Bookmarks><BookmarkItem name=\"Unnamed 9\" path=\"/x.c\" line=\"4\" "
                                              "column=\"1\" number=\"9\"/><other/><BookmarkItem name=\"Bookmark 5\" "
                                              "path=\"/x.c\" line=\"2147483647\" number=\"-5\"/></Bookmarks>")));
    QDomElement root = doc.documentElement();
    pane.loadSession(doc, root);
    EXPECT_EQ(rows(), (QStringList{"Bookmark 5|x.c|100000001", "||0", "Unnamed 9|x.c|5"}));
    EXPECT_EQ(pane.item(1)->line(), -1);
    EXPECT_EQ(pane.item(1)->number(), 0);
    // 100000000 plus this count does not fit in an int, so the bound must hold without forming the
    // plain sum.
    pane.linesInserted(Path("/x.c"), 0, 2147483647);
    EXPECT_EQ(pane.item(0)->line(), 100000000) << "lines stay in their bound";
    QDomElement none;
    // A null element still replaces the list, leaving it empty instead of keeping the earlier
    // items.
    pane.loadSession(doc, none);
    EXPECT_EQ(pane.count(), 0);
}

}  // namespace
