/*
 * Drives the help windows from the outside, through a HelpSystem built on a host double and a tree
 * of sample pages, and checks what they list, select and emit. Most tests first call initialize(),
 * which generates or loads the keyword data and fills the windows. They then act by key, mouse or
 * invoked slot and read the outcome from signal spies, the widgets and what the host double
 * recorded. A test that needs other pages writes them before initialize(). The three tests without
 * the fixture exercise a result list or a progress dialog alone.
 */
#include "testsupport/guitest.h"

#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <chrono>
#include <thread>

#include "ide/help/core/helpcache.h"
#include "ide/help/testsupport/helpfixture.h"
#include "ide/help/testsupport/helphostdouble.h"
#include "ide/help/helpcontentswidget.h"
#include "ide/help/helpindexwindow.h"
#include "ide/help/helpprogressdialog.h"
#include "ide/help/helpsearchwindow.h"
#include "ide/help/helpsystem.h"
#include "ide/options/smallwidgets.h"

namespace {

using helpfixture::HelpTree;

// SetUp() makes the system but does not initialize it, so a test can still change pages or
// settings first. The system is a raw pointer owned by the fixture, and TearDown() deletes it
// while the host, tree and settings members are still alive.
class HelpWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        helpfixture::writeSample(t);
        system = new HelpSystem(host.mainWindow(), &host, t.where);
    }
    void TearDown() override
    {
        // The system was given a pointer to host, so it goes first. The registered host is then
        // cleared, because host is a member and dies with the fixture.
        delete system;
        setHelpHost(nullptr);
    }
    HelpContentsWidget* contents() const { return system->contentsWindow(); }
    HelpIndexWindow* index() const { return system->indexWindow(); }
    HelpSearchWindow* search() const { return system->searchWindow(); }
    // Searches every depth for the exact title and takes the first match, so a title used twice
    // finds one item only. The result is null when nothing matches.
    QTreeWidgetItem* itemTitled(const QString& title) const
    {
        const auto found = contents()->list()->findItems(title, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    guitest::SettingsFile settings;
    HelpTree t;
    HelpHostDouble host;
    HelpSystem* system = nullptr;
};

TEST_F(HelpWindows, MadeDockedRegisteredAndShownByTheirCommands)
{
    EXPECT_EQ(system->objectName(), QStringLiteral("help-system"));
    EXPECT_EQ(helpSystem, system);
    // Fatal, because the next check indexes the list.
    ASSERT_EQ(host.docked.size(), 3);
    EXPECT_EQ(host.docked[0], contents());
    EXPECT_EQ(host.sites, (QList<int>{4, 4, 4}));
    EXPECT_EQ(host.editingVisible, (QList<bool>{true, false, false}));
    EXPECT_EQ(host.registered.value("HelpIndexWindow"), index());
    EXPECT_EQ(contents()->objectName(), QStringLiteral("$ide_help_window"));
    EXPECT_EQ(index()->objectName(), QStringLiteral("#help-index"));
    EXPECT_EQ(search()->windowTitle(), QStringLiteral("Search"));
    EXPECT_EQ(host.splash.first(), QStringLiteral("Creating Help Contents Window..."));
    host.command(ActionId::HelpSearch)->trigger();
    // Comparing the whole list also shows that making the three windows did not ask the host to
    // show any of them.
    EXPECT_EQ(host.shown, QList<QWidget*>{search()});
    // The Contents tool bar holds the shared commands in the table's order.
    QStringList names;
    // Separators are written as "|", so the comparison covers the grouping of the commands as well
    // as their order.
    for (QAction* a : contents()->toolBar()->actions())
        names << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    EXPECT_EQ(names, (QStringList{"HelpIndex", "HelpSearch", "|", "HelpNextTopic", "HelpPrevTopic", "|",
                                  "ViewExpandAll", "ViewCollapseAll", "|", "FilePrint"}));
}

TEST_F(HelpWindows, InitializeGeneratesThenLoadsAndFillsTheWindows)
{
    system->initialize();
    EXPECT_EQ(system->lastSource(), HelpData::Source::Generated);
    EXPECT_EQ(contents()->list()->topLevelItemCount(), 1);
    EXPECT_GT(index()->keywordList()->topLevelItemCount(), 10);
    EXPECT_EQ(system->quickLinks().size(), 2);
    // The first run found no cache and generated the data, leaving a cache file behind. The second
    // run on the same system must load that file instead.
    system->initialize();
    EXPECT_EQ(system->lastSource(), HelpData::Source::Cache);
    QStringList words;
    for (int i = 0; i < index()->keywordList()->topLevelItemCount(); ++i)
        words << index()->keywordList()->topLevelItem(i)->text(0);
    QStringList sorted = words;
    sorted.sort();
    EXPECT_EQ(words, sorted);
    // removeDuplicates() returns how many strings it took out, so 0 means that each keyword has
    // one row. It runs after the order check because it changes the copy.
    EXPECT_EQ(sorted.removeDuplicates(), 0);
}

TEST_F(HelpWindows, ATypedPrefixSelectsItsKeywordAndReturnShowsTheBestTopic)
{
    system->initialize();
    QSignalSpy shown(system, &HelpSystem::helpSelectionChanged);
    QTest::keyClicks(index()->keywordField(), QStringLiteral("fla"));
    EXPECT_EQ(index()->selectedKeyword(), QStringLiteral("flash"));
    EXPECT_EQ(index()->topicList()->topLevelItemCount(), 0);  // typing alone lists nothing
    QTest::keyClick(index()->keywordField(), Qt::Key_Return);
    // Return shows a topic without a further click, and exactly one: a second emission would mean
    // that the page was loaded twice.
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown[0][0].toString(), t.page("guide.htm"));  // 3 occurrences beat 1
    EXPECT_EQ(shown[0][1].toStringList(), QStringList{"flash"});
    EXPECT_EQ(index()->resultLabel()->text(), QStringLiteral("3. Choose a topic (2 found)"));
    // The keyword whose topics are listed does nothing when chosen again.
    index()->topicList()->topLevelItem(1)->setSelected(true);
    // Selecting the other row may itself emit, so the spy is emptied afterwards and the count
    // below belongs to searchClicked() alone.
    shown.clear();
    index()->searchClicked();
    EXPECT_EQ(shown.count(), 0);
    // Text no keyword begins with selects the first keyword; so does an empty field.
    index()->keywordField()->setText(QStringLiteral("zzzz"));
    EXPECT_EQ(index()->selectedKeyword(), index()->keywordList()->topLevelItem(0)->text(0));
    index()->keywordField()->clear();
    EXPECT_EQ(index()->selectedKeyword(), index()->keywordList()->topLevelItem(0)->text(0));
}

