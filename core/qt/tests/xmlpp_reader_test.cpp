// The token reader's direct scan and the streamed load are checked against what they replace: a tree
// built straight from QXmlStreamReader, and the directive walk over a whole parsed tree; the walk over
// the compact model is checked against both.
#include "core/qt/corelimits.h"
#include "core/qt/xmlpp.h"
#include "core/qt/xmlpp2.h"

#include "testsupport/qtprint.h"
#include "testsupport/xmlfixture.h"

#include <gtest/gtest.h>
#include <QDomImplementation>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cstring>

namespace {

// Every node: type, name, value ("~" when null), attributes sorted, children.
QString fullDump(const QDomNode& n)
{
    QString s =
        QString::number(n.nodeType()) + ':' + n.nodeName() + (n.nodeValue().isNull() ? "~" : "=") + n.nodeValue();
    if (n.isDocument() && !n.toDocument().doctype().isNull()) {
        const QDomDocumentType t = n.toDocument().doctype();
        const auto id = [](const QString& v) { return v.isNull() ? QString("~") : "=" + v; };
        s += "!" + t.name() + "|" + id(t.publicId()) + "|" + id(t.systemId());
    }
    if (n.isElement()) {
        QStringList attrs;
        const QDomNamedNodeMap map = n.attributes();
        for (int i = 0; i < map.count(); ++i) {
            const QDomAttr a = map.item(i).toAttr();
            attrs << a.name() + (a.value().isNull() ? "~" : "=") + a.value();
        }
        attrs.sort();
        s += "(" + attrs.join(',') + ")";
    }
    QStringList kids;
    for (QDomNode c = n.firstChild(); !c.isNull(); c = c.nextSibling())
        kids << fullDump(c);
    if (!kids.isEmpty())
        s += "[" + kids.join(' ') + "]";
    return s;
}

struct Parsed {
    bool ok;
    QString treeOrError;
};

// The tree as QXmlStreamReader reads it, white space kept, the XML declaration as a processing instruction.
Parsed viaStreamReader(const QString& text)
{
    QXmlStreamReader r(text);
    r.setNamespaceProcessing(false);
    QDomDocument doc;
    doc.createTextNode(QString());
    QDomNode current = doc;
    int depth = 0;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartDocument:
            if (!r.documentVersion().isEmpty()) {
                QString data = QString("version=\"%1\"").arg(r.documentVersion());
                if (!r.documentEncoding().isEmpty())
                    data += QString(" encoding=\"%1\"").arg(r.documentEncoding());
                if (r.isStandaloneDocument())
                    data += " standalone=\"yes\"";
                doc.appendChild(doc.createProcessingInstruction("xml", data));
            }
            break;
        case QXmlStreamReader::DTD: {
            QDomDocument typed(QDomImplementation().createDocumentType(
                r.dtdName().toString(), r.dtdPublicId().toString(), r.dtdSystemId().toString()));
            for (QDomNode c = doc.firstChild(); !c.isNull(); c = c.nextSibling())
                typed.appendChild(typed.importNode(c, true));
            doc = typed;
            current = doc;
            break;
        }
        case QXmlStreamReader::StartElement: {
            if (++depth > kMaxXmlDepth)
                return {false, "too deep"};
            QDomElement e = doc.createElement(r.qualifiedName().toString());
            for (const QXmlStreamAttribute& a : r.attributes())
                e.setAttribute(a.qualifiedName().toString(), a.value().toString());
            current = current.appendChild(e);
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            current = current.parentNode();
            break;
        case QXmlStreamReader::Characters:
            if (!current.isDocument())
                current.appendChild(r.isCDATA() ? QDomNode(doc.createCDATASection(r.text().toString()))
                                                : QDomNode(doc.createTextNode(r.text().toString())));
            break;
        case QXmlStreamReader::Comment: current.appendChild(doc.createComment(r.text().toString())); break;
        case QXmlStreamReader::ProcessingInstruction:
            current.appendChild(doc.createProcessingInstruction(r.processingInstructionTarget().toString(),
                                                                r.processingInstructionData().toString()));
            break;
        default: break;
        }
    }
    if (r.hasError())
        return {false, QString("%1 %2:%3").arg(r.errorString()).arg(r.lineNumber()).arg(r.columnNumber())};
    return {true, fullDump(doc)};
}

Parsed viaTokens(const QString& text)
{
    QDomDocument doc;
    QString msg;
    int line = 0, column = 0;
    if (!parseXmlKeepingText(doc, text, &msg, &line, &column))
        return {false,
                msg == "elements nested too deeply" ? "too deep" : QString("%1 %2:%3").arg(msg).arg(line).arg(column)};
    return {true, fullDump(doc)};
}

