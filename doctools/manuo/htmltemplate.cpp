/*
 * Pours a loaded page into a clone of the template and writes the result as HTML. loadTemplate
 * must come before apply() and serves many pages; for each page, loadPage or setPageText sets the
 * current document, apply() replaces it with the filled template, and save() writes whatever is
 * current. The template's "import" elements pull nodes out of the page, and its "macro" elements
 * become text from macroTable. Failures are thrown as HException.
 */
#include "doctools/manuo/htmltemplate.h"

#include <QDate>
#include <QDomDocumentFragment>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "core/base/hexception.h"
#include "core/base/inputfile.h"
#include "doctools/manuo/htmlwriter.h"
#include "doctools/manuo/manuo_limits.h"
#include "doctools/manuo/manuoio.h"

namespace {

[[noreturn]] void fail(const QString& text) { throw HException(text.toLocal8Bit().toStdString()); }

[[noreturn]] void parseFailure(const QString& name, QString error, int line, int column)
{
    if (error.isEmpty())
        error = QStringLiteral("No error");
    fail(QStringLiteral("Cannot load xml file: %1 - %2, line %3, col %4").arg(name, error).arg(line).arg(column));
}

// `node` taken out of where it is, as a node of `into`: moved within one document, copied into
// another (a page's nodes, and those its includes brought in, belong to other documents).
QDomNode adopt(QDomDocument& into, const QDomNode& node)
{
    QDomNode parent = node.parentNode();
    if (node.ownerDocument() == into) {
        if (!parent.isNull())
            parent.removeChild(node);
        return node;
    }
    // Copying alone would not do: the original has to be detached as well, because importElement
    // loops until the source element has no first child left.
    QDomNode copy = into.importNode(node, true);
    if (!parent.isNull())
        parent.removeChild(node);
    return copy;
}

bool isAncestorOrSelf(const QDomNode& ancestor, QDomNode node)
{
    for (; !node.isNull(); node = node.parentNode())
        if (node == ancestor)
            return true;
    return false;
}

// Element text as a reader sees it: text and CDATA, a no-break space for "&nbsp;", any other
// entity reference as written.
void collectText(const QDomNode& node, QString& out)
{
    for (QDomNode c = node.firstChild(); !c.isNull(); c = c.nextSibling()) {
        if (c.isText() || c.isCDATASection())
            out += c.nodeValue();
        else if (c.isEntityReference())
            out += c.nodeName() == QLatin1String("nbsp") ? QString(QChar(0x00A0)) : u'&' + c.nodeName() + u';';
        else if (c.isElement())
            collectText(c, out);
    }
}

// Searches depth-first, in document order, through `node`, its descendants and its later siblings.
// With an empty value the type alone decides and attributeName is ignored; otherwise an element
// lacking the attribute does not match, since the attribute reads as empty.
QDomElement findFirstElement(QDomNode node, const QString& type, const QString& attributeName, const QString& value)
{
    for (; !node.isNull(); node = node.nextSibling()) {
        if (node.isElement() && node.nodeName() == type &&
            (value.isEmpty() || node.toElement().attribute(attributeName) == value))
            return node.toElement();
        if (node.hasChildNodes()) {
            const QDomElement found = findFirstElement(node.firstChild(), type, attributeName, value);
            if (!found.isNull())
                return found;
        }
    }
    return {};
}

}  // namespace

// The date is taken once, so all pages filled by one object carry the same day even when the run
// passes midnight.
HtmlTemplate::HtmlTemplate()
{
    const QDate today = QDate::currentDate();
    macroTable.insert(QStringLiteral("Day"), QString::number(today.day()));
    macroTable.insert(QStringLiteral("Month"), QLocale::system().monthName(today.month(), QLocale::LongFormat));
    macroTable.insert(QStringLiteral("Year"), QString::number(today.year()));
}

HtmlTemplate::XmlFile HtmlTemplate::loadXmlFile(const QString& path, const QString& includeFolder)
{
    // The one reader checks the file (a regular file within the bound) and records it as an input
    // of the run, so that no output may replace it; the preprocessor then reads it as text.
    {
        InputFile check;
        if (!check.open(QFile::encodeName(path).toStdString(), static_cast<uint64_t>(kMaxManuoPageBytes)))
            fail(QStringLiteral("cannot open xml file ") + path);
    }
    XmlFile file;
    file.preprocessor.confineIncludes(includeFolder);
    QString error;
    int line = 0, column = 0;
    if (!file.preprocessor.loadFile(path, QString(), false, &error, &line, &column)) {
        // A failure with neither a text nor a line is reported as a file that could not be opened;
        // anything else is a parse error with its position.
        if (error.isEmpty() && line == 0)
            fail(QStringLiteral("cannot open xml file ") + path);
        parseFailure(path, error, line, column);
    }
    file.document = file.preprocessor.document();
    return file;
}

