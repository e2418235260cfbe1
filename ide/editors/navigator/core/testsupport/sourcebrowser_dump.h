#pragma once
// The navigator's tree as lines of text, for tests, fuzz targets and benchmarks: one line an entry,
// indented by its depth, each container's entries after it (methods in list order, then variables,
// structures, classes and namespaces in table order). A container met a second time (the root's
// index of classes holds nested ones too) shows as "= <kind> <qualified name>" without its entries.
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>

#include "ide/editors/navigator/core/sourcebrowserobject.h"

namespace navigatortest {

inline const char* kindName(int kind)
{
    static const char* const names[] = {"root", "class", "method", "variable", "struct", "namespace"};
    return kind >= 0 && kind <= 5 ? names[kind] : "?";
}

inline QString place(const QString& file, int line, int end)
{
    const QString name = file.mid(file.lastIndexOf(u'/') + 1);
    if (line < 0)
        return name.isEmpty() ? QStringLiteral("-") : name;
    return QStringLiteral("%1:%2-%3").arg(name).arg(line).arg(end);
}

// One entry: kind, shown name, scope, access, declaration and definition.
inline QString entryLine(const SourceBrowserObject& e)
{
    QString s = QStringLiteral("%1 %2").arg(QLatin1String(kindName(e.kind)), e.name());
    if (!e.scope.isEmpty())
        s += QStringLiteral(" scope=") + e.scope;
    s += QStringLiteral(" access=%1 decl=%2 def=%3")
             .arg(e.access)
             .arg(place(e.declarationFile, e.declarationLine, e.declarationEndLine),
                  place(e.definitionFile, e.definitionLine, e.definitionEndLine));
    if (e.kind == SourceBrowserObject::Method || e.kind == SourceBrowserObject::Variable) {
        const auto& v = static_cast<const SourceBrowserVariable&>(e);
        if (!v.type.isEmpty())
            s += QStringLiteral(" type='") + v.type + u'\'';
        if (v.isStatic)
            s += QStringLiteral(" static");
        if (v.isConst)
            s += QStringLiteral(" const");
    }
    if (e.kind == SourceBrowserObject::Method) {
        const auto& m = static_cast<const SourceBrowserMethod&>(e);
        if (m.isVirtual)
            s += QStringLiteral(" virtual");
        if (m.isInterrupt)
            s += QStringLiteral(" interrupt");
    }
    if (!e.comment.isEmpty())
        s += QStringLiteral(" comment='") + e.comment + u'\'';
    return s;
}

inline void dumpInto(const SourceBrowserContainer& c, int depth, QStringList& out,
                     QSet<const SourceBrowserContainer*>& seen)
{
    const QString indent(2 * depth, u' ');
    for (const SourceBrowserBaseClass& b : c.bases())
        out << indent + QStringLiteral("base %1 access=%2").arg(b.name).arg(b.access);
    for (const SourceBrowserMethod* m : c.methods())
        out << indent + entryLine(*m);
    for (const SourceBrowserVariable* v : c.variables())
        out << indent + entryLine(*v);
    const auto nested = [&](const QList<SourceBrowserContainer*>& list) {
        for (const SourceBrowserContainer* k : list) {
            if (seen.contains(k)) {
                out << indent + QStringLiteral("= %1 %2").arg(QLatin1String(kindName(k->kind)), k->qualifiedName());
                continue;
            }
            seen.insert(k);
            out << indent + entryLine(*k);
            dumpInto(*k, depth + 1, out, seen);
        }
    };
    nested(c.structures());
    nested(c.classes());
    nested(c.namespaces());
}

inline QStringList dump(const SourceBrowserContainer& root)
{
    QStringList out;
    QSet<const SourceBrowserContainer*> seen;
    dumpInto(root, 0, out, seen);
    return out;
}

// How deeply containers nest below the root (the root's own entries are at depth 1).
inline int nestingDepth(const SourceBrowserContainer& c, int limit = 100000)
{
    int deepest = 0;
    if (limit <= 0)
        return 1;
    for (const auto& list : {c.structures(), c.classes(), c.namespaces()})
        for (const SourceBrowserContainer* k : list)
            if (k != &c)
                deepest = std::max(deepest, 1 + nestingDepth(*k, limit - 1));
    return deepest;
}

}  // namespace navigatortest
