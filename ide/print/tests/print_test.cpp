#include "testsupport/guitest.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include "core/settings/page_sizes.h"
#include "ide/print/lineprinter.h"
#include "ide/print/pagesizes.h"
#include "ide/print/printjob.h"
#include "testsupport/pdftools.h"

namespace {

TEST(PageSizes, TheTableAgreesWithQtsSizes)
{
    ASSERT_EQ(kPageSizeCount, kStoredPageSizeCount);
    for (int code = 0; code < kPageSizeCount; ++code) {
        const QSize pt = QPageSize(pageSizeIdFromCode(code)).sizePoints();
        const QSizeF mm = QPageSize(pageSizeIdFromCode(code)).size(QPageSize::Millimeter);
        const PageSizeRow& r = kPageSizes[code];
        // Within a millimetre (Qt takes Envelope C5 as 162 mm wide, the table as 163).
        EXPECT_NEAR(r.widthPt, pt.width(), 3) << r.name;
        EXPECT_NEAR(r.heightPt, pt.height(), 3) << r.name;
        EXPECT_NEAR(r.widthMM, mm.width(), 1.0) << r.name;
        EXPECT_NEAR(r.heightMM, mm.height(), 1.0) << r.name;
    }
    EXPECT_EQ(pageSizeName(1), QStringLiteral("B5 (JIS)"));
    EXPECT_EQ(pageSizeName(30), QStringLiteral("Custom"));
    EXPECT_EQ(pageSizeName(-1), QStringLiteral("Unknown"));
    EXPECT_EQ(paperSourceName(9), QStringLiteral("Large format"));
    EXPECT_EQ(paperSourceName(13), QStringLiteral("Unknown"));
    EXPECT_EQ(pageSizeMM(28, 0), QSize(432, 279));  // Ledger is stored wider than high
    EXPECT_EQ(pageSizeMM(28, 1), QSize(279, 432));
}

QImage deviceAt(int dpi)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    return image;
}

TEST(PrintLayout, FromTheOptionsInWholeMillimetres)
{
    PageSetup setup;
    setup.orientation = 1;
    PrintLayout layout;
    EXPECT_EQ(layout.bodyMM, QRect());
    EXPECT_TRUE(layout.bodyPixels.isEmpty());
    fillPageSize(layout, setup);
    EXPECT_EQ(layout.pageWidthMM, 297);
    EXPECT_EQ(layout.pageHeightMM, 210);
    const QImage device = deviceAt(600);
    fillBody(layout, setup, &device);
    EXPECT_EQ(layout.bodyMM, QRect(25, 25, 247, 160));
    EXPECT_EQ(layout.bodyPixels, QRect(590, 590, 5834, 3779));
    EXPECT_FALSE(hasNoBody(layout));
    setup.leftMargin = 150;
    setup.rightMargin = 147;
    fillBody(layout, setup, &device);
    EXPECT_TRUE(hasNoBody(layout));
}

TEST(PrintLayout, SettingsRoundTrip)
{
    guitest::SettingsFile settings;
    PageSetup s = PageSetup::fromSettings(settings.get());
    EXPECT_EQ(s.leftMargin, 25);
    EXPECT_EQ(s.pageSize, 0);
    s.leftMargin = 7;
    s.orientation = 1;
    s.pageSize = 28;
    s.store(settings.get());
    const PageSetup back = PageSetup::fromSettings(settings.get());
    EXPECT_EQ(back.leftMargin, 7);
    EXPECT_EQ(back.orientation, 1);
    EXPECT_EQ(back.pageSize, 28);
}

class PrintToPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!pdftools::available())
            GTEST_SKIP() << "pdfinfo and pdftotext (Debian: poppler-utils) are needed";
    }
    QString print(LinePrinter& doc, const PageSetup& setup, QStringList* messages = nullptr, bool* ok = nullptr,
                  QString* error = nullptr)
    {
        const QString file = dir.filePath(QStringLiteral("out%1.pdf").arg(++count));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        setUpPrinter(printer, setup);
        const bool done = printDocument(&doc, printer, setup, [&](const QString& m) {
            if (messages)
                *messages << m;
        }, error);
        if (ok)
            *ok = done;
        return file;
    }
    static QStringList numbered(int n)
    {
        QStringList lines;
        for (int i = 1; i <= n; ++i)
            lines << QStringLiteral("line%1 text").arg(i);
        return lines;
    }

    QTemporaryDir dir;
    int count = 0;
};

TEST_F(PrintToPdf, PageSizesInPortraitAndLandscape)
{
    LinePrinter doc(QFont(QString::fromLatin1(guitest::kFixedFamily), 10), numbered(3));
    PageSetup setup;
    EXPECT_EQ(pdftools::pageSizes(print(doc, setup)), QStringList{"595 x 842"});
    setup.orientation = 1;
    EXPECT_EQ(pdftools::pageSizes(print(doc, setup)), QStringList{"842 x 595"});
    setup.pageSize = 2;  // Letter, landscape
    EXPECT_EQ(pdftools::pageSizes(print(doc, setup)), QStringList{"792 x 612"});
}

