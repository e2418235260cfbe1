// The build log: group summaries and durations, what is counted and where, the diagnostics a tool's
// lines give (and the raw-output option), locating with the keys and double click, lines moved and
// removed by edits, cancelled groups, the menu, the flat view, Copy All and a re-entrant clear.
#include "ide/buildui/buildlog.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "ide/editors/text/linetracker.h"
#include "ide/frame/textlogwidget.h"
#include "testsupport/guitest.h"

namespace {

// Records what the log reports as plain strings: located gains one "path:line" entry per call,
// such as "b.s43:10", while counts is overwritten and so holds the latest totals as
// errors/warnings/notes.
class HostDouble : public BuildLogHost {
public:
    void locateOutputLogResult(const DiagnosticData& d) override
    {
        located << QStringLiteral("%1:%2").arg(d.path.nativePath()).arg(d.line);
    }
    void setBuildErrorCounts(int errors, int warnings, int notes) override
    {
        counts = QStringLiteral("%1/%2/%3").arg(errors).arg(warnings).arg(notes);
    }
    QStringList located;
    QString counts;
};

class Log : public ::testing::Test {
protected:
    void SetUp() override
    {
        log = std::make_unique<BuildLog>();
        log->setDiagnosticParser(new KVAXDiagnosticParser);
        log->resize(500, 300);
    }
    // The tree as displayed texts, indented two blanks per level.
    QString dump() const
    {
        QString out;
        // A std::function, because the lambda has to call itself through the captured name. It
        // visits an item before its children and goes by the tree's structure, so lines inside
        // collapsed groups are dumped too.
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* i, int depth) {
            out += QString(depth * 2, u' ') + i->text(0) + u'\n';
            for (int c = 0; c < i->childCount(); ++c)
                walk(i->child(c), depth + 1);
        };
        for (int i = 0; i < log->listView()->topLevelItemCount(); ++i)
            walk(log->listView()->topLevelItem(i), 0);
        return out;
    }
    // Declared before the log, so the settings exist when SetUp creates the log and are destroyed
    // after it.
    guitest::SettingsFile settings;
    std::unique_ptr<BuildLog> log;
};

TEST_F(Log, GroupsSumWhatIsBelowThemAndAFatalIsAnError)
{
    HostDouble host;
    log->setHost(&host);
    log->beginGroup("Build", BuildLog::Bold);
    log->beginGroup("Assembling main.s43", BuildLog::CollapseOnEnd);
    log->processOutput("main.s43(3): error: bad operand");
    log->processOutput("main.s43(4): warning: value truncated");
    log->processOutput("main.s43(9): error: undefined symbol");
    log->endGroup();
    // The host has the totals while "Build" is still open: they don't wait for the outermost group
    // to end.
    EXPECT_EQ(host.counts, "2/1/0");
    log->beginGroup("Linking", 0);
    // The line names no file, so the tree shows the bare message "out of memory" without a "file,
    // line" prefix.
    log->processOutput("lenko: fatal: out of memory");
    log->addNote("a note", BuildLog::Uncounted);  // counted nowhere
    log->addMessage("plain");
    log->endGroup();
    log->endGroup();
    // The fatal makes the third error: two from assembling plus one from linking. The uncounted
    // note leaves the last number at 0.
    EXPECT_EQ(host.counts, "3/1/0");
    EXPECT_EQ(dump(), "Build \u2014 3 errors, 1 warning\n"
                      "  Assembling main.s43 \u2014 2 errors, 1 warning\n"
                      "    main.s43, line 3: bad operand\n"
                      "    main.s43, line 4: value truncated\n"
                      "    main.s43, line 9: undefined symbol\n"
                      "  Linking \u2014 1 error\n"
                      "    out of memory\n"
                      "    a note\n"
                      "    plain\n");
    auto* assembling = static_cast<BuildLogItem*>(log->listView()->topLevelItem(0)->child(0));
    EXPECT_FALSE(assembling->isExpanded());  // collapsed when it ended
    EXPECT_TRUE(log->listView()->topLevelItem(0)->isExpanded());
    // Icons by what a line or group holds; colours only on lines.
    EXPECT_EQ(assembling->icon().toImage(), BuildLog::icon(BuildLog::ErrorIcon).toImage());
    auto* linking = static_cast<BuildLogItem*>(log->listView()->topLevelItem(0)->child(1));
    // Although it is counted as an error, a fatal line keeps an icon of its own.
    EXPECT_EQ(static_cast<BuildLogItem*>(linking->child(0))->icon().toImage(),
              BuildLog::icon(BuildLog::FatalIcon).toImage());
    EXPECT_EQ(static_cast<BuildLogItem*>(assembling->child(0))->textColor(), QColor(128, 0, 0));
    EXPECT_EQ(static_cast<BuildLogItem*>(assembling->child(1))->textColor(), QColor(204, 102, 0));
    EXPECT_FALSE(assembling->textColor().isValid());
    // A group that ends without problems gets the success icon; an end with no group changes nothing.
    log->beginGroup("Clean", 0);
    log->addMessage("removed x");
    // endGroup returns the group it closed, and null once none is open, as the next check shows.
    EXPECT_EQ(log->endGroup("Cleaned")->icon().toImage(), BuildLog::icon(BuildLog::SuccessIcon).toImage());
    const QString before = dump();
    EXPECT_EQ(log->endGroup(), nullptr);
    EXPECT_EQ(dump(), before);
    log->clear();
    EXPECT_EQ(host.counts, "0/0/0");
    EXPECT_EQ(log->listView()->topLevelItemCount(), 0);
    // An empty text view may report no line or one empty line; both pass.
    EXPECT_LE(log->flatView()->lineCount(), 1);
}

