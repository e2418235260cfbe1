/*
 * Follows HtmlTemplate from reading its files to the bytes written. Most tests use poured(), which
 * writes a template and a page to a temporary directory, loads both, applies the template and
 * returns the HTML text. Error cases go through failure(), which turns a thrown HException into
 * its message so that it can be compared like any other text.
 */
#include "doctools/manuo/htmltemplate.h"

#include <gtest/gtest.h>

#include <QDate>

#include "core/base/hexception.h"
#include "doctools/manuo/htmlwriter.h"
#include "doctools/manuo/testsupport/samplehelp.h"
#include "testsupport/qtprint.h"
#include "testsupport/testdir.h"

namespace {

class HtmlTemplateTest : public ::testing::Test {
protected:
    // Gives back the full path, ready for loading. A name used again in the same test replaces the
    // earlier file, as happens at every further call of poured().
    QString file(const char* name, const std::string& text)
    {
        samplehelp::writeFile(dir(name), text);
        return QString::fromStdString(dir(name));
    }
    // The page poured into the template, as written.
    QString poured(const std::string& templateText, const std::string& pageText)
    {
        // A new object for each call, so no page or template is left from the call before.
        HtmlTemplate t;
        t.loadTemplate(file("template.htm", templateText));
        t.loadPage(file("page.htm", pageText));
        // Taken before apply(), after which document() gives the filled template instead. The copy
        // shares its nodes with the page, so it shows what the imports moved out.
        source = t.document();
        t.apply();
        QString text = QString::fromLatin1(htmlDocumentText(t.document()));
        // The writer ends each top-level node with a newline. One is checked and cut off here, so
        // the expected strings need none.
        EXPECT_TRUE(text.endsWith(u'\n'));
        text.chop(1);
        return text;
    }
    // A call that throws nothing gives a text that matches no expected message, so the comparison
    // fails. Exceptions of other types pass through to GoogleTest.
    std::string failure(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const HException& e) {
            return e.message;
        }
        return "no exception";
    }

    testsupport::TestDir dir;
    QDomDocument source;
};

// Without import_root the two paragraphs replace the import and the "body" tag is gone; with it
// the "body" element itself moves in.
TEST_F(HtmlTemplateTest, ImportsTakeTheChildrenOrTheWholeElement)
{
    const std::string page = "<html><body><p>one</p><p>two</p></body></html>";
    EXPECT_EQ(poured("<html><div><import element_type=\"body\"/></div></html>", page),
              "<html><div><p>one</p><p>two</p></div></html>");
    // The page's body went with its children.
    EXPECT_TRUE(source.elementsByTagName("body").isEmpty());
    EXPECT_EQ(poured("<html><div><import element_type=\"body\" import_root=\"yes\"/></div></html>", page),
              "<html><div><body><p>one</p><p>two</p></body></div></html>");
}

TEST_F(HtmlTemplateTest, ImportsChooseByAttributeAndFallBackOnTheTemplate)
{
    // Three elements of one name: two differ by id and the last has none, so each import below
    // shows which one was chosen.
    const std::string page =
        "<html><body><div id=\"side\">side</div><div id=\"main\">main</div><div>plain</div></body></html>";
    EXPECT_EQ(poured("<r><import element_type=\"div\" attribute_name=\"id\" attribute_value=\"main\"/></r>", page),
              "<r>main</r>");
    // An empty value matches whatever the id is, so the first "div" in document order is taken.
    EXPECT_EQ(poured("<r><import element_type=\"div\" attribute_name=\"id\" attribute_value=\"\"/></r>", page),
              "<r>side</r>");
    // No "div" has this id in the page or in the template, so the import is removed and nothing
    // takes its place.
    EXPECT_EQ(poured("<r><import element_type=\"div\" attribute_name=\"id\" attribute_value=\"none\"/></r>", page),
              "<r></r>");
    // Nothing of that kind in the page: the template's own element gives its children.
    EXPECT_EQ(poured("<r><import element_type=\"footer\"/><footer><b>f</b></footer></r>", page), "<r><b>f</b></r>");
    // An element around the import cannot take its place; the import goes.
    EXPECT_EQ(poured("<r><section><import element_type=\"section\"/>s</section></r>", page),
              "<r><section>s</section></r>");
    // The page has no "import" element, and the only one in the template is the import itself,
    // which cannot be its own replacement.
    EXPECT_EQ(poured("<r><import element_type=\"import\" import_root=\"x\"/></r>", page), "<r></r>");
}

// An unknown macro name leaves empty text, hence the two bars side by side, while a macro element
// without a name stays in the output.
TEST_F(HtmlTemplateTest, MacrosGiveTheDateAndUnknownOnesGo)
{
    const QString year = QString::number(QDate::currentDate().year());
    // The day has no leading zero, as QString::number gives it: "5" and not "05".
    const QString day = QString::number(QDate::currentDate().day());
    EXPECT_EQ(poured("<p><macro name=\"Day\"/>.<macro name=\"Year\"/>|<macro name=\"Nope\"/>|<macro/></p>", "<html/>"),
              "<p>" + day + "." + year + "||<macro></macro></p>");
    // The macros are there from construction on, before a template or page is loaded.
    HtmlTemplate t;
    EXPECT_FALSE(t.macros().value("Month").isEmpty());
    // Imported content is not visited again: its macros stay as they are.
    EXPECT_EQ(poured("<p><import element_type=\"body\"/></p>", "<body><macro name=\"Year\"/></body>"),
              "<p><macro name=\"Year\"></macro></p>");
}

