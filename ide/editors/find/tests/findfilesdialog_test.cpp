// The "Find in Files" dialog as a user meets it: its results against grep's over a tree, the
// counts it reports, its two panes, a missing folder, and stopping a search with either button.
#include "ide/editors/find/findfilesdialog.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "ide/editors/find/findcombobox.h"
#include "ide/editors/find/tests/findfixture.h"
#include "ide/editors/find/testsupport/finddoubles.h"
#include "ide/options/propertyactions.h"
#include "testsupport/fakemainwindow.h"
#include "testsupport/guitest.h"

namespace {

using findtest::Hits;

// Runs the dialog by filling its fields and clicking its Find button, then checks what reached the
// host double's logs and the message signal. The dialog takes pointers to the host and the main
// window, so both are declared before it and destroyed after it. Settings are shared state: a test
// that needs other values sets them before its search.
class Dialog : public ::testing::Test {
protected:
    // Keeping the dialog open lets one test run several searches; the test of closing turns that
    // setting off again.
    Dialog()
    {
        settings->findInFilesLookInSubfolders()->setValue(true);
        settings->textEditorFindKeepFindDialogOpen()->setValue(true);
        dialog.show();
    }

    // The click runs the whole search before it returns, so callers can read the results on the
    // next line.
    void search(const QString& text, const QString& types, const QString& folder)
    {
        dialog.setFindText(text);
        dialog.typesCombo()->setEditText(types);
        dialog.setFolder(folder);
        QTest::mouseClick(dialog.findButton(), Qt::LeftButton);
    }
    // Null when that pane has not been made yet, as value() does not fail on an index out of
    // range.
    findtest::LogDouble* pane(int index) const { return host.logs.value(index); }
    QString lastMessage() const { return messages.isEmpty() ? QString() : messages.last().first().toString(); }

    guitest::SettingsFile settings;
    FakeMainWindow main;
    findtest::HostDouble host;
    FindFilesDialog dialog{&host, &main};
    QSignalSpy messages{&dialog, &FindFilesDialog::message};
    findtest::SourceTree tree;
};

TEST_F(Dialog, FindsWhatGrepFinds)
{
    // The last row searches the top folder only. Its exclude pattern drops directories whose name
    // does not start with a dot, so grep still enters its own starting point "." but none of the
    // tree's sub-folders.
    struct Case {
        const char* text;
        bool matchCase, word, regExp, subfolders;
        const char* types;
        QStringList grep;
    } cases[] = {
        {"alpha", true, false, false, true, "*.*", {"-F"}},
        {"alpha", false, true, false, true, "*.*", {"-F", "-w", "-i"}},
        {"a.pha", true, false, true, true, "*.c;*.h", {"-P", "--include=*.c", "--include=*.h"}},
        {"alpha", true, false, false, false, "*.*", {"-F", "--exclude-dir=[!.]*"}},
    };
    for (const Case& c : cases) {
        settings->textEditorFindMatchCase()->setValue(c.matchCase);
        settings->textEditorFindMatchWholeWord()->setValue(c.word);
        settings->textEditorFindUseRegExp()->setValue(c.regExp);
        settings->findInFilesLookInSubfolders()->setValue(c.subfolders);
        search(QLatin1String(c.text), QLatin1String(c.types), tree.root());
        ASSERT_NE(pane(0), nullptr);
        Hits got;
        for (const auto& [file, line] : pane(0)->results)
            got << qMakePair(tree.relative(file), line);
        // The grep hits come back sorted, so these must be too before the lists are compared.
        std::sort(got.begin(), got.end());
        const Hits expected = tree.grep(c.grep, QLatin1String(c.text));
        // Without this, a grep that failed to run would agree with a search that found nothing.
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(got, expected) << c.text;
        EXPECT_EQ(lastMessage(), QStringLiteral("%1 occurrences have been found").arg(expected.size()));
    }
    // Every search cleared and reused the one pane.
    EXPECT_EQ(host.logs.size(), 1);
    EXPECT_EQ(pane(0)->cleared, 4);
}

TEST_F(Dialog, ReportsTheCountInItsPane)
{
    // The files sit in a folder of their own so that the rest of the tree cannot add to the
    // counts.
    tree.write("counts/one.c", "once\n");
    tree.write("counts/seven.c", "7\n7\n7\n7\n\n7 7\n7\n7\n");
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"once", "1 occurrence has been found"},
        {"7", "7 occurrences have been found"},
        {"absent", "Cannot find the string 'absent'"},
    };
    for (const Case& c : cases) {
        search(QLatin1String(c.text), "*.c", tree.path("counts"));
        EXPECT_EQ(lastMessage(), QLatin1String(c.message));
        const QStringList lines = pane(0)->lines();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.first(), QStringLiteral("Find '%1'").arg(QLatin1String(c.text)));
        EXPECT_EQ(lines.last(), QStringLiteral("success ") + QLatin1String(c.message));
        EXPECT_EQ(pane(0)->flagsOf(QStringLiteral("success ") + QLatin1String(c.message)), 0x2100);
    }
    // Searched once more, because the loop ended with a text that is not found and the pane holds
    // only the latest search.
    search("once", "*.c", tree.path("counts"));
    const QString file = tree.path("counts/one.c");
    EXPECT_EQ(pane(0)->lines(), (QStringList{"Find 'once'", "  * " + file, "    " + file + ":1: once",
                                             "success 1 occurrence has been found"}));
    EXPECT_EQ(pane(0)->flagsOf(file), 0x300);
    EXPECT_EQ(host.shownPanes.last(), "F&ind in Files 1");
    EXPECT_TRUE(main.outputLogs.contains("F&ind in Files 1"));
}