TEST_F(Log, DurationsAndTimedGroups)
{
    // The values sit on both sides of each change of format: 999 and 1000, 9999 and 10000, 59999
    // and 60000. Durations are cut, not rounded, so 9999 ms gives 9.9 and 12500 ms gives 12
    // seconds. Minutes are never turned into hours: 3600000 ms is 60:00.
    const struct {
        qint64 ms;
        const char* text;
    } cases[] = {{0, "0 ms"},           {850, "850 ms"},          {999, "999 ms"},
                 {1000, "1.0 seconds"}, {4321, "4.3 seconds"},    {9999, "9.9 seconds"},
                 {10000, "10 seconds"}, {12500, "12 seconds"},    {59999, "59 seconds"},
                 {60000, "1:00 minutes"}, {125000, "2:05 minutes"}, {3600000, "60:00 minutes"}};
    for (const auto& c : cases)
        EXPECT_EQ(BuildLog::durationText(c.ms), c.text) << c.ms;
    // A timed group ends with its duration, then the counts.
    BuildLogItem* g = log->beginGroup("Build solution", BuildLog::Timed | BuildLog::Bold);
    // Setting the start back stands in for waiting. The text stays at 4.3 seconds as long as fewer
    // than 79 ms pass before the group ends, since 4321 + 79 = 4400.
    g->setStartTime(QDateTime::currentDateTime().addMSecs(-4321));
    log->processOutput("x.s43(1): warning: w");
    log->endGroup();
    EXPECT_TRUE(g->text(0).startsWith("Build solution \u2014 4.3 seconds \u2014 1 warning")) << g->text(0).toStdString();
    EXPECT_TRUE(g->isBold());
    // Across midnight the days count.
    g = log->beginGroup("Long", BuildLog::Timed);
    // One day and five seconds is 1440 minutes and 5 seconds. A difference of the times of day
    // alone would come out as 5 seconds.
    g->setStartTime(QDateTime::currentDateTime().addSecs(-86400 - 5));
    log->endGroup();
    EXPECT_EQ(g->text(0), "Long \u2014 1440:05 minutes");
}

TEST_F(Log, ToolLinesCarryTheirDiagnosticsAndTheRawOptionShowsTheWholeLine)
{
    log->beginGroup("g", 0);
    // The two trailing blanks matter: the tree's text drops them, while the flat view must still
    // have them further down.
    BuildLogItem* parsed = log->processOutput("counter/main.s43(12): error: undefined symbol 'x'  ");
    BuildLogItem* plain = log->processOutput("Assembling main.s43");
    // The tree names the file and line as the flat view does.
    EXPECT_EQ(parsed->text(0), "main.s43, line 12: undefined symbol 'x'");
    // The diagnostic keeps the directory that the displayed text leaves out, because locating
    // needs the path as the tool gave it.
    EXPECT_EQ(parsed->diagnostic().path.nativePath(), "counter/main.s43");
    EXPECT_EQ(parsed->diagnostic().line, 12);
    EXPECT_EQ(parsed->diagnostic().kind, DiagnosticData::Error);
    EXPECT_EQ(plain->diagnostic().kind, DiagnosticData::Plain);
    EXPECT_EQ(log->lineTracker()->trackedLine(Path("counter/main.s43"), 12), 12);
    // The option changes the displayed text alone. The line is still parsed, as its diagnostic
    // text "w" shows, and still counted in the group's one warning.
    settings->buildShowUnparsedErrorOutput()->setValue(true);
    BuildLogItem* raw = log->processOutput("main.s43(3): warning: w");
    EXPECT_EQ(raw->text(0), "main.s43(3): warning: w");
    EXPECT_EQ(raw->diagnostic().text, "w");
    EXPECT_EQ(log->endGroup()->text(0), "g \u2014 1 error, 1 warning");
    // The flat view holds the lines as the tools wrote them.
    EXPECT_EQ(log->flatView()->line(1), "counter/main.s43(12): error: undefined symbol 'x'  ");
    EXPECT_EQ(log->flatView()->line(2), "Assembling main.s43");
    // A ready diagnostic counts but writes nothing flat.
    const int flatLines = log->flatView()->lineCount();
    log->beginGroup("Find", 0);
    log->addResult(DiagnosticData(Path("a.c"), 3, "hit", DiagnosticData::Occurrence), 0);
    log->addResult(DiagnosticData(Path("a.c"), 5, "hit", DiagnosticData::Occurrence), 0);
    EXPECT_EQ(log->endGroup()->text(0), "Find \u2014 2 occurrences");
    // The one new line is the heading "Find"; the two results added none.
    EXPECT_EQ(log->flatView()->lineCount(), flatLines + 1);
    DiagnosticData d;
    QStringList kinds;
    for (bool more = log->firstDiagnostic(d); more; more = log->nextDiagnostic(d))
        kinds << QString::number(d.kind);
    EXPECT_EQ(kinds.join(""), "3403111");
}