TEST(XmlReader, GivesTheStreamReadersTreeAndErrors)
{
    const QString deep = QString("<a>").repeated(kMaxXmlDepth) + QString("</a>").repeated(kMaxXmlDepth);
    const QString tooDeep = QString("<a>").repeated(kMaxXmlDepth + 1) + QString("</a>").repeated(kMaxXmlDepth + 1);
    const QString texts[] = {
        // declarations
        "<?xml version=\"1.0\"?><a/>",
        "<?xml  version = '1.0'  encoding = 'utf-8'  standalone = 'yes' ?>\n<a/>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?><a/>",
        "<?xml version=\"1.1\"?><a/>",
        "<?xml version=\"1.0\"standalone=\"yes\"?><a/>",
        "<?xml version=\"1.0\" encoding=\"1x\"?><a/>",
        " <?xml version=\"1.0\"?><a/>",
        // names, attributes and their values
        "<_a.b-c X=\"1\" y.z='2'\n\tw = \"3\" />",
        "<a x='\"' y=\"'\" e=\"\" t=\"a\tb\nc\" r=\"&#9;&#10;&#13;&#x41;&lt;&gt;&amp;&quot;&apos;\"/>",
        "<a x=\"1\" x=\"2\"/>",
        "<a x=\"1\"y=\"2\"/>",
        "<a x=1/>",
        "<a x=\"<\"/>",
        "<p:a q:x=\"1\"/>",
        "<\xc3\xa9 \xc3\xa0=\"1\"/>",
        // content
        "<a>\n  <b>  </b>\t<c/>\n</a>",
        "<a>x &amp; y&lt;z&#65;&#x263a;</a>",
        "<a>]]</a>",
        "<a>x]]>y</a>",
        "<a>&unknown;</a>",
        "<a>&#0;</a>",
        "<a>&#xD800;</a>",
        "<a>&#65</a>",
        "<a>x\r\ny</a>",
        "<a>\x7f</a>",
        "<a>caf\xc3\xa9 \xf0\x9f\x98\x80</a>",
        "<a><![CDATA[ <raw>&amp; ]]]></a><!-- after -->",
        "<a><![CDATA[]]><!----></a>",
        "<a><!-- a--b --></a>",
        "<a><?pi  data ?></a>",
        "<!DOCTYPE a><a/>",
        "<!DOCTYPE  a\n  >\n<a/>",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE a>\n<a x=\"1\"/>",
        "<!-- c -->\n<!DOCTYPE a><b/>",
        "<!DOCTYPE a><!DOCTYPE a><a/>",
        "<a/><!DOCTYPE a>",
        "<a><!DOCTYPE a></a>",
        "<!DOCTYPEa><a/>",
        "<!DOCTYPE a SYSTEM \"a.dtd\"><a/>",
        "<!DOCTYPE a PUBLIC \"p\" \"s\"><a/>",
        "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
        "<!DOCTYPE a><a>&unknown;</a>",
        "<!DOCTYPE a:b><a:b/>",
        "<!DOCTYPE a",
        // structure
        "<!-- c -->\n<a></a >\n",
        "<a><b></a></b>",
        "<a/><b/>",
        "<a/>x",
        "<a>",
        "",
        deep,
        tooDeep,
    };
    for (const QString& text : texts) {
        const Parsed ref = viaStreamReader(text);
        const Parsed got = viaTokens(text);
        EXPECT_EQ(got.ok, ref.ok) << text.toStdString();
        EXPECT_EQ(got.treeOrError, ref.treeOrError) << text.toStdString();
    }
}

// Takes the loading path of derived classes: the whole file parsed, then the directive walk over it.
class TreeWalkPP : public XmlPP {};

// The compact model's preprocessor, with the predefinitions of the other one so that both see the
// same names.
class CompactPP : public XMLPP2 {
public:
    CompactPP() { definitions = XmlPP().definitionTable(); }
    void warning(const QString& message) override { warnings.append(message); }
    QStringList warnings;
};

// The elements alone, attributes sorted: what the compact model holds of a tree.
QString elementDump(const QDomNode& n)
{
    QStringList kids;
    for (QDomNode c = n.firstChild(); !c.isNull(); c = c.nextSibling())
        if (c.isElement())
            kids << elementDump(c);
    if (!n.isElement())
        return kids.join(' ');
    QStringList attrs;
    const QDomNamedNodeMap map = n.attributes();
    for (int i = 0; i < map.count(); ++i)
        attrs << map.item(i).toAttr().name() + "=" + map.item(i).toAttr().value();
    attrs.sort();
    return n.nodeName() + "(" + attrs.join(',') + ")" + (kids.isEmpty() ? "" : "[" + kids.join(' ') + "]");
}

