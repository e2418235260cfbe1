#pragma once
// The directive language of the XML preprocessors, decided once: which elements are directives, what
// each one makes of its element (keep it, remove it, replace it by the children of itself or of a
// chosen branch, by a text, or by an included file), the names it looks up and the warnings it gives.
// The tree walk, the token stream and the compact model each give a thin view of one element and
// carry the decision out on their own tree.
#include "core/qt/macroexpander.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace xmlpp {

inline const char* const kWarnPrefix = "XmlPP::processConditionals(): ";

enum class Directive : unsigned char { None, If, IfNot, IfDef, IfNDef, Switch, Define, ExpandDefinition, Include };

// The directive a tag names; "expand_definition" is one only where the model has it.
Directive directiveOf(QStringView tag, bool withExpandDefinition = true);
Directive directiveOf(const char* tag, bool withExpandDefinition = true);

// What an element becomes.
enum class Outcome : unsigned char {
    Keep,     // it stays; its content is walked
    Remove,   // it leaves with its content, which is not walked
    Replace,  // its content is walked, then the children of the chosen element take its place
    Text,     // a text node with `text` takes its place; with an empty text it is removed
    Include,  // the file at `includePath` takes its place (see the include steps below)
};

// A branch of a "switch", as a view reports its element children.
enum class Branch : unsigned char { Other, Case, Default };

template <class Handle>
struct Decision {
    Outcome outcome = Outcome::Keep;
    std::optional<Handle> chosen;  // Replace: the branch whose children take the place; none: the element's own
    QString text;                  // Text
    QString includePath;           // Include
};

// The names the directives read: the preprocessor's definitions and the macro table of the walk.
struct Names {
    QMap<QString, QString>& definitions;
    const MacroTable& macros;

    // The conditions' lookup: a definition, even an empty one; else the macro; else empty.
    QString lookup(const QString& name) const;
    bool defined(const QString& name) const { return definitions.contains(name) || macros.contains(name); }
    // "expand_definition": a name not defined becomes defined, empty; an empty definition falls back to
    // the macro.
    QString expandDefinition(const QString& name);
};

// "," separated, empty items dropped, nothing trimmed.
inline bool listContains(const QString& list, const QString& value)
{
    return list.split(u',', Qt::SkipEmptyParts).contains(value);
}

// The decision for one element whose directive is `d`. The view gives, with names as ASCII texts:
//   int attributeCount(); QString firstAttributeName(); QString firstAttributeValue();
//   bool has(const char* name); QString value(const char* name)  -- as the walk reads them (expanded
//     when the walk expands);
//   void branches(F f)  -- f(Branch, the unexpanded "value" list, Handle) for each element child in
//     order, until f returns false.
// Warnings go to `warn`; definitions are made at once.
template <class View, class Warn>
auto decide(Directive d, const View& e, Names& names, const QString& fileName, Warn&& warn)
    -> Decision<typename View::Handle>;

// ---- include
// The path of an include: the directory of the including file ("." when it has none), "/", the name;
// "\" counts as "/".
QString includePath(const QString& currentFile, const QString& filename);
// The absolute, cleaned form used to recognise an include cycle.
QString includeKey(const QString& path);
// Why an include is not followed (a cycle, or nesting too deep), or nothing.
std::optional<QString> includeRefusal(const QStringList& includeStack, const QString& key, const QString& path,
                                      int depth);
// Why an include is left out of a preprocessor confined to `folder` (it resolves outside), or nothing
// (also when `folder` is empty: no confinement).
std::optional<QString> outsideRefusal(const QString& folder, const QString& path);
// The macro table and the expand flag of the included content.
struct IncludedMacros {
    MacroTable table;
    bool expand;
};
IncludedMacros includedMacros(bool expand, bool hasExpandMacros, std::optional<QString> macrosAttribute,
                              const MacroTable& current);

// The macro table of an include's "macros" attribute: line feeds removed, then an escaped list.
MacroTable includeMacros(const QString& macrosText);
MacroTable escapedListMacros(const QString& list);

// ---- the warnings, whole
QString oneConditionWarning();
QString defineWarning();
QString missingFilenameWarning();
QString cannotOpenWarning(const QString& path);
// column < 0: the compact model's form, which has none.
QString includeErrorWarning(const QString& message, const QString& path, int line, int column);
QString refusalWarning(const QString& reason);
QString nestedTooDeeplyWarning(const QString& fileName);

// ---- the decisions

template <class View, class Warn>
auto decide(Directive d, const View& e, Names& names, const QString& fileName, Warn&& warn)
    -> Decision<typename View::Handle>
{
    using Handle = typename View::Handle;
    Decision<Handle> out;
    switch (d) {
    case Directive::None: break;
    case Directive::If:
    case Directive::IfNot:
        if (e.attributeCount() != 1) {
            warn(oneConditionWarning());
            break;
        }
        out.outcome =
            listContains(e.firstAttributeValue(), names.lookup(e.firstAttributeName())) == (d == Directive::If)
                ? Outcome::Replace
                : Outcome::Remove;
        break;
    case Directive::IfDef:
    case Directive::IfNDef:
        out.outcome = names.defined(e.value("name")) == (d == Directive::IfDef) ? Outcome::Replace : Outcome::Remove;
        break;
    case Directive::Switch: {
        // The first case whose list holds the value, else the last default; the lists as written.
        const QString value = names.lookup(e.value("name"));
        std::optional<Handle> fallback;
        e.branches([&](Branch b, const QString& list, Handle h) {
            if (b == Branch::Case && listContains(list, value)) {
                out.chosen = h;
                return false;
            }
            if (b == Branch::Default)
                fallback = h;
            return true;
        });
        if (!out.chosen)
            out.chosen = fallback;
        out.outcome = out.chosen ? Outcome::Replace : Outcome::Remove;
        break;
    }
    case Directive::Define:
        if (e.has("name") && e.has("value"))
            names.definitions.insert(e.value("name"), e.value("value"));
        else
            warn(defineWarning());
        out.outcome = Outcome::Remove;
        break;
    case Directive::ExpandDefinition:
        out.outcome = Outcome::Text;
        out.text = names.expandDefinition(e.value("name"));
        break;
    case Directive::Include:
        if (!e.has("filename")) {
            warn(missingFilenameWarning());
            break;
        }
        out.outcome = Outcome::Include;
        out.includePath = includePath(fileName, e.value("filename"));
        break;
    }
    return out;
}

}  // namespace xmlpp
