#pragma once
// Imported PDF manuals as the help reads them: the converted outline file ("filename" on its
// document element names the PDF; nested elements carry "title", "page" and "dest"), turned into
// PDF entries behind the contents tree, and the choice of a converted file's name.
#include <QString>

class HelpContentsTree;
struct HelpLocations;
struct HelpTopic;

// Reads a converted outline and appends its entries to the tree; the top-level entry made, or null
// when the file cannot be read or parsed (nothing is added then). Nesting is read to the help's limit.
HelpTopic* loadPdfOutline(const QString& convertedFile, HelpContentsTree& tree);
// The same from the file's text.
HelpTopic* readPdfOutline(const QByteArray& xml, HelpContentsTree& tree);

// The converted file for a PDF: "<base name>.xml" in the outline directory, unless that file is
// another PDF's outline, in which case the first "<base name>-N.xml" that is free or already this
// PDF's. Importing the same PDF again gives the same name.
QString chooseConvertedFile(const HelpLocations& where, const QString& pdfPath);
// The "filename" attribute of an outline file's document element (empty when there is none).
QString outlinePdfFile(const QString& convertedFile);
