// The Source Control Status window as a user meets it: filters, ticks, buttons, questions, menu.
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include "ide/scc/tests/scctestsupport.h"

namespace {

using namespace scctest;
using B = SCShowStatusWindow::Button;

// The empty subclass only gives these tests a suite name. StatusFixture supplies the window,
// provider, explorer and files, and GoogleTest builds a new fixture object for each test.
class StatusWindow : public StatusFixture {};

TEST_F(StatusWindow, TheFourFilters)
{
    // The key presses below count from this first entry, so the filter must start at Any.
    EXPECT_EQ(window->filter()->currentText(), QStringLiteral("Any"));
    EXPECT_EQ(rows(), (QStringList{"a.c|", "b.c|checked out", "c.c|", "d.c|checked out (old)", "e.c|not controlled",
                                   "f.c|not controlled", "s.kvp|"}));
    // The order follows the filter's entries, as each Down press moves on by one. d.c is old but
    // checked out, and so is missing from the second list, which holds c.c alone.
    const QStringList expected[] = {
        {"b.c|checked out", "d.c|checked out (old)"},
        {"c.c|"},
        {"e.c|not controlled", "f.c|not controlled"},
    };
    for (const QStringList& want : expected) {
        // Three presses end on the filter for files that are not controlled. The solution check
        // after the loop depends on being left there.
        QTest::keyClick(window->filter(), Qt::Key_Down);
        EXPECT_EQ(rows(), want) << qPrintable(window->filter()->currentText());
    }
    // A solution that is not controlled is listed; projects and folders never are.
    provider.statuses.remove(solution.element());
    // Removing the entry changes only the provider's answer. The items keep the last status
    // written to them, so this walk must run before the list is rebuilt.
    refreshSourceControlStatus(&solution);
    window->invalidate();
    EXPECT_EQ(rows(), (QStringList{"e.c|not controlled", "f.c|not controlled", "s.kvp|not controlled"}));
    // Every rebuild ticks every row.
    for (int i = 0; i < window->list()->topLevelItemCount(); ++i)
        EXPECT_TRUE(static_cast<SCListItem*>(window->list()->topLevelItem(i))->isTicked());
}

// Buttons follow the whole set of ticked rows, not single rows. Add needs every ticked row to be
// uncontrolled: e.c and f.c enable it, a.c and e.c do not. One checked-out row removes Check Out,
// so ticking everything offers Undo Check Out and Check In but not Check Out, although a.c is
// among the rows. Where the provider does not support check out, both Check Out and Undo Check Out
// go, while Check In stays.
TEST_F(StatusWindow, TicksDecideTheButtons)
{
    struct Case {
        QStringList ticked;
        bool checkOutSupported;
        // QList equality depends on order, so the buttons must be listed in the order
        // enabledButtons() returns them.
        QList<int> enabled;
    } const cases[] = {
        {{"a.c", "e.c"}, true, {B::RemoveButton, B::CheckOutButton, B::GetLatestButton}},
        {{"b.c", "e.c"}, true, {B::RemoveButton, B::UndoCheckOutButton, B::GetLatestButton, B::CheckInButton}},
        {{"a.c", "b.c"}, false, {B::RemoveButton, B::GetLatestButton, B::CheckInButton}},
        {{"e.c", "f.c"}, true, {B::AddButton}},
        {{}, true, {}},
        {{"a.c", "b.c", "c.c", "d.c", "e.c", "f.c", "s.kvp"}, true,
         {B::RemoveButton, B::UndoCheckOutButton, B::GetLatestButton, B::CheckInButton}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.ticked.join(u',')));
        // Set before the ticks, so that the button states are worked out with it, and set in every
        // case, so that the third case's false does not reach the fourth.
        provider.canCheckOut = c.checkOutSupported;
        tick(c.ticked);
        EXPECT_EQ(enabledButtons(), c.enabled);
    }
    // Without a provider nothing is enabled and no menu opens.
    setSourceControl(nullptr);
    // With a provider, uncontrolled files alone enable Add, as the fourth case shows, so an empty
    // result here comes from the missing provider.
    tick({"e.c"});
    EXPECT_TRUE(enabledButtons().isEmpty());
}

