/*
 * Loads an XML document and rewrites its tree in place by carrying out the directive elements in
 * it: conditions, switches, definitions and includes. One recursive walk does the work, taking
 * siblings in document order and going down into children and included trees. Values set by a
 * define go into a member shared by the whole walk, so they hold for what comes later, while the
 * macro table is passed down and holds for a subtree. Elements that are taken out are unlinked
 * first, then parked.
 */
#include "core/src/xmlpp2.h"

#include "core/src/corelimits.h"
#include "core/src/xmlpp_common.h"

#include <QFile>

#include <cstring>

using namespace xmlpp;

// State shared by all recursion levels of one walk. includeStack holds the keys of the files
// currently open, outermost first, not of all files read, so including the same file twice side by
// side is allowed.
struct XMLPP2::Walk {
    QStringList includeStack;
};

XMLPP2::~XMLPP2() { delete removed; }

// The node must already be out of its parent's child list, or no longer be the root.
void XMLPP2::discard(XMLNode* node) {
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
void unlink(XMLDocument& doc, XMLNode* node) {
    if (node->parent)
        node->parent->removeChild(node);
    else if (doc.root == node)
        doc.root = nullptr;
}

}  // namespace

bool XMLPP2::load(const char* path, const char* macroList) {
    if (!XMLDocument::load(path))
        return false;
    // A null or empty macroList leaves this table empty. Failed includes give warnings during the
    // walk and don't change the true result.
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

// Works on nodes already in memory: fileName isn't opened, it serves to resolve include paths,
// detect cycles and word warnings.
void XMLPP2::processConditionals(XMLNode* first, const QString& fileName, const MacroTable& macros,
                                 bool expandMacros) {
    Walk w;
    w.includeStack.append(includeKey(fileName));
    walk(first, fileName, macros, expandMacros, w, 0);
}

void XMLPP2::expandAttributeMacros(XMLElement* element, const MacroTable& macros) {
    for (XMLElement::Attribute& a : element->attributes()) {
        if (!std::strchr(a.second, '$'))
            continue;
        // Latin-1 maps each byte to one character and back, so multi-byte text in the attribute
        // survives the round trip unchanged.
        const QByteArray expanded = MacroExpander::expand(macros, QString::fromLatin1(a.second)).toLatin1();
        if (std::strcmp(expanded.constData(), a.second) != 0) {
            delete[] a.second;
            a.second = copyBytesToString(expanded.constData(), static_cast<std::size_t>(expanded.size()));
        }
    }
}

// Handles node and its following siblings; depth grows by one for each level of children and for
// each include entered.
void XMLPP2::walk(XMLNode* node, const QString& fileName, const MacroTable& macros, bool expand, Walk& w,
                  int depth) {
    // Past the limit the remaining nodes stay in the tree with their directives not carried out.
    if (depth > kMaxXmlWalkDepth) {
        warning(kWarnPrefix + QStringLiteral("elements nested too deeply in ") + fileName);
        return;
    }
    enum class Outcome { Keep, Remove, Replace };
    while (node) {
        auto* e = dynamic_cast<XMLElement*>(node);
        if (!e) {  // only elements are directives; other nodes stay as they are
            node = node->nextSibling;
            continue;
        }
        // Comes before the tag is examined, so that conditions, names and file names may
        // themselves contain macros.
        if (expand)
            expandAttributeMacros(e, macros);
        Outcome outcome = Outcome::Keep;
        // The element whose children take the place of e on Replace: e itself, or the chosen
        // branch of a switch.
        XMLNode* r = e;
        const char* tag = e->tagName();
        // Definitions from the document win over the macro table. An unknown name gives an empty
        // string, which no list contains, so <if> fails and <ifnot> holds.
        auto lookup = [&](const QString& name) {
            const auto d = definitions.constFind(name);
            if (d != definitions.constEnd())
                return d.value();
            return macros.value(name);
        };

        if (!std::strcmp(tag, "if") || !std::strcmp(tag, "ifnot")) {
            if (e->attributes().size() != 1) {
                warning(kWarnPrefix + QStringLiteral("one condition required for <if[not]>"));
            } else {
                const auto& a = e->attributes().front();
                const bool match = listContains(text8(a.second), lookup(text8(a.first)));
                // tag[2] is the terminator for "if" and 'n' for "ifnot". With os set to "mac", <if
                // os="win,mac"> matches and is replaced by its children, while <ifnot
                // os="win,mac"> is removed.
                outcome = match == (tag[2] == '\0') ? Outcome::Replace : Outcome::Remove;
            }
        } else if (!std::strcmp(tag, "ifdef") || !std::strcmp(tag, "ifndef")) {
            const QString name = attr(e, "name");
            const bool defined = definitions.contains(name) || macros.contains(name);
            outcome = defined == (tag[2] == 'd') ? Outcome::Replace : Outcome::Remove;
        } else if (!std::strcmp(tag, "switch")) {
            const QString value = lookup(attr(e, "name"));
            XMLElement* chosen = nullptr;
            XMLElement* fallback = nullptr;
            for (XMLNode* c = e->firstChild; c; c = c->nextSibling) {
                auto* ce = dynamic_cast<XMLElement*>(c);
                if (!ce)
                    continue;
                if (!std::strcmp(ce->tagName(), "case") && listContains(attr(ce, "value"), value)) {
                    chosen = ce;
                    break;
                }
                // The search goes on after a default, so a matching case further down still wins;
                // of several defaults the last one counts.
                if (!std::strcmp(ce->tagName(), "default"))
                    fallback = ce;
            }
            if (!chosen)
                chosen = fallback;
            outcome = chosen ? Outcome::Replace : Outcome::Remove;
            r = chosen;
        } else if (!std::strcmp(tag, "define")) {
            if (e->hasAttribute("name") && e->hasAttribute("value"))
                definitions.insert(attr(e, "name"), attr(e, "value"));
            else
                warning(kWarnPrefix + QStringLiteral("missing name and/or value in <define>"));
            // Removed even when incomplete, after the warning.
            outcome = Outcome::Remove;
        } else if (!std::strcmp(tag, "include")) {
            if (!e->hasAttribute("filename")) {
                warning(kWarnPrefix + QStringLiteral("missing filename in <include>"));
            } else {
                const QString path = includePath(fileName, attr(e, "filename"));
                const QString key = includeKey(path);
                const bool noRoot = e->hasAttribute("no_root");
                // Loading stores the included tree in root, so the document's own root is kept
                // here to be put back.
                XMLElement* noted = root;
                bool loaded = false;
                // If a.xml includes b.xml and that includes a.xml, the stack holds both keys and
                // the second a.xml is refused.
                if (w.includeStack.contains(key)) {
                    setError("include cycle: %s is already being read", QFile::encodeName(path).constData());
                } else if (w.includeStack.size() >= kMaxIncludeDepth || depth + kMaxXmlDepth > kMaxXmlWalkDepth) {
                    setError("includes nested too deeply at %s", QFile::encodeName(path).constData());
                } else {
                    loaded = XMLDocument::load(QFile::encodeName(path).constData());
                }
                XMLElement* incRoot = loaded ? root : nullptr;
                if (!incRoot) {
                    if (loaded)
                        setError("no element in %s", QFile::encodeName(path).constData());
                    root = noted;
                    warning(kWarnPrefix + QStringLiteral("error \"") + QString::fromLocal8Bit(errorText) +
                            QStringLiteral("\" in include file ") + path + QStringLiteral(" line:") +
                            QString::number(errorLine));
                    // With no_root the children of the failed include stand in for it; without it
                    // the element stays and its children are walked in place.
                    if (noRoot)
                        outcome = Outcome::Replace;
                } else {
                    // Read before e is replaced, because discard clears its sibling link.
                    XMLNode* next = e->nextSibling;
                    if (e != noted) {
                        root = noted;
                        if (e->parent)
                            e->parent->replaceChild(e, incRoot);
                    } else {
                        incRoot->parent = nullptr;
                        incRoot->nextSibling = nullptr;
                    }
                    discard(e);
                    // The include's own macros apply to the included tree alone, and need
                    // expansion to be on already or expand_macros to be present.
                    const bool ownMacros = (expand || e->hasAttribute("expand_macros")) && e->hasAttribute("macros");
                    const MacroTable table =
                        ownMacros ? MacroExpander::merge(macros, includeMacros(attr(e, "macros"))) : macros;
                    const bool flag = ownMacros || expand;
                    // The walk below starts at the children, so the included root's attributes
                    // have to be expanded here.
                    if (flag)
                        expandAttributeMacros(incRoot, table);
                    w.includeStack.append(key);
                    walk(incRoot->firstChild, path, table, flag, w, depth + 1);
                    w.includeStack.removeLast();
                    // The children are moved up while incRoot still marks their position, then the
                    // emptied element is taken out. At the top of the document there is no parent,
                    // so incRoot stays as the root.
                    if (noRoot && incRoot->parent) {
                        XMLNode* kids = incRoot->firstChild;
                        incRoot->firstChild = nullptr;
                        incRoot->parent->insertChildrenAfter(incRoot, kids);
                        incRoot->parent->removeChild(incRoot);
                        discard(incRoot);
                    }
                    node = next;
                    continue;
                }
            }
        }

        // Taken before the tree changes; children moved up land between e and next, so they aren't
        // walked a second time.
        XMLNode* next = e->nextSibling;
        switch (outcome) {
        case Outcome::Keep:
            walk(e->firstChild, fileName, macros, expand, w, depth + 1);
            break;
        case Outcome::Remove:
            unlink(*this, e);
            discard(e);
            break;
        case Outcome::Replace:
            walk(e->firstChild, fileName, macros, expand, w, depth + 1);
            if (!e->parent) {
                // A directive as the root: its first element child becomes the root (nothing else
                // can stand at the top of the tree); the rest is dropped with the directive.
                if (root == e) {
                    XMLNode* kids = r->firstChild;
                    r->firstChild = nullptr;
                    if (r != e) {
                        e->removeChild(r);
                        discard(r);
                    }
                    root = nullptr;
                    XMLNode* keep = nullptr;
                    // For the children text, <a>, <b>, this picks <a>; the loop below makes it the
                    // root and discards the other two. Without an element child the root stays
                    // null.
                    for (XMLNode* k = kids; k; k = k->nextSibling)
                        if (!keep && dynamic_cast<XMLElement*>(k))
                            keep = k;
                    for (XMLNode* k = kids; k;) {
                        // Must be read first, since both branches clear the link.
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
                break;
            }
            {
                XMLNode* kids = r->firstChild;
                r->firstChild = nullptr;  // detach R so that freeing it later keeps the moved nodes
                // Children x, <if> holding a and b, y become x, <if>, a, b, y and, once e is
                // removed, x, a, b, y.
                e->parent->insertChildrenAfter(e, kids);
                e->parent->removeChild(e);
                discard(e);
            }
            break;
        }
        node = next;
    }
}
