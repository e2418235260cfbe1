/*
 * Checks the contents page made from a contents file and the filter for Doxygen pages. The
 * fixture's page() parses the contents, points the state at a temporary directory and joins the
 * lines of contentsPageLines, so a test compares a whole page as one string. Page files that
 * titles are taken from must be written to that directory before page() is called. The filter test
 * works on a parsed document in place and compares what htmlDocumentText writes.
 */
#include "doctools/manuo/contentspage.h"

#include <gtest/gtest.h>

#include <QDomDocument>

#include "core/qt/xmlpp.h"
#include "doctools/manuo/htmlwriter.h"
#include "doctools/manuo/helppages.h"
#include "doctools/manuo/preparerstate.h"
#include "doctools/manuo/testsupport/samplehelp.h"
#include "testsupport/qtprint.h"
#include "testsupport/testdir.h"

namespace {

class ContentsPageTest : public ::testing::Test {
protected:
    // The input directory is set before the lines are made, because urls in the contents are
    // looked up below it. An empty target leaves the target attribute out of the links.
    QString page(const char* contents, const QString& target = QString())
    {
        QDomDocument doc;
        EXPECT_TRUE(parseXmlKeepingText(doc, QString::fromUtf8(contents)));
        state.inputDirectory = QString::fromStdString(dir.path);
        return contentsPageLines(state, doc, target).join(u'\n');
    }

    // GoogleTest makes a new fixture for each test, so neither page files nor state pass from one
    // to the next.
    testsupport::TestDir dir;
    HelpPreparerState state;
};

// An entry with children closes its "li" on a line of its own after the nested list, and nested
// entries stand four spaces deeper. One without children closes on the same line, and one without
// a url gets no link.
TEST_F(ContentsPageTest, NestedListsAtTheirIndentation)
{
    // The contents file's own indentation is no part of the tree.
    EXPECT_EQ(page(R"(<help>
  <content title="A" url="a.htm">
    <content title="A1" url="a1.htm"/>
  </content>
  <content title="B"/>
</help>)"),
              "<html>\n"
              "  <body>\n"
              "    <ul>\n"
              "      <li><a href=\"a.htm\"><div id=\"content\">A</div></a>\n"
              "        <ul>\n"
              "          <li><a href=\"a1.htm\"><div id=\"content\">A1</div></a></li>\n"
              "        </ul>\n"
              "      </li>\n"
              "      <li><div id=\"content\">B</div></li>\n"
              "    </ul>\n"
              "  </body>\n"
              "</html>");
}

// The text of an entry is its title, else the title of the page it names, else the url itself. An
// empty title counts as none.
TEST_F(ContentsPageTest, HeadingsTitlesAndTargets)
{
    // The url adds "#sec" to this name: the fragment is dropped to find the file but kept in the
    // link.
    samplehelp::writeFile(dir("guide/titled.htm"), "<html><head><title>From the page</title></head><body/></html>");
    samplehelp::writeFile(dir("guide/untitled.htm"), "<html><body>no title</body></html>");
    // The name has characters that need escaping both in the href and in the visible text.
    samplehelp::writeFile(dir("a&b\".htm"), "<html/>");
    // The target is escaped as well, and appears only on entries with a url. The Greek letter
    // stays a character, since these are lines of text and not yet ASCII bytes.
    EXPECT_EQ(page(R"(<help><content title="Parts &#937;">
  <content url="guide/titled.htm#sec"><content title="R&amp;D &lt;beta&gt; 'q' &#183;"/></content>
  <content url="guide/untitled.htm"/>
  <content title="" url="a&amp;b&quot;.htm"/>
  <content url="http://example.com/"/>
</content></help>)",
                   "main&\""),
              "<html>\n  <body>\n    <ul>\n"
              "      <li><div id=\"content\">Parts \u03a9</div>\n"
              "        <ul>\n"
              "          <li><a href=\"guide/titled.htm#sec\" target=\"main&amp;&quot;\"><div id=\"content\">From the page</div></a>\n"
              "            <ul>\n"
              "              <li><div id=\"content\">R&amp;D &lt;beta&gt; &apos;q&apos; &middot;</div></li>\n"
              "            </ul>\n"
              "          </li>\n"
              "          <li><a href=\"guide/untitled.htm\" target=\"main&amp;&quot;\"><div id=\"content\">guide/untitled.htm</div></a></li>\n"
              "          <li><a href=\"a&amp;b&quot;.htm\" target=\"main&amp;&quot;\"><div id=\"content\">a&amp;b&quot;.htm</div></a></li>\n"
              "          <li><a href=\"http://example.com/\" target=\"main&amp;&quot;\"><div id=\"content\">http://example.com/</div></a></li>\n"
              "        </ul>\n"
              "      </li>\n"
              "    </ul>\n  </body>\n</html>");
}

// The first node among siblings decides whether they form a list. In the first case the comment
// comes first, so "Lost" is dropped while its child opens a list at the outermost indentation.
TEST_F(ContentsPageTest, ARunThatDoesNotStartWithAnEntryOpensNoList)
{
    // A comment or another element first: only the children of the run's nodes are looked at.
    EXPECT_EQ(page("<help><!-- c --><content title=\"Lost\"><content title=\"Child\"/></content></help>"),
              "<html>\n  <body>\n    <ul>\n      <li><div id=\"content\">Child</div></li>\n    </ul>\n  </body>\n</html>");
    // The group is no entry either: its child is listed, and the entry beside it is dropped.
    EXPECT_EQ(page("<help><group><content title=\"In group\"/></group><content title=\"Lost\"/></help>"),
              "<html>\n  <body>\n    <ul>\n      <li><div id=\"content\">In group</div></li>\n    </ul>\n  </body>\n</html>");
    // An entry of another name in a run is listed; one with neither url nor title is not.
    EXPECT_EQ(page("<help><content title=\"A\"/><topic url=\"t.htm\" title=\"T\"/><content/></help>"),
              "<html>\n  <body>\n    <ul>\n      <li><div id=\"content\">A</div></li>\n"
              "      <li><a href=\"t.htm\"><div id=\"content\">T</div></a></li>\n    </ul>\n  </body>\n</html>");
}

// The class must match as a whole, so "navtab2" stays. A "navtab" inside a table takes its cell
// with it, leaving one "td" in the row. Text directly in the body gets a "p" of its own, while
// text already in one is left alone.
TEST(DoxygenFilter, DropsNavigationAndWrapsLooseText)
{
    QDomDocument doc;
    ASSERT_TRUE(parseXmlKeepingText(doc, "<html><head><title>t</title></head><body>loose<div class=\"nav\">n</div>"
                                         "<table><tr><td><div class=\"navtab\">tab</div></td><td>kept</td></tr></table>"
                                         "<div class=\"navtab\">bar</div><div class=\"navtab2\">other</div>"
                                         "<p>text</p>tail</body></html>"));
    // QDom nodes are handles on shared data, so changes made through this node show in doc.
    doxygenFilter(doc.firstChild());
    EXPECT_EQ(htmlDocumentText(doc), "<html><head><title>t</title></head><body><p>loose</p>"
                                     "<table><tr><td>kept</td></tr></table><div class=\"navtab2\">other</div>"
                                     "<p>text</p><p>tail</p></body></html>\n");
}

}  // namespace