// Each case ticks rows, clicks one button, lets the script answer the dialogs and then compares
// the dialogs shown with the commands the provider received. Get Latest, whose question has a
// third answer, has its own test.
TEST_F(StatusWindow, TheSixButtons)
{
    QTemporaryDir dir;
    struct Case {
        B button;
        QStringList ticked;
        std::vector<Act> answers;
        QStringList shown;
        QStringList commands;
    };
    // The comment is asked for once per click and used for every file, and Escape there stops the
    // operation before any command. In the Check In case b.c gets Yes and d.c gets No, so three
    // dialogs lead to one command, for b.c. d.c is old as well, yet it is asked about as
    // unchanged.
    const Case cases[] = {
        {B::AddButton, {"e.c", "f.c"}, {typeComment("first")}, {"Add To Source Control|Comment:"},
         {"addFiles /w/p/src/e.c comment=first", "addFiles /w/p/src/f.c comment=first"}},
        {B::AddButton, {"e.c"}, {pressKey(Qt::Key_Escape)}, {"Add To Source Control|Comment:"}, {}},
        {B::RemoveButton, {"a.c", "c.c"}, {}, {}, {"removeFile /w/p/src/a.c", "removeFile /w/p/src/c.c"}},
        {B::CheckOutButton, {"a.c", "c.c"}, {}, {},
         {"checkOut /w/p/src/a.c comment= replace=1", "checkOut /w/p/src/c.c comment= replace=1"}},
        {B::UndoCheckOutButton, {"b.c"}, {}, {}, {"undoCheckOut /w/p/src/b.c replace=1"}},
        {B::CheckInButton, {"b.c", "d.c"}, {typeComment("done"), pressButton("&Yes"), pressButton("&No")},
         {"Check In|Comment:", "Check In|/w/p/src/b.c has not changed.\nAre you sure you want to check it in?\n",
          "Check In|/w/p/src/d.c has not changed.\nAre you sure you want to check it in?\n"},
         {"checkIn /w/p/src/b.c comment=done"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.button));
        tick(c.ticked);
        // Emptied after ticking, so that the comparisons below see only what the click caused.
        provider.calls.clear();
        host.calls.clear();
        // The answers must be in place before the click, because a modal dialog keeps mouseClick()
        // from returning until it is closed.
        Answers answers(c.answers);
        QTest::mouseClick(toolButton(c.button), Qt::LeftButton);
        // ASSERT leaves the whole test when an answer stays unused, so later cases do not run on
        // top of a failed one.
        ASSERT_TRUE(guitest::waitFor([&] { return answers.allUsed(); }, 3000));
        EXPECT_EQ(answers.shown(), c.shown);
        EXPECT_EQ(provider.commands(), c.commands);
        // Each row acted on is asked again; the list is rebuilt, every row ticked.
        EXPECT_EQ(explorer.updates.size(), c.commands.size());
        // Emptied once it has been compared, so the next case counts from zero. The Escape case
        // expects no update at all.
        explorer.updates.clear();
        EXPECT_TRUE(window->isValid());
        // Cases such as Remove leave e.c unticked before the click, so finding it ticked shows
        // that the list was rebuilt.
        EXPECT_TRUE(row(QStringLiteral("e.c"))->isTicked());
    }
    // The list was emptied before each click, so this covers the last case: Check In asks the host
    // for nothing.
    EXPECT_EQ(host.calls, QStringList{});

    // Add saves the open editor of each file first; Check Out asks for a comment when set to.
    tick({"e.c"});
    Answers add({typeComment("x")});
    QTest::mouseClick(toolButton(B::AddButton), Qt::LeftButton);
    EXPECT_EQ(host.calls, QStringList{"saveOpenEditor /w/p/src/e.c"});
    // The Check Out case above ran without a dialog and sent an empty comment. With the setting
    // on, the dialog appears and its text goes into the command.
    settings->sourceCodeControlCommentOnCheckout()->setValue(true);
    tick({"a.c"});
    provider.calls.clear();
    Answers out({typeComment("why")});
    QTest::mouseClick(toolButton(B::CheckOutButton), Qt::LeftButton);
    EXPECT_EQ(out.shown(), QStringList{"Check Out|Comment:"});
    EXPECT_EQ(provider.commands(), QStringList{"checkOut /w/p/src/a.c comment=why replace=1"});
}

