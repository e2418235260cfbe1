/*
 * Checks the XML preprocessor XmlPP by loading small documents and comparing the resulting DOM,
 * flattened to one line of text, with an expected string. FileTree holds the input files, a run
 * helper loads one of them, and a Loaded brings back the outcome, the tree and the warnings. The
 * helper that takes plain text loads it twice, once per loading path, so the case tables built on
 * it cover both. Where one XmlPP object serves several loads, its definitions carry over from load
 * to load.
 */
#include "core/qt/xmlpp.h"

#include <sys/stat.h>

#include "testsupport/qtprint.h"
#include "testsupport/xmlfixture.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace {

// The tree as text with attributes sorted (Qt keeps them in hash order): e(a=1)[...], "text", !comment.
QString dump(const QDomNode& n)
{
    QString s;
    if (n.isElement()) {
        const QDomElement e = n.toElement();
        s += e.tagName();
        QStringList attrs;
        for (int i = 0; i < e.attributes().count(); ++i) {
            const QDomAttr a = e.attributes().item(i).toAttr();
            attrs << a.name() + "=" + a.value();
        }
        std::sort(attrs.begin(), attrs.end());
        if (!attrs.isEmpty())
            s += "(" + attrs.join(",") + ")";
    } else if (n.isText()) {
        return "\"" + n.nodeValue() + "\"";
    } else if (n.isComment()) {
        return "!" + n.nodeValue();
    } else if (!n.isDocument()) {
        // Other node kinds, such as a document type, give an empty string, which the loop below
        // drops. An empty text node is not lost that way, as it has already returned as a pair of
        // quotes.
        return QString();
    }
    QStringList kids;
    for (QDomNode c = n.firstChild(); !c.isNull(); c = c.nextSibling())
        if (const QString k = dump(c); !k.isEmpty())
            kids << k;
    // Only an element gets brackets, and only when it has children, so an empty r prints as r and
    // not r[]. The document's own children stand bare.
    if (!kids.isEmpty())
        s += (n.isDocument() ? "" : "[") + kids.join(" ") + (n.isDocument() ? "" : "]");
    return s;
}

struct Loaded {
    bool ok;
    QString tree;
    QStringList warnings;
};

Loaded run(XmlPP& pp, const FileTree& t, const QString& macros = QString(), bool expand = false,
           const char* main = "main.xml")
{
    // The catcher has to exist before the load starts, and the messages are read while it is still
    // alive.
    WarningCatcher w;
    const bool ok = pp.loadFile(t.path(main), macros, expand);
    return {ok, dump(pp.document()), WarningCatcher::messages()};
}

// A derived class loads through the tree walk, the class itself through the token stream.
class TreeWalkPP : public XmlPP {};

// Loads the text both ways; both must give the same tree and warnings.
Loaded run(const char* text, const QString& macros = QString(), bool expand = false)
{
    // Each way gets its own object, because definitions outlive a load and the second pass would
    // otherwise start with those of the first. A difference is reported with the text but does not
    // stop the test; callers then check only the streamed result.
    FileTree t{{"main.xml", text}};
    XmlPP pp;
    const Loaded streamed = run(pp, t, macros, expand);
    TreeWalkPP walker;
    const Loaded walked = run(walker, t, macros, expand);
    EXPECT_EQ(walked.ok, streamed.ok) << text;
    EXPECT_EQ(walked.tree, streamed.tree) << text;
    EXPECT_EQ(walked.warnings, streamed.warnings) << text;
    return streamed;
}

struct Case {
    const char* text;
    const char* tree;
};

