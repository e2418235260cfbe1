#include "testsupport/guitest.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include "ide/help/testsupport/helpfixture.h"
#include "ide/help/testsupport/helphostdouble.h"
#include "ide/help/helpcontentswidget.h"
#include "ide/help/helpheader.h"
#include "ide/help/helpsystem.h"
#include "ide/help/helpview.h"
#include "ide/print/printjob.h"
#include "testsupport/pdftools.h"

namespace {

using helpfixture::HelpTree;

class HelpViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QByteArray longPage = "<html><head><title>Long</title></head><body><h2 name=\"top\">Top</h2>";
        for (int i = 0; i < 200; ++i)
            longPage += "<p>body line " + QByteArray::number(i) + "</p>\n";
        longPage += "<h2 name=\"end\" id=\"end\">End</h2><p>last</p></body></html>";
        t.write("long.htm", longPage);
        t.write("words.htm", "<html><body><p>Flash flashing flash_x FLASH.</p><p>erase flash</p></body></html>");
        view.resize(500, 400);
    }

    // Prints the view's page through the printing interface into a PDF file.
    bool printTo(const QString& file)
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        PageSetup setup;
        setUpPrinter(printer, setup);
        return printDocument(&view, printer, setup);
    }

    guitest::SettingsFile settings;
    HelpTree t;
    HelpView view;
};

TEST_F(HelpViewTest, ANewMarkScrollsWithoutReloading)
{
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.showPage(t.page("long.htm"), QString());
    EXPECT_EQ(view.loads(), 1);
    EXPECT_EQ(view.view()->verticalScrollBar()->value(), 0);
    view.showPage(t.page("long.htm") + "#end", QString());
    EXPECT_EQ(view.loads(), 1);
    EXPECT_GT(view.view()->verticalScrollBar()->value(), 0);
    EXPECT_EQ(view.currentPageUrl(), t.page("long.htm"));
    view.showPage("file://" + t.page("long.htm") + "#top", QString());
    EXPECT_EQ(view.loads(), 1);
    // A generated text in between: the page loads again.
    view.setHelpText("<p>generated</p>", "Preview", QString());
    EXPECT_EQ(view.currentPageUrl(), QString());
    view.showPage(t.page("long.htm"), QString());
    EXPECT_EQ(view.loads(), 2);
}

TEST_F(HelpViewTest, AnchorsWrittenEscapedAreFound)
{
    QByteArray page = "<html><body><p>start</p>";
    for (int i = 0; i < 200; ++i)
        page += "<p>row " + QByteArray::number(i) + "</p>\n";
    page += "<h2 name=\"Tips &amp; tricks\" id=\"Tips &amp; tricks\">Tips &amp; tricks</h2></body></html>";
    t.write("amp.htm", page);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.showPage(t.page("amp.htm") + "#Tips &amp; tricks", QString());
    EXPECT_GT(view.view()->verticalScrollBar()->value(), 0);
}

TEST_F(HelpViewTest, TitlesAndTheHeaderBar)
{
    view.showPage(t.page("long.htm"), QString());
    EXPECT_FALSE(view.header()->isHidden());
    EXPECT_EQ(view.header()->title(), QStringLiteral("Long"));  // the document's own title
    view.showPage(t.page("long.htm"), QStringLiteral("Given"));
    EXPECT_EQ(view.header()->title(), QStringLiteral("Given"));
    view.showPage(t.page("words.htm"), QString());  // no title anywhere
    EXPECT_TRUE(view.header()->isHidden());
    view.showPage(t.page("missing.htm"), QStringLiteral("Still titled"));
    EXPECT_EQ(view.view()->toPlainText(), QString());
    EXPECT_EQ(view.header()->title(), QStringLiteral("Still titled"));
}

TEST_F(HelpViewTest, FindWordsHighlightsWholeWordsInDarkBlue)
{
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.showPage(t.page("words.htm"), QString());
    view.findWords({"flash"}, false);
    // "Flash", "FLASH" and the second paragraph's "flash"; not "flashing" nor "flash_x".
    EXPECT_EQ(view.view()->highlightCount(), 3);
    EXPECT_EQ(view.findPosition(), 1);
    view.findWords({"flash"}, true);
    EXPECT_EQ(view.view()->highlightCount(), 1);
    view.findWords({"flas"}, false);
    EXPECT_EQ(view.view()->highlightCount(), 0);
    view.findWords({"erase", "FLASH"}, true);
    ASSERT_EQ(view.view()->highlightCount(), 2);
    QTest::qWait(50);
    const QImage image = guitest::grabImage(view.view()->viewport());
    const int blue = guitest::countColor(image, QColor(0, 0, 128));
    EXPECT_GT(blue, 100);
    // Only the words: the highlights cover a small part of the page's width.
    EXPECT_LT(blue, image.width() * 30);
    // The next word goes round after the last.
    view.findNextWord();
    EXPECT_EQ(view.findPosition(), 2);
    view.findNextWord();
    EXPECT_EQ(view.findPosition(), 1);
    view.findWords({}, false);  // no words: only the next one
    EXPECT_EQ(view.findPosition(), 2);
}

