/*
 * Loads XML files into a DOM and carries out the directives found in them: conditions, switches,
 * definitions and includes. The text is cut into tokens first; then either a pass over the tokens
 * builds just what stays, or, for derived classes, a complete tree is built through setContent()
 * and edited in place by walk(). Both routes have to give the same document and the same warnings,
 * so a change to a directive belongs in walk() and in streamElement() alike. Directives run in
 * document order and share `definitions`, so a <define> affects what comes after it, across
 * included files too.
 */
#include "core/src/xmlpp.h"

#include "core/src/corelimits.h"
#include "core/src/fileutil.h"
#include "core/src/identity.h"
#include "core/src/xmlpp_common.h"
#include "core/src/xmlpp_reader.h"

#include <QDomImplementation>
#include <QFile>
#include <QtDebug>

#include <memory>
#include <typeinfo>

using namespace xmlpp;

namespace xmlpp {

namespace {

// A cheap filter before the costly expansion. It lets too much through rather than too little:
// "a$b(c" passes though nothing may be replaced, while "(a)$" fails, as no "(" follows the "$".
bool mayHoldReference(QStringView value) {
    const qsizetype dollar = value.indexOf(u'$');
    return dollar >= 0 && value.indexOf(u'(', dollar) >= 0;
}

}  // namespace

// Nodes made from tokens. Tag and attribute names, short values and the white space between elements
// repeat all through a file: one shared string per distinct text saves an allocation and a copy for
// every repeat.
class DomBuilder {
public:
    // A null node means that the token has nothing to add, and callers test for it before
    // appending.
    QDomNode leaf(QDomDocument& owner, const Token& t) {
        switch (t.kind) {
        case TokenKind::Text:
            // Just white space goes through the cache; other text rarely repeats and would push
            // useful entries out.
            return owner.createTextNode(t.space && t.text.size() <= kSharedLength ? spaces.get(t.text)
                                                                                   : t.text.toString());
        case TokenKind::CData:
            return owner.createCDATASection(t.text.toString());
        case TokenKind::Comment:
            return owner.createComment(t.text.toString());
        case TokenKind::Pi:
            return owner.createProcessingInstruction(t.name.toString(), t.text.toString());
        case TokenKind::EntityRef:
            return owner.createEntityReference(t.name.toString());
        default:
            return QDomNode();  // the DTD is the document's own; End tokens make nothing
        }
    }

    // Attributes in written order, expanded against `table` when one is given.
    QDomElement element(QDomDocument& owner, const Tokens& src, const Token& t, const MacroTable* table) {
        // A null `table` copies the attributes as written, references included; raw() relies on
        // this.
        QDomElement e = owner.createElement(names.get(t.name));
        // The attributes of all tokens lie in one array, and a token holds its start and count in
        // it.
        for (int i = t.attrBegin; i < t.attrBegin + t.attrCount; ++i) {
            const TokenAttr& a = src.attrs[i];
            if (table && mayHoldReference(a.value))
                e.setAttribute(names.get(a.name), MacroExpander::expand(*table, a.value.toString()));
            else
                e.setAttribute(names.get(a.name), a.value.size() <= kSharedLength ? values.get(a.value)
                                                                                   : a.value.toString());
        }
        return e;
    }

