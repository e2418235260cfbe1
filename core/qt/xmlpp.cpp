#include "core/qt/xmlpp.h"

#include "core/base/inputfile.h"
#include "core/qt/corelimits.h"
#include "core/qt/fileutil.h"
#include "core/qt/identity.h"
#include "core/qt/xmlpp_directives.h"
#include "core/qt/xmlpp_reader.h"

#include <QDomImplementation>
#include <QFile>
#include <QtDebug>

#include <memory>
#include <typeinfo>

using namespace xmlpp;

namespace xmlpp {

namespace {

// Configuration files and their includes come through the one reader: a FIFO or a device named by
// an include is refused, not read without end, and a file is bounded.
bool readXmlFile(const QString& path, QString& text)
{
    std::string bytes;
    if (!readRegularFile(QFile::encodeName(path).toStdString(), bytes, nullptr, kMaxXmlFile))
        return false;
    text = decodeFileText(QByteArray::fromStdString(bytes));
    return true;
}

bool mayHoldReference(QStringView value)
{
    const qsizetype dollar = value.indexOf(u'$');
    return dollar >= 0 && value.indexOf(u'(', dollar) >= 0;
}

}  // namespace

// Nodes made from tokens. Tag and attribute names, short values and the white space between elements
// repeat all through a file: one shared string per distinct text saves an allocation and a copy for
// every repeat.
class DomBuilder {
public:
    QDomNode leaf(QDomDocument& owner, const Token& t)
    {
        switch (t.kind) {
        case TokenKind::Text:
            return owner.createTextNode(t.space && t.text.size() <= kSharedLength ? spaces.get(t.text)
                                                                                  : t.text.toString());
        case TokenKind::CData: return owner.createCDATASection(t.text.toString());
        case TokenKind::Comment: return owner.createComment(t.text.toString());
        case TokenKind::Pi: return owner.createProcessingInstruction(t.name.toString(), t.text.toString());
        case TokenKind::EntityRef: return owner.createEntityReference(t.name.toString());
        default: return QDomNode();  // the DTD is the document's own; End tokens make nothing
        }
    }

    // Attributes in written order, expanded against `table` when one is given.
    QDomElement element(QDomDocument& owner, const Tokens& src, const Token& t, const MacroTable* table)
    {
        QDomElement e = owner.createElement(names.get(t.name));
        for (int i = t.attrBegin; i < t.attrBegin + t.attrCount; ++i) {
            const TokenAttr& a = src.attrs[i];
            if (table && mayHoldReference(a.value))
                e.setAttribute(names.get(a.name), MacroExpander::expand(*table, a.value.toString()));
            else
                e.setAttribute(names.get(a.name),
                               a.value.size() <= kSharedLength ? values.get(a.value) : a.value.toString());
        }
        return e;
    }

    // Tokens [begin, end) as they are, appended to `parent`.
    void raw(QDomDocument& owner, const Tokens& src, int begin, int end, QDomNode parent)
    {
        for (int i = begin; i < end;) {
            const Token& t = src.tokens[i];
            if (t.kind == TokenKind::Start) {
                QDomElement e = element(owner, src, t, nullptr);
                parent.appendChild(e);
                raw(owner, src, i + 1, t.end, e);
                i = t.end + 1;
            } else {
                if (QDomNode n = leaf(owner, t); !n.isNull())
                    parent.appendChild(n);
                ++i;
            }
        }
    }

private:
    class SharedStrings {
    public:
        const QString& get(QStringView text)
        {
            // Short texts only: a plain multiplicative hash is enough to spread them over the slots.
            std::size_t h = static_cast<std::size_t>(text.size());
            for (QChar c : text)
                h = h * 31 + c.unicode();
            QString& slot = entries[(h ^ (h >> 9)) & (kSlots - 1)];
            if (slot != text || slot.isNull() != text.isNull())  // an empty value is not a null one
                slot = text.toString();
            return slot;
        }

    private:
        static constexpr std::size_t kSlots = 512;
        QString entries[kSlots];
    };