TEST(XmlPP, Conditionals)
{
    // The value is a comma list compared exactly: case matters, and so does the blank in "X,
    // MSP430", which therefore does not match. An unknown name fails an if and passes an ifnot. A
    // name defined as empty counts as defined for ifdef, yet does not satisfy an if with an empty
    // value. A define inside a dropped if has no effect. The host case expects a Linux build.
    const Case cases[] = {
        {"<r><if platform=\"MSP430\">a</if></r>", "r[\"a\"]"},
        {"<r><ifnot platform=\"MSP430\">a</ifnot></r>", "r"},
        {"<r><if platform=\"msp430\">a</if></r>", "r"},
        {"<r><if platform=\"X,MSP430\">a</if></r>", "r[\"a\"]"},
        {"<r><if platform=\"X, MSP430\">a</if></r>", "r"},
        {"<r><if platform=\"\">a</if></r>", "r"},
        {"<r><if nothing=\"\">a</if><ifnot nothing=\"x\">b</ifnot></r>", "r[\"b\"]"},
        {"<r><ifdef name=\"M\">a</ifdef><ifndef name=\"M\">b</ifndef></r>", "r[\"a\"]"},
        {"<r><define name=\"E\" value=\"\"/><ifdef name=\"E\">a</ifdef><if E=\"\">b</if></r>", "r[\"a\"]"},
        {"<r>x<if platform=\"MSP430\"><a/> <b/></if>y</r>", "r[\"x\" a \" \" b \"y\"]"},
        {"<r><If platform=\"MSP430\">a</If></r>", "r[If(platform=MSP430)[\"a\"]]"},
        {"<r><if platform=\"x\"><define name=\"d\" value=\"1\"/></if><ifdef name=\"d\">no</ifdef></r>", "r"},
        {"<r><if platform=\"MSP430\"> </if></r>", "r[\" \"]"},
        {"<r><if host=\"LINUX\">l</if><if host=\"WIN32\">w</if></r>", "r[\"l\"]"},
    };
    for (const Case& c : cases) {
        const Loaded l = run(c.text, "M=1", false);
        EXPECT_TRUE(l.ok) << c.text;
        EXPECT_EQ(l.tree, c.tree) << c.text;
        EXPECT_TRUE(l.warnings.isEmpty()) << c.text << l.warnings.join("\n").toStdString();
    }
}

TEST(XmlPP, Switch)
{
    // The first matching case wins, but among defaults the last one does, hence 3 and not 1. Text
    // and comments directly inside the switch disappear. Unlike in a dropped if, a define inside a
    // case that is not chosen still takes effect, which is why "seen" appears.
    const Case cases[] = {
        {"<r><switch name=\"platform\"><case value=\"MSP430\">1</case><case value=\"MSP430\">2</case></switch></r>",
         "r[\"1\"]"},
        {"<r><switch name=\"platform\"><default>1</default>t<!--c--><case value=\"x\">2</case><default>3</default>"
         "</switch></r>",
         "r[\"3\"]"},
        {"<r><switch name=\"platform\"><case value=\"x\">2</case></switch>after</r>", "r[\"after\"]"},
        {"<r><switch name=\"platform\"><case value=\"x\"><define name=\"d\" value=\"v\"/></case><default/></switch>"
         "<ifdef name=\"d\">seen</ifdef></r>",
         "r[\"seen\"]"},
        {"<r><switch name=\"M\"><case value=\"$(M)\">raw</case><default>expanded</default></switch></r>",
         "r[\"expanded\"]"},
    };
    for (const Case& c : cases) {
        const Loaded l = run(c.text, "M=1", true);
        EXPECT_EQ(l.tree, c.tree) << c.text;
    }
}

TEST(XmlPP, DefinitionsAndTheirExpansion)
{
    // Directives act in document order: the first if still sees MSP430, the one after the define
    // sees X. Expanding an unknown name yields nothing but leaves that name defined, so the ifdef
    // after it keeps "def". In attributes only the macro M is replaced; $(platform) stays,
    // although platform is a definition.
    const Case cases[] = {
        {"<r><if platform=\"MSP430\">old</if><define name=\"platform\" value=\"X\"/><if platform=\"X\">new</if></r>",
         "r[\"old\" \"new\"]"},
        {"<r><expand_definition name=\"release\"/></r>", "r[\"1.4\"]"},
        {"<r><expand_definition name=\"M\"/>|<expand_definition name=\"none\">gone</expand_definition>|"
         "<ifdef name=\"none\">def</ifdef><ifnot M=\"1\">emptydef</ifnot></r>",
         "r[\"1\" \"|\" \"|\" \"def\" \"emptydef\"]"},
        {"<r a=\"$(M)$(platform)\"><b c=\"$(Date)\"/></r>", "r(a=1$(platform))[b(c=$(Date))]"},
    };
    for (const Case& c : cases) {
        const Loaded l = run(c.text, "M=1", true);
        EXPECT_EQ(l.tree, c.tree) << c.text;
    }
}

