/*
 * Checks the PDF side of the help against independent tools. Ghostscript makes a small manual,
 * whose converted outline is compared with what mutool and pdfinfo report and whose pages in the
 * viewer are compared with pdftoppm's pictures. PdfManuals makes that manual for each test, or
 * skips the test when a tool is missing; PdfImport adds a running HelpSystem that uses the real
 * converter. Conversions run in the background, so import tests wait for the initialized signal
 * before they look at the settings, the tree or the output pane. The last test needs neither tools
 * nor a PDF.
 */
#include "testsupport/guitest.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPdfDocument>
#include <QPdfView>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QXmlStreamReader>

#include "ide/help/core/helppdf.h"
#include "ide/help/testsupport/helpfixture.h"
#include "ide/help/testsupport/helphostdouble.h"
#include "ide/help/helpcontentswidget.h"
#include "ide/help/helpsystem.h"
#include "ide/help/pdfviewer.h"
#include "testsupport/pdftools.h"

namespace {

using helpfixture::HelpTree;

// The build directory is pasted in at compile time, so the converter must have been built there
// before these tests run.
const QString kConverter = QStringLiteral(KV_BINARY_DIR "/bin/pdftoxml");

// One missing tool is enough to answer false, since the fixture needs gs for every test and the
// others serve as references.
bool haveTools()
{
    for (const char* p : {"gs", "mutool", "pdfinfo", "pdftoppm"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(p)).isEmpty())
            return false;
    return true;
}

// Returns standard output only. A process that crashed gives status -1, which can't be mistaken
// for the converter's own failure status of 1.
QByteArray run(const QString& program, const QStringList& args, int* status = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (status)
        *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

// Three pages saying which they are, two named destinations and an outline of three entries, one
// nested, two of them leading to a name.
void makePdf(const QString& path)
{
    const QString ps = path + QStringLiteral(".ps");
    QFile f(ps);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // /Count 1 makes the entry after "Introduction" its child, so the depths are 0, 1, 0.
    // "Details" names a page and the other two a destination, which covers both kinds of link.
    // Each page has its filled rectangle in another place, so that pictures of different pages
    // differ clearly.
    f.write("%!PS\n/Helvetica findfont 48 scalefont setfont\n"
            "72 650 moveto (First page) show 100 100 200 300 rectfill\n"
            "[ /Dest /intro /View [/XYZ 0 792 0] /DEST pdfmark showpage\n"
            "72 650 moveto (Second page) show 300 100 200 500 rectfill\n"
            "[ /Dest /second /View [/XYZ 0 792 0] /DEST pdfmark showpage\n"
            "72 650 moveto (Third page) show 50 50 500 100 rectfill showpage\n"
            "[ /Title (Introduction) /Count 1 /Dest /intro /OUT pdfmark\n"
            "[ /Title (Details) /Page 3 /View [/XYZ 0 792 0] /OUT pdfmark\n"
            "[ /Title (Second chapter) /Dest /second /OUT pdfmark\n");
    // Closing writes out the buffered text before gs opens the file.
    f.close();
    int status = -1;
    run("gs", {"-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite", "-sOutputFile=" + path, ps}, &status);
    // A fatal assertion leaves only this function, not the caller, and it requires the function to
    // return void.
    ASSERT_EQ(status, 0);
}

// The page stays text, as in the XML, so it can be compared directly with what a regular
// expression captured. dest is empty for an entry that leads to a page and not to a name.
struct Entry {
    int depth;
    QString title, page, dest;
};

// An unreadable file gives an empty list and leaves filename untouched. Malformed XML ends the
// loop, and the entries read so far are returned.
QList<Entry> readOutline(const QString& xmlFile, QString* filename = nullptr)
{
    QFile f(xmlFile);
    QList<Entry> out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    QXmlStreamReader xml(&f);
    // Starting at -1 keeps the root element out of the list: it only supplies the file name and
    // raises the depth to 0. "Introduction" is then recorded at 0, "Details" inside it at 1, and
    // the end tags bring the depth back to 0 for "Second chapter".
    int depth = -1;
    while (!xml.atEnd()) {
        const auto t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (depth >= 0)
                out << Entry{depth, xml.attributes().value("title").toString(), xml.attributes().value("page").toString(),
                             xml.attributes().value("dest").toString()};
            else if (filename)
                *filename = xml.attributes().value("filename").toString();
            ++depth;
        } else if (t == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return out;
}

class PdfManuals : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp() keeps the test body from running, so the tests can rely on the tools
        // and the PDF.
        if (!haveTools())
            GTEST_SKIP() << "gs, mutool, pdfinfo and pdftoppm (Debian: ghostscript, mupdf-tools, poppler-utils)";
        // The upper-case extension is deliberate test data: an import has to recognise it as a PDF
        // and still derive "Guide.xml" from it.
        pdf = t.root() + QStringLiteral("/docs/Guide.PDF");
        QDir().mkpath(t.root() + QStringLiteral("/docs"));
        makePdf(pdf);
    }

    guitest::SettingsFile settings;
    HelpTree t;
    QString pdf;
};

TEST_F(PdfManuals, TheConvertersOutlineAgreesWithMutoolAndPdfinfo)
{
    const QString xml = t.root() + QStringLiteral("/out.xml");
    int status = -1;
    run(kConverter, {pdf, "-o", xml}, &status);
    ASSERT_EQ(status, 0);
    QString filename;
    const QList<Entry> entries = readOutline(xml, &filename);
    EXPECT_EQ(filename, pdf);
    // mutool: one line per entry, "|" per level, the title quoted and "#page=N".
    const QStringList mutool = QString::fromUtf8(run("mutool", {"show", pdf, "outline"})).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(entries.size(), mutool.size());
    // Captures the level marks, the title and the page number, in that order.
    static const QRegularExpression line(QStringLiteral("^([|\\t-]*)\"([^\"]*)\"\\t#page=(\\d+)"));
    for (int i = 0; i < entries.size(); ++i) {
        const auto m = line.match(mutool[i]);
        ASSERT_TRUE(m.hasMatch()) << mutool[i].toStdString();
        EXPECT_EQ(entries[i].title, m.captured(2));
        EXPECT_EQ(entries[i].page, m.captured(3));
        // A top-level line has one tab before its title and a nested one two, so the tabs less one
        // give the depth: 1 - 1 = 0 and 2 - 1 = 1.
        EXPECT_EQ(entries[i].depth, m.captured(1).count(u'\t') - 1);
    }
    // pdfinfo: every name an entry gives leads to the entry's page.
    QHash<QString, QString> dests;
    // The page number comes first and the quoted name last. Lines of another form, such as a
    // heading, do not match and are passed over.
    static const QRegularExpression dest(QStringLiteral("^\\s*(\\d+) .*\"([^\"]+)\"$"));
    for (const QString& l : QString::fromUtf8(run("pdfinfo", {"-dests", pdf})).split('\n')) {
        const auto m = dest.match(l);
        if (m.hasMatch())
            dests.insert(m.captured(2), m.captured(1));
    }
    EXPECT_EQ(dests.size(), 2);
    int named = 0;
    for (const Entry& e : entries)
        if (!e.dest.isEmpty()) {
            ++named;
            // value() gives an empty string for an unknown name, so a name that pdfinfo does not
            // list fails here as well.
            EXPECT_EQ(dests.value(e.dest), e.page) << e.dest.toStdString();
        }
    // Without this count the loop would also pass if the converter wrote no names at all.
    EXPECT_EQ(named, 2);
    EXPECT_EQ(entries[1].dest, QString());  // "Details" leads to a page, not a name
}

TEST_F(PdfManuals, TheConverterReportsWhatItCannotRead)
{
    // In order: an input that does not exist, no arguments, no output file, and an output
    // directory that does not exist. Each must end with status 1 and say why on standard error.
    struct Case {
        QStringList args;
        const char* text;
    } cases[] = {
        {{t.root() + "/missing.pdf", "-o", t.root() + "/a.xml"}, "can't open"},
        {{}, "usage"},
        {{pdf}, "usage"},
        {{pdf, "-o", t.root() + "/no/such/dir/a.xml"}, "can't open"},
    };
    for (const Case& c : cases) {
        QProcess p;
        p.start(kConverter, c.args);
        p.waitForFinished(30000);
        EXPECT_EQ(p.exitCode(), 1) << c.text;
        EXPECT_TRUE(p.readAllStandardError().contains(c.text)) << c.text;
    }
    t.write(t.root() + "/junk.pdf", "not a pdf");
    const QString old = t.root() + "/kept.xml";
    t.write(old, "<outline/>");
    // Starts at 0 so that the 1 expected below can only come from the run.
    int status = 0;
    run(kConverter, {t.root() + "/junk.pdf", "-o", old}, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(t.read(old), QByteArray("<outline/>"));  // a failed run leaves the old file whole
}

class PdfImport : public PdfManuals {
protected:
    void SetUp() override
    {
        PdfManuals::SetUp();
        // A skip in the base SetUp() returns from that function only, so it has to be asked for
        // here; otherwise a help system would be built for a test that will not run.
        if (IsSkipped())
            return;
        helpfixture::writeSample(t);
        system = new HelpSystem(host.mainWindow(), &host, t.where);
        system->contentsWindow()->setConverter(kConverter);
        system->initialize();
    }
    void TearDown() override
    {
        // TearDown() runs after a skipped SetUp() too. The pointer is then still null, and
        // deleting null does nothing.
        delete system;
        setHelpHost(nullptr);
    }
    // Imports the files and waits until the help has been initialized again, which happens after a
    // failed conversion as well. False means that 30 seconds passed without it.
    bool importAndWait(const QStringList& files)
    {
        // The spy exists before the import starts, so a signal sent at once is counted. wait()
        // alone would look only for a later one.
        QSignalSpy done(system, &HelpSystem::initialized);
        system->contentsWindow()->importPDFFiles(files);
        return done.count() > 0 || done.wait(30000);
    }
    QTreeWidgetItem* item(const QString& title) const
    {
        const auto found = system->contentsWindow()->list()->findItems(title, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    HelpHostDouble host;
    HelpSystem* system = nullptr;
};

TEST_F(PdfImport, ADropAddsTheEntriesAndAnEntryOpensItsPage)
{
    QMimeData mime;
    // The text file travels along to show that a mixed drop imports the PDF and passes over the
    // rest.
    mime.setUrls({QUrl::fromLocalFile(pdf), QUrl::fromLocalFile(t.root() + "/notes.txt")});
    // As a real drag does: the window accepts it on entering, then takes the drop.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(system->contentsWindow(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QSignalSpy done(system, &HelpSystem::initialized);
    QApplication::sendEvent(system->contentsWindow(), &drop);
    ASSERT_TRUE(done.count() > 0 || done.wait(30000))
        << (host.pane("&PDF Conversion") ? host.pane("&PDF Conversion")->text().toStdString() : "no pane");
    // The setting holds bare file names; the files themselves lie in the outline directory.
    EXPECT_EQ(settings->helpSystemFilesList()->stringListValue(), QStringList{"Guide.xml"});
    EXPECT_TRUE(QFileInfo::exists(t.where.outlineDirectory + "/Guide.xml"));
    HelpHostDouble::Pane* pane = host.pane("&PDF Conversion");
    ASSERT_TRUE(pane);
    EXPECT_TRUE(pane->text().contains("Convert Guide.PDF")) << pane->text().toStdString();
    QSignalSpy pages(system, &HelpSystem::pdfPageSelected);
    QSignalSpy dests(system, &HelpSystem::pdfDestSelected);
    QTreeWidgetItem* details = item("Details");
    ASSERT_TRUE(details);
    system->contentsWindow()->select(details);
    // "Details" has a page but no destination name, so only the page signal may come. An entry
    // with a name would be the case for pdfDestSelected.
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages[0][0].toString(), pdf);
    EXPECT_EQ(pages[0][1].toInt(), 3);
    EXPECT_EQ(dests.count(), 0);
    // The manual's entries follow the contents tree, after a restart too.
    ASSERT_EQ(system->contentsWindow()->list()->topLevelItemCount(), 2);
    system->initialize();
    EXPECT_EQ(system->contentsWindow()->list()->topLevelItemCount(), 2);
}

TEST_F(PdfImport, SameBaseNamesGetNamesOfTheirOwnAndReimportReusesThem)
{
    const QString other = t.root() + "/other/Guide.pdf";
    QDir().mkpath(t.root() + "/other");
    QFile::copy(pdf, other);
    ASSERT_TRUE(importAndWait({pdf}));
    ASSERT_TRUE(importAndWait({other}));
    // "Guide.xml" already records this very PDF, so its name is used again and listed a second
    // time. The other Guide.pdf lies in another directory and had to get "Guide-2.xml".
    ASSERT_TRUE(importAndWait({pdf}));
    EXPECT_EQ(settings->helpSystemFilesList()->stringListValue(), (QStringList{"Guide.xml", "Guide-2.xml", "Guide.xml"}));
    EXPECT_EQ(outlinePdfFile(t.where.outlineDirectory + "/Guide.xml"), pdf);
    EXPECT_EQ(outlinePdfFile(t.where.outlineDirectory + "/Guide-2.xml"), other);
    // Removing a manual imported twice takes both of its names out; only the chosen entry goes now.
    HelpContentsList* list = system->contentsWindow()->list();
    // One item for the contents tree and one for each of the three listed names. Item 1 is
    // therefore the first "Guide.xml".
    ASSERT_EQ(list->topLevelItemCount(), 4);
    QTreeWidgetItem* first = list->topLevelItem(1);
    list->setCurrentItem(first);
    first->setSelected(true);
    QMetaObject::invokeMethod(list, "remove");
    EXPECT_EQ(settings->helpSystemFilesList()->stringListValue(), QStringList{"Guide-2.xml"});
    EXPECT_EQ(list->topLevelItemCount(), 3);
    system->initialize();
    // The tree is built anew from the settings, where one name is left: the contents tree plus
    // "Guide-2.xml" makes 2.
    EXPECT_EQ(list->topLevelItemCount(), 2);
}

TEST_F(PdfImport, AFailedConversionIsReportedInThePane)
{
    t.write(t.root() + "/broken.pdf", "not a pdf at all");
    // True here means only that the queue came to its end; the failure itself shows in the pane's
    // text and in the unchanged tree.
    ASSERT_TRUE(importAndWait({t.root() + "/broken.pdf"}));
    const QString text = host.pane("&PDF Conversion")->text();
    EXPECT_TRUE(text.contains("Conversion of broken.pdf failed (exit status 1)")) << text.toStdString();
    EXPECT_EQ(system->contentsWindow()->list()->topLevelItemCount(), 1);
    // This covers the other kind of failure, a program that never starts and so has no exit status
    // to report.
    system->contentsWindow()->setConverter(t.root() + "/no-such-converter");
    ASSERT_TRUE(importAndWait({pdf}));
    EXPECT_TRUE(host.pane("&PDF Conversion")->text().contains("Can't start process"));
}

TEST_F(PdfImport, DragMessagesAndDropsOfOtherFiles)
{
    HelpContentsWidget* w = system->contentsWindow();
    // sendEvent() delivers the event before it returns, so the local mime data lives long enough.
    auto drag = [&](const QStringList& files) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& f : files)
            urls << QUrl::fromLocalFile(f);
        mime.setUrls(urls);
        QDragEnterEvent e(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
        return e.isAccepted();
    };
    EXPECT_TRUE(drag({t.root() + "/a.txt", pdf}));
    EXPECT_EQ(host.status, QStringLiteral("Integrate PDF file into help system."));
    // A drag without a PDF is accepted as well; what differs is that the status message is
    // cleared.
    EXPECT_TRUE(drag({t.root() + "/a.txt"}));
    EXPECT_EQ(host.status, QString());
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(t.root() + "/a.txt")});
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QSignalSpy done(system, &HelpSystem::initialized);
    QApplication::sendEvent(w, &drop);
    EXPECT_TRUE(done.count() > 0 || done.wait(10000));  // nothing converted, the help initialised again
    EXPECT_TRUE(w->conversionQueue());
    EXPECT_TRUE(host.pane("&PDF Conversion"));
    EXPECT_TRUE(settings->helpSystemFilesList()->stringListValue().isEmpty());
}