HtmlTemplate::XmlFile HtmlTemplate::parseXmlText(const QString& text, const QString& name)
{
    XmlFile file;
    QString error;
    int line = 0, column = 0;
    if (!file.preprocessor.setContent(file.document, text, &error, &line, &column))
        parseFailure(name, error, line, column);
    return file;
}

void HtmlTemplate::loadTemplate(const QString& path)
{
    // loadXmlFile throws on failure, so an earlier template and its time stay in force unless the
    // new one loads completely.
    templateFile = loadXmlFile(path, includeFolder);
    haveTemplate = true;
    templateTime = QFileInfo(path).lastModified();
}

void HtmlTemplate::loadPage(const QString& path)
{
    pageFile = loadXmlFile(path, includeFolder);
    // QDomDocument copies share one tree, so nodes that an import takes out of `page` are gone
    // from pageFile.document too.
    page = pageFile.document;
}

void HtmlTemplate::setPageText(const QString& text, const QString& name)
{
    pageFile = parseXmlText(text, name);
    page = pageFile.document;
}

QString HtmlTemplate::title() const
{
    // Reads the current document: before apply() that is the page as loaded, afterwards the filled
    // template. A document without a title gives an empty text.
    QString text;
    const QDomElement t = findFirstElement(page.firstChild(), QStringLiteral("title"), QString(), QString());
    if (!t.isNull())
        collectText(t, text);
    return text;
}

void HtmlTemplate::apply()
{
    if (!haveTemplate)
        fail(QStringLiteral("no template file loaded"));
    // This handle keeps the page's tree alive while `page` is reassigned. The deep clone leaves
    // the loaded template whole for the next page.
    const QDomDocument source = page;
    page = templateFile.document.cloneNode(true).toDocument();
    processElements(page, source);
}

void HtmlTemplate::processElements(QDomNode node, const QDomDocument& source)
{
    while (!node.isNull()) {
        // Taken first because an import or macro is detached below, and a detached node has no
        // next sibling. The walk does not go into the nodes that importElement has just put in.
        const QDomNode next = node.nextSibling();
        if (node.isElement()) {
            QDomElement e = node.toElement();
            if (e.tagName() == QLatin1String("import")) {
                importElement(e, source);
            } else if (e.tagName() == QLatin1String("macro") && e.hasAttribute(QStringLiteral("name"))) {
                const auto macro = macroTable.constFind(e.attribute(QStringLiteral("name")));
                // A name that is not in the table makes the macro vanish; a macro without a name
                // attribute is left in place.
                if (macro != macroTable.constEnd())
                    e.parentNode().replaceChild(page.createTextNode(*macro), e);
                else
                    e.parentNode().removeChild(e);
            }
        }
        processElements(node.firstChild(), source);
        node = next;
    }
}

// Looks in the page first, then in the template being filled. With element_type "div",
// attribute_name "id" and attribute_value "main", the first div whose id is "main" is taken: the
// div itself when import_root is non-empty, otherwise its children. The element leaves its old
// place, so a second import with the same attributes finds the next match, if there is one.
void HtmlTemplate::importElement(QDomElement import, const QDomDocument& source)
{
    const QString type = import.attribute(QStringLiteral("element_type"));
    const QString name = import.attribute(QStringLiteral("attribute_name"));
    const QString value = import.attribute(QStringLiteral("attribute_value"));
    QDomNode parent = import.parentNode();
    QDomElement found = findElement(source, type, name, value);
    if (found.isNull()) {
        found = findElement(import.ownerDocument(), type, name, value);
        // The import itself or an element around it cannot take its own place.
        if (!found.isNull() && isAncestorOrSelf(found, import))
            found = QDomElement();
    }
    if (found.isNull()) {
        parent.removeChild(import);
    } else if (!import.attribute(QStringLiteral("import_root")).isEmpty()) {
        parent.replaceChild(adopt(page, found), import);
    } else {
        QDomDocumentFragment children = page.createDocumentFragment();
        while (!found.firstChild().isNull())
            children.appendChild(adopt(page, found.firstChild()));
        parent.replaceChild(children, import);
        if (!found.parentNode().isNull())
            found.parentNode().removeChild(found);
    }
}

QDomElement HtmlTemplate::findElement(const QDomNode& start, const QString& elementType, const QString& attributeName,
                                      const QString& attributeValue)
{
    return findFirstElement(start, elementType, attributeName, attributeValue);
}

void HtmlTemplate::save(const QString& path) const { writeHtmlFile(path, page); }

void HtmlTemplate::writeHtmlFile(const QString& path, const QDomDocument& document)
{
    // Filled in when writeOutput gives a reason of its own; if it stays empty, the failure is
    // reported as a file that cannot be opened.
    QString refusal;
    if (!manuo::writeOutput(path, htmlDocumentText(document), &refusal))
        fail(refusal.isEmpty() ? QStringLiteral("cannot open ") + path : refusal);
}