TEST(XmlPP, DirectiveErrorsAreWarnedAndTheWalkGoesOn)
{
    struct ErrCase {
        const char* text;
        const char* tree;
        const char* warning;
    } cases[] = {
        {"<r><if a=\"1\" b=\"2\">x</if></r>", "r[if(a=1,b=2)[\"x\"]]", "one condition required for <if[not]>"},
        {"<r><ifnot><ifdef name=\"M\">x</ifdef></ifnot></r>", "r[ifnot[\"x\"]]",
         "one condition required for <if[not]>"},
        {"<r><define name=\"a\"/><ifdef name=\"a\">x</ifdef></r>", "r", "missing name and/or value in <define>"},
        {"<r><include><ifdef name=\"M\">x</ifdef></include></r>", "r[include[\"x\"]]", "missing filename in <include>"},
    };
    for (const ErrCase& c : cases) {
        const Loaded l = run(c.text, "M=1", false);
        EXPECT_EQ(l.tree, c.tree) << c.text;
        // Has to be an ASSERT, as the next line reads the first warning.
        ASSERT_EQ(l.warnings.size(), 1) << c.text;
        EXPECT_EQ(l.warnings[0], QString("XmlPP::processConditionals(): ") + c.warning);
    }
}

TEST(XmlPP, IncludesResolveAgainstTheIncludingFile)
{
    // The file b.xml is named from within sub/a.xml and so is looked up in sub. The mere presence
    // of no_root drops the included root, even with the value "0" or an empty one. That gives a
    // with its text for the first include and the bare text for the second.
    FileTree t{{"main.xml", "<r><include filename=\"sub/a.xml\"/><include filename=\"sub/a.xml\" no_root=\"\"/></r>"},
               {"sub/a.xml", "<a x=\"$(M)\"><include filename=\"b.xml\" no_root=\"0\"/></a>"},
               {"sub/b.xml", "<b>deep<define name=\"fromB\" value=\"y\"/></b>"}};
    XmlPP pp;
    const Loaded l = run(pp, t, "M=1", true);
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.tree, "r[a(x=1)[\"deep\"] \"deep\"]");
    EXPECT_TRUE(l.warnings.isEmpty()) << l.warnings.join("\n").toStdString();
    EXPECT_EQ(pp.definitionTable().value("fromB"), "y");
    // Definitions stay for the next load with the same object.
    t.write("second.xml", "<s><ifdef name=\"fromB\">kept</ifdef></s>");
    EXPECT_EQ(run(pp, t, {}, false, "second.xml").tree, "s[\"kept\"]");
}

TEST(XmlPP, IncludeMacrosAndTheirFlag)
{
    // Any non-empty expand_macros turns expansion on, even "no", although the load itself has it
    // off; an empty one does not. The include's macros may be separated by a semicolon and a line
    // feed, and M=3 there overrides the M=1 of the load, so $(M)$(N) becomes 32.
    FileTree t{{"on.xml", "<r><include filename=\"i.xml\" expand_macros=\"no\" macros=\"N=2;&#10;M=3\"/></r>"},
               {"off.xml", "<r><include filename=\"i.xml\" expand_macros=\"\"/></r>"},
               {"i.xml", "<i v=\"$(M)$(N)\"><c w=\"$(M)\"/></i>"}};
    XmlPP pp;
    EXPECT_EQ(run(pp, t, "M=1", false, "on.xml").tree, "r[i(v=32)[c(w=3)]]");
    EXPECT_EQ(run(pp, t, "M=1", false, "off.xml").tree, "r[i(v=$(M)$(N))[c(w=$(M))]]");
}