    // Tokens [begin, end) as they are, appended to `parent`.
    void raw(QDomDocument& owner, const Tokens& src, int begin, int end, QDomNode parent) {
        // For a Start token `end` is the index of its matching End token. With a Start at 3 and
        // its end at 7, tokens 4 to 6 are the content and the loop goes on at 8. No directive is
        // looked at here.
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
    // A fixed table with one string per slot. Two texts that meet in a slot replace each other,
    // which costs a new copy but no correctness, and memory stays bounded. Strings already handed
    // to nodes keep their data, since QString is implicitly shared.
    class SharedStrings {
    public:
        // The reference is good until a later call overwrites the same slot.
        const QString& get(QStringView text) {
            // Short texts only: a plain multiplicative hash is enough to spread them over the slots.
            std::size_t h = static_cast<std::size_t>(text.size());
            for (QChar c : text)
                h = h * 31 + c.unicode();
            // Folds higher bits into the low nine and masks them, which works because 512 is a
            // power of two. For "if" the hash is 5279; 5279 ^ 10 leaves 149 in the low nine bits,
            // so slot 149.
            QString& slot = entries[(h ^ (h >> 9)) & (kSlots - 1)];
            // A slot starts out null, and QString treats null and empty as equal. Without the
            // second test an empty attribute value could come back null.
            if (slot != text || slot.isNull() != text.isNull())  // an empty value is not a null one
                slot = text.toString();
            return slot;
        }

    private:
        static constexpr std::size_t kSlots = 512;
        QString entries[kSlots];
    };

    static constexpr qsizetype kSharedLength = 64;  // indentation and names, not long runs of text
    // Names and values need separate tables: setAttribute() receives a reference from each at
    // once, and in a shared table the second lookup could overwrite the string the first one
    // refers to.
    SharedStrings names;
    SharedStrings spaces;
    SharedStrings values;
};

// The document that the tokens' nodes belong to: typed when the text declares a DTD.
QDomDocument newDocument(const Tokens& src) {
    // A negative index means no DTD. The DTD token keeps its two identifiers in its first
    // attribute entry, the public one as the name and the system one as the value.
    if (src.dtd >= 0) {
        const Token& d = src.tokens[src.dtd];
        const TokenAttr& ids = src.attrs[d.attrBegin];
        return QDomDocument(
            QDomImplementation().createDocumentType(d.name.toString(), ids.name.toString(), ids.value.toString()));
    }
    // A default QDomDocument is a null handle. Copies made of it before the first node exists
    // would later get trees of their own, and the nodes built through one would be missing from
    // the other.
    QDomDocument doc;
    doc.createTextNode(QString());  // gives the handle its tree
    return doc;
}

}  // namespace xmlpp

// Builds the tree exactly as written, with directives left in as plain elements. `target` is
// assigned at the very end, so a text that fails to parse leaves it untouched.
bool parseXmlKeepingText(QDomDocument& target, const QString& text, QString* errorMsg, int* errorLine,
                         int* errorColumn) {
    Tokens src;
    if (!readTokens(text, src, errorMsg, errorLine, errorColumn))
        return false;
    QDomDocument doc = newDocument(src);
    // The builder holds three tables of 512 strings, so it lives on the heap and not in the stack
    // frame.
    auto builder = std::make_unique<DomBuilder>();
    builder->raw(doc, src, 0, static_cast<int>(src.tokens.size()), doc);
    target = doc;
    return true;
}

// Lives for one load. The stack serves both to spot include cycles and to limit how deep includes
// go.
struct XmlPP::Walk {
    QStringList includeStack;  // include keys of the files being walked, outermost first
};

// Names defined here win over macros of the same name, because lookup() asks `definitions` first.
// The shared list keeps a handle to the document of each included file, which made the nodes that
// end up in `doc`.
XmlPP::XmlPP() : includedDocuments(std::make_shared<QList<QDomDocument>>()) {
    definitions.insert(QStringLiteral("ide"), QString::fromLatin1(productShortName()));
    definitions.insert(QStringLiteral("platform"), QString::fromLatin1(targetName()));
    definitions.insert(QStringLiteral("release"), QString::fromLatin1(productVersion()));
    definitions.insert(QStringLiteral("build"), QStringLiteral("RELEASE"));
    // The host the suite runs on; files written for the other host test for "WIN32".
    definitions.insert(QStringLiteral("host"), QStringLiteral("LINUX"));
}

XmlPP::~XmlPP() = default;

// The tree walk reads the main file and the included ones through this method, so a derived class
// changes both by replacing it. The streaming route does not call it.
bool XmlPP::setContent(QDomDocument& target, const QString& text, QString* errorMsg, int* errorLine,
                       int* errorColumn) {
    return parseXmlKeepingText(target, text, errorMsg, errorLine, errorColumn);
}

bool XmlPP::loadFile(const QString& fileName, const QString& macroList, bool expandMacros, QString* errorMsg,
                     int* errorLine, int* errorColumn) {
    // The type test below is for the exact class: a derived object takes the tree walk even if it
    // changes nothing about reading.
    const MacroTable macros = escapedListMacros(macroList);
    // A class that reads its files in its own way gets them through setContent and the tree walk.
    if (typeid(*this) != typeid(XmlPP))
        return loadWalking(fileName, macros, expandMacros, errorMsg, errorLine, errorColumn);
    return loadStreaming(fileName, macros, expandMacros, errorMsg, errorLine, errorColumn);
}

// A file that cannot be opened returns false without touching the error arguments; they are filled
// by the parser alone.
bool XmlPP::loadWalking(const QString& fileName, const MacroTable& macros, bool expandMacros, QString* errorMsg,
                        int* errorLine, int* errorColumn) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDomDocument parsed;
    if (!setContent(parsed, decodeFileText(file.readAll()), errorMsg, errorLine, errorColumn))
        return false;
    // Set after parsing succeeded, so a failed load leaves the previous document in place.
    doc = parsed;
    Walk w;
    // The file itself is the first entry, so one that includes itself is caught at once.
    w.includeStack.append(includeKey(fileName));
    walk(doc, fileName, macros, expandMacros, w, 0);
    return true;
}

