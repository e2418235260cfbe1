#include <gtest/gtest.h>

#include <QDomDocument>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include "core/qt/xmlpp.h"
#include "ide/help/core/helpcontents.h"
#include "ide/help/core/helppage.h"
#include "ide/help/testsupport/helpfixture.h"
#include "testsupport/unprivileged.h"

namespace {

using helpfixture::shape;

class PagePreparation : public ::testing::Test {
protected:
    HelpTopic* topic(const QString& xml)
    {
        EXPECT_TRUE(parseXmlKeepingText(doc, QStringLiteral("<contents>") + xml + QStringLiteral("</contents>")));
        tree.readContents(doc.documentElement());
        return tree.first();
    }
    QByteArray prepare(HelpTopic* item, const QString& name)
    {
        return prepareHelpPage(t.page(name), item, tree, &t.where);
    }

    helpfixture::HelpTree t;
    QDomDocument doc;
    HelpContentsTree tree{t.html()};
};

TEST_F(PagePreparation, TitleFromThePageOrTheFallback)
{
    t.write(QStringLiteral("a.htm"), "<html><TITLE lang=\"en\">A\r\n<b>bold</b> &amp; more</TITLE><title>second</title>");
    t.write(QStringLiteral("b.htm"), "<html><body>no title</body></html>");
    HelpTopic* home = topic(QStringLiteral("<t url='a.htm'><t url='b.htm'/><t title='Kept' url='b.htm'/></t>"));
    prepare(home, QStringLiteral("a.htm"));
    EXPECT_EQ(home->title, QStringLiteral("Abold & more"));
    prepare(home->children[0].get(), QStringLiteral("b.htm"));
    EXPECT_EQ(home->children[0]->title, QStringLiteral("no title provided in either content.xml or ") + t.page("b.htm"));
    prepare(home->children[1].get(), QStringLiteral("b.htm"));
    EXPECT_EQ(home->children[1]->title, QStringLiteral("Kept"));
    EXPECT_EQ(prepareHelpPage(t.page("missing.htm"), home, tree, &t.where), QByteArray());
}

TEST_F(PagePreparation, SectionsNestByTagLevelAheadOfTheFilesChildren)
{
    const QByteArray page = "<body>#htmlif (Other)<h2>Gone</h2>#endhtmlif\n<H2 class=\"x\">First</H2><h3>Sub a</h3>"
                            "<h4>not a section</h4><h3>Sub &amp; b</h3><h2>Second</h2></body>";
    t.write(QStringLiteral("p.htm"), page);
    HelpTopic* home = topic(QStringLiteral("<t title='P' url='p.htm' ctags='H2|h3'><t title='Child' url='c.htm'/></t>"));
    const QByteArray out = prepare(home, QStringLiteral("p.htm"));
    EXPECT_EQ(shape(home), QStringLiteral("P(First(Sub a Sub & b) Second Child)"));
    const HelpTopic* first = home->children[0].get();
    EXPECT_EQ(first->url, QStringLiteral("p.htm#First"));
    EXPECT_EQ(first->children[1]->url, QStringLiteral("p.htm#Sub &amp; b"));
    EXPECT_EQ(first->number, kNoTopicNumber);
    EXPECT_TRUE(out.contains("<H2 name=\"First\" id=\"First\" class=\"x\">First</H2>"));
    EXPECT_TRUE(out.contains("<h3 name=\"Sub &amp; b\" id=\"Sub &amp; b\">"));
    EXPECT_FALSE(out.contains("Gone"));
    // Written back as processed: conditionals applied and anchors in place.
    EXPECT_EQ(t.read(QStringLiteral("p.htm")), out);
    // Each heading gains ` name="X" id="X"`; the dropped block keeps its length as blanks.
    EXPECT_EQ(out.size(), page.size() + 2 * QByteArray(" name=\"First\" name=\"Sub a\" name=\"Sub &amp; b\" name=\"Second\"").size() - 4 * 2);
}

TEST_F(PagePreparation, NamedHeadingsKeepTheirNamesAndThePageIsNotRewritten)
{
    t.write(QStringLiteral("n.htm"), "<h2 name=\"one\">One</h2><h2 id=\"z\" name=\"two\">Two</h2>");
    QFileInfo before(t.page(QStringLiteral("n.htm")));
    const ino_t inode = [&] {
        struct stat st {};
        ::stat(QFile::encodeName(t.page(QStringLiteral("n.htm"))).constData(), &st);
        return st.st_ino;
    }();
    HelpTopic* home = topic(QStringLiteral("<t title='N' url='n.htm' ctags='h2'/>"));
    prepare(home, QStringLiteral("n.htm"));
    EXPECT_EQ(shape(home), QStringLiteral("N(One Two)"));
    EXPECT_EQ(home->children[1]->url, QStringLiteral("n.htm#two"));
    struct stat st {};
    ::stat(QFile::encodeName(t.page(QStringLiteral("n.htm"))).constData(), &st);
    EXPECT_EQ(st.st_ino, inode);  // not replaced
}

TEST_F(PagePreparation, PreparingAgainGivesTheSameSectionsAndBytes)
{
    t.write(QStringLiteral("g.htm"), "<h2>A</h2><h3>B</h3><h2>C</h2>");
    HelpTopic* home = topic(QStringLiteral("<t title='G' url='g.htm' ctags='h2|h3'/>"));
    const QByteArray once = prepare(home, QStringLiteral("g.htm"));
    QDomDocument doc2;
    ASSERT_TRUE(parseXmlKeepingText(doc2, QStringLiteral("<contents><t title='G' url='g.htm' ctags='h2|h3'/></contents>")));
    HelpContentsTree again(t.html());
    again.readContents(doc2.documentElement());
    const QByteArray twice = prepareHelpPage(t.page("g.htm"), again.first(), again, &t.where);
    EXPECT_EQ(once, twice);
    EXPECT_EQ(shape(again.first()), shape(home));
    EXPECT_EQ(t.read(QStringLiteral("g.htm")), once);
}

TEST_F(PagePreparation, TagNamesAreNotPatterns)
{
    t.write(QStringLiteral("r.htm"), "<h2>A</h2><p>x</p>");
    HelpTopic* home = topic(QStringLiteral("<t title='R' url='r.htm' ctags='.*|h['/>"));
    prepare(home, QStringLiteral("r.htm"));
    EXPECT_TRUE(home->children.empty());
}

// A read-only installation: the prepared page goes to the cache copy, the page stays as it was.
TEST_F(PagePreparation, ReadOnlyPagesArePreparedIntoTheCache)
{
    const QByteArray page = "<h2>Only</h2>";
    t.write(QStringLiteral("ro.htm"), page);
    ::chmod(QFile::encodeName(t.root()).constData(), 0755);
    ::chmod(QFile::encodeName(t.root() + "/inst").constData(), 0755);
    ::chmod(QFile::encodeName(t.html()).constData(), 0555);
    ::chmod(QFile::encodeName(t.page("ro.htm")).constData(), 0444);
    QDir().mkpath(t.root() + "/cache");
    if (::geteuid() == 0)
        (void)::chown(QFile::encodeName(t.root() + "/cache").constData(), testsupport::kNobody, testsupport::kNobody);
    const int status = testsupport::runUnprivileged([&] {
        HelpTopic* home = topic(QStringLiteral("<t title='RO' url='ro.htm' ctags='h2'/>"));
        const QByteArray out = prepare(home, QStringLiteral("ro.htm"));
        return home->children.size() == 1 && t.read(QStringLiteral("ro.htm")) == page &&
               t.read(t.where.preparedCopyOf(t.page("ro.htm"))) == out && out.contains("name=\"Only\"") &&
               t.where.pageToShow(t.page("ro.htm")) == t.where.preparedCopyOf(t.page("ro.htm"));
    });
    ::chmod(QFile::encodeName(t.html()).constData(), 0755);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(t.where.preparedCopyOf(t.page("sub/x.htm")), t.where.preparedDirectory + "/sub/x.htm");
    EXPECT_EQ(t.where.preparedCopyOf("/elsewhere/y.htm"), t.where.preparedDirectory + "/_root/elsewhere/y.htm");
}

}  // namespace