TEST_F(HelpViewTest, FindGoesRoundAndStopsAtItsStart)
{
    view.showPage(t.page("words.htm"), QString());
    const QRegularExpression re(QStringLiteral("erase"));
    view.view()->setCursorAt(1, 3);  // past "erase" in the second paragraph
    EXPECT_TRUE(view.view()->find(re, false, false));  // found again after wrapping round
    EXPECT_EQ(view.view()->textCursor().block().blockNumber(), 1);
    EXPECT_EQ(view.view()->highlightCount(), 1);
    EXPECT_FALSE(view.view()->find(QRegularExpression(QStringLiteral("absent")), false, false));
    EXPECT_FALSE(view.view()->find(QRegularExpression(QStringLiteral("flas")), true, true));  // whole words only
    EXPECT_TRUE(view.view()->find(QRegularExpression(QStringLiteral("flash")), true, true));
}

TEST(HelpViewSections, InThisSectionListsTheChildrenWhereThePageAsksForIt)
{
    guitest::SettingsFile settings;
    HelpTree t;
    t.write("contents.xml", "<help><contents><t title='Home' url='a.htm'><t title='Child &amp; one' url='c.htm'/>"
                            "<t title='Heading'/><t title='Two' url='d.htm'/></t><t title='B' url='b.htm'>"
                            "<t title='x' url='x.htm'/></t></contents></help>");
    t.write("a.htm", "<html><body><links>text</body></html>");
    t.write("b.htm", "<html><body>no links element</body></html>");
    HelpHostDouble host;
    HelpSystem system(host.mainWindow(), &host, t.where);
    system.initialize();
    HelpView view;
    view.showPage(t.page("a.htm"), QStringLiteral("Home"));
    const QString shown = view.view()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("In this section"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Child & one")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Heading")));
    EXPECT_EQ(view.header()->path(), (QStringList{"Home", t.page("a.htm"), "Home", t.page("a.htm")}));
    view.showPage(t.page("b.htm"), QStringLiteral("B"));
    EXPECT_FALSE(view.view()->toPlainText().contains(QStringLiteral("In this section")));
    setHelpHost(nullptr);
}

// Where the installation's pages cannot be rewritten, their prepared copies in the cache folder
// carry the section anchors: the view shows a copy while it is as new as its page.
TEST(HelpViewSections, APagePreparedIntoTheCacheIsShownFromThere)
{
    guitest::SettingsFile settings;
    HelpTree t;
    t.write("contents.xml", "<help><contents><t title='Home' url='ro.htm'/></contents></help>");
    QByteArray page = "<html><body><p>start</p>";
    for (int i = 0; i < 200; ++i)
        page += "<p>row " + QByteArray::number(i) + "</p>\n";
    QByteArray prepared = page;
    page += "<h2>Far</h2><p>end</p></body></html>";
    prepared += "<h2 name=\"Far\" id=\"Far\">Far</h2><p>end</p></body></html>";
    t.write("ro.htm", page);
    const QString copy = t.where.preparedCopyOf(t.page("ro.htm"));
    t.write(copy, prepared);
    HelpHostDouble host;
    HelpSystem system(host.mainWindow(), &host, t.where);
    system.initialize();
    for (const auto& [copyTime, fromCopy] : {std::pair{100, true}, std::pair{-100, false}}) {
        HelpTree::setTime(t.page("ro.htm"), 0);
        HelpTree::setTime(copy, copyTime);
        HelpView view;
        view.resize(500, 400);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.showPage(t.page("ro.htm") + "#Far", QStringLiteral("Home"));
        EXPECT_EQ(view.view()->verticalScrollBar()->value() > 0, fromCopy) << copyTime;
        EXPECT_EQ(view.currentPageUrl(), t.page("ro.htm"));
    }
    setHelpHost(nullptr);
}

TEST_F(HelpViewTest, ThePageIsPrintedWithinTheBody)
{
    if (!pdftools::available())
        GTEST_SKIP() << "poppler-utils";
    view.showPage(t.page("long.htm"), QString());
    QTemporaryDir dir;
    const QString file = dir.filePath("help.pdf");
    ASSERT_TRUE(printTo(file));
    const int pages = view.pageCount();
    EXPECT_GT(pages, 1);
    const QList<QStringList> text = pdftools::pageLines(file);
    ASSERT_EQ(text.size(), pages);
    EXPECT_EQ(text.first().first(), QStringLiteral("Top"));
    EXPECT_EQ(text.last().last(), QStringLiteral("last"));
    QStringList all;
    for (const QStringList& p : text)
        all << p;
    for (int i = 0; i < 200; i += 37)
        EXPECT_EQ(all.count(QStringLiteral("body line %1").arg(i)), 1) << i;  // no line lost or doubled
    const double mm = 72.0 / 25.4;
    for (const QRectF& b : pdftools::wordBoxes(file)) {
        EXPECT_GE(b.top(), 25 * mm - 1.5);
        EXPECT_LE(b.bottom(), (297 - 25) * mm + 1.5);
        EXPECT_GE(b.left(), 25 * mm - 1.5);
    }
}

