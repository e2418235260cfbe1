#include "core/qt/xmlnode.h"

#include "testsupport/unprivileged.h"
#include "core/qt/tests/xmldump.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstring>
#include <string>

namespace {

struct ParseCase {
    const char* text;
    bool keep;
    bool ok;
    const char* tree;  // "" for no root
    const char* error;
    int line;
};

TEST(XMLDocument, ParsesByTheRules)
{
    const ParseCase cases[] = {
        {"<a><b/><c/></a>", false, true, "a[b c]", "", 0},
        {"<a>\n <b/>\n</a>", true, true, "a[t:'\n ' b t:'\n']", "", 0},
        {"<a><b/></a>", true, true, "a[t:'' b t:'']", "", 0},
        {"<a>x\r\ny</a>", true, true, "a[t:'x\ny']", "", 0},
        {"<a v=\"1\r\n2\"/>", false, true, "a(v=1\r\n2)", "", 0},
        {"<a>\n<b x-y=\"1\"/></a>", false, false, "", "bad tagName", 1},
        {"<a><b x-y=\"1\"/></a>", false, false, "", "bad tagName", 0},
        {"<a></b>", false, false, "", "tagName mismatch", 0},
        {"<ab></a>", false, false, "", "tagName mismatch", 0},
        {"<a></a>", false, true, "a", "", 0},
        {"<a/><b/>", false, true, "b", "", 0},
        {"<a><b></b>", false, true, "", "", 0},
        {"<?xml version=\"1.0\"?><a/>", false, false, "", "bad tagName", 0},
        {"<a x='1'/>", false, false, "", "bad tagName", 0},
        {"<a x y=\"2\" z=w/>", false, true, "a(y=2)", "", 0},
        {"<a z=3/>", false, false, "", "bad tagName", 0},
        {"<a x=\"1\"y=\"2\"/>", false, true, "a(x=1,y=2)", "", 0},
        {"<a><b></></a>", false, true, "a[b]", "", 0},
        {"<a><!-- hi - there --><b/></a>", true, true, "a[t:'' c:' hi - there ' t:'' b t:'']", "", 0},
        {"<a><!-- x ---><b/>--></a>", true, true, "a[t:'' c:' x ---><b/>' t:'']", "", 0},
        {"<a><!-- never closed <b/></a>", true, true, "", "", 0},
        {"<!DOCTYPE r><r/>", false, true, "r", "", 0},
        {"  hello", false, true, "", "", 0},
        {"", false, true, "", "", 0},
        {"<a v=\"&lt;&amp;&gt;&quot;&apos;&copy;&\">&amp;lt; &x</a>", true, true, "a(v=<&>\"'&copy;&)[t:'&lt; &x']", "",
         0},
        {"<a>ok\0<b/></a>", true, true, "", "", 0},
        // Character references: decoded when they name a character a text can hold, else kept.
        {"<a v=\"&#65;&#x42;&#x3b1;&#9;\"/>", false, true, "a(v=AB\xce\xb1\t)", "", 0},
        {"<a v=\"&#0;&#xD800;&#x110000;&#;&#x;&#12\"/>", false, true, "a(v=&#0;&#xD800;&#x110000;&#;&#x;&#12)", "", 0},
    };
    for (const ParseCase& c : cases) {
        XMLDocument doc(c.keep);
        EXPECT_EQ(doc.parse(c.text), c.ok) << c.text;
        EXPECT_EQ(doc.root ? dump(doc.root) : "", c.tree) << c.text;
        if (!c.ok) {
            EXPECT_STREQ(doc.errorText, c.error) << c.text;
            EXPECT_EQ(doc.errorLine, c.line) << c.text;
        }
    }
}

TEST(XMLDocument, DoctypeAndSaveForms)
{
    XMLDocument doc(false);
    ASSERT_TRUE(doc.parse("<!DOCTYPE r><r/>"));
    EXPECT_STREQ(doc.doctypeName, "r");
    std::vector<char> b = doc.toBytes(0);
    EXPECT_EQ(std::string(b.begin(), b.end()), "<!DOCTYPE r>\n<r/>");

    XMLDocument two(false);
    ASSERT_TRUE(two.parse("<a x=\"1\" y=\"&lt;2&quot;\"><b/></a>"));
    b = two.toBytes(2);
    EXPECT_EQ(std::string(b.begin(), b.end()), "<a x=\"1\" y=\"&lt;2&quot;\">\n  <b/>\n</a>\n");
}

TEST(XMLDocument, SpecialCharactersSurviveSaveAndLoad)
{
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/m.xml").toStdString();
    XMLDocument doc(true);
    doc.root = new XMLElement(copyString("m"));
    doc.root->setAttribute(copyString("v"), copyString("a&b<c>\"d'"));
    doc.root->appendChild(new XMLData(copyString("x < y & z")));
    ASSERT_TRUE(doc.save(path.c_str(), 0));
    XMLDocument back(true);
    ASSERT_TRUE(back.load(path.c_str()));
    EXPECT_EQ(dump(back.root), "m(v=a&b<c>\"d')[t:'x < y & z']");
    // An outside checker accepts what we wrote.
    const QString xmllint = QStandardPaths::findExecutable("xmllint");
    if (xmllint.isEmpty())
        GTEST_SKIP() << "xmllint not installed";
    EXPECT_EQ(QProcess::execute(xmllint, {"--noout", QString::fromStdString(path)}), 0);
}

TEST(XMLDocument, AttributeControlCharactersAndQuotesReadBackExactly)
{
    XMLDocument doc(false);
    doc.root = new XMLElement(copyString("m"));
    doc.root->setAttribute(copyString("v"), copyString("l1\nl2\ttab\r\x01'q'"));
    std::vector<char> b = doc.toBytes(0);
    const std::string text(b.begin(), b.end());
    EXPECT_EQ(text, "<m v=\"l1&#10;l2&#9;tab&#13;&#1;&apos;q&apos;\"/>");
    XMLDocument back(false);
    ASSERT_TRUE(back.parse(text.c_str()));
    EXPECT_STREQ(back.root->attribute("v"), "l1\nl2\ttab\r\x01'q'");
}

TEST(XMLDocument, CreateElementLearnsTheLineOfItsStartTag)
{
    struct Noting : XMLDocument {
        Noting() : XMLDocument(false) {}
        XMLElement* createElement(char* tag) override
        {
            lines.push_back(parseLine);
            return XMLDocument::createElement(tag);
        }
        std::vector<int> lines;
    } doc;
    ASSERT_TRUE(doc.parse("<a>\n  <b/><c\n x=\"1\"/>\n\n<d/></a>"));
    EXPECT_EQ(doc.lines, (std::vector<int>{1, 2, 2, 5}));
}

TEST(XMLDocument, LoadAndSaveFailures)
{
    XMLDocument doc(false);
    doc.errorLine = 7;
    EXPECT_FALSE(doc.load("/nonexistent/x.xml"));
    EXPECT_STREQ(doc.errorText, "couldn't read /nonexistent/x.xml");
    EXPECT_EQ(doc.errorLine, 7);
    EXPECT_FALSE(doc.save("/nonexistent/x.xml", 2));
    EXPECT_STREQ(doc.errorText, "couldn't write /nonexistent/x.xml");

    // A write cut short (a file size limit stands in for a full disk) fails and keeps the old file.
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/m.xml").toStdString();
    doc.root = new XMLElement(copyString("m"));
    doc.root->setAttribute(copyString("v"), copyString("a value longer than the limit"));
    ASSERT_TRUE(doc.save(path.c_str(), 2));
    QFile saved(QString::fromStdString(path));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray before = saved.readAll();
    saved.close();
    doc.root->setAttribute(copyString("w"), copyString("more"));
    EXPECT_EQ(
        testsupport::runUnderFileSizeLimit(
            16, [&] { return !doc.save(path.c_str(), 2) && std::string(doc.errorText) == "couldn't write " + path; }),
        0);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), before);
}