TEST_F(HelpWindows, TheRememberedKeywordIsForgottenWhenTheListIsRebuilt)
{
    system->initialize();
    QSignalSpy shown(system, &HelpSystem::helpSelectionChanged);
    index()->keywordField()->setText(QStringLiteral("flash"));
    index()->searchClicked();
    ASSERT_EQ(shown.count(), 1);
    system->initialize();  // the same keyword lands on the same row of a new list
    // QLineEdit reports a change only when the text differs. The field may still hold "flash", so
    // it is emptied first to make the next setText() a real change.
    index()->keywordField()->clear();
    index()->keywordField()->setText(QStringLiteral("flash"));
    index()->searchClicked();
    // Had the remembered keyword outlived the rebuild, searchClicked() would take this for a
    // repeat and the count would stay at 1.
    EXPECT_EQ(shown.count(), 2);
}

TEST_F(HelpWindows, HelpOnAKeyword)
{
    system->initialize();
    QSignalSpy shown(system, &HelpSystem::helpSelectionChanged);
    // Case is ignored in the lookup, and the signal carries the list's own spelling, "flash", not
    // the caller's.
    EXPECT_TRUE(system->showHelpOnKeyword(QStringLiteral("FLASH")));
    EXPECT_EQ(host.shown.last(), index());
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown[0][1].toStringList(), QStringList{"flash"});
    EXPECT_TRUE(system->showHelpOnKeyword(QStringLiteral("flash")));  // already listed: no page
    EXPECT_EQ(shown.count(), 1);
    // Not a keyword: only the nearest is selected, and the caller learns that nothing was found.
    EXPECT_FALSE(system->showHelpOnKeyword(QStringLiteral("fl")));
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(index()->selectedKeyword(), QStringLiteral("flash"));
    EXPECT_FALSE(system->showHelpOnKeyword(QString()));
}

