#include "testsupport/guitest.h"

#include <QComboBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include "ide/print/lineprinter.h"
#include "ide/print/pagesetupdialog.h"
#include "ide/print/printpreviewdialog.h"

namespace {

TEST(PagePreview, PictureFollowsThePageShapeAndMargins)
{
    QPagePreviewWidget w;
    w.resize(200, 200);
    w.setPageSize(28);  // Ledger, wider than high in portrait: full width
    EXPECT_EQ(w.pageRect().x(), 10);
    EXPECT_EQ(w.pageRect().width(), 180);
    EXPECT_EQ(w.pageRect().height(), 180 * 791 / 1225);
    w.setOrientation(1);  // landscape: full height
    EXPECT_EQ(w.pageRect().y(), 10);
    EXPECT_EQ(w.pageRect().height(), 180);
    w.setOrientation(0);
    w.setPageSize(0);
    EXPECT_EQ(w.pageRect(), QRect((200 - 180 * 595 / 842) / 2, 10, 180 * 595 / 842, 180));
    EXPECT_TRUE(w.marginRect().isValid());
    w.setPageSize(9);  // A5 with 250 mm each side: no margin rectangle
    w.setLeftMargin(250);
    w.setRightMargin(250);
    EXPECT_FALSE(w.marginRect().isValid());
    const QImage image = guitest::grabImage(&w);
    EXPECT_EQ(guitest::pixelAt(image, w.pageRect().center().x(), w.pageRect().center().y()),
              w.palette().color(QPalette::Base).name());
}

TEST(PageSetup, LayoutNamesAndRanges)
{
    PageSetupDialog d;
    EXPECT_EQ(d.objectName(), QStringLiteral("QPageSetupDialog"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Page Setup"));
    auto* size = d.findChild<QComboBox*>("paperSizeCombo");
    auto* source = d.findChild<QComboBox*>("paperSourceCombo");
    ASSERT_TRUE(size && source);
    EXPECT_EQ(size->count(), 30);
    EXPECT_EQ(size->itemText(25), QStringLiteral("Envelope #10"));
    EXPECT_EQ(source->count(), 11);
    EXPECT_EQ(source->itemText(0), QStringLiteral("Lower"));
    for (const char* n : {"margin-left-spin", "margin-right-spin", "margin-top-spin", "margin-bottom-spin"}) {
        auto* s = d.findChild<QSpinBox*>(n);
        ASSERT_TRUE(s) << n;
        EXPECT_EQ(s->minimum(), 1);
        EXPECT_EQ(s->maximum(), 250);
        EXPECT_EQ(s->value(), 15);
    }
    EXPECT_TRUE(d.findChild<QRadioButton*>("portraitRadioButton")->isChecked());
    EXPECT_EQ(d.orientation(), 0);
    EXPECT_EQ(d.pageSize(), 0);
    for (const char* n : {"paperGroupBox", "orientationGroupBox", "marginGroupBox", "previewGroupBox",
                          "PrinterNameLabel", "OkButton", "CancelButton"})
        EXPECT_TRUE(d.findChild<QWidget*>(n)) << n;
    // Out-of-range margins come back in range from the spin box; the picture shows what it was given.
    d.setLeftMargin(2450);
    EXPECT_EQ(d.leftMargin(), 250);
    EXPECT_EQ(d.pagePreview()->leftMargin(), 2450);
    // The source list stores nothing.
    source->setCurrentIndex(4);
    EXPECT_EQ(d.pageSize(), 0);
}

TEST(PageSetup, RunLoadsTheOptionsAndOkWritesThemBack)
{
    guitest::SettingsFile settings;
    settings->printingPageSize()->setValue(28);
    settings->printingLeftMargin()->setValue(12);
    settings->printingOrientation()->setValue(1);
    const QByteArray before = settings.bytes();
    // Cancel changes nothing.
    guitest::whenModal([](QWidget* w) {
        auto* d = qobject_cast<PageSetupDialog*>(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->pageSize(), 28);
        EXPECT_EQ(d->findChild<QComboBox*>("paperSizeCombo")->currentText(), QStringLiteral("Ledger"));
        EXPECT_EQ(d->pagePreview()->pageSize(), 28);
        EXPECT_EQ(d->leftMargin(), 12);
        EXPECT_EQ(d->orientation(), 1);
        d->findChild<QSpinBox*>("margin-top-spin")->setValue(40);
        d->reject();
    });
    EXPECT_FALSE(runPageSetup(nullptr, settings.get()));
    EXPECT_EQ(settings.bytes(), before);
    // OK without touching the size list keeps the size; the edited margin is written.
    guitest::whenModal([](QWidget* w) {
        auto* d = qobject_cast<PageSetupDialog*>(w);
        d->findChild<QSpinBox*>("margin-top-spin")->setValue(40);
        QTest::mouseClick(d->findChild<QRadioButton*>("portraitRadioButton"), Qt::LeftButton);
        d->accept();
    });
    EXPECT_TRUE(runPageSetup(nullptr, settings.get()));
    EXPECT_EQ(settings->printingPageSize()->intValue(), 28);
    EXPECT_EQ(settings->printingTopMargin()->intValue(), 40);
    EXPECT_EQ(settings->printingOrientation()->intValue(), 0);
    EXPECT_EQ(settings->printingLeftMargin()->intValue(), 12);
}


QStringList numbered(int n)
{
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << QStringLiteral("line %1").arg(i + 1);
    return l;
}

TEST(PrintPreviewButtons, ForNoneOneAndNinePages)
{
    PageSetup setup;
    const QFont font(QString::fromLatin1(guitest::kFixedFamily), 10);
    LinePrinter probe(font, numbered(1));
    {
        PrintPreviewDialog d(&probe, setup);
        ASSERT_GT(probe.linesPerPage(), 0);
    }
    const int perPage = probe.linesPerPage();
    struct Case {
        int lines, pages;
        const char* status;
        bool first, previous, next, last;
    } cases[] = {
        {0, 0, "Page 1 of 0", false, false, false, false},
        {1, 1, "Page 1 of 1", false, false, false, false},
        {perPage * 8 + 1, 9, "Page 1 of 9", false, false, true, true},
    };
    for (const Case& c : cases) {
        LinePrinter doc(font, numbered(c.lines));
        PrintPreviewDialog d(&doc, setup);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Print Preview"));
        EXPECT_EQ(d.pageCount(), c.pages);
        EXPECT_EQ(d.currentPage(), 0);
        EXPECT_EQ(d.statusBar()->currentMessage(), QString::fromLatin1(c.status));
        EXPECT_EQ(d.button(0)->isEnabled(), c.first) << c.lines;
        EXPECT_EQ(d.button(1)->isEnabled(), c.previous) << c.lines;
        EXPECT_EQ(d.button(2)->isEnabled(), c.next) << c.lines;
        EXPECT_EQ(d.button(3)->isEnabled(), c.last) << c.lines;
        EXPECT_EQ(d.button(0)->text(), QStringLiteral("&First"));
        EXPECT_TRUE(d.button(1)->autoRepeat());
        EXPECT_FALSE(d.button(3)->autoRepeat());
    }
    LinePrinter nine(font, numbered(perPage * 8 + 1));
    PrintPreviewDialog d(&nine, setup);
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    QTest::keyClick(&d, Qt::Key_End);
    EXPECT_EQ(d.currentPage(), 8);
    EXPECT_EQ(d.statusBar()->currentMessage(), QStringLiteral("Page 9 of 9"));
    EXPECT_FALSE(d.button(2)->isEnabled());
    EXPECT_TRUE(d.button(0)->isEnabled());
    QTest::keyClick(&d, Qt::Key_PageDown);  // Next is off: the clamped page is the same
    EXPECT_EQ(d.currentPage(), 8);
    QTest::keyClick(&d, Qt::Key_PageUp);
    EXPECT_EQ(d.currentPage(), 7);
    QTest::keyClick(&d, Qt::Key_Home);
    EXPECT_EQ(d.currentPage(), 0);
    d.pageWidget()->scrollBar()->setValue(4);
    EXPECT_EQ(d.currentPage(), 4);
    EXPECT_EQ(d.statusBar()->currentMessage(), QStringLiteral("Page 5 of 9"));
    EXPECT_TRUE(d.button(1)->isEnabled());
}

TEST(PrintPreviewSheet, DrawnForAnEmptyDocumentAndTheTextOnIt)
{
    PageSetup setup;
    LinePrinter empty(QFont(), {});
    PrintPreviewDialog d(&empty, setup);
    d.resize(520, 640);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    const QImage image = guitest::grabImage(d.pageWidget());
    const QRect inside = d.pageWidget()->sheetInside();
    ASSERT_TRUE(inside.isValid());
    EXPECT_EQ(guitest::countColor(image, Qt::white, inside), inside.width() * inside.height());

    LinePrinter text(QFont(QString::fromLatin1(guitest::kFixedFamily), 24), {QString(60, u'#'), QString(60, u'#')});
    PrintPreviewDialog t(&text, setup);
    t.resize(520, 640);
    t.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
    const QImage page = guitest::grabImage(t.pageWidget());
    const QRect sheet = t.pageWidget()->sheetInside();
    EXPECT_LT(guitest::countColor(page, Qt::white, sheet), sheet.width() * sheet.height());
    // Nothing drawn in the left margin: 25 mm of 210 mm.
    const QRect margin(sheet.x(), sheet.y(), sheet.width() * 24 / 210, sheet.height());
    EXPECT_EQ(guitest::countColor(page, Qt::white, margin), margin.width() * margin.height());
    // A wide page in a tall widget is limited by the width left of the scroll bar.
    setup.orientation = 1;
    PrintPreviewDialog wide(&empty, setup);
    wide.resize(520, 900);
    wide.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wide));
    (void)guitest::grabImage(wide.pageWidget());
    const QRect w = wide.pageWidget()->sheetInside();
    EXPECT_GT(w.width(), w.height());
    EXPECT_LE(w.right(), wide.pageWidget()->scrollBar()->x());
}

}  // namespace
