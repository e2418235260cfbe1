#pragma once
// Preprocessor of the suite's XML configuration files over Qt's document model: conditionals,
// switches, includes, definitions and "$(name)" expansion in attribute values, rewritten in place.
// Documents are built from a token list of the whole file (xmlpp_reader.h) so that whitespace-only
// text survives; a load builds only the nodes that survive the directives.
#include "core/qt/macroexpander.h"
#include "core/qt/xmlpp_directives.h"

#include <QDomDocument>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

// Parses `text` into `target` keeping whitespace-only text; false with the reader's message,
// line and column (each out argument may be null).
bool parseXmlKeepingText(QDomDocument& target, const QString& text, QString* errorMsg = nullptr,
                         int* errorLine = nullptr, int* errorColumn = nullptr);

// XmlPP: the XML preprocessor over Qt's QDomDocument (XMLPP2 is the same over the compact model).
class XmlPP {
public:
    XmlPP();
    XmlPP(const XmlPP&) = default;
    XmlPP& operator=(const XmlPP&) = default;
    virtual ~XmlPP();

    void define(const QString& name, const QString& value) { definitions.insert(name, value); }
    virtual bool setContent(QDomDocument& target, const QString& text, QString* errorMsg = nullptr,
                            int* errorLine = nullptr, int* errorColumn = nullptr);
    bool loadFile(const QString& fileName, const QString& macroList, bool expandMacros, QString* errorMsg = nullptr,
                  int* errorLine = nullptr, int* errorColumn = nullptr);
    QDomDocument document() const { return doc; }
    void processConditionals(QDomNode first, const QString& fileName, const MacroTable& macros, bool expandMacros);
    static void expandAttributeMacros(QDomNode node, const MacroTable& macros);

    const QMap<QString, QString>& definitionTable() const { return definitions; }
    // Includes are read only from inside `folder`, each as the system resolves it (links, "..");
    // one that lies outside is left out with a warning, its element removed. Off (empty) by default:
    // the suite's own configuration files include what they name.
    void confineIncludes(const QString& folder) { includeFolder = folder; }

private:
    struct Walk;
    struct Pass;
    struct StreamView;
    void walk(QDomNode node, const QString& fileName, const MacroTable& macros, bool expand, Walk& w, int depth);
    bool loadWalking(const QString& fileName, const MacroTable& macros, bool expandMacros, QString* errorMsg,
                     int* errorLine, int* errorColumn);
    bool loadStreaming(const QString& fileName, const MacroTable& macros, bool expandMacros, QString* errorMsg,
                       int* errorLine, int* errorColumn);
    void streamChildren(Pass& p, int begin, int end, QDomNode parent, int depth);
    void streamElement(Pass& p, int at, QDomNode parent, int depth);
    void streamKept(Pass& p, int at, QDomNode parent, int depth);
    void streamInclude(Pass& p, int at, const QString& path, QDomNode parent, int depth);
    // Puts the included file in the place of `node` and walks it (true), or says what becomes of
    // the "include" element when it is not followed (false).
    bool includeFile(QDomNode node, const QString& path, const MacroTable& macros, bool expand, Walk& w, int depth,
                     xmlpp::Outcome& outcome);

    QDomDocument doc;
    std::shared_ptr<QList<QDomDocument>> includedDocuments;
    QMap<QString, QString> definitions;
    QString includeFolder;
};