TEST_F(HelpWindows, ATwoWordSearchRanksThePageWithBothFirst)
{
    // These files replace the sample's contents. a.htm has both words once; b.htm has "alpha" ten
    // times and no "beta", and is listed under two titles. Ranking by occurrences alone would put
    // b.htm first, 10 against 2.
    t.write("contents.xml", "<help><contents><t title='Home' url='a.htm'><t title='B' url='b.htm'/>"
                            "<t title='B again' url='b.htm'/></t></contents></help>");
    t.write("a.htm", "<body>alpha beta</body>");
    t.write("b.htm", "<body>alpha alpha alpha alpha alpha alpha alpha alpha alpha alpha</body>");
    system->initialize();
    QSignalSpy shown(system, &HelpSystem::helpSelectionChanged);
    // The hyphen splits the text into two words. Matching ignores case, since the pages are in
    // lower case, but the signal below passes the words on as they were typed.
    search()->searchField()->setText(QStringLiteral("Alpha-BETA"));
    QTest::mouseClick(search()->searchButton(), Qt::LeftButton);
    HelpSearchList* list = search()->resultList();
    ASSERT_EQ(list->topLevelItemCount(), 2);  // one row per resolved URL
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Home"));
    EXPECT_EQ(list->topLevelItem(1)->text(1), t.page("b.htm"));
    EXPECT_EQ(search()->resultLabel()->text(), QStringLiteral("2. Choose a topic (2 found)"));
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown[0][1].toStringList(), (QStringList{"Alpha", "BETA"}));
    search()->searchField()->setText(QStringLiteral("nothing here"));
    QTest::keyClick(search()->searchField(), Qt::Key_Return);
    // A search that finds nothing must also clear the rows of the previous one, and it leaves the
    // page on view alone: the spy still counts 1.
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_EQ(search()->resultLabel()->text(), QStringLiteral("2. Choose a topic (0 found)"));
    EXPECT_EQ(shown.count(), 1);
}

TEST(HelpSearchRanks, ReckonedInSixtyFourBits)
{
    HelpSearchList list(nullptr);
    // Found by both words, few occurrences; found by one word with a count near the 32-bit limit.
    list.addResult("both", "/a", 1);
    list.addResult("both", "/a", 1);
    list.addResult("many", "/b", 2147483000);
    list.addResult("many", "/b", 2147483000);  // its sum passes the 32-bit range
    list.addResult("one", "/c", 5);
    // Five calls leave three entries, because results with the same URL are merged by adding their
    // occurrences.
    ASSERT_EQ(list.pending().size(), 3u);
    // 2 * 2147483000 = 4294966000, beyond the signed 32-bit maximum of 2147483647. Wrapped to 32
    // bits it would be -1296, which would spoil the order below.
    EXPECT_EQ(list.pending()[1].occurrences, 4294966000LL);
    list.showResults();
    ASSERT_EQ(list.topLevelItemCount(), 3);
    EXPECT_EQ(list.topLevelItem(0)->text(0), QStringLiteral("many"));
    // "both" has only 2 occurrences in all against 5 for "one", yet stands above it, because it
    // was found twice.
    EXPECT_EQ(list.topLevelItem(1)->text(0), QStringLiteral("both"));
    EXPECT_EQ(list.topLevelItem(2)->text(0), QStringLiteral("one"));
    // Showing the results uses up the pending entries, so the next search does not add to old
    // counts.
    EXPECT_TRUE(list.pending().empty());
}

TEST_F(HelpWindows, NextAndPreviousTopicWalkSectionsAndPdfEntries)
{
    // The outline file and its name in the settings must both be in place before initialize(),
    // which builds the tree from them. The PDF path is only passed on by the signal; no such file
    // is made here.
    t.write(t.where.outlineDirectory + "/m.xml",
            "<outline filename=\"/docs/m.pdf\"><e title=\"Manual\"><e title=\"One\" page=\"2\"/></e></outline>");
    settings->helpSystemFilesList()->setValue(QStringList{"m.xml"});
    system->initialize();
    QSignalSpy pages(system, &HelpSystem::helpSelectionChanged);
    QSignalSpy pdfPages(system, &HelpSystem::pdfPageSelected);
    HelpContentsList* list = contents()->list();
    QTreeWidgetItem* guide = itemTitled("TheGuide");
    ASSERT_TRUE(guide);
    contents()->select(guide);
    ASSERT_EQ(pages.count(), 1);
    EXPECT_TRUE(contents()->hasNextTopic());
    // The slot is invoked by name. A misspelt name would compile and do nothing, which the check
    // of the current item would catch.
    QMetaObject::invokeMethod(contents(), "nextTopic");
    EXPECT_EQ(list->currentItem()->text(0), QStringLiteral("Getting started"));  // its first section
    EXPECT_EQ(pages.last()[0].toString(), t.page("guide.htm") + "#Getting started");
    QMetaObject::invokeMethod(contents(), "previousTopic");
    // Stepping back from the first section returns to the topic that holds it, so the walk goes
    // parent first, then children.
    EXPECT_EQ(list->currentItem(), guide);
    // From the last topic of the contents only PDF entries follow: they are no topics.
    QTreeWidgetItem* appendix = itemTitled("Appendix");
    contents()->select(appendix);
    EXPECT_FALSE(contents()->hasNextTopic());
    QTreeWidgetItem* one = itemTitled("One");
    ASSERT_TRUE(one);
    contents()->select(one);
    ASSERT_EQ(pdfPages.count(), 1);
    EXPECT_EQ(pdfPages[0][0].toString(), QStringLiteral("/docs/m.pdf"));
    EXPECT_EQ(pdfPages[0][1].toInt(), 2);
    // "One" has the "Manual" entry before it and the contents before that, yet neither counts as a
    // previous topic for a PDF entry.
    EXPECT_FALSE(contents()->hasPreviousTopic());
    contents()->select(itemTitled("Manual"));  // a top-level entry with neither opens page 1
    EXPECT_EQ(pdfPages.last()[1].toInt(), 1);
}

