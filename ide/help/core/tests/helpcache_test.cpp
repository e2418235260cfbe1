#include <gtest/gtest.h>

#include <QDataStream>
#include <QDomDocument>
#include <QProcess>

#include "core/qt/xmlpp.h"
#include "ide/help/core/helpcache.h"
#include "ide/help/core/helpdata.h"
#include "ide/help/core/helpcontents.h"
#include "ide/help/core/helpindex.h"
#include "ide/help/testsupport/helpfixture.h"

namespace {

// The same listing as read_cache.py prints, from the reader's result.
QString listing(const QList<QuickLink>& links, const HelpContentsTree& tree, const HelpKeywordIndex& index)
{
    QStringList out;
    // Null strings as the independent reader shows them.
    auto str = [](const QString& s) { return s.isNull() ? QStringLiteral("<null>") : s; };
    for (const QuickLink& l : links)
        out << QStringLiteral("link %1 -> %2").arg(str(l.name), str(l.url));
    std::function<void(const HelpTopic*, int)> topic = [&](const HelpTopic* t, int depth) {
        out << QStringLiteral("%1topic %2 | %3 | %4").arg(QString(depth * 2, u' '), str(t->title), str(t->url)).arg(t->number);
        for (const auto& c : t->children)
            topic(c.get(), depth + 1);
    };
    if (tree.first())
        topic(tree.first(), 0);
    for (const HelpKeyword& k : index.keywords()) {
        QStringList pairs;
        for (const HelpIndexTopic& t : k.topics)
            pairs << QStringLiteral("%1:%2").arg(t.itemNumber).arg(t.occurrences);
        out << QStringLiteral("keyword %1 %2").arg(k.keyword, pairs.join(u' '));
    }
    return out.join(u'\n');
}

QString pythonListing(const QString& file)
{
    QProcess py;
    py.start(QStringLiteral("python3"), {QStringLiteral(KV_SOURCE_DIR "/ide/help/core/tests/read_cache.py"), file});
    if (!py.waitForFinished(30000) || py.exitCode() != 0)
        return QStringLiteral("python3 failed: ") + QString::fromUtf8(py.readAllStandardError());
    return QString::fromUtf8(py.readAllStandardOutput()).trimmed();
}

class HelpCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parseXmlKeepingText(
            doc, QStringLiteral("<contents><t title='Home \u03a9' url='index.htm'><t title='' url='a.htm'/>"
                                "<t title='Web' url='http://x/'/></t></contents>")));
        tree.readContents(doc.documentElement());
        HelpTopic* home = tree.first();
        tree.addSection(home, QStringLiteral("Sec"), QStringLiteral("index.htm#s"), home->children[0].get());
        links = {{"Start", "index.htm"}, {"Null url", QString()}};
        index.indexWords("alpha beta alpha", home);
        index.indexWords("beta", home->children[1].get());
        index.finish();
        bytes = writeHelpCache(links, tree, index);
    }

    QDomDocument doc;
    HelpContentsTree tree{QStringLiteral("/inst/html")};
    HelpKeywordIndex index;
    QList<QuickLink> links;
    QByteArray bytes;
};

TEST_F(HelpCache, ReadsBackWhatItWrote)
{
    QList<QuickLink> l;
    HelpContentsTree t(QStringLiteral("/inst/html"));
    HelpKeywordIndex k;
    ASSERT_TRUE(readHelpCache(bytes, l, t, k));
    EXPECT_EQ(listing(l, t, k), listing(links, tree, index));
    EXPECT_TRUE(l[1].url.isNull());
    EXPECT_TRUE(t.first()->children[2]->external);
    EXPECT_EQ(t.first()->children[0]->number, kNoTopicNumber);  // the section
    // Topics resolve by number on first use.
    HelpIndexTopic& first = k.keywords()[0].topics[0];
    EXPECT_EQ(first.item, nullptr);
    EXPECT_EQ(HelpKeywordIndex::resolve(first, t), t.first());
}

TEST_F(HelpCache, AnIndependentReaderListsTheSameLinksTreeAndKeywords)
{
    helpfixture::HelpTree t;
    const QString file = t.root() + QStringLiteral("/contents.bin");
    t.write(file, bytes);
    EXPECT_EQ(pythonListing(file), listing(links, tree, index));
}

