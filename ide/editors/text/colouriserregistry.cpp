/*
 * Hands out shared colouriser and syntax checker objects by file extension or by name. Both kinds
 * take the same path: enter stores the object in an owning vector and files plain pointers to it
 * in two maps, which the lookups read. Registration has to come before the lookups that rely on
 * it. An object lives as long as the registry, even after its last map entry was replaced, so
 * pointers handed out earlier stay valid.
 */
#include "ide/editors/text/colouriserregistry.h"

#include <algorithm>

#include "ide/editors/text/colourisers.h"
#include "ide/editors/text/xmlsyntaxchecker.h"

namespace {

template <typename T>
void adopt(std::vector<std::unique_ptr<T>>& owned, T* object)
{
    // A second unique_ptr to the same object would delete it twice, so its address is searched for
    // first.
    const bool present = std::any_of(owned.begin(), owned.end(), [object](const auto& o) { return o.get() == object; });
    if (!present)
        owned.emplace_back(object);
}

template <typename T>
T* lookUp(const QMap<QString, T*>& map, const QString& key)
{
    return map.value(key, nullptr);
}

template <typename T>
void enter(std::vector<std::unique_ptr<T>>& owned, QMap<QString, T*>& byExtension, QMap<QString, T*>& byName,
           const QStringList& extensions, const QString& name, T* object)
{
    if (!object)
        return;
    // Ownership is taken apart from the maps, so an object registered with no extensions is still
    // freed. Extensions are lowered here as in the lookups, so "XML" and "xml" share a key; names
    // keep their case and their "&".
    adopt(owned, object);
    for (const QString& e : extensions)
        byExtension.insert(e.toLower(), object);
    byName.insert(name, object);
}

}  // namespace

ColouriserRegistry::ColouriserRegistry() = default;
// Defined here because the header only declares the element types, and unique_ptr needs them
// complete to delete them.
ColouriserRegistry::~ColouriserRegistry() = default;

void ColouriserRegistry::registerColouriser(const QStringList& extensions, const QString& name,
                                            CodeEditParser* colouriser)
{
    enter(colourisers_, colourisersByExtension_, colourisersByName_, extensions, name, colouriser);
}

void ColouriserRegistry::registerSyntaxChecker(const QStringList& extensions, const QString& name,
                                               CodeSyntaxChecker* checker)
{
    enter(checkers_, checkersByExtension_, checkersByName_, extensions, name, checker);
}

CodeEditParser* ColouriserRegistry::colouriserForExtension(const QString& extension) const
{
    return lookUp(colourisersByExtension_, extension.toLower());
}

CodeSyntaxChecker* ColouriserRegistry::syntaxCheckerForExtension(const QString& extension) const
{
    return lookUp(checkersByExtension_, extension.toLower());
}

// QMap keeps its keys sorted and "&" sorts before letters, so "JavaScri&pt" comes after the names
// that start with "&".
QStringList ColouriserRegistry::colouriserNames() const { return colourisersByName_.keys(); }

CodeEditParser* ColouriserRegistry::colouriserByName(const QString& name) const
{
    return lookUp(colourisersByName_, name);
}

CodeSyntaxChecker* ColouriserRegistry::syntaxCheckerByName(const QString& name) const
{
    return lookUp(checkersByName_, name);
}

void registerStandardColourisers(ColouriserRegistry& registry)
{
    // The colouriser and the checker share these extensions but not a name: syntaxCheckerByName
    // needs "&XML", colouriserByName "&XML and HTML".
    const QStringList xml{"xml", "htm", "kvp", "kvs"};
    registry.registerColouriser({"java"}, QStringLiteral("&Java"), new CodeEditJavaParser);
    registry.registerColouriser({"js", "jse"}, QStringLiteral("JavaScri&pt"), new CodeEditJavaScriptParser);
    registry.registerColouriser(xml, QStringLiteral("&XML and HTML"), new CodeEditXMLParser);
    registry.registerColouriser({"vhd", "vhdl", "bsd", "bsdl"}, QStringLiteral("&VHDL"), new CodeEditVHDLParser);
    registry.registerSyntaxChecker(xml, QStringLiteral("&XML"), new CodeSyntaxXMLChecker);
    registry.registerColouriser({"c", "cpp", "cxx", "cc", "h", "hpp", "hxx"}, QStringLiteral("&C/C++"),
                                new CodeEditCParser);
    registry.registerColouriser({"svf"}, QStringLiteral("&SVF"), new CodeEditSVFParser);
    // "s43" is the assembler's default extension.
    registry.registerColouriser({"s43", "asm", "s", "inc"}, QStringLiteral("&Assembly Language"),
                                new CodeEditAssemblyParser);
    registry.registerColouriser({"bat"}, QStringLiteral("&Batch File"), new CodeEditBatchParser);
}

ColouriserRegistry& colouriserRegistry()
{
    static ColouriserRegistry registry;
    return registry;
}
