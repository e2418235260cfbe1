#pragma once
// Printing text line by line, as the text windows print: the line height from the painter's font
// when the job begins, as many lines on a page as whole lines fit the body, each page's lines drawn
// from the body's top. A body lower than one line gives no pages.
#include <QFont>
#include <QStringList>

#include "ide/print/printinterface.h"

class LinePrinter : public PrintInterface {
public:
    explicit LinePrinter(const QFont& font = QFont(), QStringList lines = {});

    void setLines(const QStringList& lines) { text = lines; }
    const QStringList& lines() const { return text; }
    void setFont(const QFont& f) { font = f; }
    int linesPerPage() const { return perPage; }

    void beginPrinting(PrintLayout* layout) override;
    void layoutPages(PrintLayout* layout) override;
    int pageCount() override;
    void printPage(int page) override;
    void endPrinting() override {}

private:
    QFont font;
    QStringList text;
    PrintLayout layout;
    int lineHeight = 0, ascent = 0, perPage = 0;
};