TEST_F(Log, LocatingStepsThroughDiagnosticsPastLinesThatEditsRemoved)
{
    HostDouble host;
    log->setHost(&host);
    QSignalSpy notes(log.get(), &BuildLog::note);
    log->processOutput("a.s43(1): error: first");  // the very first item: never reached by Next
    log->beginGroup("g", 0);
    log->processOutput("b.s43(10): error: second");
    log->processOutput("lenko: error: no file");  // no line: selected, passed over
    log->processOutput("b.s43(20): warning: third");
    log->processOutput("done");
    log->endGroup();
    log->locateNext();
    log->locateNext();
    EXPECT_EQ(host.located, (QStringList{"b.s43:10", "b.s43:20"}));
    // Nothing but the plain "done" is left, so this call sends the note and clears the selection,
    // which makes the next search start from an end of the log again.
    log->locateNext();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0][0].toString(), "No more errors");
    EXPECT_TRUE(log->listView()->selectedItems().isEmpty());
    // Line 10 goes in an edit, and five lines come before line 20.
    log->fileLinesChanged(Path("b.s43"), 10, -1);
    log->fileLinesChanged(Path("b.s43"), 2, 5);
    host.located.clear();
    log->locatePrevious();  // from the end: the last item is never taken
    log->locatePrevious();
    EXPECT_EQ(host.located, (QStringList{"b.s43:24", "a.s43:1"}));
    log->locatePrevious();
    EXPECT_EQ(notes.last()[0].toString(), "No previous errors");
    // Without a host it is an ordinary log.
    log->setHost(nullptr);
    log->locateNext();
    log->locateNext();
    EXPECT_EQ(notes.last()[0].toString(), "No more tags");
}

TEST_F(Log, DoubleClickAndReturnLocateTheLineWhereItIsNow)
{
    QSignalSpy located(log.get(), &BuildLog::locateResult);
    log->show();
    log->processOutput("x");
    BuildLogItem* item = log->processOutput("main.s43(7): error: e");
    log->fileLinesChanged(Path("main.s43"), 1, 2);
    QTreeWidget* view = log->listView();
    // The item's rectangle is used for the mouse position, so the window has to be on screen and
    // laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(log.get()));
    const QRect r = view->visualItemRect(item);
    ASSERT_TRUE(r.isValid()) << r.width();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
    // One signal for the click and the double click together: a single click selects without
    // locating.
    ASSERT_EQ(located.size(), 1);
    const auto d = located[0][0].value<DiagnosticData>();
    EXPECT_EQ(d.line, 9);
    // The tool's line gave no column, which is passed on as -1.
    EXPECT_EQ(d.column, -1);
    EXPECT_EQ(d.kind, DiagnosticData::Error);
    view->setCurrentItem(item);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(located.size(), 2);
}