    static constexpr qsizetype kSharedLength = 64;  // indentation and names, not long runs of text
    SharedStrings names;
    SharedStrings spaces;
    SharedStrings values;
};

// The document that the tokens' nodes belong to: typed when the text declares a DTD.
QDomDocument newDocument(const Tokens& src)
{
    if (src.dtd >= 0) {
        const Token& d = src.tokens[src.dtd];
        const TokenAttr& ids = src.attrs[d.attrBegin];
        return QDomDocument(
            QDomImplementation().createDocumentType(d.name.toString(), ids.name.toString(), ids.value.toString()));
    }
    QDomDocument doc;
    doc.createTextNode(QString());  // gives the handle its tree
    return doc;
}

}  // namespace xmlpp

bool parseXmlKeepingText(QDomDocument& target, const QString& text, QString* errorMsg, int* errorLine, int* errorColumn)
{
    Tokens src;
    if (!readTokens(text, src, errorMsg, errorLine, errorColumn))
        return false;
    QDomDocument doc = newDocument(src);
    auto builder = std::make_unique<DomBuilder>();
    builder->raw(doc, src, 0, static_cast<int>(src.tokens.size()), doc);
    target = doc;
    return true;
}

struct XmlPP::Walk {
    QStringList includeStack;  // include keys of the files being walked, outermost first
};

XmlPP::XmlPP() : includedDocuments(std::make_shared<QList<QDomDocument>>())
{
    definitions.insert(QStringLiteral("ide"), QString::fromLatin1(productShortName()));
    definitions.insert(QStringLiteral("platform"), QString::fromLatin1(targetName()));
    definitions.insert(QStringLiteral("release"), QString::fromLatin1(productVersion()));
    definitions.insert(QStringLiteral("build"), QStringLiteral("RELEASE"));
    // The host the suite runs on; files written for the other host test for "WIN32".
    definitions.insert(QStringLiteral("host"), QStringLiteral("LINUX"));
}

XmlPP::~XmlPP() = default;

bool XmlPP::setContent(QDomDocument& target, const QString& text, QString* errorMsg, int* errorLine, int* errorColumn)
{
    return parseXmlKeepingText(target, text, errorMsg, errorLine, errorColumn);
}

bool XmlPP::loadFile(const QString& fileName, const QString& macroList, bool expandMacros, QString* errorMsg,
                     int* errorLine, int* errorColumn)
{
    const MacroTable macros = escapedListMacros(macroList);
    // A class that reads its files in its own way gets them through setContent and the tree walk.
    if (typeid(*this) != typeid(XmlPP))
        return loadWalking(fileName, macros, expandMacros, errorMsg, errorLine, errorColumn);
    return loadStreaming(fileName, macros, expandMacros, errorMsg, errorLine, errorColumn);
}

bool XmlPP::loadWalking(const QString& fileName, const MacroTable& macros, bool expandMacros, QString* errorMsg,
                        int* errorLine, int* errorColumn)
{
    QString source;
    if (!readXmlFile(fileName, source))
        return false;
    QDomDocument parsed;
    if (!setContent(parsed, source, errorMsg, errorLine, errorColumn))
        return false;
    doc = parsed;
    Walk w;
    w.includeStack.append(includeKey(fileName));
    walk(doc, fileName, macros, expandMacros, w, 0);
    return true;
}

void XmlPP::processConditionals(QDomNode first, const QString& fileName, const MacroTable& macros, bool expandMacros)
{
    Walk w;
    w.includeStack.append(includeKey(fileName));
    walk(first, fileName, macros, expandMacros, w, 0);
}