TEST(XmlPP, BrokenIncludes)
{
    // An include whose file is missing stays as written, children included. For a file that does
    // not parse it depends on no_root: with it the include gives way to its own children, here k,
    // and without it the element stays.
    FileTree t{{"missing.xml", "<r><include filename=\"nope.xml\" no_root=\"\"><k/></include></r>"},
               {"bad.xml",
                "<r><include filename=\"broken.xml\" no_root=\"\"><k/></include>"
                "<include filename=\"broken.xml\"><k/></include></r>"},
               {"broken.xml", "<a>\n<b></a>"}};
    XmlPP pp;
    Loaded l = run(pp, t, {}, false, "missing.xml");
    EXPECT_EQ(l.tree, "r[include(filename=nope.xml,no_root=)[k]]");
    ASSERT_EQ(l.warnings.size(), 1);
    EXPECT_EQ(l.warnings[0], "XmlPP::processConditionals(): couldn't open include file " +
                                 QFileInfo(t.path("missing.xml")).path() + "/nope.xml");
    l = run(pp, t, {}, false, "bad.xml");
    EXPECT_EQ(l.tree, "r[k include(filename=broken.xml)[k]]");
    ASSERT_EQ(l.warnings.size(), 2);
    EXPECT_TRUE(l.warnings[0].startsWith("XmlPP::processConditionals(): error \"")) << l.warnings[0].toStdString();
    EXPECT_TRUE(l.warnings[0].contains("\" in include file " + t.path("broken.xml") + " line:2 column:"))
        << l.warnings[0].toStdString();
}

