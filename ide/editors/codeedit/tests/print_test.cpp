/*
 * Prints a code edit through a QPrinter into PDF files and through a plain QImage, and checks how
 * lines fall on pages and where tabs land. printToPdf runs the whole sequence of begin, layout,
 * pages and end, in that order, and the PDF tests then read the result back with the external
 * programs pdfinfo and pdftotext, which must be installed. The last test calls the same steps by
 * hand, to reach an empty document and a body too low for a line.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include "ide/editors/codeedit/testsupport/testedit.h"
#include "testsupport/testdir.h"

namespace {

class PrintEdit : public TestEdit {
public:
    using CodeEdit::printLineHeight_;
    using CodeEdit::linesPerPage_;
    int printed = 0;
    void printPage(int page) override
    {
        ++printed;
        TestEdit::printPage(page);
    }
};

// The print driver as the IDE's print command runs it, with a body of `bodyLines` printed lines.
void printToPdf(PrintEdit& e, const QString& file, int bodyLines)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    QPainter painter(&printer);
    PrintLayout layout;
    layout.painter = &painter;
    layout.deviceMetrics = &printer;
    // The body height is a multiple of printLineHeight_, which is read only after beginPrinting
    // has been given the painter and its device.
    e.beginPrinting(&layout);
    layout.bodyPixels = QRect(0, 0, printer.width(), bodyLines * e.printLineHeight_);
    e.layoutPages(&layout);
    const int pages = e.pageCount();
    for (int page = 0; page < pages; ++page) {
        painter.save();
        painter.translate(layout.bodyPixels.topLeft());
        e.printPage(page);
        // A new page is begun only between pages. One after the last would add a blank page, and
        // 101 lines would give 4 pages in pdfinfo instead of 3.
        if (page < pages - 1)
            printer.newPage();
        painter.restore();
    }
    e.endPrinting();
    painter.end();
}

QString run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    // A program that is missing or prints nothing gives an empty string, so the caller's
    // expectations fail rather than this function.
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(Printing, PagesOfLinesAsTheBodyHolds)
{
    testsupport::TestDir dir;
    PrintEdit e;
    QStringList lines;
    for (int i = 0; i < 101; ++i)
        lines << QStringLiteral("line %1").arg(i);
    e.setLines(lines);
    const QString pdf = QString::fromStdString(dir("lines.pdf"));
    printToPdf(e, pdf, 50);
    EXPECT_EQ(e.linesPerPage_, 50);
    EXPECT_EQ(e.printed, 3);
    const QString info = run("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\n"))) << info.toStdString();
    const QString text = run("pdftotext", {"-layout", pdf, "-"});
    EXPECT_TRUE(text.contains("line 49\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("line 100")) << text.toStdString();
}

TEST(Printing, TabsPrintAtTheScreensTabStops)
{
    testsupport::TestDir dir;
    PrintEdit e;
    CWords words;
    e.setParser(&words);
    e.editOptions().tabSize = 4;
    // With stops every 4 columns, "b" goes to column 4. "abcd" already fills columns 0 to 3, so
    // its tab runs on to column 8, and "int" starts at 4.
    e.setLines({"a\tb", "abcd\te", "\tint x;"});
    const QString pdf = QString::fromStdString(dir("tabs.pdf"));
    printToPdf(e, pdf, 50);
    // -layout gives the lines with their blanks, rounded to its estimate of a character's width;
    // the word boxes give the exact places.
    const QStringList text = run("pdftotext", {"-layout", pdf, "-"}).split(u'\n');
    ASSERT_GE(text.size(), 3);
    EXPECT_EQ(text[1].trimmed(), "abcd    e");
    EXPECT_EQ(text[2].trimmed(), "int x;");
    EXPECT_EQ(text[2].indexOf(u'i') - text[1].indexOf(u'a'), 4);
    const QString boxes = run("pdftotext", {"-bbox", pdf, "-"});
    QMap<QString, double> left;
    const QRegularExpression word("<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        left.insert(m.captured(2), m.captured(1).toDouble());
    }
    ASSERT_TRUE(left.contains("a") && left.contains("b") && left.contains("e") && left.contains("int"))
        << boxes.toStdString();
    // "b" stands 4 cells right of "a", which gives the width of one cell in the PDF's own units.
    // The check that it exceeds 1 keeps the comparisons below from passing with all words at one
    // place.
    const double cell = (left["b"] - left["a"]) / 4;
    EXPECT_GT(cell, 1.0);
    EXPECT_NEAR(left["e"] - left["abcd"], 8 * cell, 0.05);
    EXPECT_NEAR(left["int"] - left["a"], 4 * cell, 0.05);
}

TEST(Printing, EmptyDocumentsAndLowBodies)
{
    PrintEdit e;
    e.setLines({});
    e.clear();
    QImage page(400, 400, QImage::Format_RGB32);
    QPainter painter(&page);
    PrintLayout layout;
    layout.painter = &painter;
    e.beginPrinting(&layout);
    layout.bodyPixels = QRect(0, 0, 400, 50 * e.printLineHeight_);
    e.layoutPages(&layout);
    EXPECT_EQ(e.pageCount(), 0);
    // A body lower than one line prints one line a page.
    e.setLines({"a", "b", "c"});
    layout.bodyPixels = QRect(0, 0, 400, e.printLineHeight_ / 2);
    // The layout can be repeated after one beginPrinting: it takes the new text and the new body
    // height and counts the pages afresh.
    e.layoutPages(&layout);
    EXPECT_EQ(e.linesPerPage_, 1);
    EXPECT_EQ(e.pageCount(), 3);
    e.printPage(2);
    e.printPage(7);  // past the end: nothing
}

}  // namespace
