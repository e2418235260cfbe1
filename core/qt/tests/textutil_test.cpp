#include "core/qt/textutil.h"

#include "testsupport/qtprint.h"

#include <gtest/gtest.h>

namespace {

TEST(TextUtil, HtmlEntities)
{
    EXPECT_EQ(escapeHtml("&lt;"), "&amp;lt;");
    EXPECT_EQ(unescapeHtml("&amp;lt;"), "&lt;");
    EXPECT_EQ(escapeHtml("<a href=\"x\">'b' \u00b7</a>"),
              "&lt;a href=&quot;x&quot;&gt;&apos;b&apos; &middot;&lt;/a&gt;");
    EXPECT_EQ(unescapeHtml("&LT;&nbsp;&gt;&quot;&apos;&middot;&amp;&bogus;&"), "&LT; >\"'\u00b7&&bogus;&");
    EXPECT_EQ(escapeHtml("a b"), "a b");
    const QString all = "x & y < z > \"q\" 'r' \u00b7";
    EXPECT_EQ(unescapeHtml(escapeHtml(all)), all);
}

TEST(TextUtil, NumbersAndSizes)
{
    const std::pair<quint32, const char*> thousands[] = {
        {0, "0"},        {999, "999"},           {1000, "1,000"},
        {1001, "1,001"}, {1000000, "1,000,000"}, {4294967295u, "4,294,967,295"}};
    for (const auto& [n, text] : thousands)
        EXPECT_EQ(formatThousands(n), text);
    const std::pair<quint32, const char*> kb[] = {{1023, "1023 bytes"},      {1024, "1 KB"},
                                                  {1536, "1.5 KB"},          {1126, "1 KB"},
                                                  {1024 * 1024, "1,024 KB"}, {0, "0 bytes"}};
    for (const auto& [n, text] : kb)
        EXPECT_EQ(formatKilobytes(n), text) << n;
    const std::pair<quint32, const char*> up[] = {
        {0, "0 KB"}, {1, "1 KB"}, {1023, "1 KB"}, {1024, "2 KB"}, {4294967295u, "4,194,304 KB"}};
    for (const auto& [n, text] : up)
        EXPECT_EQ(formatKilobytesRoundedUp(n), text) << n;
}

TEST(TextUtil, ElidePath)
{
    EXPECT_EQ(elidePath("/a/b/c.txt", 40), "/a/b/c.txt");
    EXPECT_EQ(elidePath("/a/b/averylongfilename.txt", 10), "averylongfilename.txt");
    EXPECT_EQ(elidePath("/one/two/three/file.c", 18), "/.../three/file.c");
    EXPECT_EQ(elidePath("/one/two/three/file.c", 20), "/.../three/file.c");  // one directory always goes
    EXPECT_EQ(elidePath("//server/share/dir/f.c", 20), "//server/.../dir/f.c");
    EXPECT_EQ(elidePath("//server/share/dir/f.c", 19), "//server/.../f.c");
    EXPECT_EQ(elidePath("rel/dir/sub/file.c", 14), ".../sub/file.c");
    EXPECT_EQ(elidePath("/x/file.c", 7), "file.c");
}

TEST(TextUtil, TypographyAndPrefixes)
{
    EXPECT_EQ(emDash(), QString(QChar(0x2014)));
    EXPECT_EQ(leftDoubleQuote() + rightDoubleQuote(), QString::fromUtf8("\u201c\u201d"));
    QStringList out{"keep"};
    prefixEach(out, "-I", ";;");
    EXPECT_EQ(out, QStringList{"keep"});
    prefixEach(out, "-I", "a;;b\\c;");
    EXPECT_EQ(out, (QStringList{"keep", "-Ia", "-Ib\\c"}));
}

}  // namespace