// A device or a FIFO, named by an include or as the file itself, is refused at once like a file that
// cannot be opened: neither is read without end.
TEST(XmlPP, IncludesOfDevicesAndFifosAreRefused)
{
    FileTree t{{"main.xml", ""}};
    ASSERT_EQ(::mkfifo(QFile::encodeName(t.path("fifo.xml")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", t.path("zero.xml")));
    for (const char* name : {"zero.xml", "fifo.xml"}) {
        const QString target = t.path(name);
        const QString text = QString("<r><include filename=\"%1\"><k/></include></r>").arg(name);
        for (bool walking : {false, true}) {
            QFile main(t.path("main.xml"));
            ASSERT_TRUE(main.open(QIODevice::WriteOnly | QIODevice::Truncate));
            main.write(text.toUtf8());
            // Closed before the load so that the buffered text is on disk when the preprocessor
            // reads it.
            main.close();
            TreeWalkPP walker;
            XmlPP streamer;
            XmlPP& pp = walking ? static_cast<XmlPP&>(walker) : streamer;
            Loaded l = run(pp, t);
            EXPECT_TRUE(l.ok) << name;
            ASSERT_EQ(l.warnings.size(), 1) << name;
            EXPECT_EQ(l.warnings[0], "XmlPP::processConditionals(): couldn't open include file " +
                                         QFileInfo(t.path("main.xml")).path() + "/" + name);
            // A regression here shows as a hang rather than a failed check: opening a FIFO for
            // reading normally waits for a writer, and /dev/zero has no end.
            EXPECT_FALSE(pp.loadFile(target, {}, false)) << name;
        }
    }
}

TEST(XmlPP, IncludeCyclesAreWarnedNotFollowed)
{
    // When b.xml names a.xml, that file is still being included, so the element is left in place
    // and the nesting ends there. The loaded file counts as well: self.xml is caught at its first
    // include of itself.
    FileTree t{{"main.xml", "<r><include filename=\"a.xml\"/></r>"},
               {"a.xml", "<a><include filename=\"./b.xml\"/></a>"},
               {"b.xml",
                "<b><include filename=\"a.xml\"/><include filename=\"../"
                "x/../b.xml\"/></b>"},
               {"self.xml", "<s><include filename=\"self.xml\"/></s>"}};
    XmlPP pp;
    Loaded l = run(pp, t);
    EXPECT_EQ(l.tree, "r[a[b[include(filename=a.xml) include(filename=../x/../b.xml)]]]");
    ASSERT_GE(l.warnings.size(), 1);
    EXPECT_TRUE(l.warnings[0].contains("include cycle")) << l.warnings[0].toStdString();
    EXPECT_TRUE(l.warnings[0].contains("a.xml"));
    l = run(pp, t, {}, false, "self.xml");
    ASSERT_EQ(l.warnings.size(), 1);
    EXPECT_TRUE(l.warnings[0].contains("self.xml"));
}

TEST(XmlPP, IncludeChainsAreBounded)
{
    FileTree t{{"x", ""}};
    // File f0 holds e0 and includes f1, and so on up to f39, which names an f40 that is not
    // written. The limit must strike before that, or the single warning would be about a file that
    // cannot be opened.
    for (int i = 0; i < 40; ++i)
        t.write(QString("f%1.xml").arg(i),
                QString("<e%1><include filename=\"f%2.xml\"/></e%1>").arg(i).arg(i + 1).toUtf8());
    XmlPP pp;
    const Loaded l = run(pp, t, {}, false, "f0.xml");
    ASSERT_TRUE(l.ok);
    ASSERT_EQ(l.warnings.size(), 1);
    EXPECT_TRUE(l.warnings[0].contains("nested too deeply")) << l.warnings[0].toStdString();
    EXPECT_TRUE(l.tree.contains("include(filename=f")) << l.tree.toStdString();
}

TEST(XmlPP, DirectivesAsTheRootElement)
{
    const Case cases[] = {
        {"<if platform=\"MSP430\">a<b/>c</if>", "b"},
        {"<ifnot platform=\"MSP430\"><b/></ifnot>", ""},
        {"<switch name=\"x\"><default>t<d/></default></switch>", "d"},
        {"<define name=\"a\" value=\"b\"/>", ""},
        {"<expand_definition name=\"release\"/>", ""},
    };
    for (const Case& c : cases) {
        const Loaded l = run(c.text);
        EXPECT_TRUE(l.ok) << c.text;
        // Quoted texts are cut out before comparing, so a tree of "a" b "c" passes as b. The cases
        // thus fix which elements end up at the top, not what becomes of text there.
        EXPECT_EQ(QString(l.tree).remove(QRegularExpression("\"[^\"]*\" ?")).trimmed(), c.tree) << c.text;
    }
}

TEST(XmlPP, LoadFailuresAndWhitespace)
{
    XmlPP pp;
    // A file that cannot be opened leaves the message as the caller set it; only a parse error
    // fills it in.
    QString msg = "untouched";
    int line = -5, column = -5;
    EXPECT_FALSE(pp.loadFile("/nonexistent/file.xml", {}, false, &msg, &line, &column));
    EXPECT_EQ(msg, "untouched");
    FileTree t{{"bad.xml", "<a>\n  <b>\n</a>"}, {"ws.xml", "<a>\n  <b>  </b>\n</a>"}};
    EXPECT_FALSE(pp.loadFile(t.path("bad.xml"), {}, false, &msg, &line, &column));
    EXPECT_EQ(line, 3);
    EXPECT_FALSE(msg.isEmpty());
    ASSERT_TRUE(pp.loadFile(t.path("ws.xml"), {}, false));
    EXPECT_EQ(dump(pp.document()), "a[\"\n  \" b[\"  \"] \"\n\"]");
}

TEST(XmlPP, CopiesShareTheTreeButNotTheDefinitions)
{
    FileTree t{{"main.xml", "<r/>"}};
    XmlPP a;
    ASSERT_TRUE(a.loadFile(t.path("main.xml"), {}, false));
    XmlPP b = a;
    b.define("x", "1");
    EXPECT_FALSE(a.definitionTable().contains("x"));
    EXPECT_EQ(dump(b.document()), "r");
}

TEST(XmlPP, OutputIsWellFormedForXmllint)
{
    const QString xmllint = QStandardPaths::findExecutable("xmllint");
    if (xmllint.isEmpty())
        GTEST_SKIP() << "xmllint not installed";
    FileTree t{{"main.xml",
                "<?xml version=\"1.0\"?>\n<!DOCTYPE r>\n<r a=\"&lt;&amp;\">\n <if platform=\"MSP430\">"
                "<x>&amp; &lt;</x><!-- c --></if>\n <include filename=\"i.xml\" no_root=\"\"/>\n</r>\n"},
               {"i.xml", "<i><![CDATA[<raw>]]><j/></i>"}};
    XmlPP pp;
    ASSERT_TRUE(pp.loadFile(t.path("main.xml"), {}, false));
    t.write("out.xml", pp.document().toString(1).toUtf8());
    // The exit code is 0 only when xmllint ran and could parse the file; a failed start or a crash
    // gives a negative result.
    EXPECT_EQ(QProcess::execute(xmllint, {"--noout", t.path("out.xml")}), 0);
}

}  // namespace