TEST_F(Log, CancelledGroupsLeaveNothingBehind)
{
    log->addMessage("before");
    log->beginGroup("Find 'x'", 0);
    log->beginGroup("inner", 0);
    log->processOutput("a.s43(3): error: e");
    log->endGroup();
    // The inner group has already ended, yet it goes too, together with its error, because it lies
    // inside the cancelled one.
    log->cancelGroup();
    EXPECT_EQ(dump(), "before\n");
    EXPECT_EQ(log->items().size(), 1u);
    EXPECT_EQ(log->currentGroup(), nullptr);
    // The next line follows what is left; Next finds nothing of the cancelled group.
    BuildLogItem* after = log->addMessage("after");
    // "before" is number 0, so the new line takes 1: the numbers of the cancelled items are used
    // again and leave no gap.
    EXPECT_EQ(after->sequence(), 1);
    EXPECT_EQ(dump(), "before\nafter\n");
    QSignalSpy located(log.get(), &BuildLog::locateResult);
    // Both remaining lines are plain, so a signal here could come only from an error left over
    // from the cancelled group.
    log->locateNext();
    EXPECT_EQ(located.size(), 0);
    log->cancelGroup();  // none open
    EXPECT_EQ(dump(), "before\nafter\n");
}

TEST_F(Log, AClearFromAnEventHandlerSendsTheNextLineToTheTop)
{
    log->beginGroup("Building", 0);
    log->beginGroup("step", 0);
    // Two groups are open at this point. The log has to forget them along with the items, or the
    // next line would go below a group that is no longer in the tree.
    log->clear();
    log->processOutput("after clear");
    log->endGroup();  // no group is open any more
    log->addMessage("last");
    EXPECT_EQ(dump(), "after clear\nlast\n");
}

TEST_F(Log, MenuCopyAndViews)
{
    HostDouble host;
    log->setHost(&host);
    log->beginGroup("Build", 0);
    BuildLogItem* e = log->processOutput("counter/main.s43(12): error: bad");
    log->endGroup();
    std::unique_ptr<QMenu> menu(log->makeContextMenu(e, nullptr));
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // Stops the test before the fixed indexes below reach past the end; more entries than these
    // eight are allowed.
    ASSERT_GE(texts.size(), 8);
    EXPECT_EQ(texts.mid(0, 8), (QStringList{"&Copy Line", "Copy &All", "Clea&r", "-", "&Hierarchical View",
                                            "&Flat View", "-", "&Locate \"main.s43\", line 12"}));
    // Without an item there is no line to copy, so the menu starts with Copy All.
    std::unique_ptr<QMenu> empty(log->makeContextMenu(nullptr, nullptr));
    EXPECT_EQ(empty->actions().first()->text(), "Copy &All");
    QSignalSpy located(log.get(), &BuildLog::locateResult);
    // Separators count as actions, which puts the Locate entry at index 7 and Flat View at 5.
    menu->actions()[7]->trigger();
    EXPECT_EQ(located.size(), 1);
    log->copyAll();
    // Levels are indented by two blanks as in dump(), but no line end follows the last line.
    EXPECT_EQ(QApplication::clipboard()->text(), "Build \u2014 1 error\n  main.s43, line 12: bad");
    log->listView()->setCurrentItem(e);
    log->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), "main.s43, line 12: bad");
    EXPECT_TRUE(log->isHierarchical());
    menu->actions()[5]->trigger();
    EXPECT_FALSE(log->isHierarchical());
    EXPECT_EQ(log->currentWidget(), log->flatView());
    log->showHierarchical();
    EXPECT_TRUE(log->isHierarchical());
    // The navigator writes through its own view of the log.
    log->sourceBrowserLog()->beginGroup("Parsing a.c", 0);
    // Kind 4 is counted as an error in the heading. A ready diagnostic shows its message alone,
    // without the file and line that a parsed tool line gets.
    log->sourceBrowserLog()->addResult(DiagnosticData(Path("a.c"), 2, "Bad struct declaration", 4), 0);
    log->sourceBrowserLog()->endGroup();
    EXPECT_TRUE(dump().endsWith("Parsing a.c \u2014 1 error\n  Bad struct declaration\n")) << dump().toStdString();
}

TEST_F(Log, DisabledIconsAreSilhouettesOfTheirOpaquePixels)
{
    QImage image(3, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(10, 20, 30, 255));
    // White is opaque here, yet it must come out transparent: it counts as background.
    image.setPixel(1, 0, qRgba(255, 255, 255, 255));
    // Half transparent, so it is left out entirely and not blended.
    image.setPixel(2, 0, qRgba(10, 20, 30, 128));
    QPalette palette;
    // A colour that occurs nowhere in the image proves that the silhouette is painted from the
    // palette's Dark role.
    palette.setColor(QPalette::Dark, QColor(1, 2, 3));
    const QImage out = BuildLog::disabledPixmap(QPixmap::fromImage(image), palette).toImage();
    EXPECT_EQ(out.pixel(0, 0), qRgba(1, 2, 3, 255));
    EXPECT_EQ(qAlpha(out.pixel(1, 0)), 0);
    EXPECT_EQ(qAlpha(out.pixel(2, 0)), 0);
}

}  // namespace
