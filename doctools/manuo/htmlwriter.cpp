/*
 * Turns a QDom tree into the bytes of an HTML page. htmlDocumentText hands the start node to a
 * Writer, whose node() chooses the output by node type; document(), element() and children() call
 * back into node(), so the tree is walked depth first and the bytes gather in one buffer in that
 * order. The rawText flag travels down with the walk and decides whether text nodes are escaped.
 */
#include "doctools/manuo/htmlwriter.h"

#include <QDomDocument>
#include <QDomDocumentType>
#include <QDomNamedNodeMap>

#include <algorithm>
#include <vector>

#include "doctools/htmltext/htmltext.h"

namespace {

// Case is ignored, so "BR" and "br" are the same tag here.
bool isOneOf(const QString& tag, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (tag.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isVoidElement(const QString& tag)
{
    return isOneOf(tag, {"area", "base", "basefont", "br", "col", "embed", "frame", "hr", "img", "input", "isindex",
                         "link", "meta", "param", "source", "track", "wbr"});
}

// Elements whose text a browser takes as it stands, entities and all.
bool isRawTextElement(const QString& tag) { return isOneOf(tag, {"script", "style"}); }

// The attribute escaping belongs with the quotes: a bare double quote in the text would end the
// value early.
void appendQuoted(QByteArray& out, const QString& text)
{
    out += '"';
    appendHtml(out, text, HtmlEscape::Attribute);
    out += '"';
}

class Writer {
public:
    QByteArray out;

    // The flag matters only for text nodes. Elements work out a new one for their own children, so
    // of the containers only a fragment passes it on unchanged.
    void node(const QDomNode& n, bool rawText)
    {
        switch (n.nodeType()) {
        case QDomNode::DocumentNode: document(n.toDocument()); break;
        case QDomNode::DocumentFragmentNode: children(n, rawText); break;
        case QDomNode::DocumentTypeNode: doctype(n.toDocumentType()); break;
        case QDomNode::ElementNode: element(n.toElement()); break;
        // In a script, text parsed from "a &lt; b" must go out as "a < b", because the browser
        // decodes no entities there.
        case QDomNode::TextNode: appendHtml(out, n.nodeValue(), rawText ? HtmlEscape::None : HtmlEscape::Text); break;
        case QDomNode::CDATASectionNode:
            out += "<![CDATA[";
            appendHtml(out, n.nodeValue());
            out += "]]>";
            break;
        case QDomNode::CommentNode:
            out += "<!--";
            appendHtml(out, n.nodeValue());
            out += "-->";
            break;
        case QDomNode::ProcessingInstructionNode: {
            const QDomProcessingInstruction pi = n.toProcessingInstruction();
            out += "<?";
            appendHtml(out, pi.target());
            if (!pi.data().isEmpty()) {
                out += ' ';
                appendHtml(out, pi.data());
            }
            out += "?>";
            break;
        }
        // A reference the parser kept as a node goes out by name, so "&nbsp;" stays "&nbsp;".
        case QDomNode::EntityReferenceNode:
            out += '&';
            appendHtml(out, n.nodeName());
            out += ';';
            break;
        default: break;  // attributes, entities and notations are not page content
        }
    }

private:
    void children(const QDomNode& n, bool rawText)
    {
        for (QDomNode c = n.firstChild(); !c.isNull(); c = c.nextSibling())
            node(c, rawText);
    }

    // The XML declaration (when the page has one) and the document type come first; each node at
    // the top ends its line.
    void document(const QDomDocument& d)
    {
        QDomNode n = d.firstChild();
        // Qt holds the XML declaration as a processing instruction named "xml". It is written
        // ahead of the loop because it must precede the document type.
        if (n.isProcessingInstruction() && n.nodeName() == QLatin1String("xml")) {
            node(n, false);
            out += '\n';
            n = n.nextSibling();
        }
        // An empty name means that the page declared no document type.
        if (!d.doctype().isNull() && !d.doctype().name().isEmpty()) {
            doctype(d.doctype());
            out += '\n';
        }
        // The document type can also be among the children; it was written above, so it is passed
        // over here.
        for (; !n.isNull(); n = n.nextSibling()) {
            if (n.isDocumentType())
                continue;
            node(n, false);
            out += '\n';
        }
    }

    void doctype(const QDomDocumentType& d)
    {
        out += "<!DOCTYPE ";
        appendHtml(out, d.name());
        // The system id follows a public id without a keyword of its own; SYSTEM is written only
        // when it stands alone.
        if (!d.publicId().isEmpty()) {
            out += " PUBLIC ";
            appendQuoted(out, d.publicId());
            if (!d.systemId().isEmpty()) {
                out += ' ';
                appendQuoted(out, d.systemId());
            }
        } else if (!d.systemId().isEmpty()) {
            out += " SYSTEM ";
            appendQuoted(out, d.systemId());
        }
        if (!d.internalSubset().isEmpty()) {
            out += " [";
            appendHtml(out, d.internalSubset());
            out += ']';
        }
        out += '>';
    }

    void element(const QDomElement& e)
    {
        const QString tag = e.tagName();
        out += '<';
        appendHtml(out, tag);
        const QDomNamedNodeMap map = e.attributes();
        std::vector<QDomAttr> attributes;
        attributes.reserve(static_cast<std::size_t>(map.count()));
        for (int i = 0; i < map.count(); ++i)
            attributes.push_back(map.item(i).toAttr());
        // QDomNamedNodeMap promises no order, so without the sort the same page could give
        // different bytes.
        std::sort(attributes.begin(), attributes.end(),
                  [](const QDomAttr& a, const QDomAttr& b) { return a.name() < b.name(); });
        for (const QDomAttr& a : attributes) {
            out += ' ';
            appendHtml(out, a.name());
            out += '=';
            appendQuoted(out, a.value());
        }
        // Both conditions are needed: a void element that does have children falls through to the
        // long form, which keeps its content.
        if (!e.hasChildNodes() && isVoidElement(tag)) {
            out += " />";
            return;
        }
        out += '>';
        // The flag comes from this tag alone, so an element nested in a script has its text
        // escaped again unless it is a script or style itself.
        children(e, isRawTextElement(tag));
        out += "</";
        appendHtml(out, tag);
        out += '>';
    }
};

}  // namespace

QByteArray htmlDocumentText(const QDomNode& document)
{
    Writer w;
    w.node(document, false);
    return w.out;
}