QString elementDump(const XMLElement* e)
{
    QStringList attrs, kids;
    for (const auto& [name, value] : const_cast<XMLElement*>(e)->attributes())
        attrs << QString::fromLatin1(name) + "=" + QString::fromLatin1(value);
    attrs.sort();
    for (const XMLNode* c = e->firstChild; c; c = c->nextSibling)
        if (auto* ce = dynamic_cast<const XMLElement*>(c); ce && std::strcmp(ce->tagName(), "expand_definition"))
            kids << elementDump(ce);  // an ordinary element of this model, which the other replaces
    return QString::fromLatin1(e->tagName()) + "(" + attrs.join(',') + ")" +
           (kids.isEmpty() ? "" : "[" + kids.join(' ') + "]");
}

// A failed or refused include, in either model's words: the compact model reports every one as a
// failed load, the other has a form for each.
QStringList sameFailures(QStringList warnings)
{
    static const QRegularExpression open(
        "^(XmlPP::processConditionals\\(\\): )(?:couldn't open include file |"
        "include cycle: |includes nested too deeply at )(\\S*)( is already being read)?$");
    static const QRegularExpression error(
        "^(XmlPP::processConditionals\\(\\): )error \".*\" in include file (\\S*) line:.*$");
    for (QString& w : warnings) {
        w.replace(open, "\\1include failed: \\2");
        w.replace(error, "\\1include failed: \\2");
    }
    return warnings;
}

TEST(XmlPP, StreamedLoadMatchesTheTreeWalk)
{
    FileTree t{
        {"switch.xml",
         "<r> <switch name=\"host\">t<default>d<define name=\"d1\" value=\"1\"/></default>"
         "<case value=\"WIN32\"><include filename=\"nope.xml\"/><define name=\"w\" value=\"$(M)\"/></case>"
         "<case value=\"LINUX,X\" k=\"$(M)\">l<if platform=\"MSP430\"><x a=\"$(M)\"/></if></case>"
         "<default>late</default></switch>"
         "<switch name=\"none\"><case value=\"\">c</case><define name=\"gone\" value=\"1\"/></switch>"
         "<ifdef name=\"w\">W</ifdef><ifdef name=\"d1\">D</ifdef></r>"},
        {"include.xml",
         "<r><include filename=\"sub/a.xml\" macros=\"N=2;&#10;M=3\" expand_macros=\"\"/>"
         "<include filename=\"sub/a.xml\" no_root=\"\"/><include filename=\"bad.xml\" no_root=\"\"><k/></include>"
         "<include filename=\"bad.xml\">kept<if M=\"1\">m</if></include><include filename=\"missing.xml\"/>"
         "<include/><include filename=\"loop.xml\"/></r>"},
        {"sub/a.xml", "<a v=\"$(M)$(N)\"><include filename=\"b.xml\"/><expand_definition name=\"fromB\"/></a>"},
        {"sub/b.xml", "<b c=\"$(M)\">deep<define name=\"fromB\" value=\"y\"/></b>"},
        {"bad.xml", "<a>\n<b></a>"},
        {"loop.xml", "<l><include filename=\"loop.xml\"/></l>"},
        {"directives.xml",
         "<r><if platform=\"$(P)\">p</if><if a=\"1\" b=\"2\">two</if><define name=\"v\"/>"
         "<expand_definition name=\"und\">x</expand_definition><ifdef name=\"und\">und</ifdef>"
         "<expand_definition name=\"M\"/><define name=\"platform\" value=\"Q\"/><ifnot platform=\"Q\">no</ifnot>"
         "<case value=\"x\">loose</case><!-- c --><![CDATA[cd]]></r>"},
        {"conditions.xml",
         "<r><if platform=\"$(P)\">p<q/></if><if a=\"1\" b=\"2\"><two/></if><define name=\"v\"/>"
         "<define name=\"e\" value=\"\"/><ifdef name=\"e\"><e/></ifdef><ifndef name=\"M\"><m/></ifndef>"
         "<define name=\"platform\" value=\"Q\"/><ifnot platform=\"Q,R\"><no/></ifnot><if platform=\" Q\"><blank/></if>"
         "<case value=\"x\"><loose/></case><if host=\"LINUX\"><h i=\"$(M)\"/></if><If x=\"1\"/></r>"},
        {"rootinclude.xml", "<include filename=\"sub/b.xml\" k=\"$(M)\"/>"},
        {"rootif.xml", "<?xml version=\"1.0\"?>\n<!-- top --><if platform=\"MSP430\">a<b/>c</if>\n<!-- end -->"},
        {"rootdef.xml", "<expand_definition name=\"release\"/>"},
        {"broken.xml", "<r><if platform=\"MSP430\"><define name=\"never\" value=\"1\"/></if>"},
    };
    for (int i = 0; i < 40; ++i)
        t.write(QString("chain%1.xml").arg(i),
                QString("<e%1><include filename=\"chain%2.xml\"/></e%1>").arg(i).arg(i + 1).toUtf8());
    const char* files[] = {"switch.xml", "include.xml", "directives.xml", "conditions.xml", "rootinclude.xml",
                           "rootif.xml", "rootdef.xml", "broken.xml",     "chain0.xml"};
    for (const char* file : files) {
        for (const bool expand : {false, true}) {
            for (const QString& macros : {QString(), QString("M=1;P=MSP430")}) {
                XmlPP streamed;
                TreeWalkPP walked;
                WarningCatcher w;
                const bool streamedOk = streamed.loadFile(t.path(file), macros, expand);
                const QStringList streamedWarnings = WarningCatcher::messages();
                WarningCatcher::messages().clear();
                const bool walkedOk = walked.loadFile(t.path(file), macros, expand);
                const std::string where = std::string(file) + (expand ? " expanded " : " ") + macros.toStdString();
                EXPECT_EQ(streamedOk, walkedOk) << where;
                EXPECT_EQ(fullDump(streamed.document()), fullDump(walked.document())) << where;
                EXPECT_EQ(streamedWarnings, WarningCatcher::messages()) << where;
                EXPECT_EQ(streamed.definitionTable(), walked.definitionTable()) << where;
                // The compact model always expands and has no "expand_definition", and its parser is
                // its own (elements only, lenient about what is left open): it is compared where the
                // language and the input are the same.
                if (!expand || !std::strcmp(file, "rootdef.xml") || !std::strcmp(file, "directives.xml") ||
                    !std::strcmp(file, "rootif.xml") || !std::strcmp(file, "broken.xml"))
                    continue;
                CompactPP compact;
                const bool compactOk = compact.load(QFile::encodeName(t.path(file)).constData(), macros.toLatin1());
                EXPECT_EQ(compactOk, walkedOk) << where;
                EXPECT_EQ((compact.root ? elementDump(compact.root) : QString()).toStdString(),
                          elementDump(walked.document()).toStdString())
                    << where;
                EXPECT_EQ(sameFailures(compact.warnings).join('\n').toStdString(),
                          sameFailures(WarningCatcher::messages()).join('\n').toStdString())
                    << where;
                EXPECT_EQ(compact.definitions, walked.definitionTable()) << where;
            }
        }
    }
}

