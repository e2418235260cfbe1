#include <gtest/gtest.h>

#include "ide/help/core/helpcontents.h"
#include "ide/help/core/helpindex.h"

namespace {

// keyword:count,count ... for every row, in row order.
QString listing(const HelpKeywordIndex& index)
{
    QStringList rows;
    for (const HelpKeyword& k : index.keywords()) {
        QStringList counts;
        for (const HelpIndexTopic& t : k.topics)
            counts << QString::number(t.occurrences);
        rows << k.keyword + QLatin1Char(':') + counts.join(u',');
    }
    return rows.join(u' ');
}

TEST(HelpWordCutting, WordsOutsideTagsWithTheirReferences)
{
    struct Case {
        const char* page;
        const char* words;
    } cases[] = {
        {"<p class=\"hidden\">Visible</p>", "visible:1"},
        {"don&apos;t", "don:1 t:1"},
        {"AT&amp;T", "at&t:1"},
        {"x&copy;y", "x&copy:1 y:1"},  // an unknown reference: the ampersand and its letters
        {"&lt;tag&gt;", "tag:1"},
        {"a&nbsp;b&middot;c", "a:1 b:1 c:1"},
        {"word<b>bold</b>", "bold:1 word:1"},
        {"<script>var x</script><style>p{}</style>", "p:1 var:1 x:1"},
        {"&", "&:1"},
        {"a&lt;b>c", "a:1 b:1 c:1"},  // a decoded "<" opens no tag
        {"one-two 1", "1:1 one:1 two:1"},
        {"caf\xe9 Caf", "caf:2"},
        {"<unclosed tag text", ""},
    };
    for (const Case& c : cases) {
        HelpKeywordIndex index;
        HelpTopic page;
        index.indexWords(QByteArray(c.page), &page);
        index.finish();
        EXPECT_EQ(listing(index), QString::fromLatin1(c.words)) << c.page;
    }
}

TEST(HelpKeywordIndex, CountsPerPageInWalkOrder)
{
    HelpKeywordIndex index;
    HelpTopic a, b;
    a.number = 7;
    b.number = 9;
    index.indexWords("Flash flash FLASH flash flash erase", &a);
    index.indexWords("flash Flash", &b);
    // A record found again after others (not the last) still counts on.
    index.addWord("erase", &b);
    index.addWord("erase", &a);
    index.finish();
    EXPECT_EQ(listing(index), QStringLiteral("erase:2,1 flash:5,2"));
    const HelpKeyword& flash = index.keywords()[static_cast<size_t>(index.find(QStringLiteral("flash")))];
    EXPECT_EQ(flash.topics[0].itemNumber, 7);
    EXPECT_EQ(flash.topics[1].item, &b);
    EXPECT_EQ(index.find(QStringLiteral("fla")), -1);
    EXPECT_EQ(index.findPrefix(QStringLiteral("FL")), 1);
    EXPECT_EQ(index.findPrefix(QStringLiteral("z")), -1);
}

TEST(HelpKeywordIndex, ExclusionsMatchCaseSensitivelyAnywhere)
{
    struct Case {
        QStringList patterns;
        const char* left;
    } cases[] = {
        {{"^[0-9]+$"}, "a1:1 b:1"},
        {{"[0-9]"}, "b:1"},
        {{"B"}, "12:1 a1:1 b:1"},
        {{""}, ""},        // an element without "regex" removes every keyword
        {{"("}, "12:1 a1:1 b:1"},  // an invalid pattern matches nothing
        {{}, "12:1 a1:1 b:1"},
    };
    for (const Case& c : cases) {
        HelpKeywordIndex index;
        HelpTopic page;
        index.indexWords("12 a1 B", &page);
        index.setExclusions(c.patterns);
        index.removeExcluded();
        index.finish();
        EXPECT_EQ(listing(index), QString::fromLatin1(c.left)) << c.patterns.join(u',').toStdString();
    }
}

}  // namespace
