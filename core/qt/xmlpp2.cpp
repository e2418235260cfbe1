#include "core/qt/xmlpp2.h"

#include "core/qt/corelimits.h"
#include "core/qt/xmlpp_directives.h"

#include <QFile>

#include <cstring>

using namespace xmlpp;

struct XMLPP2::Walk {
    QStringList includeStack;
};

XMLPP2::~XMLPP2() { delete removed; }

void XMLPP2::discard(XMLNode* node)
{
    // Taken-out nodes are kept under one holder element so that the walk never frees a node it may
    // still hold a pointer to; they go with the document.
    if (!removed)
        removed = new XMLElement(copyString("removed"));
    node->nextSibling = nullptr;
    removed->prependChild(node);
}

namespace {

QString text8(const char* s) { return QString::fromLatin1(s ? s : ""); }

QString attr(XMLElement* e, const char* name) { return text8(e->attribute(name)); }

// Takes node out of its parent (or out of the document when it is the root).
void unlink(XMLDocument& doc, XMLNode* node)
{
    if (node->parent)
        node->parent->removeChild(node);
    else if (doc.root == node)
        doc.root = nullptr;
}

}  // namespace

bool XMLPP2::load(const char* path, const char* macroList)
{
    if (!XMLDocument::load(path))
        return false;
    MacroTable macros;
    const QString list = text8(macroList);
    if (!list.isEmpty())
        macros = MacroExpander::parseDefinitions(list.split(u';', Qt::SkipEmptyParts));
    if (root) {
        Walk w;
        w.includeStack.append(includeKey(QFile::decodeName(path)));
        walk(root, QFile::decodeName(path), macros, true, w, 0);
    }
    return true;
}

void XMLPP2::processConditionals(XMLNode* first, const QString& fileName, const MacroTable& macros, bool expandMacros)
{
    Walk w;
    w.includeStack.append(includeKey(fileName));
    walk(first, fileName, macros, expandMacros, w, 0);
}

void XMLPP2::expandAttributeMacros(XMLElement* element, const MacroTable& macros)
{
    for (XMLElement::Attribute& a : element->attributes()) {
        if (!std::strchr(a.second, '$'))
            continue;
        const QByteArray expanded = MacroExpander::expand(macros, QString::fromLatin1(a.second)).toLatin1();
        if (std::strcmp(expanded.constData(), a.second) != 0) {
            delete[] a.second;
            a.second = copyBytesToString(expanded.constData(), static_cast<std::size_t>(expanded.size()));
        }
    }
}

namespace {

// An element of the compact tree as the directive decisions read it; its attributes are expanded
// already.
struct CompactView {
    using Handle = XMLElement*;
    XMLElement* e;

    int attributeCount() const { return int(e->attributes().size()); }
    QString firstAttributeName() const { return text8(e->attributes().front().first); }
    QString firstAttributeValue() const { return text8(e->attributes().front().second); }
    bool has(const char* name) const { return e->hasAttribute(name); }
    QString value(const char* name) const { return attr(e, name); }
    template <class F>
    void branches(F f) const
    {
        for (XMLNode* c = e->firstChild; c; c = c->nextSibling) {
            auto* ce = dynamic_cast<XMLElement*>(c);
            if (!ce)
                continue;
            const char* tag = ce->tagName();
            const Branch b = !std::strcmp(tag, "case")      ? Branch::Case
                             : !std::strcmp(tag, "default") ? Branch::Default
                                                            : Branch::Other;
            if (!f(b, b == Branch::Case ? attr(ce, "value") : QString(), ce))
                return;
        }
    }
};

}  // namespace