TEST(HelpCacheOfTheSample, TheIndependentReaderListsWhatTheHelpLoads)
{
    helpfixture::HelpTree t;
    helpfixture::writeSample(t);
    HelpData generated(t.where);
    ASSERT_EQ(generated.initialize({}), HelpData::Source::Generated);
    HelpData loaded(t.where);
    ASSERT_EQ(loaded.initialize({}), HelpData::Source::Cache);
    const QString expected = listing(loaded.quickLinks, loaded.tree, loaded.index);
    EXPECT_EQ(listing(generated.quickLinks, generated.tree, generated.index), expected);
    EXPECT_EQ(pythonListing(t.where.cacheFile).toStdString(), expected.toStdString());
    EXPECT_TRUE(expected.contains(QStringLiteral("topic Getting started | guide.htm#Getting started | -1")));
    EXPECT_TRUE(expected.contains(QStringLiteral("link On the web -> http://example.com/help")));
}

TEST_F(HelpCache, EveryTruncationIsDamageAndLeavesNothing)
{
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        QList<QuickLink> l{{"old", "x"}};
        HelpContentsTree t;
        HelpKeywordIndex k;
        EXPECT_FALSE(readHelpCache(bytes.left(n), l, t, k)) << n;
        EXPECT_TRUE(l.isEmpty() && t.isEmpty() && k.isEmpty()) << n;
    }
    QList<QuickLink> l;
    HelpContentsTree t;
    HelpKeywordIndex k;
    QString why;
    EXPECT_FALSE(readHelpCache(bytes + QByteArray(1, '\0'), l, t, k, &why));
    EXPECT_EQ(why, QStringLiteral("bytes after the end"));
}

TEST(HelpCacheDamage, CountsAndLengthsBeyondTheBytesLeft)
{
    auto make = [](auto&& body) {
        QByteArray b;
        QDataStream out(&b, QIODevice::WriteOnly);
        body(out);
        return b;
    };
    const QByteArray cases[] = {
        make([](QDataStream& o) { o << qint32(0x7fffffff); }),                                  // links
        make([](QDataStream& o) { o << qint32(-1); }),                                          // negative
        make([](QDataStream& o) { o << qint32(1) << quint32(0x7ffffffe); }),                    // string length
        make([](QDataStream& o) { o << qint32(1) << quint32(3) << char(0) << char(0) << char(0); }),  // odd length
        make([](QDataStream& o) { o << qint32(0) << qint32(1000000) << QString() << QString() << qint32(0); }),
        make([](QDataStream& o) { o << qint32(0) << qint32(0) << QString() << QString() << qint32(0) << qint32(1 << 28); }),
        make([](QDataStream& o) {
            o << qint32(0) << qint32(0) << QString() << QString() << qint32(0) << qint32(1) << QString("w")
              << qint32(1 << 29);
        }),
        // nesting past the limit
        make([](QDataStream& o) {
            o << qint32(0);
            for (int i = 0; i < 200; ++i)
                o << qint32(1) << QString() << QString() << qint32(i);
            o << qint32(0) << QString() << QString() << qint32(0) << qint32(0);
        }),
    };
    for (const QByteArray& b : cases) {
        QList<QuickLink> l;
        HelpContentsTree t;
        HelpKeywordIndex k;
        QString why;
        EXPECT_FALSE(readHelpCache(b, l, t, k, &why)) << b.toHex().toStdString();
        EXPECT_FALSE(why.isEmpty());
    }
}

TEST_F(HelpCache, TopicsNamingNoItemResolveToNothing)
{
    index.keywords()[0].topics.push_back({123456, nullptr, 3});
    index.keywords()[0].topics.push_back({kNoTopicNumber, nullptr, 1});  // a section's number
    QList<QuickLink> l;
    HelpContentsTree t(QStringLiteral("/inst/html"));
    HelpKeywordIndex k;
    ASSERT_TRUE(readHelpCache(writeHelpCache(links, tree, index), l, t, k));
    EXPECT_EQ(HelpKeywordIndex::resolve(k.keywords()[0].topics[1], t), nullptr);
    EXPECT_EQ(HelpKeywordIndex::resolve(k.keywords()[0].topics[2], t), nullptr);
}

}  // namespace
