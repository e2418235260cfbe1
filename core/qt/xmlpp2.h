#pragma once
// The directive language of the XML preprocessor applied to the compact document model: the object
// is itself the document, and included files are parsed into it and grafted into its tree.
#include "core/qt/macroexpander.h"
#include "core/qt/xmlnode.h"
#include "core/qt/xmlpp_directives.h"

#include <QMap>
#include <QString>
#include <QStringList>

// XMLPP2: the XML preprocessor (XmlPP's directive language) over the compact model, for memory maps.
class XMLPP2 : public XMLDocument {
public:
    explicit XMLPP2(bool keepTextAndComments = false) : XMLDocument(keepTextAndComments) {}
    ~XMLPP2() override;

    bool load(const char* path, const char* macroList);
    void processConditionals(XMLNode* first, const QString& fileName, const MacroTable& macros, bool expandMacros);
    static void expandAttributeMacros(XMLElement* element, const MacroTable& macros);
    virtual void warning(const QString& message) = 0;

    QMap<QString, QString> definitions;

private:
    struct Walk;
    void walk(XMLNode* node, const QString& fileName, const MacroTable& macros, bool expand, Walk& w, int depth);
    // The children of r take e's place.
    void replaceByChildren(XMLElement* e, XMLNode* r);
    // Puts the included file in the place of e and walks it (true), or says what becomes of the
    // "include" element when it is not followed (false).
    bool includeFile(XMLElement* e, const QString& path, const MacroTable& macros, bool expand, Walk& w, int depth,
                     xmlpp::Outcome& outcome);
    // Nodes the walk took out of the tree; freed with the document.
    XMLElement* removed = nullptr;
    void discard(XMLNode* node);
};