void XMLPP2::walk(XMLNode* node, const QString& fileName, const MacroTable& macros, bool expand, Walk& w, int depth)
{
    if (depth > kMaxXmlWalkDepth) {
        warning(nestedTooDeeplyWarning(fileName));
        return;
    }
    Names names{definitions, macros};
    const auto warn = [this](const QString& message) { warning(message); };
    while (node) {
        auto* e = dynamic_cast<XMLElement*>(node);
        if (!e) {  // only elements are directives; other nodes stay as they are
            node = node->nextSibling;
            continue;
        }
        if (expand)
            expandAttributeMacros(e, macros);
        // "expand_definition" is no directive of this model.
        const Directive directive = directiveOf(e->tagName(), false);
        auto decision = decide(directive, CompactView{e}, names, fileName, warn);
        XMLNode* next = e->nextSibling;
        Outcome outcome = decision.outcome;
        if (outcome == Outcome::Include) {
            if (includeFile(e, decision.includePath, macros, expand, w, depth, outcome)) {
                node = next;
                continue;
            }
        }
        switch (outcome) {
        case Outcome::Keep:
        case Outcome::Text:  // not made by this model
        case Outcome::Include: walk(e->firstChild, fileName, macros, expand, w, depth + 1); break;
        case Outcome::Remove:
            unlink(*this, e);
            discard(e);
            break;
        case Outcome::Replace:
            walk(e->firstChild, fileName, macros, expand, w, depth + 1);
            replaceByChildren(e, decision.chosen ? *decision.chosen : e);
            break;
        }
        node = next;
    }
}

void XMLPP2::replaceByChildren(XMLElement* e, XMLNode* r)
{
    if (!e->parent) {
        // A directive as the root: its first element child becomes the root (nothing else can stand
        // at the top of the tree); the rest is dropped with the directive.
        if (root == e) {
            XMLNode* kids = r->firstChild;
            r->firstChild = nullptr;
            if (r != e) {
                e->removeChild(r);
                discard(r);
            }
            root = nullptr;
            XMLNode* keep = nullptr;
            for (XMLNode* k = kids; k; k = k->nextSibling)
                if (!keep && dynamic_cast<XMLElement*>(k))
                    keep = k;
            for (XMLNode* k = kids; k;) {
                XMLNode* after = k->nextSibling;
                if (k == keep) {
                    k->parent = nullptr;
                    k->nextSibling = nullptr;
                    root = static_cast<XMLElement*>(k);
                } else {
                    k->nextSibling = nullptr;
                    discard(k);
                }
                k = after;
            }
            discard(e);
        }
        return;
    }
    XMLNode* kids = r->firstChild;
    r->firstChild = nullptr;  // detach R so that freeing it later keeps the moved nodes
    e->parent->insertChildrenAfter(e, kids);
    e->parent->removeChild(e);
    discard(e);
}

bool XMLPP2::includeFile(XMLElement* e, const QString& path, const MacroTable& macros, bool expand, Walk& w, int depth,
                         Outcome& outcome)
{
    const QString key = includeKey(path);
    const bool noRoot = e->hasAttribute("no_root");
    XMLElement* noted = root;
    bool loaded = false;
    // A refused include is a failed load of this model: its reason is the document's error text.
    if (auto refusal = includeRefusal(w.includeStack, key, path, depth))
        setError("%s", refusal->toLocal8Bit().constData());
    else
        loaded = XMLDocument::load(QFile::encodeName(path).constData());
    XMLElement* incRoot = loaded ? root : nullptr;
    if (!incRoot) {
        if (loaded)
            setError("no element in %s", QFile::encodeName(path).constData());
        root = noted;
        warning(includeErrorWarning(QString::fromLocal8Bit(errorText), path, errorLine, -1));
        outcome = noRoot ? Outcome::Replace : Outcome::Keep;
        return false;
    }
    if (e != noted) {
        root = noted;
        if (e->parent)
            e->parent->replaceChild(e, incRoot);
    } else {
        incRoot->parent = nullptr;
        incRoot->nextSibling = nullptr;
    }
    discard(e);
    const IncludedMacros inc =
        includedMacros(expand, e->hasAttribute("expand_macros"),
                       e->hasAttribute("macros") ? std::optional(attr(e, "macros")) : std::nullopt, macros);
    if (inc.expand)
        expandAttributeMacros(incRoot, inc.table);
    w.includeStack.append(key);
    walk(incRoot->firstChild, path, inc.table, inc.expand, w, depth + 1);
    w.includeStack.removeLast();
    if (noRoot && incRoot->parent) {
        XMLNode* kids = incRoot->firstChild;
        incRoot->firstChild = nullptr;
        incRoot->parent->insertChildrenAfter(incRoot, kids);
        incRoot->parent->removeChild(incRoot);
        discard(incRoot);
    }
    return true;
}
