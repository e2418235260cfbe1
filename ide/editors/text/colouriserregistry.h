#pragma once
// Which colouriser and syntax checker a file gets: by its extension (looked up in lower case) or,
// for colourisers, by the name of the editor's menu entry. The registry owns what is registered;
// the program fills its shared registry once at start-up and every editor only points into it.
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CodeEditParser;
class CodeSyntaxChecker;

class ColouriserRegistry {
public:
    ColouriserRegistry();
    ~ColouriserRegistry();
    ColouriserRegistry(const ColouriserRegistry&) = delete;
    ColouriserRegistry& operator=(const ColouriserRegistry&) = delete;

    // Takes the object over (once, however often it is registered), maps each extension to it (a
    // later registration of an extension replaces an earlier one) and the name to it.
    void registerColouriser(const QStringList& extensions, const QString& name, CodeEditParser* colouriser);
    void registerSyntaxChecker(const QStringList& extensions, const QString& name, CodeSyntaxChecker* checker);

    // Null when nothing is registered for the extension.
    CodeEditParser* colouriserForExtension(const QString& extension) const;
    CodeSyntaxChecker* syntaxCheckerForExtension(const QString& extension) const;

    // The colourisers' names in ascending order of their characters, with their "&" markers.
    QStringList colouriserNames() const;
    CodeEditParser* colouriserByName(const QString& name) const;
    CodeSyntaxChecker* syntaxCheckerByName(const QString& name) const;

private:
    std::vector<std::unique_ptr<CodeEditParser>> colourisers_;
    QMap<QString, CodeEditParser*> colourisersByExtension_, colourisersByName_;
    std::vector<std::unique_ptr<CodeSyntaxChecker>> checkers_;
    QMap<QString, CodeSyntaxChecker*> checkersByExtension_, checkersByName_;
};

// Registers the IDE's colourisers and the XML check with their extensions and menu names.
void registerStandardColourisers(ColouriserRegistry& registry);

// The program's registry, alive until it ends.
ColouriserRegistry& colouriserRegistry();