TEST_F(HelpWindows, ClicksReturnAndDoubleClicksOnContentsItems)
{
    system->initialize();
    QSignalSpy pages(system, &HelpSystem::helpSelectionChanged);
    HelpContentsList* list = contents()->list();
    // An item under a collapsed parent has no visible rectangle to click on, so everything is
    // expanded and the window shown before positions are taken.
    list->expandAll();
    contents()->show();
    QTreeWidgetItem* web = itemTitled("Web site");
    ASSERT_TRUE(web);
    list->scrollToItem(web);
    const QPoint at = list->visualItemRect(web).center();
    // visualItemRect() gives viewport coordinates, so the mouse events go to the viewport and not
    // to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(pages.count(), 0);  // an external topic is only selected
    EXPECT_TRUE(web->isSelected());
    list->setCurrentItem(web);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages[0][0].toString(), QStringLiteral("http://example.com/help"));
    // The same item answers Return by showing the address in the help view, and a double click by
    // handing it to the host's browser.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(host.browsed, QStringList{"http://example.com/help"});
    QTreeWidgetItem* chapter = itemTitled("Chapter");
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(chapter).center());
    EXPECT_EQ(host.browsed.size(), 1);  // a heading without a page opens no browser
    // A page of the help set opens in the help view, never in the browser.
    QTreeWidgetItem* tools = itemTitled("Tools");
    ASSERT_TRUE(tools);
    list->scrollToItem(tools);
    pages.clear();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(tools).center());
    // A double click begins with an ordinary press, which may already show the page. So at least
    // one emission is asked for, and the last is compared.
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_EQ(pages.last()[0].toString(), list->resolvedUrl(tools));
    EXPECT_EQ(host.browsed.size(), 1);
}

TEST_F(HelpWindows, HomePageLocatingAndTopicPaths)
{
    system->initialize();
    EXPECT_EQ(contents()->firstPageUrl(), t.page("index.htm"));
    QSignalSpy pages(system, &HelpSystem::helpSelectionChanged);
    // syncToUrl() accepts a relative address and resolves it, whereas itemForUrl() below compares
    // with resolved addresses only.
    HelpContentsListItem* tools = contents()->syncToUrl("tools/tools.htm#top");
    ASSERT_TRUE(tools);
    EXPECT_EQ(tools->text(0), QStringLiteral("Tools"));
    EXPECT_TRUE(tools->isSelected());
    EXPECT_EQ(pages.count(), 0);  // located, not shown
    EXPECT_EQ(contents()->itemForUrl("tools/tools.htm#top"), nullptr);  // unresolved text
    EXPECT_EQ(contents()->itemForUrl(t.page("tools/tools.htm#top")), tools);
    // The path runs from the root to the item as pairs of title and URL, so three levels give six
    // strings. A heading without a page keeps its place with an empty URL.
    EXPECT_EQ(contents()->topicPath(tools),
              (QStringList{"Home", t.page("index.htm"), "Chapter", "", "Tools", t.page("tools/tools.htm#top")}));
}

