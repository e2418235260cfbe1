#include <gtest/gtest.h>

#include "ide/help/core/helpcontents.h"
#include "ide/help/core/helppdf.h"
#include "ide/help/testsupport/helpfixture.h"

namespace {

QString shape(const HelpTopic* t) { return helpfixture::shape(t, true); }

TEST(PdfOutline, EntriesFromTheConvertedFile)
{
    struct Case {
        const char* xml;
        const char* shape;
    } cases[] = {
        // one outline root: it is the top-level entry
        {"<o filename='/d/guide.en.pdf'>\n <e title='Root' page='1'><e title='A' dest='a'/></e>\n</o>",
         "Root[1|](A[|a])"},
        // several: the document element is the top-level entry, titled after the PDF
        {"<o filename='/d/guide.en.pdf'><e title='A' page='2'/><e title='Untitled Document' page='5'/></o>",
         "guide[|](A[2|] guide[5|])"},
        {"<o filename='/d/g.pdf' title='Own title'/>", "Own title[|]"},
        // nodes that are not elements are transparent
        {"<o filename='/g.pdf'><e title='A'/><![CDATA[x]]><!-- c --><e title='B'/></o>", "g[|](A[|] B[|])"},
    };
    for (const Case& c : cases) {
        HelpContentsTree tree;
        HelpTopic* top = readPdfOutline(QByteArray(c.xml), tree);
        ASSERT_TRUE(top) << c.xml;
        EXPECT_EQ(shape(top), QString::fromLatin1(c.shape)) << c.xml;
        EXPECT_TRUE(top->isPdf());
        EXPECT_EQ(top->number, kNoTopicNumber);
    }
    HelpContentsTree tree;
    EXPECT_EQ(readPdfOutline("<o><unclosed></o>", tree), nullptr);
    EXPECT_EQ(readPdfOutline("", tree), nullptr);
    EXPECT_TRUE(tree.isEmpty());
    EXPECT_EQ(loadPdfOutline("/nonexistent/x.xml", tree), nullptr);
}

TEST(PdfOutline, DeepOutlinesAreReadToTheLimit)
{
    QByteArray xml = "<o filename='/x.pdf'><e title='root'>";
    for (int i = 0; i < 150; ++i)
        xml += "<e title='x'>";
    for (int i = 0; i < 150; ++i)
        xml += "</e>";
    xml += "</e></o>";
    HelpContentsTree tree;
    HelpTopic* top = readPdfOutline(xml, tree);
    ASSERT_TRUE(top);
    int depth = 0;
    for (const HelpTopic* t = top; !t->children.empty(); t = t->children[0].get())
        ++depth;
    EXPECT_LE(depth, 66);
}

TEST(PdfOutline, ConvertedNamesAreTheBaseNameUnlessAnotherPdfHasIt)
{
    helpfixture::HelpTree t;
    const QString dir = t.where.outlineDirectory;
    EXPECT_EQ(chooseConvertedFile(t.where, "/a/Guide.PDF"), dir + "/Guide.xml");
    EXPECT_EQ(chooseConvertedFile(t.where, "/a/manual.en.pdf"), dir + "/manual.xml");
    t.write(dir + "/manual.xml", "<o filename=\"/a/manual.en.pdf\"/>");
    EXPECT_EQ(chooseConvertedFile(t.where, "/a/manual.en.pdf"), dir + "/manual.xml");  // its own again
    EXPECT_EQ(chooseConvertedFile(t.where, "/b/manual.pdf"), dir + "/manual-2.xml");
    t.write(dir + "/manual-2.xml", "<o filename=\"/b/manual.pdf\"/>");
    EXPECT_EQ(chooseConvertedFile(t.where, "/b/manual.pdf"), dir + "/manual-2.xml");
    EXPECT_EQ(chooseConvertedFile(t.where, "/c/manual.pdf"), dir + "/manual-3.xml");
    EXPECT_EQ(outlinePdfFile(dir + "/manual.xml"), QStringLiteral("/a/manual.en.pdf"));
    EXPECT_EQ(helpPdfBaseName(".hidden.pdf"), QString());
    EXPECT_EQ(chooseConvertedFile(t.where, "/a/.hidden.pdf"), dir + "/pdf.xml");
}

TEST(HelpLocations, OneFolderPerInstallation)
{
    const HelpLocations a = HelpLocations::under("/opt/kv", "/c", "/d");
    const HelpLocations b = HelpLocations::under("/opt/kv2", "/c", "/d");
    EXPECT_NE(a.cacheDirectory, b.cacheDirectory);
    EXPECT_EQ(a.cacheFile, a.cacheDirectory + "/contents.bin");
    EXPECT_EQ(a.contentsFile, QStringLiteral("/opt/kv/html/contents.xml"));
    EXPECT_TRUE(a.outlineDirectory.startsWith("/d/kelvane/help/"));
    EXPECT_EQ(HelpLocations::installationKey("/opt/kv"), QStringLiteral("%2Fopt%2Fkv"));
    const QString longKey = HelpLocations::installationKey("/" + QString(500, u'x'));
    EXPECT_LE(longKey.size(), 200);
    EXPECT_NE(longKey, HelpLocations::installationKey("/" + QString(501, u'x')));
}

}  // namespace
