#include "core/src/xmlpp.h"

#include "core/src/corelimits.h"
#include "core/src/fileutil.h"
#include "core/src/identity.h"
#include "core/src/xmlpp_common.h"

#include <QDomImplementation>
#include <QFile>
#include <QXmlStreamReader>
#include <QtDebug>

using namespace xmlpp;

namespace {

// Tag and attribute names, and the white space between elements, repeat all through a file: one
// shared string per distinct text saves an allocation and a copy for every repeat.
class SharedStrings {
public:
    const QString& get(QStringView text) {
        QString& slot = entries[qHash(text) & (kSlots - 1)];
        if (slot != text)
            slot = text.toString();
        return slot;
    }

private:
    static constexpr std::size_t kSlots = 512;
    QString entries[kSlots];
};

}  // namespace

bool parseXmlKeepingText(QDomDocument& target, const QString& text, QString* errorMsg, int* errorLine,
                         int* errorColumn) {
    SharedStrings names;
    SharedStrings spaces;
    constexpr qsizetype kSharedSpaceLength = 64;  // indentation, not long runs of blank lines
    QXmlStreamReader r(text);
    r.setNamespaceProcessing(false);
    QDomDocument doc;
    doc.createTextNode(QString());  // gives the handle its tree
    QDomNode current = doc;
    int depth = 0;
    QString failure;
    while (!r.atEnd() && failure.isEmpty()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartDocument:
            if (!r.documentVersion().isEmpty()) {
                QString data = QStringLiteral("version=\"%1\"").arg(r.documentVersion());
                if (!r.documentEncoding().isEmpty())
                    data += QStringLiteral(" encoding=\"%1\"").arg(r.documentEncoding());
                if (r.isStandaloneDocument())
                    data += QStringLiteral(" standalone=\"yes\"");
                doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"), data));
            }
            break;
        case QXmlStreamReader::DTD: {
            QDomDocument typed(QDomImplementation().createDocumentType(
                r.dtdName().toString(), r.dtdPublicId().toString(), r.dtdSystemId().toString()));
            // Whatever came before the declaration (the XML declaration, comments) moves over.
            while (!doc.firstChild().isNull())
                typed.appendChild(typed.importNode(doc.firstChild(), true)), doc.removeChild(doc.firstChild());
            doc = typed;
            current = doc;
            break;
        }
        case QXmlStreamReader::StartElement: {
            if (++depth > kMaxXmlDepth) {
                failure = QStringLiteral("elements nested too deeply");
                break;
            }
            QDomElement e = doc.createElement(names.get(r.qualifiedName()));
            const QXmlStreamAttributes attrs = r.attributes();
            for (const QXmlStreamAttribute& a : attrs)
                e.setAttribute(names.get(a.qualifiedName()), a.value().toString());
            current.appendChild(e);
            current = e;
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            current = current.parentNode();
            break;
        case QXmlStreamReader::Characters:
            if (current.isDocument())
                break;  // white space around the root element
            if (r.isCDATA())
                current.appendChild(doc.createCDATASection(r.text().toString()));
            else if (r.isWhitespace() && r.text().size() <= kSharedSpaceLength)
                current.appendChild(doc.createTextNode(spaces.get(r.text())));
            else
                current.appendChild(doc.createTextNode(r.text().toString()));
            break;
        case QXmlStreamReader::Comment:
            current.appendChild(doc.createComment(r.text().toString()));
            break;
        case QXmlStreamReader::ProcessingInstruction:
            current.appendChild(doc.createProcessingInstruction(r.processingInstructionTarget().toString(),
                                                                 r.processingInstructionData().toString()));
            break;
        case QXmlStreamReader::EntityReference:
            current.appendChild(doc.createEntityReference(r.name().toString()));
            break;
        default:
            break;
        }
    }
    if (failure.isEmpty() && r.hasError())
        failure = r.errorString();
    if (!failure.isEmpty()) {
        if (errorMsg)
            *errorMsg = failure;
        if (errorLine)
            *errorLine = static_cast<int>(r.lineNumber());
        if (errorColumn)
            *errorColumn = static_cast<int>(r.columnNumber());
        return false;
    }
    target = doc;
    return true;
}

struct XmlPP::Walk {
    QStringList includeStack;  // include keys of the files being walked, outermost first
};

XmlPP::XmlPP() : includedDocuments(std::make_shared<QList<QDomDocument>>()) {
    definitions.insert(QStringLiteral("ide"), QString::fromLatin1(productShortName()));
    definitions.insert(QStringLiteral("platform"), QString::fromLatin1(targetName()));
    definitions.insert(QStringLiteral("release"), QString::fromLatin1(productVersion()));
    definitions.insert(QStringLiteral("build"), QStringLiteral("RELEASE"));
    // The host the suite runs on; files written for the other host test for "WIN32".
    definitions.insert(QStringLiteral("host"), QStringLiteral("LINUX"));
}