TEST_F(HelpWindows, TheContextMenuAndTheFavouritesCommand)
{
    system->initialize();
    HelpContentsList* list = contents()->list();
    QStringList entries;
    // Runs while a menu is open, and must close it so that showContextMenu() can return. It is
    // armed again before each menu, and clears the entries so that one menu's texts do not mix
    // with the next one's.
    auto record = [&entries](QWidget* w) {
        entries.clear();
        auto* menu = qobject_cast<QMenu*>(w);
        ASSERT_TRUE(menu);
        for (QAction* a : menu->actions())
            entries << (a->isSeparator() ? QStringLiteral("|") : a->text());
        menu->close();
    };
    guitest::whenModal(record);
    // A null item stands for a click on empty space, where only the import is offered.
    list->showContextMenu(nullptr, QPoint(10, 10), 0);
    EXPECT_EQ(entries, QStringList{"&Import PDFs"});
    guitest::whenModal(record);
    list->showContextMenu(itemTitled("Chapter"), QPoint(10, 10), 0);
    EXPECT_EQ(entries, (QStringList{"&Expand All", "&Collapse All"}));
    QTreeWidgetItem* ref = itemTitled("Reference");
    guitest::whenModal(record);
    list->showContextMenu(ref, QPoint(10, 10), 0);
    EXPECT_EQ(entries, (QStringList{"&Expand All", "&Collapse All", "|", "&Open With External Browser", "|",
                                    "Add To &Favorites", "|", "&Print Topic"}));
    // The command now adds the contents list's selected topic, from wherever it is invoked.
    list->setCurrentItem(ref);
    ref->setSelected(true);
    host.command(ActionId::AddToFavorites)->activate();
    ASSERT_EQ(host.favorites.size(), 1);
    EXPECT_EQ(host.favorites[0], qMakePair(QStringLiteral("Reference"), t.page("ref.htm")));
}

TEST_F(HelpWindows, TheProgressDialogsStopButtonStopsBeforeTheNextPage)
{
    QList<int> totals;
    bool stopped = false;
    QObject::connect(system, &HelpSystem::generatingIndex, [&](int n) { totals << n; });
    // The handler runs inside initialize(), while the dialog exists; once the run is over,
    // progressDialog() is null.
    QObject::connect(system, &HelpSystem::generatingIndexProgress, [&](int n) {
        HelpProgressDialog* d = system->progressDialog();
        ASSERT_TRUE(d);
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(d->isModal());
        // The handlers stay connected for the second initialize() below. The flag keeps that run
        // from being stopped too.
        if (n == 2 && !stopped) {
            stopped = true;
            QTest::mouseClick(d->stopButton(), Qt::LeftButton);
        }
    });
    system->initialize();
    EXPECT_EQ(system->lastSource(), HelpData::Source::Stopped);
    EXPECT_EQ(totals, QList<int>{9});
    EXPECT_EQ(system->progressDialog(), nullptr);
    EXPECT_EQ(contents()->list()->topLevelItemCount(), 0);
    EXPECT_EQ(index()->keywordList()->topLevelItemCount(), 0);
    // A stopped run leaves no cache file. A partial one would be loaded by the next run, which
    // could then never report Generated.
    EXPECT_FALSE(QFileInfo::exists(t.where.cacheFile));
    system->initialize();
    EXPECT_EQ(system->lastSource(), HelpData::Source::Generated);
}

TEST(HelpProgress, PagesRunTheEventLoopAFewTimesASecondNotEachPage)
{
    HelpProgressDialog d(nullptr, QStringLiteral("Generating index"));
    d.setTotalSteps(100);
    int delivered = 0;
    for (int page = 1; page <= 50; ++page) {
        // A zero timer fires only when events are processed, so the number delivered tells whether
        // setProgress() ran the event loop.
        QTimer::singleShot(0, [&delivered] { ++delivered; });
        d.setProgress(page);
    }
    // The first page paints the dialog; the rest come within one refresh period.
    EXPECT_GE(delivered, 1);
    EXPECT_LE(delivered, 5);
    // Longer than one refresh period, so the next call processes events again and delivers all the
    // timers still waiting. Page 51 queues none, hence 50.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    d.setProgress(51);
    EXPECT_EQ(delivered, 50);
    EXPECT_EQ(d.progressBar()->value(), 51);
}

TEST(HelpProgress, TotalsBelowTwoShowAsTwo)
{
    HelpProgressDialog d(nullptr, QStringLiteral("Generating index"));
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Generating index"));
    // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator instead of a
    // value; the floor of 2 avoids that.
    for (int n : {0, 1}) {
        d.setTotalSteps(n);
        EXPECT_EQ(d.progressBar()->maximum(), 2);
    }
    d.setTotalSteps(40);
    EXPECT_EQ(d.progressBar()->maximum(), 40);
    EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);  // no close button
    EXPECT_TRUE(d.windowFlags() & Qt::WindowContextHelpButtonHint);
}

}  // namespace