// The viewer's page region against pdftoppm's rendering of the same page at the same scale.
double difference(const QImage& a, const QImage& b)
{
    // Shrinking both pictures to the same small grey grid evens out differences of size and of
    // edge smoothing between the two renderers.
    const QSize size(60, 80);
    const QImage x = a.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_Grayscale8);
    const QImage y = b.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int j = 0; j < size.height(); ++j)
        for (int i = 0; i < size.width(); ++i)
            sum += qAbs(qGray(x.pixel(i, j)) - qGray(y.pixel(i, j)));
    // The mean difference as a fraction of full scale: 0 for equal pictures, 1 for black against
    // white. If 480 of the 4800 pixels were opposite and the rest equal, it would be 0.1.
    return sum / (size.width() * size.height() * 255.0);
}

TEST_F(PdfManuals, TheViewerShowsTheChosenPageAsPdftoppmDrawsIt)
{
    PDFViewer viewer;
    viewer.resize(400, 700);  // the whole page fits the view
    viewer.openFile(pdf);
    EXPECT_EQ(viewer.fileName(), pdf);
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Guide.PDF"));
    ASSERT_TRUE(viewer.isLoaded());
    EXPECT_EQ(viewer.pageCount(), 3);
    // With one page at a time, no neighbouring page can get into the picture.
    viewer.pdfView()->setPageMode(QPdfView::PageMode::SinglePage);

    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    QList<QImage> reference;
    for (int page = 1; page <= 3; ++page) {
        reference << QImage(pdftools::pagePicture(pdf, page, 40, t.root() + QStringLiteral("/ref%1").arg(page)));
        ASSERT_FALSE(reference.last().isNull());
    }
    auto shownPage = [&]() {
        // The page is the largest white area: its bounding box of non-background pixels.
        // Pages are rendered apart from the painting: wait until the page's black areas show.
        QImage image;
        // Waits ten seconds at most. If the page never appears, the last picture is used and the
        // comparison below fails.
        for (int tries = 0; tries < 100; ++tries) {
            QTest::qWait(100);
            image = guitest::grabImage(&viewer);
            if (guitest::countColor(image, Qt::black) > 2000)
                break;
        }
        QTest::qWait(200);
        image = viewer.pdfView()->viewport()->grab().toImage();
        image.save("/tmp/dbg_grab.png");
        // The box starts inside out, so the first white pixel sets all four edges and later ones
        // only widen it.
        int left = image.width(), top = image.height(), right = -1, bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xffffff) == 0xffffff) {
                    left = qMin(left, x), right = qMax(right, x), top = qMin(top, y), bottom = qMax(bottom, y);
                }
        return image.copy(QRect(QPoint(left, top), QPoint(right, bottom)));
    };
    for (int page : {3, 1}) {
        viewer.setCurrentPage(page);
        EXPECT_EQ(viewer.currentPage(), page);
        const QImage shown = shownPage();
        const double right = difference(shown, reference[page - 1]);
        // The wrong reference is the other page of the pair: page 1's picture for page 3, and page
        // 3's for page 1.
        const double wrong = difference(shown, reference[page == 3 ? 0 : 2]);
        EXPECT_LT(right, 0.06) << page;
        // A limit alone might pass for two pages that look alike, so the wrong page must differ
        // more than twice as much: with 0.04 for the right one, more than 0.08.
        EXPECT_LT(right * 2, wrong) << page;
    }
    viewer.setNamedDest(QStringLiteral("second"));
    EXPECT_EQ(viewer.currentPage(), 2);
    viewer.setNamedDest(QStringLiteral("no-such-name"));
    EXPECT_EQ(viewer.currentPage(), 2);
    // A page beyond the last is ignored, not clamped; clamping would have given 3.
    viewer.setCurrentPage(99);
    EXPECT_EQ(viewer.currentPage(), 2);
}

