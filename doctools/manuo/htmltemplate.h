#pragma once
// A help page poured into the HTML template that gives every page the same frame. The template is
// an XML document with two elements of its own: <import element_type=".." attribute_name=".."
// attribute_value=".." import_root=".."/> takes an element of the page (or of the template itself)
// in its place, <macro name=".."/> takes the text of a macro ("Day", "Month", "Year" of the day the
// object was made). Pages and templates are read through the XML preprocessor, keeping white-space
// text and entity references, and written as ASCII HTML (htmlwriter.h).
//
// Failures throw HException with the texts the preparer reports: "cannot open xml file PATH",
// "Cannot load xml file: PATH - ERROR, line L, col C", "no template file loaded", "cannot open PATH".
#include <QDateTime>
#include <QDomDocument>
#include <QDomNode>
#include <QMap>
#include <QString>

#include "core/qt/xmlpp.h"

class HtmlTemplate {
public:
    HtmlTemplate();

    // The includes of the template and of every page are read only from inside `folder` (see
    // XmlPP::confineIncludes); none is by default.
    void confineIncludes(const QString& folder) { includeFolder = folder; }
    void loadTemplate(const QString& path);
    bool hasTemplate() const { return haveTemplate; }
    const QDateTime& templateModified() const { return templateTime; }

    void loadPage(const QString& path);
    // A page made in memory (`name` stands for its file in messages).
    void setPageText(const QString& text, const QString& name);
    QDomDocument document() const { return page; }
    // The text of the first "title" element, depth first; empty without one.
    QString title() const;

    void apply();
    void save(const QString& path) const;

    const QMap<QString, QString>& macros() const { return macroTable; }

    // A document read through a preprocessor of its own; the preprocessor keeps alive what its
    // includes brought in, so it lives as long as the document.
    struct XmlFile {
        QDomDocument document;
        XmlPP preprocessor;
    };
    static XmlFile loadXmlFile(const QString& path, const QString& includeFolder = QString());
    static XmlFile parseXmlText(const QString& text, const QString& name);
    static void writeHtmlFile(const QString& path, const QDomDocument& document);
    // The first element of that name below `start` (itself, its descendants, then its following
    // siblings, depth first) whose attribute `attributeName` is `attributeValue`; an empty value
    // matches any element of the name. A null node when there is none.
    static QDomElement findElement(const QDomNode& start, const QString& elementType, const QString& attributeName,
                                   const QString& attributeValue);

private:
    void processElements(QDomNode node, const QDomDocument& source);
    void importElement(QDomElement import, const QDomDocument& source);

    QMap<QString, QString> macroTable;
    QString includeFolder;
    XmlFile templateFile;
    XmlFile pageFile;
    QDomDocument page;  // the page, and after apply() the template filled from it
    bool haveTemplate = false;
    QDateTime templateTime;
};