void XmlPP::expandAttributeMacros(QDomNode node, const MacroTable& macros)
{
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

namespace {

// Moves R's children, in order, to stand after `node` in node's parent, then takes node out.
void replaceByChildren(QDomNode node, QDomNode r)
{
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

namespace {

// An element of the tree as the directive decisions read it; its attributes are expanded already.
struct DomView {
    using Handle = QDomElement;
    const QDomElement& e;

    int attributeCount() const { return e.attributes().count(); }
    QString firstAttributeName() const { return e.attributes().item(0).toAttr().name(); }
    QString firstAttributeValue() const { return e.attributes().item(0).toAttr().value(); }
    bool has(const char* name) const { return e.hasAttribute(QLatin1StringView(name)); }
    QString value(const char* name) const { return e.attribute(QLatin1StringView(name)); }
    template <class F>
    void branches(F f) const
    {
        for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            const QString tag = c.tagName();
            const Branch b = tag == u"case" ? Branch::Case : tag == u"default" ? Branch::Default : Branch::Other;
            if (!f(b, c.attribute(QStringLiteral("value")), c))
                return;
        }
    }
};

void warn(const QString& message) { qWarning().noquote() << message; }

}  // namespace

void XmlPP::walk(QDomNode node, const QString& fileName, const MacroTable& macros, bool expand, Walk& w, int depth)
{
    if (depth > kMaxXmlWalkDepth) {
        warn(nestedTooDeeplyWarning(fileName));
        return;
    }
    Names names{definitions, macros};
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
        const QDomElement e = node.toElement();
        const Directive directive = directiveOf(e.tagName());
        auto decision = decide(directive, DomView{e}, names, fileName, warn);
        const QDomNode next = node.nextSibling();
        Outcome outcome = decision.outcome;
        if (outcome == Outcome::Text) {
            if (!decision.text.isEmpty())
                node.parentNode().replaceChild(doc.createTextNode(decision.text), node);
            else
                node.parentNode().removeChild(node);
            node = next;
            continue;
        }
        if (outcome == Outcome::Include) {
            if (includeFile(node, decision.includePath, macros, expand, w, depth, outcome)) {
                node = next;
                continue;
            }
        }
        switch (outcome) {
        case Outcome::Keep: walk(node.firstChild(), fileName, macros, expand, w, depth + 1); break;
        case Outcome::Remove: node.parentNode().removeChild(node); break;
        case Outcome::Replace:
            walk(node.firstChild(), fileName, macros, expand, w, depth + 1);
            if (node.parentNode().isNull())
                break;  // a directive as the document itself: nothing to replace
            replaceByChildren(node, decision.chosen ? QDomNode(*decision.chosen) : node);
            break;
        case Outcome::Text:
        case Outcome::Include: break;
        }
        node = next;
    }
}

bool XmlPP::includeFile(QDomNode node, const QString& path, const MacroTable& macros, bool expand, Walk& w, int depth,
                        Outcome& outcome)
{
    const QDomElement e = node.toElement();
    outcome = Outcome::Keep;
    const QString key = includeKey(path);
    if (auto refusal = includeRefusal(w.includeStack, key, path, depth)) {
        warn(refusalWarning(*refusal));
        return false;
    }
    if (auto outside = outsideRefusal(includeFolder, path)) {
        warn(refusalWarning(*outside));
        outcome = Outcome::Remove;
        return false;
    }
    QString source;
    if (!readXmlFile(path, source)) {
        warn(cannotOpenWarning(path));
        return false;
    }
    includedDocuments->append(QDomDocument());
    QDomDocument& included = includedDocuments->last();
    QString msg;
    int line = 0, column = 0;
    const bool noRoot = e.hasAttribute(QStringLiteral("no_root"));
    if (!setContent(included, source, &msg, &line, &column)) {
        warn(includeErrorWarning(msg, path, line, column));
        if (noRoot)
            outcome = Outcome::Replace;
        return false;
    }
    QDomElement incRoot = included.documentElement();
    if (incRoot.isNull()) {
        // Parsed but without an element: nothing to put in its place.
        outcome = noRoot ? Outcome::Replace : Outcome::Remove;
        return false;
    }
    node.parentNode().replaceChild(incRoot, node);
    const IncludedMacros inc = includedMacros(
        expand, e.hasAttribute(QStringLiteral("expand_macros")),
        e.hasAttribute(QStringLiteral("macros")) ? std::optional(e.attribute(QStringLiteral("macros"))) : std::nullopt,
        macros);
    if (inc.expand)
        expandAttributeMacros(incRoot, inc.table);
    w.includeStack.append(key);
    walk(incRoot.firstChild(), path, inc.table, inc.expand, w, depth + 1);
    w.includeStack.removeLast();
    if (noRoot)
        replaceByChildren(incRoot, incRoot);
    return true;
}

// One file of a streamed load: its tokens, the document its nodes belong to, and the walk's state for it.
// The walk runs over the tokens in document order and builds only what stays: a false condition's
// content is stepped over unread, a true one's goes straight into the parent. The depth counts as
// in the tree walk, so both give the same warnings.
struct XmlPP::Pass {
    const Tokens& src;
    QDomDocument owner;
    const QString& fileName;
    const MacroTable& macros;
    bool expand;
    Walk& w;
    DomBuilder& build;

    QString value(const TokenAttr* a) const
    {
        if (!a)
            return QString();
        if (expand && mayHoldReference(a->value))
            return MacroExpander::expand(macros, a->value.toString());
        return a->value.toString();
    }
    template <class Name>
    QString value(const Token& t, Name name) const
    {
        return value(src.attr(t, name));
    }
    template <class Name>
    bool has(const Token& t, Name name) const
    {
        return src.attr(t, name) != nullptr;
    }
};

namespace {

// Whether walking the subtree at `at` can do anything besides building nodes: define, include, warn.
bool hasEffects(const Tokens& src, int at, int depth)
{
    if (depth + kMaxXmlDepth + 1 > kMaxXmlWalkDepth)
        return true;
    for (int i = at; i <= src.tokens[at].end; ++i)
        if (src.tokens[i].kind == TokenKind::Start && directiveOf(src.tokens[i].name) != Directive::None)
            return true;
    return false;
}

}  // namespace

// An element's start token as the directive decisions read it; attribute values are expanded as read.
struct XmlPP::StreamView {
    using Handle = int;  // the index of a branch's start token
    const Pass& p;
    const Token& t;
    int at;

    int attributeCount() const { return t.attrCount; }
    QString firstAttributeName() const { return p.src.attrs[t.attrBegin].name.toString(); }
    QString firstAttributeValue() const { return p.value(&p.src.attrs[t.attrBegin]); }
    bool has(const char* name) const { return p.has(t, QLatin1StringView(name)); }
    QString value(const char* name) const { return p.value(t, QLatin1StringView(name)); }
    template <class F>
    void branches(F f) const
    {
        for (int k = at + 1; k < t.end; ++k) {
            const Token& c = p.src.tokens[k];
            if (c.kind != TokenKind::Start)
                continue;
            const Branch b = c.name == u"case" ? Branch::Case : c.name == u"default" ? Branch::Default : Branch::Other;
            const TokenAttr* v = b == Branch::Case ? p.src.attr(c, QStringView(u"value")) : nullptr;
            if (!f(b, v ? v->value.toString() : QString(), k))
                return;
            k = c.end;
        }
    }
};

bool XmlPP::loadStreaming(const QString& fileName, const MacroTable& macros, bool expandMacros, QString* errorMsg,
                          int* errorLine, int* errorColumn)
{
    QString text;
    if (!readXmlFile(fileName, text))
        return false;
    Tokens src;
    if (!readTokens(text, src, errorMsg, errorLine, errorColumn))
        return false;
    doc = newDocument(src);
    Walk w;
    w.includeStack.append(includeKey(fileName));
    auto build = std::make_unique<DomBuilder>();
    Pass p{src, doc, fileName, macros, expandMacros, w, *build};
    streamChildren(p, 0, static_cast<int>(src.tokens.size()), doc, 1);
    return true;
}

void XmlPP::streamChildren(Pass& p, int begin, int end, QDomNode parent, int depth)
{
    if (depth > kMaxXmlWalkDepth) {
        warn(nestedTooDeeplyWarning(p.fileName));
        p.build.raw(p.owner, p.src, begin, end, parent);
        return;
    }
    for (int i = begin; i < end;) {
        const Token& t = p.src.tokens[i];
        if (t.kind == TokenKind::Start) {
            streamElement(p, i, parent, depth);
            i = t.end + 1;
        } else {
            if (QDomNode n = p.build.leaf(p.owner, t); !n.isNull())
                parent.appendChild(n);
            ++i;
        }
    }
}

// The element stays, with its attributes expanded and its content walked.
void XmlPP::streamKept(Pass& p, int at, QDomNode parent, int depth)
{
    const Token& t = p.src.tokens[at];
    QDomElement e = p.build.element(p.owner, p.src, t, p.expand ? &p.macros : nullptr);
    parent.appendChild(e);
    streamChildren(p, at + 1, t.end, e, depth + 1);
}

void XmlPP::streamElement(Pass& p, int at, QDomNode parent, int depth)
{
    const Token& t = p.src.tokens[at];
    const Directive directive = directiveOf(t.name);
    if (directive == Directive::None) {
        streamKept(p, at, parent, depth);
        return;
    }
    Names names{definitions, p.macros};
    const auto decision = decide(directive, StreamView{p, t, at}, names, p.fileName, warn);
    switch (decision.outcome) {
    case Outcome::Keep: streamKept(p, at, parent, depth); return;
    case Outcome::Remove: return;  // gone with all its content
    case Outcome::Text:
        if (!decision.text.isEmpty())
            parent.appendChild(doc.createTextNode(decision.text));
        return;
    case Outcome::Include: streamInclude(p, at, decision.includePath, parent, depth); return;
    case Outcome::Replace: break;
    }
    if (!decision.chosen) {
        streamChildren(p, at + 1, t.end, parent, depth + 1);
        return;
    }
    // A switch: all its content is walked; what is not the chosen branch's content leaves with it.
    const int chosen = *decision.chosen;
    if (depth + 1 > kMaxXmlWalkDepth) {
        warn(nestedTooDeeplyWarning(p.fileName));
        p.build.raw(p.owner, p.src, chosen + 1, p.src.tokens[chosen].end, parent);
        return;
    }
    QDomElement discarded;
    for (int k = at + 1; k < t.end; ++k) {
        const Token& c = p.src.tokens[k];
        if (c.kind != TokenKind::Start)
            continue;
        if (k == chosen) {
            streamChildren(p, k + 1, c.end, parent, depth + 2);
        } else if (hasEffects(p.src, k, depth + 1)) {
            if (discarded.isNull())
                discarded = p.owner.createElement(t.name.toString());
            streamElement(p, k, discarded, depth + 1);
        }
        k = c.end;
    }
}

void XmlPP::streamInclude(Pass& p, int at, const QString& path, QDomNode parent, int depth)
{
    const Token& t = p.src.tokens[at];
    const auto keep = [&] { streamKept(p, at, parent, depth); };
    const auto replace = [&] { streamChildren(p, at + 1, t.end, parent, depth + 1); };
    const QString key = includeKey(path);
    if (auto refusal = includeRefusal(p.w.includeStack, key, path, depth)) {
        warn(refusalWarning(*refusal));
        keep();
        return;
    }
    if (auto outside = outsideRefusal(includeFolder, path)) {
        warn(refusalWarning(*outside));
        return;  // nothing of it, and no include left for a later reader to follow
    }
    QString text;
    if (!readXmlFile(path, text)) {
        warn(cannotOpenWarning(path));
        keep();
        return;
    }
    includedDocuments->append(QDomDocument());
    const qsizetype slot = includedDocuments->size() - 1;
    const bool noRoot = p.has(t, QStringView(u"no_root"));
    Tokens inc;
    QString msg;
    int line = 0, column = 0;
    if (!readTokens(text, inc, &msg, &line, &column)) {
        warn(includeErrorWarning(msg, path, line, column));
        if (noRoot)
            replace();
        else
            keep();
        return;
    }
    const QDomDocument incDoc = newDocument(inc);
    (*includedDocuments)[slot] = incDoc;
    if (inc.root < 0) {
        // Parsed but without an element: nothing to put in its place.
        if (noRoot)
            replace();
        return;
    }
    const IncludedMacros macros = includedMacros(
        p.expand, p.has(t, QStringView(u"expand_macros")),
        p.has(t, QStringView(u"macros")) ? std::optional(p.value(t, QStringView(u"macros"))) : std::nullopt, p.macros);
    const Token& root = inc.tokens[inc.root];
    Pass ip{inc, incDoc, path, macros.table, macros.expand, p.w, p.build};
    p.w.includeStack.append(key);
    if (noRoot) {
        streamChildren(ip, inc.root + 1, root.end, parent, depth + 1);
    } else {
        QDomElement incRoot = p.build.element(ip.owner, inc, root, macros.expand ? &macros.table : nullptr);
        parent.appendChild(incRoot);
        streamChildren(ip, inc.root + 1, root.end, incRoot, depth + 1);
    }
    p.w.includeStack.removeLast();
}
