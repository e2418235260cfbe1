#include <gtest/gtest.h>

#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>

#include "ide/help/core/helpcache.h"
#include "ide/help/core/helpdata.h"
#include "ide/help/core/helppdf.h"
#include "ide/help/testsupport/helpfixture.h"

namespace {

using helpfixture::HelpTree;

QStringList keywords(const HelpData& d)
{
    QStringList out;
    for (const HelpKeyword& k : d.index.keywords())
        out << k.keyword;
    return out;
}

class HelpDataRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        helpfixture::writeSample(t);
        for (const char* page : {"contents.xml", "index.htm", "guide.htm", "ref.htm", "device.htm", "tools/tools.htm",
                                 "appendix.htm"})
            HelpTree::setTime(t.page(QString::fromLatin1(page)), 0);
    }
    HelpData::Source run(HelpData& d, HelpProgress p = {}) { return d.initialize({}, p); }

    HelpTree t;
};

TEST_F(HelpDataRun, FirstStartGeneratesTheSecondLoads)
{
    HelpData first(t.where);
    QList<int> steps;
    int total = -1;
    EXPECT_EQ(run(first, {[&](int n) { total = n; }, [&](int n) { steps << n; }, nullptr}),
              HelpData::Source::Generated);
    EXPECT_EQ(total, 9);  // the tree as read, before sections
    EXPECT_EQ(steps, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));  // topics without "#": 8 of the 9
    EXPECT_TRUE(QFileInfo::exists(t.where.cacheFile));
    EXPECT_FALSE(t.where.cacheFile.startsWith(t.html()));

    HelpData second(t.where);
    EXPECT_EQ(run(second), HelpData::Source::Cache);
    EXPECT_EQ(keywords(second), keywords(first));
    EXPECT_EQ(second.quickLinks, first.quickLinks);
    EXPECT_EQ(second.tree.countItems(), first.tree.countItems());
    QStringList words = keywords(second);
    EXPECT_EQ(words.removeDuplicates(), 0);  // each keyword once
}

TEST_F(HelpDataRun, KeywordsCountsAndExclusionsFollowTheRules)
{
    HelpData d(t.where);
    run(d);
    const QStringList words = keywords(d);
    EXPECT_TRUE(words.contains("welcome"));
    EXPECT_TRUE(words.contains("msp430only"));   // the platform's block stays
    EXPECT_FALSE(words.contains("otheride"));    // "#htmlifnot (Kelvane)" drops
    EXPECT_FALSE(words.contains("2024"));        // excluded: digits only
    EXPECT_FALSE(words.contains("title"));       // inside tags
    const HelpKeyword& flash = d.index.keywords()[static_cast<size_t>(d.index.find("flash"))];
    // guide.htm three times, ref.htm once and counted for its first topic only.
    ASSERT_EQ(flash.topics.size(), 2u);
    EXPECT_EQ(flash.topics[0].occurrences, 3);
    EXPECT_EQ(flash.topics[1].occurrences, 1);
    EXPECT_EQ(flash.topics[1].item->title, QStringLiteral("Reference"));
    // The guide's title came from its page; its sections sit ahead of nothing else.
    const HelpTopic* guide = d.tree.first()->children[0].get();
    EXPECT_EQ(guide->title, QStringLiteral("TheGuide"));
    ASSERT_EQ(guide->children.size(), 2u);
    EXPECT_EQ(guide->children[0]->children.size(), 2u);
    EXPECT_EQ(guide->children[0]->children[1]->url, QStringLiteral("guide.htm#cfg"));
}

TEST_F(HelpDataRun, TouchingTheContentsOrTheFirstPageRebuildsAnotherPageDoesNot)
{
    {
        HelpData d(t.where);
        run(d);
    }
    HelpTree::setTime(t.where.cacheFile, 100);
    struct Case {
        const char* touched;
        HelpData::Source expected;
    } cases[] = {
        {"ref.htm", HelpData::Source::Cache},
        {"index.htm", HelpData::Source::Generated},
        {"contents.xml", HelpData::Source::Generated},
    };
    for (const Case& c : cases) {
        HelpTree::setTime(t.where.cacheFile, 100);
        HelpTree::setTime(t.page(QString::fromLatin1(c.touched)), 200);
        HelpData d(t.where);
        EXPECT_EQ(run(d), c.expected) << c.touched;
        HelpTree::setTime(t.page(QString::fromLatin1(c.touched)), 0);
    }
    // Equal times are not later.
    HelpTree::setTime(t.where.cacheFile, 100);
    HelpTree::setTime(t.page("contents.xml"), 100);
    HelpData d(t.where);
    EXPECT_EQ(run(d), HelpData::Source::Cache);
}

TEST_F(HelpDataRun, ADamagedCacheIsDroppedAndGeneratedAgain)
{
    {
        HelpData d(t.where);
        run(d);
    }
    QFile f(t.where.cacheFile);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.resize(f.size() / 2);
    f.close();
    HelpTree::setTime(t.where.cacheFile, 100);
    HelpData d(t.where);
    EXPECT_EQ(run(d), HelpData::Source::Generated);
    EXPECT_FALSE(d.tree.isEmpty());
    HelpData again(t.where);
    EXPECT_EQ(run(again), HelpData::Source::Cache);
}

