#include <gtest/gtest.h>

#include <QDomDocument>

#include "core/qt/xmlpp.h"
#include "ide/help/core/helpcontents.h"
#include "ide/help/testsupport/helpfixture.h"

namespace {

using helpfixture::shape;

QDomElement contentsOf(QDomDocument& doc, const QString& xml)
{
    EXPECT_TRUE(parseXmlKeepingText(doc, xml));
    return doc.documentElement();
}

TEST(HelpContentsTree, BuildsOneHomeTopicFromTheFileRules)
{
    struct Case {
        const char* xml;
        const char* shape;
    } cases[] = {
        // later top-level elements become children of the first, behind its own
        {"<contents><t title='A'><t title='a1'/></t><t title='B'/><t title='C'/></contents>", "A(a1 B C)"},
        // nested contents and attribute-less elements vanish below the top level
        {"<contents><t title='A'><contents><t title='x'/><g><t title='y'/></g></contents><t title='z'/></t></contents>",
         "A(x y z)"},
        // any attribute makes an item, whatever the tag
        {"<contents><t title='A'><anything other='1'/></t></contents>", "A()"},
        // a comment directly under contents gives an empty item; white space gives none
        {"<contents>\n  <t title='A'/>\n  <!-- c -->\n  <t title='B'/>\n</contents>", "A( B)"},
        // an attribute-less element at the top level still gives an item
        {"<contents><plain/><t title='B'/></contents>", "(B)"},
        {"<contents/>", ""},
    };
    for (const Case& c : cases) {
        QDomDocument doc;
        HelpContentsTree tree(QStringLiteral("/inst/html"));
        tree.readContents(contentsOf(doc, QString::fromLatin1(c.xml)));
        EXPECT_EQ(tree.first() ? shape(tree.first()) : QString(), QString::fromLatin1(c.shape)) << c.xml;
        EXPECT_LE(tree.topLevel().size(), 1u);
    }
}

TEST(HelpContentsTree, AttributesAndNumbersInPreorder)
{
    QDomDocument doc;
    HelpContentsTree tree(QStringLiteral("/inst/html"));
    tree.readContents(contentsOf(
        doc, QStringLiteral("<contents><t title='A' url='a.htm' ctags='h2|h3' copy='No'><t title='B' url='http://x/'>"
                            "<t title='C'/></t><t title='D'/></t></contents>")));
    const HelpTopic* a = tree.first();
    ASSERT_TRUE(a);
    const HelpTopic* b = a->children[0].get();
    EXPECT_EQ(a->ctags, QStringLiteral("h2|h3"));
    EXPECT_EQ(a->attributes.value(QStringLiteral("copy")), QStringLiteral("No"));
    EXPECT_FALSE(a->external);
    EXPECT_TRUE(b->external);
    const qint32 n = a->number;
    EXPECT_EQ(b->number, n + 1);
    EXPECT_EQ(b->children[0]->number, n + 2);
    EXPECT_EQ(a->children[1]->number, n + 3);
    EXPECT_EQ(tree.findByNumber(n + 2), b->children[0].get());
    EXPECT_EQ(tree.findByNumber(kNoTopicNumber), nullptr);
    EXPECT_EQ(tree.countItems(), 4);

    // A second reading in the same run numbers on.
    HelpContentsTree again(QStringLiteral("/inst/html"));
    again.readContents(doc.documentElement());
    EXPECT_EQ(again.first()->number, n + 4);
}

TEST(HelpContentsTree, CountsTheHomeSubtree)
{
    QDomDocument doc;
    HelpContentsTree tree;
    tree.readContents(contentsOf(doc, QStringLiteral("<contents><t title='A'><t title='B'/><t title='C'><t title='1'/>"
                                                     "<t title='2'/><t title='3'/></t></t></contents>")));
    EXPECT_EQ(tree.countItems(), 6);
    auto pdf = std::make_unique<HelpTopic>();
    pdf->kind = HelpTopic::PdfKind;
    tree.addTopLevel(std::move(pdf));
    EXPECT_EQ(tree.countItems(), 6);
    HelpContentsTree empty;
    EXPECT_EQ(empty.countItems(), 0);
}

TEST(HelpUrls, ResolveBelowTheHtmlDirectory)
{
    const QString html = QStringLiteral("/inst/html");
    struct Case {
        const char* url;
        const char* resolved;
    } cases[] = {
        {"a/../b.htm#x", "/inst/html/b.htm#x"},
        {"./sub/./p.htm", "/inst/html/sub/p.htm"},
        {"page.htm#a/../b", "/inst/html/page.htm#a/../b"},
        {"/abs/dir/../p.htm", "/abs/p.htm"},
        {"file:///abs/p.htm#m", "/abs/p.htm#m"},
        {"http://example.com/a/../b", "http://example.com/a/../b"},
        {"HTTP://example.com/", "HTTP://example.com/"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveHelpUrl(QString::fromLatin1(c.url), html), QString::fromLatin1(c.resolved)) << c.url;
    EXPECT_TRUE(isExternalHelpUrl(QStringLiteral("Http://x")));
    EXPECT_FALSE(isExternalHelpUrl(QStringLiteral("https://x")));
}

class Navigation : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.readContents(contentsOf(
            doc, QStringLiteral("<contents><t title='Home' url='home.htm'><t title='Head'><t title='P' url='p.htm'/>"
                                "</t><t title='Q' url='q.htm'/></t></contents>")));
        home = tree.first();
        head = home->children[0].get();
        p = head->children[0].get();
        q = home->children[1].get();
    }
    HelpTopic* pdf(HelpTopic* parent, const QString& title)
    {
        auto e = std::make_unique<HelpTopic>();
        e->kind = HelpTopic::PdfKind;
        e->title = title;
        e->pdfFile = QStringLiteral("/m.pdf");
        return parent ? parent->add(std::move(e)) : tree.addTopLevel(std::move(e));
    }