// Confined to a folder, both loading paths read includes from inside it only: one that climbs out,
// or a link that leads out, is named and left out with its element; one inside is read. Without the
// option the same file reads every include.
TEST(XmlPP, ConfinedIncludesComeFromInsideTheFolderOnly)
{
    FileTree t{{"outside.xml", "<stolen/>"},
               {"tree/main.xml",
                "<r><include filename=\"../outside.xml\"/><include filename=\"linked.xml\"/>"
                "<include filename=\"sub/in.xml\"/><include filename=\"../../../none.xml\"/></r>"},
               {"tree/sub/in.xml", "<in><include filename=\"../../outside.xml\"/></in>"}};
    ASSERT_TRUE(QFile::link(t.path("outside.xml"), t.path("tree/linked.xml")));
    const QString main = t.path("tree/main.xml");
    XmlPP streamed;
    TreeWalkPP walked;
    for (XmlPP* pp : {static_cast<XmlPP*>(&streamed), static_cast<XmlPP*>(&walked)}) {
        WarningCatcher w;
        WarningCatcher::messages().clear();
        pp->confineIncludes(t.path("tree"));
        ASSERT_TRUE(pp->loadFile(main, QString(), false));
        EXPECT_EQ(elementDump(pp->document()), "r()[in()]");
        const QStringList warnings = WarningCatcher::messages();
        ASSERT_EQ(warnings.size(), 4) << warnings.join('\n').toStdString();
        for (const char* named : {"tree/../outside.xml", "tree/linked.xml", "sub/../../outside.xml", "none.xml"})
            EXPECT_EQ(warnings.filter(QString::fromLatin1(named)).filter(" lies outside " + t.path("tree")).size(), 1)
                << named << "\n" << warnings.join('\n').toStdString();
    }
    XmlPP open;
    WarningCatcher w;
    ASSERT_TRUE(open.loadFile(main, QString(), false));
    EXPECT_EQ(elementDump(open.document()), "r()[stolen() stolen() in()[stolen()] include(filename=../../../none.xml)]");
}

}  // namespace
