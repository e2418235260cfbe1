#include "core/qt/xmlpp2.h"

#include "testsupport/qtprint.h"
#include "core/qt/tests/xmldump.h"
#include "testsupport/xmlfixture.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QStandardPaths>

#include <string>

namespace {

class TestPP : public XMLPP2 {
public:
    void warning(const QString& message) override { warnings.append(message); }
    QStringList warnings;
};

std::string load(TestPP& pp, const FileTree& t, const char* file, const char* macros = "")
{
    EXPECT_TRUE(pp.load(QFile::encodeName(t.path(file)).constData(), macros)) << pp.errorText;
    return pp.root ? dump(pp.root) : "";
}

struct Case {
    const char* text;
    const char* macros;
    const char* tree;
};

TEST(XMLPP2, DirectivesOverTheCompactTree)
{
    const Case cases[] = {
        {"<r><ifdef name=\"platform\"><a/></ifdef></r>", "", "r"},
        {"<r><define name=\"platform\" value=\"MSP430\"/><ifdef name=\"platform\"><a/></ifdef></r>", "", "r[a]"},
        {"<r><if p=\"x,y\"><a/></if><ifnot p=\"y\"><b/></ifnot></r>", "p=y", "r[a]"},
        {"<r><expand_definition name=\"a\"><k/></expand_definition></r>", "", "r[expand_definition(name=a)[k]]"},
        {"<r><switch name=\"p\"><case value=\"1\"><a/></case><case value=\"2\"><b/></case><default><c/></default>"
         "</switch><z/></r>",
         "p=2", "r[b z]"},
        {"<r a=\"$(A)$(B)\" c=\"$(C)\"/>", "A=1;B=2", "r(a=12,c=$(C))"},
        {"<r a=\"$(A)\"/>", "A=1\\;B=2", "r(a=1\\)"},
        {"<if p=\"1\"><a/><b/></if>", "p=1", "a"},
    };
    for (const Case& c : cases) {
        FileTree t{{"m.xml", c.text}};
        TestPP pp;
        EXPECT_EQ(load(pp, t, "m.xml", c.macros), c.tree) << c.text;
        EXPECT_TRUE(pp.warnings.isEmpty()) << c.text;
    }
}

TEST(XMLPP2, UnchangedAttributesKeepTheirArrays)
{
    FileTree t{{"m.xml", "<r a=\"$(none)\" b=\"$(A)\" c=\"plain\"/>"}};
    TestPP pp;
    ASSERT_TRUE(pp.XMLDocument::load(QFile::encodeName(t.path("m.xml")).constData()));
    const char* a = pp.root->attribute("a");
    XMLPP2::expandAttributeMacros(pp.root, MacroExpander::parseDefinitions({"A=1"}));
    // The replaced value's array is freed, so a new one may sit at its old address: only its text says
    // that it changed.
    EXPECT_EQ(pp.root->attribute("a"), a);
    EXPECT_STREQ(pp.root->attribute("b"), "1");
}

TEST(XMLPP2, Includes)
{
    FileTree t{{"m.xml",
                "<r><include filename=\"d/i.xml\" macros=\"X=a;\nY=b\"/><include filename=\"d/i.xml\" no_root=\"\"/>"
                "</r>"},
               {"d/i.xml", "<i v=\"$(X)$(Y)\"><include filename=\"j.xml\"/></i>"},
               {"d/j.xml", "<j/>"},
               {"top.xml", "<include filename=\"d/dt.xml\"/>"},
               {"d/dt.xml", "<!DOCTYPE dt><dt><k/></dt>"}};
    TestPP pp;
    EXPECT_EQ(load(pp, t, "m.xml"), "r[i(v=ab)[j] j]");
    EXPECT_TRUE(pp.warnings.isEmpty()) << pp.warnings.join("\n").toStdString();
    TestPP top;
    EXPECT_EQ(load(top, t, "top.xml"), "dt[k]");
    EXPECT_STREQ(top.doctypeName, "dt");
}

TEST(XMLPP2, BrokenIncludesAreWarned)
{
    FileTree t{{"m.xml",
                "<r><include filename=\"nope.xml\"><k/></include><include filename=\"nope.xml\" no_root=\"\">"
                "<k2/></include><include filename=\"bad.xml\"/></r>"},
               {"bad.xml", "<a>\n<b></a>"}};
    TestPP pp;
    EXPECT_EQ(load(pp, t, "m.xml"), "r[include(filename=nope.xml)[k] k2 include(filename=bad.xml)]");
    ASSERT_EQ(pp.warnings.size(), 3);
    const QString nope = QFileInfo(t.path("m.xml")).path() + "/nope.xml";
    EXPECT_EQ(pp.warnings[0],
              "XmlPP::processConditionals(): error \"couldn't read " + nope + "\" in include file " + nope + " line:0");
    EXPECT_EQ(pp.warnings[2], "XmlPP::processConditionals(): error \"tagName mismatch\" in include file " +
                                  QFileInfo(t.path("m.xml")).path() + "/bad.xml line:1");
}

TEST(XMLPP2, IncludeCyclesStop)
{
    FileTree t{{"a.xml", "<a><include filename=\"b.xml\"/></a>"}, {"b.xml", "<b><include filename=\"a.xml\"/></b>"}};
    TestPP pp;
    EXPECT_EQ(load(pp, t, "a.xml"), "a[b[include(filename=a.xml)]]");
    ASSERT_EQ(pp.warnings.size(), 1);
    EXPECT_TRUE(pp.warnings[0].contains("include cycle")) << pp.warnings[0].toStdString();
}

TEST(XMLPP2, OutputIsWellFormedForXmllint)
{
    const QString xmllint = QStandardPaths::findExecutable("xmllint");
    if (xmllint.isEmpty())
        GTEST_SKIP() << "xmllint not installed";
    FileTree t{{"m.xml", "<r v=\"a &amp; b\"><if p=\"1\"><x w=\"&lt;\"/></if></r>"}};
    TestPP pp;
    load(pp, t, "m.xml", "p=1");
    ASSERT_TRUE(pp.save(QFile::encodeName(t.path("o.xml")).constData(), 2));
    EXPECT_EQ(QProcess::execute(xmllint, {"--noout", t.path("o.xml")}), 0);
}

}  // namespace