XmlPP::~XmlPP() = default;

bool XmlPP::setContent(QDomDocument& target, const QString& text, QString* errorMsg, int* errorLine,
                       int* errorColumn) {
    return parseXmlKeepingText(target, text, errorMsg, errorLine, errorColumn);
}

bool XmlPP::loadFile(const QString& fileName, const QString& macroList, bool expandMacros, QString* errorMsg,
                     int* errorLine, int* errorColumn) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const MacroTable macros = escapedListMacros(macroList);
    QDomDocument parsed;
    if (!setContent(parsed, decodeFileText(file.readAll()), errorMsg, errorLine, errorColumn))
        return false;
    doc = parsed;
    Walk w;
    w.includeStack.append(includeKey(fileName));
    walk(doc, fileName, macros, expandMacros, w, 0);
    return true;
}

void XmlPP::processConditionals(QDomNode first, const QString& fileName, const MacroTable& macros,
                                bool expandMacros) {
    Walk w;
    w.includeStack.append(includeKey(fileName));
    walk(first, fileName, macros, expandMacros, w, 0);
}

void XmlPP::expandAttributeMacros(QDomNode node, const MacroTable& macros) {
    if (!node.isElement() || !node.hasAttributes())
        return;
    QDomNamedNodeMap attrs = node.attributes();
    for (int i = 0; i < attrs.count(); ++i) {
        QDomAttr a = attrs.item(i).toAttr();
        const QString value = a.value();
        const qsizetype dollar = value.indexOf(u'$');
        if (dollar < 0 || value.indexOf(u'(', dollar) < 0)
            continue;  // no reference can start here
        QString expanded = MacroExpander::expand(macros, value);
        if (expanded != value)
            a.setValue(expanded);
    }
}

bool XmlPP::lookup(const QString& name, const MacroTable& macros, QString& value) const {
    const auto d = definitions.constFind(name);
    if (d != definitions.constEnd()) {
        value = d.value();
        return true;
    }
    const auto m = macros.constFind(name);
    if (m != macros.constEnd()) {
        value = m.value();
        return true;
    }
    value.clear();
    return false;
}

namespace {

// Moves R's children, in order, to stand after `node` in node's parent, then takes node out.
void replaceByChildren(QDomNode node, QDomNode r) {
    QDomNode parent = node.parentNode();
    QDomNode after = node;
    while (!r.firstChild().isNull()) {
        QDomNode child = r.firstChild();
        const QDomNode placed = parent.insertAfter(child, after);
        if (placed.isNull())
            r.removeChild(child);  // the parent cannot hold it (a text at the top of the document)
        else
            after = placed;
    }
    parent.removeChild(node);
}

}  // namespace