TEST(XMLElement, AttributesKeepOrderAndOwnership)
{
    XMLElement e(copyString("e"));
    e.setAttribute(copyString("x"), copyString("1"));
    e.setAttribute(copyString("y"), copyString("2"));
    e.setAttribute(copyString("x"), copyString("3"));  // ASan checks the freed name
    ASSERT_EQ(e.attributes().size(), 2u);
    EXPECT_STREQ(e.attributes()[0].first, "x");
    EXPECT_STREQ(e.attribute("x"), "3");
    e.removeAttribute("missing");
    e.removeAttribute("x");
    EXPECT_FALSE(e.hasAttribute("x"));
    EXPECT_EQ(e.attribute("x"), nullptr);
}

TEST(XMLNode, ChildOperations)
{
    XMLElement p(copyString("p"));
    auto* a = new XMLElement(copyString("a"));
    auto* b = new XMLElement(copyString("b"));
    auto* c = new XMLElement(copyString("c"));
    p.appendChild(a);
    p.appendChild(c);
    p.prependChild(b);
    EXPECT_EQ(dump(&p), "p[b a c]");
    XMLElement stranger(copyString("s"));
    p.removeChild(&stranger);
    p.removeChild(a);
    EXPECT_EQ(dump(&p), "p[b c]");
    EXPECT_EQ(a->parent, &p);
    auto* d = new XMLElement(copyString("d"));
    p.replaceChild(b, d);
    EXPECT_EQ(dump(&p), "p[d c]");
    delete b;
    a->nextSibling = nullptr;
    auto* e = new XMLElement(copyString("e"));
    a->nextSibling = e;
    p.insertChildrenAfter(d, a);
    EXPECT_EQ(dump(&p), "p[d a e c]");
    EXPECT_EQ(e->parent, &p);
}

TEST(XMLNode, DeepTreesAreDestroyedAndWrittenWithoutRecursion)
{
    XMLDocument doc(false);
    doc.root = new XMLElement(copyString("r"));
    XMLNode* at = doc.root;
    for (int i = 0; i < 50000; ++i) {
        auto* n = new XMLElement(copyString("n"));
        at->appendChild(n);
        at = n;
    }
    const std::vector<char> bytes = doc.toBytes(0);
    EXPECT_EQ(bytes.size(), std::strlen("<r>") + 50000 * std::strlen("<n></n>") + std::strlen("</r>") - 3);
}

TEST(XMLDocument, NestingBeyondTheBoundIsAnError)
{
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "<a>";
    XMLDocument doc(false);
    EXPECT_FALSE(doc.parse(text.c_str()));
    EXPECT_STREQ(doc.errorText, "elements nested too deeply");
}

}  // namespace
