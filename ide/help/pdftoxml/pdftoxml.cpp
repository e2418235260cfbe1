// pdftoxml: writes the outline of a PDF manual as the XML file the help reads for its contents.
//
//   pdftoxml <file.pdf> -o <outline.xml>
//
// The document element carries the PDF's absolute path in "filename"; each outline entry is an
// element with "title", "page" (from 1) where the entry leads to a page, and "dest" where it names
// a destination. The file is written beside its target and renamed over it, so a failed run leaves
// the old outline whole. Messages go to standard error; a failure exits with 1.
#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <poppler-qt6.h>
#include <poppler/cpp/poppler-destination.h>
#include <poppler/cpp/poppler-document.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Outlines nest a few levels; deeper ones are cut here so that the reader's limit is never reached.
constexpr int kMaxOutlineDepth = 60;

// The named destinations of the document, resolved as the outline's destinations are, so that an
// entry that leads where a name leads can say that name.
struct NamedDestination {
    QString name;
    std::unique_ptr<Poppler::LinkDestination> where;
};

bool sameDestination(const Poppler::LinkDestination& a, const Poppler::LinkDestination& b)
{
    return a.pageNumber() == b.pageNumber() && a.kind() == b.kind() && a.left() == b.left() && a.top() == b.top() &&
           a.right() == b.right() && a.bottom() == b.bottom() && a.zoom() == b.zoom() &&
           a.isChangeLeft() == b.isChangeLeft() && a.isChangeTop() == b.isChangeTop() &&
           a.isChangeZoom() == b.isChangeZoom();
}

std::vector<NamedDestination> namedDestinations(const QString& path, Poppler::Document& doc)
{
    std::vector<NamedDestination> names;
    std::unique_ptr<poppler::document> raw(poppler::document::load_from_file(path.toStdString()));
    if (!raw)
        return names;
    // The map is ordered by name, so of several names for one place the first is taken.
    for (const auto& [name, dest] : raw->create_destination_map()) {
        const QString n = QString::fromStdString(name);
        if (auto where = doc.linkDestination(n))
            names.push_back({n, std::move(where)});
    }
    return names;
}

int fail(const QString& text)
{
    std::fprintf(stderr, "pdftoxml: %s\n", qPrintable(text));
    return 1;
}

void writeItems(QXmlStreamWriter& xml, const QVector<Poppler::OutlineItem>& items,
                const std::vector<NamedDestination>& names, int depth)
{
    if (depth > kMaxOutlineDepth)
        return;
    for (const Poppler::OutlineItem& item : items) {
        if (item.isNull())
            continue;
        xml.writeStartElement(QStringLiteral("entry"));
        xml.writeAttribute(QStringLiteral("title"), item.name());
        if (const QSharedPointer<const Poppler::LinkDestination> dest = item.destination()) {
            if (dest->pageNumber() > 0)
                xml.writeAttribute(QStringLiteral("page"), QString::number(dest->pageNumber()));
            QString name = dest->destinationName();
            for (size_t i = 0; name.isEmpty() && i < names.size(); ++i)
                if (sameDestination(*dest, *names[i].where))
                    name = names[i].name;
            if (!name.isEmpty())
                xml.writeAttribute(QStringLiteral("dest"), name);
        }
        if (item.hasChildren())
            writeItems(xml, item.children(), names, depth + 1);
        xml.writeEndElement();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString input, output;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("-o") && i + 1 < args.size())
            output = args[++i];
        else if (input.isEmpty() && !args[i].startsWith(u'-'))
            input = args[i];
        else
            return fail(QStringLiteral("unexpected argument \"%1\"\nusage: pdftoxml <file.pdf> -o <outline.xml>").arg(args[i]));
    }
    if (input.isEmpty() || output.isEmpty())
        return fail(QStringLiteral("usage: pdftoxml <file.pdf> -o <outline.xml>"));
    const QFileInfo pdf(input);
    if (!pdf.isFile())
        return fail(QStringLiteral("can't open %1: no such file").arg(input));
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(input);
    if (!doc)
        return fail(QStringLiteral("%1 is not a PDF file that can be read").arg(input));
    if (doc->isLocked())
        return fail(QStringLiteral("%1 is locked with a password").arg(input));

    QSaveFile out(output);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("can't open %1 for writing: %2").arg(output, out.errorString()));
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("outline"));
    xml.writeAttribute(QStringLiteral("filename"), pdf.absoluteFilePath());
    const QString title = doc->info(QStringLiteral("Title"));
    if (!title.isEmpty())
        xml.writeAttribute(QStringLiteral("title"), title);
    writeItems(xml, doc->outline(), namedDestinations(input, *doc), 0);
    xml.writeEndElement();
    xml.writeEndDocument();
    if (xml.hasError() || !out.commit())
        return fail(QStringLiteral("error writing %1: %2").arg(output, out.errorString()));
    return 0;
}
