#include "core/qt/xmlpp_directives.h"

#include "core/qt/corelimits.h"
#include "core/qt/escapedlist.h"
#include "core/qt/fileutil.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace xmlpp {

namespace {

struct Name {
    const char* text;
    Directive directive;
};
constexpr Name kDirectives[] = {
    {"if", Directive::If},           {"ifnot", Directive::IfNot},
    {"ifdef", Directive::IfDef},     {"ifndef", Directive::IfNDef},
    {"switch", Directive::Switch},   {"define", Directive::Define},
    {"include", Directive::Include}, {"expand_definition", Directive::ExpandDefinition},
};

// Every directive begins with one of these letters: other elements are told apart at once.
bool mayBeDirective(char16_t first) { return first == u'i' || first == u'd' || first == u's' || first == u'e'; }

Directive allowed(Directive d, bool withExpandDefinition)
{
    return d == Directive::ExpandDefinition && !withExpandDefinition ? Directive::None : d;
}

}  // namespace

Directive directiveOf(QStringView tag, bool withExpandDefinition)
{
    if (tag.isEmpty() || !mayBeDirective(tag.front().unicode()))
        return Directive::None;
    for (const Name& n : kDirectives)
        if (tag == QLatin1StringView(n.text))
            return allowed(n.directive, withExpandDefinition);
    return Directive::None;
}

Directive directiveOf(const char* tag, bool withExpandDefinition)
{
    if (!tag || !mayBeDirective(char16_t(static_cast<unsigned char>(tag[0]))))
        return Directive::None;
    for (const Name& n : kDirectives)
        if (!std::strcmp(tag, n.text))
            return allowed(n.directive, withExpandDefinition);
    return Directive::None;
}

QString Names::lookup(const QString& name) const
{
    const auto d = definitions.constFind(name);
    if (d != definitions.constEnd())
        return d.value();
    return macros.value(name);
}

QString Names::expandDefinition(const QString& name)
{
    auto d = definitions.find(name);
    if (d == definitions.end())
        d = definitions.insert(name, QString());
    const QString value = d.value();
    return value.isEmpty() ? macros.value(name) : value;
}

MacroTable escapedListMacros(const QString& list)
{
    if (list.isEmpty())
        return MacroTable();
    return MacroExpander::parseDefinitions(splitEscapedList(list));
}

MacroTable includeMacros(const QString& macrosText)
{
    QString text = macrosText;
    text.remove(u'\n');
    return escapedListMacros(text);
}

QString includePath(const QString& currentFile, const QString& filename)
{
    QString file = currentFile;
    file.replace(u'\\', u'/');
    const qsizetype slash = file.lastIndexOf(u'/');
    QString dir = slash < 0 ? QStringLiteral(".") : file.left(slash);
    if (slash == 0)
        dir = QString();  // a file in "/": the path below becomes "/name"
    QString name = filename;
    name.replace(u'\\', u'/');
    return dir + u'/' + name;
}

QString includeKey(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

std::optional<QString> includeRefusal(const QStringList& includeStack, const QString& key, const QString& path,
                                      int depth)
{
    if (includeStack.contains(key))
        return QStringLiteral("include cycle: ") + path + QStringLiteral(" is already being read");
    if (includeStack.size() >= kMaxIncludeDepth || depth + kMaxXmlDepth > kMaxXmlWalkDepth)
        return QStringLiteral("includes nested too deeply at ") + path;
    return std::nullopt;
}

std::optional<QString> outsideRefusal(const QString& folder, const QString& path)
{
    if (folder.isEmpty() || resolvesInside(folder, path))
        return std::nullopt;
    return QStringLiteral("include file ") + path + QStringLiteral(" lies outside ") + folder +
           QStringLiteral(" and is left out");
}

IncludedMacros includedMacros(bool expand, bool hasExpandMacros, std::optional<QString> macrosAttribute,
                              const MacroTable& current)
{
    // The include's own macros count only when expansion is on for it.
    if ((expand || hasExpandMacros) && macrosAttribute)
        return {MacroExpander::merge(current, includeMacros(*macrosAttribute)), true};
    return {current, expand};
}

QString oneConditionWarning() { return kWarnPrefix + QStringLiteral("one condition required for <if[not]>"); }
QString defineWarning() { return kWarnPrefix + QStringLiteral("missing name and/or value in <define>"); }
QString missingFilenameWarning() { return kWarnPrefix + QStringLiteral("missing filename in <include>"); }
QString cannotOpenWarning(const QString& path)
{
    return kWarnPrefix + QStringLiteral("couldn't open include file ") + path;
}
QString includeErrorWarning(const QString& message, const QString& path, int line, int column)
{
    QString w = kWarnPrefix + QStringLiteral("error \"") + message + QStringLiteral("\" in include file ") + path +
                QStringLiteral(" line:") + QString::number(line);
    if (column >= 0)
        w += QStringLiteral(" column:") + QString::number(column);
    return w;
}
QString refusalWarning(const QString& reason) { return kWarnPrefix + reason; }
QString nestedTooDeeplyWarning(const QString& fileName)
{
    return kWarnPrefix + QStringLiteral("elements nested too deeply in ") + fileName;
}

}  // namespace xmlpp