TEST_F(Dialog, TheSecondPaneLeavesTheFirstAsItWas)
{
    search("once", "*.*", tree.root());
    tree.write("two/x.c", "alpha\n");
    // Copied before the setting changes, to be compared with the same pane after the second
    // search.
    const QStringList first = pane(0)->lines();
    settings->findInFilesOutputToPane2()->setValue(true);
    search("alpha", "*.*", tree.path("two"));
    ASSERT_EQ(host.logs.size(), 2);
    EXPECT_EQ(pane(0)->lines(), first);
    EXPECT_EQ(pane(1)->results.size(), 1);
    EXPECT_EQ(host.shownPanes.last(), "Find in Files &2");
}

TEST_F(Dialog, AMissingFolderIsToldAndNothingIsSearched)
{
    QString caption, text;
    // The handler has to be in place before the click, since the message box keeps search() from
    // returning until it is accepted.
    guitest::whenModal([&](QWidget* w) {
        caption = w->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            text = box->text();
            box->accept();
        }
    });
    search("alpha", "*.*", tree.path("nowhere"));
    EXPECT_EQ(caption, "Folder doesn't exist");
    EXPECT_EQ(text, "The folder '" + tree.path("nowhere") + "' doesn't exist");
    // The check comes before a pane is made, so an earlier listing would not be cleared for a
    // folder that is missing.
    EXPECT_TRUE(host.logs.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

// A press of either button reaches the search while it lets events through; Find (reading
// "Stop") keeps the dialog open, Cancel closes it.
TEST_F(Dialog, StoppingKeepsOrClosesTheDialog)
{
    // 40 files of 300 matching lines make 12,000 hits, enough work for the stop to arrive while
    // the search is still running.
    for (int i = 0; i < 40; ++i)
        tree.write(QStringLiteral("many/f%1.c").arg(i, 2, 10, QLatin1Char('0')), QByteArray("hit\n").repeated(300));
    for (bool cancel : {false, true}) {
        dialog.show();
        QPushButton* button = cancel ? dialog.closeButton() : dialog.findButton();
        // A zero timer fires the next time events are processed, which here is inside the search
        // that starts below. The button is captured by value, the rest by reference.
        QTimer::singleShot(0, button, [&, button] {
            EXPECT_TRUE(dialog.isSearching());
            EXPECT_EQ(dialog.findButton()->text(), "&Stop");
            button->click();
        });
        search("hit", "*.c", tree.path("many"));
        EXPECT_FALSE(dialog.isSearching());
        EXPECT_EQ(dialog.findButton()->text(), "&Find");
        EXPECT_EQ(lastMessage(), "Search stopped");
        EXPECT_EQ(pane(0)->lines().last(), "error Search stopped");
        // Fewer than all 12,000 proves that the search was cut short and did not merely report a
        // stop at its end.
        EXPECT_LT(pane(0)->results.size(), 40 * 300);
        EXPECT_EQ(dialog.isVisible(), !cancel);
    }
}

TEST_F(Dialog, ClosesAfterASearchUnlessKeptOpen)
{
    settings->textEditorFindKeepFindDialogOpen()->setValue(false);
    search("alpha", "*.*", tree.root());
    EXPECT_FALSE(dialog.isVisible());
    // The searched folder and text go to the front of their histories even though the dialog
    // closes.
    EXPECT_EQ(settings->findInFilesFolderHistory()->stringListValue().value(0), tree.root());
    EXPECT_EQ(settings->textEditorFindHistory()->stringListValue().value(0), "alpha");
}

}  // namespace