// Rows are handled in list order, and a question comes up only for a file that is checked out or
// different. Yes fetches that file and goes on, Yes to All also silences later questions, and No
// or Escape ends the run instead of skipping one file.
TEST_F(StatusWindow, GetLatestAsksYesNoOrAll)
{
    const QString out = QStringLiteral("Get Latest Version|/w/p/src/b.c is checked out.\nAre you sure you want to get latest version?\n");
    const QString diff = QStringLiteral("Get Latest Version|/w/p/src/c.c is different.\nAre you sure you want to get latest version?\n");
    struct Case {
        const char* name;
        QStringList ticked;
        std::vector<Act> answers;
        QStringList shown;
        QStringList fetched;
    };
    // In "no", a.c is fetched without a question, b.c is declined, and c.c and d.c are never
    // reached. In "yes then enter", b.c is fetched, then Enter presses the default No at c.c, so
    // d.c is not asked about. Uncontrolled e.c is fetched without a question.
    const Case cases[] = {
        {"all", {"a.c", "b.c", "c.c", "d.c"}, {pressButton("Yes&All")}, {out}, {"a.c", "b.c", "c.c", "d.c"}},
        {"no", {"a.c", "b.c", "c.c", "d.c"}, {pressButton("&No")}, {out}, {"a.c"}},
        {"escape", {"b.c", "c.c"}, {pressKey(Qt::Key_Escape)}, {out}, {}},
        {"yes then enter", {"a.c", "b.c", "c.c", "d.c"}, {pressButton("&Yes"), pressKey(Qt::Key_Return)},
         {out, diff}, {"a.c", "b.c"}},
        {"nothing to ask", {"a.c", "e.c"}, {}, {}, {"a.c", "e.c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tick(c.ticked);
        provider.calls.clear();
        QStringList texts;
        std::vector<Act> acts;
        // Each answer is wrapped so that the buttons are read while the dialog is still open. The
        // answer is captured by copy because the loop variable is gone when the dialog appears;
        // texts is captured by reference and must outlive the answers.
        for (const Act& a : c.answers)
            acts.push_back([&texts, a](QWidget* w) {
                // A star marks the default button, the one Enter presses.
                for (QPushButton* b : w->findChildren<QPushButton*>())
                    texts << b->text() + (b->isDefault() ? QStringLiteral("*") : QString());
                a(w);
            });
        Answers answers(acts);
        QTest::mouseClick(toolButton(B::GetLatestButton), Qt::LeftButton);
        ASSERT_TRUE(guitest::waitFor([&] { return answers.allUsed(); }, 3000));
        EXPECT_EQ(answers.shown(), c.shown);
        QStringList fetched;
        // Keeps what follows the last slash, so "getLatest /w/p/src/a.c" becomes "a.c".
        for (const QString& call : provider.commands())
            fetched << call.section(u'/', -1);
        EXPECT_EQ(fetched, c.fetched);
        // Each question adds three texts: two questions give six, compared as two groups. Cases
        // without a question skip the loop.
        for (int i = 0; i < texts.size(); i += 3)
            EXPECT_EQ(texts.mid(i, 3), (QStringList{"&Yes", "&No*", "Yes&All"}));
    }
}

TEST_F(StatusWindow, DifferentRowsArePureRed)
{
    // A current or selected row is painted with highlight colours, which would upset the pixel
    // counts, so both are cleared and pending events handled before the image is taken.
    window->list()->setCurrentItem(nullptr);
    window->list()->clearSelection();
    QApplication::processEvents();
    const QImage image = guitest::grabImage(window->list()->viewport());
    // visualItemRect() gives viewport coordinates, which is why the image is taken of the viewport
    // and not of the whole list.
    const QRect red = window->list()->visualItemRect(row(QStringLiteral("c.c")));
    const QRect plain = window->list()->visualItemRect(row(QStringLiteral("a.c")));
    ASSERT_FALSE(red.isEmpty());
    EXPECT_GT(guitest::countColor(image, QColor(255, 0, 0), red), 20);
    EXPECT_EQ(guitest::countColor(image, QColor(255, 0, 0), plain), 0);
    // Black text in the same rectangle shows that a.c really was painted there, so the zero count
    // of red is not just an empty area.
    EXPECT_GT(guitest::countColor(image, QColor(0, 0, 0), plain), 20);
}

TEST_F(StatusWindow, HiddenWindowRebuildsWhenShown)
{
    // While hidden, invalidate() only marks the list as out of date; the rebuild waits for show().
    window->hide();
    provider.statuses[files["e.c"]->element()] = {true, QStringLiteral("/r/e.c,v"), false, false, false};
    refreshSourceControlStatus(&solution);
    window->invalidate();
    EXPECT_FALSE(window->isValid());
    // The item already holds the new status, but the row keeps its old text until the rebuild.
    EXPECT_EQ(row(QStringLiteral("e.c"))->text(1), QStringLiteral("not controlled"));
    window->show();
    EXPECT_TRUE(window->isValid());
    EXPECT_EQ(row(QStringLiteral("e.c"))->text(1), QString());
    // Shown, it rebuilds at once; with no current item the list is empty.
    explorer.current = nullptr;
    window->invalidate();
    EXPECT_EQ(window->list()->topLevelItemCount(), 0);
    EXPECT_TRUE(window->isValid());
}

// These tests call the window's operations directly and pass the file's state as arguments, so
// ticks and the provider's statuses play no part.
class Confirmations : public StatusFixture {};

TEST_F(Confirmations, TheSevenOperations)
{
    QTemporaryDir dir;
    const QString writable = dir.filePath(QStringLiteral("w.c"));
    // The temporary QFile creates an empty file and closes it at the end of the statement. Check
    // out asks about overwriting only for a writable file on disk; gone.c is not there, so it
    // brings no such question.
    QFile(writable).open(QIODevice::WriteOnly);
    ExplorerItem* file = folder->add(SourceControlItem::FileKind, writable);
    ExplorerItem* missing = folder->add(SourceControlItem::FileKind, QStringLiteral("/w/p/src/gone.c"));
    const QString w = writable, m = QStringLiteral("/w/p/src/gone.c");
    auto q = [](const char* caption, const QString& path, const char* text) {
        return QString::fromLatin1(caption) + u'|' + path + QLatin1String(text);
    };
    const char* const checkedOutLatest = " is checked out.\nAre you sure you want to get latest version?\n";
    struct Case {
        const char* name;
        std::function<bool()> run;
        std::vector<Act> answers;
        QStringList shown;
        QStringList commands;
        // True means a command was sent, even if a question was answered No. It also decides the
        // update check below: one update for the item when true, none when false.
        bool result;
    };
    // At most one question is asked per call. For Get Latest, checked out comes before different;
    // for Check In, unchanged comes before old. No normally cancels, but for a writable file at
    // check out it means keep the local copy: the command still goes out, with replace=0, and the
    // result is true.
    const Case cases[] = {
        {"latest, plain", [&] { return window->confirmGetLatest(missing, false, false); }, {}, {}, {"getLatest " + m}, true},
        {"latest, checked out and different: one question",
         [&] { return window->confirmGetLatest(missing, true, true); }, {pressButton("&No")},
         {q("Get Latest Version", m, checkedOutLatest)}, {}, false},
        {"latest, different, yes", [&] { return window->confirmGetLatest(missing, false, true); },
         {pressButton("&Yes")},
         {q("Get Latest Version", m, " is different.\nAre you sure you want to get latest version?\n")},
         {"getLatest " + m}, true},
        {"check out again, no", [&] { return window->confirmCheckOut(missing, true, "c"); }, {pressButton("&No")},
         {q("Check Out", m, " is checked out.\nAre you sure you want to check it out again?\n")}, {}, false},
        {"check out writable, no: kept", [&] { return window->confirmCheckOut(file, false, "c"); },
         {pressButton("&No")}, {q("Check Out", w, " is writeable.\nDo you want to overwrite it?\n")},
         {"checkOut " + w + " comment=c replace=0"}, true},
        {"check out writable, yes", [&] { return window->confirmCheckOut(file, false, "c"); }, {pressButton("&Yes")},
         {q("Check Out", w, " is writeable.\nDo you want to overwrite it?\n")}, {"checkOut " + w + " comment=c replace=1"},
         true},
        {"check out read-only", [&] { return window->confirmCheckOut(missing, false, ""); }, {}, {},
         {"checkOut " + m + " comment= replace=1"}, true},
        {"check in unchanged though old", [&] { return window->confirmCheckIn(missing, false, true, "x"); },
         {pressButton("&Yes")}, {q("Check In", m, " has not changed.\nAre you sure you want to check it in?\n")},
         {"checkIn " + m + " comment=x"}, true},
        {"check in from an old version, no", [&] { return window->confirmCheckIn(missing, true, true, "x"); },
         {pressButton("&No")},
         {q("Check In", m,
            " was checked out from an old version.\nHave you merged with the latest version?\nProceed with check in?\n")},
         {}, false},
        {"check in changed", [&] { return window->confirmCheckIn(missing, true, false, "x"); }, {}, {},
         {"checkIn " + m + " comment=x"}, true},
        {"undo different, Enter declines", [&] { return window->confirmUndoCheckOut(missing, true); },
         {pressKey(Qt::Key_Return)}, {q("Undo Check Out", m, " is different.\nAre you sure you want to undo?\n")}, {},
         false},
        {"undo unchanged", [&] { return window->confirmUndoCheckOut(missing, false); }, {}, {},
         {"undoCheckOut " + m + " replace=1"}, true},
        {"add", [&] { return window->addFile(missing, "why"); }, {}, {}, {"addFiles " + m + " comment=why"}, true},
        {"remove", [&] { return window->removeFile(missing); }, {}, {}, {"removeFile " + m}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        provider.calls.clear();
        explorer.updates.clear();
        Answers answers(c.answers);
        EXPECT_EQ(c.run(), c.result);
        EXPECT_TRUE(answers.allUsed());
        EXPECT_EQ(answers.shown(), c.shown);
        EXPECT_EQ(provider.commands(), c.commands);
        // After a command the item alone is asked again.
        EXPECT_EQ(explorer.updates, c.result ? QStringList{(c.commands.value(0).contains(w) ? w : m) +
                                                           " recursive=0 projectsOnly=0"}
                                             : QStringList{});
    }
    // Add saves the file's open editor, or for the solution the solution.
    host.calls.clear();
    window->addFile(&solution, QString());
    EXPECT_EQ(host.calls, QStringList{"saveSolution"});
}

// The provider writes its copy to copyPath, the window passes that path to the host as the left
// side, and the file is deleted once the host returns.
TEST_F(Confirmations, ShowDifferencesDeletesTheCopyItMade)
{
    QTemporaryDir dir;
    provider.copyPath = dir.filePath(QStringLiteral("copy.c"));
    provider.copyBytes = "repository\n";
    const QString working = QStringLiteral("/w/p/src/c.c");
    window->showSourceControlDifferences(files["c.c"], QStringLiteral("/r/c.c,v"));
    EXPECT_EQ(host.calls, QStringList{"showFileDifferences " + provider.copyPath + "|/r/c.c,v|" + working + u'|' + working});
    // The host double read the left file during the call, which is the only way to check its
    // content, as the file is gone by now.
    EXPECT_EQ(host.shownLeft, QByteArray("repository\n"));
    EXPECT_EQ(host.diffParent, window.get());
    EXPECT_FALSE(QFileInfo::exists(provider.copyPath));
    // No copy, nothing shown.
    host.calls.clear();
    // An empty path makes the provider deliver no copy, so the host must not be called.
    provider.copyPath.clear();
    window->showSourceControlDifferences(files["c.c"], QStringLiteral("/r/c.c,v"));
    EXPECT_TRUE(host.calls.isEmpty());
}

class ContextMenu : public StatusFixture {
protected:
    void rightClick(const QPoint& at)
    {
        QWidget* viewport = window->list()->viewport();
        // The event carries the position both in the viewport and on the screen. It lives on the
        // stack, so it is sent, not posted: a posted event would be deleted by Qt.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
    }
    void rightClick(const QString& name) { rightClick(window->list()->visualItemRect(row(name)).center()); }
    // Separators are left out, and an entry without an icon gets a suffix. Expected texts without
    // the suffix therefore also require an icon.
    static QStringList entries(QWidget* menu)
    {
        QStringList texts;
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                texts << a->text() + (a->icon().isNull() ? QStringLiteral(" (no icon)") : QString());
        return texts;
    }
};

// Check In or Check Out comes first for a controlled file, and a file differing from the
// repository also gets Show Differences and Get Latest Version. Without check out support, a.c is
// offered Check In although it is not checked out.
TEST_F(ContextMenu, EntriesFollowTheRowsStatus)
{
    struct Case {
        const char* row;
        bool checkOutSupported;
        QStringList entries;
    } const cases[] = {
        {"e.c", true, {"Add To Source Control"}},
        {"a.c", false, {"Check In", "Remove From Source Control"}},
        {"b.c", true, {"Check In", "Undo Check Out"}},
        {"a.c", true, {"Check Out", "Remove From Source Control"}},
        {"c.c", true, {"Check Out", "Remove From Source Control", "Show Differences...", "Get Latest Version"}},
        {"d.c", true, {"Check In", "Undo Check Out", "Show Differences...", "Get Latest Version"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        provider.canCheckOut = c.checkOutSupported;
        QStringList seen;
        // The script notes the entries and closes the menu without choosing one, so no operation
        // may follow.
        Answers close({[&](QWidget* menu) {
            seen = entries(menu);
            menu->close();
        }});
        rightClick(QString::fromLatin1(c.row));
        EXPECT_TRUE(close.allUsed());
        EXPECT_EQ(seen, c.entries);
    }
    // The calls are not emptied inside the loop, so this covers every menu opened above.
    EXPECT_TRUE(provider.commands().isEmpty());
}

TEST_F(ContextMenu, ChosenEntriesAndNoMenu)
{
    const auto choose = chooseMenuEntry;
    {
        // Answers are used in the order windows open: first the menu, then the question, which
        // comes because c.c is different.
        Answers answers({choose("Get Latest Version"), pressButton("&Yes")});
        rightClick(QStringLiteral("c.c"));
        EXPECT_EQ(provider.commands(), QStringList{"getLatest /w/p/src/c.c"});
    }
    {
        // A cancelled comment still rebuilds the list.
        provider.calls.clear();
        Answers answers({choose("Check In"), pressKey(Qt::Key_Escape)});
        // The first row is unticked by hand, so finding it ticked at the end of this block proves
        // the rebuild.
        window->list()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        rightClick(QStringLiteral("b.c"));
        // Entry 0 is the menu itself and entry 1 the comment dialog. value() gives an empty
        // string, not a crash, if the dialog never came.
        EXPECT_EQ(answers.shown().value(1), QStringLiteral("Check In|Comment:"));
        EXPECT_TRUE(provider.commands().isEmpty());
        EXPECT_TRUE(static_cast<SCListItem*>(window->list()->topLevelItem(0))->isTicked());
    }
    {
        provider.calls.clear();
        Answers answers({choose("Add To Source Control"), typeComment("new")});
        rightClick(QStringLiteral("f.c"));
        EXPECT_EQ(provider.commands(), QStringList{"addFiles /w/p/src/f.c comment=new"});
    }
    // Empty space, or no provider: no menu.
    bool opened = false;
    guitest::whenModal([&](QWidget* w) {
        opened = true;
        w->close();
    }, nullptr, 300);
    // Three pixels above the bottom edge is below the last row, as long as the rows do not fill
    // the viewport.
    rightClick(QPoint(5, window->list()->viewport()->height() - 3));
    setSourceControl(nullptr);
    // c.c does open a menu while a provider is set, as in the first block, so only the missing
    // provider can prevent it here.
    rightClick(QStringLiteral("c.c"));
    // The condition is never true, so this waits the full 400 ms and gives a menu time to show up
    // before the flag is read.
    guitest::waitFor([] { return false; }, 400);
    EXPECT_FALSE(opened);
}

}  // namespace