TEST_F(PrintToPdf, LinesPerPageAndMessages)
{
    const QFont font(QString::fromLatin1(guitest::kFixedFamily), 10);
    LinePrinter doc(font, numbered(250));
    PageSetup setup;
    QStringList messages;
    const QString pdf = print(doc, setup, &messages);
    const int perPage = doc.linesPerPage();
    ASSERT_GT(perPage, 10);
    const QList<QStringList> pages = pdftools::pageLines(pdf);
    const int expectedPages = (250 + perPage - 1) / perPage;
    ASSERT_EQ(pages.size(), expectedPages);
    EXPECT_EQ(pdftools::pageSizes(pdf).size(), expectedPages);
    for (int p = 0; p < pages.size(); ++p) {
        const int first = p * perPage + 1, n = qMin(perPage, 250 - p * perPage);
        ASSERT_EQ(pages[p].size(), n) << p;
        EXPECT_EQ(pages[p].first(), QStringLiteral("line%1 text").arg(first));
        EXPECT_EQ(pages[p].last(), QStringLiteral("line%1 text").arg(first + n - 1));
    }
    EXPECT_EQ(messages.first(), QStringLiteral("Printing..."));
    EXPECT_EQ(messages[1], QStringLiteral("Printing (page 1)..."));
    EXPECT_EQ(messages.last(), QStringLiteral("Printed"));
    EXPECT_EQ(messages.size(), expectedPages + 2);
}

TEST_F(PrintToPdf, TextStaysInsideTheMargins)
{
    QStringList lines = numbered(120);
    lines[5] = QString(400, u'W');  // far wider than the body: clipped at the right margin
    LinePrinter doc(QFont(QString::fromLatin1(guitest::kFixedFamily), 10), lines);
    PageSetup setup;
    setup.leftMargin = 30;
    setup.rightMargin = 20;
    setup.topMargin = 40;
    setup.bottomMargin = 15;
    const QString pdf = print(doc, setup);
    const QList<QRectF> boxes = pdftools::wordBoxes(pdf);
    ASSERT_FALSE(boxes.isEmpty());
    const double mm = 72.0 / 25.4, slack = 1.5;
    for (const QRectF& b : boxes) {
        EXPECT_GE(b.left(), 30 * mm - slack);
        EXPECT_GE(b.top(), 40 * mm - slack);
        EXPECT_LE(b.bottom(), (297 - 15) * mm + slack);
    }
    // The long line's words start inside; pdftotext boxes a clipped run as far as its glyphs reach,
    // so the right edge is checked by the page's text: the line is cut short.
    const QList<QStringList> pages = pdftools::pageLines(pdf);
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_LT(pages[0][5].size(), 400);
}

TEST_F(PrintToPdf, MarginsThatLeaveNoBodyRefuseAndWriteNothing)
{
    LinePrinter doc(QFont(), numbered(3));
    PageSetup setup;
    setup.topMargin = 150;
    setup.bottomMargin = 150;
    bool ok = true;
    QString error;
    QStringList messages;
    const QString pdf = print(doc, setup, &messages, &ok, &error);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, noBodyMessage());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST(LinePrinter, NoPagesWithoutRoomForALine)
{
    LinePrinter doc(QFont(), {"a", "b"});
    QImage device = deviceAt(96);
    QPainter painter(&device);
    PrintLayout layout;
    layout.painter = &painter;
    doc.beginPrinting(&layout);
    layout.bodyPixels = QRect(0, 0, 100, 3);
    doc.layoutPages(&layout);
    EXPECT_EQ(doc.pageCount(), 0);
    doc.printPage(0);  // draws nothing, divides by nothing
    layout.bodyPixels = QRect(0, 0, 100, 0);
    doc.layoutPages(&layout);
    EXPECT_EQ(doc.pageCount(), 0);
    LinePrinter empty(QFont(), {});
    empty.beginPrinting(&layout);
    layout.bodyPixels = QRect(0, 0, 100, 1000);
    empty.layoutPages(&layout);
    EXPECT_EQ(empty.pageCount(), 0);
}

class Printable : public QWidget, public LinePrinter {};

TEST(PrintTarget, TheFocusWidgetOrItsNearestPrintableAncestor)
{
    Printable outer;
    auto* inner = new QWidget(&outer);
    auto* leaf = new QWidget(inner);
    EXPECT_EQ(findPrintTarget(leaf), static_cast<PrintInterface*>(&outer));
    QWidget plain;
    EXPECT_EQ(findPrintTarget(&plain), nullptr);
    EXPECT_EQ(findPrintTarget(nullptr), nullptr);
}

}  // namespace

namespace {

TEST(PrintCommand, PrintsThroughThePrinterDialogOrSaysWhyNot)
{
    if (!pdftools::available())
        GTEST_SKIP() << "poppler-utils";
    guitest::SettingsFile settings;
    QTemporaryDir dir;
    LinePrinter doc(QFont(QString::fromLatin1(guitest::kFixedFamily), 10), {"one", "two"});
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("cmd.pdf"));
    // Cancelled: nothing printed.
    guitest::whenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    EXPECT_FALSE(runPrintCommand(&doc, nullptr, settings.get(), {}, &printer));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("cmd.pdf")));
    settings->printingOrientation()->setValue(1);
    guitest::whenModal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    QStringList messages;
    EXPECT_TRUE(runPrintCommand(&doc, nullptr, settings.get(), [&](const QString& m) { messages << m; }, &printer));
    EXPECT_EQ(pdftools::pageSizes(dir.filePath("cmd.pdf")), QStringList{"842 x 595"});
    EXPECT_EQ(messages.last(), QStringLiteral("Printed"));
    // Margins that leave no body: refused with a warning.
    settings->printingLeftMargin()->setValue(2000);
    QString told;
    guitest::whenModal([&told](QWidget* w) {
        static_cast<QDialog*>(w)->accept();
        guitest::whenModal([&told](QWidget* box) {
            told = box->property("text").toString();
            static_cast<QDialog*>(box)->accept();
        }, w);
    });
    EXPECT_FALSE(runPrintCommand(&doc, nullptr, settings.get(), {}, &printer));
    EXPECT_EQ(told, noBodyMessage());
    EXPECT_FALSE(runPrintCommand(nullptr, nullptr, settings.get()));
}

}  // namespace