void XmlPP::walk(QDomNode node, const QString& fileName, const MacroTable& macros, bool expand, Walk& w,
                 int depth) {
    if (depth > kMaxXmlWalkDepth) {
        qWarning().noquote() << kWarnPrefix + QStringLiteral("elements nested too deeply in ") + fileName;
        return;
    }
    enum class Outcome { Keep, Remove, Replace, ReplaceProcessed };
    while (!node.isNull()) {
        if (!node.isElement()) {
            // Text, comments, the document node: never a directive and nothing to expand.
            if (node.hasChildNodes())
                walk(node.firstChild(), fileName, macros, expand, w, depth + 1);
            node = node.nextSibling();
            continue;
        }
        if (expand)
            expandAttributeMacros(node, macros);
        Outcome outcome = Outcome::Keep;
        QDomNode r = node;  // the element whose children take node's place
        const QDomElement e = node.toElement();
        QString tag = e.tagName();
        // Every directive begins with one of these letters: other elements go straight to Keep.
        if (!tag.isEmpty() && !QStringView(u"idse").contains(tag.front()))
            tag.clear();

        if (tag == u"if" || tag == u"ifnot") {
            const QDomNamedNodeMap attrs = e.attributes();
            if (attrs.count() != 1) {
                qWarning().noquote() << kWarnPrefix + QStringLiteral("one condition required for <if[not]>");
            } else {
                const QDomAttr a = attrs.item(0).toAttr();
                QString value;
                lookup(a.name(), macros, value);
                const bool match = listContains(a.value(), value);
                outcome = match == (tag == u"if") ? Outcome::Replace : Outcome::Remove;
            }
        } else if (tag == u"ifdef" || tag == u"ifndef") {
            const QString name = e.attribute(QStringLiteral("name"));
            const bool defined = definitions.contains(name) || macros.contains(name);
            outcome = defined == (tag == u"ifdef") ? Outcome::Replace : Outcome::Remove;
        } else if (tag == u"switch") {
            QString value;
            lookup(e.attribute(QStringLiteral("name")), macros, value);
            QDomElement chosen;
            QDomElement fallback;
            for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
                if (c.tagName() == u"case" && listContains(c.attribute(QStringLiteral("value")), value)) {
                    chosen = c;
                    break;
                }
                if (c.tagName() == u"default")
                    fallback = c;
            }
            if (chosen.isNull())
                chosen = fallback;
            if (chosen.isNull()) {
                outcome = Outcome::Remove;
            } else {
                outcome = Outcome::Replace;
                r = chosen;
            }
        } else if (tag == u"define") {
            if (e.hasAttribute(QStringLiteral("name")) && e.hasAttribute(QStringLiteral("value")))
                define(e.attribute(QStringLiteral("name")), e.attribute(QStringLiteral("value")));
            else
                qWarning().noquote() << kWarnPrefix + QStringLiteral("missing name and/or value in <define>");
            outcome = Outcome::Remove;
        } else if (tag == u"expand_definition") {
            const QString name = e.attribute(QStringLiteral("name"));
            auto d = definitions.find(name);
            if (d == definitions.end())
                d = definitions.insert(name, QString());
            QString value = d.value();
            if (value.isEmpty())
                value = macros.value(name);
            const QDomNode next = node.nextSibling();
            QDomNode parent = node.parentNode();
            if (!value.isEmpty())
                parent.replaceChild(doc.createTextNode(value), node);
            else
                parent.removeChild(node);
            node = next;
            continue;
        } else if (tag == u"include") {
            if (!e.hasAttribute(QStringLiteral("filename"))) {
                qWarning().noquote() << kWarnPrefix + QStringLiteral("missing filename in <include>");
            } else {
                const QString path = includePath(fileName, e.attribute(QStringLiteral("filename")));
                const QString key = includeKey(path);
                QFile file(path);
                if (w.includeStack.contains(key)) {
                    qWarning().noquote() << kWarnPrefix + QStringLiteral("include cycle: ") + path +
                                                QStringLiteral(" is already being read");
                } else if (w.includeStack.size() >= kMaxIncludeDepth || depth + kMaxXmlDepth > kMaxXmlWalkDepth) {
                    qWarning().noquote() << kWarnPrefix + QStringLiteral("includes nested too deeply at ") + path;
                } else if (!file.open(QIODevice::ReadOnly)) {
                    qWarning().noquote() << kWarnPrefix + QStringLiteral("couldn't open include file ") + path;
                } else {
                    includedDocuments->append(QDomDocument());
                    QDomDocument& included = includedDocuments->last();
                    QString msg;
                    int line = 0, column = 0;
                    const bool noRoot = e.hasAttribute(QStringLiteral("no_root"));
                    if (!setContent(included, decodeFileText(file.readAll()), &msg, &line, &column)) {
                        qWarning().noquote() << kWarnPrefix + QStringLiteral("error \"") + msg +
                                                    QStringLiteral("\" in include file ") + path +
                                                    QStringLiteral(" line:") + QString::number(line) +
                                                    QStringLiteral(" column:") + QString::number(column);
                        if (noRoot)
                            outcome = Outcome::Replace;
                    } else if (QDomElement incRoot = included.documentElement(); !incRoot.isNull()) {
                        const QDomNode next = node.nextSibling();
                        node.parentNode().replaceChild(incRoot, node);
                        const bool ownMacros = (expand || e.hasAttribute(QStringLiteral("expand_macros"))) &&
                                               e.hasAttribute(QStringLiteral("macros"));
                        const MacroTable table =
                            ownMacros ? MacroExpander::merge(macros, includeMacros(e.attribute(QStringLiteral("macros"))))
                                      : macros;
                        const bool flag = ownMacros || expand;
                        if (flag)
                            expandAttributeMacros(incRoot, table);
                        w.includeStack.append(key);
                        walk(incRoot.firstChild(), path, table, flag, w, depth + 1);
                        w.includeStack.removeLast();
                        if (noRoot)
                            replaceByChildren(incRoot, incRoot);
                        node = next;
                        continue;
                    } else {
                        // Parsed but without an element: nothing to put in its place.
                        outcome = noRoot ? Outcome::Replace : Outcome::Remove;
                    }
                }
            }
        }

        const QDomNode next = node.nextSibling();
        switch (outcome) {
        case Outcome::Keep:
            walk(node.firstChild(), fileName, macros, expand, w, depth + 1);
            break;
        case Outcome::Remove:
            node.parentNode().removeChild(node);
            break;
        case Outcome::Replace:
            walk(node.firstChild(), fileName, macros, expand, w, depth + 1);
            [[fallthrough]];
        case Outcome::ReplaceProcessed:
            if (node.parentNode().isNull())
                break;  // a directive as the document itself: nothing to replace
            replaceByChildren(node, r);
            break;
        }
        node = next;
    }
}