void XmlPP::processConditionals(QDomNode first, const QString& fileName, const MacroTable& macros,
                                bool expandMacros) {
    Walk w;
    w.includeStack.append(includeKey(fileName));
    // Covers `first` and the siblings after it, not just the one node. `fileName` is needed as the
    // base for include paths and for the cycle check.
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
        // Values that expansion leaves unchanged are not written back.
        if (expanded != value)
            a.setValue(expanded);
    }
}

// An unknown name gives false and an empty value. The conditions ignore the result, so an
// undefined name is compared as empty text. A definition hides a macro of that name even when the
// definition is empty.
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
    // `r` is `node` itself or an element inside it, such as the chosen case of a switch. With N
    // holding A and B before X, the parent goes from N X to N A X, to N A B X, and at last to A B
    // X.
    QDomNode parent = node.parentNode();
    QDomNode after = node;
    while (!r.firstChild().isNull()) {
        QDomNode child = r.firstChild();
        // Inserting moves the child out of `r`, which is what ends the loop. A child the parent
        // refuses stays where it was and has to be removed by hand, or the loop would meet it
        // forever.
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
    // `depth` counts levels of nesting, not siblings, which are handled by the loop below. At the
    // limit the remaining nodes stay in the tree as they are.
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
        // Comes before the tag is looked at, so directives see their own attributes already
        // expanded.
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
            // The single attribute is the condition: its name is looked up and its value is the
            // list to compare with. With none or several the element is kept and its content still
            // walked.
            if (attrs.count() != 1) {
                qWarning().noquote() << kWarnPrefix + QStringLiteral("one condition required for <if[not]>");
            } else {
                const QDomAttr a = attrs.item(0).toAttr();
                QString value;
                lookup(a.name(), macros, value);
                const bool match = listContains(a.value(), value);
                // <if> stays on a match and <ifnot> on a mismatch: for <ifnot> with a match, true
                // == false gives Remove.
                outcome = match == (tag == u"if") ? Outcome::Replace : Outcome::Remove;
            }
        } else if (tag == u"ifdef" || tag == u"ifndef") {
            const QString name = e.attribute(QStringLiteral("name"));
            // Asks whether the name exists, not what it holds, so a definition with an empty value
            // counts as defined.
            const bool defined = definitions.contains(name) || macros.contains(name);
            outcome = defined == (tag == u"ifdef") ? Outcome::Replace : Outcome::Remove;
        } else if (tag == u"switch") {
            QString value;
            lookup(e.attribute(QStringLiteral("name")), macros, value);
            QDomElement chosen;
            QDomElement fallback;
            // The first matching case wins and ends the search. A default may stand anywhere,
            // since the loop goes on past it; of several defaults the last is used.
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
                // Just the content of the chosen element moves up, but Replace below first walks
                // everything in the switch. A <define> in a case that was not chosen therefore
                // still takes effect.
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
            // A name that is missing gets an empty definition, so a later <ifdef> for it is true.
            // The text inserted then comes from the macro of that name, if there is one.
            if (d == definitions.end())
                d = definitions.insert(name, QString());
            QString value = d.value();
            if (value.isEmpty())
                value = macros.value(name);
            // Taken before the node leaves the tree, as a removed node has no sibling to go on
            // with. The new text is not walked.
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
                // The stack holds the files being read right now, not those read before, so a file
                // may be included twice in a row but not from within itself.
                if (w.includeStack.contains(key)) {
                    qWarning().noquote() << kWarnPrefix + QStringLiteral("include cycle: ") + path +
                                                QStringLiteral(" is already being read");
                } else if (w.includeStack.size() >= kMaxIncludeDepth || depth + kMaxXmlDepth > kMaxXmlWalkDepth) {
                    // The depth test keeps room for a whole file of the greatest permitted depth,
                    // so that an include is refused at its start and not cut off halfway. As with
                    // the other failures here, the element stays in the document.
                    qWarning().noquote() << kWarnPrefix + QStringLiteral("includes nested too deeply at ") + path;
                } else if (!file.open(QIODevice::ReadOnly)) {
                    qWarning().noquote() << kWarnPrefix + QStringLiteral("couldn't open include file ") + path;
                } else {
                    includedDocuments->append(QDomDocument());
                    // This reference holds until the nested walk appends to the same list; from
                    // there on the code works with `incRoot` alone.
                    QDomDocument& included = includedDocuments->last();
                    QString msg;
                    int line = 0, column = 0;
                    const bool noRoot = e.hasAttribute(QStringLiteral("no_root"));
                    if (!setContent(included, decodeFileText(file.readAll()), &msg, &line, &column)) {
                        qWarning().noquote() << kWarnPrefix + QStringLiteral("error \"") + msg +
                                                    QStringLiteral("\" in include file ") + path +
                                                    QStringLiteral(" line:") + QString::number(line) +
                                                    QStringLiteral(" column:") + QString::number(column);
                        // After a parse error the content of a no_root include serves as its
                        // substitute; without no_root the element itself stays.
                        if (noRoot)
                            outcome = Outcome::Replace;
                    } else if (QDomElement incRoot = included.documentElement(); !incRoot.isNull()) {
                        const QDomNode next = node.nextSibling();
                        node.parentNode().replaceChild(incRoot, node);
                        // A "macros" attribute counts when expansion is already on or
                        // "expand_macros" asks for it. "expand_macros" without "macros" changes
                        // nothing: the flag then stays what it was outside.
                        const bool ownMacros = (expand || e.hasAttribute(QStringLiteral("expand_macros"))) &&
                                               e.hasAttribute(QStringLiteral("macros"));
                        const MacroTable table =
                            ownMacros ? MacroExpander::merge(macros, includeMacros(e.attribute(QStringLiteral("macros"))))
                                      : macros;
                        const bool flag = ownMacros || expand;
                        // The nested walk starts at the root's children, so the root's own
                        // attributes are expanded here, and the root is not run as a directive
                        // even if it has the name of one.
                        if (flag)
                            expandAttributeMacros(incRoot, table);
                        w.includeStack.append(key);
                        walk(incRoot.firstChild(), path, table, flag, w, depth + 1);
                        w.includeStack.removeLast();
                        // Done after the walk, when the children are final. The loop goes on at
                        // `next`, so they are not walked a second time.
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

        // Fetched before the tree changes: after Replace the moved children stand between the old
        // position and `next`, and they have already been walked.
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

// One file of a streamed load: its tokens, the document its nodes belong to, and the walk's state for it.
// The walk runs over the tokens in document order and builds only what stays: a false condition's
// content is stepped over unread, a true one's goes straight into the parent. The depth counts as
// in the tree walk, so both give the same warnings.
struct XmlPP::Pass {
    // Mostly references to locals of the load that made it, so a Pass must not outlive that call.
    // `owner` is a copy, but QDomDocument copies share one tree.
    const Tokens& src;
    QDomDocument owner;
    const QString& fileName;
    const MacroTable& macros;
    bool expand;
    Walk& w;
    DomBuilder& build;

    // Expands on reading, which matches the tree walk, where attributes are expanded before a
    // directive is examined. A missing attribute gives a null string; has() tells it from an empty
    // one.
    QString value(const TokenAttr* a) const {
        if (!a)
            return QString();
        if (expand && mayHoldReference(a->value))
            return MacroExpander::expand(macros, a->value.toString());
        return a->value.toString();
    }
    QString value(const Token& t, QStringView name) const { return value(src.attr(t, name)); }
    bool has(const Token& t, QStringView name) const { return src.attr(t, name) != nullptr; }
};

namespace {

bool isDirective(QStringView tag) {
    static constexpr QStringView kDirectives[] = {u"if",     u"ifnot",  u"ifdef",   u"ifndef",
                                                  u"switch", u"define", u"include", u"expand_definition"};
    if (tag.isEmpty() || !QStringView(u"idse").contains(tag.front()))
        return false;
    for (QStringView d : kDirectives)
        if (tag == d)
            return true;
    return false;
}

// Whether walking the subtree at `at` can do anything besides building nodes: define, include, warn.
bool hasEffects(const Tokens& src, int at, int depth) {
    // Near the depth limit, walking the subtree might give the nesting warning, so it counts as
    // having an effect without a closer look.
    if (depth + kMaxXmlDepth + 1 > kMaxXmlWalkDepth)
        return true;
    // The tokens of a subtree lie together, so one flat scan covers the element itself and its
    // descendants.
    for (int i = at; i <= src.tokens[at].end; ++i)
        if (src.tokens[i].kind == TokenKind::Start && isDirective(src.tokens[i].name))
            return true;
    return false;
}

}  // namespace

bool XmlPP::loadStreaming(const QString& fileName, const MacroTable& macros, bool expandMacros, QString* errorMsg,
                          int* errorLine, int* errorColumn) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = decodeFileText(file.readAll());
    Tokens src;
    if (!readTokens(text, src, errorMsg, errorLine, errorColumn))
        return false;
    // As in the tree walk, the old document is replaced only once the text has been read without
    // error.
    doc = newDocument(src);
    Walk w;
    w.includeStack.append(includeKey(fileName));
    auto build = std::make_unique<DomBuilder>();
    Pass p{src, doc, fileName, macros, expandMacros, w, *build};
    // Starts at 1 because in the tree walk the document node has depth 0 and its children 1.
    streamChildren(p, 0, static_cast<int>(src.tokens.size()), doc, 1);
    return true;
}

void XmlPP::streamChildren(Pass& p, int begin, int end, QDomNode parent, int depth) {
    if (depth > kMaxXmlWalkDepth) {
        qWarning().noquote() << kWarnPrefix + QStringLiteral("elements nested too deeply in ") + p.fileName;
        // Past the limit the content is copied with its directives unexecuted, just as the tree
        // walk leaves it in place.
        p.build.raw(p.owner, p.src, begin, end, parent);
        return;
    }
    for (int i = begin; i < end;) {
        const Token& t = p.src.tokens[i];
        if (t.kind == TokenKind::Start) {
            streamElement(p, i, parent, depth);
            // Whatever streamElement() builds, it deals with the whole element, so the loop
            // continues behind its End token.
            i = t.end + 1;
        } else {
            if (QDomNode n = p.build.leaf(p.owner, t); !n.isNull())
                parent.appendChild(n);
            ++i;
        }
    }
}

// The element stays, with its attributes expanded and its content walked.
void XmlPP::streamKept(Pass& p, int at, QDomNode parent, int depth) {
    const Token& t = p.src.tokens[at];
    QDomElement e = p.build.element(p.owner, p.src, t, p.expand ? &p.macros : nullptr);
    parent.appendChild(e);
    // The range leaves out the element's own Start and End tokens.
    streamChildren(p, at + 1, t.end, e, depth + 1);
}

void XmlPP::streamElement(Pass& p, int at, QDomNode parent, int depth) {
    const Token& t = p.src.tokens[at];
    const auto keep = [&] { streamKept(p, at, parent, depth); };
    // The content goes into the outer parent, yet it counts as one level deeper, because the tree
    // walk visits it while it is still inside the directive.
    const auto replace = [&] { streamChildren(p, at + 1, t.end, parent, depth + 1); };
    if (!isDirective(t.name)) {
        keep();
        return;
    }
    const QStringView tag = t.name;
    if (tag == u"if" || tag == u"ifnot") {
        if (t.attrCount != 1) {
            qWarning().noquote() << kWarnPrefix + QStringLiteral("one condition required for <if[not]>");
            keep();
            return;
        }
        const TokenAttr& a = p.src.attrs[t.attrBegin];
        QString value;
        lookup(a.name.toString(), p.macros, value);
        // When the condition fails nothing is called, so definitions and includes inside do not
        // happen. With host set to LINUX, <ifnot host="LINUX"> matches, true differs from false,
        // and the content is skipped.
        if (listContains(p.value(&a), value) == (tag == u"if"))
            replace();
    } else if (tag == u"ifdef" || tag == u"ifndef") {
        const QString name = p.value(t, u"name");
        const bool defined = definitions.contains(name) || p.macros.contains(name);
        if (defined == (tag == u"ifdef"))
            replace();
    } else if (tag == u"switch") {
        QString value;
        lookup(p.value(t, u"name"), p.macros, value);
        // The choice reads the "value" lists as written, before anything inside is walked.
        int chosen = -1;
        int fallback = -1;
        // Visits the direct children alone: k jumps to the child's End token and the increment
        // moves past it, so a case inside a nested switch is not mistaken for one of this switch.
        for (int k = at + 1; k < t.end; ++k) {
            const Token& c = p.src.tokens[k];
            if (c.kind != TokenKind::Start)
                continue;
            if (c.name == u"case") {
                const TokenAttr* v = p.src.attr(c, u"value");
                if (listContains(v ? v->value.toString() : QString(), value)) {
                    chosen = k;
                    break;
                }
            }
            if (c.name == u"default")
                fallback = k;
            k = c.end;
        }
        if (chosen < 0)
            chosen = fallback;
        if (chosen < 0)
            return;  // gone with all its content
        // The tree walk would stop at the switch's children here, so the chosen content is taken
        // over unprocessed.
        if (depth + 1 > kMaxXmlWalkDepth) {
            qWarning().noquote() << kWarnPrefix + QStringLiteral("elements nested too deeply in ") + p.fileName;
            p.build.raw(p.owner, p.src, chosen + 1, p.src.tokens[chosen].end, parent);
            return;
        }
        // All the content is walked; what is not the chosen element's content leaves with the switch.
        QDomElement discarded;
        // Runs in document order over chosen and other children alike, so a <define> in an earlier
        // case that was not chosen is already in force when the chosen content is read.
        for (int k = at + 1; k < t.end; ++k) {
            const Token& c = p.src.tokens[k];
            if (c.kind != TokenKind::Start)
                continue;
            if (k == chosen) {
                // Two levels down: the case is one below the switch and its content one below the
                // case.
                streamChildren(p, k + 1, c.end, parent, depth + 2);
            } else if (hasEffects(p.src, k, depth + 1)) {
                // Created when first needed and attached to nothing. It gives streamElement() a
                // parent to build into, and what was built goes away with it on return, while
                // definitions, includes and warnings remain.
                if (discarded.isNull())
                    discarded = p.owner.createElement(t.name.toString());
                streamElement(p, k, discarded, depth + 1);
            }
            k = c.end;
        }
    } else if (tag == u"define") {
        // The element leaves no node behind in either case; an incomplete one gives just the
        // warning.
        if (p.has(t, u"name") && p.has(t, u"value"))
            define(p.value(t, u"name"), p.value(t, u"value"));
        else
            qWarning().noquote() << kWarnPrefix + QStringLiteral("missing name and/or value in <define>");
    } else if (tag == u"expand_definition") {
        const QString name = p.value(t, u"name");
        auto d = definitions.find(name);
        if (d == definitions.end())
            d = definitions.insert(name, QString());
        QString value = d.value();
        if (value.isEmpty())
            value = p.macros.value(name);
        // The node is made by the main document, also inside an included file, which is what the
        // tree walk does.
        if (!value.isEmpty())
            parent.appendChild(doc.createTextNode(value));
    } else if (tag == u"include") {
        streamInclude(p, at, parent, depth);
    }
}

// The checks run in the same order as in walk(), so a file that fails in two ways gives the same
// warning on both routes. Up to the opening of the file, a failure keeps the element and walks its
// content.
void XmlPP::streamInclude(Pass& p, int at, QDomNode parent, int depth) {
    const Token& t = p.src.tokens[at];
    const auto keep = [&] { streamKept(p, at, parent, depth); };
    if (!p.has(t, u"filename")) {
        qWarning().noquote() << kWarnPrefix + QStringLiteral("missing filename in <include>");
        keep();
        return;
    }
    const QString path = includePath(p.fileName, p.value(t, u"filename"));
    const QString key = includeKey(path);
    QFile file(path);
    if (p.w.includeStack.contains(key)) {
        qWarning().noquote() << kWarnPrefix + QStringLiteral("include cycle: ") + path +
                                    QStringLiteral(" is already being read");
        keep();
        return;
    }
    if (p.w.includeStack.size() >= kMaxIncludeDepth || depth + kMaxXmlDepth > kMaxXmlWalkDepth) {
        qWarning().noquote() << kWarnPrefix + QStringLiteral("includes nested too deeply at ") + path;
        keep();
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << kWarnPrefix + QStringLiteral("couldn't open include file ") + path;
        keep();
        return;
    }
    includedDocuments->append(QDomDocument());
    // An index and not a reference, since nested includes append to the same list and may move its
    // entries. The place is taken before reading, so an outer file stands before the ones it
    // includes, and a file that fails leaves an empty document.
    const qsizetype slot = includedDocuments->size() - 1;
    const bool noRoot = p.has(t, u"no_root");
    const QString text = decodeFileText(file.readAll());
    Tokens inc;
    QString msg;
    int line = 0, column = 0;
    if (!readTokens(text, inc, &msg, &line, &column)) {
        qWarning().noquote() << kWarnPrefix + QStringLiteral("error \"") + msg + QStringLiteral("\" in include file ") +
                                    path + QStringLiteral(" line:") + QString::number(line) +
                                    QStringLiteral(" column:") + QString::number(column);
        if (noRoot)
            streamChildren(p, at + 1, t.end, parent, depth + 1);
        else
            keep();
        return;
    }
    const QDomDocument incDoc = newDocument(inc);
    (*includedDocuments)[slot] = incDoc;
    // A file without an element brings nothing in. With no_root the include's own content is used
    // in its stead, otherwise the include just disappears.
    if (inc.root < 0) {
        // Parsed but without an element: nothing to put in its place.
        if (noRoot)
            streamChildren(p, at + 1, t.end, parent, depth + 1);
        return;
    }
    const bool ownMacros = (p.expand || p.has(t, u"expand_macros")) && p.has(t, u"macros");
    const MacroTable table = ownMacros ? MacroExpander::merge(p.macros, includeMacros(p.value(t, u"macros"))) : p.macros;
    const bool flag = ownMacros || p.expand;
    const Token& root = inc.tokens[inc.root];
    // The included file gets its own tokens, owner, path and macros, but shares the include stack
    // and the string tables. Its macros end with it; its definitions live in the XmlPP object and
    // stay.
    Pass ip{inc, incDoc, path, table, flag, p.w, p.build};
    p.w.includeStack.append(key);
    if (noRoot) {
        // The root element is not built at all; its children go straight into the parent.
        streamChildren(ip, inc.root + 1, root.end, parent, depth + 1);
    } else {
        // Built directly and not through streamElement(), so a root named like a directive is
        // still treated as a plain element.
        QDomElement incRoot = p.build.element(ip.owner, inc, root, flag ? &table : nullptr);
        parent.appendChild(incRoot);
        streamChildren(ip, inc.root + 1, root.end, incRoot, depth + 1);
    }
    // Removed once the content is done, so the same file can be included again further on.
    p.w.includeStack.removeLast();
}