TEST_F(HtmlTemplateTest, WritesTheTextAsThePageHoldsIt)
{
    // White space, entity references, characters above ASCII, void elements and raw script text.
    const std::string doctype = "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                                "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n";
    // The entity reference and the typed U+00A0 both come out as "&nbsp;", while the other
    // characters above ASCII become numbers, such as U+03A9 as "&#937;". The page's document type
    // is not carried into the result, which begins with the template's root.
    EXPECT_EQ(poured("<x><import element_type=\"body\"/></x>",
                     doctype + "<body><b>x</b> <i>y</i>&nbsp;z\u00a0<em>\u03a9\u2014\u2019</em>\n<pre><b>int</b>\n  x;</pre>"
                     "<br/><img src=\"a.gif\"/><a name=\"top\"/><script src=\"s.js\"/>"
                     "<script>if (a &lt; b &amp;&amp; c) f();</script></body>"),
              "<x><b>x</b> <i>y</i>&nbsp;z&nbsp;<em>&#937;&#8212;&#8217;</em>\n<pre><b>int</b>\n  x;</pre>"
              "<br /><img src=\"a.gif\" /><a name=\"top\"></a><script src=\"s.js\"></script>"
              "<script>if (a < b && c) f();</script></x>");
    // Attributes in name order, escaped as attribute text.
    EXPECT_EQ(poured("<x><import element_type=\"body\"/></x>",
                     "<body><a title=\"R&amp;D &lt;&quot;\u00e9&quot;&gt;\" href=\"a.htm\">l</a><!-- c --></body>"),
              "<x><a href=\"a.htm\" title=\"R&amp;D &lt;&quot;&#233;&quot;&gt;\">l</a><!-- c --></x>");
}

// With no apply() call, document() is the page itself, so its own document type is written.
TEST_F(HtmlTemplateTest, DocumentTypeAndTitle)
{
    HtmlTemplate t;
    t.loadPage(file("p.htm", "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                             "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
                             "<html><head><title>A&nbsp;<b>b</b> \u03a9</title></head><body><title>2</title></body></html>"));
    // The title joins the text of nested elements and resolves the reference: "A", U+00A0, "b",
    // then a space and the Greek letter. The second title, in the body, is not reached.
    EXPECT_EQ(t.title(), QString::fromUtf16(u"A\u00a0b \u03a9"));
    EXPECT_PRED2([](const QString& text, const char* start) { return text.startsWith(QLatin1String(start)); },
                 QString::fromLatin1(htmlDocumentText(t.document())),
                 "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
              "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n<html><head><title>A&nbsp;<b>b</b> &#937;");
    // The same object loads another page; the title of the first must not remain.
    t.loadPage(file("q.htm", "<html><body>none</body></html>"));
    EXPECT_EQ(t.title(), QString());
}

TEST_F(HtmlTemplateTest, Failures)
{
    const QString bad = file("bad.htm", "<html><body><p>open</body></html>");
    const QString missing = QString::fromStdString(dir("missing.htm"));
    EXPECT_EQ(failure([&] { HtmlTemplate().loadPage(missing); }), "cannot open xml file " + missing.toStdString());
    // A directory exists but cannot be read as a file, and gives the same message as a missing
    // one.
    EXPECT_EQ(failure([&] { HtmlTemplate().loadPage(QString::fromStdString(dir.path)); }),
              "cannot open xml file " + dir.path);
    const std::string parse = failure([&] { HtmlTemplate().loadTemplate(bad); });
    // Searching backwards from position 0 tests for a prefix. The parser's own wording in the
    // middle is left unchecked; only the frame around it is compared.
    EXPECT_EQ(parse.rfind("Cannot load xml file: " + bad.toStdString() + " - ", 0), 0u) << parse;
    EXPECT_NE(parse.find(", line 1, col "), std::string::npos) << parse;
    // A loaded page is not enough for apply(), which refuses to run without a template.
    EXPECT_EQ(failure([&] {
                  HtmlTemplate t;
                  t.loadPage(file("ok.htm", "<html/>"));
                  t.apply();
              }),
              "no template file loaded");
    HtmlTemplate t;
    t.loadPage(file("ok.htm", "<html/>"));
    // The parent directories do not exist, and save() does not create them.
    const QString into = QString::fromStdString(dir.path + "/no/such/dir/page.htm");
    EXPECT_EQ(failure([&] { t.save(into); }), "cannot open " + into.toStdString());
}

TEST_F(HtmlTemplateTest, PagesGoThroughThePreprocessor)
{
    // The page names this file without a directory, and both lie in the same one.
    file("part.xml", "<div>included</div>");
    // The define stands before the ifdef that asks for it and leaves nothing in the output. The
    // block for the undefined name vanishes with its content.
    EXPECT_EQ(poured("<x><import element_type=\"body\"/></x>",
                     "<body><define name=\"who\" value=\"w\"/><ifdef name=\"who\"><p>defined</p></ifdef>"
                     "<ifdef name=\"nobody\"><p>not</p></ifdef><include filename=\"part.xml\"/></body>"),
              "<x><p>defined</p><div>included</div></x>");
}

}  // namespace