TEST(PdfViewerFiles, AFileThatDoesNotLoadLeavesAnEmptyCaptionedFrame)
{
    QWidget main;
    // The parent owns the viewers and deletes them at the end of the test.
    auto* viewer = new PDFViewer(&main);
    viewer->openFile(QStringLiteral("/nonexistent/dir/Manual.pdf"));
    EXPECT_FALSE(viewer->isLoaded());
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Manual.pdf"));
    viewer->setCurrentPage(3);
    viewer->setNamedDest(QStringLiteral("x"));
    // Pages count from 1, so 0 means that there is none. The two calls before it must leave that
    // unchanged when no document is loaded.
    EXPECT_EQ(viewer->currentPage(), 0);
    EXPECT_EQ(viewer->frameStyle(), QFrame::StyledPanel | QFrame::Sunken);
    // One path keeps one viewer; another spelling of it is another file to the lookup.
    EXPECT_EQ(findPdfViewer(&main, QStringLiteral("/nonexistent/dir/Manual.pdf")), viewer);
    EXPECT_EQ(findPdfViewer(&main, QStringLiteral("/nonexistent//dir/Manual.pdf")), nullptr);
    EXPECT_EQ(findPdfViewer(&main, QStringLiteral("/nonexistent/dir/manual.pdf")), nullptr);
    auto* second = new PDFViewer(&main);
    second->openFile(QStringLiteral("/nonexistent/dir/Manual.pdf"));
    // After a second viewer opens the same path, the lookup gives the newer one and no longer the
    // first.
    EXPECT_EQ(findPdfViewer(&main, QStringLiteral("/nonexistent/dir/Manual.pdf")), second);
}

}  // namespace
