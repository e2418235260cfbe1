#pragma once
// The help's pictures, drawn rather than loaded: the contents tree's page, page with a globe and
// books, the search results' page, the search button's book and magnifier, the PDF document of the
// import entry, the progress dialog's books and magnifier, and the header bar's background.
#include <QIcon>
#include <QPixmap>

namespace helpicons {
QPixmap page();
QPixmap pageWithGlobe();
// Open or closed, with or without a page in front.
QPixmap book(bool open, bool withPage);
QPixmap searchButton();
QPixmap pdfDocument();
QPixmap helpSystemPicture();  // 101 x 118
QPixmap headerBackground();   // 426 x 97, dark blues
}  // namespace helpicons
