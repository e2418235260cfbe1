#include "ide/help/core/helppdf.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <memory>
#include <string>

#include "core/base/inputfile.h"
#include "core/qt/xmlpp.h"
#include "ide/help/core/helpcontents.h"
#include "ide/help/core/helplimits.h"
#include "ide/help/core/helplocations.h"

namespace {

bool isBlankText(const QDomNode& n) { return n.isText() && !n.isCDATASection() && n.nodeValue().trimmed().isEmpty(); }

// Child nodes as a parser that drops white space between elements would have given them.
int significantChildren(const QDomNode& node)
{
    int n = 0;
    for (QDomNode c = node.firstChild(); !c.isNull(); c = c.nextSibling())
        n += !isBlankText(c);
    return n;
}

QDomNode firstSignificant(const QDomNode& node)
{
    for (QDomNode c = node.firstChild(); !c.isNull(); c = c.nextSibling())
        if (!isBlankText(c))
            return c;
    return QDomNode();
}

// The entries of a node and its following siblings; the last one made at this level.
HelpTopic* addEntries(HelpContentsTree& tree, const QString& file, QDomNode node, HelpTopic* parent, int depth)
{
    if (depth > kMaxHelpTreeDepth)
        return nullptr;
    HelpTopic* last = nullptr;
    for (; !node.isNull(); node = node.nextSibling()) {
        const QDomElement e = node.toElement();
        if (e.isNull()) {
            // Not an element: its children appear at this level.
            if (HelpTopic* made = addEntries(tree, file, node.firstChild(), parent, depth + 1))
                last = made;
            continue;
        }
        auto entry = std::make_unique<HelpTopic>();
        entry->kind = HelpTopic::PdfKind;
        entry->title = e.attribute(QStringLiteral("title"));
        if (entry->title.isEmpty() || entry->title == QLatin1String("Untitled Document"))
            entry->title = helpPdfBaseName(file);
        entry->pdfFile = file;
        entry->pdfPage = e.attribute(QStringLiteral("page"));
        entry->pdfDest = e.attribute(QStringLiteral("dest"));
        HelpTopic* made = parent ? parent->add(std::move(entry)) : tree.addTopLevel(std::move(entry));
        addEntries(tree, file, e.firstChild(), made, depth + 1);
        last = made;
    }
    return last;
}

}  // namespace

HelpTopic* readPdfOutline(const QByteArray& xml, HelpContentsTree& tree)
{
    QDomDocument doc;
    // The core's reader bounds the nesting it accepts; white space between elements is skipped below.
    if (!parseXmlKeepingText(doc, QString::fromUtf8(xml)))
        return nullptr;
    const QDomElement top = doc.documentElement();
    if (top.isNull())
        return nullptr;
    const QString file = top.attribute(QStringLiteral("filename"));
    const QDomNode start = significantChildren(top) == 1 ? firstSignificant(top) : QDomNode(top);
    // The document element's own siblings are never elements: they add nothing.
    return addEntries(tree, file, start, nullptr, 0);
}

HelpTopic* loadPdfOutline(const QString& convertedFile, HelpContentsTree& tree)
{
    std::string data;
    if (!readRegularFile(QFile::encodeName(convertedFile).toStdString(), data, nullptr, kMaxOutlineFileBytes))
        return nullptr;
    return readPdfOutline(QByteArray::fromStdString(data), tree);
}

QString outlinePdfFile(const QString& convertedFile)
{
    QFile f(convertedFile);
    if (!QFileInfo(convertedFile).isFile() || !f.open(QIODevice::ReadOnly))
        return QString();
    QXmlStreamReader xml(&f);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement)
            return xml.attributes().value(QLatin1String("filename")).toString();
    return QString();
}

QString chooseConvertedFile(const HelpLocations& where, const QString& pdfPath)
{
    const QString pdf = QDir::cleanPath(QFileInfo(pdfPath).absoluteFilePath());
    QString base = helpPdfBaseName(pdfPath);
    if (base.isEmpty())
        base = QStringLiteral("pdf");
    const QString dir = where.outlineDirectory + QLatin1Char('/');
    QString candidate;
    for (int n = 1; n <= kMaxOutlineNameTries; ++n) {
        candidate = dir + base + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + QStringLiteral(".xml");
        if (!QFileInfo::exists(candidate))
            return candidate;
        const QString owner = outlinePdfFile(candidate);
        if (owner.isEmpty() || QDir::cleanPath(owner) == pdf)
            return candidate;
    }
    return candidate;
}