    QDomDocument doc;
    HelpContentsTree tree{QStringLiteral("/inst/html")};
    HelpTopic *home = nullptr, *head = nullptr, *p = nullptr, *q = nullptr;
};

TEST_F(Navigation, SectionsComeAheadOfTheFilesChildrenAndLinkBack)
{
    // Sections H2a (H3a, H3b), H2b, as page preparation adds them to Home.
    HelpTopic* first = home->children.front().get();
    HelpTopic* h2a = tree.addSection(home, QStringLiteral("H2a"), QStringLiteral("home.htm#a"), first);
    tree.addSection(h2a, QStringLiteral("H3a"), QStringLiteral("home.htm#a1"), nullptr);
    HelpTopic* h3b = tree.addSection(h2a, QStringLiteral("H3b"), QStringLiteral("home.htm#a2"), nullptr);
    HelpTopic* h2b = tree.addSection(home, QStringLiteral("H2b"), QStringLiteral("home.htm#b"), first);
    EXPECT_EQ(shape(home), QStringLiteral("Home(H2a(H3a H3b) H2b Head(P) Q)"));
    EXPECT_EQ(tree.previousTopic(head), h2b);  // Head has no page: previous from its first topic
    EXPECT_EQ(tree.previousTopic(p), h2b);
    EXPECT_EQ(tree.previousTopic(h2b), h3b);
    EXPECT_EQ(tree.previousTopic(h2a), home);
    EXPECT_EQ(tree.nextTopic(home), h2a);
    EXPECT_EQ(tree.pageTopic(h3b), home);
    EXPECT_EQ(tree.pageTopic(home), home);
    EXPECT_TRUE(tree.hasAnchor(h3b));
}

TEST_F(Navigation, NextSkipsHeadingsAndWalksIntoPdfEntries)
{
    EXPECT_EQ(tree.nextTopic(home), p);
    EXPECT_EQ(tree.nextTopic(p), q);
    EXPECT_EQ(tree.nextTopic(q), nullptr);
    HelpTopic* manual = pdf(nullptr, QStringLiteral("Manual"));
    pdf(manual, QStringLiteral("Chapter"));
    // PDF entries have no URL: they are no topics, so the walk runs past them.
    EXPECT_EQ(tree.nextTopic(q), nullptr);
    EXPECT_EQ(tree.previousTopic(manual->children[0].get()), nullptr);
    EXPECT_EQ(tree.previousTopic(manual), nullptr);
    EXPECT_EQ(tree.previousTopic(home), nullptr);
}

TEST_F(Navigation, HomePagePathsAndLookups)
{
    EXPECT_EQ(tree.firstPageUrl(), QStringLiteral("/inst/html/home.htm"));
    home->url.clear();
    home->resolved = false;
    head->url = QStringLiteral("head.htm");  // the chain of first children
    EXPECT_EQ(tree.firstPageUrl(), QStringLiteral("/inst/html/head.htm"));
    EXPECT_EQ(tree.topicPath(p), (QStringList{"Home", "", "Head", "/inst/html/head.htm", "P", "/inst/html/p.htm"}));
    EXPECT_EQ(tree.topicPath(nullptr), QStringList());
    EXPECT_EQ(tree.findByUrl(QStringLiteral("/inst/html/q.htm")), q);
    EXPECT_EQ(tree.findByUrl(QStringLiteral("q.htm")), nullptr);  // compared as given
    HelpContentsTree none;
    EXPECT_EQ(none.firstPageUrl(), QString());
}

TEST(HelpContentsFile, QuickLinksExclusionsAndConditionals)
{
    helpfixture::HelpTree t;
    helpfixture::writeSample(t);
    const HelpContentsFile file = loadHelpContentsFile(t.where.contentsFile);
    ASSERT_TRUE(file.loaded) << file.error.toStdString();
    EXPECT_EQ(file.quickLinks, (QList<QuickLink>{{"Start page", "index.htm"}, {"On the web", "http://example.com/help"}}));
    EXPECT_EQ(readExclusions(file.index), QStringList{"^[0-9]+$"});
    HelpContentsTree tree(t.html());
    tree.readContents(file.contents);
    EXPECT_EQ(shape(tree.first()),
              QStringLiteral("Home( Reference Device notes Web site Chapter(Tools Reference again) Appendix)"));

    QDomDocument doc;
    ASSERT_TRUE(parseXmlKeepingText(doc, QStringLiteral("<help><index><x regex='a'/><y/></index></help>")));
    EXPECT_EQ(readExclusions(doc.documentElement().firstChildElement()), (QStringList{"a", ""}));
    EXPECT_EQ(readQuickLinks(doc), QList<QuickLink>());
    EXPECT_FALSE(loadHelpContentsFile(t.page(QStringLiteral("missing.xml"))).loaded);
}

TEST(HelpContentsFile, DeepNestingIsReadToTheLimit)
{
    QString xml = QStringLiteral("<contents>");
    for (int i = 0; i < 200; ++i)
        xml += QStringLiteral("<t title='%1'>").arg(i);
    for (int i = 0; i < 200; ++i)
        xml += QStringLiteral("</t>");
    xml += QStringLiteral("</contents>");
    QDomDocument doc;
    HelpContentsTree tree;
    tree.readContents(contentsOf(doc, xml));
    int depth = 0;
    for (const HelpTopic* t = tree.first(); t && !t->children.empty(); t = t->children[0].get())
        ++depth;
    EXPECT_GT(depth, 16);
    EXPECT_LE(depth, 70);
}

}  // namespace