TEST_F(HelpDataRun, AStoppedGenerationLeavesNothingAndWritesNoCache)
{
    HelpData d(t.where);
    int seen = 0;
    EXPECT_EQ(run(d, {nullptr, [&](int n) { seen = n; }, [&] { return seen >= 3; }}), HelpData::Source::Stopped);
    EXPECT_TRUE(d.tree.isEmpty());
    EXPECT_TRUE(d.index.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(t.where.cacheFile));
    HelpData next(t.where);
    EXPECT_EQ(run(next), HelpData::Source::Generated);
}

TEST_F(HelpDataRun, NoContentsFileNoHelpAndNoManuals)
{
    QFile::remove(t.page("contents.xml"));
    t.write(t.where.outlineDirectory + "/m.xml", "<outline filename=\"/m.pdf\"><e title=\"A\" page=\"2\"/></outline>");
    HelpData d(t.where);
    EXPECT_EQ(d.initialize({"m.xml"}), HelpData::Source::NoContents);
    EXPECT_TRUE(d.tree.isEmpty());
}

TEST_F(HelpDataRun, AContentsFileWithoutATreeWritesNoCache)
{
    t.write("contents.xml", "<help><index/></help>");
    HelpData d(t.where);
    EXPECT_EQ(run(d), HelpData::Source::Generated);
    EXPECT_FALSE(QFileInfo::exists(t.where.cacheFile));
    t.write("contents.xml", "<help><contents>");  // does not parse
    EXPECT_EQ(run(d), HelpData::Source::Generated);
    EXPECT_TRUE(d.tree.isEmpty());
}

TEST_F(HelpDataRun, PdfManualsFollowTheContents)
{
    t.write(t.where.outlineDirectory + "/m.xml",
            "<?xml version=\"1.0\"?>\n<outline filename=\"/docs/m.pdf\">\n  <e title=\"Manual\">\n"
            "    <e title=\"Untitled Document\" page=\"3\"/>\n    <e dest=\"intro\"/>\n  </e>\n</outline>\n");
    HelpData d(t.where);
    d.initialize({"m.xml", "missing.xml"});
    ASSERT_EQ(d.tree.topLevel().size(), 2u);
    HelpTopic* manual = d.tree.topLevel()[1].get();
    EXPECT_EQ(manual->title, QStringLiteral("Manual"));
    EXPECT_EQ(manual->children[0]->title, QStringLiteral("m"));
    EXPECT_EQ(manual->children[0]->pdfPage, QStringLiteral("3"));
    EXPECT_EQ(manual->children[1]->pdfDest, QStringLiteral("intro"));
    EXPECT_EQ(d.pdfFiles.value(manual), t.where.outlineDirectory + "/m.xml");
    d.removePdf(manual);
    EXPECT_EQ(d.tree.topLevel().size(), 1u);
    // PDF entries are never cached.
    HelpData again(t.where);
    again.loadCache();
    EXPECT_EQ(again.tree.topLevel().size(), 1u);
}

TEST_F(HelpDataRun, TheFixtureIsWellFormedAndEveryPreparedAnchorIsFound)
{
    if (QStandardPaths::findExecutable("xmllint").isEmpty() || QStandardPaths::findExecutable("linkchecker").isEmpty())
        GTEST_SKIP() << "xmllint and linkchecker (Debian: libxml2-utils, linkchecker) are needed";
    QProcess lint;
    lint.start("xmllint", {"--noout", t.where.contentsFile});
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();

    HelpData d(t.where);
    run(d);
    // A page linking every section of the tree by its URL, checked with anchors.
    QByteArray links = "<html><head><title>all</title></head><body>\n";
    for (HelpTopic* x = d.tree.first(); x; x = d.tree.preorderNext(x))
        if (x->url.contains('#') && !x->external)
            links += "<a href=\"" + x->url.toLatin1().replace(" ", "%20").replace("&amp;", "%26amp;") + "\">s</a>\n";
    links += "</body></html>\n";
    t.write("all.htm", links);
    // Anchors are checked by linkchecker's AnchorCheck plugin, which its configuration turns on; run as
    // root it reads the files as nobody.
    t.write(t.root() + "/linkcheckerrc", "[output]\nwarnings=1\n[AnchorCheck]\n");
    for (const QString& d : {t.root(), t.root() + "/inst", t.html(), t.html() + "/tools"})
        QFile::setPermissions(d, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                     QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                     QFileDevice::ExeGroup);
    QProcess check;
    check.start("linkchecker", {"-f", t.root() + "/linkcheckerrc", "--no-status", "-o", "text", "-r1",
                                "file://" + t.page("all.htm")});
    check.setProcessChannelMode(QProcess::MergedChannels);
    ASSERT_TRUE(check.waitForFinished(120000));
    const QByteArray out = check.readAll();
    EXPECT_EQ(check.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("0 warnings found. 0 errors found.") || out.contains("No warnings")) << out.toStdString();
    EXPECT_FALSE(out.contains("not found")) << out.toStdString();

    // Preparing again leaves every page byte for byte as it was.
    QHash<QString, QByteArray> before;
    QDirIterator it(t.html(), QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (QFileInfo(f).isFile())
            before.insert(f, t.read(f));
    }
    HelpTree::setTime(t.where.cacheFile, 0);
    HelpTree::setTime(t.page("contents.xml"), 1000);
    HelpData again(t.where);
    EXPECT_EQ(run(again), HelpData::Source::Generated);
    for (auto b = before.cbegin(); b != before.cend(); ++b)
        EXPECT_EQ(t.read(b.key()), b.value()) << b.key().toStdString();
}

}  // namespace