// Paper shows links in the text's colour: on the drawn page no pixel is blue, while the screen
// shows the same link blue.
TEST_F(HelpViewTest, PrintedLinksAreBlackAsTheText)
{
    if (!pdftools::available())
        GTEST_SKIP() << "poppler-utils";
    QByteArray page = "<html><body><p>Plain words, then <a href=\"long.htm\">a link to follow</a>";
    for (int i = 0; i < 6; ++i)
        page += " and <a href=\"words.htm#x\">another link</a>";
    page += ".</p></body></html>";
    t.write("links.htm", page);
    view.showPage(t.page("links.htm"), QString());
    auto blue = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = QColor::fromRgb(image.pixel(x, y));
                n += c.saturation() > 100 && c.hue() >= 200 && c.hue() <= 260;
            }
        return n;
    };
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_GT(blue(guitest::grabImage(view.view()->viewport())), 50) << "the screen's links are blue";

    QTemporaryDir dir;
    const QString file = dir.filePath("links.pdf");
    ASSERT_TRUE(printTo(file));
    const QImage printed(pdftools::pagePicture(file, 1, 100, dir.filePath("page")));
    ASSERT_FALSE(printed.isNull()) << "pdftoppm (Debian: poppler-utils)";
    EXPECT_EQ(blue(printed), 0);
    int dark = 0;
    for (int y = 0; y < printed.height(); ++y)
        for (int x = 0; x < printed.width(); ++x)
            dark += qGray(printed.pixel(x, y)) < 80;
    EXPECT_GT(dark, 200) << "the words are printed";
    // The view itself keeps its links blue.
    EXPECT_GT(blue(guitest::grabImage(view.view()->viewport())), 50);
}

TEST_F(HelpViewTest, TheUnderlineOptionFollowsTheSetting)
{
    EXPECT_TRUE(HelpView::styleSheet(true).contains("a { text-decoration: underline; }"));
    EXPECT_TRUE(HelpView::styleSheet(false).contains("a { text-decoration: none; }"));
    EXPECT_TRUE(HelpView::styleSheet(true).contains("dd { margin-left: 60px;"));
    view.setHelpText("<p><a href=\"x.htm\">link</a></p>", QString(), QString());
    settings->underlineWebLinks()->setValue(QStringLiteral("No"));
    EXPECT_EQ(view.view()->document()->defaultStyleSheet(), HelpView::styleSheet(false));
}

TEST(HelpHeaderBar, LinksSeparatorsTitleAndShadow)
{
    HelpHeader h;
    h.resize(400, h.height());
    QFontMetrics title(h.titleFont()), link(h.linkFont());
    EXPECT_EQ(h.height(), title.lineSpacing() + link.lineSpacing() + 15);
    h.setPath({"Top", "/top.htm"});
    EXPECT_EQ(h.path(), (QStringList{"Top", "/top.htm", "Top", "/top.htm"}));
    ASSERT_EQ(h.linkRects().size(), 1);  // its own title once as a link
    h.setPath({"Root", "/r.htm", "Mid", "", "Page", "/p.htm"});
    ASSERT_EQ(h.linkRects().size(), 2);
    EXPECT_EQ(h.linkRects()[0].x(), 10);
    EXPECT_EQ(h.linkRects()[1].x(), 10 + link.horizontalAdvance("Root") + link.horizontalAdvance(" > "));
    h.setPath({});
    EXPECT_EQ(h.path(), (QStringList{"", "", "", ""}));

    h.setTitle(QStringLiteral("A title"));
    h.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&h));
    const QImage image = guitest::grabImage(&h);
    EXPECT_GT(guitest::countColor(image, Qt::white), 20);
    EXPECT_GT(guitest::countColor(image, QColor(0, 0, 64)), 20);  // the shadow
}

TEST(HelpHeaderBar, HoverAndClicks)
{
    HelpHeader h;
    h.resize(400, h.height());
    h.setPath({"Root", "/r.htm", "Heading", "", "Sub", "/s.htm", "Page", "/p.htm"});
    h.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&h));
    QSignalSpy hovered(&h, &HelpHeader::linkHighlighted);
    QSignalSpy clicked(&h, &HelpHeader::linkClicked);
    const QList<QRect> r = h.linkRects();
    ASSERT_EQ(r.size(), 3);
    QTest::mouseMove(&h, r[0].center());
    QTest::mouseMove(&h, r[2].center());  // straight onto another link
    QTest::mouseMove(&h, r[1].center());  // a heading without a page is never hovered
    ASSERT_EQ(hovered.count(), 3);
    EXPECT_EQ(hovered[0][0].toString(), QStringLiteral("/r.htm"));
    EXPECT_EQ(hovered[1][0].toString(), QStringLiteral("/s.htm"));
    EXPECT_TRUE(hovered[2][0].toString().isNull());
    QTest::mouseClick(&h, Qt::LeftButton, {}, r[1].center());
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseClick(&h, Qt::LeftButton, {}, r[2].center());
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toString(), QStringLiteral("/s.htm"));
}

}  // namespace
